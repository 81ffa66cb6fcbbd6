// What a partly defined function allows: against every completion of every
// partial function of up to 3 variables, against the analysis of total
// functions, and on wide functions whose answers are known.
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "engine/BitWords.h"
#include "function/NormalForms.h"
#include "function/PartialAnalysis.h"
#include "function/Report.h"
#include "function/Texts.h"

using namespace truth;

namespace {

// A function of n <= 3 variables as the byte of its 2^n values.
TBitFunction Small(int n, uint32_t bits) { return TBitFunction(n, {bits}); }

bool InClass(int n, uint32_t g, TPostClass c) { return AnalyzeFunction(TFunctionAndPolynomial(Small(n, g))).In(c); }

TPartialFunction SmallPartial(int n, uint32_t values, uint32_t care) {
    if (care == (uint32_t{1} << (1 << n)) - 1) return TPartialFunction(Small(n, values));
    return TPartialFunction(Small(n, values & care), Small(n, care));
}

uint32_t Word(const TBitFunction& f) { return static_cast<uint32_t>(f.Words()[0]); }

// Whether some function of the class takes the values of f on `rows`.
bool SomeMemberAgrees(int n, const std::vector<bool>& member, uint32_t values, const std::vector<int64_t>& rows) {
    uint32_t mask = 0;
    for (int64_t r : rows) mask |= uint32_t{1} << r;
    for (uint32_t g = 0; g < member.size(); ++g)
        if (member[g] && (g & mask) == (values & mask)) return true;
    (void)n;
    return false;
}

std::string VectorOf(const TBitFunction& f) {
    std::string s;
    for (int64_t r = 0; r < f.Rows(); ++r) s += f.At(r) ? '1' : '0';
    return s;
}

class TStopAt final : public TProgress {
public:
    explicit TStopAt(int calls) : left_(calls) {}
    bool Step(int64_t, int64_t) override { return --left_ > 0; }

private:
    int left_;
};

struct TCount final : TProgress {
    int calls = 0;
    bool Step(int64_t, int64_t) override {
        ++calls;
        return true;
    }
};

}  // namespace

// Every partial function of 1 to 3 variables: a class is reachable exactly
// when some completion is in it; the completion given is in it and admits
// f; the rows given are specified, forbid the class, and do so as described.
TEST(PartialAnalysis, EveryPartialFunctionOfFewVariables) {
    for (int n = 1; n <= 3; ++n) {
        const uint32_t rows = uint32_t{1} << n, all = (uint32_t{1} << rows) - 1;
        std::vector<std::vector<bool>> member(5, std::vector<bool>(all + 1));
        for (TPostClass c : kPostClasses)
            for (uint32_t g = 0; g <= all; ++g) member[static_cast<size_t>(c)][g] = InClass(n, g, c);
        for (uint32_t care = 0; care <= all; ++care) {
            for (uint32_t values = care;; values = (values - 1) & care) {
                const TPartialFunction f = SmallPartial(n, values, care);
                const TPartialFacts facts = AnalyzePartialFunction(f);
                SCOPED_TRACE(testing::Message() << "n " << n << " values " << values << " care " << care);
                EXPECT_EQ(facts.ones, std::popcount(values));
                EXPECT_EQ(facts.unspecified, rows - std::popcount(care));
                EXPECT_EQ(facts.zeros, std::popcount(care) - std::popcount(values));
                EXPECT_EQ(facts.essential, EssentialVariables(f));
                for (TPostClass c : kPostClasses) {
                    const std::vector<bool>& in = member[static_cast<size_t>(c)];
                    bool reachable = false;
                    for (uint32_t g = 0; g <= all; ++g) reachable |= in[g] && (g & care) == values;
                    const TClassCompletion& got = facts.Of(c);
                    ASSERT_EQ(got.possible, reachable) << PostClassText(c).name;
                    if (reachable) {
                        ASSERT_TRUE(got.completion);
                        EXPECT_TRUE(in[Word(*got.completion)]) << PostClassText(c).name;
                        EXPECT_TRUE(f.Admits(*got.completion)) << PostClassText(c).name;
                        EXPECT_TRUE(got.forbidding.empty());
                        continue;
                    }
                    EXPECT_FALSE(got.completion);
                    const std::vector<int64_t>& bad = got.forbidding;
                    ASSERT_FALSE(bad.empty());
                    EXPECT_TRUE(std::is_sorted(bad.begin(), bad.end()));
                    for (int64_t r : bad) EXPECT_TRUE(f.Specified(r)) << r;
                    EXPECT_FALSE(SomeMemberAgrees(n, in, values, bad)) << PostClassText(c).name;
                    const int64_t last = rows - 1;
                    switch (c) {
                        case TPostClass::T0: EXPECT_EQ(bad, (std::vector<int64_t>{0})); break;
                        case TPostClass::T1: EXPECT_EQ(bad, (std::vector<int64_t>{last})); break;
                        case TPostClass::S:
                            ASSERT_EQ(bad.size(), 2u);
                            EXPECT_EQ(bad[0] + bad[1], last);
                            EXPECT_EQ(f.At(bad[0]), f.At(bad[1]));
                            break;
                        case TPostClass::M:
                            ASSERT_EQ(bad.size(), 2u);
                            EXPECT_EQ(bad[0] & bad[1], bad[0]);
                            EXPECT_TRUE(f.At(bad[0]));
                            EXPECT_FALSE(f.At(bad[1]));
                            break;
                        case TPostClass::L:
                            // No proper part forbids it.
                            for (size_t k = 0; k < bad.size(); ++k) {
                                std::vector<int64_t> part = bad;
                                part.erase(part.begin() + static_cast<std::ptrdiff_t>(k));
                                EXPECT_TRUE(SomeMemberAgrees(n, in, values, part)) << k;
                            }
                            break;
                    }
                }
                if (values == 0) break;
            }
        }
    }
}

