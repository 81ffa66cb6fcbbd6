// Minimal forms of functions with unspecified rows: against the least form
// of any completion, on every such function of three variables and random
// ones of four to six; wide ones on the expansion route against the
// completion by zeros (ones for a CNF); the containment tests of the
// reshaping loops with rows free to be covered; stops and limits.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <random>

#include "engine/TruthError.h"
#include "minimize/CubeCalculus.h"
#include "minimize/Minimize.h"
#include "minimize/ProveByEssentials.h"
#include "minimize/Reshape.h"

using namespace truth;

namespace {

constexpr std::chrono::milliseconds kLimit{10000};
// Past the exact route: the completions of wide functions are cut into many
// cubes, and their forms are only the yardstick.
constexpr std::chrono::milliseconds kWideLimit{3000};

using TCost = std::pair<int64_t, size_t>;  // literals, then terms
TCost CostOf(const TMinimalForm& form) { return {form.literals, form.terms.size()}; }

// The function a form of few variables gives, row by row.
TBitFunction FormFunction(const TMinimalForm& form) {
    TBitFunction f(form.variables);
    for (int64_t r = 0; r < f.Rows(); ++r) {
        bool covered = false;
        for (const TTerm& t : form.terms) covered |= t.Covers(form.variables, r, form.cnf);
        f.Set(r, covered != form.cnf);
    }
    return f;
}

// The function of the rows `rows` (bit r for row r) of n <= 6 variables.
TBitFunction Rows(int n, uint64_t rows) {
    TBitFunction f(n);
    for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, (rows >> r) & 1);
    return f;
}

// The least cost of the total minimiser's form over every completion of f
// (n <= 6): a minimal form with free rows is a minimal form of the
// completion that takes its values there.
TCost LeastOverCompletions(const TPartialFunction& f, bool cnf) {
    const int n = f.Variables();
    std::vector<int> free;
    uint64_t ones = 0;
    for (int64_t r = 0; r < f.Rows(); ++r) {
        if (!f.Specified(r)) free.push_back(static_cast<int>(r));
        else if (f.At(r)) ones |= uint64_t{1} << r;
    }
    TCost least{INT64_MAX, 0};
    for (uint64_t pick = 0; pick < (uint64_t{1} << free.size()); ++pick) {
        uint64_t rows = ones;
        for (size_t i = 0; i < free.size(); ++i)
            if ((pick >> i) & 1) rows |= uint64_t{1} << free[i];
        const TMinimalForm form = Minimize(Rows(n, rows), cnf, kLimit);
        EXPECT_TRUE(form.exact);
        least = std::min(least, CostOf(form));
    }
    return least;
}

// The vector of a partial function of n variables from its rows' values:
// 0, 1, or 2 for unspecified.
TPartialFunction FromDigits(const std::vector<int>& digits) {
    std::string s;
    for (int d : digits) s += "01-"[d];
    return PartialVectorFunction(s);
}

void ExpectLeastForm(const TPartialFunction& f, bool cnf, const TCost& least) {
    const TMinimalForm form = Minimize(f, cnf, kLimit);
    EXPECT_TRUE(form.exact);
    EXPECT_EQ(form.cnf, cnf);
    EXPECT_EQ(form.variables, f.Variables());
    EXPECT_TRUE(f.Admits(FormFunction(form)));
    int64_t literals = 0;
    for (const TTerm& t : form.terms) literals += t.Literals();
    EXPECT_EQ(form.literals, literals);
    EXPECT_EQ(CostOf(form), least);
}

// Every function of three variables with unspecified rows (3^8 of them),
// both forms. The least forms of the 256 total functions are listed once.
TEST(MinimizePartial, EveryFunctionOfThreeVariables) {
    std::map<std::pair<uint64_t, bool>, TCost> total;
    for (uint64_t rows = 0; rows < 256; ++rows)
        for (bool cnf : {false, true}) total[{rows, cnf}] = CostOf(Minimize(Rows(3, rows), cnf, kLimit));
    std::vector<int> digits(8);
    for (int code = 0; code < 6561; ++code) {
        for (int r = 0, c = code; r < 8; ++r, c /= 3) digits[static_cast<size_t>(r)] = c % 3;
        const TPartialFunction f = FromDigits(digits);
        SCOPED_TRACE(PartialVectorText(f));
        for (bool cnf : {false, true}) {
            SCOPED_TRACE(cnf ? "CNF" : "DNF");
            uint64_t ones = 0, free = 0;
            for (int r = 0; r < 8; ++r) {
                ones |= uint64_t{digits[static_cast<size_t>(r)] == 1} << r;
                free |= uint64_t{digits[static_cast<size_t>(r)] == 2} << r;
            }
            TCost least{INT64_MAX, 0};
            for (uint64_t sub = free;; sub = (sub - 1) & free) {
                least = std::min(least, total[{ones | sub, cnf}]);
                if (sub == 0) break;
            }
            ExpectLeastForm(f, cnf, least);
        }
    }
}

