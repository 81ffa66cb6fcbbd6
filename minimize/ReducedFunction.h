// The function the minimiser works on: only the variables it depends on,
// and ones where the form must cover.
#pragma once

#include <vector>

#include "function/Analysis.h"
#include "minimize/Budget.h"

namespace truth::minimize {

/// The function with the variables it depends on only, ones where the form
/// must cover: f for a DNF, its negation for a CNF.
struct TReduced {
    int k = 0;
    std::vector<int> rowBit;  // bit j of a reduced row is bit rowBit[j] of an original row, ascending
    // The function's own words when they will do (a DNF over every variable),
    // so that the largest vectors are not held twice.
    const TBitFunction* same = nullptr;
    std::vector<uint64_t> own;
    const std::vector<uint64_t>& Words() const { return same ? same->Words() : own; }
};

/// The reduced function of f for a DNF, or of its negation for a CNF.
TReduced ReduceToEssentialVariables(const TBitFunction& f, bool cnf, const TBudget& budget);

}  // namespace truth::minimize
