// Fuzz target: the reader of textbook formulas (function/TextbookReader.h).
// Any text is either refused with a FormulaError whose position lies within
// the text (or one past its end), or read into a formula of the program's
// language that the engine compiles without a fault and that reads back,
// as a textbook formula, to itself (a lone constant but for its outer
// brackets): the full brackets leave nothing to regroup. The automatic
// choice of notation and the check of the program's characters must not
// fail on any text.
//
// Input: the text, UTF-8 or not; a newline splits it into formulas read
// together, over one numbering.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TruthError.h"
#include "function/Analysis.h"
#include "function/TextbookReader.h"
#include "function/Texts.h"

using namespace truth;

namespace {

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::abort();
}

// Characters as the messages count them: a valid UTF-8 character is one,
// and so is each byte of an invalid one.
int64_t Characters(std::string_view s) {
    int64_t n = 0;
    for (size_t at = 0; at < s.size(); ++n) {
        const auto decoded = DecodeUtf8(s, at);
        at += decoded ? decoded->second : 1;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> formulas;
    for (size_t at = 0;;) {
        const size_t end = input.find('\n', at);
        formulas.emplace_back(input.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    int64_t longest = 0;
    for (const std::string& f : formulas) longest = std::max(longest, Characters(f));

    for (const std::string& f : formulas) {
        (void)DetectNotation(f);
        try {
            CheckProgramCharacters(f);
        } catch (const FormulaError& e) {
            if (e.Position() < 1 || e.Position() > Characters(f)) Finding("program check position out of range");
        }
    }

    TTextbookFormulas read;
    try {
        read = ReadTextbookFormulas(formulas);
    } catch (const FormulaError& e) {
        if (e.Position() < 0 || e.Position() > longest + 1) Finding("position out of range: " + std::string(e.what()));
        return 0;
    }
    if (read.program.size() != formulas.size()) Finding("a formula lost");
    if (read.variables < 1 || read.variables > 99) Finding("variables out of range");
    for (const std::string& program : read.program) {
        for (char c : program)
            if (static_cast<unsigned char>(c) >= 0x80) Finding("a non-ASCII character written: " + program);
        // Read back: the same text, over the same numbers.
        TTextbookFormulas again;
        try {
            again = ReadTextbookFormulas({program});
        } catch (const FormulaError& e) {
            Finding("the written formula " + program + " is refused: " + e.what());
        }
        // A constant alone keeps the brackets of its operation, which the reading back drops.
        const std::string& back = again.program.front();
        if (back != program && "(" + back + ")" != program) Finding(program + " reads back as " + back);
        // The engine takes it; small tables only, to keep the runs fast.
        if (read.variables <= 12) {
            try {
                (void)FormulaFunction(read.variables, program);
            } catch (const TruthError& e) {
                Finding("the engine refuses " + program + ": " + e.what());
            }
        }
    }
    return 0;
}