// For a total function the answers are the analysis's, on one word and on many.
TEST(PartialAnalysis, TotalFunctionsAgreeWithTheAnalysis) {
    std::mt19937_64 random(11);
    std::vector<TBitFunction> functions;
    for (uint32_t g = 0; g < 256; ++g) functions.push_back(Small(3, g));
    for (int n : {6, 7, 10}) {
        for (int k = 0; k < 20; ++k) {
            std::vector<uint64_t> w(bits::WordCount(n));
            for (uint64_t& x : w) x = random();
            functions.emplace_back(n, w);
        }
        // Members of the classes, which random columns hardly are.
        std::vector<uint64_t> parity(bits::WordCount(n), 0);
        TBitFunction linear(n, parity), monotone(n, parity), dual(n, parity);
        for (int64_t r = 0; r < linear.Rows(); ++r) {
            linear.Set(r, (std::popcount(static_cast<uint64_t>(r & 0b1011)) & 1) != 0);
            monotone.Set(r, std::popcount(static_cast<uint64_t>(r)) >= n / 2);
            // The majority of x1, x2, x3: self-dual and monotone.
            const int top = static_cast<int>(bits::VariableValue(n, r, 1)) + bits::VariableValue(n, r, 2) +
                            bits::VariableValue(n, r, 3);
            dual.Set(r, top >= 2);
        }
        functions.push_back(linear);
        functions.push_back(monotone);
        functions.push_back(dual);
    }
    for (const TBitFunction& g : functions) {
        const TFunctionFacts facts = AnalyzeFunction(TFunctionAndPolynomial(g));
        const TPartialFacts partial = AnalyzePartialFunction(TPartialFunction(g));
        EXPECT_EQ(partial.essential, facts.essential);
        EXPECT_EQ(partial.unspecified, 0);
        for (TPostClass c : kPostClasses) {
            SCOPED_TRACE(testing::Message() << PostClassText(c).name << " " << g.Variables());
            ASSERT_EQ(partial.Of(c).possible, facts.In(c));
            if (facts.In(c)) {
                EXPECT_EQ(*partial.Of(c).completion, g);
            } else {
                EXPECT_FALSE(partial.Of(c).forbidding.empty());
            }
        }
    }
}

