// Fuzz target: the PLA reader on arbitrary bytes, and the writer and the
// comparison on whatever the reader accepted.
//
// The first byte says where the text is cut into blocks (the reader takes
// it as it comes from a pipe); the rest is the text. Cut or whole, the text
// must read the same, or fail with the same message. A PLA read is written
// back with its own rows (one per specified minterm) and must read as
// itself, its comments too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/TruthError.h"
#include "function/Pla.h"

using namespace truth;

namespace {

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::abort();
}

// What a read gave: the PLA's sets, or the error's message.
struct TRead {
    std::string error;
    TPla pla;
};

bool operator==(const TRead& a, const TRead& b) {
    if (a.error != b.error || a.pla.inputs != b.pla.inputs || a.pla.Outputs() != b.pla.Outputs() ||
        a.pla.comments != b.pla.comments)
        return false;
    for (size_t j = 0; j < a.pla.outputs.size(); ++j) {
        const TPartialFunction &f = a.pla.outputs[j], &g = b.pla.outputs[j];
        if (f.Values().Words() != g.Values().Words()) return false;
        const std::vector<uint64_t> none;
        if ((f.Care() ? f.Care()->Words() : none) != (g.Care() ? g.Care()->Words() : none)) return false;
    }
    return true;
}

std::string Describe(const TRead& r) {
    if (!r.error.empty()) return "error: " + r.error;
    if (r.pla.inputs > 10) return ".i " + std::to_string(r.pla.inputs);
    std::string text;
    for (const TPartialFunction& f : r.pla.outputs) text += PartialVectorText(f) + "\n";
    return text;
}

// Reads `text` in blocks of `step` bytes.
TRead Read(std::string_view text, size_t step) {
    TRead read;
    try {
        TPlaReader reader;
        for (size_t at = 0; at < text.size(); at += step)
            if (!reader.Take(text.substr(at, step))) break;
        read.pla = reader.Finish();
    } catch (const TruthError& e) {
        read.error = e.what();
        if (read.error.empty()) Finding("an error without a message");
    }
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t step = 1 + data[0] % 64;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const TRead a = Read(text, text.size() + 1), b = Read(text, step);
    if (!(a == b))
        Finding("the text read in blocks of " + std::to_string(step) + " differs:\n" + Describe(a) + "\n---\n" +
                Describe(b));
    if (!a.error.empty() || a.pla.inputs > 10) return 0;
    const TPla& whole = a.pla;
    // Each specified minterm as a row of its own, as .type fr: the same PLA.
    TPlaCover on, off;
    on.inputs = off.inputs = whole.inputs;
    on.exact = off.exact = std::vector<bool>(whole.outputs.size(), false);
    on.gap = off.gap = std::vector<int64_t>(whole.outputs.size(), -1);
    const size_t m = whole.outputs.size();
    for (int64_t r = 0; r < (int64_t{1} << whole.inputs); ++r) {
        TPlaRow one{TTerm{}, std::vector<bool>(m)}, zero{TTerm{}, std::vector<bool>(m)};
        for (int i = 0; i < whole.inputs; ++i) {
            one.term.care |= uint32_t{1} << i;
            if (PlaInputPart(whole.inputs, r)[static_cast<size_t>(i)] == '1') one.term.positive |= uint32_t{1} << i;
        }
        zero.term = one.term;
        bool anyOne = false, anyZero = false;
        for (size_t j = 0; j < m; ++j) {
            const TPartialFunction& f = whole.outputs[j];
            if (!f.Specified(r)) continue;
            (f.At(r) ? one : zero).outputs[j] = true;
            (f.At(r) ? anyOne : anyZero) = true;
        }
        if (anyOne) on.rows.push_back(one);
        if (anyZero) off.rows.push_back(zero);
    }
    const TRead c = Read(PlaText(whole, on, &off), 4096);
    if (!c.error.empty() || !(c.pla.inputs == whole.inputs) || c.pla.comments != whole.comments ||
        ComparePla(whole, c.pla))
        Finding("the PLA written back reads otherwise:\n" + Describe(a) + "\n---\n" + Describe(c));
    // As fr, the written PLA is specified exactly where the input is.
    for (size_t j = 0; j < whole.outputs.size(); ++j)
        for (int64_t r = 0; r < whole.outputs[j].Rows(); ++r)
            if (whole.outputs[j].Specified(r) != c.pla.outputs[j].Specified(r))
                Finding("output " + std::to_string(j + 1) + " of the PLA written back is specified otherwise");
    if (ComparePla(whole, whole)) Finding("ComparePla finds a difference of a PLA with itself");
    return 0;
}
