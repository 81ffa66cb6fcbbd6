// The function the minimiser works on: only the variables it depends on,
// ones where the form must cover, and the rows it may cover or not.
#pragma once

#include <vector>

#include "function/Analysis.h"
#include "function/Partial.h"
#include "minimize/Budget.h"

namespace truth::minimize {

/// The function with the variables it depends on only, ones where the form
/// must cover: f for a DNF, its negation for a CNF. For a partial function,
/// also the unspecified rows, which the form may cover.
struct TReduced {
    int k = 0;
    std::vector<int> rowBit;  // bit j of a reduced row is bit rowBit[j] of an original row, ascending
    // The function's own words when they will do (a DNF over every variable),
    // so that the largest vectors are not held twice.
    const TBitFunction* same = nullptr;
    std::vector<uint64_t> own;
    // Ones and unspecified rows together; empty for a total function.
    std::vector<uint64_t> allowed;
    const std::vector<uint64_t>& Words() const { return same ? same->Words() : own; }
    /// Where a cube may lie: the ones, and the unspecified rows if any. The
    /// same vector as Words() for a total function.
    const std::vector<uint64_t>& Allowed() const { return allowed.empty() ? Words() : allowed; }
    bool Partial() const { return !allowed.empty(); }
};

/// The reduced function of f for a DNF, or of its negation for a CNF.
TReduced ReduceToEssentialVariables(const TBitFunction& f, bool cnf, const TBudget& budget,
                                    const std::vector<int>* essential = nullptr);

/// The same for a function with unspecified rows: the ones are f's (for a
/// CNF its specified zeros), over EssentialVariables(f). A total f gives what
/// the overload above does.
TReduced ReduceToEssentialVariables(const TPartialFunction& f, bool cnf, const TBudget& budget,
                                    const std::vector<int>* essential = nullptr);

}  // namespace truth::minimize
