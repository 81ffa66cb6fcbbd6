// The Lagrangian relaxation of a cover problem, against every subset of the
// columns: its bound holds, its cover covers, a proof gives the minimum, and
// no cover cheaper than its own holds a column it dropped. GLPK's search of
// the same problems, run to the end or given up early, or handed covers
// found elsewhere, against the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>

#include "minimize/IlpCover.h"
#include "minimize/LagrangianCover.h"
#include "tests/minimize/SmallCoverProblems.h"

using namespace truth;
using namespace truth::minimize;
using namespace truth::minimize::testing;

namespace {

// Every way the relaxation runs: the one function's, the several outputs'
// over the core and over the columns feeding all outputs, and filled covers
// on the one function's ascent.
struct TRuleCase {
    const char* name;
    TLagrangianRule rule;
    bool fromAll;  // the start is every column, else none and `beat`
};
std::vector<TRuleCase> RuleCases() {
    TLagrangianRule outputs;
    outputs.rowsAsMet = outputs.dualStart = true;
    outputs.firstStep = 1.0;
    outputs.patience = 40;
    outputs.maxSteps = 300;
    outputs.suggestEvery = 4;
    outputs.suggestAtGain = outputs.fill = true;
    outputs.byCellsEvery = 8;
    outputs.shake = false;
    outputs.slack = 0;
    TLagrangianRule everyStep = outputs;
    everyStep.maxSteps = 60;
    everyStep.suggestEvery = 1;
    TLagrangianRule mixed;
    mixed.fill = true;
    mixed.byCellsEvery = 3;
    return {{"one function", {}, true},
            {"several outputs, core", outputs, false},
            {"several outputs, every step", everyStep, false},
            {"several outputs from a start", outputs, true},
            {"filled, settling", mixed, true}};
}

}  // namespace

TEST(LagrangianCover, BoundCoverAndDroppedColumnsHoldAgainstEveryCover) {
    std::mt19937_64 rng(20270103);
    const TBudget budget(std::chrono::milliseconds(60000), nullptr);
    int proofs = 0;
    for (int trial = 0; trial < 60; ++trial) {
        const int cells = 6 + trial % 7, columns = 10 + trial % 7;
        const TCoverProblem p = RandomProblem(rng, cells, columns, 2 + trial % 4);
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Some cells already covered, as the essential primes leave them.
        std::vector<char> done(static_cast<size_t>(cells), 0);
        if (trial % 3 == 0) done[0] = 1;
        const int64_t scale = columns + 1;
        std::vector<int32_t> all(static_cast<size_t>(columns));
        for (int j = 0; j < columns; ++j) all[static_cast<size_t>(j)] = j;
        const int64_t least = Cheapest(p, done, scale);
        ASSERT_GE(least, 0);
        for (bool untilStop : {false, true}) {
            const auto stopAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(untilStop ? 30 : 2000);
            const TLagrangian r = LagrangianCover(all, p, done, scale, all, budget, stopAt, untilStop);
            uint32_t chosen = 0;
            for (int32_t j : r.chosen) chosen |= uint32_t{1} << j;
            EXPECT_TRUE(Covers(p, done, chosen));
            EXPECT_EQ(r.cost, CostOf(p, chosen, scale));
            EXPECT_LE(r.bound, static_cast<double>(least));
            if (r.optimal) {
                EXPECT_EQ(r.cost, least);
                ++proofs;
            }
            // Every cover cheaper than the one found holds kept columns only.
            uint32_t kept = 0;
            for (int32_t j : r.kept) kept |= uint32_t{1} << j;
            EXPECT_EQ(chosen & ~kept, 0u);
            for (uint32_t s = 0; s < (uint32_t{1} << columns); ++s)
                if ((s & ~kept) != 0 && CostOf(p, s, scale) < r.cost) {
                    EXPECT_FALSE(Covers(p, done, s)) << s;
                }
        }
    }
    // The fixture is small enough for the relaxation to prove many.
    EXPECT_GT(proofs, 0);
}

