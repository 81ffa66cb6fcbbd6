// Minimal forms against textbook answers, against the definitions checked
// row by row, against a brute-force search over covers, and written as
// formulas evaluated back by the engine.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <numeric>
#include <random>

#include "engine/FormulaEvaluator.h"
#include "engine/TruthError.h"
#include "minimize/CubeCalculus.h"
#include "minimize/Minimize.h"
#include "minimize/ProveByEssentials.h"
#include "minimize/Reshape.h"

using namespace truth;

namespace {

constexpr std::chrono::milliseconds kLimit{10000};

std::string VectorOf(const TBitFunction& f) {
    std::string s;
    for (int64_t r = 0; r < f.Rows(); ++r) s += f.At(r) ? '1' : '0';
    return s;
}

TBitFunction RandomFunction(int n, std::mt19937_64& rng) {
    TBitFunction f(n);
    for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, rng() & 1);
    return f;
}

// The column the program computes for a formula over n variables.
std::string Evaluated(int n, const std::string& formula) {
    TTruthWorkspace ws;
    FillTable(ws, n);
    TFormulaEvaluator::ComputeResults(ws, formula);
    return VectorOf(ColumnFunction(ws.StringGrid2, 0, ws.StringGrid2.RowCount()));
}

// Whether a term lies inside the function: a DNF term's product implies f,
// a CNF term's sum is implied by f.
bool Inside(const TBitFunction& f, const TTerm& t, bool cnf) {
    for (int64_t r = 0; r < f.Rows(); ++r)
        if (t.Covers(f.Variables(), r, cnf) && f.At(r) == cnf) return false;
    return true;
}

// The form gives f in every row, counts its literals right, and each of its
// terms is a prime implicant (implicate): no literal can be dropped.
void ExpectSoundForm(const TBitFunction& f, const TMinimalForm& form) {
    const int n = f.Variables();
    EXPECT_EQ(form.variables, n);
    int64_t literals = 0;
    for (const TTerm& t : form.terms) {
        literals += t.Literals();
        EXPECT_EQ(t.care >> n, 0u);
        EXPECT_EQ(t.positive & ~t.care, 0u);
        EXPECT_TRUE(Inside(f, t, form.cnf));
        for (int i = 0; i < n; ++i) {
            if (!((t.care >> i) & 1)) continue;
            TTerm wider = t;
            wider.care &= ~(1u << i);
            wider.positive &= wider.care;
            EXPECT_FALSE(Inside(f, wider, form.cnf)) << "x" << i + 1 << " can be dropped";
        }
    }
    EXPECT_EQ(form.literals, literals);
    for (int64_t r = 0; r < f.Rows(); ++r) {
        bool covered = false;
        for (const TTerm& t : form.terms) covered |= t.Covers(n, r, form.cnf);
        ASSERT_EQ(covered, f.At(r) != form.cnf) << "row " << r;
    }
}

// The least (literals, terms) over every cover by implicants, found by a
// search over the sets of covered rows (n <= 4, so at most 16 rows).
std::pair<int64_t, int64_t> BruteForceMinimum(const TBitFunction& f, bool cnf) {
    const int n = f.Variables();
    const int rows = 1 << n;
    uint32_t target = 0;
    for (int r = 0; r < rows; ++r)
        if (f.At(r) != cnf) target |= 1u << r;
    std::vector<std::pair<uint32_t, int64_t>> implicants;  // rows covered, literals
    for (uint32_t care = 0; care < (1u << n); ++care)
        for (uint32_t positive = care;; positive = (positive - 1) & care) {
            const TTerm t{care, positive};
            uint32_t cells = 0;
            for (int r = 0; r < rows; ++r)
                if (t.Covers(n, r, cnf)) cells |= 1u << r;
            if ((cells & ~target) == 0) implicants.push_back({cells, t.Literals()});
            if (positive == 0) break;
        }
    constexpr int64_t kTerm = 1, kLiteral = 1000;
    std::vector<int64_t> best(size_t{1} << rows, INT64_MAX);
    best[0] = 0;
    for (uint32_t set = 0; set < (1u << rows); ++set) {
        if (best[set] == INT64_MAX || (set & ~target) != 0) continue;
        for (const auto& [cells, literals] : implicants) {
            const uint32_t next = set | cells;
            if (next != set) best[next] = std::min(best[next], best[set] + literals * kLiteral + kTerm);
        }
    }
    return {best[target] / kLiteral, best[target] % kLiteral};
}

