// The Quine–McCluskey solution checked against the definitions: each gluing
// between adjacent cubes, the primes against every cube of the table, the
// chart and the core against coverage, and the cover against the program's
// minimiser; plus a textbook example written out in full.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "DocumentChecks.h"
#include "SolutionFixture.h"
#include "engine/TruthError.h"
#include "function/Texts.h"
#include "minimize/Minimize.h"
#include "solution/Quine.h"
#include "solution/SolutionDocument.h"

using namespace truth;

namespace {

using TImplicant = TQuineSolution::TImplicant;

// Relies on a new TBitFunction being 0 in every row, so only the listed rows are set. FromRows(3,
// {0, 1, 2, 5, 6, 7}) leaves 3 and 4 as the zeros.
TBitFunction FromRows(int n, std::initializer_list<int64_t> rows) {
    TBitFunction f(n);
    for (int64_t r : rows) f.Set(r, true);
    return f;
}

// Whether cube `c` (x1 first) holds row `row` of a table of c.size() variables.
bool Holds(const std::string& c, int64_t row) {
    const int n = static_cast<int>(c.size());
    for (int i = 0; i < n; ++i) {
        // x1 is the most significant bit of the row number, hence the reversed shift. For row 5 of
        // three variables (101) the cube "1-1" compares 1 at shift 2, skips the dash and compares
        // 1 at shift 0, so it holds the row.
        const char bit = ((row >> (n - 1 - i)) & 1) ? '1' : '0';
        if (c[static_cast<size_t>(i)] != '-' && c[static_cast<size_t>(i)] != bit) return false;
    }
    return true;
}

// Every cell of the cube is a minterm: f differs from `cnf` there.
bool IsImplicant(const TBitFunction& f, bool cnf, const std::string& c) {
    // With `cnf` false a zero inside the cube refutes it, with `cnf` true a one does. The same
    // helper therefore serves cubes of ones and cubes of zeros.
    for (int64_t r = 0; r < f.Rows(); ++r)
        if (Holds(c, r) && f.At(r) == cnf) return false;
    return true;
}

bool IsPrime(const TBitFunction& f, bool cnf, const std::string& c) {
    if (!IsImplicant(f, cnf, c)) return false;
    // Freeing one literal at a time is enough. Any larger implicant around the cube also contains
    // one of these one-step widenings, and a part of an implicant is an implicant too. The cube of
    // dashes alone has nothing to free and is prime as soon as it is an implicant.
    for (size_t i = 0; i < c.size(); ++i) {
        if (c[i] == '-') continue;
        std::string wider = c;
        wider[i] = '-';
        if (IsImplicant(f, cnf, wider)) return false;
    }
    return true;
}

// The cube two cubes glue into, or "" when they are not adjacent.
std::string Glue(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return "";
    std::string g = a;
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // Dashes must stand in the same places. "0-1" and "011" differ in one character, yet their
        // rows don't join into a cube with one more dash.
        if ((a[i] == '-') != (b[i] == '-')) return "";
        if (a[i] != b[i]) ++differ, g[i] = '-';
    }
    // Exactly one differing place is adjacency: 001 and 101 give -01, while 000 and 011 differ
    // twice and give nothing. Equal cubes differ nowhere and also give nothing, so callers may
    // pair a cube with itself without excluding it.
    return differ == 1 ? g : "";
}

// Every cube over n variables, in the order of their base-3 numbers.
std::vector<std::string> AllCubes(int n) {
    std::vector<std::string> cubes;
    int total = 1;
    for (int i = 0; i < n; ++i) total *= 3;
    for (int k = 0; k < total; ++k) {
        std::string c;
        // The lowest base-3 digit becomes x1. With n = 2, k = 5 gives digits 2 and 1, which is
        // "-1".
        for (int i = 0, v = k; i < n; ++i, v /= 3) c += "01-"[v % 3];
        cubes.push_back(c);
    }
    return cubes;
}

// Bit i of both masks stands for the variable at position i of the text. On the zeros each literal
// is inverted, because a clause must be false on its cube: "1-0" has care 101 in binary either
// way, but positive is 001 for the DNF (x1¬x3) and 100 for the CNF (¬x1 ∨ x3).
TTerm TermOfCube(const std::string& c, bool cnf) {
    TTerm t;
    for (size_t i = 0; i < c.size(); ++i) {
        if (c[i] == '-') continue;
        t.care |= 1u << i;
        if ((c[i] == '1') != cnf) t.positive |= 1u << i;
    }
    return t;
}

std::vector<std::string> SplitTerms(const std::string& text, bool cnf) {
    const std::string joiner = cnf ? " ∧ " : " ∨ ";
    std::vector<std::string> terms;
    size_t start = 0;
    for (size_t at; (at = text.find(joiner, start)) != std::string::npos; start = at + joiner.size())
        terms.push_back(text.substr(start, at - start));
    terms.push_back(text.substr(start));
    return terms;
}

std::vector<std::string> Texts(const std::vector<TQuineCube>& cubes) {
    std::vector<std::string> texts;
    for (const TQuineCube& c : cubes) texts.push_back(c.Text());
    return texts;
}

// `m` is a column of the chart, that is an index into q.minterms and not a row number of the
// table. An empty list of primes covers nothing.
bool Covers(const TQuineSolution& q, const std::vector<int>& primes, size_t m) {
    for (int p : primes)
        if (q.chart[static_cast<size_t>(p)][m]) return true;
    return false;
}

// Every subset of `rest` with the core: the irredundant covers, and of
// them those of least cost (literals, then terms), against the solution's.
void ExpectIrredundantByBruteForce(const TQuineSolution& q, const std::vector<int>& core, const std::vector<int>& rest,
                                   int n) {
    using TCost = std::pair<int64_t, size_t>;
    // The pair compares literals first and the number of terms second, so fewer terms only decide
    // between covers with equal literals.
    auto cost = [&](const std::vector<int>& cover) {
        int64_t literals = 0;
        for (int p : cover) literals += q.primes[static_cast<size_t>(p)].Literals();
        return TCost{literals, cover.size()};
    };
    auto covering = [&](const std::vector<int>& chosen) {
        for (size_t m = 0; m < q.minterms.size(); ++m)
            if (!Covers(q, chosen, m)) return false;
        return true;
    };
    std::vector<std::vector<int>> irredundant;
    // The number of passes doubles with each prime in `rest`. Callers stop at 14 primes, or 16384
    // subsets, which also keeps the shift well inside 32 bits.
    for (uint32_t set = 0; set < (uint32_t{1} << rest.size()); ++set) {
        // Starting each subset from the core loses no cover: a core prime is the only one holding
        // some minterm, so a set without it can't cover.
        std::vector<int> chosen = core;
        for (size_t i = 0; i < rest.size(); ++i)
            if ((set >> i) & 1) chosen.push_back(rest[i]);
        // Sorted indices give each set a single spelling, which the comparisons with the
        // solution's lists below depend on.
        std::sort(chosen.begin(), chosen.end());
        if (!covering(chosen)) continue;
        bool dropping = false;
        // Trying single removals is enough, because adding primes never uncovers a minterm: if
        // some smaller subset covered, then so would the set with just one of the surplus primes
        // removed.
        for (size_t i = 0; i < chosen.size() && !dropping; ++i) {
            std::vector<int> without = chosen;
            without.erase(without.begin() + static_cast<long>(i));
            dropping = covering(without);
        }
        if (!dropping) irredundant.push_back(chosen);
    }
    // Must hold before irredundant[0] is read. It does even for a function without minterms: the
    // empty set covers nothing that is needed, loses nothing, and is listed as the one irredundant
    // cover. A failure here leaves this helper only, and the caller goes on.
    ASSERT_FALSE(irredundant.empty());
    TCost least = cost(irredundant[0]);
    // The least over irredundant covers is the least over all covers, since dropping a surplus
    // prime never adds literals and always removes a term.
    for (const auto& c : irredundant) least = std::min(least, cost(c));
    std::vector<std::vector<int>> minimal;
    for (const auto& c : irredundant)
        if (cost(c) == least) minimal.push_back(c);
    std::sort(irredundant.begin(), irredundant.end());
    std::sort(minimal.begin(), minimal.end());
    (void)n;
    // The full list can be demanded only when the product was multiplied out to the end. The
    // minimal covers are checked below in either case.
    if (q.expansionWhole) {
        std::vector<std::vector<int>> got = q.irredundant;
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, irredundant);
    }
    std::vector<std::vector<int>> got = q.minimal;
    std::sort(got.begin(), got.end());
    if (q.minimalWhole) {
        EXPECT_EQ(got, minimal);
    } else {
        // With an incomplete list, a missing minimal cover is allowed but a listed one that isn't
        // minimal is still an error. The binary search needs `minimal` sorted as above.
        for (const auto& c : got) EXPECT_TRUE(std::binary_search(minimal.begin(), minimal.end(), c));
    }
    EXPECT_EQ(cost(q.cover), least);
}