// Every way the relaxation runs, with each cost of a column: the prime's
// literals, and a weight per column plus literals and outputs as the
// multi-output cover counts them. Its bound is never above the cheapest
// cover, the cover it keeps covers and costs what it says, under the start
// or `beat`, and no cover cheaper than it holds a column it dropped.
TEST(LagrangianCover, EveryRuleBoundsAndCoversWithEitherCost) {
    std::mt19937_64 rng(20270106);
    const TBudget budget(std::chrono::milliseconds(60000), nullptr);
    for (int trial = 0; trial < 30; ++trial) {
        const int cells = 6 + trial % 7, columns = cells + 2 + trial % 3;
        const TCoverProblem plain = RandomProblem(rng, cells, columns, 2 + trial % 4);
        TCoverProblem weighted = plain;
        const int64_t weight = 4 * columns + 1;
        std::uniform_int_distribution<int> outputCount(1, 3);
        for (const TCube& c : plain.primes) weighted.costs.push_back(weight + c.Literals() + outputCount(rng));
        std::vector<char> done(static_cast<size_t>(cells), 0);
        if (trial % 3 == 1) done[1] = 1;
        const int64_t scale = columns + 1;
        std::vector<int32_t> all(static_cast<size_t>(columns));
        for (int j = 0; j < columns; ++j) all[static_cast<size_t>(j)] = j;
        for (const TCoverProblem* p : std::initializer_list<const TCoverProblem*>{&plain, &weighted}) {
            const int64_t least = Cheapest(*p, done, scale);
            ASSERT_GE(least, 0);
            // Above the dearest cover, or just above the cheapest.
            for (const int64_t beat : {TotalCost(all, *p, scale) + 1, least + 1})
                for (const TRuleCase& c : RuleCases()) {
                    SCOPED_TRACE(std::string(c.name) + ", trial " + std::to_string(trial) +
                                 (p == &plain ? ", literals" : ", weighted") + ", beat " + std::to_string(beat));
                    TLagrangianRule rule = c.rule;
                    rule.ownCosts = p == &weighted;
                    rule.beat = beat;
                    const std::vector<int32_t> start = c.fromAll ? all : std::vector<int32_t>{};
                    const auto stopAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
                    const TLagrangian r = LagrangianCover(all, *p, done, scale, start, budget, stopAt, false, rule);
                    // Those with no slack of their own leave their callers
                    // to allow for the rounding.
                    EXPECT_LE(r.bound, static_cast<double>(least) + (rule.slack > 0 ? 0 : 1e-6));
                    uint32_t chosen = 0;
                    for (int32_t j : r.chosen) chosen |= uint32_t{1} << j;
                    if (!r.chosen.empty()) {
                        EXPECT_TRUE(Covers(*p, done, chosen));
                        EXPECT_EQ(r.cost, CostOf(*p, chosen, scale));
                        if (!c.fromAll) {
                            EXPECT_LT(r.cost, beat);
                        }
                    } else {
                        EXPECT_FALSE(c.fromAll);
                        EXPECT_EQ(r.cost, beat);
                    }
                    if (r.optimal) {
                        EXPECT_EQ(r.cost, least);
                    }
                    uint32_t kept = 0;
                    for (int32_t j : r.kept) kept |= uint32_t{1} << j;
                    EXPECT_EQ(chosen & ~kept, 0u);
                    for (uint32_t s = 0; s < (uint32_t{1} << columns); ++s)
                        if ((s & ~kept) != 0 && CostOf(*p, s, scale) < r.cost) {
                            EXPECT_FALSE(Covers(*p, done, s)) << s;
                        }
                }
        }
    }
}

// A cell that no column holds: no rule takes a cover that leaves it open
// (whatever it bounds, no cover exists).
TEST(LagrangianCover, NoCoverWhileACellHasNoColumn) {
    TCoverProblem p;
    p.cells = 4;
    p.primes = {{1, 0}, {3, 0}, {7, 0}};
    p.cellsOf = {{0, 1}, {1, 2}, {0, 2}};  // cell 3 in none
    const std::vector<int32_t> all = {0, 1, 2};
    const TBudget budget(std::chrono::milliseconds(60000), nullptr);
    for (const TRuleCase& c : RuleCases())
        for (const std::vector<char>& done : {std::vector<char>(4, 0), std::vector<char>{1, 0, 0, 0}}) {
            SCOPED_TRACE(c.name);
            TLagrangianRule rule = c.rule;
            rule.beat = 1000;
            const std::vector<int32_t> start = c.fromAll ? all : std::vector<int32_t>{};
            const TLagrangian r = LagrangianCover(all,
                                                  p,
                                                  done,
                                                  4,
                                                  start,
                                                  budget,
                                                  std::chrono::steady_clock::now() + std::chrono::seconds(2),
                                                  false,
                                                  rule);
            EXPECT_EQ(r.chosen, start);
        }
}

