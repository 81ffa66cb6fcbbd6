#include "solution/SolutionColumns.h"

#include <string>

#include "engine/BitWords.h"
#include "engine/CompiledFormula.h"
#include "engine/Cp1251.h"
#include "engine/FormulaErrors.h"
#include "engine/FormulaSyntax.h"
#include "engine/Rewriting.h"
#include "engine/TruthWorkspace.h"
#include "function/Notation.h"

namespace truth::detail {

namespace {

// A character of the rewriting: a literal, or a value computed in every row,
// held in column `column` of the table being built.
struct TColumnChar {
    int32_t column = -1;
    char lit = 0;
    int32_t source = 0;
};

// A computed column: its values in all rows (bit r for row r) and its label.
struct TComputed {
    std::string label;
    uint64_t bits = 0;
    bool binary = false;  // the label is a binary operation: bracketed as an operand
    std::string sign;
    std::vector<TSolutionColumn::TOperand> operands;
};

std::string_view CourseSign(char op) { return OperationSign(TNotation::Course, op); }

// The formula's own text in course notation, character by character: the
// label of a result that no single operation computed.
std::string CourseText(std::string_view formula) {
    std::string out;
    for (char c : formula) {
        if (c == '!') out += Tokens(TNotation::Course).negation;
        else if (std::string_view sign = CourseSign(c); !sign.empty()) out += sign;
        else out += Cp1251ToUtf8(std::string_view(&c, 1));
    }
    return out;
}

// Runs the rewriting's operations on whole columns: the rules on characters
// (NegateChar, ApplyOperatorChar) are applied to each value an operand takes,
// as the compiler's symbolic operations do, and each result that is computed
// becomes a column.
class TColumnOps {
public:
    TColumnOps(int n, std::vector<TComputed>& columns) : mask_(bits::ValidMask(n)), columns_(columns) {}

    bool Is(const TColumnChar& c, char ch) const { return c.column < 0 && c.lit == ch; }
    int32_t Source(const TColumnChar& c) const { return c.source; }
    TColumnChar At(TColumnChar c, int32_t source) const {
        c.source = source;
        return c;
    }

    TColumnChar Negate(const TColumnChar& x) {
        if (x.column < 0) return TColumnChar{-1, NegateChar(x.lit), x.source};
        const TComputed& a = Column(x);
        const std::string sign(Tokens(TNotation::Course).negation);
        return Add(
            Lift(a.bits, NegateChar('0'), NegateChar('1')), sign + Operand(x), false, x.source, sign, {OperandOf(x)});
    }

    TColumnChar Apply(char op, const TColumnChar& l, const TColumnChar& r) {
        if (l.column < 0 && r.column < 0) return TColumnChar{-1, ApplyOperatorChar(op, l.lit, r.lit), l.source};
        uint64_t bits = 0;
        if (r.column < 0) {
            bits = Lift(Column(l).bits, ApplyOperatorChar(op, '0', r.lit), ApplyOperatorChar(op, '1', r.lit));
        } else if (l.column < 0) {
            bits = Lift(Column(r).bits, ApplyOperatorChar(op, l.lit, '0'), ApplyOperatorChar(op, l.lit, '1'));
        } else {
            const uint64_t a = Column(l).bits, b = Column(r).bits;
            for (int va = 0; va < 2; ++va)
                for (int vb = 0; vb < 2; ++vb)
                    if (ApplyOperatorChar(op, va ? '1' : '0', vb ? '1' : '0') == '1')
                        bits |= (va ? a : ~a) & (vb ? b : ~b);
        }
        const std::string sign(CourseSign(op));
        std::string label = Operand(l) + sign + Operand(r);
        return Add(bits & mask_, std::move(label), true, l.source, sign, {OperandOf(l), OperandOf(r)});
    }

private:
    const TComputed& Column(const TColumnChar& c) const { return columns_[static_cast<size_t>(c.column)]; }

    // The values of a rule over one computed operand: at0 where it is 0, at1 where 1.
    uint64_t Lift(uint64_t x, char at0, char at1) const {
        return ((at1 == '1' ? x : 0) | (at0 == '1' ? ~x : 0)) & mask_;
    }