// Random functions of four to six variables with a few unspecified rows
// each, every completion tried.
TEST(MinimizePartial, RandomFunctionsAgainstEveryCompletion) {
    struct Case {
        int n;
        int freeRows;
        int count;
        uint64_t seed;
    } cases[] = {{4, 10, 12, 41}, {4, 4, 24, 42}, {5, 9, 8, 51}, {5, 12, 3, 52}, {6, 8, 8, 61}, {6, 3, 16, 62}};
    for (const Case& c : cases) {
        std::mt19937_64 rng(c.seed);
        const int rows = 1 << c.n;
        for (int i = 0; i < c.count; ++i) {
            std::vector<int> digits(static_cast<size_t>(rows));
            for (int& d : digits) d = static_cast<int>(rng() & 1);
            std::vector<int> order(static_cast<size_t>(rows));
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), rng);
            for (int j = 0; j < c.freeRows; ++j) digits[static_cast<size_t>(order[static_cast<size_t>(j)])] = 2;
            const TPartialFunction f = FromDigits(digits);
            SCOPED_TRACE(PartialVectorText(f));
            for (bool cnf : {false, true}) {
                SCOPED_TRACE(cnf ? "CNF" : "DNF");
                ExpectLeastForm(f, cnf, LeastOverCompletions(f, cnf));
            }
        }
    }
}

// Free rows that must be taken to reach the least form: the segment a and
// the digits of at least five of a decimal digit in four bits (rows 10..15
// free), and functions that the free rows make constant.
TEST(MinimizePartial, FreeRowsThatMustBeUsed) {
    struct Case {
        const char* vector;
        bool cnf;
        const char* form;
        int64_t literals;
    } cases[] = {
        {"1-", false, "1", 0},
        {"1-", true, "1", 0},
        {"-0", false, "0", 0},
        {"--", false, "0", 0},
        {"--", true, "1", 0},
        {"1-0-", false, "¬x1", 1},
        {"1-0-", true, "¬x1", 1},
        {"1011011111------", false, "x1 ∨ x2x4 ∨ ¬x2¬x4 ∨ x3", 6},
        {"0000011111------", false, "x1 ∨ x2x3 ∨ x2x4", 5},
        {"0000011111------", true, "(x1 ∨ x2) ∧ (x1 ∨ x3 ∨ x4)", 5},
        {"01-1-1-1-1-1-1-1", false, "x4", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vector) + (c.cnf ? " CNF" : " DNF"));
        const TPartialFunction f = PartialVectorFunction(c.vector);
        const TMinimalForm form = Minimize(f, c.cnf, kLimit);
        EXPECT_TRUE(form.exact);
        EXPECT_EQ(form.literals, c.literals);
        EXPECT_EQ(MinimalFormText(form, TNotation::Course), c.form);
        EXPECT_TRUE(f.Admits(FormFunction(form)));
    }
}

// A union of `cubes` random cubes of lo..hi literals over n variables.
std::string RandomUnion(int n, int cubes, int lo, int hi, std::mt19937_64& rng) {
    std::string formula;
    std::vector<int> vars(static_cast<size_t>(n));
    for (int i = 0; i < cubes; ++i) {
        std::iota(vars.begin(), vars.end(), 1);
        std::shuffle(vars.begin(), vars.end(), rng);
        const int count = lo + static_cast<int>(rng() % static_cast<uint64_t>(hi - lo + 1));
        formula += formula.empty() ? "(" : "v(";
        for (int j = 0; j < count; ++j)
            formula +=
                std::string(j ? "^" : "") + (rng() & 1 ? "!" : "") + "x" + std::to_string(vars[static_cast<size_t>(j)]);
        formula += ")";
    }
    return formula;
}