TEST(Minimize, TextbookForms) {
    struct Case {
        const char* name;
        const char* vector;
        bool cnf;
        const char* text;
        const char* formula;
        size_t terms;
        int64_t literals;
    } cases[] = {
        {"majority", "00010111", false, "x1x2 ∨ x1x3 ∨ x2x3", "(x1^x2)v(x1^x3)v(x2^x3)", 3, 6},
        {"majority", "00010111", true, "(x1 ∨ x2) ∧ (x1 ∨ x3) ∧ (x2 ∨ x3)", "(x1vx2)^(x1vx3)^(x2vx3)", 3, 6},
        {"parity", "01101001", false, "x1x2x3 ∨ x1¬x2¬x3 ∨ ¬x1x2¬x3 ∨ ¬x1¬x2x3", nullptr, 4, 12},
        {"parity", "01101001", true, nullptr, nullptr, 4, 12},
        {"implication", "1101", false, "¬x1 ∨ x2", "(!x1)v(x2)", 2, 2},
        {"implication", "1101", true, "(¬x1 ∨ x2)", "(!x1vx2)", 1, 2},
        {"x2 of four", "0000111100001111", false, "x2", "(x2)", 1, 1},
        // The four corners of a map of four variables are one term.
        {"corners", "1010000010100000", false, "¬x2¬x4", "(!x2^!x4)", 1, 2},
        {"constant 1", "1111", false, "1", "(x1~x1)", 1, 0},
        {"constant 0", "0000", false, "0", "(x1+x1)", 0, 0},
        {"constant 1", "11111111", true, "1", "(x1~x1)", 0, 0},
        {"constant 0", "00", true, "0", "(x1+x1)", 1, 0},
        // The classic cyclic core: every prime covers two of six rows, no prime
        // is essential, and the cover needs three of the six primes.
        {"cyclic", "11100111", false, nullptr, nullptr, 3, 6},
        // Σm(0,2,5,7,8,10,13,15): ¬x2¬x4 ∨ x2x4.
        {"two squares", "1010010110100101", false, "x2x4 ∨ ¬x2¬x4", "(x2^x4)v(!x2^!x4)", 2, 4},
    };
    for (const Case& c : cases) {
        const TBitFunction f = VectorFunction(c.vector);
        const TMinimalForm form = Minimize(f, c.cnf, kLimit);
        SCOPED_TRACE(std::string(c.name) + (c.cnf ? " cnf" : " dnf"));
        EXPECT_TRUE(form.exact);
        EXPECT_EQ(form.cnf, c.cnf);
        EXPECT_EQ(form.terms.size(), c.terms);
        EXPECT_EQ(form.literals, c.literals);
        if (c.text) {
            EXPECT_EQ(MinimalFormText(form, TNotation::Course), c.text);
        }
        if (c.formula) {
            EXPECT_EQ(MinimalFormText(form, TNotation::Formula), c.formula);
        }
        ExpectSoundForm(f, form);
        EXPECT_EQ(Evaluated(f.Variables(), MinimalFormText(form, TNotation::Formula)), c.vector);
    }
}

