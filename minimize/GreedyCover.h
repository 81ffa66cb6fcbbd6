// The greedy cover of a set-cover problem over primes.
#pragma once

#include <cstdint>
#include <vector>

#include "minimize/Budget.h"
#include "minimize/CoverProblem.h"

namespace truth::minimize {

/// Chvatal's greedy choice of primes for the cells not `done` (most new
/// cells per cost, lazily re-rated), then the primes that others cover in
/// full dropped, dearest first. Indices into cover.primes.
std::vector<int32_t> GreedyCover(const TCoverProblem& cover, const std::vector<char>& done, int64_t scale,
                                 const TBudget& budget);

}  // namespace truth::minimize
