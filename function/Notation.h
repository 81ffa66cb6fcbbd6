// How forms are written: the notation of the courses (¬, juxtaposition, ∨,
// ∧, ⊕, 0, 1) or this program's own formula language (! ^ v + and the
// constants as (x1~x1) and (x1+x1)). Every sign of both is in one table here,
// and a form is written term by term, so that no front end ever has to
// split a text back into its terms.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace truth {

enum class TNotation {
    Course,   ///< ¬x1x2 ∨ x1¬x2; the empty form is 0 (1 for a CNF)
    Formula,  ///< !x1^x2vx1^!x2; constants as (x1~x1) and (x1+x1)
};

/// The forms the toolkit writes.
enum class TFormKind {
    Zhegalkin,   ///< a sum modulo 2 of products of variables, "1" for the constant term
    Sdnf,        ///< perfect DNF: a product of all variables per row with value 1
    Sknf,        ///< perfect CNF: a sum of all variables per row with value 0
    MinimalDnf,  ///< a sum of products of literals
    MinimalCnf,  ///< a product of sums of literals
};

/// The signs of one notation.
struct TTokens {
    std::string_view negation;     ///< before a negated variable
    std::string_view product;      ///< between the literals of a product
    std::string_view conjunction;  ///< between the sums of a CNF
    std::string_view disjunction;  ///< between the literals of a sum and the products of a DNF
    std::string_view exclusiveOr;  ///< between the terms of a polynomial
    std::string_view zero, one;    ///< the constants
    std::string_view open, close;  ///< brackets around a term
    std::string_view implication, equivalence;
    std::string_view nand, nor;  ///< Sheffer's stroke, Peirce's arrow
};
const TTokens& Tokens(TNotation notation);

/// The sign of a binary operation given by its character in the formula
/// language (^ v + > ~ | <) in `notation`, e.g. " → " for '>'; empty for
/// any other character.
std::string_view OperationSign(TNotation notation, char op);

/// The program's formula (! ^ + v > ~ | <, brackets, x1..xN) in course
/// notation, bracketed as the program's rewriting groups it (a chain of one
/// operator goes in pairs): "(x1+x2)<x3" gives "(x1 ⊕ x2) ↓ x3". Nothing
/// for a text the rewriting refuses or that is not of the language.
std::optional<std::string> TextbookFormula(std::string_view formula);

/// What stands between two terms of a form (" ∨ ", " ∧ ", " ⊕ ", or v ^ +).
std::string_view TermJoiner(TFormKind kind, TNotation notation);

/// The text of a form without terms: 0 for a DNF and a polynomial, 1 for a CNF.
std::string_view EmptyFormText(TFormKind kind, TNotation notation);

/// A term as its literals: bit i of `care` is set when x(i+1) appears, and
/// bit i of `positive` then says whether as itself or negated.
struct TTermLiterals {
    uint32_t care = 0;
    uint32_t positive = 0;
};

/// Appends one term of a form of `kind` to `out`. A term without literals
/// is the constant it stands for (1 in a product, 0 in a sum).
void AppendTerm(std::string& out, TFormKind kind, TNotation notation, TTermLiterals term);

/// The term of row `row` of a table of n variables in a perfect form or a
/// polynomial: every variable, or those set in the row for the polynomial.
TTermLiterals RowTerm(TFormKind kind, int n, int64_t row);

/// Receives the terms of a form one at a time, in order; returns false to
/// stop the writing.
using TTermSink = std::function<bool(std::string_view term)>;

/// Receives a form in pieces that end on whole terms.
using TTextSink = std::function<void(std::string_view piece)>;

/// Joins the terms given to Term() into pieces for a text sink, and writes
/// the empty form's text when no term came.
class TJoinedWriter {
public:
    TJoinedWriter(TFormKind kind, TNotation notation, TTextSink sink);
    void Term(std::string_view term);
    void Finish();

private:
    static constexpr size_t kFlush = size_t{1} << 16;
    std::string_view joiner_, empty_;
    TTextSink sink_;
    std::string buffer_;
    int64_t terms_ = 0;
};

}  // namespace truth