// Random functions of up to eight variables: exact, sound, and every formula
// gives the column back; up to four variables no cover beats it.
TEST(Minimize, RandomFunctionsAreExactAndSound) {
    std::mt19937_64 rng(11);
    for (int n = 1; n <= 8; ++n) {
        const int count = n <= 4 ? 40 : 6;
        for (int k = 0; k < count; ++k) {
            const TBitFunction f = RandomFunction(n, rng);
            for (bool cnf : {false, true}) {
                SCOPED_TRACE(VectorOf(f) + (cnf ? " cnf" : " dnf"));
                const TMinimalForm form = Minimize(f, cnf, kLimit);
                EXPECT_TRUE(form.exact);
                ExpectSoundForm(f, form);
                EXPECT_EQ(Evaluated(n, MinimalFormText(form, TNotation::Formula)), VectorOf(f));
                if (n <= 4) {
                    const auto [literals, terms] = BruteForceMinimum(f, cnf);
                    EXPECT_EQ(form.literals, literals);
                    EXPECT_EQ(static_cast<int64_t>(form.terms.size()), terms);
                }
            }
        }
    }
    // Every function of two variables and of three, against the search.
    for (int n = 2; n <= 3; ++n)
        for (uint32_t bits = 0; bits < (1u << (1 << n)); ++bits) {
            TBitFunction f(n);
            for (int r = 0; r < (1 << n); ++r) f.Set(r, (bits >> r) & 1);
            for (bool cnf : {false, true}) {
                const TMinimalForm form = Minimize(f, cnf, kLimit);
                const auto [literals, terms] = BruteForceMinimum(f, cnf);
                EXPECT_EQ(form.literals, literals) << VectorOf(f);
                EXPECT_EQ(static_cast<int64_t>(form.terms.size()), terms) << VectorOf(f);
            }
        }
}

// Symmetric functions of eight variables have many primes and no essential
// ones: the hardest covers of that size.
TEST(Minimize, SymmetricFunctionsOfEightVariables) {
    struct Case {
        std::vector<int> weights;
        size_t terms;
        int64_t literals;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 7}, 8, 16},
        {{4}, 70, 560},
        {{0, 8}, 2, 16},
    };
    for (const Case& c : cases) {
        TBitFunction f(8);
        for (int r = 0; r < 256; ++r)
            f.Set(r, std::find(c.weights.begin(), c.weights.end(), std::popcount(unsigned(r))) != c.weights.end());
        const TMinimalForm form = Minimize(f, false, kLimit);
        EXPECT_TRUE(form.exact) << VectorOf(f);
        EXPECT_EQ(form.terms.size(), c.terms) << VectorOf(f);
        EXPECT_EQ(form.literals, c.literals) << VectorOf(f);
        ExpectSoundForm(f, form);
    }
}

// Large functions: dummy variables cost nothing, a cover found without
// listing primes is still sound, an out-of-time search still gives a sound
// form, and a form too long to hold is refused.
TEST(Minimize, LargeFunctionsAndLimits) {
    const TBitFunction sparse = FormulaFunction(30, "x1^x30vx2^!x5");
    const TMinimalForm two = Minimize(sparse, false, kLimit);
    EXPECT_TRUE(two.exact);
    EXPECT_EQ(MinimalFormText(two, TNotation::Course), "x1x30 ∨ x2¬x5");

    const std::string wide = "(x1^x2)v(x3+x4)v(x5^x6^x7)v(x8>x9)v(x10~x11)v(x12^x13^!x14)v(x15+x16+x17)v(x18|x19|x20)";
    const TBitFunction structured = FormulaFunction(20, wide);
    for (bool cnf : {false, true}) {
        const TMinimalForm form = Minimize(structured, cnf, kLimit);
        EXPECT_EQ(Evaluated(20, MinimalFormText(form, TNotation::Formula)), VectorOf(structured));
    }

    std::mt19937_64 rng(12);
    const TBitFunction random = RandomFunction(12, rng);
    const TMinimalForm hurried = Minimize(random, false, std::chrono::milliseconds(1));
    EXPECT_FALSE(hurried.exact);
    ExpectSoundForm(random, hurried);

    std::string parity = "x1";
    for (int i = 2; i <= 20; ++i) parity += "+x" + std::to_string(i);
    EXPECT_THROW(Minimize(FormulaFunction(20, parity), false, kLimit), TruthError);
    // Its negation's CNF is as long; with one variable fewer it fits.
    EXPECT_THROW(Minimize(FormulaFunction(20, parity), true, kLimit), TruthError);
    EXPECT_EQ(Minimize(FormulaFunction(19, parity.substr(0, parity.rfind('+'))), false, kLimit).terms.size(),
              size_t{1} << 18);
}

