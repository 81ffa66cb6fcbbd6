// The Zhegalkin polynomial, the perfect DNF and the perfect CNF of a
// function, written term by term in either notation (function/Notation.h),
// so a form of 2^30 terms never has to be held.
#pragma once

#include <cstdint>
#include <string>

#include "function/Analysis.h"
#include "function/Notation.h"
#include "function/Partial.h"

namespace truth {

/// The number of terms of a perfect form or the polynomial: ones of
/// `column` (for Zhegalkin, the coefficient vector), zeros for the perfect CNF.
int64_t FormTerms(TFormKind form, const TBitFunction& column);

/// Gives each term of the form to `sink`, in order: the polynomial's by
/// degree, then x1 before x2 (1 ⊕ x1 ⊕ x2 ⊕ x1x2); the perfect forms' by
/// row. `column` is the polynomial's coefficients for TFormKind::Zhegalkin
/// and the function itself otherwise. Stops when the sink returns false.
void WriteTerms(TFormKind form, TNotation notation, const TBitFunction& column, const TTermSink& sink);

/// The whole form to `sink`, joined, in pieces that end on whole terms. A
/// Formula written this way gives the function back under the program's rewriting.
void WriteForm(TFormKind form, TNotation notation, const TBitFunction& column, const TTextSink& sink);

/// WriteForm into one string.
std::string FormText(TFormKind form, TNotation notation, const TBitFunction& column);

/// The perfect forms of the specified rows only: the perfect DNF over the
/// specified ones, the perfect CNF over the specified zeros (for a total
/// function, those of the function). `form` is TFormKind::Sdnf or Sknf.
int64_t FormTerms(TFormKind form, const TPartialFunction& f);
void WriteTerms(TFormKind form, TNotation notation, const TPartialFunction& f, const TTermSink& sink);

}  // namespace truth
