#include "minimize/Refine.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <random>
#include <utility>

namespace truth::detail {

TCoverCost CoverCost(const std::vector<TCube>& cubes) {
    TCoverCost cost;
    for (const TCube& c : cubes) cost.literals += c.Literals();
    cost.terms = static_cast<int64_t>(cubes.size());
    return cost;
}

std::vector<bool> EssentialPrimesByCells(int k, const std::vector<uint64_t>& ones, const std::vector<TCube>& cubes) {
    std::vector<bool> essential(cubes.size(), false);
    for (size_t i = 0; i < cubes.size(); ++i) {
        const TCube c = cubes[i];
        ForCubeWords(k, c, [&](size_t w, uint64_t m) {
            // The cells of this word with a one across some fixed variable.
            uint64_t shared = 0;
            for (uint32_t f = c.fixed; f != 0; f &= f - 1) {
                const int b = std::countr_zero(f);
                if (b < 6) {
                    const int s = 1 << b;
                    shared |= ((ones[w] >> s) & bits::kBitZero[b]) | ((ones[w] & bits::kBitZero[b]) << s);
                } else {
                    shared |= ones[w ^ (size_t{1} << (b - 6))];
                }
            }
            if ((shared & m) == m) return true;
            essential[i] = true;
            return false;
        });
    }
    return essential;
}

namespace {

// The cover with, for each cell, how many of its cubes hold it, and a bit per
// cell for "held by at least one", which word loops read.
class TRefiner {
public:
    TRefiner(int k, const std::vector<uint64_t>& ones, const TBudget& budget)
        : k_(k),
          all_((uint32_t{1} << k) - 1),
          ones_(ones),
          budget_(budget),
          count_(size_t{1} << k, 0),
          held_(ones.size(), 0),
          once_(ones.size(), 0) {}

    std::vector<TCube> Run(std::vector<TCube> start, TBudget::TClock::time_point stopAt) {
        for (const TCube& c : start) Add(c);
        cubes_ = std::move(start);
        // The first round: every cube prime, none redundant.
        ExpandAll(false);
        Irredundant();
        std::vector<TCube> best = cubes_;
        TCoverCost bestCost = CoverCost(best);
        auto over = [&] { return budget_.Expired() || TBudget::TClock::now() >= stopAt; };
        // Shrinking each cube to the cells only it holds frees the others to
        // grow in new directions. When a round gains nothing, the last gasp:
        // each cube shrunk on its own and regrown, the new primes added and
        // the redundant dropped; then rounds in a shuffled order, until
        // several in a row gain nothing.
        int idle = 0;
        for (int round = 0; idle < kIdleRounds && !over(); ++round) {
            if (idle == 1) LastGasp();
            ReduceAll();
            ExpandAll(idle >= 2);
            Irredundant();
            const TCoverCost cost = CoverCost(cubes_);
            if (cost < bestCost) {
                best = cubes_;
                bestCost = cost;
                idle = 0;
            } else {
                ++idle;
            }
        }
        return best;
    }

private:
    template <class Fn>
    void ForCells(TCube c, Fn&& fn) const {
        const uint32_t freeBits = ~c.fixed & all_;
        uint32_t sub = 0;
        do {
            fn(c.value | sub);
            sub = (sub - freeBits) & freeBits;
        } while (sub != 0);
    }

    void Add(TCube c) {
        ForCells(c, [&](uint32_t x) { Set(x, ++count_[x]); });
    }

    void Remove(TCube c) {
        ForCells(c, [&](uint32_t x) { Set(x, --count_[x]); });
    }

    void Set(uint32_t x, uint32_t count) {
        const uint64_t bit = uint64_t{1} << (x & 63);
        held_[x >> 6] = count > 0 ? held_[x >> 6] | bit : held_[x >> 6] & ~bit;
        once_[x >> 6] = count == 1 ? once_[x >> 6] | bit : once_[x >> 6] & ~bit;
    }

    // Cells of the cube held by the cover, and held by one cube only.
    std::pair<int64_t, int64_t> Held(TCube c) const {
        int64_t held = 0, once = 0;
        ForCubeWords(k_, c, [&](size_t w, uint64_t m) {
            held += std::popcount(held_[w] & m);
            once += std::popcount(once_[w] & m);
            return true;
        });
        return {held, once};
    }

