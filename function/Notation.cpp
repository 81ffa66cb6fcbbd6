/*
 * Holds the signs of both notations and builds the text of forms from them. A row becomes a
 * literal mask in RowTerm, AppendTerm spells the mask with the brackets its form needs, and
 * TJoinedWriter strings the finished terms together. Both notations run through the same code and
 * differ only in the token table and the bracket rule picked. Finish must follow the last Term, or
 * the text still buffered is lost.
 */
#include "function/Notation.h"

#include <array>
#include <bit>
#include <utility>

#include "engine/BitWords.h"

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

}  // namespace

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
        const bool value = detail::VariableValue(n, row, i);
        const uint32_t bit = uint32_t{1} << (i - 1);
        // A monomial has no negations, so a variable that is 0 in the row is left out; row 0
        // leaves care at 0, which AppendTerm writes as 1.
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