// Half-dense functions of 10 and 11 variables (the cores of the latter go
// through the Lagrangian relaxation): a form cut short by the time limit is
// sound, never shorter than the minimum proven with time, and its gap holds
// for that minimum; a proof made in the short time gives the minimum itself.
TEST(Minimize, HurriedFormsAgainstTheProvenMinimum) {
    std::mt19937_64 rng(27);
    int compared = 0;
    for (int n : {10, 11, 11}) {
        const TBitFunction f = RandomFunction(n, rng);
        for (bool cnf : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (cnf ? " cnf" : " dnf"));
            const TMinimalForm exact = Minimize(f, cnf, std::chrono::milliseconds(60000));
            ExpectSoundForm(f, exact);
            if (!exact.exact) continue;  // nothing proven to compare with
            ++compared;
            for (int ms : {5, 40, 300}) {
                const TMinimalForm hurried = Minimize(f, cnf, std::chrono::milliseconds(ms));
                ExpectSoundForm(f, hurried);
                EXPECT_GE(hurried.literals, exact.literals);
                if (hurried.exact) {
                    EXPECT_EQ(hurried.literals, exact.literals);
                    EXPECT_EQ(hurried.terms.size(), exact.terms.size());
                } else {
                    EXPECT_GE(hurried.gap, 0);
                    EXPECT_LE(hurried.literals - hurried.gap, exact.literals);
                }
            }
        }
    }
    EXPECT_GT(compared, 0);
}

// Half-dense functions of 12 variables: GLPK's tree does not close their
// cores, and the searches by patches of the cover run beside it. Forms cut
// short at two limits are sound, and each one's bound holds for the other.
TEST(Minimize, HalfDenseTwelveVariablesWithinEachOthersBounds) {
    std::mt19937_64 rng(1212);
    for (bool cnf : {false, true}) {
        SCOPED_TRACE(cnf ? "cnf" : "dnf");
        const TBitFunction f = RandomFunction(12, rng);
        const TMinimalForm shorter = Minimize(f, cnf, std::chrono::milliseconds(1500));
        const TMinimalForm longer = Minimize(f, cnf, std::chrono::milliseconds(5000));
        for (const TMinimalForm* form : {&shorter, &longer}) {
            ExpectSoundForm(f, *form);
            EXPECT_FALSE(form->exact);
            EXPECT_GE(form->gap, 0);
        }
        EXPECT_LE(shorter.literals - shorter.gap, longer.literals);
        EXPECT_LE(longer.literals - longer.gap, shorter.literals);
    }
}

// The same functions stopped or ended early at moments that fall in each
// stage of the search (the relaxation, the patches alone, the patches beside
// GLPK's tree on other threads): a stop throws and leaves no thread behind,
// an early end gives a sound form with a gap.
TEST(Minimize, HalfDenseTwelveVariablesStoppedInEachStage) {
    std::mt19937_64 rng(1213);
    const TBitFunction f = RandomFunction(12, rng);
    struct TAfter : TProgress {
        std::chrono::steady_clock::time_point at;
        bool stop = false;
        std::atomic<bool> enough{false};
        bool Step(int64_t, int64_t) override {
            if (std::chrono::steady_clock::now() < at) return true;
            if (!stop) enough = true;
            return !stop;
        }
    };
    for (int ms : {200, 900, 2000}) {
        for (bool stop : {true, false}) {
            SCOPED_TRACE(std::to_string(ms) + (stop ? " ms, stopped" : " ms, ended early"));
            TAfter after;
            after.at = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            after.stop = stop;
            if (stop) {
                EXPECT_THROW(Minimize(f, false, std::chrono::milliseconds(3000), &after), TCancelled);
                continue;
            }
            const TMinimalForm form = Minimize(f, false, std::chrono::milliseconds(3000), &after, &after.enough);
            ExpectSoundForm(f, form);
            EXPECT_FALSE(form.exact);
            EXPECT_GE(form.gap, 0);
        }
    }
}

