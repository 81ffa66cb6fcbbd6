// The Lagrangian relaxation of the cover problem: a lower bound that holds
// for any multipliers, the covers that the reduced costs suggest, and the
// columns that no cheaper cover can hold.
#pragma once

#include <cstdint>
#include <vector>

#include "minimize/Budget.h"
#include "minimize/CoverProblem.h"

namespace truth::minimize {

/// What the relaxation made of a cover problem.
struct TLagrangian {
    std::vector<int32_t> chosen;  // the cheapest cover seen (primes), never dearer than the start
    int64_t cost = 0;             // its cost
    double bound = 0;             // no cover of the open cells costs less
    /// The columns (primes) a cover cheaper than `chosen` may hold: the
    /// others cost too much in the relaxation. Those of `chosen` stay.
    std::vector<int32_t> kept;
    bool optimal = false;  // the bound reaches the cost
};

/// Subgradient ascent on the multipliers of the cells that are not `done`,
/// over the primes `columns`, with a greedy cover on the reduced costs now
/// and then. `start` (primes among `columns`) covers those cells. Stops at
/// `stopAt`, when the time is up, or once the ascent settles unless
/// `untilStop`, in which case it goes on with covers from perturbed
/// multipliers. A stop asked through the budget throws TCancelled.
TLagrangian LagrangianCover(const std::vector<int32_t>& columns, const TCoverProblem& cover,
                            const std::vector<char>& done, int64_t scale, const std::vector<int32_t>& start,
                            const TBudget& budget, TBudget::TClock::time_point stopAt, bool untilStop);

}  // namespace truth::minimize
