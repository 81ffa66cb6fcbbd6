// The set-cover problem over the primes of a function: which cells each
// prime covers, and what a choice of primes costs.
#pragma once

#include <cstdint>
#include <vector>

#include "minimize/Cube.h"

namespace truth::minimize {

/// The primes and, for each, the indices of the cells it covers (cells
/// numbered in row order).
struct TCoverProblem {
    std::vector<TCube> primes;
    std::vector<std::vector<int32_t>> cellsOf;
    int32_t cells = 0;
    /// The cost of each column when it is not the one of its prime's
    /// literals (the multi-output cover, whose columns also carry outputs);
    /// empty for a single function.
    std::vector<int64_t> costs;
};

/// Cost of a term: literals first, then one for the term itself. `scale` is
/// more than the number of terms any irredundant cover can have.
inline int64_t Cost(const TCube& c, int64_t scale) { return c.Literals() * scale + 1; }

/// Cost of column p of the cover: its own when the problem gives one.
inline int64_t ColumnCost(const TCoverProblem& cover, int32_t p, int64_t scale) {
    const size_t at = static_cast<size_t>(p);
    return cover.costs.empty() ? Cost(cover.primes[at], scale) : cover.costs[at];
}

/// Cost of the primes `chosen` (indices into cover.primes).
inline int64_t TotalCost(const std::vector<int32_t>& chosen, const TCoverProblem& cover, int64_t scale) {
    int64_t cost = 0;
    for (int32_t p : chosen) cost += ColumnCost(cover, p, scale);
    return cost;
}

}  // namespace truth::minimize
