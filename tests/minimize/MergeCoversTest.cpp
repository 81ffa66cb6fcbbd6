// The merges of covers found side by side, and the relaxation they rank the
// columns by, against every subset of the columns of small cover problems:
// a merged cover covers, is the cheapest over its columns when proven so,
// and goes only to the searches holding a dearer one; the relaxation's
// value and reduced costs bound every cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "minimize/IlpCover.h"
#include "minimize/MergeCovers.h"
#include "tests/minimize/SmallCoverProblems.h"

using namespace truth;
using namespace truth::minimize;
using namespace truth::minimize::testing;

namespace {

// Bit j stands for column j, so columns {0, 3} give 9. Every index must be below 32, since a wider
// shift of a uint32_t is undefined; the cases below stop at 16 columns.
uint32_t Mask(const std::vector<int32_t>& columns) {
    uint32_t mask = 0;
    for (int32_t j : columns) mask |= uint32_t{1} << j;
    return mask;
}

// A cover of the open cells: random columns until every cell is held, then
// those no cell needs dropped.
std::vector<int32_t> RandomCover(const TCoverProblem& p, const std::vector<char>& done, std::mt19937_64& rng) {
    const int columns = static_cast<int>(p.primes.size());
    // The loop ends only if all the columns together cover the open cells, so the problem must
    // have a cover. Drawing a column twice sets the same bit again and does no harm.
    uint32_t s = 0;
    while (!Covers(p, done, s)) s |= uint32_t{1} << (rng() % static_cast<uint64_t>(columns));
    // One pass is enough: dropping a column only leaves the others more needed, so a column kept
    // earlier never becomes spare later.
    for (int j = 0; j < columns; ++j)
        if (((s >> j) & 1) && Covers(p, done, s & ~(uint32_t{1} << j))) s &= ~(uint32_t{1} << j);
    std::vector<int32_t> chosen;
    for (int j = 0; j < columns; ++j)
        if ((s >> j) & 1) chosen.push_back(j);
    return chosen;
}

struct TCase {
    int cells, columns, perColumn;
    bool someDone;  // a cell covered already, as the essential primes leave them
};

// Column counts must fit the 32-bit masks, and each extra column doubles the subsets the results
// are checked against.
const TCase kCases[] = {
    {6, 10, 2, false},
    {8, 12, 3, true},
    {10, 14, 3, false},
    {12, 16, 4, true},
    {9, 16, 2, false},
    {12, 13, 5, true},
};

}  // namespace

