// A minimal form as the toolkit holds it: its terms as literal masks,
// whether it is proven minimal, and how it is written in either notation.
// The minimiser (minimize/) fills it; the report and the printers read it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "function/Analysis.h"
#include "function/Notation.h"

namespace truth {

/// One term of a minimal form: a product of literals (DNF) or a sum (CNF).
/// Bit i of `care` is set when x(i+1) appears; bit i of `positive` then says
/// whether it appears as itself or negated.
struct TTerm {
    uint32_t care = 0;
    uint32_t positive = 0;
    int Literals() const;
    /// Whether the term covers `row` of a table of n variables (x1 the most
    /// significant bit of the row number): for a DNF term, its product is 1
    /// there; for a CNF term, its sum is 0 there.
    bool Covers(int n, int64_t row, bool cnf) const;
    bool operator==(const TTerm&) const = default;
};

/// Puts terms in the order minimal forms are written: by their literals,
/// x1 before ¬x1 before x2.
void SortTerms(std::vector<TTerm>& terms);

struct TMinimalForm {
    bool cnf = false;  ///< false: a DNF
    int variables = 0;
    std::vector<TTerm> terms;  ///< a DNF of the constant 1 is one empty term; of 0, none
    int64_t literals = 0;
    bool exact = false;  ///< proven minimal: fewest literals, then fewest terms
    /// When not exact: at most this many literals more than the minimum
    /// (from a lower bound on every cover); -1 when no bound is known.
    int64_t gap = -1;
};

/// The most terms a minimal form is built with.
inline constexpr size_t kMaxMinimalTerms = size_t{1} << 18;

/// For a form not proven minimal with a known gap: how far it may be from
/// the minimum, one sentence.
std::string GapText(int64_t gap);

/// Gives the terms of the form to `sink` one at a time, until it returns false.
void WriteMinimalTerms(const TMinimalForm& form, TNotation notation, const TTermSink& sink);

/// The function the form gives: for a DNF, 1 on the rows its products
/// cover; for a CNF, 0 on the rows where one of its sums vanishes. Word by
/// word over each term's cube.
TBitFunction FunctionOfForm(const TMinimalForm& form);

/// The form in course notation (¬, juxtaposition, ∨, ∧) or in the program's
/// formula language, which gives f back under the program's rewriting.
std::string MinimalFormText(const TMinimalForm& form, TNotation notation);

}  // namespace truth
