#include "function/Notation.h"

#include <array>
#include <bit>
#include <utility>
#include <vector>

#include "engine/BitWords.h"
#include "engine/Rewriting.h"
#include "engine/TruthError.h"

namespace truth {

namespace {

// The values are matched to the fields of TTokens by position, so both tables must change with
// that struct. The empty product sign makes literals stand side by side.
constexpr TTokens kCourse{"¬", "", " ∧ ", " ∨ ", " ⊕ ", "0", "1", "(", ")", " → ", " ↔ ", " | ", " ↓ "};
// Constants are written as operations on x1: x1+x1 is 0 and x1~x1 is 1 whatever x1 is. Product and
// conjunction share one sign here.
constexpr TTokens kFormula{"!", "^", "^", "v", "+", "(x1+x1)", "(x1~x1)", "(", ")", ">", "~", "|", "<"};

// When a term is put in brackets.
enum class TBrackets { Never, Several, Always };

// How each form spells its terms, in the course notation and the formula language.
struct TKindSpelling {
    bool sums;  // terms are sums (a CNF), not products
    TBrackets course, formula;
};

TKindSpelling SpellingOf(TFormKind kind) {
    switch (kind) {
        case TFormKind::Zhegalkin:
        case TFormKind::Sdnf: return {false, TBrackets::Never, TBrackets::Never};
        case TFormKind::Sknf: return {true, TBrackets::Several, TBrackets::Several};
        // The formula language brackets every term of a minimal form.
        case TFormKind::MinimalDnf: return {false, TBrackets::Never, TBrackets::Always};
        case TFormKind::MinimalCnf: return {true, TBrackets::Several, TBrackets::Always};
    }
    return {};
}

bool IsCnf(TFormKind kind) { return kind == TFormKind::Sknf || kind == TFormKind::MinimalCnf; }

// "x1" .. "x32", made once.
const std::array<std::string, 32>& VariableNames() {
    static const std::array<std::string, 32> names = [] {
        std::array<std::string, 32> a;
        for (size_t i = 0; i < a.size(); ++i) a[i] = "x" + std::to_string(i + 1);
        return a;
    }();
    return names;
}

// A character of the rewriting of a formula's text: an operator or a bracket
// (`lit`), or operand `text` of the texts written out in course notation.
// Trivially copyable, as the rewriting moves characters it may keep.
struct TLabelChar {
    int32_t text = -1;
    char lit = 0;
    int32_t source = 0;
};

// The rewriting's operations on texts: each result is its operation written out.
class TLabelOps {
public:
    bool Is(const TLabelChar& c, char ch) const { return c.text < 0 && c.lit == ch; }
    int32_t Source(const TLabelChar& c) const { return c.source; }
    TLabelChar At(TLabelChar c, int32_t source) const {
        c.source = source;
        return c;
    }
    TLabelChar Negate(const TLabelChar& x) { return Add(std::string(kCourse.negation) + Operand(x), false, x.source); }
    TLabelChar Apply(char op, const TLabelChar& l, const TLabelChar& r) {
        // (x1+x1) and (x1~x1) are how the program writes the constants 0 and 1.
        if ((op == '+' || op == '~') && l.text >= 0 && r.text >= 0 && Operand(l) == Operand(r))
            return Add(op == '~' ? "1" : "0", false, l.source);
        return Add(Operand(l) + std::string(OperationSign(TNotation::Course, op)) + Operand(r), true, l.source);
    }
    TLabelChar Add(std::string text, bool binary, int32_t source) {
        texts_.push_back({std::move(text), binary});
        return TLabelChar{static_cast<int32_t>(texts_.size() - 1), 0, source};
    }
    const std::string& Text(const TLabelChar& c) const { return texts_[static_cast<size_t>(c.text)].first; }

private:
    std::string Operand(const TLabelChar& c) const {
        if (c.text < 0) return std::string(1, c.lit);
        const auto& [text, binary] = texts_[static_cast<size_t>(c.text)];
        return binary ? "(" + text + ")" : text;
    }