// Twenty variables: a linear function specified on every other row, and on a
// subspace only; a wrong value there, and a monotone one broken once.
TEST(PartialAnalysis, WideFunctions) {
    const int n = 20;
    std::mt19937_64 random(5);
    std::vector<uint64_t> words(bits::WordCount(n));
    TBitFunction linear(n), care(n), sub(n);
    for (int64_t r = 0; r < linear.Rows(); ++r) {
        // x1 ⊕ x5 ⊕ x20: self-dual, neither T0 nor monotone.
        linear.Set(r, bits::VariableValue(n, r, 1) ^ bits::VariableValue(n, r, 5) ^ bits::VariableValue(n, r, 20));
        care.Set(r, (random() & 1) != 0);
        // x2 = x7 and x3 = 1: a subspace that is no basis of the table.
        sub.Set(r, bits::VariableValue(n, r, 2) == bits::VariableValue(n, r, 7) && bits::VariableValue(n, r, 3));
    }
    {
        const TPartialFunction f(linear, care);
        const TPartialFacts facts = AnalyzePartialFunction(f);
        ASSERT_TRUE(facts.Of(TPostClass::L).possible);
        EXPECT_TRUE(f.Admits(*facts.Of(TPostClass::L).completion));
        EXPECT_TRUE(AnalyzeFunction(TFunctionAndPolynomial(*facts.Of(TPostClass::L).completion)).linear);
        ASSERT_TRUE(facts.Of(TPostClass::S).possible);
        EXPECT_TRUE(AnalyzeFunction(TFunctionAndPolynomial(*facts.Of(TPostClass::S).completion)).selfDual);
        ASSERT_FALSE(facts.Of(TPostClass::M).possible);
        const std::vector<int64_t>& m = facts.Of(TPostClass::M).forbidding;
        EXPECT_EQ(m[0] & m[1], m[0]);
        EXPECT_TRUE(f.At(m[0]) && f.Specified(m[1]) && !f.At(m[1]));
    }
    TBitFunction wrong = linear;
    int64_t flipped = -1;
    for (int64_t r = linear.Rows() / 3; flipped < 0; ++r)
        if (sub.At(r)) flipped = r;
    wrong.Set(flipped, !wrong.At(flipped));
    for (const TBitFunction* values : {&linear, &wrong}) {
        const TPartialFunction f(*values, sub);
        const TPartialFacts facts = AnalyzePartialFunction(f);
        const TClassCompletion& l = facts.Of(TPostClass::L);
        ASSERT_EQ(l.possible, values == &linear);
        if (l.possible) {
            EXPECT_TRUE(f.Admits(*l.completion));
            EXPECT_TRUE(AnalyzeFunction(TFunctionAndPolynomial(*l.completion)).linear);
            continue;
        }
        // An even set of specified rows summing to 0 whose values sum to 1,
        // at most the hull's dimension plus two, with the flipped row.
        int64_t sum = 0;
        bool valueSum = false;
        for (int64_t r : l.forbidding) {
            EXPECT_TRUE(f.Specified(r));
            sum ^= r;
            valueSum ^= f.At(r);
        }
        EXPECT_EQ(sum, 0);
        EXPECT_TRUE(valueSum);
        EXPECT_EQ(l.forbidding.size() % 2, 0u);
        EXPECT_LE(l.forbidding.size(), size_t{n - 3 + 2});
    }
    // A majority-like monotone function with one zero set above a one.
    TBitFunction up(n);
    for (int64_t r = 0; r < up.Rows(); ++r) up.Set(r, std::popcount(static_cast<uint64_t>(r)) >= 12);
    const TPartialFacts total = AnalyzePartialFunction(TPartialFunction(up));
    EXPECT_TRUE(total.Of(TPostClass::M).possible);
    TBitFunction broken = up;
    broken.Set(up.Rows() - 2, false);
    const TPartialFunction f(broken, care);
    const TPartialFacts facts = AnalyzePartialFunction(f);
    if (f.Specified(up.Rows() - 2)) {
        ASSERT_FALSE(facts.Of(TPostClass::M).possible);
        const std::vector<int64_t>& m = facts.Of(TPostClass::M).forbidding;
        EXPECT_EQ(m[1], up.Rows() - 2);
        EXPECT_EQ(m[0] & m[1], m[0]);
        EXPECT_TRUE(f.At(m[0]));
    } else {
        EXPECT_TRUE(facts.Of(TPostClass::M).possible);
    }
    EXPECT_EQ(VectorOf(UpwardClosure(Small(3, 0b00000100))), "00110011");
}