// Every step of the solution against the definitions, and the result against Minimize.
void ExpectSoundSolution(const TBitFunction& f, bool cnf) {
    // The trace spells the function out as its vector of values, so a failure among thousands of
    // generated functions can be reproduced from the message alone.
    SCOPED_TRACE(std::string(cnf ? "CNF" : "DNF") + " of " + [&] {
        std::string v;
        for (int64_t r = 0; r < f.Rows(); ++r) v += f.At(r) ? '1' : '0';
        return v;
    }());
    const int n = f.Variables();
    const TQuineSolution q = SolveQuine(f, cnf);
    EXPECT_EQ(q.cnf, cnf);
    // The cubes are checked as text, against definitions written over text.
    const std::vector<std::string> primeTexts = Texts(q.primes);
    std::vector<int64_t> minterms;
    // Rows are collected in ascending order, and the comparison below fixes that order for the
    // solution as well. For the CNF these "minterms" are the zeros of the function.
    for (int64_t r = 0; r < f.Rows(); ++r)
        if (f.At(r) != cnf) minterms.push_back(r);
    // Fatal on mismatch, because from here on the columns of q.chart are matched with this list by
    // index.
    ASSERT_EQ(q.minterms, minterms);

    // Stage 0: the minterms by their number of ones.
    if (minterms.empty()) {
        EXPECT_TRUE(q.stages.empty());
    } else {
        ASSERT_FALSE(q.stages.empty());
        std::vector<int64_t> listed;
        for (size_t g = 0; g < q.stages[0].groups.size(); ++g)
            for (const TImplicant& m : q.stages[0].groups[g]) {
                const std::string cube = m.cube.Text();
                EXPECT_TRUE(m.from.empty());
                EXPECT_EQ(std::count(cube.begin(), cube.end(), '1'), static_cast<long>(g));
                // A cube without dashes adds exactly one row. A stray dash or a repeated cube
                // would add surplus rows and break the equality with the minterms below.
                for (int64_t r = 0; r < f.Rows(); ++r)
                    if (Holds(cube, r)) listed.push_back(r);
            }
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, minterms);
    }
    // Each later stage: glued from adjacent cubes of the one before, each
    // once, every adjacent pair glued; `glued` marks exactly the cubes with
    // an adjacent partner.
    std::vector<std::string> stagePrimes;
    for (size_t k = 0; k < q.stages.size(); ++k) {
        std::vector<std::string> cubes;
        for (size_t g = 0; g < q.stages[k].groups.size(); ++g)
            for (const TImplicant& m : q.stages[k].groups[g]) {
                const std::string cube = m.cube.Text();
                // Each gluing turns one fixed place into a dash, so stage k holds cubes with k
                // dashes. The group index is still the number of ones, which makes adjacent cubes
                // fall into neighbouring groups.
                EXPECT_EQ(std::count(cube.begin(), cube.end(), '-'), static_cast<long>(k)) << cube;
                EXPECT_EQ(std::count(cube.begin(), cube.end(), '1'), static_cast<long>(g)) << cube;
                EXPECT_TRUE(IsImplicant(f, cnf, cube)) << cube;
                cubes.push_back(cube);
            }
        // A sorted copy brings equal cubes next to each other, where adjacent_find sees them.
        std::vector<std::string> sorted = cubes;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a cube twice in stage " << k;
        std::vector<std::string> glueable;
        // Goes over ordered pairs, so both partners get listed. A cube with several partners
        // appears several times, which is harmless as the list is only searched.
        for (size_t a = 0; a < cubes.size(); ++a)
            for (size_t b = 0; b < cubes.size(); ++b)
                if (!Glue(cubes[a], cubes[b]).empty()) glueable.push_back(cubes[a]);
        for (const auto& group : q.stages[k].groups)
            for (const TImplicant& m : group) {
                const std::string cube = m.cube.Text();
                const bool partner = std::find(glueable.begin(), glueable.end(), cube) != glueable.end();
                EXPECT_EQ(m.glued, partner) << cube;
                // Collected in the order of stages, groups and places within a group. The later
                // comparison with q.primes is made without sorting, so this order fixes the
                // numbers P1, P2 and so on.
                if (!m.glued) stagePrimes.push_back(cube);
                if (!IsPrime(f, cnf, cube)) {
                    EXPECT_TRUE(m.glued) << cube << " is not prime";
                }
            }
        // The cubes of stage 0 are rows of the table and have no parents to check.
        if (k == 0) continue;
        const auto& before = q.stages[k - 1].groups;
        std::vector<std::string> made;
        for (const auto& group : q.stages[k].groups)
            for (const TImplicant& m : group) {
                const std::string cube = m.cube.Text();
                // Fatal, because both parents are indexed right after.
                ASSERT_EQ(m.from.size(), 2u);
                const std::vector<std::string> from = Texts(m.from);
                EXPECT_EQ(Glue(from[0], from[1]), cube);
                // The first cube from the group below the second's.
                bool first = false, second = false;
                // Finds the group holding the first parent, then looks for the second in the next
                // group only. The bound g + 1 leaves out the last group, which has none after it.
                // The number of ones fixes a cube's group, so the search can stop at the first
                // match.
                for (size_t g = 0; g + 1 < before.size(); ++g) {
                    for (const TImplicant& a : before[g]) first |= a.cube.Text() == from[0];
                    if (first) {
                        for (const TImplicant& b : before[g + 1]) second |= b.cube.Text() == from[1];
                        break;
                    }
                }
                EXPECT_TRUE(first && second) << cube << " from " << from[0] << " and " << from[1];
                made.push_back(cube);
            }
        // Rebuilds the stage from all pairs of the one before. The same cube comes out of several
        // pairs, as 1-- does from 1-0 with 1-1 and from 10- with 11-, hence the unique step.
        // `made` is deliberately compared without it, so a cube kept twice would fail.
        std::vector<std::string> expected;
        for (const auto& a : q.stages[k - 1].groups)
            for (const auto& b : q.stages[k - 1].groups)
                for (const TImplicant& x : a)
                    for (const TImplicant& y : b)
                        if (const std::string g = Glue(x.cube.Text(), y.cube.Text()); !g.empty()) expected.push_back(g);
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        std::sort(made.begin(), made.end());
        EXPECT_EQ(made, expected) << "stage " << k;
    }
    // If a cube of the last stage were glued, its result would need one more stage.
    if (!q.stages.empty()) {
        for (const auto& group : q.stages.back().groups)
            for (const TImplicant& m : group) EXPECT_FALSE(m.glued);
    }

    // The primes: the unglued cubes in stage order, and every prime of the table.
    EXPECT_EQ(primeTexts, stagePrimes);
    // Only the copy `primes` is sorted. primeTexts must keep the solution's order, because chart
    // rows, core and cover refer to primes by index.
    std::vector<std::string> allPrimes, primes = primeTexts;
    for (const std::string& c : AllCubes(n))
        if (IsPrime(f, cnf, c)) allPrimes.push_back(c);
    std::sort(allPrimes.begin(), allPrimes.end());
    std::sort(primes.begin(), primes.end());
    EXPECT_EQ(primes, allPrimes);

    // The chart, the core and Petrick's sums.
    ASSERT_EQ(q.chart.size(), q.primes.size());
    std::vector<int> core;
    for (size_t p = 0; p < q.primes.size(); ++p) {
        ASSERT_EQ(q.chart[p].size(), minterms.size());
        // A chart cell is true exactly when the prime of that row holds the minterm of that
        // column.
        for (size_t m = 0; m < minterms.size(); ++m) EXPECT_EQ(q.chart[p][m], Holds(primeTexts[p], minterms[m]));
    }
    for (size_t m = 0; m < minterms.size(); ++m) {
        std::vector<int> by;
        for (size_t p = 0; p < q.primes.size(); ++p)
            if (q.chart[p][m]) by.push_back(static_cast<int>(p));
        ASSERT_FALSE(by.empty()) << "row " << minterms[m] << " uncovered";
        // A minterm held by a single prime forces that prime into the core. One prime may be the
        // only holder of several minterms and be pushed repeatedly, so the list is sorted and made
        // unique below.
        if (by.size() == 1) core.push_back(by[0]);
    }
    std::sort(core.begin(), core.end());
    core.erase(std::unique(core.begin(), core.end()), core.end());
    EXPECT_EQ(q.core, core);
    std::vector<std::vector<int>> petrick;
    for (size_t m = 0; m < minterms.size(); ++m) {
        // Minterms the core already covers give no sum. The others give one each, in the order of
        // the minterms, and equal sums are kept here; merging them is seen only in q.factors.
        if (Covers(q, core, m)) continue;
        std::vector<int> sum;
        for (size_t p = 0; p < q.primes.size(); ++p)
            if (q.chart[p][m]) sum.push_back(static_cast<int>(p));
        petrick.push_back(sum);
    }
    EXPECT_EQ(q.petrick, petrick);

    // The candidates: irredundant completions of the core, cheapest first.
    EXPECT_EQ(q.candidates.empty(), petrick.empty());
    EXPECT_FALSE(q.choice.empty());
    for (size_t i = 0; i < q.candidates.size(); ++i) {
        const auto& c = q.candidates[i];
        // A candidate stores only the primes added to the core, so the core has to be put back
        // before coverage is judged.
        std::vector<int> all = core;
        all.insert(all.end(), c.primes.begin(), c.primes.end());
        int64_t literals = 0;
        for (int p : c.primes) {
            EXPECT_FALSE(std::binary_search(core.begin(), core.end(), p));
            const std::string& prime = primeTexts[static_cast<size_t>(p)];
            literals += static_cast<int64_t>(n - std::count(prime.begin(), prime.end(), '-'));
            std::vector<int> without;
            for (int o : c.primes)
                if (o != p) without.push_back(o);
            // The core stays while one added prime is taken out. Some minterm must then become
            // open, otherwise the candidate carries a term it doesn't need.
            without.insert(without.end(), core.begin(), core.end());
            bool needed = false;
            for (size_t m = 0; m < minterms.size(); ++m) needed |= !Covers(q, without, m);
            EXPECT_TRUE(needed) << "P" << p + 1 << " is redundant in candidate " << i;
        }
        EXPECT_EQ(c.literals, literals);
        for (size_t m = 0; m < minterms.size(); ++m) EXPECT_TRUE(Covers(q, all, m));
        if (i > 0) {
            const auto& b = q.candidates[i - 1];
            // Neighbours may tie, so the order is non-decreasing by literals and then by number of
            // primes.
            EXPECT_LE(std::make_pair(b.literals, b.primes.size()), std::make_pair(c.literals, c.primes.size()));
        }
    }

    // Against every set of the primes outside the core, when they are few:
    // the irredundant forms are exactly the covers from which no prime can
    // be dropped, the minimal ones exactly those of least cost, the chosen
    // one among them.
    std::vector<int> rest;
    for (size_t p = 0; p < q.primes.size(); ++p) {
        if (std::binary_search(core.begin(), core.end(), static_cast<int>(p))) continue;
        bool useful = false;
        // A prime whose minterms are all covered by the core can't be part of an irredundant
        // cover, as the core is in each of them. Leaving such primes out keeps the number of
        // subsets small without losing a form.
        for (size_t m = 0; m < minterms.size(); ++m) useful |= q.chart[p][m] && !Covers(q, core, m);
        if (useful) rest.push_back(static_cast<int>(p));
    }
    if (rest.size() <= 14) ExpectIrredundantByBruteForce(q, core, rest, n);
    ASSERT_FALSE(q.minimal.empty());
    EXPECT_NE(std::find(q.minimal.begin(), q.minimal.end(), q.cover), q.minimal.end());
    if (q.expansionWhole) {
        for (const auto& c : q.minimal)
            EXPECT_NE(std::find(q.irredundant.begin(), q.irredundant.end(), c), q.irredundant.end());
    }

    // The cover: core and the first candidate, covering the minterms only,
    // as cheap as the minimiser's form and written as the program writes it.
    std::vector<int> cover = core;
    // Without candidates the cover must equal the core, and there is no first element to read.
    if (!q.candidates.empty()) cover.insert(cover.end(), q.candidates[0].primes.begin(), q.candidates[0].primes.end());
    std::sort(cover.begin(), cover.end());
    EXPECT_EQ(q.cover, cover);
    int64_t literals = 0;
    // The terms are appended in the order of q.cover, so the text rendered from this form at the
    // end also checks the order in which the solution writes its terms.
    TMinimalForm form{cnf, n, {}, 0, true};
    for (int p : q.cover) {
        form.terms.push_back(TermOfCube(primeTexts[static_cast<size_t>(p)], cnf));
        literals += form.terms.back().Literals();
    }
    for (int64_t r = 0; r < f.Rows(); ++r) {
        bool covered = false;
        for (int p : q.cover) covered |= Holds(primeTexts[static_cast<size_t>(p)], r);
        // Checked on all rows in both directions: a minterm left open and a row of the other value
        // covered by mistake both fail.
        EXPECT_EQ(covered, f.At(r) != cnf) << "row " << r;
    }
    EXPECT_EQ(q.literals, literals);
    const TMinimalForm minimal = Minimize(f, cnf, std::chrono::seconds(10));
    // The costs are comparable only if the minimiser finished its search within the time given, so
    // an inexact result ends the check.
    ASSERT_TRUE(minimal.exact);
    EXPECT_EQ(q.literals, minimal.literals);
    EXPECT_EQ(q.cover.size(), minimal.terms.size());
    std::vector<TTerm> ours = form.terms, theirs = minimal.terms;
    // Any fixed order will do here. It only lets two lists of terms be compared as sets, since the
    // minimiser may return its terms in a different order.
    auto byBits = [](const TTerm& a, const TTerm& b) {
        return std::make_pair(a.care, a.positive) < std::make_pair(b.care, b.positive);
    };
    std::sort(ours.begin(), ours.end(), byBits);
    std::sort(theirs.begin(), theirs.end(), byBits);
    // The minimiser's form is among the minimal ones, so it is the one taken
    // (the window and `minimize` show it), written in the order of the cover.
    if (q.minimalWhole) {
        EXPECT_EQ(ours, theirs) << q.text;
    }
    EXPECT_EQ(q.text, MinimalFormText(form, TNotation::Course));
}

