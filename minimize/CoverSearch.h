// A local search over a set-cover problem: ruin and repair.
#pragma once

#include <cstdint>
#include <vector>

#include "minimize/Budget.h"
#include "minimize/CoverProblem.h"

namespace truth::minimize {

/// Improves `chosen`, a cover of the cells not `done` (indices into
/// cover.primes): again and again a chosen column and the chosen ones that
/// share a cell with it go, the cells left open are covered again greedily
/// (most new cells per cost, ties at random), and the columns this makes
/// spare drop out; a change that costs no more stays. Until `stopAt` or the
/// time limit, or `patience` steps in a row without a cheaper cover (none
/// when 0); a stop asked through the budget throws TCancelled. The
/// cheapest cover met.
std::vector<int32_t> SearchCover(const TCoverProblem& cover, const std::vector<char>& done, int64_t scale,
                                 std::vector<int32_t> chosen, const TBudget& budget, TBudget::TClock::time_point stopAt,
                                 int64_t patience = 0);

}  // namespace truth::minimize
