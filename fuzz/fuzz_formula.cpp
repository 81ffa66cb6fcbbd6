// Fuzz target: the formula path. The compiled fast path (ComputeResults) must
// leave exactly what the literal rewriting (ComputeResultsReference) leaves,
// the same result cells or the same error, for any formula text. The integer
// reader of the variable-count field is checked against a small model.
//
// Input: byte 0 = options (N = 1 + low three bits, or low two bits for an
// input over 140 bytes; 0x08 fill a larger table first, 0x30 how much larger;
// 0x80 hand-written assignment cells follow), byte 1 = length of the
// text for StrToInt, that text, the cell writes when asked for (a count byte,
// then three bytes per cell), and the rest as the formula. A newline splits it
// into two formulas computed one after the other on the same workspace.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Cp1251.h"
#include "engine/FormulaEvaluator.h"
#include "engine/FormulaReference.h"
#include "engine/IntConvert.h"
#include "engine/TruthError.h"
#include "engine/TruthWorkspace.h"

using namespace truth;

namespace {

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::abort();
}

class TInput {
public:
    TInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string_view Take(size_t n) {
        n = std::min(n, size_ - at_);
        std::string_view s(reinterpret_cast<const char*>(data_) + at_, n);
        at_ += n;
        return s;
    }
    std::string_view Rest() { return Take(size_ - at_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// The integer reading rules, written independently of IntConvert.cpp.
std::optional<int32_t> ModelStrToInt(std::string_view t) {
    size_t i = t.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    bool negative = false;
    if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
    std::string_view rest = t.substr(i);
    int base = 10;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        rest.remove_prefix(1);
        base = 16;
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        rest.remove_prefix(2);
        base = 16;
    }
    if (rest.empty()) return std::nullopt;
    for (char c : rest) {
        const bool digit = c >= '0' && c <= '9';
        const bool hexLetter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit && !(base == 16 && hexLetter)) return std::nullopt;
    }
    if (base == 16) {
        if (rest.size() > 8) return std::nullopt;
        uint32_t u = 0;
        std::from_chars(rest.data(), rest.data() + rest.size(), u, 16);
        return static_cast<int32_t>(negative ? 0u - u : u);
    }
    rest.remove_prefix(std::min(rest.find_first_not_of('0'), rest.size()));
    if (rest.size() > 10) return std::nullopt;
    int64_t v = 0;
    std::from_chars(rest.data(), rest.data() + rest.size(), v);
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

void CheckStrToInt(std::string_view text) {
    const std::optional<int32_t> got = TryStrToInt(text);
    if (got != ModelStrToInt(text)) Finding("TryStrToInt disagrees with the model on '" + std::string(text) + "'");
    try {
        const int32_t v = StrToInt(text);
        if (!got || v != *got) Finding("StrToInt and TryStrToInt disagree");
        if (TryStrToInt(IntToStr(v)) != v) Finding("IntToStr does not read back");
    } catch (const ConvertError& e) {
        if (got) Finding("StrToInt threw on a valid text");
        // Compared as C strings: what() ends at a zero byte of the text.
        const std::string expected = "'" + Cp1251ToUtf8(text) + "' is not a valid integer value";
        if (std::strcmp(e.what(), expected.c_str()) != 0) Finding(std::string("StrToInt message: ") + e.what());
    }
}

// What a computation leaves: the result cells of the assignment grid's rows,
// or the error's type, message and position.
std::vector<std::string> Outcome(TTruthWorkspace& ws, std::string_view formula, bool literal) {
    try {
        if (literal) ComputeResultsReference(ws, formula);
        else TFormulaEvaluator::ComputeResults(ws, formula);
    } catch (const FormulaError& e) {
        return {"FormulaError", e.what(), std::to_string(e.Position())};
    } catch (const std::exception& e) {
        return {"other exception", e.what()};
    }
    std::vector<std::string> cells;
    for (int32_t r = 0; r < ws.StringGrid1.RowCount(); ++r) cells.push_back(ws.StringGrid2.Cells(0, r));
    return cells;
}

// The bulk reads of the result column must agree with the cells they summarise.
void CheckBulkReads(const TTextGrid& grid, int32_t rows) {
    std::vector<int16_t> codes(static_cast<size_t>(rows) + 2);
    grid.ReadColumnCodes(0, 0, rows + 2, codes.data());
    TColumnTally tally;
    for (int32_t r = 0; r < rows + 2; ++r) {
        const std::string cell = grid.Cells(0, r);
        const int16_t code =
            cell.empty()
                ? kEmptyCell
                : static_cast<int16_t>(static_cast<unsigned char>(cell[0]) + (cell.size() > 1 ? kMoreChars : 0));
        if (codes[static_cast<size_t>(r)] != code) Finding("ReadColumnCodes disagrees with Cells");
        if (r < rows) (cell == "1" ? tally.ones : cell == "0" ? tally.zeros : tally.other) += 1;
    }
    if (grid.TallyColumn(0, 0, rows) != tally) Finding("TallyColumn disagrees with Cells");
}

std::string Describe(const std::vector<std::string>& outcome) {
    std::string s;
    for (size_t i = 0; i < outcome.size() && i < 8; ++i) s += "[" + outcome[i] + "]";
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TInput in(data, size);
    const uint8_t options = in.Byte();
    CheckStrToInt(in.Take(in.Byte() % 24));

    // The literal rewriting is quadratic in the length per row: a long input
    // gets a smaller table.
    const int32_t n = size > 140 ? 1 + (options & 3) : 1 + (options & 7);
    const int32_t larger = std::min(n + 1 + ((options >> 4) & 3), 10);
    TTruthWorkspace fast, literal;
    for (TTruthWorkspace* ws : {&fast, &literal}) {
        // Filling never erases cells: columns above N keep an earlier, larger fill.
        if (options & 0x08) FillTable(*ws, larger);
        FillTable(*ws, n);
    }
    if (options & 0x80) {
        static const char* const kOdd[] = {"", "1", "0", "a", "^", "(", "10", "01", "!", "x", ")", "2"};
        for (int k = in.Byte() % 4 + 1; k > 0; --k) {
            const int32_t col = in.Byte() % (n + 1);
            const int32_t row = in.Byte() % (1 << n);
            const uint8_t pick = in.Byte();
            const std::string text = pick % 16 < std::size(kOdd) ? kOdd[pick % 16] : std::string(1, char(pick));
            fast.StringGrid1.SetCells(col, row, text);
            literal.StringGrid1.SetCells(col, row, text);
        }
    }

    std::string_view formulas = in.Rest();
    if (formulas.size() > 400) formulas = formulas.substr(0, 400);
    bool more = true;
    for (int pass = 0; pass < 2 && more; ++pass) {
        const size_t cut = formulas.find('\n');
        more = cut != std::string_view::npos;
        const std::string_view formula = formulas.substr(0, cut);
        formulas = more ? formulas.substr(cut + 1) : std::string_view();
        const auto a = Outcome(fast, formula, false);
        const auto b = Outcome(literal, formula, true);
        if (a != b)
            Finding("fast path " + Describe(a) + " literal " + Describe(b) + " formula '" + std::string(formula) + "'");
        CheckBulkReads(fast.StringGrid2, fast.StringGrid1.RowCount());
    }
    return 0;
}
