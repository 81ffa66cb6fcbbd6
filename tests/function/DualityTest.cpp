#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "FormulaGenerator.h"
#include "engine/TruthError.h"
#include "function/Duality.h"

namespace truth::test {
namespace {

// f* straight from the definition: f*(α) = ¬f(¬α), the negated set taken
// variable by variable.
TPartialFunction DualByDefinition(const TPartialFunction& f) {
    const int n = f.Variables();
    TBitFunction values(n), care(n);
    for (int64_t r = 0; r < f.Rows(); ++r) {
        int64_t negated = 0;
        for (int i = 0; i < n; ++i)
            if (!((r >> i) & 1)) negated |= int64_t{1} << i;
        care.Set(r, f.Specified(negated));
        values.Set(r, f.Specified(negated) && !f.At(negated));
    }
    return TPartialFunction(values, care);
}

TBitFunction FunctionOfNumber(int n, uint64_t bits) {
    TBitFunction f(n);
    for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, (bits >> r) & 1);
    return f;
}

TBitFunction RandomFunction(std::mt19937_64& rng, int n) {
    TBitFunction f(n);
    for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, rng() & 1);
    return f;
}

TEST(DualFunction, EveryFunctionOfUpToThreeVariablesMatchesTheDefinition) {
    for (int n = 1; n <= 3; ++n)
        for (uint64_t bits = 0; bits < (uint64_t{1} << (1 << n)); ++bits) {
            const TBitFunction f = FunctionOfNumber(n, bits);
            const TBitFunction dual = DualFunction(f);
            ASSERT_EQ(TPartialFunction(dual), DualByDefinition(TPartialFunction(f))) << n << " " << bits;
            ASSERT_EQ(DualFunction(dual), f) << "f** = f";
        }
}

// Up to six variables, total and with unspecified rows: these are mirrored,
// not negated.
TEST(DualFunction, RandomFunctionsUpToSixVariablesMatchTheDefinition) {
    std::mt19937_64 rng(7);
    for (int n = 1; n <= 6; ++n)
        for (int k = 0; k < 50; ++k) {
            const TBitFunction f = RandomFunction(rng, n);
            EXPECT_EQ(TPartialFunction(DualFunction(f)), DualByDefinition(TPartialFunction(f)));
            const TPartialFunction partial(f, RandomFunction(rng, n));
            const TPartialFunction dual = DualFunction(partial);
            EXPECT_EQ(dual, DualByDefinition(partial)) << PartialVectorText(partial);
            EXPECT_EQ(DualFunction(dual), partial);
        }
    // A partial vector spelled out: 1-0- 01-1 reversed is 1-10 -0-1, negated 0-01 -1-0.
    EXPECT_EQ(PartialVectorText(DualFunction(PartialVectorFunction("1-0-01-1"))), "0-01-1-0");
}

// The duality principle on each operator, as the course writes it and as
// the program reads it; chains go in pairs as the program groups them.
TEST(DualFormula, ReplacesEachOperationByItsDual) {
    struct TCase {
        const char* formula;
        const char* course;
        const char* program;
    };
    const TCase cases[] = {
        {"x1^x2", "x1 ∨ x2", "x1vx2"},
        {"x1vx2", "x1 ∧ x2", "x1^x2"},
        {"x1+x2", "x1 ↔ x2", "x1~x2"},
        {"x1~x2", "x1 ⊕ x2", "x1+x2"},
        {"x1|x2", "x1 ↓ x2", "x1<x2"},
        {"x1<x2", "x1 | x2", "x1|x2"},
        {"x1>x2", "¬x1 ∧ x2", "!x1^x2"},
        {"!x1>x2", "x1 ∧ x2", "x1^x2"},
        {"!x1", "¬x1", "!x1"},
        {"!(!x1)", "¬¬x1", "!(!x1)"},
        {"!(x1^x2)", "¬(x1 ∨ x2)", "!(x1vx2)"},
        {"(x1v2)>(x3+x12)", "¬(x1 ∧ x2) ∧ (x3 ↔ x12)", "(!(x1^x2))^(x3~x12)"},
        {"x1>x2>x3>x4", "¬(¬x1 ∧ x2) ∧ (¬x3 ∧ x4)", "(!(!x1^x2))^(!x3^x4)"},
        {"!x1^x2vx3", "(¬x1 ∨ x2) ∧ x3", "(!x1vx2)^x3"},
        {"((x3))", "x3", "x3"},
        {"x1^(x1~x1)", "x1 ∨ 0", "x1v(x1+x1)"},  // x ∧ 1 as the program writes it
    };
    for (const TCase& c : cases) {
        const std::optional<TDualFormula> dual = DualFormula(c.formula);
        ASSERT_TRUE(dual.has_value()) << c.formula;
        EXPECT_EQ(dual->course, c.course) << c.formula;
        EXPECT_EQ(dual->program, c.program) << c.formula;
    }
    for (const char* formula : {"!!x1", "", "x1^", "(x1", "x1)", "x0", "x123", "x1(x2)", "^"})
        EXPECT_FALSE(DualFormula(formula).has_value()) << formula;
}

