// The heuristic route of the minimiser: a cover of a function's ones made
// better by the classic reduce / expand / irredundant loop.
#pragma once

#include <cstdint>
#include <vector>

#include "minimize/Budget.h"
#include "minimize/Cube.h"

namespace truth::detail {

/// Refinement keeps a count per cell: up to this many variables.
inline constexpr int kMaxRefineVariables = 24;

/// Cost of a cover: literals first, then terms.
struct TCoverCost {
    int64_t literals = 0, terms = 0;
    auto operator<=>(const TCoverCost&) const = default;
};
TCoverCost CoverCost(const std::vector<TCube>& cubes);

/// For primes of the ones of a vector of k variables: whether each is an
/// essential prime. A cell of a prime is held by no other prime exactly when
/// its neighbours across the prime's fixed variables are all zeros; the work
/// grows with the cells the primes hold, not with their number.
std::vector<bool> EssentialPrimesByCells(int k, const std::vector<uint64_t>& ones, const std::vector<TCube>& cubes);

/// Takes `cubes`, which cover exactly the ones of a vector of k variables
/// (k <= kMaxRefineVariables), and makes each a prime implicant, drops those
/// the others cover, then shrinks and regrows them while that lowers the
/// cost. Gives the cheapest cover seen: never dearer than the one given, and
/// made of primes. After the first round, stops with the best so far at
/// `stopAt` or when the budget's time is up; a stop asked through the
/// budget throws TCancelled.
std::vector<TCube> RefineCover(int k, const std::vector<uint64_t>& ones, std::vector<TCube> cubes,
                               const TBudget& budget, TBudget::TClock::time_point stopAt);

}  // namespace truth::detail