TEST(PartialAnalysis, StopsWhenAsked) {
    const int n = 20;
    TBitFunction values(n), care(n);
    for (int64_t r = 0; r < values.Rows(); r += 3) care.Set(r, true);
    const TPartialFunction f(values, care);
    TCount count;
    AnalyzePartialFunction(f, &count);
    ASSERT_GT(count.calls, 4);
    // A stop at any report ends the work.
    for (int calls = 1; calls <= count.calls; calls += std::max(1, count.calls / 16)) {
        TStopAt stop(calls);
        EXPECT_THROW(AnalyzePartialFunction(f, &stop), TCancelled) << calls;
    }
}

// The function of a minimal form: the rows its products cover, or those
// where none of its sums vanishes, on one word and on many.
TEST(MinimalForm, FunctionOfFormIsWhatItsTermsCover) {
    std::mt19937_64 random(3);
    for (int n : {1, 3, 6, 9}) {
        for (bool cnf : {false, true}) {
            for (int k = 0; k < 10; ++k) {
                TMinimalForm form;
                form.cnf = cnf;
                form.variables = n;
                const int terms = static_cast<int>(random() % 5);
                for (int t = 0; t < terms; ++t) {
                    const uint32_t all = (uint32_t{1} << n) - 1;
                    const uint32_t c = static_cast<uint32_t>(random()) & all;
                    form.terms.push_back({c, static_cast<uint32_t>(random()) & c});
                }
                const TBitFunction f = FunctionOfForm(form);
                for (int64_t r = 0; r < f.Rows(); ++r) {
                    bool covered = false;
                    for (const TTerm& t : form.terms) covered |= t.Covers(n, r, cnf);
                    ASSERT_EQ(f.At(r), covered != cnf) << n << " " << r;
                }
            }
        }
    }
}

namespace {

// A minimiser for the report's tests below the minimiser: the terms of the
// perfect DNF (CNF) of the completion by 0 (1) — not minimal, but a form
// that admits the function.
TMinimalForm PerfectAsMinimal(const TPartialFunction& f, bool cnf) {
    TMinimalForm form;
    form.cnf = cnf;
    form.variables = f.Variables();
    const TBitFunction g = f.Completed(cnf);
    const int n = f.Variables();
    for (int64_t r = 0; r < g.Rows(); ++r) {
        if (g.At(r) == cnf) continue;
        TTerm t;
        t.care = (uint32_t{1} << n) - 1;
        for (int i = 0; i < n; ++i)
            if (bits::VariableValue(n, r, i + 1) != cnf) t.positive |= uint32_t{1} << i;
        form.terms.push_back(t);
    }
    return form;
}

}  // namespace

TEST(Report, PartialFunction) {
    TReportOptions options;
    options.minimalDnf = options.minimalCnf = true;
    options.minimizer = [](const TPartialFunction& f, bool cnf, auto...) { return PerfectAsMinimal(f, cnf); };
    const TFunctionReport report = BuildReport(PartialVectorFunction("1-0-01-1"), options);
    EXPECT_FALSE(report.Total());
    EXPECT_FALSE(report.HasProperties());
    EXPECT_EQ(report.PropertiesLeftOut(), TLeftOut::NotTotal);
    ASSERT_TRUE(report.HasPartialFacts());
    EXPECT_EQ(report.PartialFacts().unspecified, 3);
    EXPECT_FALSE(report.Has(TFormKind::Zhegalkin));
    // The perfect forms of the specified rows.
    EXPECT_EQ(report.Terms(TFormKind::Sdnf), 3);
    EXPECT_EQ(report.FormText(TFormKind::Sdnf, TNotation::Course), "¬x1¬x2¬x3 ∨ x1¬x2x3 ∨ x1x2x3");
    EXPECT_EQ(report.Terms(TFormKind::Sknf), 2);
    EXPECT_EQ(report.FormText(TFormKind::Sknf, TNotation::Course), "(x1 ∨ ¬x2 ∨ x3) ∧ (¬x1 ∨ x2 ∨ x3)");
    for (bool cnf : {false, true}) {
        ASSERT_TRUE(report.MinimalCompletion(cnf));
        EXPECT_EQ(*report.MinimalCompletion(cnf), FunctionOfForm(*report.Minimal(cnf)));
        EXPECT_TRUE(report.Partial().Admits(*report.MinimalCompletion(cnf)));
        EXPECT_EQ(report.MinimalLeftOut(cnf), TLeftOut::None);
    }
    EXPECT_EQ(VectorOf(*report.MinimalCompletion(false)), "10000101");
    EXPECT_EQ(VectorOf(*report.MinimalCompletion(true)), "11010111");

    // A total function keeps the analysis, and no completion is made.
    const TFunctionReport total = BuildReport(VectorFunction("0110"), options);
    EXPECT_TRUE(total.HasProperties());
    EXPECT_EQ(total.PropertiesLeftOut(), TLeftOut::None);
    EXPECT_FALSE(total.MinimalCompletion(false));
    EXPECT_EQ(total.FormText(TFormKind::Sknf, TNotation::Course), "(x1 ∨ x2) ∧ (¬x1 ∨ ¬x2)");
    TReportOptions bare;
    bare.properties = false;
    EXPECT_EQ(BuildReport(VectorFunction("0110"), bare).PropertiesLeftOut(), TLeftOut::NotAsked);
    EXPECT_EQ(BuildReport(VectorFunction("0110"), bare).MinimalLeftOut(false), TLeftOut::NotAsked);
}