// The dual formula, evaluated by the program itself, gives the dual vector,
// for random formulas over all eight operators. A formula the program
// cannot evaluate to values has no dual formula, nor has one where "!"
// meets "!" (the program negates the character, "(!!x1)" is a constant).
TEST(DualFormula, TheProgramEvaluatesItToTheDualVector) {
    testing::FormulaGenerator gen(2027);
    int checked = 0;
    for (int k = 0; k < 3000; ++k) {
        const int n = gen.Pick(1, 6);
        const std::string formula = gen.WellFormed(gen.Pick(1, 4), n);
        std::optional<TBitFunction> f;
        try {
            f = FormulaFunction(n, formula);
        } catch (const TruthError&) {
        }
        const std::optional<TDualFormula> dual = DualFormula(formula);
        if (!f) {
            EXPECT_FALSE(dual.has_value()) << formula;
            continue;
        }
        if (formula.find("!!") != std::string::npos && !dual) continue;
        ASSERT_TRUE(dual.has_value()) << formula;
        EXPECT_EQ(FormulaFunction(n, dual->program), DualFunction(*f)) << formula << " → " << dual->program;
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

// f(σ, rest) by the table: the row of each set of the free variables is
// spelled out as a string of N values, x1 first, and read as a binary number.
std::string CofactorByTable(const TPartialFunction& f, const std::vector<int>& fixed, int64_t set) {
    const int n = f.Variables();
    std::vector<int> rest;
    for (int i = 1; i <= n; ++i)
        if (std::find(fixed.begin(), fixed.end(), i) == fixed.end()) rest.push_back(i);
    std::string vector;
    for (int64_t r = 0; r < (int64_t{1} << rest.size()); ++r) {
        std::string values(static_cast<size_t>(n), '?');
        for (size_t j = 0; j < fixed.size(); ++j)
            values[static_cast<size_t>(fixed[j] - 1)] = (set >> (fixed.size() - 1 - j)) & 1 ? '1' : '0';
        for (size_t j = 0; j < rest.size(); ++j)
            values[static_cast<size_t>(rest[j] - 1)] = (r >> (rest.size() - 1 - j)) & 1 ? '1' : '0';
        const int64_t row = std::stoll(values, nullptr, 2);
        vector += f.Specified(row) ? (f.At(row) ? '1' : '0') : '-';
    }
    return vector;
}

// Every ascending choice of variables out of n, the empty one left out.
std::vector<std::vector<int>> Choices(int n) {
    std::vector<std::vector<int>> all;
    for (int mask = 1; mask < (1 << n); ++mask) {
        std::vector<int> v;
        for (int i = 1; i <= n; ++i)
            if ((mask >> (i - 1)) & 1) v.push_back(i);
        all.push_back(std::move(v));
    }
    return all;
}

TEST(Cofactor, EveryFunctionOfUpToThreeVariablesByEveryChoiceMatchesTheTable) {
    for (int n = 1; n <= 3; ++n)
        for (uint64_t bits = 0; bits < (uint64_t{1} << (1 << n)); ++bits) {
            const TPartialFunction f(FunctionOfNumber(n, bits));
            for (const std::vector<int>& fixed : Choices(n))
                for (int64_t set = 0; set < (int64_t{1} << fixed.size()); ++set)
                    ASSERT_EQ(CofactorVector(f, fixed, set), CofactorByTable(f, fixed, set))
                        << n << " " << bits << " set " << set;
        }
}

// Up to six variables, total and partial, by random choices; the cofactors of
// all sets together hold every row of f exactly once.
TEST(Cofactor, RandomFunctionsUpToSixVariablesMatchTheTable) {
    std::mt19937_64 rng(11);
    for (int n = 1; n <= 6; ++n)
        for (int k = 0; k < 40; ++k) {
            const TPartialFunction f = k % 2 ? TPartialFunction(RandomFunction(rng, n))
                                             : TPartialFunction(RandomFunction(rng, n), RandomFunction(rng, n));
            const std::vector<std::vector<int>> choices = Choices(n);
            const std::vector<int>& fixed = choices[rng() % choices.size()];
            size_t ones = 0, dashes = 0, length = 0;
            for (int64_t set = 0; set < (int64_t{1} << fixed.size()); ++set) {
                const std::string v = CofactorVector(f, fixed, set);
                EXPECT_EQ(v, CofactorByTable(f, fixed, set)) << PartialVectorText(f) << " set " << set;
                ones += static_cast<size_t>(std::count(v.begin(), v.end(), '1'));
                dashes += static_cast<size_t>(std::count(v.begin(), v.end(), '-'));
                length += v.size();
            }
            EXPECT_EQ(length, static_cast<size_t>(f.Rows()));
            EXPECT_EQ(ones, static_cast<size_t>(f.Ones()));
            EXPECT_EQ(dashes, static_cast<size_t>(f.UnspecifiedCount()));
        }
    // x1 ⊕ x2x3 = 00011110: by x2 the cofactors over x1, x3 are x1 (0011) and x1 ⊕ x3 (0110).
    const TPartialFunction f(VectorFunction("00011110"));
    EXPECT_EQ(CofactorVector(f, {2}, 0), "0011");
    EXPECT_EQ(CofactorVector(f, {2}, 1), "0110");
    EXPECT_EQ(CofactorVector(f, {1, 3}, 2), "11");
    EXPECT_EQ(CofactorVector(f, {1, 2, 3}, 5), "1");
}

}  // namespace
}  // namespace truth::test
