// The heuristic improvement of a cover: the classic reduce / expand /
// irredundant loop, over one of two ways of testing containment.
#pragma once

#include <cstdint>
#include <vector>

#include "minimize/Budget.h"
#include "minimize/Cube.h"

namespace truth::minimize {

/// The count per cell covers up to this many variables.
inline constexpr int kMaxCellCountVariables = 24;

/// Takes `cubes`, which cover the ones of a vector of k variables
/// (k <= kMaxCellCountVariables) and lie inside `allowed` (the ones and the
/// rows free to be covered; the same vector for a total function), and makes
/// each a prime of `allowed`, drops those whose ones the others cover, then
/// shrinks and regrows them while that lowers the cost; containment is read
/// from a count per cell. Gives the cheapest
/// cover seen: never dearer than the one given, and made of primes. After
/// the first round, stops with the best so far at `stopAt` or when the
/// budget's time is up; a stop asked through the budget throws TCancelled.
std::vector<TCube> ReshapeByCells(int k, const std::vector<uint64_t>& ones, const std::vector<uint64_t>& allowed,
                                  std::vector<TCube> cubes, const TBudget& budget, TBudget::TClock::time_point stopAt);

/// As ReshapeByCells, for any k up to 32, containment decided on cubes alone
/// (CubeCalculus.h): memory grows with the cover, not with the cells. The
/// vectors are only read; with rows free to be covered, the cells are read
/// where the cover leaves a part of a cube open. Stops at `stopAt` or when the time is up even within
/// a round, after the first expansion.
std::vector<TCube> ReshapeByCubes(int k, const std::vector<uint64_t>& ones, const std::vector<uint64_t>& allowed,
                                  std::vector<TCube> cubes, const TBudget& budget, TBudget::TClock::time_point stopAt);

}  // namespace truth::minimize
