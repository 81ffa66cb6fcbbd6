/*
 * Fills the result column with the formula's value for each assignment row. ComputeResults runs a
 * compiled program where it can; the reference path substitutes cell characters into the text and
 * rewrites it, innermost brackets first. The two meet in rows holding values other than "0" and
 * "1", which ComputeResults also rewrites as text. Both paths share the template, so errors point
 * into the formula as typed.
 */
#include "engine/FormulaEvaluator.h"

#include <utility>
#include <vector>

#include "engine/CompiledFormula.h"
#include "engine/FormulaErrors.h"
#include "engine/FormulaProgram.h"
#include "engine/FormulaReference.h"
#include "engine/ProgramColumn.h"

namespace truth {

using namespace detail;

namespace {

// Text being rewritten, with the formula position each character stands for.
struct TLitText {
    // s and source keep equal lengths: source[i] belongs to s[i].
    std::string s;
    std::vector<int32_t> source;

    // The range must lie inside the text, as the vector's erase does not clip it.
    void Erase(size_t at, size_t count) {
        s.erase(at, count);
        source.erase(source.begin() + static_cast<std::ptrdiff_t>(at),
                     source.begin() + static_cast<std::ptrdiff_t>(at + count));
    }
};

// For text that comes without a position map: errors then count from the start of this text.
TLitText Identity(std::string text) {
    TLitText t{std::move(text), {}};
    for (size_t i = 0; i < t.s.size(); ++i) t.source.push_back(static_cast<int32_t>(i + 1));
    return t;
}

// Replaces each variable number by the first character of its cell. A two-digit number shrinks to
// one character and keeps the position of its first digit. The scan then moves on, so a
// substituted '1' is not taken for a variable.
TLitText LiteralSubstitute(TLitText e, const TTextGrid& grid, int32_t row) {
    for (size_t p = 0; p < e.s.size(); ++p) {
        if (!IsDigit(e.s[p])) continue;
        int number = e.s[p] - '0';
        if (p + 1 < e.s.size() && IsDigit(e.s[p + 1])) {
            number = number * 10 + (e.s[p + 1] - '0');
            e.Erase(p + 1, 1);
        }
        // SubstituteRow accepts text CheckTemplate has not seen, and zero would ask for column -1.
        if (number == 0) throw VariableZeroError(e.source[p]);
        const std::string cell = grid.Cells(number - 1, row);
        if (cell.empty()) throw NoValueError(number, e.source[p], row);
        e.s[p] = cell[0];
    }
    return e;
}

// Applies operators in the order of OperatorPriority, going back to the first after a scan that
// changed something. What is left may be longer than one character if no operator applies. An
// empty body comes back empty.
TLitText LiteralReduceBody(TLitText b) {
    size_t index = 0;
    for (;;) {
        // A single character is final even when it is an operator, so a lone '!' raises no error.
        if (b.s.size() == 1 || index == OperatorPriority.size()) break;
        const char op = OperatorPriority[index++];
        for (size_t j = 0; j < b.s.size(); ++j) {
            if (b.s[j] != op) continue;
            if (op == '!') {
                if (j + 1 >= b.s.size()) throw MissingOperandError(op, b.source[j], false);
                b.s[j + 1] = NegateChar(b.s[j + 1]);
                b.Erase(j, 1);
            } else {
                if (j == 0) throw MissingOperandError(op, b.source[j], true);
                if (j + 1 >= b.s.size()) throw MissingOperandError(op, b.source[j], false);
                b.s[j - 1] = ApplyOperatorChar(op, b.s[j - 1], b.s[j + 1]);
                // The next operator slides into place j and the loop steps over it, so a chain
                // a#b#c#d is grouped as (a#b)#(c#d) within one scan.
                b.Erase(j, 2);
            }
            index = 0;
        }
    }
    return b;
}

// Collapses one bracket group per turn until no brackets or a single character remain.
TLitText LiteralReduceExpression(TLitText e) {
    for (;;) {
        // No '(' follows the last one, so the group up to the next ')' has no brackets inside.
        const size_t open = e.s.rfind('(');
        const size_t close = e.s.find(')', open == std::string::npos ? 0 : open);
        if (close == std::string::npos) {
            if (open != std::string::npos) throw UnclosedBracketError(e.source[open]);
            return LiteralReduceBody(std::move(e));
        }
        if (open == std::string::npos) throw StrayBracketError(e.source[close]);
        TLitText body{e.s.substr(open + 1, close - open - 1),
                      {e.source.begin() + static_cast<std::ptrdiff_t>(open + 1),
                       e.source.begin() + static_cast<std::ptrdiff_t>(close)}};
        TLitText reduced = LiteralReduceBody(std::move(body));
        if (reduced.s.empty()) throw EmptyGroupError(e.source[open]);
        // The group's result takes the place of its '(' and that bracket's position; just its
        // first character is kept.
        e.s[open] = reduced.s[0];
        e.Erase(open + 1, close - open);
        if (e.s.size() == 1) return e;
    }
}

TLitText TemplateText(const TFormulaTemplate& t) { return TLitText{t.text, t.source}; }

}  // namespace

std::string TFormulaEvaluator::PrepareFormula(std::string_view formula) { return MakeTemplate(formula).text; }

std::string TFormulaEvaluator::SubstituteRow(std::string_view templ, const TTruthWorkspace& ws, int32_t row) {
    return LiteralSubstitute(Identity(std::string(templ)), ws.StringGrid1, row).s;
}

std::string TFormulaEvaluator::ReduceBody(std::string body) { return LiteralReduceBody(Identity(std::move(body))).s; }

std::string TFormulaEvaluator::ReduceExpression(std::string expression) {
    return LiteralReduceExpression(Identity(std::move(expression))).s;
}

// Substitution comes first, so an empty cell is reported ahead of a bracket or operand error.
std::string TFormulaEvaluator::EvaluateRow(std::string_view templ, const TTruthWorkspace& ws, int32_t row) {
    return ReduceExpression(SubstituteRow(templ, ws, row));
}

// Works row by row on the text. Results are collected first, so an error in a late row leaves the
// result grid unchanged.
void ComputeResultsReference(TTruthWorkspace& ws, std::string_view formula) {
    const TFormulaTemplate templ = MakeTemplate(formula);
    CheckTemplate(templ);
    const int32_t rows = ws.StringGrid1.RowCount();
    std::vector<std::string> results;
    results.reserve(static_cast<size_t>(rows));
    for (int32_t r = 0; r < rows; ++r)
        results.push_back(LiteralReduceExpression(LiteralSubstitute(TemplateText(templ), ws.StringGrid1, r)).s);
    for (int32_t r = 0; r < rows; ++r) ws.StringGrid2.SetCells(0, r, std::move(results[static_cast<size_t>(r)]));
}

namespace {

// ComputeResults: everything is computed before the result grid is written.
void ComputeInto(TTruthWorkspace& ws, std::string_view formula, TProgress* progress) {
    const TTextGrid& assignments = ws.StringGrid1;
    const int32_t rows = assignments.RowCount();
    TCompiledFormula compiled = CompileOverTable(formula, assignments, rows);
    const TFormulaTemplate& templ = compiled.templ;
    TFormulaProgram& program = compiled.program;
    const auto& vars = program.Variables();

    TTextGrid& results = ws.StringGrid2;
    if (compiled.binaryRows) {
        // Every variable reads a filled column: the rows are evaluated when
        // they are read, from the program and the bits it reads.
        if (program.SlotPositions().empty()) results.WriteColumnText(0, rows, program.Pattern());
        else
            results.WriteComputedColumn(
                0, rows, std::make_shared<TProgramColumn>(std::move(program), std::move(compiled.inputBits), rows));
        return;
    }

    TBitPatternColumn column;
    std::vector<std::pair<int32_t, std::string>> literalRows;
    {
        // Cells set some other way: read them row by row. A row whose values
        // are not all "0"/"1" is rewritten literally.
        column.pattern = program.Pattern();
        column.slotPos = program.SlotPositions();
        // Rounds up: 65 rows take 2 words.
        const size_t words = (static_cast<size_t>(rows) + 63) / 64;
        const size_t slots = column.slotPos.size();
        column.planes.resize(slots);
        for (auto& plane : column.planes) plane.resize(words);
        std::vector<uint64_t> in(vars.size()), out(slots);
        for (size_t w = 0; w < words; ++w) {
            // Reports once per 1024 words, that is 65536 rows.
            if (w % 1024 == 0) ReportProgress(progress, static_cast<int64_t>(w), static_cast<int64_t>(words));
            // The loop below just sets bits, so those of the previous 64 rows must go.
            std::fill(in.begin(), in.end(), 0);
            const int32_t end = static_cast<int32_t>(std::min<int64_t>(rows, int64_t(w + 1) * 64));
            for (int32_t r = static_cast<int32_t>(w * 64); r < end; ++r) {
                bool plain = true;
                for (size_t v = 0; v < vars.size(); ++v) {
                    const std::string cell = assignments.Cells(vars[v].number - 1, r);
                    // Checked ahead of the program's error, so a missing value in a row wins over
                    // a missing operand.
                    if (cell.empty()) throw NoValueError(vars[v].number, vars[v].position, r);
                    if (cell[0] == '1') in[v] |= uint64_t{1} << (r % 64);
                    else if (cell[0] != '0') plain = false;
                }
                // The program knows just "0" and "1", so neither its result nor its error applies
                // to this row; the rewriting gives the text or throws its own error.
                if (!plain)
                    literalRows.emplace_back(
                        r, LiteralReduceExpression(LiteralSubstitute(TemplateText(templ), assignments, r)).s);
                else if (program.Error()) throw *program.Error();
            }
            if (!program.Error() && slots > 0) {
                // Runs all 64 rows at once; bits of literal rows mean nothing here and are
                // replaced at the end.
                program.RunWord(in.data(), out.data());
                for (size_t s = 0; s < slots; ++s) column.planes[s][w] = out[s];
            }
        }
    }

    if (column.slotPos.empty()) results.WriteColumnText(0, rows, column.pattern);
    else results.WriteColumnPattern(0, rows, std::move(column));
    // Must follow the column write, which covers these rows too.
    for (auto& [row, text] : literalRows) results.SetCells(0, row, std::move(text));
}

}  // namespace

void TFormulaEvaluator::ComputeResults(TTruthWorkspace& ws, std::string_view formula, TProgress* progress) {
    // Just running out of memory is translated; formula errors pass through as they are.
    try {
        ComputeInto(ws, formula, progress);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError("результаты не посчитаны, таблица осталась прежней");
    }
}

}  // namespace truth
