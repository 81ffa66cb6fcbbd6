// Containment decided on cubes alone, for covers too large for a count per
// cell: whether cubes cover a cube is the tautology of their cofactors, so
// the memory grows with the cover, not with the number of cells.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "minimize/Cube.h"

namespace truth::minimize {

/// Called now and then by the recursions below, which may take long on some
/// covers: it may throw to end them.
using TPoll = std::function<void()>;

/// Whether the cubes cover every cell (of the variables they mention).
/// Reorders and trims `cubes`.
bool IsTautology(std::vector<TCube>& cubes, const TPoll& poll = {});

/// The smallest cube holding every cell the cubes do not cover; none when
/// they cover everything. Reorders and trims `cubes`.
std::optional<TCube> SupercubeOfComplement(std::vector<TCube>& cubes, const TPoll& poll = {});

/// The cubes that meet c, with c's variables freed: they cover c exactly
/// when these are a tautology. Cube `self` (an index) and dead cubes are
/// left out.
std::vector<TCube> Cofactor(const std::vector<TCube>& cubes, TCube c, size_t self = SIZE_MAX);

/// Whether the cubes together hold every cell of c.
bool CoveredBy(const std::vector<TCube>& cubes, TCube c, const TPoll& poll = {});

// With rows free to be covered, a part of a cube the cubes leave open is
// read in the vector of ones (k variables): it only matters when it holds a
// one. `cubes` is a cofactor on `where` (they mention none of its variables).

/// Whether the cubes hold every one of `where`. Reorders and trims `cubes`.
bool CoversOnes(std::vector<TCube>& cubes, TCube where, int k, const std::vector<uint64_t>& ones,
                const TPoll& poll = {});

/// The smallest cube around the ones of `where` the cubes leave open; none
/// when they leave none.
std::optional<TCube> SupercubeOfOpenOnes(const std::vector<TCube>& cubes, TCube where, int k,
                                         const std::vector<uint64_t>& ones, const TPoll& poll = {});

}  // namespace truth::minimize
