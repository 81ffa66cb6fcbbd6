// The cyclic core of a set-cover problem: what is left once essential
// primes and dominance have done all they can.
#pragma once

#include <cstdint>
#include <vector>

#include "minimize/Budget.h"
#include "minimize/CoverProblem.h"

namespace truth::minimize {

/// The cover problem once essential primes and dominance have done all they
// can (its cyclic core): the columns left, the cells that still need a
// constraint, the primes it forced beyond the essential ones, and a bound
// from cells no two of which share a prime.
struct TCore {
    std::vector<int32_t> columns;
    std::vector<int32_t> forced;
    std::vector<char> skip;  // per cell: covered, or implied by another cell's constraint
    int64_t entries = 0;
    double independentBound = 0;  // the core's cells cost at least this to cover
};

/// Reduces the problem over the `candidates` columns and the cells not
/// `done` to its core: rows with one column force it, dominated columns and
/// implied rows go, until nothing changes or the time is up.
TCore ReduceToCore(const TCoverProblem& cover, int64_t scale, const std::vector<char>& done,
                   const std::vector<int32_t>& candidates, const TBudget& budget);

/// The cover to beat in the core: the primes of `chosen` that are core
/// columns, each core cell they leave open given the cheapest column holding
/// it. As indices into core.columns.
std::vector<int> CoreStart(const TCoverProblem& cover, const TCore& core, const std::vector<int32_t>& chosen);

}  // namespace truth::minimize