// The limit on minimal forms counts essential variables, not N.
TEST(Report, MinimalFormsLimitedByEssentialVariables) {
    int calls = 0;
    TReportOptions options;
    options.minimalDnf = options.minimalCnf = true;
    options.minimalMaxVariables = 3;
    options.minimizer = [&calls](const TPartialFunction& f, bool cnf, auto...) {
        ++calls;
        // Wide functions only count the call.
        if (f.Variables() <= 8) return PerfectAsMinimal(f, cnf);
        TMinimalForm counted;
        counted.cnf = cnf;
        counted.variables = f.Variables();
        return counted;
    };
    // x1 ⊕ x6 over 6 variables: two essential ones.
    TBitFunction narrow(6);
    for (int64_t r = 0; r < 64; ++r) narrow.Set(r, bits::VariableValue(6, r, 1) != bits::VariableValue(6, r, 6));
    for (bool properties : {true, false}) {
        options.properties = properties;
        calls = 0;
        const TFunctionReport report = BuildReport(narrow, options);
        EXPECT_EQ(calls, 2);
        EXPECT_TRUE(report.Minimal(false) && report.Minimal(true));
        EXPECT_FALSE(report.MinimalLeftOutText());
    }
    // As in the window at N = 24 with its limit of 16: four essential variables.
    options.minimalMaxVariables = 16;
    for (bool properties : {true, false}) {
        options.properties = properties;
        calls = 0;
        const TFunctionReport report = BuildReport(FormulaFunction(24, "(x1^x2)v(x23+x24)"), options);
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(report.MinimalLeftOut(false), TLeftOut::None);
    }
    options.minimalMaxVariables = 3;
    // Four essential variables: left out, and said why.
    TBitFunction wide(6);
    for (int64_t r = 0; r < 64; ++r) wide.Set(r, std::popcount(static_cast<uint64_t>(r & 0b110011)) % 2 == 1);
    // Partial: the specified rows depend on x3 as well.
    TBitFunction care(6);
    for (int64_t r = 0; r < 64; ++r) care.Set(r, bits::VariableValue(6, r, 3) || bits::VariableValue(6, r, 1));
    TBitFunction two(6);
    for (int64_t r = 0; r < 64; ++r) two.Set(r, bits::VariableValue(6, r, 1) && bits::VariableValue(6, r, 2));
    const struct {
        TPartialFunction f;
        int essential;
    } cases[] = {{TPartialFunction(wide), 4}, {TPartialFunction(two, care), 3}};
    for (const auto& c : cases) {
        for (bool properties : {true, false}) {
            options.properties = properties;
            calls = 0;
            const TFunctionReport report = BuildReport(c.f, options);
            if (c.essential > options.minimalMaxVariables) {
                EXPECT_EQ(calls, 0);
                EXPECT_EQ(report.MinimalLeftOut(false), TLeftOut::TooManyVariables);
                EXPECT_EQ(report.MinimalLeftOut(true), TLeftOut::TooManyVariables);
                EXPECT_EQ(report.EssentialCount(), c.essential);
                EXPECT_EQ(report.MinimalLeftOutText(),
                          "Минимальные формы не строятся: существенных переменных 4, а строятся они для функций не "
                          "более чем от 3");
            } else {
                EXPECT_EQ(calls, 2);
                EXPECT_TRUE(report.MinimalCompletion(false));
            }
        }
    }
}
