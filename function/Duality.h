// The dual function f*(x1, …, xN) = ¬f(¬x1, …, ¬xN): by its vector (the
// vector reversed, every value negated) and, for a formula of the program's
// language, by the duality principle (each operation replaced by its dual);
// and the cofactors of Shannon's decomposition.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "function/Analysis.h"
#include "function/Partial.h"

namespace truth {

/// f*: the value in row r is the negated value of f in the opposite row
/// (2^N - 1 - r). A row of f* is unspecified where the opposite row of f is.
TBitFunction DualFunction(const TBitFunction& f);
TPartialFunction DualFunction(const TPartialFunction& f);

/// The dual of a formula, written twice: in course notation and in the
/// program's language with every operand that is not a variable (or the
/// negation of one) in brackets, so that the program reads it as meant.
struct TDualFormula {
    std::string course;   ///< "¬x1 ∧ (x2 ↔ x3)"
    std::string program;  ///< "(!x1)^(x2~x3)"
};

/// The dual of `formula` (the program's language, grouped as the program's
/// rewriting groups it): ∧ and ∨, ⊕ and ↔, | and ↓ change places, ¬ stays,
/// and A → B becomes ¬A ∧ B (the dual of the implication, ¬(B → A)); a
/// double negation this makes is dropped. Nothing when the rewriting refuses
/// the formula, leaves more than one result (such as "!!x1"), or applies an
/// operation to an operator's character (the first "!" of "(!!x1)").
std::optional<TDualFormula> DualFormula(std::string_view formula);

/// The cofactor f(σ, rest) of Shannon's decomposition: f with the variables
/// `fixed` (by number, ascending, distinct, within 1..N) set to the values of
/// `set` (the first of them its highest bit), as the vector over the other
/// variables in ascending order ("-" where f is unspecified); one value when
/// every variable is fixed.
std::string CofactorVector(const TPartialFunction& f, const std::vector<int>& fixed, int64_t set);

}  // namespace truth