// Past the count per cell: unions of random cubes of 26 variables come out
// sound and never dearer than the cubes they were made of.
TEST(Minimize, WideUnionsOfCubesAreReshaped) {
    std::mt19937_64 rng(26);
    for (int trial = 0; trial < 3; ++trial) {
        std::string formula;
        int64_t literals = 0;
        for (int i = 0; i < 60; ++i) {
            std::vector<int> vars(26);
            std::iota(vars.begin(), vars.end(), 1);
            std::shuffle(vars.begin(), vars.end(), rng);
            const int count = 4 + static_cast<int>(rng() % 5);
            formula += formula.empty() ? "(" : "v(";
            for (int j = 0; j < count; ++j)
                formula += std::string(j ? "^" : "") + (rng() & 1 ? "!" : "") + "x" +
                           std::to_string(vars[static_cast<size_t>(j)]);
            formula += ")";
            literals += count;
        }
        SCOPED_TRACE(formula);
        const TBitFunction f = FormulaFunction(26, formula);
        const TMinimalForm dnf = Minimize(f, false, kLimit);
        EXPECT_LE(dnf.literals, literals);
        EXPECT_EQ(FormulaFunction(26, MinimalFormText(dnf, TNotation::Formula)).Words(), f.Words());
        // Essential primes bound every cover from below.
        EXPECT_TRUE(dnf.exact || (dnf.gap >= 0 && dnf.gap < dnf.literals));
    }
    // Past the exact route (over 16 variables the function depends on), a
    // cover of essential primes alone is proven minimal; with a choice of
    // primes (x1, x2, x3 in a cycle) it is not, and the gap says by how much.
    std::string pairs;
    for (int i = 4; i < 24; i += 2) pairs += "vx" + std::to_string(i) + "^!x" + std::to_string(i + 1);
    const TMinimalForm proven = Minimize(FormulaFunction(24, pairs.substr(1)), false, kLimit);
    EXPECT_TRUE(proven.exact);
    EXPECT_EQ(proven.literals, 20);
    const TMinimalForm cyclic = Minimize(FormulaFunction(24, "!x1^x2v!x2^x3v!x3^x1" + pairs), false, kLimit);
    EXPECT_FALSE(cyclic.exact);
    EXPECT_EQ(cyclic.literals, 26);
    EXPECT_EQ(cyclic.gap, 26 - 20 - 1);
}

TEST(Minimize, StopsWhenAsked) {
    struct TStop : TProgress {
        bool Step(int64_t, int64_t) override { return false; }
    } stop;
    std::mt19937_64 rng(13);
    EXPECT_THROW(Minimize(RandomFunction(10, rng), false, kLimit, &stop), TCancelled);
}

}  // namespace