TEST(QuineTest, EveryFunctionOfUpToThreeVariables) {
    for (int n = 1; n <= 3; ++n) {
        const int rows = 1 << n;
        // The bits of v are the values of the function, bit r for row r. That makes 4, 16 and 256
        // functions for one, two and three variables, each solved on the ones and on the zeros.
        for (uint32_t v = 0; v < (uint32_t{1} << rows); ++v) {
            TBitFunction f(n);
            for (int r = 0; r < rows; ++r) f.Set(r, (v >> r) & 1);
            ExpectSoundSolution(f, false);
            ExpectSoundSolution(f, true);
        }
    }
}

TEST(QuineTest, RandomFunctionsOfFourToSixVariables) {
    // A fixed seed repeats the same functions on each run, so a failure can be replayed.
    std::mt19937_64 rng(20240516);
    for (int n = 4; n <= 6; ++n) {
        for (int i = 0; i < 120; ++i) {
            // Sparse, even and dense functions: the dense ones glue far.
            const int density = 1 + i % 3;
            TBitFunction f(n);
            // A row is 1 with probability density / 4, so the three kinds have about a quarter, a
            // half and three quarters of ones.
            for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, rng() % 4 < static_cast<uint64_t>(density));
            ExpectSoundSolution(f, false);
            ExpectSoundSolution(f, true);
        }
    }
}

// Symmetric functions of six variables have many primes and cyclic charts:
// the hardest covers there are at this size.
TEST(QuineTest, SymmetricFunctionsOfSixVariables) {
    for (uint32_t weights = 0; weights < 128; ++weights) {
        TBitFunction f(6);
        // Bit w of `weights` is the value on the rows with w ones, and w runs from 0 to 6, so 128
        // masks give all the symmetric functions. For example weights = 6 sets bits 1 and 2: the
        // function is 1 exactly where one or two variables are 1.
        for (int64_t r = 0; r < 64; ++r) f.Set(r, (weights >> std::popcount(static_cast<uint64_t>(r))) & 1);
        ExpectSoundSolution(f, false);
        ExpectSoundSolution(f, true);
    }
}