// Past the exact route (both containment tests: a count per cell up to 24
// variables, cubes alone beyond): unions of random cubes with regions left
// free; the form admits the function and costs no more than the form of the
// completion that leaves the free rows out (0 for a DNF, 1 for a CNF).
TEST(MinimizePartial, WideFunctionsOnTheExpansionRoute) {
    struct Case {
        int n;
        int cubes, lo, hi;              // the ones
        int freeCubes, freeLo, freeHi;  // the unspecified rows
        uint64_t seed;
    } cases[] = {{18, 40, 5, 9, 6, 4, 7, 181},
                 {20, 60, 6, 10, 10, 5, 8, 201},
                 {24, 80, 7, 12, 8, 5, 9, 241},
                 {26, 60, 4, 8, 8, 4, 7, 261}};
    for (const Case& c : cases) {
        std::mt19937_64 rng(c.seed);
        const std::string ones = RandomUnion(c.n, c.cubes, c.lo, c.hi, rng);
        const std::string free = RandomUnion(c.n, c.freeCubes, c.freeLo, c.freeHi, rng);
        SCOPED_TRACE(std::to_string(c.n) + " variables: " + ones + " free " + free);
        // The union is what the form covers: the ones of a DNF, the zeros of a CNF.
        auto Case = [&](bool cnf) {
            return TPartialFunction(FormulaFunction(c.n, cnf ? "!(" + ones + ")" : ones),
                                    FormulaFunction(c.n, "!(" + free + ")"));
        };
        for (bool cnf : {false, true}) {
            SCOPED_TRACE(cnf ? "CNF" : "DNF");
            const TPartialFunction f = Case(cnf);
            const TMinimalForm form = Minimize(f, cnf, kWideLimit);
            const TMinimalForm completed = Minimize(f.Completed(cnf), cnf, kWideLimit);
            EXPECT_TRUE(f.Admits(FormulaFunction(c.n, MinimalFormText(form, TNotation::Formula))));
            EXPECT_LE(CostOf(form), CostOf(completed));
            EXPECT_TRUE(form.exact || form.gap == -1 || (form.gap >= 0 && form.gap <= form.literals));
        }
    }
}

// Partial functions of 12 variables whose cores GLPK's tree does not close
// and the search by patches takes on: forms cut short at two limits take
// the function's values wherever it has one, and each one's bound holds for
// the other.
TEST(MinimizePartial, TwelveVariablesWithinEachOthersBounds) {
    std::mt19937_64 rng(1212);
    for (bool cnf : {false, true}) {
        SCOPED_TRACE(cnf ? "cnf" : "dnf");
        TBitFunction values(12), care(12);
        for (int64_t r = 0; r < values.Rows(); ++r) {
            const uint64_t draw = rng() % 10;
            care.Set(r, draw < 8);
            values.Set(r, draw < 4);
        }
        const TPartialFunction f(std::move(values), std::move(care));
        const TMinimalForm shorter = Minimize(f, cnf, std::chrono::milliseconds(1500));
        const TMinimalForm longer = Minimize(f, cnf, std::chrono::milliseconds(5000));
        for (const TMinimalForm* form : {&shorter, &longer}) {
            EXPECT_TRUE(f.Admits(FormFunction(*form)));
            int64_t literals = 0;
            for (const TTerm& t : form->terms) literals += t.Literals();
            EXPECT_EQ(form->literals, literals);
            EXPECT_FALSE(form->exact);
            EXPECT_GE(form->gap, 0);
        }
        EXPECT_LE(shorter.literals - shorter.gap, longer.literals);
        EXPECT_LE(longer.literals - longer.gap, shorter.literals);
    }
}