    // Grows the cube into a prime, one variable at a time, each time the one
    // whose freed half holds the most cells that one other cube alone holds
    // (taking them makes that cube redundant), then the most cells held at all.
    TCube Expand(TCube c) const {
        for (;;) {
            int best = -1;
            std::pair<int64_t, int64_t> bestScore{-1, -1};
            for (int b = 0; b < k_; ++b) {
                if (!((c.fixed >> b) & 1)) continue;
                const TCube half{c.fixed, c.value ^ (uint32_t{1} << b)};
                if (!AllOnes(k_, ones_, half)) continue;
                const auto [held, once] = Held(half);
                const std::pair<int64_t, int64_t> score{once, held};
                if (score > bestScore) best = b, bestScore = score;
            }
            if (best < 0) return c;
            c.fixed &= ~(uint32_t{1} << best);
            c.value &= c.fixed;
        }
    }

    void ExpandAll(bool shuffled) {
        for (size_t i : ExpansionOrder(cubes_, shuffled, random_)) {
            if (Dead(i)) continue;
            Check(i);
            const TCube grown = Expand(cubes_[i]);
            if (grown.fixed == cubes_[i].fixed) continue;
            Remove(cubes_[i]);
            Add(grown);
            cubes_[i] = grown;
        }
    }

    // Drops the cubes whose every cell another cube holds, dearest first.
    void Irredundant() {
        for (size_t i : CubesByLiterals(cubes_, true)) {
            if (Dead(i)) continue;
            Check(i);
            bool redundant = true;
            ForCells(cubes_[i], [&](uint32_t x) { redundant &= count_[x] >= 2; });
            if (!redundant) continue;
            Remove(cubes_[i]);
            Kill(i);
        }
        Compact();
    }

    // The smallest cube around the cells of c that only c holds; none when
    // it has no such cells.
    std::optional<TCube> Essential(TCube c) const {
        uint32_t andCells = all_, orCells = 0;
        bool any = false;
        ForCells(c, [&](uint32_t x) {
            if (count_[x] != 1) return;
            andCells &= x;
            orCells |= x;
            any = true;
        });
        if (!any) return std::nullopt;
        TCube shrunk;
        shrunk.fixed = ~(andCells ^ orCells) & all_;
        shrunk.value = andCells & shrunk.fixed;
        return shrunk;
    }

    // Every cube shrunk on its own against the whole cover and grown again
    // towards the others' own cells: the primes that come out are added,
    // and the next irredundant keeps the cheapest.
    void LastGasp() {
        std::vector<TCube> added;
        for (size_t i = 0; i < cubes_.size(); ++i) {
            Check(i);
            const std::optional<TCube> shrunk = Essential(cubes_[i]);
            if (!shrunk) continue;
            const TCube grown = Expand(*shrunk);
            if (!SameCube(grown, cubes_[i])) added.push_back(grown);
        }
        SortUniqueCubes(added);
        for (const TCube& c : added) {
            Add(c);
            cubes_.push_back(c);
        }
        Irredundant();
    }

    // Shrinks each cube to the smallest cube around the cells only it holds;
    // a cube without such cells goes. Large cubes first, as they hold most.
    void ReduceAll() {
        for (size_t i : CubesByLiterals(cubes_, false)) {
            Check(i);
            const std::optional<TCube> shrunk = Essential(cubes_[i]);
            Remove(cubes_[i]);
            if (!shrunk) {
                Kill(i);
                continue;
            }
            Add(*shrunk);
            cubes_[i] = *shrunk;
        }
        Compact();
    }

    void Check(size_t i) {
        if (++steps_ % 256 == 0) budget_.Report(static_cast<int64_t>(i), static_cast<int64_t>(cubes_.size()));
    }

    bool Dead(size_t i) const { return SameCube(cubes_[i], kDeadCube); }
    void Kill(size_t i) { cubes_[i] = kDeadCube; }
    void Compact() { DropDeadCubes(cubes_); }

    static constexpr int kIdleRounds = 6;

    int k_;
    uint32_t all_;
    const std::vector<uint64_t>& ones_;
    const TBudget& budget_;
    std::vector<uint32_t> count_;
    std::vector<uint64_t> held_, once_;
    std::vector<TCube> cubes_;
    int64_t steps_ = 0;
    std::minstd_rand random_{20261215};
};

}  // namespace

std::vector<TCube> RefineCover(int k, const std::vector<uint64_t>& ones, std::vector<TCube> cubes,
                               const TBudget& budget, TBudget::TClock::time_point stopAt) {
    if (k < 1 || k > kMaxRefineVariables || cubes.empty()) return cubes;
    return TRefiner(k, ones, budget).Run(std::move(cubes), stopAt);
}

}  // namespace truth::detail