// f = Σm(0,1,2,5,6,7): six primes in a cycle, no core, two covers of six literals.
TEST(QuineTest, CyclicTextbookExample) {
    const TBitFunction f = FromRows(3, {0, 1, 2, 5, 6, 7});
    const TQuineSolution q = SolveQuine(f, false);
    EXPECT_EQ(q.minterms, (std::vector<int64_t>{0, 1, 2, 5, 6, 7}));
    ASSERT_EQ(q.stages.size(), 2u);
    auto cubes = [](const std::vector<TImplicant>& group) {
        std::vector<std::string> s;
        for (const auto& m : group) s.push_back(m.cube.Text());
        return s;
    };
    using V = std::vector<std::string>;
    const auto& s0 = q.stages[0].groups;
    ASSERT_EQ(s0.size(), 4u);
    // The ones 0, 1, 2, 5, 6, 7 split by their number of ones: 000, then 001 and 010, then 101 and
    // 110, then 111.
    EXPECT_EQ(cubes(s0[0]), (V{"000"}));
    EXPECT_EQ(cubes(s0[1]), (V{"001", "010"}));
    EXPECT_EQ(cubes(s0[2]), (V{"101", "110"}));
    EXPECT_EQ(cubes(s0[3]), (V{"111"}));
    const auto& s1 = q.stages[1].groups;
    ASSERT_EQ(s1.size(), 3u);
    EXPECT_EQ(cubes(s1[0]), (V{"00-", "0-0"}));
    EXPECT_EQ(cubes(s1[1]), (V{"-01", "-10"}));
    EXPECT_EQ(cubes(s1[2]), (V{"1-1", "11-"}));
    // The first parent comes from the group with fewer ones: 001 from group 1 and 101 from group 2
    // glue into -01.
    EXPECT_EQ(Texts(s1[1][0].from), (V{"001", "101"}));
    EXPECT_EQ(Texts(s1[2][1].from), (V{"110", "111"}));
    EXPECT_EQ(Texts(q.primes), (V{"00-", "0-0", "-01", "-10", "1-1", "11-"}));
    EXPECT_TRUE(q.core.empty());
    // One sum per minterm with primes counted from 0. Row 0 is held by 00- and 0-0, giving {0, 1};
    // row 5 (101) by -01 and 1-1, giving {2, 4}. Each row has two holders, which is why the core
    // is empty.
    EXPECT_EQ(q.petrick, (std::vector<std::vector<int>>{{0, 1}, {0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 5}}));
    // Petrick's product multiplied out: five irredundant forms, two of six literals.
    using VV = std::vector<std::vector<int>>;
    // No sum contains another, so nothing is absorbed before multiplying and the factors are the
    // sums themselves.
    EXPECT_EQ(q.factors, q.petrick);
    ASSERT_EQ(q.expansion.size(), 6u);
    // The first multiplication, (P1 ∨ P2)(P1 ∨ P3). P1 times P1 is P1 itself, and the products
    // P1P3 and P1P2 contain it, so absorption leaves P1 and P2P3.
    EXPECT_EQ(q.expansion[1].expanded, (VV{{0}, {0, 2}, {0, 1}, {1, 2}}));
    EXPECT_EQ(q.expansion[1].products, (VV{{0}, {1, 2}}));
    EXPECT_TRUE(q.expansionWhole);
    // Each prime here has two literals, so the covers of three primes cost 6 and those of four
    // cost 8. Both kinds are irredundant, but only the first are minimal.
    EXPECT_EQ(q.irredundant, (VV{{0, 1, 4, 5}, {0, 2, 3, 5}, {0, 3, 4}, {1, 2, 3, 4}, {1, 2, 5}}));
    EXPECT_EQ(q.minimal, (VV{{0, 3, 4}, {1, 2, 5}}));
    // The one the minimiser gives, first among the candidates.
    ASSERT_EQ(q.candidates.size(), 2u);
    EXPECT_EQ(q.candidates[0].primes, (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(q.candidates[1].primes, (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(q.candidates[0].literals, 6);
    EXPECT_EQ(q.candidates[1].literals, 6);
    EXPECT_EQ(q.cover, (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(q.literals, 6);
    EXPECT_EQ(q.text, "¬x1¬x3 ∨ ¬x2x3 ∨ x1x2");
    EXPECT_EQ(q.choice,
              "Получили 5 тупиковых ДНФ, из них 2 минимальные (по 6 литералов): P1P4P5 и P2P3P6. Годится любая "
              "минимальная, берём P2P3P6.");
}

// Texts of the choice and the form for the cases a solution meets.
TEST(QuineTest, ChoiceAndFormTexts) {
    // `text` is the expected form and `choice` the sentence explaining how it was picked. The
    // sentence counts primes from 1 and names just those added to the core, as in "P2P3" beside a
    // cover of four terms.
    struct TCase {
        const char* name;
        TBitFunction f;
        bool cnf;
        const char* text;
        const char* choice;
    };
    const TCase cases[] = {
        {"zero, DNF", TBitFunction(3), false, "0", "Единиц у функции нет: минимальная ДНФ равна 0."},
        {"one, CNF", FromRows(2, {0, 1, 2, 3}), true, "1", "Нулей у функции нет: минимальная КНФ равна 1."},
        {"one, DNF",
         FromRows(2, {0, 1, 2, 3}),
         false,
         "1",
         "Ядро покрывает все наборы: тупиковая ДНФ одна — само ядро, она и есть минимальная."},
        {"zero, CNF",
         TBitFunction(1),
         true,
         "0",
         "Ядро покрывает все наборы: тупиковая КНФ одна — само ядро, она и есть минимальная."},
        // The zeros 3 and 4 of the cyclic example: two clauses, both core.
        {"cyclic, CNF",
         FromRows(3, {0, 1, 2, 5, 6, 7}),
         true,
         "(¬x1 ∨ x2 ∨ x3) ∧ (x1 ∨ ¬x2 ∨ ¬x3)",
         "Ядро покрывает все наборы: тупиковая КНФ одна — само ядро, она и есть минимальная."},
        // The core leaves three rows open, two of them with the same sum.
        {"four cheapest",
         FromRows(4, {0, 1, 2, 3, 5, 7, 8, 10, 12, 13, 15}),
         false,
         "x1x2¬x3 ∨ ¬x1¬x2 ∨ ¬x2¬x4 ∨ x2x4",
         "Получили 4 тупиковые ДНФ, и все они минимальные (по 9 литералов). Годится любая минимальная, берём P2P3."},
        {"one row open",
         FromRows(4, {0, 3, 4}),
         true,
         "(x3 ∨ ¬x4) ∧ (¬x3 ∨ x4) ∧ (¬x2 ∨ ¬x3) ∧ ¬x1",
         "Получили 2 тупиковые КНФ, и все они минимальные (по 7 литералов). Годится любая минимальная, берём P4."},
        {"cheaper than the next",
         FromRows(4, {2, 3, 4, 5, 8}),
         true,
         "(x1 ∨ x2 ∨ x3) ∧ (¬x2 ∨ ¬x3) ∧ (¬x1 ∨ ¬x4) ∧ (¬x1 ∨ ¬x3) ∧ (¬x1 ∨ ¬x2)",
         "Получили 2 тупиковые КНФ, из них 1 минимальная (11 литералов): P4."},
    };
    for (const TCase& c : cases) {
        // All cases run through the same two checks, so the name is what tells a failing one
        // apart.
        SCOPED_TRACE(c.name);
        const TQuineSolution q = SolveQuine(c.f, c.cnf);
        EXPECT_EQ(q.text, c.text);
        EXPECT_EQ(q.choice, c.choice);
    }
}

// The typed cube against its text: its counts, the rows it holds, its
// term on the ones and on the zeros, its row.
TEST(QuineTest, CubeAgreesWithItsText) {
    // 3 + 9 + 27 + 81 = 120 cubes, each converted from text and then compared with the text
    // helpers of this file.
    for (int n = 1; n <= 4; ++n)
        for (const std::string& text : AllCubes(n)) {
            SCOPED_TRACE(text);
            const TQuineCube c = test::Cube(text);
            EXPECT_EQ(c.Text(), text);
            EXPECT_EQ(c.Literals(), n - std::count(text.begin(), text.end(), '-'));
            EXPECT_EQ(c.Ones(), std::count(text.begin(), text.end(), '1'));
            // The lowest row of a cube has zeros in place of its dashes: "1-0" holds rows 4 and 6,
            // so Row() must give 4.
            int64_t first = -1;
            for (int64_t r = 0; r < (int64_t{1} << n); ++r) {
                EXPECT_EQ(c.Covers(r), Holds(text, r)) << "row " << r;
                if (first < 0 && Holds(text, r)) first = r;
            }
            EXPECT_EQ(c.Row(), first);
            EXPECT_EQ(c.Term(false), TermOfCube(text, false));
            EXPECT_EQ(c.Term(true), TermOfCube(text, true));
            // Only a cube without dashes is a single row, so only there does building it back from
            // the row have to give the same cube.
            if (text.find('-') == std::string::npos) {
                EXPECT_EQ(TQuineCube::OfRow(n, c.Row()), c);
            }
        }
}

// A partly defined function: the unspecified rows take part in every stage
// as the minterms do, the primes are those of the minterms and the
// unspecified rows together, those of unspecified rows alone are dropped,
// the chart's columns are the minterms only, and the cover is the cheapest
// (by every set of primes when they are few, and against Minimize).
void ExpectSoundPartialSolution(const TPartialFunction& f, bool cnf) {
    SCOPED_TRACE(std::string(cnf ? "CNF" : "DNF") + " of " + PartialVectorText(f));
    const int n = f.Variables();
    const TQuineSolution q = SolveQuine(f, cnf);
    std::vector<int64_t> minterms, free;
    for (int64_t r = 0; r < f.Rows(); ++r) {
        // Specified is asked first, so At is read only where the function has a value.
        if (!f.Specified(r)) free.push_back(r);
        else if (f.At(r) != cnf) minterms.push_back(r);
    }
    ASSERT_EQ(q.minterms, minterms);
    EXPECT_EQ(q.dontCares, free);
    // A cube may hold minterms and unspecified rows, never a specified row of the other value.
    auto allowed = [&](const std::string& c) {
        for (int64_t r = 0; r < f.Rows(); ++r)
            if (Holds(c, r) && f.Specified(r) && f.At(r) == cnf) return false;
        return true;
    };
    // Such a cube holds no minterm, so it can't help a cover. Together with `allowed` it separates
    // the primes of the chart from the dropped ones.
    auto onlyFree = [&](const std::string& c) {
        for (int64_t r = 0; r < f.Rows(); ++r)
            if (Holds(c, r) && f.Specified(r)) return false;
        return true;
    };
    // The one-step widening of IsPrime, but with `allowed` as the condition, so a cube may grow
    // over unspecified rows. Primes made of unspecified rows alone pass too and are told apart
    // later.
    auto prime = [&](const std::string& c) {
        if (!allowed(c)) return false;
        for (size_t i = 0; i < c.size(); ++i) {
            if (c[i] == '-') continue;
            std::string wider = c;
            wider[i] = '-';
            if (allowed(wider)) return false;
        }
        return true;
    };
    // With no minterms there is nothing to cover, even if unspecified rows remain: they are free
    // to take the other value, and the form is a constant. The checks below need a stage 0, so the
    // function ends here.
    if (minterms.empty()) {
        EXPECT_TRUE(q.stages.empty());
        EXPECT_EQ(q.text, cnf ? "1" : "0");
        return;
    }
    std::vector<int64_t> listed;
    for (const auto& group : q.stages.at(0).groups)
        for (const TImplicant& m : group) {
            // A cube of stage 0 is one row, so Row() names it completely.
            listed.push_back(m.cube.Row());
            EXPECT_EQ(m.unspecified, !f.Specified(m.cube.Row())) << m.cube.Text();
        }
    std::sort(listed.begin(), listed.end());
    std::vector<int64_t> both = minterms;
    both.insert(both.end(), free.begin(), free.end());
    std::sort(both.begin(), both.end());
    EXPECT_EQ(listed, both);
    std::vector<std::string> unglued;
    for (size_t k = 0; k < q.stages.size(); ++k) {
        std::vector<std::string> cubes;
        for (const auto& group : q.stages[k].groups)
            for (const TImplicant& m : group) cubes.push_back(m.cube.Text());
        for (const auto& group : q.stages[k].groups)
            for (const TImplicant& m : group) {
                const std::string cube = m.cube.Text();
                EXPECT_TRUE(allowed(cube)) << cube;
                // The mark means that all rows of the cube are unspecified. One minterm clears it:
                // in the textbook example below 000 is a minterm and 001 is not specified, so 00-
                // is unmarked.
                EXPECT_EQ(m.unspecified, onlyFree(cube)) << cube;
                bool partner = false;
                // The loop meets the cube itself as well, and Glue gives nothing for equal cubes.
                for (const std::string& other : cubes) partner |= !Glue(cube, other).empty();
                EXPECT_EQ(m.glued, partner) << cube;
                if (!m.glued) unglued.push_back(cube);
            }
    }
    // The primes in the chart and the dropped ones: every prime, each once.
    std::vector<std::string> got = Texts(q.primes), dropped = Texts(q.dropped), all;
    for (const std::string& c : got) EXPECT_FALSE(onlyFree(c)) << c;
    for (const std::string& c : dropped) EXPECT_TRUE(onlyFree(c)) << c;
    // Chart primes and dropped primes together must be exactly the unglued cubes. Because both
    // lists are sorted but not made unique, a prime put into both would be noticed.
    got.insert(got.end(), dropped.begin(), dropped.end());
    std::sort(got.begin(), got.end());
    std::sort(unglued.begin(), unglued.end());
    EXPECT_EQ(got, unglued);
    for (const std::string& c : AllCubes(n))
        if (prime(c)) all.push_back(c);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(got, all);
    // The chart: the minterms only.
    const std::vector<std::string> primes = Texts(q.primes);
    ASSERT_EQ(q.chart.size(), primes.size());
    for (size_t p = 0; p < primes.size(); ++p) {
        ASSERT_EQ(q.chart[p].size(), minterms.size());
        for (size_t m = 0; m < minterms.size(); ++m) EXPECT_EQ(q.chart[p][m], Holds(primes[p], minterms[m]));
    }
    // The cover: every minterm, no specified row of the other value.
    int64_t literals = 0;
    for (int p : q.cover) {
        const std::string& c = primes[static_cast<size_t>(p)];
        EXPECT_TRUE(allowed(c)) << c;
        literals += static_cast<int64_t>(n - std::count(c.begin(), c.end(), '-'));
    }
    // Only the minterms are required. An unspecified row may end up on either side, and the
    // specified rows of the other value were excluded above through `allowed`.
    for (int64_t r : minterms) {
        bool covered = false;
        for (int p : q.cover) covered |= Holds(primes[static_cast<size_t>(p)], r);
        EXPECT_TRUE(covered) << "row " << r;
    }
    EXPECT_EQ(q.literals, literals);
    // An independent search over all sets of primes, with no use of the core, limited to 16 primes
    // or 65535 non-empty sets. The empty set is skipped because at least one minterm is left at
    // this point.
    if (primes.size() <= 16) {
        // A starting cost no real cover reaches, so the first covering set replaces it.
        std::pair<int64_t, size_t> best{INT64_MAX, 0};
        for (uint32_t set = 1; set < (uint32_t{1} << primes.size()); ++set) {
            int64_t cost = 0;
            bool covers = true;
            for (int64_t r : minterms) {
                bool any = false;
                for (size_t p = 0; p < primes.size() && !any; ++p) any = ((set >> p) & 1) && Holds(primes[p], r);
                covers = covers && any;
            }
            if (!covers) continue;
            for (size_t p = 0; p < primes.size(); ++p)
                if ((set >> p) & 1)
                    cost += static_cast<int64_t>(n - std::count(primes[p].begin(), primes[p].end(), '-'));
            // Pairs compare literals first and then the number of terms, the same order as in
            // ExpectIrredundantByBruteForce.
            best = std::min(best, {cost, static_cast<size_t>(std::popcount(set))});
        }
        EXPECT_EQ(std::make_pair(q.literals, q.cover.size()), best);
    }
    const TMinimalForm minimal = Minimize(f, cnf, std::chrono::seconds(10));
    ASSERT_TRUE(minimal.exact);
    EXPECT_EQ(q.literals, minimal.literals);
    EXPECT_EQ(q.cover.size(), minimal.terms.size());
    // The irredundant forms over the specified rows only, and the minimiser's form taken.
    std::vector<int> rest;
    // As for a fully defined function, only primes that hold a minterm the core leaves open can
    // appear in an irredundant cover beside it.
    for (size_t p = 0; p < q.primes.size(); ++p) {
        if (std::binary_search(q.core.begin(), q.core.end(), static_cast<int>(p))) continue;
        bool useful = false;
        for (size_t m = 0; m < minterms.size(); ++m) useful |= q.chart[p][m] && !Covers(q, q.core, m);
        if (useful) rest.push_back(static_cast<int>(p));
    }
    if (rest.size() <= 14) ExpectIrredundantByBruteForce(q, q.core, rest, n);
    std::vector<TTerm> ours;
    for (int p : q.cover) ours.push_back(q.primes[static_cast<size_t>(p)].Term(cnf));
    std::vector<TTerm> theirs = minimal.terms;
    // Both lists get the same order, so the comparison is between sets of terms and doesn't depend
    // on how the cover is arranged.
    SortTerms(ours);
    SortTerms(theirs);
    EXPECT_EQ(ours, theirs) << q.text;
}

TEST(QuineTest, EveryPartialFunctionOfUpToThreeVariables) {
    for (int n = 1; n <= 3; ++n) {
        const int rows = 1 << n;
        int total = 1;
        // Each row takes one of three states, so there are 9, 81 and 6561 functions for one, two
        // and three variables.
        for (int r = 0; r < rows; ++r) total *= 3;
        for (int k = 0; k < total; ++k) {
            std::string vector;
            // The base-3 digits of k are read lowest first and become the rows from 0 upwards, so
            // each k gives a different vector.
            for (int r = 0, v = k; r < rows; ++r, v /= 3) vector += "01-"[v % 3];
            const TPartialFunction f = PartialVectorFunction(vector);
            ExpectSoundPartialSolution(f, false);
            ExpectSoundPartialSolution(f, true);
        }
    }
}

TEST(QuineTest, RandomPartialFunctionsOfFourToSixVariables) {
    std::mt19937_64 rng(20270103);
    for (int n = 4; n <= 6; ++n)
        for (int i = 0; i < 40; ++i) {
            std::string vector;
            for (int64_t r = 0; r < (int64_t{1} << n); ++r) vector += "01-"[rng() % 3];
            const TPartialFunction f = PartialVectorFunction(vector);
            ExpectSoundPartialSolution(f, false);
            ExpectSoundPartialSolution(f, true);
        }
}

// f = (1-0- 01-1): the minimal DNF ¬x1¬x2 ∨ x3 takes the unspecified rows
// 2 and 4 into x3 (without them the best is ¬x1¬x2¬x3 ∨ x1x3, 5 literals);
// on the zeros the cube 0-1 is of unspecified rows only and is dropped.
TEST(QuineTest, TextbookPartialFunction) {
    const TPartialFunction f = PartialVectorFunction("1-0-01-1");
    using V = std::vector<std::string>;
    const TQuineSolution d = SolveQuine(f, false);
    EXPECT_EQ(d.minterms, (std::vector<int64_t>{0, 5, 7}));
    // Counted from 0 the unspecified rows are 1, 3 and 6. Rows 1 and 3 join the ones 5 and 7 in
    // --1, while row 6 would be needed only by 11-, which stays out of the cover.
    EXPECT_EQ(d.dontCares, (std::vector<int64_t>{1, 3, 6}));
    ASSERT_GE(d.stages.size(), 3u);
    ASSERT_EQ(d.stages[0].groups[1].size(), 1u);
    EXPECT_EQ(d.stages[0].groups[1][0].cube.Text(), "001");
    EXPECT_TRUE(d.stages[0].groups[1][0].unspecified);
    EXPECT_FALSE(d.stages[0].groups[0][0].unspecified);
    EXPECT_EQ(Texts(d.primes), (V{"00-", "11-", "--1"}));
    EXPECT_TRUE(d.dropped.empty());
    EXPECT_EQ(d.text, "¬x1¬x2 ∨ x3");
    // Row 0 is held only by 00- and row 5 only by --1, so these two primes are forced: 2 + 1 = 3
    // literals.
    EXPECT_EQ(d.literals, 3);
    // With the unspecified rows set to 0 the ones are just 0, 5 and 7. Then 000 has no partner and
    // costs 3 literals, and 1-1 costs 2.
    EXPECT_EQ(SolveQuine(f.Completed(false), false).literals, 5);

    const TQuineSolution c = SolveQuine(f, true);
    EXPECT_EQ(c.minterms, (std::vector<int64_t>{2, 4}));
    EXPECT_EQ(Texts(c.dropped), (V{"0-1"}));
    EXPECT_EQ(Texts(c.primes), (V{"01-", "-10", "1-0"}));
    // The columns are the zeros 2 and 4. Row 2 is held by 01- and by -10, row 4 by 1-0 alone, so
    // only the third prime is core and either of the others completes it for 2 + 2 literals.
    EXPECT_EQ(c.chart, (std::vector<std::vector<bool>>{{true, false}, {true, false}, {false, true}}));
    EXPECT_EQ(c.core, (std::vector<int>{2}));
    EXPECT_EQ(c.literals, 4);
    EXPECT_EQ(c.cover.size(), 2u);

    // Σm(1, 3, 7, 11, 15) + d(0, 2, 5): x3x4 and either ¬x1¬x2 or ¬x1x4, 4 literals.
    std::string vector(16, '0');
    for (int r : {1, 3, 7, 11, 15}) vector[static_cast<size_t>(r)] = '1';
    for (int r : {0, 2, 5}) vector[static_cast<size_t>(r)] = '-';
    const TQuineSolution m = SolveQuine(PartialVectorFunction(vector), false);
    EXPECT_EQ(m.literals, 4);
    // x3x4 takes 3, 7, 11 and 15 and leaves row 1 open. It is held by 00-- (with 0 and 2
    // unspecified) and by 0--1 (with 5 unspecified) at the same cost, so the test accepts either
    // form and expects two candidates.
    EXPECT_TRUE(m.text == "¬x1¬x2 ∨ x3x4" || m.text == "¬x1x4 ∨ x3x4") << m.text;
    EXPECT_EQ(m.candidates.size(), 2u);
}

// A seeded sample of functions of four variables: every irredundant form
// against every set of primes, the minimal ones, the minimiser's form taken.
TEST(QuineTest, SampleOfFunctionsOfFourVariables) {
    std::mt19937_64 rng(20270104);
    for (int i = 0; i < 1500; ++i) {
        TBitFunction f(4);
        // The low 16 bits are the values on the 16 rows. Functions are drawn independently and may
        // repeat.
        const uint64_t bits = rng() & 0xFFFF;
        for (int64_t r = 0; r < 16; ++r) f.Set(r, (bits >> r) & 1);
        ExpectSoundSolution(f, false);
        ExpectSoundSolution(f, true);
    }
}

// Every function of four variables, against definitions that share nothing
// with the method: the primes as the maximal cubes inside the ones, the
// irredundant covers by branching on the first open row over the primes
// that hold it (every irredundant cover comes out of some branch), then
// kept only when no prime of them can go. The CNF is the same on the zeros.
// Split in parts so that they run side by side.
class EveryFunctionOfFourVariables : public testing::TestWithParam<uint32_t> {};

TEST_P(EveryFunctionOfFourVariables, IrredundantAndMinimalFormsAgainstEveryCover) {
    // Part p takes the functions p, p + 8, p + 16 and so on, 8192 of the 65536. The number must
    // agree with the range the suite is instantiated with, or some functions would be left out or
    // run twice.
    constexpr uint32_t kParts = 8;
    // The 81 cubes as row masks, with their literals.
    struct TRowCube {
        uint16_t rows;
        int literals;
    };
    std::vector<TRowCube> cubes;
    // The code is a cube in base 3, one digit per variable from x1: 0 and 1 are a fixed value, 2
    // is a dash that constrains nothing. Code 80 is all dashes, with mask 0xFFFF and no literals.
    for (int code = 0; code < 81; ++code) {
        uint16_t rows = 0xFFFF;
        int literals = 0, c = code;
        for (int v = 0; v < 4; ++v, c /= 3) {
            if (c % 3 == 2) continue;
            ++literals;
            uint16_t half = 0;
            // `half` collects the rows where the variable has the value of the digit, with x1 as
            // the highest bit of the row. For x1 = 1 these are rows 8 to 15, mask 0xFF00.
            // Intersecting the halves of all fixed variables leaves the rows of the cube.
            for (int r = 0; r < 16; ++r)
                if (((r >> (3 - v)) & 1) == c % 3) half = static_cast<uint16_t>(half | (1u << r));
            rows &= half;
        }
        cubes.push_back({rows, literals});
    }
    // Different cubes hold different sets of rows, so equal masks mean equal cubes. This allows
    // comparison with the solution without sharing its representation or its numbering of primes.
    auto rowsOf = [](const TQuineCube& c) {
        uint16_t rows = 0;
        for (int r = 0; r < 16; ++r)
            if (c.Covers(r)) rows = static_cast<uint16_t>(rows | (1u << r));
        return rows;
    };
    for (uint32_t bits = GetParam(); bits < 0x10000; bits += kParts) {
        for (bool cnf : {false, true}) {
            // For the CNF the zeros of f play the part of the ones. The cast drops the upper half
            // that inverting a 32-bit number fills with ones.
            const auto ones = static_cast<uint16_t>(cnf ? ~bits : bits);
            TBitFunction f(4);
            for (int64_t r = 0; r < 16; ++r) f.Set(r, (bits >> r) & 1);
            const TQuineSolution q = SolveQuine(f, cnf);
            SCOPED_TRACE(testing::Message() << "f = " << bits << (cnf ? " CNF" : " DNF"));

            std::vector<TRowCube> primes;
            for (const TRowCube& c : cubes) {
                // A mask with a bit outside `ones` is not an implicant.
                if (c.rows == 0 || (c.rows & ~ones) != 0) continue;
                bool maximal = true;
                // Prime means that no strictly larger cube around this one still fits inside
                // `ones`. Checking all 81 cubes avoids any gluing.
                for (const TRowCube& d : cubes)
                    maximal &= !(d.rows != c.rows && (d.rows & c.rows) == c.rows && (d.rows & ~ones) == 0);
                if (maximal) primes.push_back(c);
            }
            std::vector<uint16_t> expectedPrimes, gotPrimes;
            for (const TRowCube& p : primes) expectedPrimes.push_back(p.rows);
            for (const TQuineCube& p : q.primes) gotPrimes.push_back(rowsOf(p));
            std::sort(expectedPrimes.begin(), expectedPrimes.end());
            std::sort(gotPrimes.begin(), gotPrimes.end());
            // Fatal, since comparing covers makes no sense when the primes already differ.
            ASSERT_EQ(gotPrimes, expectedPrimes);

            // Covers as sets of prime masks (bit i: primes[i]).
            std::set<uint64_t> covers;
            // A std::function so that the lambda can call itself. Each call covers at least one
            // more row, so the depth is at most 16, and no branch gets stuck because each row to
            // be covered lies in some prime.
            std::function<void(uint64_t, uint16_t)> branch = [&](uint64_t chosen, uint16_t covered) {
                const auto open = static_cast<uint16_t>(ones & ~covered);
                if (open == 0) {
                    covers.insert(chosen);
                    return;
                }
                // Any cover must hold the lowest open row by one of its primes, so trying all
                // primes with that row misses no irredundant cover. The same set can be reached in
                // different orders, and the std::set keeps it once.
                const int row = std::countr_zero(open);
                for (size_t i = 0; i < primes.size(); ++i)
                    if ((primes[i].rows >> row) & 1)
                        branch(chosen | (uint64_t{1} << i), static_cast<uint16_t>(covered | primes[i].rows));
            };
            // When there is nothing to cover, this records the empty set at once. The solution is
            // then expected to list a single cover without primes.
            branch(0, 0);
            auto rowsCovered = [&](uint64_t set) {
                uint16_t rows = 0;
                for (size_t i = 0; i < primes.size(); ++i)
                    if ((set >> i) & 1) rows = static_cast<uint16_t>(rows | primes[i].rows);
                return rows;
            };
            auto cost = [&](uint64_t set) {
                int literals = 0;
                for (size_t i = 0; i < primes.size(); ++i)
                    if ((set >> i) & 1) literals += primes[i].literals;
                return std::make_pair(literals, std::popcount(set));
            };
            std::set<std::vector<uint16_t>> irredundant, minimal;
            std::pair<int, int> least{1 << 30, 0};
            std::vector<uint64_t> kept;
            for (uint64_t set : covers) {
                bool needed = true;
                // Stops at the first prime whose removal leaves all rows covered, because one such
                // prime is enough to reject the set.
                for (size_t i = 0; i < primes.size() && needed; ++i)
                    if ((set >> i) & 1) needed = rowsCovered(set & ~(uint64_t{1} << i)) != ones;
                if (!needed) continue;
                kept.push_back(set);
                least = std::min(least, cost(set));
            }
            // The two sides number their primes differently, so a cover is compared as the sorted
            // list of its primes' row masks.
            auto masks = [&](uint64_t set) {
                std::vector<uint16_t> m;
                for (size_t i = 0; i < primes.size(); ++i)
                    if ((set >> i) & 1) m.push_back(primes[i].rows);
                std::sort(m.begin(), m.end());
                return m;
            };
            for (uint64_t set : kept) {
                irredundant.insert(masks(set));
                if (cost(set) == least) minimal.insert(masks(set));
            }
            auto gotMasks = [&](const std::vector<int>& cover) {
                std::vector<uint16_t> m;
                for (int p : cover) m.push_back(rowsOf(q.primes[static_cast<size_t>(p)]));
                std::sort(m.begin(), m.end());
                return m;
            };
            ASSERT_TRUE(q.expansionWhole);
            ASSERT_TRUE(q.minimalWhole);
            std::set<std::vector<uint16_t>> gotIrredundant, gotMinimal;
            for (const auto& c : q.irredundant) gotIrredundant.insert(gotMasks(c));
            for (const auto& c : q.minimal) gotMinimal.insert(gotMasks(c));
            // The sets hide repetitions, so the sizes are compared too: a form listed twice by the
            // solution fails here.
            EXPECT_EQ(q.irredundant.size(), irredundant.size());
            EXPECT_EQ(gotIrredundant, irredundant);
            EXPECT_EQ(q.minimal.size(), minimal.size());
            EXPECT_EQ(gotMinimal, minimal);
            EXPECT_EQ(minimal.count(gotMasks(q.cover)), 1u);
            // Stops this part at the first bad function, so that one fault doesn't produce
            // messages for thousands of others.
            if (HasFailure()) return;
        }
    }
}

// The range excludes its end and gives the parts 0 to 7, matching kParts in the test.
INSTANTIATE_TEST_SUITE_P(QuineTest, EveryFunctionOfFourVariables, testing::Range(0u, 8u));

// The count sentence agrees with the forms and with its numerals, for every
// function of three variables and a sample of four.
TEST(QuineTest, CountSentenceAgreesWithTheForms) {
    std::mt19937_64 rng(20270105);
    std::vector<TBitFunction> functions;
    // All 256 functions of three variables, followed by random ones of four, for which only the
    // low 16 bits of each number are used.
    for (uint32_t bits = 0; bits < 256; ++bits) {
        TBitFunction f(3);
        for (int64_t r = 0; r < 8; ++r) f.Set(r, (bits >> r) & 1);
        functions.push_back(f);
    }
    for (int i = 0; i < 300; ++i) {
        TBitFunction f(4);
        const uint64_t bits = rng();
        for (int64_t r = 0; r < 16; ++r) f.Set(r, (bits >> r) & 1);
        functions.push_back(f);
    }
    for (const TBitFunction& f : functions)
        for (bool cnf : {false, true}) {
            const TQuineSolution q = SolveQuine(f, cnf);
            // When the core covers everything there is nothing to count and the sentence has a
            // different wording, checked in ChoiceAndFormTexts.
            if (q.petrick.empty()) continue;
            SCOPED_TRACE(q.choice);
            ASSERT_TRUE(q.expansionWhole);
            const std::string form = cnf ? "КНФ" : "ДНФ";
            const auto k = static_cast<int64_t>(q.irredundant.size());
            const auto m = static_cast<int64_t>(q.minimal.size());
            // rfind with position 0 looks only at the start, so this checks that the sentence
            // begins with the count in the right grammatical form.
            EXPECT_EQ(q.choice.rfind(
                          "Получили " + CountText(k, "тупиковую " + form, "тупиковые " + form, "тупиковых " + form), 0),
                      0u);
            // The part about how many of the forms are minimal appears only if some are not. When
            // all are, the wording is different.
            if (m < k) {
                EXPECT_NE(q.choice.find(", из них " + CountText(m, "минимальная", "минимальные", "минимальных")),
                          std::string::npos);
            }
            // Every minimal form named, when they are few.
            if (m < k && m <= 12)
                for (const auto& cover : q.minimal) {
                    std::string name;
                    // The sentence leaves out the core and counts from 1, so the indices {1, 2, 5}
                    // with an empty core read P2P3P6.
                    for (int p : cover)
                        if (!std::binary_search(q.core.begin(), q.core.end(), p)) name += "P" + std::to_string(p + 1);
                    EXPECT_NE(q.choice.find(name), std::string::npos) << name;
                }
            EXPECT_EQ(q.choice.find("Дешевле"), std::string::npos);
        }
}

// The vectors of the solutions handed in: every cover as cheap is named,
// none cut off.
TEST(QuineTest, EveryCheapestCoverOfTheVectorsHandedIn) {
    using VV = std::vector<std::vector<int>>;
    const TQuineSolution a = SolveQuine(VectorFunction("1111001111011111"), false);
    EXPECT_EQ(a.irredundant.size(), 15u);
    // Indices count from 0 here and from 1 in the sentence below: {1, 3, 7, 8} is P2P4P8P9.
    EXPECT_EQ(a.minimal, (VV{{0, 2, 4, 6}, {0, 4, 5, 6}, {0, 4, 6, 7}, {1, 2, 3, 8}, {1, 3, 5, 8}, {1, 3, 7, 8}}));
    EXPECT_EQ(a.choice,
              "Получили 15 тупиковых ДНФ, из них 6 минимальных (по 8 литералов): P1P3P5P7, P1P5P6P7, P1P5P7P8, "
              "P2P3P4P9, P2P4P6P9 и P2P4P8P9. Годится любая минимальная, берём P2P4P8P9.");
    // Equal sums and sums holding another leave seven factors.
    EXPECT_EQ(a.factors, (VV{{0, 1}, {0, 3}, {3, 6}, {1, 4}, {2, 5, 7}, {4, 8}, {6, 8}}));

    const TQuineSolution b = SolveQuine(VectorFunction("0011010000100110"), true);
    EXPECT_EQ(b.factors, (VV{{0, 1}, {1, 3}, {2, 4}, {3, 4}}));
    ASSERT_EQ(b.expansion.size(), 4u);
    // Multiplying by hand: (P1 ∨ P2)(P2 ∨ P4) = P2 ∨ P1P4 and (P3 ∨ P5)(P4 ∨ P5) = P5 ∨ P3P4.
    // Their product has four terms, P2P5, P2P3P4, P1P4P5 and P1P3P4, and none absorbs another,
    // hence four irredundant forms.
    EXPECT_EQ(b.expansion[3].products, (VV{{0, 2, 3}, {0, 3, 4}, {1, 2, 3}, {1, 4}}));
    EXPECT_EQ(b.irredundant.size(), 4u);
    EXPECT_EQ(b.minimal.size(), 1u);
    EXPECT_EQ(b.choice, "Получили 4 тупиковые КНФ, из них 1 минимальная (10 литералов): P2P5.");

    const TQuineSolution c = SolveQuine(VectorFunction("01010001000110100111010001001101"), true);
    EXPECT_EQ(c.irredundant.size(), 40u);
    EXPECT_EQ(c.minimal.size(), 16u);
    EXPECT_NE(c.choice.find("из них 16 минимальных (по 33 литерала)"), std::string::npos) << c.choice;
    // The sentence names 12 of the 16 minimal forms and only counts the remaining 4.
    EXPECT_NE(c.choice.find(" и ещё 4. "), std::string::npos) << c.choice;
}

// Where the product grows too large to multiply out, the forms are still
// bounded and the minimal ones found; the document says so.
TEST(QuineTest, ExpansionTooLargeIsSaidAndBounded) {
    // Weight 1 to 5 of six variables (0111...1110): many primes, a cyclic chart.
    TBitFunction f(6);
    for (int64_t r = 0; r < 64; ++r) {
        const int w = std::popcount(static_cast<uint64_t>(r));
        // Leaves out just the rows 000000 and 111111, so there are 62 minterms.
        f.Set(r, w >= 1 && w <= 5);
    }
    const TQuineSolution q = SolveQuine(f, false);
    ASSERT_FALSE(q.petrick.empty());
    EXPECT_FALSE(q.expansionWhole);
    // An unfinished product yields no list of irredundant forms at all, rather than a partial one
    // that could be taken for complete. The minimal covers must still be found and include the
    // chosen one.
    EXPECT_TRUE(q.irredundant.empty());
    ASSERT_FALSE(q.minimal.empty());
    EXPECT_NE(std::find(q.minimal.begin(), q.minimal.end(), q.cover), q.minimal.end());
    // The recorded steps must stay short, because the document writes them out. Both the raw
    // products and those left after absorption are limited to 16.
    for (const auto& step : q.expansion) {
        EXPECT_LE(step.products.size(), 16u);
        EXPECT_LE(step.expanded.size(), 16u);
    }
    const TSolution s = SolveFunction(f);
    std::ostringstream out;
    WriteSolution(out, s, TDocumentFormat::Text);
    const std::string doc = out.str();
    EXPECT_LT(doc.size(), 400'000u);
    EXPECT_NE(doc.find("дальше его не ведём, и все тупиковые ДНФ не выписываем"), std::string::npos);
    int tables = 0;
    EXPECT_TRUE(test::TextTablesAligned(doc, tables));
    // Every format takes the new tables and formulas.
    for (const char* vector : {"1111001111011111", "0011010000100110"}) {
        const TSolution v = SolveFunction(VectorFunction(vector));
        std::ostringstream tex, html, text;
        WriteSolution(tex, v, TDocumentFormat::Latex);
        WriteSolution(html, v, TDocumentFormat::Html);
        WriteSolution(text, v, TDocumentFormat::Text);
        EXPECT_TRUE(test::LatexBalanced(tex.str()));
        EXPECT_TRUE(test::LatexCharactersSet(tex.str()));
        EXPECT_TRUE(test::HtmlBalanced(html.str()));
        EXPECT_TRUE(test::TextTablesAligned(text.str(), tables));
    }
    std::ostringstream tex;
    // The document with the broken-off expansion has its own wording, so it is checked in LaTeX as
    // well as in text.
    WriteSolution(tex, s, TDocumentFormat::Latex);
    EXPECT_TRUE(test::LatexBalanced(tex.str()));
    EXPECT_TRUE(test::LatexCharactersSet(tex.str()));
}

// The document: the expansion with absorption, the forms with the minimal
// ones marked, the form in the order of its cover; the CNF in its own words.
TEST(QuineTest, DocumentShowsThePetrickExpansionAndTheCnfInItsOwnWords) {
    auto write = [](const char* vector) {
        // Unwrapped, for whole sentences.
        TDocumentOptions options;
        options.textWidth = kMaxTextWidth;
        std::ostringstream out;
        WriteSolution(out, SolveFunction(VectorFunction(vector)), TDocumentFormat::Text, options);
        return out.str();
    };
    const std::string a = write("1111001111011111");
    // Cuts at the heading of the CNF section, so a phrase that occurs only there can't satisfy the
    // checks meant for the DNF.
    const std::string dnf = a.substr(0, a.find("8. Минимальная КНФ"));
    // The expansion line follows from the factors {0, 1} and {0, 3} of this vector: of the four
    // products, P1P4 and P1P2 contain P1 and are absorbed, which leaves P1 ∨ P2P4.
    for (const char* needle : {"вычёркиваем по закону поглощения X(X ∨ Y) = X",
                               "1. (P1 ∨ P2)(P1 ∨ P4) = P1 ∨ P1P4 ∨ P1P2 ∨ P2P4 = P1 ∨ P2P4",
                               "X ∨ XY = X",
                               "Ax ∨ A¬x = A",
                               "Каждое слагаемое — тупиковая ДНФ",
                               "15  P2P4P8P9    4           8          да           ¬x2¬x3 ∨ ¬x1x3 ∨ x1x4 ∨ x1x2",
                               "Покрытие: P2 ∨ P4 ∨ P8 ∨ P9, литералов: 8.",
                               "f = ¬x2¬x3 ∨ ¬x1x3 ∨ x1x4 ∨ x1x2"})
        EXPECT_NE(dnf.find(needle), std::string::npos) << needle;

    const std::string b = write("0011010000100110");
    // If the heading were absent, find would return npos and substr would throw, so the test would
    // fail instead of searching the wrong text.
    const std::string cnf = b.substr(b.find("8. Минимальная КНФ"));
    for (const char* needle : {"(A ∨ x)(A ∨ ¬x) = A",
                               "Простые имплиценты",
                               "Имплицентная матрица",
                               "покрывающих его имплицент",
                               "Получили 4 тупиковые КНФ, из них 1 минимальная (10 литералов): P2P5."})
        EXPECT_NE(cnf.find(needle), std::string::npos) << needle;
    // The CNF section has its own term for a prime and its own gluing law, so the DNF wording must
    // not turn up there.
    for (const char* gone : {"импликант", "Ax ∨ A¬x"}) EXPECT_EQ(cnf.find(gone), std::string::npos) << gone;
}

TEST(QuineTest, SevenVariablesRefusedInRussian) {
    try {
        SolveQuine(TBitFunction(7), false);
        // Reached only if the call returns normally. An exception of another type isn't caught
        // here and fails the test as well.
        FAIL() << "no error";
    } catch (const TruthError& e) {
        EXPECT_NE(std::string(e.what()).find("от 1 до 6 переменных"), std::string::npos) << e.what();
    }
}

}  // namespace