TEST(MinimizePartial, StopsAndLimits) {
    struct TStop : TProgress {
        bool Step(int64_t, int64_t) override { return false; }
    } stop;
    std::mt19937_64 rng(77);
    for (int n : {10, 17}) {
        SCOPED_TRACE(std::to_string(n) + " variables");
        TBitFunction values(n), care(n);
        for (int64_t r = 0; r < values.Rows(); ++r) {
            values.Set(r, rng() & 1);
            care.Set(r, rng() % 4 != 0);
        }
        const TPartialFunction f(std::move(values), std::move(care));
        EXPECT_THROW(Minimize(f, false, kLimit, &stop), TCancelled);
        EXPECT_THROW(Minimize(f, true, kLimit, &stop), TCancelled);
        // Out of time at once, or asked to end at once: a form that admits f,
        // not proven.
        const TMinimalForm hurried = Minimize(f, false, std::chrono::milliseconds(1));
        EXPECT_FALSE(hurried.exact);
        EXPECT_TRUE(f.Admits(FormulaFunction(n, MinimalFormText(hurried, TNotation::Formula))));
        const std::atomic<bool> enough{true};
        const TMinimalForm ended = Minimize(f, true, kLimit, nullptr, &enough);
        EXPECT_FALSE(ended.exact);
        EXPECT_TRUE(f.Admits(FormulaFunction(n, MinimalFormText(ended, TNotation::Formula))));
    }
}

}  // namespace

// The reshaping loops with rows free to be covered, from every one a cube
// of its own: the cubes are primes inside the ones and free rows, they cover
// every one, and the cover costs no more than the start.
TEST(MinimizePartial, ReshapedCoversWithFreeRows) {
    using minimize::TCube;
    struct Case {
        int k;
        double ones, free;  // odds of a one, and of a free row among the others
    } cases[] = {{5, 0.3, 0.5}, {9, 0.3, 0.3}, {9, 0.1, 0.8}, {13, 0.05, 0.5}, {16, 0.02, 0.3}};
    std::mt19937_64 rng(23);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.k) + " variables");
        const uint32_t all = (uint32_t{1} << c.k) - 1;
        std::vector<uint64_t> ones(bits::WordCount(c.k), 0), allowed(ones.size(), 0);
        std::vector<TCube> start;
        std::bernoulli_distribution one(c.ones), free(c.free);
        for (uint32_t x = 0; x <= all; ++x) {
            const uint64_t bit = uint64_t{1} << (x & 63);
            if (one(rng)) {
                ones[x >> 6] |= bit;
                allowed[x >> 6] |= bit;
                start.push_back({all, x});
            } else if (free(rng)) {
                allowed[x >> 6] |= bit;
            }
        }
        const minimize::TBudget budget(std::chrono::seconds(60), nullptr);
        for (bool perCell : {true, false}) {
            SCOPED_TRACE(perCell ? "a count per cell" : "cubes alone");
            const auto stopAt = minimize::TBudget::TClock::now() + std::chrono::seconds(2);
            const std::vector<TCube> out = perCell
                                               ? minimize::ReshapeByCells(c.k, ones, allowed, start, budget, stopAt)
                                               : minimize::ReshapeByCubes(c.k, ones, allowed, start, budget, stopAt);
            EXPECT_LE(minimize::CoverCost(out), minimize::CoverCost(start));
            std::vector<uint64_t> covered(ones.size(), 0);
            for (const TCube& cube : out) {
                ASSERT_TRUE(minimize::AllOnes(c.k, allowed, cube));
                for (int b = 0; b < c.k; ++b)
                    if ((cube.fixed >> b) & 1)
                        EXPECT_FALSE(minimize::AllOnes(c.k, allowed, {cube.fixed, cube.value ^ (uint32_t{1} << b)}))
                            << "not a prime";
                minimize::ForCubeWords(c.k, cube, [&](size_t w, uint64_t m) {
                    covered[w] |= m;
                    return true;
                });
            }
            for (size_t w = 0; w < ones.size(); ++w) EXPECT_EQ(covered[w] & ones[w], ones[w]);
            // Irredundant: each cube holds a one no other does.
            for (size_t i = 0; i < out.size(); ++i) {
                std::vector<uint64_t> others(ones.size(), 0);
                for (size_t j = 0; j < out.size(); ++j)
                    if (j != i)
                        minimize::ForCubeWords(c.k, out[j], [&](size_t w, uint64_t m) {
                            others[w] |= m;
                            return true;
                        });
                EXPECT_FALSE(minimize::ForCubeWords(
                    c.k, out[i], [&](size_t w, uint64_t m) { return (ones[w] & m & ~others[w]) == 0; }))
                    << "cube " << i << " is redundant";
            }
        }
    }
}