TEST(MergeCovers, MergedCoverIsTheCheapestOverItsColumnsAndGoesToDearerSearches) {
    // The seed is fixed so that a failure repeats. All trials draw from this one generator, so an
    // added or removed draw changes every later problem.
    std::mt19937_64 rng(20270104);
    const TBudget budget(std::chrono::milliseconds(60000), nullptr);
    int gains = 0;
    for (const TCase& c : kCases) {
        for (int trial = 0; trial < 8; ++trial) {
            SCOPED_TRACE(std::to_string(c.cells) + " cells, " + std::to_string(c.columns) + " columns, trial " +
                         std::to_string(trial));
            const TCoverProblem p = RandomProblem(rng, c.cells, c.columns, c.perColumn);
            std::vector<char> done(static_cast<size_t>(c.cells), 0);
            if (c.someDone) done[1] = 1;
            // One more than the most columns a cover can hold: 10 columns give 11, so a count of
            // chosen columns stays below the scale.
            const int64_t scale = c.columns + 1;
            const int searches = 2 + trial % 2;
            const std::vector<int32_t> start = RandomCover(p, done, rng);
            TCoverPool pool(p, done, scale, searches, start);
            // Gathers the columns of the start and of every offered cover, which the merge may
            // combine freely.
            uint32_t offered = Mask(start);
            int64_t cheapestOffered = CostOf(p, Mask(start), scale);
            // What each search holds, by its index. The start's cost is only a placeholder: the
            // loop puts the search's own offer there, even a dearer one.
            std::vector<int64_t> held(static_cast<size_t>(searches), cheapestOffered);
            for (int w = 0; w < searches; ++w) {
                const std::vector<int32_t> other = RandomCover(p, done, rng);
                pool.Offer(w, other);
                offered |= Mask(other);
                held[static_cast<size_t>(w)] = CostOf(p, Mask(other), scale);
                cheapestOffered = std::min(cheapestOffered, held[static_cast<size_t>(w)]);
            }
            EXPECT_EQ(pool.BestCost(), cheapestOffered);
            // Nothing merged yet: nothing to take.
            std::vector<int32_t> taken;
            // INT64_MAX is dearer than any real cover, so a refusal here can't come from the cost.
            EXPECT_FALSE(pool.Take(0, INT64_MAX, taken));
            // A few columns more beside the covers' own.
            std::vector<int32_t> more;
            for (int j = 0; j < c.columns; ++j)
                if (rng() % 3 == 0) more.push_back(j);
            // A column drawn here may already be in an offered cover; the union of masks absorbs
            // the repeat.
            const uint32_t within = offered | Mask(more);
            const TCoverPool::TMerge merge = pool.Merge(more, budget);
            const std::vector<int32_t> best = pool.Best();
            EXPECT_TRUE(Covers(p, done, Mask(best)));
            // No bit of the best cover may lie outside the columns offered or added.
            EXPECT_EQ((Mask(best) & ~within), 0u);
            EXPECT_EQ(pool.BestCost(), CostOf(p, Mask(best), scale));
            EXPECT_LE(pool.BestCost(), cheapestOffered);
            // The minimum over all columns is a floor even for a merge that saw only some of them.
            EXPECT_GE(pool.BestCost(), Cheapest(p, done, scale));
            // The last argument limits the subsets to the merge's columns. They contain whole
            // covers, so a minimum exists.
            const int64_t least = Cheapest(p, done, scale, nullptr, within);
            // A merge that ran out of budget may stop above the minimum, so equality is due only
            // with a proof.
            if (merge.optimal) {
                EXPECT_EQ(pool.BestCost(), least);
            }
            // The gain is strict: a merge that only equals the cheapest offer doesn't count.
            EXPECT_EQ(merge.cheaper, pool.BestCost() < cheapestOffered);
            if (!merge.cheaper) {
                EXPECT_FALSE(pool.Take(0, INT64_MAX, taken));
                continue;
            }
            ++gains;
            // Each search takes it once, and only when it holds a dearer cover.
            for (int w = 0; w < searches; ++w) {
                // Emptiness tells below whether a cover was handed over, so the previous search's
                // cover must go first.
                taken.clear();
                const int64_t cost = held[static_cast<size_t>(w)];
                // After a gain the best is below every offer: with offers of 33 and 37 and a
                // merged cover of 30, both searches take it.
                EXPECT_EQ(pool.Take(w, cost, taken), pool.BestCost() < cost);
                if (!taken.empty()) {
                    EXPECT_EQ(Mask(taken), Mask(best));
                }
                // Even at the highest cost a second request is refused, so the refusal comes from
                // the cover having been taken already.
                EXPECT_FALSE(pool.Take(w, INT64_MAX, taken));
            }
        }
    }
    // Random covers are dear enough for many merges to gain.
    EXPECT_GT(gains, 0);
}

