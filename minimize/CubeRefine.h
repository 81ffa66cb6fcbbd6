// The reduce / expand / irredundant loop on cubes alone, for functions too
// large for a count per cell: whether cubes cover a cube is decided by the
// tautology of their cofactors, so the loop's memory grows with the cover,
// not with the number of cells.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "minimize/Budget.h"
#include "minimize/Cube.h"

namespace truth::detail {

/// Called now and then by the recursions below, which may take long on some
/// covers: it may throw to end them.
using TPoll = std::function<void()>;

/// Whether the cubes cover every cell (of the variables they mention).
/// Reorders and trims `cubes`.
bool IsTautology(std::vector<TCube>& cubes, const TPoll& poll = {});

/// The smallest cube holding every cell the cubes do not cover; none when
/// they cover everything. Reorders and trims `cubes`.
std::optional<TCube> SupercubeOfComplement(std::vector<TCube>& cubes, const TPoll& poll = {});

/// Whether the cubes together hold every cell of c.
bool CoveredBy(const std::vector<TCube>& cubes, TCube c, const TPoll& poll = {});

/// For a cover of a function made of primes: whether each is an essential
/// prime, one that holds a cell no other prime of the function holds. A cube
/// is not when the consensus of the others with it covers it.
std::vector<bool> EssentialPrimes(const std::vector<TCube>& cubes, const TPoll& poll = {});

/// For a cover of primes not known to be minimal, with which of them are
/// essential primes: those are in every cover, so when they hold every cell
/// they become the cover, proven minimal; otherwise the gap is what the other
/// cubes cost, less one literal (the least the cells left can take) when
/// `checkRest` lets the others be checked against them.
void ProveByEssentials(TCubes& cover, const std::vector<bool>& essential, bool checkRest, const TPoll& poll = {});

/// As RefineCover, for any k up to 32: takes cubes that cover exactly the
/// ones of a vector of k variables and gives the cheapest cover seen, made of
/// primes, never dearer than the one given. The vector is only read. Stops
/// with the best so far at `stopAt` or when the budget's time is up, even
/// within the first round; a stop asked through the budget throws TCancelled.
std::vector<TCube> RefineCubeCover(int k, const std::vector<uint64_t>& ones, std::vector<TCube> cubes,
                                   const TBudget& budget, TBudget::TClock::time_point stopAt);

}  // namespace truth::detail
