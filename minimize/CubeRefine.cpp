#include "minimize/CubeRefine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <random>
#include <utility>

#include "minimize/Refine.h"

namespace truth::detail {

namespace {

// Whether the cubes share a cell.
bool Meet(TCube a, TCube b) { return (a.fixed & b.fixed & (a.value ^ b.value)) == 0; }

// The cube with the given variables freed.
TCube Freed(TCube c, uint32_t bits) {
    c.fixed &= ~bits;
    c.value &= c.fixed;
    return c;
}

// The variables of a that must be freed for a to hold b.
uint32_t Needed(TCube a, TCube b) { return a.fixed & ~(b.fixed & ~(a.value ^ b.value)); }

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

bool CoveredBy(const std::vector<TCube>& cubes, TCube c, const TPoll& poll) {
    std::vector<TCube> cofactor;
    for (const TCube& d : cubes)
        if (Meet(c, d)) cofactor.push_back(Freed(d, c.fixed));
    return IsTautology(cofactor, poll);
}

std::vector<bool> EssentialPrimes(const std::vector<TCube>& cubes, const TPoll& poll) {
    std::vector<bool> essential(cubes.size());
    std::vector<TCube> consensus;
    for (size_t i = 0; i < cubes.size(); ++i) {
        const TCube c = cubes[i];
        consensus.clear();
        for (size_t j = 0; j < cubes.size(); ++j) {
            if (j == i) continue;
            const TCube d = cubes[j];
            const uint32_t clash = c.fixed & d.fixed & (c.value ^ d.value);
            if (std::popcount(clash) > 1) continue;
            // Apart by one variable, their consensus; otherwise their common part.
            consensus.push_back(Freed({(c.fixed | d.fixed) & ~clash, (c.value | d.value) & ~clash}, c.fixed));
        }
        if (poll) poll();
        essential[i] = !IsTautology(consensus, poll);
    }
    return essential;
}

void ProveByEssentials(TCubes& cover, const std::vector<bool>& essential, bool checkRest, const TPoll& poll) {
    std::vector<TCube> forced, rest;
    for (size_t i = 0; i < cover.cubes.size(); ++i) (essential[i] ? forced : rest).push_back(cover.cubes[i]);
    const bool left =
        !rest.empty() &&
        (!checkRest || !std::all_of(rest.begin(), rest.end(), [&](TCube c) { return CoveredBy(forced, c, poll); }));
    if (!left) {
        cover.cubes = std::move(forced);
        cover.exact = true;
        cover.gap = 0;
        return;
    }
    cover.gap = CoverCost(cover.cubes).literals - CoverCost(forced).literals - (checkRest ? 1 : 0);
}

namespace {

// Thrown at a check once the time is up, to end the loop with the best cover.
struct TOutOfTime {};

class TCubeRefiner {
public:
    TCubeRefiner(int k, const std::vector<uint64_t>& ones, const TBudget& budget, TBudget::TClock::time_point stopAt)
        : k_(k), ones_(ones), budget_(budget), stopAt_(stopAt), poll_([this] { Check(current_); }) {}

    std::vector<TCube> Run(std::vector<TCube> start) {
        best_ = start;
        bestCost_ = CoverCost(best_);
        cubes_ = std::move(start);
        try {
            // The first round makes every cube prime: it runs whole.
            ExpandAll(false);
            timed_ = true;
            Irredundant();
            Keep();
            int idle = 0;
            for (int round = 0; idle < kIdleRounds && !Over(); ++round) {
                if (idle == 1) LastGasp();
                ReduceAll();
                ExpandAll(idle >= 2);
                Irredundant();
                idle = Keep() ? 0 : idle + 1;
            }
        } catch (const TOutOfTime&) {
            // Between two steps the cubes cover the function; they are all
            // primes outside a reduce and the expansion after it.
            if (prime_) {
                Compact();
                Keep();
            }
        }
        return best_;
    }

private:
    bool Over() const { return budget_.Expired() || TBudget::TClock::now() >= stopAt_; }

    bool Keep() {
        Compact();
        const TCoverCost cost = CoverCost(cubes_);
        if (!(cost < bestCost_)) return false;
        best_ = cubes_;
        bestCost_ = cost;
        return true;
    }

    // Whether c with the variables `bits` freed stays inside the function:
    // each part it gains, c with a non-empty subset of them flipped, is.
    bool Raisable(TCube c, uint32_t bits) const {
        uint32_t sub = 0;
        while ((sub = (sub - bits) & bits) != 0)
            if (!AllOnes(k_, ones_, {c.fixed, c.value ^ sub})) return false;
        return true;
    }