// The reshaping loops (a count per cell, and cubes alone) on covers of up to
// 26 variables, from the worst start (every one a cube of its own) and from a
// cover of overlapping cubes: the cubes they give are primes inside the
// function that cover every one, and the cover never costs more than the one
// they started from.
TEST(Minimize, ReshapedCoversArePrimeAndNeverDearer) {
    using minimize::TCube;
    struct Case {
        int k;
        double density;  // of random ones; 0 for a union of random cubes
    } cases[] = {{5, 0.5}, {9, 0.3}, {9, 0.8}, {13, 0.05}, {13, 0.5}, {18, 0.05}, {18, 0.0}, {22, 0.0}, {26, 0.0}};
    std::mt19937_64 rng(19);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.k) + " variables, density " + std::to_string(c.density));
        const uint32_t all = (uint32_t{1} << c.k) - 1;
        std::vector<uint64_t> ones(bits::WordCount(c.k), 0);
        std::vector<TCube> start;
        auto set = [&](uint32_t x) { ones[x >> 6] |= uint64_t{1} << (x & 63); };
        if (c.density > 0) {
            std::bernoulli_distribution one(c.density);
            for (uint32_t x = 0; x <= all; ++x)
                if (one(rng)) set(x), start.push_back({all, x});
        } else {
            for (int i = 0; i < 40; ++i) {
                TCube cube{static_cast<uint32_t>(rng()) & all, static_cast<uint32_t>(rng()) & all};
                while (cube.Literals() < c.k / 2) cube.fixed |= uint32_t{1} << (rng() % c.k);
                cube.value &= cube.fixed;
                start.push_back(cube);
                const uint32_t freeBits = ~cube.fixed & all;
                for (uint32_t sub = 0;; sub = (sub - freeBits) & freeBits) {
                    set(cube.value | sub);
                    if (((sub - freeBits) & freeBits) == 0) break;
                }
            }
        }
        const minimize::TBudget budget(std::chrono::seconds(60), nullptr);
        for (bool perCell : {true, false}) {
            if (perCell && c.k > minimize::kMaxCellCountVariables) continue;
            SCOPED_TRACE(perCell ? "a count per cell" : "cubes alone");
            const auto stopAt = minimize::TBudget::TClock::now() + std::chrono::seconds(2);
            const std::vector<TCube> out = perCell ? minimize::ReshapeByCells(c.k, ones, ones, start, budget, stopAt)
                                                   : minimize::ReshapeByCubes(c.k, ones, ones, start, budget, stopAt);
            EXPECT_LE(minimize::CoverCost(out), minimize::CoverCost(start));
            std::vector<uint64_t> covered(ones.size(), 0);
            for (const TCube& cube : out) {
                ASSERT_EQ(cube.value & ~cube.fixed, 0u);
                ASSERT_TRUE(minimize::AllOnes(c.k, ones, cube));
                for (int b = 0; b < c.k; ++b) {
                    if ((cube.fixed >> b) & 1) {
                        EXPECT_FALSE(minimize::AllOnes(c.k, ones, {cube.fixed, cube.value ^ (uint32_t{1} << b)}))
                            << "not a prime";
                    }
                }
                minimize::ForCubeWords(c.k, cube, [&](size_t w, uint64_t m) {
                    covered[w] |= m;
                    return true;
                });
            }
            EXPECT_EQ(covered, ones);
        }
    }
}

// Tautology and the supercube of a complement, decided on cubes alone,
// against the cells the cubes cover, on random covers of up to 8 variables
// (cubes of few literals, so that many covers are tautologies).
TEST(Minimize, CubeCalculusMatchesTheCells) {
    using minimize::TCube;
    std::mt19937_64 rng(1912);
    int tautologies = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const int k = 1 + static_cast<int>(rng() % 8);
        const uint32_t all = (uint32_t{1} << k) - 1;
        std::vector<TCube> cubes(rng() % 12);
        std::vector<bool> covered(size_t{1} << k, false);
        for (TCube& c : cubes) {
            c.fixed = static_cast<uint32_t>(rng()) & static_cast<uint32_t>(rng()) & all;
            c.value = static_cast<uint32_t>(rng()) & c.fixed;
            for (uint32_t x = 0; x <= all; ++x)
                if (((x ^ c.value) & c.fixed) == 0) covered[x] = true;
        }
        // The expected supercube of the cells left uncovered.
        uint32_t andCells = all, orCells = 0;
        bool any = false;
        for (uint32_t x = 0; x <= all; ++x)
            if (!covered[x]) andCells &= x, orCells |= x, any = true;
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::vector<TCube> copy = cubes;
        EXPECT_EQ(minimize::IsTautology(copy), !any);
        tautologies += !any;
        copy = cubes;
        const std::optional<TCube> s = minimize::SupercubeOfComplement(copy);
        ASSERT_EQ(s.has_value(), any);
        if (any) {
            EXPECT_EQ(s->fixed, ~(andCells ^ orCells) & all);
            EXPECT_EQ(s->value, andCells & s->fixed);
        }
    }
    // Both answers are common enough to be tested.
    EXPECT_GT(tautologies, 300);
    EXPECT_LT(tautologies, 2700);
}

