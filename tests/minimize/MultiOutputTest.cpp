// The multi-output minimiser: its covers against the least cover found by
// a search over every set of rows (each pair of functions of two variables,
// random ones of three and four), against the single-output forms, shared
// products, wide random functions, stops, limits and bad input.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>

#include "engine/TruthError.h"
#include "minimize/Minimize.h"
#include "minimize/MultiOutput.h"

using namespace truth;

namespace {

constexpr std::chrono::milliseconds kLimit{10000};

// The first fault of a cover, or "": an output that differs from its sum on
// a specified row, a row feeding no output, a wrong count of outputs or of
// literals.
std::string CoverFault(const TMultiOutputFunction& f, const TMultiOutputCover& cover) {
    const int n = f.outputs.front().Variables();
    int64_t literals = 0;
    for (const TMultiOutputTerm& t : cover.terms) {
        if (t.outputs.size() != f.outputs.size()) return "строка не на все выходы";
        literals += t.term.Literals();
        int feeds = 0;
        for (bool o : t.outputs) feeds += o;
        if (feeds == 0) return "строка без выходов";
        literals += feeds;
    }
    if (literals != cover.literals) return "литералов " + std::to_string(cover.literals);
    for (size_t j = 0; j < f.outputs.size(); ++j)
        for (int64_t r = 0; r < f.outputs[j].Rows(); ++r) {
            if (!f.outputs[j].Specified(r)) continue;
            bool sum = false;
            for (const TMultiOutputTerm& t : cover.terms) sum |= t.outputs[j] && t.term.Covers(n, r, false);
            if (sum != f.outputs[j].At(r)) return "выход " + std::to_string(j + 1) + ", строка " + std::to_string(r);
        }
    return "";
}

// A function of n variables with each row unspecified with the chance
// `free`, else 1 with the chance `one`.
TPartialFunction RandomPartial(int n, double one, double free, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    TBitFunction values(n), care(n);
    for (int64_t r = 0; r < values.Rows(); ++r) {
        const bool specified = u(rng) >= free;
        care.Set(r, specified);
        values.Set(r, specified && u(rng) < one);
    }
    return TPartialFunction(std::move(values), std::move(care));
}

TMultiOutputFunction RandomOutputs(int n, int m, double one, double free, std::mt19937_64& rng) {
    TMultiOutputFunction f;
    for (int j = 0; j < m; ++j) f.outputs.push_back(RandomPartial(n, one, free, rng));
    return f;
}

using TPair = std::pair<int64_t, int64_t>;

// The least (rows, literals) of any cover (with `products`; else literals,
// rows), by a search over the sets of ones covered: every row whose product
// lies inside the allowed rows of each output it feeds is a step. Few ones only.
TPair LeastCover(const TMultiOutputFunction& f, bool products) {
    const int n = f.outputs.front().Variables(), m = static_cast<int>(f.outputs.size());
    const int64_t rows = int64_t{1} << n;
    std::vector<std::pair<int, int64_t>> ones;  // (output, row)
    for (int j = 0; j < m; ++j)
        for (int64_t r = 0; r < rows; ++r)
            if (f.outputs[static_cast<size_t>(j)].At(r)) ones.emplace_back(j, r);
    EXPECT_LE(ones.size(), 16u);
    struct TStep {
        uint32_t covers;
        TPair cost;
    };
    std::vector<TStep> steps;
    int64_t terms = 1;
    for (int i = 0; i < n; ++i) terms *= 3;
    for (int64_t code = 0; code < terms; ++code) {
        TTerm t;
        int64_t c = code;
        for (int i = 0; i < n; ++i, c /= 3) {
            if (c % 3 == 0) continue;
            t.care |= uint32_t{1} << i;
            if (c % 3 == 2) t.positive |= uint32_t{1} << i;
        }
        for (int tag = 1; tag < (1 << m); ++tag) {
            bool inside = true;
            for (int j = 0; j < m && inside; ++j)
                if ((tag >> j) & 1)
                    for (int64_t r = 0; r < rows && inside; ++r)
                        if (t.Covers(n, r, false) && f.outputs[static_cast<size_t>(j)].Specified(r) &&
                            !f.outputs[static_cast<size_t>(j)].At(r))
                            inside = false;
            if (!inside) continue;
            uint32_t covers = 0;
            for (size_t i = 0; i < ones.size(); ++i)
                if (((tag >> ones[i].first) & 1) && t.Covers(n, ones[i].second, false)) covers |= uint32_t{1} << i;
            if (covers == 0) continue;
            const int64_t literals = t.Literals() + std::popcount(static_cast<unsigned>(tag));
            steps.push_back({covers, products ? TPair{1, literals} : TPair{literals, 1}});
        }
    }
    const uint32_t all = static_cast<uint32_t>((uint64_t{1} << ones.size()) - 1);
    const TPair none{INT64_MAX, INT64_MAX};
    std::vector<TPair> least(size_t{all} + 1, none);
    least[0] = {0, 0};
    // A step only adds ones, so the sets in ascending order are final when reached.
    for (uint32_t s = 0; s <= all; ++s) {
        if (least[s] == none) continue;
        for (const TStep& step : steps) {
            const uint32_t to = s | step.covers;
            const TPair cost{least[s].first + step.cost.first, least[s].second + step.cost.second};
            if (to != s && cost < least[to]) least[to] = cost;
        }
    }
    return least[all];
}

TPair CostOf(const TMultiOutputCover& cover, bool products) {
    const auto rows = static_cast<int64_t>(cover.terms.size());
    return products ? TPair{rows, cover.literals} : TPair{cover.literals, rows};
}

const TMultiOutputCost kCosts[] = {TMultiOutputCost::Products, TMultiOutputCost::Literals};

// Every pair of functions of two variables, with every choice of rows
// unspecified: the least cover, proven.
TEST(MultiOutput, EveryPairOfTwoVariablesIsMinimal) {
    const char kValues[] = {'0', '1', '-'};
    for (int a = 0; a < 81; ++a)
        for (int b = 0; b < 81; ++b) {
            std::string va, vb;
            for (int r = 0, x = a, y = b; r < 4; ++r, x /= 3, y /= 3) va += kValues[x % 3], vb += kValues[y % 3];
            const TMultiOutputFunction f{{PartialVectorFunction(va), PartialVectorFunction(vb)}};
            for (TMultiOutputCost cost : kCosts) {
                const bool products = cost == TMultiOutputCost::Products;
                const TMultiOutputCover cover = MinimizeMultiOutput(f, cost, kLimit);
                ASSERT_EQ(CoverFault(f, cover), "") << va << " " << vb;
                EXPECT_TRUE(cover.exact) << va << " " << vb;
                EXPECT_EQ(cover.gap, 0) << va << " " << vb;
                ASSERT_EQ(CostOf(cover, products), LeastCover(f, products)) << va << " " << vb << " " << products;
            }
        }
}

// Random functions of three and four variables, two or three outputs: the
// least cover.
TEST(MultiOutput, SmallRandomFunctionsAreMinimal) {
    std::mt19937_64 rng(7);
    struct TCase {
        int n, m;
        double one, free;
    };
    const TCase cases[] = {{3, 2, 0.4, 0.0},
                           {3, 2, 0.4, 0.3},
                           {3, 3, 0.4, 0.2},
                           {4, 2, 0.3, 0.0},
                           {4, 2, 0.3, 0.3},
                           {4, 3, 0.2, 0.2},
                           {4, 3, 0.25, 0.4}};
    for (const TCase& c : cases)
        for (int trial = 0; trial < 12; ++trial) {
            TMultiOutputFunction f = RandomOutputs(c.n, c.m, c.one, c.free, rng);
            int64_t ones = 0;
            for (const TPartialFunction& out : f.outputs) ones += out.Ones();
            if (ones > 16) continue;
            for (TMultiOutputCost cost : kCosts) {
                const bool products = cost == TMultiOutputCost::Products;
                const TMultiOutputCover cover = MinimizeMultiOutput(f, cost, kLimit);
                ASSERT_EQ(CoverFault(f, cover), "") << c.n << " " << c.m << " " << trial;
                EXPECT_TRUE(cover.exact);
                EXPECT_EQ(CostOf(cover, products), LeastCover(f, products)) << c.n << " " << c.m << " " << trial;
            }
        }
}

// f1 = x1x2 + x3 and f2 = x1x2 + !x3 share x1x2: three rows, not four; and
// a 1-bit full adder's sum and carry: seven rows.
TEST(MultiOutput, OutputsShareProducts) {
    const TMultiOutputFunction f{{PartialVectorFunction("01010111"), PartialVectorFunction("10101011")}};
    const TMultiOutputCover cover = MinimizeMultiOutput(f, TMultiOutputCost::Products, kLimit);
    EXPECT_EQ(CoverFault(f, cover), "");
    EXPECT_TRUE(cover.exact);
    ASSERT_EQ(cover.terms.size(), 3u);
    EXPECT_EQ(cover.literals, 2 + 1 + 1 + 2 + 2);
    bool shared = false;
    for (const TMultiOutputTerm& t : cover.terms) shared |= t.outputs[0] && t.outputs[1];
    EXPECT_TRUE(shared);
    // Sum x1 ^ x2 ^ x3 and carry: the carry's three products each stand
    // alone, the sum's four are minterms; sharing saves nothing here.
    const TMultiOutputFunction adder{{PartialVectorFunction("01101001"), PartialVectorFunction("00010111")}};
    const TMultiOutputCover sum = MinimizeMultiOutput(adder, TMultiOutputCost::Products, kLimit);
    EXPECT_EQ(CoverFault(adder, sum), "");
    EXPECT_TRUE(sum.exact);
    EXPECT_EQ(sum.terms.size(), 7u);
}

// Random functions of 3 to 12 variables and 1 to 8 outputs, up to 40 % of
// the rows unspecified: every cover is right; a proven one has no gap.
TEST(MultiOutput, RandomCoversAreRight) {
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int> outputs(1, 8);
    std::uniform_real_distribution<double> free(0.0, 0.4), one(0.1, 0.7);
    for (int n = 3; n <= 12; ++n)
        for (int trial = 0; trial < 3; ++trial) {
            const int m = n >= 11 ? std::min(4, outputs(rng)) : outputs(rng);
            const TMultiOutputFunction f = RandomOutputs(n, m, one(rng), free(rng), rng);
            for (TMultiOutputCost cost : kCosts) {
                const TMultiOutputCover cover = MinimizeMultiOutput(f, cost, std::chrono::milliseconds(1500));
                ASSERT_EQ(CoverFault(f, cover), "") << n << " " << m << " " << trial;
                if (cover.exact) {
                    EXPECT_EQ(cover.gap, 0);
                }
                EXPECT_GE(cover.gap, -1);
            }
        }
}

// Eight outputs of 14 variables, 40 % of the rows unspecified: the primes of
// the pairs of outputs and more are many more than those of each output,
// and the listing goes past the latter; the cover is right either way.
TEST(MultiOutput, ManyOutputsWithManyFreeRowsAreRight) {
    std::mt19937_64 rng(27);
    const TMultiOutputFunction f = RandomOutputs(14, 8, 0.5, 0.4, rng);
    for (int ms : {300, 3000}) {
        const TMultiOutputCover cover =
            MinimizeMultiOutput(f, TMultiOutputCost::Products, std::chrono::milliseconds(ms));
        ASSERT_EQ(CoverFault(f, cover), "") << ms;
        EXPECT_GE(cover.gap, -1) << ms;
    }
}

// The outputs of value(r), m bits (output 0 the top bit); rows where
// `free` holds are unspecified.
template <class TValue, class TFree>
TMultiOutputFunction Arithmetic(int n, int m, TValue value, TFree free) {
    TMultiOutputFunction f;
    for (int j = 0; j < m; ++j) {
        TBitFunction values(n), care(n);
        for (int64_t r = 0; r < values.Rows(); ++r) {
            care.Set(r, !free(r));
            values.Set(r, !free(r) && ((value(r) >> (m - 1 - j)) & 1));
        }
        f.outputs.emplace_back(std::move(values), std::move(care));
    }
    return f;
}

// Products, multiplier, squares and BCD digits to binary, whose covers by
// the rows all their outputs allow come first at short limits (before the
// greedy choice and the core): right at every limit from 1 ms, and proven
// with the long one.
TEST(MultiOutput, ArithmeticCoversAreRightAtEveryLimit) {
    const auto none = [](int64_t) { return false; };
    const struct {
        const char* name;
        TMultiOutputFunction f;
    } cases[] = {
        {"3×3",
         Arithmetic(
             6, 6, [](int64_t r) { return (r >> 3) * (r & 7); }, none)},
        {"4×4",
         Arithmetic(
             8, 8, [](int64_t r) { return (r >> 4) * (r & 15); }, none)},
        {"x² из 5",
         Arithmetic(
             5, 10, [](int64_t r) { return r * r; }, none)},
        {"x² из 6",
         Arithmetic(
             6, 12, [](int64_t r) { return r * r; }, none)},
        {"BCD",
         Arithmetic(
             8,
             7,
             [](int64_t r) { return (r >> 4) * 10 + (r & 15); },
             [](int64_t r) { return (r >> 4) > 9 || (r & 15) > 9; })},
    };
    for (const auto& c : cases) {
        for (int us : {1, 100, 500, 1000, 2000, 3000, 5000, 20000}) {
            const TMultiOutputCover cover =
                MinimizeMultiOutput(c.f, TMultiOutputCost::Products, std::chrono::microseconds(us));
            ASSERT_EQ(CoverFault(c.f, cover), "") << c.name << " " << us << " µs";
        }
        const TMultiOutputCover least = MinimizeMultiOutput(c.f, TMultiOutputCost::Products, kLimit);
        EXPECT_EQ(CoverFault(c.f, least), "") << c.name;
        EXPECT_TRUE(least.exact) << c.name;
    }
}

// Covers too large for GLPK under limits too short for their core: the
// search comes before the core, and the cover is right at each limit.
TEST(MultiOutput, LargeCoversAreRightAtShortLimits) {
    std::mt19937_64 rng(31);
    const struct {
        int n, m;
        double free;
    } cases[] = {{10, 8, 0.1}, {12, 6, 0.0}, {13, 6, 0.3}};
    for (const auto& c : cases) {
        const TMultiOutputFunction f = RandomOutputs(c.n, c.m, 0.5, c.free, rng);
        for (int ms : {40, 150, 400}) {
            const TMultiOutputCover cover =
                MinimizeMultiOutput(f, TMultiOutputCost::Products, std::chrono::milliseconds(ms));
            ASSERT_EQ(CoverFault(f, cover), "") << c.n << " " << c.m << " " << ms;
            EXPECT_GE(cover.gap, -1) << c.n << " " << c.m << " " << ms;
        }
    }
}

// Under short limits, random functions of 7 and 8 variables and 3 or 4
// outputs end unproven: the gap never claims more than the distance to the
// minimum proven with a long limit (rows first, or literals first).
TEST(MultiOutput, GapIsHonest) {
    std::mt19937_64 rng(21);
    bool unproven = false;
    for (int trial = 0; trial < 4; ++trial) {
        const int n = 7 + trial % 2, m = 3 + trial / 2;
        const TMultiOutputFunction f = RandomOutputs(n, m, 0.5, 0.2, rng);
        for (TMultiOutputCost cost : kCosts) {
            const bool products = cost == TMultiOutputCost::Products;
            const TMultiOutputCover least = MinimizeMultiOutput(f, cost, std::chrono::milliseconds(60000));
            ASSERT_TRUE(least.exact) << trial << " " << products;
            const int64_t minimum = products ? static_cast<int64_t>(least.terms.size()) : least.literals;
            for (int ms : {10, 50, 200}) {
                const TMultiOutputCover cover = MinimizeMultiOutput(f, cost, std::chrono::milliseconds(ms));
                ASSERT_EQ(CoverFault(f, cover), "") << trial << " " << ms;
                const int64_t got = products ? static_cast<int64_t>(cover.terms.size()) : cover.literals;
                EXPECT_GE(got, minimum) << trial << " " << ms;
                if (cover.exact) EXPECT_EQ(got, minimum) << trial << " " << ms;
                if (cover.gap < 0) continue;
                unproven |= !cover.exact;
                EXPECT_LE(got - cover.gap, minimum) << trial << " " << ms << " " << products;
            }
        }
    }
    EXPECT_TRUE(unproven) << "no short limit left a cover unproven with a gap";
}

// Against each output minimised alone: no more literals than the sum of the
// single forms (with one output literal per term), no more rows than their
// distinct terms.
TEST(MultiOutput, NoWorseThanSingleForms) {
    std::mt19937_64 rng(5);
    for (int trial = 0; trial < 16; ++trial) {
        const int n = 4 + trial % 4, m = 2 + trial % 3;
        const TMultiOutputFunction f = RandomOutputs(n, m, 0.45, trial % 2 ? 0.25 : 0.0, rng);
        int64_t literals = 0;
        std::set<std::pair<uint32_t, uint32_t>> distinct;
        bool exact = true;
        for (const TPartialFunction& out : f.outputs) {
            const TMinimalForm form = Minimize(out, false, kLimit);
            exact &= form.exact;
            literals += form.literals + static_cast<int64_t>(form.terms.size());
            for (const TTerm& t : form.terms) distinct.emplace(t.care, t.positive);
        }
        ASSERT_TRUE(exact);
        const TMultiOutputCover byLiterals = MinimizeMultiOutput(f, TMultiOutputCost::Literals, kLimit);
        const TMultiOutputCover byProducts = MinimizeMultiOutput(f, TMultiOutputCost::Products, kLimit);
        EXPECT_EQ(CoverFault(f, byLiterals), "");
        EXPECT_EQ(CoverFault(f, byProducts), "");
        EXPECT_LE(byLiterals.literals, literals) << trial;
        EXPECT_LE(byProducts.terms.size(), distinct.size()) << trial;
        EXPECT_LE(byProducts.terms.size(), byLiterals.terms.size()) << trial;
        EXPECT_LE(byLiterals.literals, byProducts.literals) << trial;
    }
}

// A progress that asks a stop at its n-th call.
class TStopAt final : public TProgress {
public:
    explicit TStopAt(int at) : at_(at) {}
    bool Step(int64_t, int64_t) override { return ++calls_ < at_; }

private:
    int at_, calls_ = 0;
};

// A stop throws TCancelled at every stage; an early end and a short time
// limit give a right cover.
TEST(MultiOutput, StopsAndLimits) {
    std::mt19937_64 rng(3);
    const TMultiOutputFunction f = RandomOutputs(12, 6, 0.5, 0.1, rng);
    for (int at : {1, 5, 40, 400}) {
        TStopAt stop(at);
        EXPECT_THROW(MinimizeMultiOutput(f, TMultiOutputCost::Products, kLimit, &stop), TCancelled) << at;
    }
    const std::atomic<bool> enough{true};
    const TMultiOutputCover early = MinimizeMultiOutput(f, TMultiOutputCost::Products, kLimit, nullptr, &enough);
    EXPECT_EQ(CoverFault(f, early), "");
    for (int ms : {0, 30, 300}) {
        const TMultiOutputCover cover =
            MinimizeMultiOutput(f, TMultiOutputCost::Literals, std::chrono::milliseconds(ms));
        EXPECT_EQ(CoverFault(f, cover), "") << ms;
    }
}

// Wider than the prime route: shared rows by the separate forms, still right.
TEST(MultiOutput, WideFunctionsAreRight) {
    std::mt19937_64 rng(9);
    TMultiOutputFunction f;
    const int n = 18;
    for (int j = 0; j < 3; ++j) {
        TBitFunction values(n);
        // A few random products, so that the forms stay short.
        std::uniform_int_distribution<uint32_t> word;
        std::vector<std::pair<uint32_t, uint32_t>> cubes;
        for (int c = 0; c < 6; ++c) {
            const uint32_t fixed = word(rng) & word(rng) & ((1u << n) - 1);
            cubes.emplace_back(fixed, word(rng) & fixed);
        }
        for (int64_t r = 0; r < values.Rows(); ++r)
            for (const auto& [fixed, value] : cubes)
                if ((static_cast<uint32_t>(r) & fixed) == value) {
                    values.Set(r, true);
                    break;
                }
        f.outputs.emplace_back(std::move(values));
    }
    const TMultiOutputCover cover = MinimizeMultiOutput(f, TMultiOutputCost::Products, std::chrono::milliseconds(2000));
    EXPECT_EQ(CoverFault(f, cover), "");
    EXPECT_LE(cover.terms.size(), 18u);
}

TEST(MultiOutput, BadInputThrows) {
    EXPECT_THROW(MinimizeMultiOutput({}, TMultiOutputCost::Products, kLimit), TruthError);
    const TMultiOutputFunction mixed{{PartialVectorFunction("0110"), PartialVectorFunction("01101001")}};
    EXPECT_THROW(MinimizeMultiOutput(mixed, TMultiOutputCost::Products, kLimit), TruthError);
    TMultiOutputFunction many;
    for (size_t j = 0; j <= kMaxMultiOutputs; ++j) many.outputs.push_back(PartialVectorFunction("01"));
    EXPECT_THROW(MinimizeMultiOutput(many, TMultiOutputCost::Products, kLimit), TruthError);
    // Constant outputs: no row for 0, one empty product for 1.
    const TMultiOutputFunction constants{{PartialVectorFunction("0000"), PartialVectorFunction("1111")}};
    const TMultiOutputCover cover = MinimizeMultiOutput(constants, TMultiOutputCost::Products, kLimit);
    EXPECT_EQ(CoverFault(constants, cover), "");
    EXPECT_TRUE(cover.exact);
    ASSERT_EQ(cover.terms.size(), 1u);
    EXPECT_EQ(cover.terms[0].term.care, 0u);
}

}  // namespace
