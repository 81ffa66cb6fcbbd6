// The proof by essential primes: a cover of primes is minimal when its
// essential primes alone cover the function; otherwise they bound its gap.
#pragma once

#include <cstdint>
#include <vector>

#include "minimize/Budget.h"
#include "minimize/Cube.h"
#include "minimize/CubeCalculus.h"

namespace truth::minimize {

/// For primes of `allowed` (the ones of a vector of k variables and the rows
/// free to be covered; the same vector for a total function): whether each
/// is an essential prime, one holding a one no other prime holds. A cell of
/// a prime is held by no other prime exactly when its neighbours across the
/// prime's fixed variables are all outside `allowed`; the work grows with the
/// cells the primes hold, not with their number. The poll is called for
/// each prime.
std::vector<bool> EssentialPrimesByCells(int k, const std::vector<uint64_t>& ones, const std::vector<uint64_t>& allowed,
                                         const std::vector<TCube>& cubes, const TPoll& poll = {});

/// For a cover of a function made of primes: whether each is an essential
/// prime, one that holds a cell no other prime of the function holds. A cube
/// is not when the consensus of the others with it covers it.
std::vector<bool> EssentialPrimesByConsensus(const std::vector<TCube>& cubes, const TPoll& poll = {});

/// For a cover of primes not known to be minimal, with which of them are
/// essential primes: those are in every cover, so when they hold every cell
/// they become the cover, proven minimal; otherwise the gap is what the other
/// cubes cost, less one literal (the least the cells left can take) when
/// `checkRest` lets the others be checked against them.
void UseEssentials(TCover& cover, const std::vector<bool>& essential, bool checkRest, const TPoll& poll = {});

/// Proves a cover of primes of `allowed` (as above) minimal, or bounds its
/// gap, by its essential primes, told by their cells or by consensus,
/// whichever costs less; covers too large for either stay as they are. With
/// rows free to be covered only the cells tell them (the consensus would
/// need those rows as cubes), up to the same bound on the cells. A stop
/// asked through the budget throws TCancelled.
void ProveByEssentials(TCover& cover, int k, const std::vector<uint64_t>& ones, const std::vector<uint64_t>& allowed,
                       const TBudget& budget);

}  // namespace truth::minimize