// GLPK's search asks whether to give up with its bound and best cost, both
// true of every cover; given up at once or at its first cover, what it
// leaves is a cover, its bound still holds, and only a search run to the end
// claims the minimum.
TEST(LagrangianCover, GlpkSearchGivenUpKeepsItsBound) {
    std::mt19937_64 rng(20270104);
    const TBudget budget(std::chrono::milliseconds(60000), nullptr);
    for (int trial = 0; trial < 40; ++trial) {
        const int cells = 8 + trial % 6, columns = 12 + trial % 6;
        const TCoverProblem p = RandomProblem(rng, cells, columns, 2 + trial % 4);
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::vector<char> done(static_cast<size_t>(cells), 0);
        if (trial % 3 == 0) done[1] = 1;
        const int64_t scale = columns + 1;
        std::vector<int32_t> all(static_cast<size_t>(columns));
        for (int j = 0; j < columns; ++j) all[static_cast<size_t>(j)] = j;
        const int64_t least = Cheapest(p, done, scale);
        ASSERT_GE(least, 0);
        // Every column: a cover to start from.
        std::vector<int> start(static_cast<size_t>(columns));
        for (int j = 0; j < columns; ++j) start[static_cast<size_t>(j)] = j;
        for (int rule = 0; rule < 3; ++rule) {
            SCOPED_TRACE("rule " + std::to_string(rule));
            int asked = 0;
            const auto giveUp = [&](double bound, double best) {
                ++asked;
                EXPECT_LE(bound, static_cast<double>(least) + 1e-6);
                EXPECT_GE(best, static_cast<double>(least) - 1e-6);
                return rule == 1 || (rule == 2 && best < HUGE_VAL);
            };
            const TIlpResult r = SolveIlp(all,
                                          p,
                                          done,
                                          scale,
                                          rule == 2 ? std::vector<int>{} : start,
                                          budget,
                                          true,
                                          rule == 0 ? std::function<bool(double, double)>{} : giveUp);
            EXPECT_LE(r.bound, static_cast<double>(least) + 1e-6);
            if (rule == 0) {
                EXPECT_TRUE(r.optimal);
                EXPECT_EQ(asked, 0);
            } else if (rule == 1) {
                // Given up at its first step: nothing proven.
                EXPECT_GT(asked, 0);
                EXPECT_FALSE(r.optimal);
            }
            if (r.chosen.empty()) {
                EXPECT_FALSE(r.optimal);
                continue;
            }
            uint32_t chosen = 0;
            for (int32_t j : r.chosen) chosen |= uint32_t{1} << j;
            EXPECT_TRUE(Covers(p, done, chosen));
            EXPECT_GE(CostOf(p, chosen, scale), least);
            if (r.optimal) {
                EXPECT_EQ(CostOf(p, chosen, scale), least);
            }
        }
    }
}

// GLPK's search handed covers from elsewhere at its nodes: the minimum (found
// by trying every subset), which it keeps when given up right after; a set
// that misses a cell, or one holding a prime that is not a column, which it
// must refuse. Whatever it ends with is a cover, its bound holds, and a
// search run to the end still claims the minimum only.
TEST(LagrangianCover, GlpkSearchTakesOfferedCoversOnly) {
    std::mt19937_64 rng(20270105);
    const TBudget budget(std::chrono::milliseconds(60000), nullptr);
    int asked = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const int cells = 10 + trial % 6, columns = 14 + trial % 5;
        const TCoverProblem p = RandomProblem(rng, cells, columns, 3 + trial % 3);
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::vector<char> done(static_cast<size_t>(cells), 0);
        const int64_t scale = columns + 1;
        std::vector<int32_t> all(static_cast<size_t>(columns));
        for (int j = 0; j < columns; ++j) all[static_cast<size_t>(j)] = j;
        uint32_t best = 0;
        const int64_t least = Cheapest(p, done, scale, &best);
        ASSERT_GE(least, 0);
        std::vector<int32_t> minimum;
        for (int j = 0; j < columns; ++j)
            if ((best >> j) & 1) minimum.push_back(j);
        std::vector<int> start(static_cast<size_t>(columns));
        for (int j = 0; j < columns; ++j) start[static_cast<size_t>(j)] = j;
        enum TKind { Minimum, MissesACell, NotAColumn };
        for (TKind kind : {Minimum, MissesACell, NotAColumn}) {
            for (bool givenUp : {true, false}) {
                SCOPED_TRACE(std::to_string(kind) + (givenUp ? " given up" : " to the end"));
                std::vector<int32_t> offer = minimum;
                if (kind == MissesACell) offer.pop_back();
                if (kind == NotAColumn) offer.push_back(columns + 7);
                int offers = 0;
                const auto offered = [&](std::vector<int32_t>& chosen) {
                    ++offers;
                    chosen = offer;
                    return true;
                };
                const auto giveUp = [&](double, double) { return givenUp && offers > 0; };
                const TIlpResult r = SolveIlp(all, p, done, scale, start, budget, true, giveUp, offered);
                asked += offers > 0;
                EXPECT_LE(r.bound, static_cast<double>(least) + 1e-6);
                ASSERT_FALSE(r.chosen.empty());
                uint32_t chosen = 0;
                for (int32_t j : r.chosen) {
                    ASSERT_GE(j, 0);
                    ASSERT_LT(j, columns);
                    chosen |= uint32_t{1} << j;
                }
                EXPECT_TRUE(Covers(p, done, chosen));
                EXPECT_GE(CostOf(p, chosen, scale), least);
                if (r.optimal) {
                    EXPECT_EQ(CostOf(p, chosen, scale), least);
                }
                if (!givenUp) {
                    EXPECT_TRUE(r.optimal);
                } else if (kind == Minimum && offers > 0) {
                    EXPECT_EQ(CostOf(p, chosen, scale), least);
                }
            }
        }
    }
    // The fixture reaches GLPK's nodes, where the offers are asked.
    EXPECT_GT(asked, 0);
}