// A cover of primes with a redundant one that the essential primes cover
// (x2x3 beside x1x2 and ¬x1x3) becomes the essential primes, proven; a cover
// of three of the six primes of a cycle has no essential prime and a gap of
// all its literals less one.
TEST(Minimize, ProofByEssentialPrimes) {
    using minimize::TCube;
    // Bit 2 is x1, bit 1 x2, bit 0 x3.
    minimize::TCover consensus{{{0b110, 0b110}, {0b101, 0b001}, {0b011, 0b011}}};
    minimize::UseEssentials(consensus, minimize::EssentialPrimesByConsensus(consensus.cubes), true);
    EXPECT_TRUE(consensus.exact);
    EXPECT_EQ(minimize::CoverCost(consensus.cubes), (minimize::TCoverCost{4, 2}));
    minimize::TCover cycle{{{0b110, 0b010}, {0b011, 0b001}, {0b101, 0b100}}};
    minimize::UseEssentials(cycle, minimize::EssentialPrimesByConsensus(cycle.cubes), true);
    EXPECT_FALSE(cycle.exact);
    EXPECT_EQ(cycle.gap, 5);
    EXPECT_EQ(cycle.cubes.size(), 3u);
}

// Essential primes told by consensus and by their cells, against the primes
// listed by brute force, for prime covers of random functions of up to 7
// variables.
TEST(Minimize, EssentialPrimesByConsensusAndByCells) {
    using minimize::TCube;
    std::mt19937_64 rng(1913);
    for (int trial = 0; trial < 400; ++trial) {
        const int k = 2 + static_cast<int>(trial % 6);
        const uint32_t all = (uint32_t{1} << k) - 1;
        std::vector<bool> one(size_t{1} << k);
        const uint64_t density = 1 + rng() % 3;  // ones with odds 1/4, 2/4 or 3/4
        for (size_t x = 0; x < one.size(); ++x) one[x] = rng() % 4 < density;
        auto cells = [&](TCube c) {
            std::vector<uint32_t> xs;
            for (uint32_t x = 0; x <= all; ++x)
                if (((x ^ c.value) & c.fixed) == 0) xs.push_back(x);
            return xs;
        };
        auto inside = [&](TCube c) {
            for (uint32_t x : cells(c))
                if (!one[x]) return false;
            return true;
        };
        std::vector<TCube> primes;
        for (uint32_t fixed = 0; fixed <= all; ++fixed)
            for (uint32_t value = fixed;; value = (value - 1) & fixed) {
                const TCube c{fixed, value};
                bool prime = inside(c);
                for (uint32_t m = fixed; prime && m != 0; m &= m - 1)
                    prime = !inside({fixed & ~(m & -m), value & ~(m & -m)});
                if (prime) primes.push_back(c);
                if (value == 0) break;
            }
        std::shuffle(primes.begin(), primes.end(), rng);
        // A cover of primes, each taken for the first cell it alone would hold.
        std::vector<TCube> cover;
        std::vector<bool> covered(one.size());
        for (uint32_t x = 0; x <= all; ++x) {
            if (!one[x] || covered[x]) continue;
            for (const TCube& p : primes)
                if (((x ^ p.value) & p.fixed) == 0) {
                    cover.push_back(p);
                    for (uint32_t y : cells(p)) covered[y] = true;
                    break;
                }
        }
        std::vector<uint64_t> ones(bits::WordCount(k), 0);
        for (uint32_t x = 0; x <= all; ++x)
            if (one[x]) ones[x >> 6] |= uint64_t{1} << (x & 63);
        const std::vector<bool> byConsensus = minimize::EssentialPrimesByConsensus(cover);
        const std::vector<bool> byCells = minimize::EssentialPrimesByCells(k, ones, ones, cover);
        for (size_t i = 0; i < cover.size(); ++i) {
            bool alone = false;
            for (uint32_t x : cells(cover[i])) {
                int holders = 0;
                for (const TCube& p : primes) holders += ((x ^ p.value) & p.fixed) == 0;
                alone |= holders == 1;
            }
            EXPECT_EQ(byConsensus[i], alone) << "trial " << trial << ", cube " << i;
            EXPECT_EQ(byCells[i], alone) << "trial " << trial << ", cube " << i;
        }
    }
}