    // Grows cube `self` into a prime: first to swallow the other cubes it can
    // hold whole, fewest freed variables first; then freeing the variables
    // the nearest cubes would need, most wanted first.
    TCube Expand(TCube c, size_t self) const {
        uint32_t can = 0;
        for (uint32_t m = c.fixed; m != 0; m &= m - 1)
            if (Raisable(c, m & -m)) can |= m & -m;
        if (can == 0) return c;
        std::vector<std::pair<int, size_t>> near;
        std::array<double, 32> want{};
        for (size_t j = 0; j < cubes_.size(); ++j) {
            if (j == self || Dead(j)) continue;
            const uint32_t r = Needed(c, cubes_[j]);
            const int count = std::popcount(r);
            if (count == 0) continue;
            if (count <= kNear)
                for (uint32_t m = r & can; m != 0; m &= m - 1)
                    want[static_cast<size_t>(std::countr_zero(m))] += 1.0 / count;
            if ((r & ~can) == 0 && count <= kSwallow) near.emplace_back(count, j);
        }
        std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [count, j] : near) {
            const uint32_t r = Needed(c, cubes_[j]);
            if (r == 0 || (r & ~can) != 0 || !Raisable(c, r)) continue;
            c = Freed(c, r);
            can &= ~r;
        }
        std::vector<int> order;
        for (uint32_t m = can; m != 0; m &= m - 1) order.push_back(std::countr_zero(m));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return want[static_cast<size_t>(a)] > want[static_cast<size_t>(b)];
        });
        for (int b : order)
            if (Raisable(c, uint32_t{1} << b)) c = Freed(c, uint32_t{1} << b);
        return c;
    }

    void ExpandAll(bool shuffled) {
        for (size_t i : ExpansionOrder(cubes_, shuffled, random_)) {
            if (Dead(i)) continue;
            Check(i);
            cubes_[i] = Expand(cubes_[i], i);
        }
        prime_ = true;
    }

    // The live cubes other than `self` that meet c, freed in c's variables.
    std::vector<TCube> Cofactor(TCube c, size_t self) const {
        std::vector<TCube> out;
        for (size_t j = 0; j < cubes_.size(); ++j)
            if (j != self && !Dead(j) && Meet(cubes_[j], c)) out.push_back(Freed(cubes_[j], c.fixed));
        return out;
    }

    // Drops the cubes the others cover, dearest first.
    void Irredundant() {
        for (size_t i : CubesByLiterals(cubes_, true)) {
            if (Dead(i)) continue;
            Check(i);
            std::vector<TCube> rest = Cofactor(cubes_[i], i);
            if (IsTautology(rest, poll_)) Kill(i);
        }
        Compact();
    }

    // c shrunk to the smallest cube around the cells the others leave to it.
    std::optional<TCube> Shrunk(TCube c, size_t self) const {
        std::vector<TCube> rest = Cofactor(c, self);
        const std::optional<TCube> s = SupercubeOfComplement(rest, poll_);
        if (!s) return std::nullopt;
        return TCube{c.fixed | s->fixed, c.value | s->value};
    }

    // Shrinks each cube in turn to the cells only it holds; a cube without
    // such cells goes. Large cubes first, as they hold most.
    void ReduceAll() {
        prime_ = false;
        for (size_t i : CubesByLiterals(cubes_, false)) {
            if (Dead(i)) continue;
            Check(i);
            const std::optional<TCube> s = Shrunk(cubes_[i], i);
            if (s) cubes_[i] = *s;
            else Kill(i);
        }
        Compact();
    }

    // Every cube shrunk on its own against the whole cover and grown again:
    // the new primes are added, and the next irredundant keeps the cheapest.
    void LastGasp() {
        std::vector<TCube> added;
        for (size_t i = 0; i < cubes_.size(); ++i) {
            Check(i);
            const std::optional<TCube> s = Shrunk(cubes_[i], i);
            if (!s) continue;
            const TCube grown = Expand(*s, i);
            if (!SameCube(grown, cubes_[i])) added.push_back(grown);
        }
        SortUniqueCubes(added);
        cubes_.insert(cubes_.end(), added.begin(), added.end());
        Irredundant();
    }

    void Check(size_t i) {
        current_ = i;
        budget_.Report(static_cast<int64_t>(i), static_cast<int64_t>(cubes_.size()));
        if (timed_ && Over()) throw TOutOfTime{};
    }

    bool Dead(size_t i) const { return SameCube(cubes_[i], kDeadCube); }
    void Kill(size_t i) { cubes_[i] = kDeadCube; }
    void Compact() { DropDeadCubes(cubes_); }

    static constexpr int kIdleRounds = 6;
    // Cubes that need at most this many variables freed count as near.
    static constexpr int kNear = 3;
    // Expansion tries to swallow cubes needing at most this many.
    static constexpr int kSwallow = 6;

    int k_;
    const std::vector<uint64_t>& ones_;
    const TBudget& budget_;
    TBudget::TClock::time_point stopAt_;
    std::vector<TCube> cubes_, best_;
    TCoverCost bestCost_;
    bool timed_ = false, prime_ = false;
    size_t current_ = 0;  // the cube being worked on, for the progress
    TPoll poll_;
    std::minstd_rand random_{20261215};
};

}  // namespace

std::vector<TCube> RefineCubeCover(int k, const std::vector<uint64_t>& ones, std::vector<TCube> cubes,
                                   const TBudget& budget, TBudget::TClock::time_point stopAt) {
    if (k < 1 || k > 32 || cubes.empty()) return cubes;
    return TCubeRefiner(k, ones, budget, stopAt).Run(std::move(cubes));
}

}  // namespace truth::detail
