// Cuts of three rows halved against every subset of the columns of small
// random cover programs: each holds for every cover, and is violated where
// it is reported so; GLPK's search with them still proves the brute-force
// minimum, and its bound at the root never passes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "minimize/GlpkCover.h"
#include "minimize/OddCuts.h"

using namespace truth::minimize;

namespace {

struct TSmall {
    int rows = 0;
    std::vector<std::vector<int>> rowsOf;  // per column, 0-based
    std::vector<double> cost;
};

// Columns of 1 to `perColumn` rows, every row held at least once.
TSmall RandomSmall(std::mt19937_64& rng, int rows, int columns, int perColumn) {
    TSmall s;
    s.rows = rows;
    std::uniform_int_distribution<int> row(0, rows - 1), size(1, perColumn), cost(1, 9);
    for (int j = 0; j < columns; ++j) {
        std::vector<int> held;
        for (int n = size(rng); n > 0; --n) held.push_back(row(rng));
        if (j < rows) held.push_back(j);
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());
        s.rowsOf.push_back(held);
        s.cost.push_back(cost(rng));
    }
    return s;
}

bool IsCover(const TSmall& s, uint32_t subset) {
    std::vector<char> held(static_cast<size_t>(s.rows), 0);
    for (size_t j = 0; j < s.rowsOf.size(); ++j)
        if ((subset >> j) & 1)
            for (int r : s.rowsOf[j]) held[static_cast<size_t>(r)] = 1;
    return std::all_of(held.begin(), held.end(), [](char c) { return c != 0; });
}

double CheapestCover(const TSmall& s) {
    double least = HUGE_VAL;
    for (uint32_t subset = 0; subset < (uint32_t{1} << s.rowsOf.size()); ++subset) {
        if (!IsCover(s, subset)) continue;
        double cost = 0;
        for (size_t j = 0; j < s.rowsOf.size(); ++j)
            if ((subset >> j) & 1) cost += s.cost[j];
        least = std::min(least, cost);
    }
    return least;
}

TCoverProgram Program(const TSmall& s, bool oddCuts) {
    TCoverProgram p;
    p.rows = s.rows;
    p.cost = s.cost;
    for (size_t j = 0; j < s.rowsOf.size(); ++j)
        for (int r : s.rowsOf[j]) {
            p.entryRow.push_back(r + 1);
            p.entryColumn.push_back(static_cast<int>(j) + 1);
        }
    p.mostFractional = true;
    p.oddCuts = oddCuts;
    return p;
}

// Three rows pairwise in a column of cost 1, all three only in a column of
// cost 3: the relaxation gives 1.5 (each pair at one half), every cover 2.
TSmall Triangle() { return {3, {{0, 1}, {1, 2}, {0, 2}, {0, 1, 2}}, {1, 1, 1, 3}}; }

// The bound GLPK's first step reports (before any node is solved there:
// the cuts' relaxation), the search given up there.
double FirstBound(const TSmall& s) {
    TCoverProgram program = Program(s, true);
    double first = -1;
    program.giveUp = [&](double bound, double) {
        if (first < 0) first = bound;
        return true;
    };
    TGlpkCover solver(program);
    const TGlpkSearch search = solver.Search(60000, false, [] { return false; });
    return first >= 0 ? first : search.bound;
}

double Relaxation(const TSmall& s) {
    TGlpkCover solver(Program(s, false));
    double value = -1;
    EXPECT_FALSE(solver.ReducedCosts(60000, {}, &value).empty());
    return value;
}

}  // namespace

TEST(OddCuts, EveryCutHoldsForEveryCoverAndIsViolatedAtItsPoint) {
    std::mt19937_64 rng(20270104);
    int found = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int rows = 4 + trial % 9, columns = 6 + trial % 9;
        const TSmall s = RandomSmall(rng, rows, columns, 2 + trial % 3);
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Points of every kind: halves, thirds, at random, and the triangle's.
        std::vector<double> x(static_cast<size_t>(columns));
        std::uniform_int_distribution<int> part(0, 6);
        for (double& v : x) v = trial % 2 ? part(rng) / 6.0 : 0.5 * (part(rng) % 3);
        const std::vector<TOddCut> cuts = OddCuts(rows, s.rowsOf, x, 1000);
        found += static_cast<int>(cuts.size());
        for (const TOddCut& cut : cuts) {
            ASSERT_EQ(cut.columns.size(), cut.coefficients.size());
            ASSERT_TRUE(std::is_sorted(cut.columns.begin(), cut.columns.end()));
            double at = 0;
            for (size_t i = 0; i < cut.columns.size(); ++i) {
                ASSERT_GE(cut.columns[i], 0);
                ASSERT_LT(cut.columns[i], columns);
                at += cut.coefficients[i] * x[static_cast<size_t>(cut.columns[i])];
            }
            EXPECT_LT(at, cut.least - 1e-9);
            for (uint32_t subset = 0; subset < (uint32_t{1} << columns); ++subset) {
                if (!IsCover(s, subset)) continue;
                double left = 0;
                for (size_t i = 0; i < cut.columns.size(); ++i)
                    if ((subset >> cut.columns[i]) & 1) left += cut.coefficients[i];
                ASSERT_GE(left, cut.least) << "a cover breaks a cut, subset " << subset;
            }
        }
    }
    // The fixture does reach violated cuts.
    EXPECT_GT(found, 0);
}

TEST(OddCuts, TriangleCutRaisesTheBoundToTheMinimum) {
    const TSmall s = Triangle();
    const std::vector<TOddCut> cuts = OddCuts(s.rows, s.rowsOf, {0.5, 0.5, 0.5, 0}, 10);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0].columns, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(cuts[0].coefficients, (std::vector<double>{1, 1, 1, 2}));
    EXPECT_EQ(cuts[0].least, 2);
    // A cover of one row less each (any point) has no triangle to cut.
    EXPECT_TRUE(OddCuts(s.rows, s.rowsOf, {1, 1, 1, 1}, 10).empty());
    EXPECT_NEAR(Relaxation(s), 1.5, 1e-9);
    EXPECT_NEAR(FirstBound(s), 2.0, 1e-9);
}

TEST(OddCuts, SearchWithCutsProvesTheBruteForceMinimum) {
    std::mt19937_64 rng(20270105);
    int raised = 0;
    for (int trial = 0; trial < 120; ++trial) {
        const int rows = 5 + trial % 8, columns = 8 + trial % 8;
        const TSmall s = RandomSmall(rng, rows, columns, 2 + trial % 3);
        SCOPED_TRACE("trial " + std::to_string(trial));
        const double least = CheapestCover(s);
        const double plain = Relaxation(s), cut = FirstBound(s);
        EXPECT_LE(cut, least + 1e-6);
        EXPECT_GE(cut, plain - 1e-6);
        raised += cut > plain + 1e-6;
        TGlpkCover solver(Program(s, true));
        const TGlpkSearch search = solver.Search(60000, false, [] { return false; });
        ASSERT_EQ(search.outcome, TGlpkSearch::Optimal);
        uint32_t chosen = 0;
        double cost = 0;
        for (int j : search.columns) {
            chosen |= uint32_t{1} << j;
            cost += s.cost[static_cast<size_t>(j)];
        }
        EXPECT_TRUE(IsCover(s, chosen));
        EXPECT_DOUBLE_EQ(cost, least);
        EXPECT_LE(search.bound, least + 1e-6);
    }
    // Some of them have a root the cuts raise.
    EXPECT_GT(raised, 0);
}
