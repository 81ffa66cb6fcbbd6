// The reshaping loop with containment decided on cubes alone.
#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <utility>

#include "minimize/CubeCalculus.h"
#include "minimize/Reshape.h"
#include "minimize/ReshapeLoop.h"

namespace truth::minimize {

namespace {

// Containment by the tautology of cofactors (CubeCalculus.h): each test
// reads the cover, nothing is kept per cell.
class TCubeContainment {
public:
    // A step may take long: each reports, and the time is checked at each.
    static constexpr int kStepsPerReport = 1;
    static constexpr bool kStopsWithinRound = true;

    TCubeContainment(int k, const std::vector<uint64_t>& ones, const std::vector<uint64_t>& allowed)
        : k_(k), ones_(ones), allowed_(allowed), partial_(&ones != &allowed) {}

    void Add(TCube) {}
    void Remove(TCube) {}

    bool Redundant(const std::vector<TCube>& cubes, size_t self, const TPoll& poll) const {
        std::vector<TCube> rest = Cofactor(cubes, cubes[self], self);
        return partial_ ? CoversOnes(rest, cubes[self], k_, ones_, poll) : IsTautology(rest, poll);
    }

    // The cube shrunk to the smallest cube around the cells the others leave to it.
    std::optional<TCube> Reduced(const std::vector<TCube>& cubes, size_t self, const TPoll& poll) const {
        const TCube c = cubes[self];
        std::vector<TCube> rest = Cofactor(cubes, c, self);
        if (partial_) return SupercubeOfOpenOnes(rest, c, k_, ones_, poll);
        const std::optional<TCube> s = SupercubeOfComplement(rest, poll);
        if (!s) return std::nullopt;
        return TCube{c.fixed | s->fixed, c.value | s->value};
    }

    // Grows c (cube `self`) into a prime: first to swallow the other cubes it
    // can hold whole, fewest freed variables first; then freeing the
    // variables the nearest cubes would need, most wanted first.
    TCube Expanded(const std::vector<TCube>& cubes, TCube c, size_t self) const {
        uint32_t can = 0;
        for (uint32_t m = c.fixed; m != 0; m &= m - 1)
            if (Raisable(c, m & -m)) can |= m & -m;
        if (can == 0) return c;
        std::vector<std::pair<int, size_t>> near;
        std::array<double, 32> want{};
        for (size_t j = 0; j < cubes.size(); ++j) {
            if (j == self || SameCube(cubes[j], kDeadCube)) continue;
            const uint32_t r = Needed(c, cubes[j]);
            const int count = std::popcount(r);
            if (count == 0) continue;
            if (count <= kNear)
                for (uint32_t m = r & can; m != 0; m &= m - 1)
                    want[static_cast<size_t>(std::countr_zero(m))] += 1.0 / count;
            if ((r & ~can) == 0 && count <= kSwallow) near.emplace_back(count, j);
        }
        std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [count, j] : near) {
            const uint32_t r = Needed(c, cubes[j]);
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

private:
    // Whether c with the variables `bits` freed stays inside the ones and the
    // rows free to be covered:
    // each part it gains, c with a non-empty subset of them flipped, is.
    bool Raisable(TCube c, uint32_t bits) const {
        uint32_t sub = 0;
        while ((sub = (sub - bits) & bits) != 0)
            if (!AllOnes(k_, allowed_, {c.fixed, c.value ^ sub})) return false;
        return true;
    }

    // Cubes that need at most this many variables freed count as near.
    static constexpr int kNear = 3;
    // Expansion tries to swallow cubes needing at most this many.
    static constexpr int kSwallow = 6;

    int k_;
    const std::vector<uint64_t>& ones_;
    const std::vector<uint64_t>& allowed_;
    bool partial_;
};

}  // namespace

std::vector<TCube> ReshapeByCubes(int k, const std::vector<uint64_t>& ones, const std::vector<uint64_t>& allowed,
                                  std::vector<TCube> cubes, const TBudget& budget, TBudget::TClock::time_point stopAt) {
    if (k < 1 || k > 32 || cubes.empty()) return cubes;
    TCubeContainment test(k, ones, allowed);
    return TReshapeLoop<TCubeContainment>(test, budget, stopAt).Run(std::move(cubes));
}

}  // namespace truth::minimize