TEST(MergeCovers, RelaxationAndReducedCostsBoundEveryCover) {
    std::mt19937_64 rng(20270105);
    const TBudget budget(std::chrono::milliseconds(60000), nullptr);
    for (const TCase& c : kCases) {
        for (int trial = 0; trial < 6; ++trial) {
            SCOPED_TRACE(std::to_string(c.cells) + " cells, " + std::to_string(c.columns) + " columns, trial " +
                         std::to_string(trial));
            const TCoverProblem p = RandomProblem(rng, c.cells, c.columns, c.perColumn);
            std::vector<char> done(static_cast<size_t>(c.cells), 0);
            if (c.someDone) done[0] = 1;
            const int64_t scale = c.columns + 1;
            std::vector<int32_t> all(static_cast<size_t>(c.columns));
            for (int j = 0; j < c.columns; ++j) all[static_cast<size_t>(j)] = j;
            const TRelaxation r = SolveRelaxation(all, p, done, scale, budget);
            // Fatal on a mismatch, because the loop below indexes the reduced costs by column.
            ASSERT_EQ(r.reducedCost.size(), all.size());
            const int64_t least = Cheapest(p, done, scale);
            // Every cover also satisfies the relaxation, so its value can't exceed the cheapest
            // one. The margin allows for floating-point rounding.
            EXPECT_LE(r.value, static_cast<double>(least) + 1e-6);
            // A column at 0 costs its reduced cost more in any cover that
            // holds it; one at 1 (a negative reduced cost) as much more in
            // any that does not.
            for (int j = 0; j < c.columns; ++j) {
                const double rc = r.reducedCost[static_cast<size_t>(j)];
                const uint32_t bit = uint32_t{1} << j;
                // The last two masks force columns in and out: here column j must be held, and in
                // the next call it must be absent.
                const int64_t with = Cheapest(p, done, scale, nullptr, ~uint32_t{0}, bit, 0);
                const int64_t without = Cheapest(p, done, scale, nullptr, ~uint32_t{0}, 0, bit);
                if (rc > 0 && with >= 0) {
                    EXPECT_LE(r.value + rc, static_cast<double>(with) + 1e-6) << j;
                }
                // Subtracting a negative reduced cost raises the bound: value 20 and reduced cost
                // -3 require at least 23 without the column. A negative minimum means no such
                // cover exists, as when only column j holds some cell.
                if (rc < 0 && without >= 0) {
                    EXPECT_LE(r.value - rc, static_cast<double>(without) + 1e-6) << j;
                }
            }
        }
    }
}

TEST(MergeCovers, RepeatedMergesKeepACoverNoDearerThanTheSearches) {
    std::mt19937_64 rng(20270106);
    for (const TCase& c : kCases) {
        for (bool quitFirst : {false, true}) {
            SCOPED_TRACE(std::to_string(c.cells) + " cells, " + std::to_string(c.columns) + " columns" +
                         (quitFirst ? ", ended at once" : ""));
            const TCoverProblem p = RandomProblem(rng, c.cells, c.columns, c.perColumn);
            std::vector<char> done(static_cast<size_t>(c.cells), 0);
            if (c.someDone) done[2] = 1;
            const int64_t scale = c.columns + 1;
            std::vector<int32_t> all(static_cast<size_t>(c.columns));
            for (int j = 0; j < c.columns; ++j) all[static_cast<size_t>(j)] = j;
            const std::vector<int32_t> start = RandomCover(p, done, rng);
            TCoverPool pool(p, done, scale, 2, start);
            pool.Offer(1, RandomCover(p, done, rng));
            // The cheaper of the start and the one offer, taken before any merge, is the mark for
            // both outcomes below.
            const int64_t before = pool.BestCost();
            std::atomic<bool> quit{quitFirst};
            int gained = 0;
            // The short limit may cut the merging anywhere, so the checks below ask for no proven
            // minimum.
            const TBudget budget(std::chrono::milliseconds(30), nullptr);
            MergeRepeatedly(
                pool, all, p, done, scale, budget, std::chrono::milliseconds(10), &quit, [&] { ++gained; }, 7);
            const std::vector<int32_t> best = pool.Best();
            EXPECT_TRUE(Covers(p, done, Mask(best)));
            EXPECT_EQ(pool.BestCost(), CostOf(p, Mask(best), scale));
            EXPECT_GE(pool.BestCost(), Cheapest(p, done, scale));
            // With the flag set before the call, no gain may be reported and the best cost must
            // stay as it was.
            if (quitFirst) {
                EXPECT_EQ(gained, 0);
                EXPECT_EQ(pool.BestCost(), before);
            } else {
                EXPECT_LE(pool.BestCost(), before);
                // The callback must run at least once exactly when the cost fell. Several gains
                // are allowed, so the count itself isn't checked.
                EXPECT_EQ(gained > 0, pool.BestCost() < before);
            }
        }
    }
}