    std::vector<std::pair<std::string, bool>> texts_;  // a text, and whether it is a binary operation
};

}  // namespace

std::optional<std::string> TextbookFormula(std::string_view formula) {
    TLabelOps ops;
    std::vector<TLabelChar> expr;
    int depth = 0;  // the rewriting takes balanced brackets only
    for (size_t i = 0; i < formula.size(); ++i) {
        const char c = formula[i];
        const auto source = static_cast<int32_t>(i + 1);
        if (c == 'x' && i + 1 < formula.size() && formula[i + 1] >= '0' && formula[i + 1] <= '9') {
            size_t j = i + 1;
            while (j < formula.size() && formula[j] >= '0' && formula[j] <= '9') ++j;
            expr.push_back(ops.Add(std::string(formula.substr(i, j - i)), false, source));
            i = j - 1;
        } else if (c == '!' || c == '(' || c == ')' || !OperationSign(TNotation::Course, c).empty()) {
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            if (depth < 0) return std::nullopt;
            expr.push_back(TLabelChar{-1, c, source});
        } else if (c >= '0' && c <= '9') {
            expr.push_back(ops.Add(std::string(1, c), false, source));
        } else {
            return std::nullopt;  // not the formula language
        }
    }
    if (depth != 0) return std::nullopt;
    try {
        const std::vector<TLabelChar> result = ReduceExpressionGeneric(ops, expr);
        if (result.size() != 1 || result[0].text < 0) return std::nullopt;
        return ops.Text(result[0]);
    } catch (const TruthError&) {
        return std::nullopt;
    }
}

const TTokens& Tokens(TNotation notation) { return notation == TNotation::Course ? kCourse : kFormula; }

// The switch takes formula language characters whichever notation is asked for; only the returned
// sign depends on it.
std::string_view OperationSign(TNotation notation, char op) {
    const TTokens& t = Tokens(notation);
    switch (op) {
        case '^': return t.conjunction;
        case 'v': return t.disjunction;
        case '+': return t.exclusiveOr;
        case '>': return t.implication;
        case '~': return t.equivalence;
        case '|': return t.nand;
        case '<': return t.nor;
        default: return {};
    }
}

std::string_view TermJoiner(TFormKind kind, TNotation notation) {
    const TTokens& t = Tokens(notation);
    if (kind == TFormKind::Zhegalkin) return t.exclusiveOr;
    return IsCnf(kind) ? t.conjunction : t.disjunction;
}

std::string_view EmptyFormText(TFormKind kind, TNotation notation) {
    const TTokens& t = Tokens(notation);
    return IsCnf(kind) ? t.one : t.zero;
}

void AppendTerm(std::string& out, TFormKind kind, TNotation notation, TTermLiterals term) {
    const TTokens& t = Tokens(notation);
    const TKindSpelling spelling = SpellingOf(kind);
    if (term.care == 0) {
        // An empty product is 1, an empty sum 0.
        out += spelling.sums ? t.zero : t.one;
        return;
    }
    const TBrackets brackets = notation == TNotation::Course ? spelling.course : spelling.formula;
    // Several means two or more literals: a sum of x1 alone stays bare, while x1 ∨ x2 gets
    // brackets so that ∧ can't split it.
    const bool bracket =
        brackets == TBrackets::Always || (brackets == TBrackets::Several && !std::has_single_bit(term.care));
    const std::string_view inner = spelling.sums ? t.disjunction : t.product;
    const auto& names = VariableNames();
    if (bracket) out += t.open;
    bool first = true;
    // Clearing the lowest set bit each round gives the variables in rising order. A product with
    // care 101 and positive 001 in binary comes out as x1¬x3 in the course notation.
    for (uint32_t m = term.care; m != 0; m &= m - 1) {
        const int i = std::countr_zero(m);
        if (!first) out += inner;
        first = false;
        if (!((term.positive >> i) & 1)) out += t.negation;
        out += names[static_cast<size_t>(i)];
    }
    if (bracket) out += t.close;
}

TTermLiterals RowTerm(TFormKind kind, int n, int64_t row) {
    TTermLiterals term;
    for (int i = 1; i <= n; ++i) {
        const bool value = bits::VariableValue(n, row, i);
        const uint32_t bit = uint32_t{1} << (i - 1);
        if (kind == TFormKind::Zhegalkin) {
            if (value) term.care |= bit, term.positive |= bit;
            continue;
        }
        term.care |= bit;
        // A row of the perfect DNF takes each variable as it is there; of the
        // perfect CNF, the opposite.
        if (value != IsCnf(kind)) term.positive |= bit;
    }
    return term;
}

// The two views point into the static token tables, so they outlive the writer.
TJoinedWriter::TJoinedWriter(TFormKind kind, TNotation notation, TTextSink sink)
    : joiner_(TermJoiner(kind, notation)), empty_(EmptyFormText(kind, notation)), sink_(std::move(sink)) {}

void TJoinedWriter::Term(std::string_view term) {
    // The joiner goes before each term but the first, counted over the whole form and not the
    // buffer, so a piece sent after a flush starts with the joiner.
    if (terms_++ > 0) buffer_ += joiner_;
    buffer_ += term;
    if (buffer_.size() >= kFlush) {
        sink_(buffer_);
        buffer_.clear();
    }
}

void TJoinedWriter::Finish() {
    // The count tells an empty form from one whose last term has just been flushed, where the
    // buffer is empty too and nothing more is sent.
    if (terms_ == 0) buffer_ = empty_;
    if (!buffer_.empty()) sink_(buffer_);
    buffer_.clear();
}

}  // namespace truth
