// The reshaping loop with containment read from a count per cell.
#include <bit>
#include <optional>
#include <utility>

#include "minimize/Reshape.h"
#include "minimize/ReshapeLoop.h"

namespace truth::minimize {

namespace {

// For each cell, how many cubes of the cover hold it, and a bit per cell for
// "held by at least one" and for "held by one only", which word loops read.
class TCellCounts {
public:
    static constexpr int kStepsPerReport = 256;
    static constexpr bool kStopsWithinRound = false;

    TCellCounts(int k, const std::vector<uint64_t>& ones, const std::vector<uint64_t>& allowed)
        : k_(k),
          all_((uint32_t{1} << k) - 1),
          ones_(ones),
          allowed_(allowed),
          partial_(&ones != &allowed),
          count_(size_t{1} << k, 0),
          held_(ones.size(), 0),
          once_(ones.size(), 0) {}

    void Add(TCube c) {
        ForCells(c, [&](uint32_t x) { Set(x, ++count_[x]); });
    }

    void Remove(TCube c) {
        ForCells(c, [&](uint32_t x) { Set(x, --count_[x]); });
    }

    bool Redundant(const std::vector<TCube>& cubes, size_t self, const TPoll&) const {
        bool redundant = true;
        ForCells(cubes[self], [&](uint32_t x) { redundant &= count_[x] >= 2 || !One(x); });
        return redundant;
    }

    std::optional<TCube> Reduced(const std::vector<TCube>& cubes, size_t self, const TPoll&) const {
        uint32_t andCells = all_, orCells = 0;
        bool any = false;
        ForCells(cubes[self], [&](uint32_t x) {
            if (count_[x] != 1 || !One(x)) return;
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

    // Grows the cube into a prime, one variable at a time, each time the one
    // whose freed half holds the most ones that one other cube alone holds
    // (taking them makes that cube redundant), then the most cells held at all.
    TCube Expanded(const std::vector<TCube>&, TCube c, size_t) const {
        for (;;) {
            int best = -1;
            std::pair<int64_t, int64_t> bestScore{-1, -1};
            for (int b = 0; b < k_; ++b) {
                if (!((c.fixed >> b) & 1)) continue;
                const TCube half{c.fixed, c.value ^ (uint32_t{1} << b)};
                if (!AllOnes(k_, allowed_, half)) continue;
                const auto [held, once] = Held(half);
                const std::pair<int64_t, int64_t> score{once, held};
                if (score > bestScore) best = b, bestScore = score;
            }
            if (best < 0) return c;
            c = Freed(c, uint32_t{1} << best);
        }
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

    // Only the ones must stay covered; every cell of a total function is one.
    bool One(uint32_t x) const { return !partial_ || ((ones_[x >> 6] >> (x & 63)) & 1); }

    void Set(uint32_t x, uint32_t count) {
        const uint64_t bit = uint64_t{1} << (x & 63);
        held_[x >> 6] = count > 0 ? held_[x >> 6] | bit : held_[x >> 6] & ~bit;
        once_[x >> 6] = count == 1 ? once_[x >> 6] | bit : once_[x >> 6] & ~bit;
    }

    // Cells of the cube held by the cover, and ones held by one cube only.
    std::pair<int64_t, int64_t> Held(TCube c) const {
        int64_t held = 0, once = 0;
        ForCubeWords(k_, c, [&](size_t w, uint64_t m) {
            held += std::popcount(held_[w] & m);
            once += std::popcount(once_[w] & (partial_ ? m & ones_[w] : m));
            return true;
        });
        return {held, once};
    }

    int k_;
    uint32_t all_;
    const std::vector<uint64_t>& ones_;
    const std::vector<uint64_t>& allowed_;
    bool partial_;
    std::vector<uint32_t> count_;
    std::vector<uint64_t> held_, once_;
};

}  // namespace

std::vector<TCube> ReshapeByCells(int k, const std::vector<uint64_t>& ones, const std::vector<uint64_t>& allowed,
                                  std::vector<TCube> cubes, const TBudget& budget, TBudget::TClock::time_point stopAt) {
    if (k < 1 || k > kMaxCellCountVariables || cubes.empty()) return cubes;
    TCellCounts counts(k, ones, allowed);
    return TReshapeLoop<TCellCounts>(counts, budget, stopAt).Run(std::move(cubes));
}

}  // namespace truth::minimize
