#include "minimize/CubeCalculus.h"

#include <array>
#include <bit>
#include <cmath>

namespace truth::minimize {

namespace {

// The half of the cubes where variable bit is `side`, the bit freed.
std::vector<TCube> Half(const std::vector<TCube>& cubes, uint32_t bit, bool side) {
    std::vector<TCube> half;
    half.reserve(cubes.size());
    const uint32_t value = side ? bit : 0;
    for (const TCube& c : cubes)
        if (!(c.fixed & bit) || (c.value & bit) == value) half.push_back(Freed(c, bit));
    return half;
}

struct TPolarity {
    uint32_t positive = 0, negative = 0;
    bool universal = false;  // a cube with no literal
};

TPolarity Polarity(const std::vector<TCube>& cubes) {
    TPolarity p;
    for (const TCube& c : cubes) {
        p.universal |= c.fixed == 0;
        p.positive |= c.fixed & c.value;
        p.negative |= c.fixed & ~c.value;
    }
    return p;
}

// The variable among `candidates` that most cubes mention.
uint32_t SplitBit(const std::vector<TCube>& cubes, uint32_t candidates) {
    std::array<uint32_t, 32> count{};
    for (const TCube& c : cubes)
        for (uint32_t m = c.fixed & candidates; m != 0; m &= m - 1) ++count[static_cast<size_t>(std::countr_zero(m))];
    int best = std::countr_zero(candidates);
    for (int b = 0; b < 32; ++b)
        if (count[static_cast<size_t>(b)] > count[static_cast<size_t>(best)]) best = b;
    return uint32_t{1} << best;
}

bool AnyOne(int k, const std::vector<uint64_t>& ones, TCube c) {
    return !ForCubeWords(k, c, [&](size_t i, uint64_t m) { return (ones[i] & m) == 0; });
}

// The smallest cube around the ones of c, word by word: the bits every one
// has set, and those some one has.
std::optional<TCube> SupercubeOfOnes(int k, const std::vector<uint64_t>& ones, TCube c) {
    uint32_t andCells = ~0u, orCells = 0;
    bool found = false;
    ForCubeWords(k, c, [&](size_t i, uint64_t m) {
        const uint64_t b = ones[i] & m;
        if (b == 0) return true;
        found = true;
        uint32_t low = 0, any = 0;
        for (int j = 0; j < std::min(k, 6); ++j) {
            if ((b & bits::kBitZero[j]) == 0) low |= uint32_t{1} << j;
            if ((b & ~bits::kBitZero[j]) != 0) any |= uint32_t{1} << j;
        }
        const uint32_t high = static_cast<uint32_t>(i) << 6;
        andCells &= high | low;
        orCells |= high | any;
        return true;
    });
    if (!found) return std::nullopt;
    const uint32_t all = k == 32 ? ~0u : (uint32_t{1} << k) - 1;
    const uint32_t fixed = ~(andCells ^ orCells) & all;
    return TCube{fixed, andCells & fixed};
}

// Calls the poll every so many steps of a recursion.
void Tick(const TPoll& poll) {
    thread_local uint32_t steps = 0;
    if (poll && ++steps % 1024 == 0) poll();
}

}  // namespace

bool IsTautology(std::vector<TCube>& cubes, const TPoll& poll) {
    Tick(poll);
    TPolarity p;
    for (;;) {
        if (cubes.empty()) return false;
        p = Polarity(cubes);
        if (p.universal) return true;
        // A variable seen in one polarity only: the cubes that mention it
        // cover nothing of its other half, which must be covered anyway.
        const uint32_t unate = p.positive ^ p.negative;
        if (unate == 0) break;
        std::erase_if(cubes, [&](const TCube& c) { return (c.fixed & unate) != 0; });
    }
    // Too few cells to cover the space (the sum is exact: powers of two).
    double cells = 0;
    for (const TCube& c : cubes) cells += std::ldexp(1.0, -c.Literals());
    if (cells < 1.0) return false;
    const uint32_t bit = SplitBit(cubes, p.positive & p.negative);
    std::vector<TCube> one = Half(cubes, bit, true);
    if (!IsTautology(one, poll)) return false;
    std::vector<TCube> zero = Half(cubes, bit, false);
    return IsTautology(zero, poll);
}

std::optional<TCube> SupercubeOfComplement(std::vector<TCube>& cubes, const TPoll& poll) {
    Tick(poll);
    if (cubes.empty()) return TCube{};
    const TPolarity p = Polarity(cubes);
    if (p.universal) return std::nullopt;
    if (cubes.size() == 1) {
        // The complement of a cube is the union of its negated literals.
        const TCube c = cubes.front();
        if (c.Literals() == 1) return TCube{c.fixed, ~c.value & c.fixed};
        return TCube{};
    }
    const uint32_t unate = p.positive ^ p.negative;
    if (unate != 0) {
        // For x seen as itself only, f(x=0) <= f(x=1): the complement's half
        // at x = 1 lies inside its half at x = 0, so that half decides the
        // supercube, and the other half only whether x stays free.
        const uint32_t bit = uint32_t{1} << std::countr_zero(unate);
        const bool positive = (p.positive & bit) != 0;
        std::vector<TCube> weak = Half(cubes, bit, !positive);
        const std::optional<TCube> s = SupercubeOfComplement(weak, poll);
        if (!s) return std::nullopt;
        std::vector<TCube> strong = Half(cubes, bit, positive);
        if (!IsTautology(strong, poll)) return s;
        return TCube{s->fixed | bit, s->value | (positive ? 0 : bit)};
    }
    const uint32_t bit = SplitBit(cubes, p.positive & p.negative);
    std::vector<TCube> oneHalf = Half(cubes, bit, true);
    const std::optional<TCube> one = SupercubeOfComplement(oneHalf, poll);
    std::vector<TCube> zeroHalf = Half(cubes, bit, false);
    const std::optional<TCube> zero = SupercubeOfComplement(zeroHalf, poll);
    if (!one && !zero) return std::nullopt;
    if (!one) return TCube{zero->fixed | bit, zero->value};
    if (!zero) return TCube{one->fixed | bit, one->value | bit};
    const uint32_t fixed = one->fixed & zero->fixed & ~(one->value ^ zero->value);
    return TCube{fixed, one->value & fixed};
}

std::vector<TCube> Cofactor(const std::vector<TCube>& cubes, TCube c, size_t self) {
    std::vector<TCube> out;
    for (size_t j = 0; j < cubes.size(); ++j)
        if (j != self && !SameCube(cubes[j], kDeadCube) && Meet(cubes[j], c)) out.push_back(Freed(cubes[j], c.fixed));
    return out;
}

bool CoveredBy(const std::vector<TCube>& cubes, TCube c, const TPoll& poll) {
    std::vector<TCube> cofactor = Cofactor(cubes, c);
    return IsTautology(cofactor, poll);
}

// The unate shortcuts above do not hold here (the halves of a variable hold
// different ones), so these only split.
bool CoversOnes(std::vector<TCube>& cubes, TCube where, int k, const std::vector<uint64_t>& ones, const TPoll& poll) {
    Tick(poll);
    const TPolarity p = Polarity(cubes);
    if (p.universal) return true;
    if (!AnyOne(k, ones, where)) return true;
    if (cubes.empty()) return false;
    const uint32_t bit = SplitBit(cubes, p.positive | p.negative);
    std::vector<TCube> one = Half(cubes, bit, true);
    if (!CoversOnes(one, {where.fixed | bit, where.value | bit}, k, ones, poll)) return false;
    std::vector<TCube> zero = Half(cubes, bit, false);
    return CoversOnes(zero, {where.fixed | bit, where.value}, k, ones, poll);
}

std::optional<TCube> SupercubeOfOpenOnes(const std::vector<TCube>& cubes, TCube where, int k,
                                         const std::vector<uint64_t>& ones, const TPoll& poll) {
    Tick(poll);
    const TPolarity p = Polarity(cubes);
    if (p.universal) return std::nullopt;
    if (cubes.empty()) return SupercubeOfOnes(k, ones, where);
    if (!AnyOne(k, ones, where)) return std::nullopt;
    const uint32_t bit = SplitBit(cubes, p.positive | p.negative);
    const std::optional<TCube> one =
        SupercubeOfOpenOnes(Half(cubes, bit, true), {where.fixed | bit, where.value | bit}, k, ones, poll);
    const std::optional<TCube> zero =
        SupercubeOfOpenOnes(Half(cubes, bit, false), {where.fixed | bit, where.value}, k, ones, poll);
    if (!one || !zero) return one ? one : zero;
    const uint32_t fixed = one->fixed & zero->fixed & ~(one->value ^ zero->value);
    return TCube{fixed, one->value & fixed};
}

}  // namespace truth::minimize
