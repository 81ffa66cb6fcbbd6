// The cover of a function too large to list the primes of, built by
// expansion alone.
#pragma once

#include "minimize/Budget.h"
#include "minimize/Cube.h"
#include "minimize/ReducedFunction.h"

namespace truth::minimize {

/// The heuristic route for functions too large to list the primes of: each
/// one not yet covered is grown into a prime, first towards ones not yet
/// covered, then any way that stays inside the ones and unspecified rows.
/// Throws TruthError when the cover takes more than kMaxMinimalTerms cubes.
TCover ExpansionCover(const TReduced& g, const TBudget& budget);

}  // namespace truth::minimize