// A cost of a weight per column plus its literals, the weight more than the
// literals of any cover: GLPK's two steps (the fewest columns, then the
// fewest literals among covers of that many) against every subset of the
// columns, from no start, from every column and from a cheapest cover, run
// to the end or cut short.
TEST(LagrangianCover, GlpkCountThenRestFindsTheWeightedMinimum) {
    std::mt19937_64 rng(20270105);
    for (int trial = 0; trial < 60; ++trial) {
        const int cells = 8 + trial % 7, columns = 12 + trial % 7;
        TCoverProblem p = RandomProblem(rng, cells, columns, 2 + trial % 4);
        SCOPED_TRACE("trial " + std::to_string(trial));
        const int64_t weight = 5 * columns + 1;
        for (const TCube& c : p.primes) p.costs.push_back(weight + c.Literals());
        std::vector<char> done(static_cast<size_t>(cells), 0);
        if (trial % 3 == 0) done[2] = 1;
        std::vector<int32_t> all(static_cast<size_t>(columns));
        for (int j = 0; j < columns; ++j) all[static_cast<size_t>(j)] = j;
        const auto costOf = [&](uint32_t s) {
            int64_t cost = 0;
            for (int j = 0; j < columns; ++j)
                if ((s >> j) & 1) cost += p.costs[static_cast<size_t>(j)];
            return cost;
        };
        int64_t least = -1, fewest = -1;
        uint32_t cheapest = 0;
        for (uint32_t s = 0; s < (uint32_t{1} << columns); ++s) {
            if (!Covers(p, done, s)) continue;
            const int64_t count = std::popcount(s);
            if (fewest < 0 || count < fewest) fewest = count;
            if (least < 0 || costOf(s) < least) least = costOf(s), cheapest = s;
        }
        ASSERT_GE(least, 0);
        // The weight makes the cheapest cover one of the fewest columns.
        ASSERT_EQ(std::popcount(cheapest), fewest);
        std::vector<int> every(static_cast<size_t>(columns)), best;
        for (int j = 0; j < columns; ++j) {
            every[static_cast<size_t>(j)] = j;
            if ((cheapest >> j) & 1) best.push_back(j);
        }
        for (const std::vector<int>& start : {std::vector<int>{}, every, best})
            for (int ms : {60000, 0}) {
                SCOPED_TRACE("start " + std::to_string(start.size()) + ", limit " + std::to_string(ms));
                const TBudget budget(std::chrono::milliseconds(ms), nullptr);
                const TIlpResult r = SolveIlp(all, p, done, 1, start, budget, false, {}, {}, weight);
                EXPECT_FALSE(r.cancelled);
                EXPECT_LE(r.bound, static_cast<double>(least) + 1e-6);
                if (ms > 0) {
                    EXPECT_TRUE(r.optimal);
                    EXPECT_GE(r.bound, static_cast<double>(least) - 1e-6);
                }
                if (r.chosen.empty()) {
                    EXPECT_FALSE(r.optimal);
                    continue;
                }
                uint32_t chosen = 0;
                for (int32_t j : r.chosen) chosen |= uint32_t{1} << j;
                EXPECT_TRUE(Covers(p, done, chosen));
                EXPECT_GE(costOf(chosen), least);
                if (r.optimal) {
                    EXPECT_EQ(costOf(chosen), least);
                }
            }
    }
}
