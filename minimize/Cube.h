// The cube algebra of the minimiser: cubes over the row bits of a truth
// vector, their operations, the cost of a cover, and the word loops that
// read a cube's cells in a vector.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/BitWords.h"

namespace truth::minimize {

using bits::kBitZero;
using bits::ValidMask;
using bits::WordCount;

/// A cube over the row bits of a vector of k variables: the bits in `fixed`
/// have the values in `value`, the others are free.
struct TCube {
    uint32_t fixed = 0, value = 0;
    int Literals() const { return std::popcount(fixed); }
};

/// The cube with the variables `bits` freed.
inline TCube Freed(TCube c, uint32_t bits) {
    c.fixed &= ~bits;
    c.value &= c.fixed;
    return c;
}

/// Whether the cubes share a cell.
inline bool Meet(TCube a, TCube b) { return (a.fixed & b.fixed & (a.value ^ b.value)) == 0; }

/// The variables of a that must be freed for a to hold b.
inline uint32_t Needed(TCube a, TCube b) { return a.fixed & ~(b.fixed & ~(a.value ^ b.value)); }

/// Cost of a cover: literals first, then terms.
struct TCoverCost {
    int64_t literals = 0, terms = 0;
    auto operator<=>(const TCoverCost&) const = default;
};
inline TCoverCost CoverCost(const std::vector<TCube>& cubes) {
    TCoverCost cost;
    for (const TCube& c : cubes) cost.literals += c.Literals();
    cost.terms = static_cast<int64_t>(cubes.size());
    return cost;
}

/// A cube taken out of a cover in the middle of a pass: a value outside its
/// fixed bits, which no real cube has.
inline constexpr TCube kDeadCube{0, 1};
inline bool SameCube(TCube a, TCube b) { return a.fixed == b.fixed && a.value == b.value; }
inline void DropDeadCubes(std::vector<TCube>& cubes) {
    std::erase_if(cubes, [](const TCube& c) { return SameCube(c, kDeadCube); });
}

/// The indices of the cubes, most literals first (or fewest); ties keep
/// their order.
inline std::vector<size_t> CubesByLiterals(const std::vector<TCube>& cubes, bool most) {
    std::vector<size_t> order(cubes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return most ? cubes[a].Literals() > cubes[b].Literals() : cubes[a].Literals() < cubes[b].Literals();
    });
    return order;
}

/// The order in which a pass grows the cubes: small cubes first, as they
/// have the most to gain; or a shuffled one, to leave a local minimum.
inline std::vector<size_t> ExpansionOrder(const std::vector<TCube>& cubes, bool shuffled, std::minstd_rand& random) {
    if (!shuffled) return CubesByLiterals(cubes, true);
    std::vector<size_t> order(cubes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

/// Sorts the cubes and drops repeated ones.
inline void SortUniqueCubes(std::vector<TCube>& cubes) {
    std::sort(cubes.begin(), cubes.end(), [](TCube a, TCube b) {
        return a.fixed != b.fixed ? a.fixed < b.fixed : a.value < b.value;
    });
    cubes.erase(std::unique(cubes.begin(), cubes.end(), SameCube), cubes.end());
}

/// The cubes of a cover, and whether the cover is proven minimal.
struct TCover {
    std::vector<TCube> cubes;
    bool exact = false;
    /// When not exact: at most this many literals more than the minimum;
    /// -1 when unknown.
    int64_t gap = -1;
};

/// Calls fn(word, pattern) for each word that holds cells of the cube, with
/// the mask of those cells in it; stops when fn returns false.
template <class Fn>
bool ForCubeWords(int k, TCube c, Fn&& fn) {
    uint64_t pattern = bits::ValidMask(k);
    for (int b = 0; b < std::min(k, 6); ++b)
        if ((c.fixed >> b) & 1) pattern &= ((c.value >> b) & 1) ? ~bits::kBitZero[b] : bits::kBitZero[b];
    const uint32_t high = k > 6 ? ((uint32_t{1} << (k - 6)) - 1) : 0;
    const uint32_t freeHigh = ~(c.fixed >> 6) & high;
    const uint32_t base = (c.value >> 6) & (c.fixed >> 6) & high;
    uint32_t sub = 0;
    do {
        if (!fn(size_t{base | sub}, pattern)) return false;
        sub = (sub - freeHigh) & freeHigh;
    } while (sub != 0);
    return true;
}

/// Whether every cell of the cube is a one of `w`.
inline bool AllOnes(int k, const std::vector<uint64_t>& w, TCube c) {
    return ForCubeWords(k, c, [&](size_t i, uint64_t m) { return (w[i] & m) == m; });
}

/// The vector with row bit b flipped: cell r takes the value of cell r ^ 2^b.
inline void FlipInto(const std::vector<uint64_t>& src, std::vector<uint64_t>& dst, int b) {
    const size_t words = src.size();
    dst.resize(words);
    if (b < 6) {
        const int s = 1 << b;
        for (size_t i = 0; i < words; ++i)
            dst[i] = ((src[i] >> s) & bits::kBitZero[b]) | ((src[i] & bits::kBitZero[b]) << s);
    } else {
        const size_t k = size_t{1} << (b - 6);
        for (size_t i = 0; i < words; ++i) dst[i] = src[i ^ k];
    }
}

}  // namespace truth::minimize
