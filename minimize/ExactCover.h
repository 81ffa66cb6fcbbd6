// The exact route of the minimiser: the cover of a function's ones by its
// prime implicants, at least cost.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "minimize/Budget.h"
#include "minimize/Cube.h"

namespace truth::minimize {

/// The cover of the ones of a vector of k variables by the primes of
/// `allowed` (the ones and the rows free to be covered; the same vector for
/// a total function) that hold a one: the essential ones taken, the rest
/// chosen greedily and then by GLPK. Exact when GLPK proves
/// the cover minimal; when GLPK fails or runs out of time, the best cover
/// found, not exact. Nothing when the primes or the cover problem are too
/// large. A stop asked through the budget throws TCancelled.
std::optional<TCover> ExactCover(int k, const std::vector<uint64_t>& ones, const std::vector<uint64_t>& allowed,
                                 const TBudget& budget);

}  // namespace truth::minimize
