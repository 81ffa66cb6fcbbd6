// The Zhegalkin polynomial, the perfect DNF and the perfect CNF as text, in
// the notation of the courses (¬, juxtaposition, ∨, ⊕, 0, 1) or in this
// program's own formula language. Written term by term to a sink, so a form
// of 2^30 terms never has to be held.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "function/Analysis.h"

namespace truth {

enum class TForm {
    Zhegalkin,  ///< terms by degree, then x1 before x2: 1 ⊕ x1 ⊕ x2 ⊕ x1x2
    Sdnf,       ///< one product per row with value 1, rows in order
    Sknf,       ///< one sum per row with value 0, rows in order
};

enum class TNotation {
    Course,   ///< ¬x1x2 ∨ x1¬x2; the empty form is 0 (1 for the perfect CNF)
    Formula,  ///< !x1^x2vx1^!x2; constants as (x1~x1) and (x1+x1)
};

/// The number of terms of the form: ones of `column` (for Zhegalkin, the
/// coefficient vector), zeros for the perfect CNF.
int64_t FormTerms(TForm form, const TBitFunction& column);

/// Writes the form to `sink` in pieces that end on whole terms. `column` is
/// ZhegalkinCoefficients(f) for TForm::Zhegalkin and f itself otherwise.
/// A Formula written this way gives f back under the program's rewriting.
void WriteForm(TForm form, TNotation notation, const TBitFunction& column,
               const std::function<void(std::string_view)>& sink);

/// WriteForm into one string.
std::string FormText(TForm form, TNotation notation, const TBitFunction& column);

}  // namespace truth