// Whether cubes hold every one of a cube, and the supercube of the ones they
// leave open, against the cells, on random covers of up to 8 variables.
TEST(MinimizePartial, CubeCalculusOverOnes) {
    using minimize::TCube;
    std::mt19937_64 rng(1914);
    int covers = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const int k = 1 + static_cast<int>(rng() % 8);
        const uint32_t all = (uint32_t{1} << k) - 1;
        std::vector<uint64_t> ones(bits::WordCount(k), 0);
        for (uint32_t x = 0; x <= all; ++x)
            if (rng() % 3 == 0) ones[x >> 6] |= uint64_t{1} << (x & 63);
        TCube where{static_cast<uint32_t>(rng()) & static_cast<uint32_t>(rng()) & all, 0};
        where.value = static_cast<uint32_t>(rng()) & where.fixed;
        std::vector<TCube> cubes(rng() % 8);
        std::vector<bool> covered(size_t{1} << k, false);
        for (TCube& c : cubes) {
            c.fixed = static_cast<uint32_t>(rng()) & static_cast<uint32_t>(rng()) & all;
            c.value = static_cast<uint32_t>(rng()) & c.fixed;
            for (uint32_t x = 0; x <= all; ++x)
                if (((x ^ c.value) & c.fixed) == 0) covered[x] = true;
        }
        uint32_t andCells = all, orCells = 0;
        bool open = false;
        for (uint32_t x = 0; x <= all; ++x)
            if (((x ^ where.value) & where.fixed) == 0 && ((ones[x >> 6] >> (x & 63)) & 1) && !covered[x])
                andCells &= x, orCells |= x, open = true;
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::vector<TCube> cofactor = minimize::Cofactor(cubes, where);
        const std::vector<TCube> copy = cofactor;
        EXPECT_EQ(minimize::CoversOnes(cofactor, where, k, ones), !open);
        covers += !open;
        const std::optional<TCube> s = minimize::SupercubeOfOpenOnes(copy, where, k, ones);
        ASSERT_EQ(s.has_value(), open);
        if (open) {
            EXPECT_EQ(s->fixed, ~(andCells ^ orCells) & all);
            EXPECT_EQ(s->value, andCells & s->fixed);
        }
    }
    EXPECT_GT(covers, 300);
    EXPECT_LT(covers, 2700);
}

// Essential primes with free rows told by their cells, against the primes
// listed by brute force: a prime is essential when it holds a one no other
// prime holds.
TEST(MinimizePartial, EssentialPrimesByCells) {
    using minimize::TCube;
    std::mt19937_64 rng(1915);
    for (int trial = 0; trial < 400; ++trial) {
        const int k = 2 + static_cast<int>(trial % 6);
        const uint32_t all = (uint32_t{1} << k) - 1;
        std::vector<int> value(size_t{1} << k);  // 0, 1, 2 free
        for (int& v : value) v = static_cast<int>(rng() % 3);
        std::vector<uint64_t> ones(bits::WordCount(k), 0), allowed(ones.size(), 0);
        for (uint32_t x = 0; x <= all; ++x) {
            if (value[x] == 1) ones[x >> 6] |= uint64_t{1} << (x & 63);
            if (value[x] != 0) allowed[x >> 6] |= uint64_t{1} << (x & 63);
        }
        auto holds = [](TCube c, uint32_t x) { return ((x ^ c.value) & c.fixed) == 0; };
        auto inside = [&](TCube c) {
            for (uint32_t x = 0; x <= all; ++x)
                if (holds(c, x) && value[x] == 0) return false;
            return true;
        };
        std::vector<TCube> primes;
        for (uint32_t fixed = 0; fixed <= all; ++fixed)
            for (uint32_t v = fixed;; v = (v - 1) & fixed) {
                const TCube c{fixed, v};
                bool prime = inside(c);
                for (uint32_t m = fixed; prime && m != 0; m &= m - 1)
                    prime = !inside({fixed & ~(m & -m), v & ~(m & -m)});
                if (prime) primes.push_back(c);
                if (v == 0) break;
            }
        const std::vector<bool> essential = minimize::EssentialPrimesByCells(k, ones, allowed, primes);
        for (size_t i = 0; i < primes.size(); ++i) {
            bool alone = false;
            for (uint32_t x = 0; x <= all; ++x) {
                if (!holds(primes[i], x) || value[x] != 1) continue;
                int holders = 0;
                for (const TCube& p : primes) holders += holds(p, x);
                alone |= holders == 1;
            }
            EXPECT_EQ(essential[i], alone) << "trial " << trial << ", prime " << i;
        }
    }
}