    std::string Operand(const TColumnChar& c) const {
        if (c.column < 0) {
            if (c.lit == '0' || c.lit == '1') return std::string(1, c.lit);
            // Whatever else the rewriting hands an operator, as the program sees it.
            return "«" + Cp1251ToUtf8(std::string_view(&c.lit, 1)) + "»";
        }
        const TComputed& a = Column(c);
        return a.binary ? "(" + a.label + ")" : a.label;
    }

    TSolutionColumn::TOperand OperandOf(const TColumnChar& c) const {
        return c.column < 0 ? TSolutionColumn::TOperand{-1, Operand(c)} : TSolutionColumn::TOperand{c.column, ""};
    }

    TColumnChar Add(uint64_t bits, std::string label, bool binary, int32_t source, std::string sign,
                    std::vector<TSolutionColumn::TOperand> operands) {
        columns_.push_back(TComputed{std::move(label), bits, binary, std::move(sign), std::move(operands)});
        return TColumnChar{static_cast<int32_t>(columns_.size() - 1), 0, source};
    }

    uint64_t mask_;
    std::vector<TComputed>& columns_;
};

std::vector<std::string> RowTexts(uint64_t bits, int64_t rows) {
    std::vector<std::string> values;
    values.reserve(static_cast<size_t>(rows));
    for (int64_t r = 0; r < rows; ++r) values.emplace_back(((bits >> r) & 1) ? "1" : "0");
    return values;
}

}  // namespace

TFormulaColumns FormulaColumns(int32_t n, std::string_view formula) {
    if (n < 1 || n > kMaxSolutionVariables) throw TruthError("Столбцы операций строятся для 1–6 переменных");
    // The same table, checks and order of errors as the table command.
    TTruthWorkspace ws;
    FillTable(ws, n);
    const TCompiledFormula compiled = CompileOverTable(formula, ws.StringGrid1, ws.StringGrid1.RowCount());
    if (const TVariableUse* v = compiled.FirstUnread()) throw NoValueError(v->number, v->position, 0);

    const int64_t rows = int64_t{1} << n;
    std::vector<TComputed> computed;
    for (int i = 1; i <= n; ++i) {
        uint64_t bits = 0;
        for (int64_t r = 0; r < rows; ++r)
            if (bits::VariableValue(n, r, i)) bits |= uint64_t{1} << r;
        computed.push_back(TComputed{"x" + std::to_string(i), bits, false, {}, {}});
    }

    // Substitution as the compiler does it: each variable number is its column.
    const TFormulaTemplate& templ = compiled.templ;
    // Every variable has a column here: CompileOverTable found each one's.
    const std::vector<TColumnChar> expr = TemplateCharacters<TColumnChar>(templ, [](int number, int32_t source) {
        return TColumnChar{number - 1, 0, source};
    });
    TColumnOps ops(n, computed);
    const std::vector<TColumnChar> result = ReduceExpressionGeneric(ops, expr);

    TFormulaColumns out;
    for (size_t c = 0; c < computed.size(); ++c) {
        const auto kind = c < static_cast<size_t>(n) ? TSolutionColumn::Variable : TSolutionColumn::Operation;
        out.columns.push_back(TSolutionColumn{
            kind, computed[c].label, RowTexts(computed[c].bits, rows), computed[c].sign, computed[c].operands});
    }
    const bool single = result.size() == 1;
    out.zeroOne = single && (result[0].column >= 0 || result[0].lit == '0' || result[0].lit == '1');
    // The last operation is the result in the usual case; otherwise the
    // result gets a column of its own (a lone variable, "!!x1", a constant).
    const bool lastIsResult =
        single && result[0].column >= n && static_cast<size_t>(result[0].column) + 1 == computed.size();
    if (!lastIsResult) {
        TSolutionColumn last;
        last.kind = TSolutionColumn::Operation;
        last.label = single && result[0].column >= 0 ? computed[static_cast<size_t>(result[0].column)].label
                                                     : CourseText(formula);
        if (single && result[0].column >= n) {
            last.sign = computed[static_cast<size_t>(result[0].column)].sign;
            last.operands = computed[static_cast<size_t>(result[0].column)].operands;
        }
        for (int64_t r = 0; r < rows; ++r) {
            std::string text;
            for (const TColumnChar& c : result)
                text += c.column < 0 ? c.lit : (((computed[static_cast<size_t>(c.column)].bits >> r) & 1) ? '1' : '0');
            last.values.push_back(Cp1251ToUtf8(text));
        }
        out.columns.push_back(std::move(last));
    }
    return out;
}

}  // namespace truth::detail
