// The prime implicants of a vector, listed word-parallel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "minimize/Budget.h"
#include "minimize/Cube.h"

namespace truth::minimize {

/// The most primes the exact route lists.
inline constexpr size_t kMaxPrimes = size_t{1} << 17;

/// Appends the primes of the ones of a vector of k variables to `primes`.
/// False when they are more than kMaxPrimes or the time runs out first.
bool ListPrimes(int k, const std::vector<uint64_t>& ones, const TBudget& budget, std::vector<TCube>& primes);

}  // namespace truth::minimize
