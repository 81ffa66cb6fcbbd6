// The other methods of a solution against independent definitions: the
// coefficients and the transformed СДНФ give the triangle's polynomial and
// every line of the transformation still is f; Blake's and Nelson's methods
// give exactly the prime implicants (counted by brute force, and Quine's),
// every intermediate ДНФ still f (or the product of the clauses so far).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string_view>

#include "engine/BitWords.h"
#include "function/Analysis.h"
#include "function/NormalForms.h"
#include "function/Notation.h"
#include "solution/Methods.h"
#include "solution/Quine.h"
#include "solution/Solution.h"
#include "solution/SolutionDocument.h"

namespace truth::test {
namespace {

std::string VectorText(const TBitFunction& f);

TBitFunction FunctionOf(int n, uint64_t bits) {
    std::string v;
    for (int64_t r = 0; r < (int64_t{1} << n); ++r) v += (bits >> r) & 1 ? '1' : '0';
    return VectorFunction(v);
}

TBitFunction RandomFunction(int n, std::mt19937_64& random) {
    std::string v;
    // Densities from sparse to full, so that long lines and constants come too.
    const uint64_t density = random() % 9;
    for (int64_t r = 0; r < (int64_t{1} << n); ++r) v += random() % 8 < density ? '1' : '0';
    return VectorFunction(v);
}

// Every function of 1 to 3 variables, then random ones of 4 to 6.
std::vector<TBitFunction> Functions() {
    std::vector<TBitFunction> out;
    for (int n = 1; n <= 3; ++n)
        for (uint64_t bits = 0; bits < (uint64_t{1} << (1 << n)); ++bits) out.push_back(FunctionOf(n, bits));
    std::mt19937_64 random(20240613);
    for (int n = 4; n <= 6; ++n)
        for (int k = 0; k < 40; ++k) out.push_back(RandomFunction(n, random));
    return out;
}

// A formula of the course's notation (¬, juxtaposition, ⊕, ∨, brackets,
// x1..x6, 0, 1) evaluated on one set: an evaluator of its own, so that the
// printed lines are checked against what they say.
class TCourseFormula {
public:
    TCourseFormula(std::string_view text, int n, int64_t row) : s_(text), n_(n), row_(row) {}
    bool Value() {
        const bool v = Sum();
        Skip();
        EXPECT_EQ(i_, s_.size()) << "unread: " << s_.substr(i_);
        return v;
    }

private:
    void Skip() {
        while (i_ < s_.size() && s_[i_] == ' ') ++i_;
    }
    bool Take(std::string_view token) {
        Skip();
        if (s_.substr(i_, token.size()) != token) return false;
        i_ += token.size();
        return true;
    }
    bool Sum() {
        bool v = Product();
        for (;;) {
            if (Take("⊕")) v = v != Product();
            else if (Take("∨")) v = Product() || v;
            else return v;
        }
    }
    bool Product() {
        bool v = Factor();
        for (;;) {
            Skip();
            if (i_ >= s_.size() || s_[i_] == ')' || s_.substr(i_, 3) == "⊕" || s_.substr(i_, 3) == "∨") return v;
            v = Factor() && v;
        }
    }
    bool Factor() {
        if (Take("¬")) return !Factor();
        if (Take("(")) {
            const bool v = Sum();
            EXPECT_TRUE(Take(")")) << s_;
            return v;
        }
        if (Take("1")) return true;
        if (Take("0")) return false;
        if (Take("x")) {
            const size_t from = i_;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
            const int variable = std::stoi(std::string(s_.substr(from, i_ - from)));
            EXPECT_LE(variable, n_);
            return bits::VariableValue(n_, row_, variable);
        }
        ADD_FAILURE() << "unexpected at " << i_ << ": " << s_;
        i_ = s_.size();
        return false;
    }

    std::string_view s_;
    int n_;
    int64_t row_;
    size_t i_ = 0;
};

// Whether `text` is f on every set.
::testing::AssertionResult SaysF(const std::string& text, const TBitFunction& f) {
    for (int64_t r = 0; r < f.Rows(); ++r)
        if (TCourseFormula(text, f.Variables(), r).Value() != f.At(r))
            return ::testing::AssertionFailure() << "differs from f on set " << r << ": " << text;
    return ::testing::AssertionSuccess();
}

bool Covers(const TQuineCube& c, int64_t row) { return c.Covers(row); }

std::string VectorText(const TBitFunction& f) {
    std::string v;
    for (int64_t r = 0; r < f.Rows(); ++r) v += f.At(r) ? '1' : '0';
    return v;
}

// The prime implicants by their definition: cubes of ones only, none of
// whose literals can be dropped.
std::vector<TQuineCube> BrutePrimes(const TBitFunction& f) {
    const int n = f.Variables();
    auto implicant = [&](uint32_t care, uint32_t value) {
        const TQuineCube c{n, care, value};
        for (int64_t r = 0; r < f.Rows(); ++r)
            if (Covers(c, r) && !f.At(r)) return false;
        return true;
    };
    std::vector<TQuineCube> primes;
    for (uint32_t care = 0; care < (1u << n); ++care)
        for (uint32_t value = care;; value = (value - 1) & care) {
            bool prime = implicant(care, value);
            for (int i = 0; prime && i < n; ++i)
                if ((care >> i) & 1) prime = !implicant(care & ~(1u << i), value & ~(1u << i));
            if (prime) primes.push_back({n, care, value});
            if (value == 0) break;
        }
    return primes;
}

std::vector<TQuineCube> Sorted(std::vector<TQuineCube> cubes) {
    std::sort(cubes.begin(), cubes.end(), [](const TQuineCube& a, const TQuineCube& b) {
        return std::pair(a.care, a.value) < std::pair(b.care, b.value);
    });
    return cubes;
}

// The ДНФ of the cubes on the ones, as a formula the evaluator reads.
bool DnfValue(const std::vector<TQuineCube>& terms, int64_t row) {
    return std::any_of(terms.begin(), terms.end(), [row](const TQuineCube& t) { return t.Covers(row); });
}

// Whether the conjunction `a` absorbs `b` (X ∨ XY = X): b implies a, set by set.
bool Absorbs(const TQuineCube& a, const TQuineCube& b) {
    for (int64_t r = 0; r < (int64_t{1} << a.variables); ++r)
        if (b.Covers(r) && !a.Covers(r)) return false;
    return true;
}

bool SomeAbsorbsAnother(const std::vector<TQuineCube>& terms) {
    for (size_t i = 0; i < terms.size(); ++i)
        for (size_t j = 0; j < terms.size(); ++j)
            if (i != j && Absorbs(terms[i], terms[j])) return true;
    return false;
}

TEST(ZhegalkinMethods, CoefficientsSolveEveryEquationAndGiveTheTrianglesPolynomial) {
    for (const TBitFunction& f : Functions()) {
        SCOPED_TRACE(VectorText(f));
        const TCoefficientsSolution c = detail::CoefficientsMethod(f, {});
        const TFunctionAndPolynomial triangle(f);
        ASSERT_EQ(c.coefficients.size(), static_cast<size_t>(f.Rows()));
        for (int64_t set = 0; set < f.Rows(); ++set) {
            EXPECT_EQ(c.coefficients[static_cast<size_t>(set)], triangle.Polynomial().At(set)) << set;
            // The equation of the set: f(σ) is the sum of the coefficients of τ ≤ σ.
            bool sum = false;
            for (int64_t tau = 0; tau < f.Rows(); ++tau)
                if ((tau & set) == tau) sum = sum != c.coefficients[static_cast<size_t>(tau)];
            EXPECT_EQ(sum, f.At(set)) << set;
        }
        EXPECT_TRUE(SaysF(c.text, f));
    }
}

TEST(ZhegalkinMethods, EveryLineOfTheTransformIsFAndTheLastIsThePolynomial) {
    for (const TBitFunction& f : Functions()) {
        SCOPED_TRACE(VectorText(f));
        const TTransformSolution t = detail::TransformMethod(f);
        const std::string values = VectorText(f);
        const auto ones = static_cast<int64_t>(std::count(values.begin(), values.end(), '1'));
        EXPECT_EQ(t.sdnf.terms, ones);
        EXPECT_EQ(t.exclusive.terms, ones);
        EXPECT_EQ(t.substituted.terms, ones);
        int64_t expanded = 0, odd = 0;
        for (const auto& c : t.counts) {
            expanded += c.times;
            odd += c.times % 2;
        }
        EXPECT_EQ(t.expanded.terms, expanded);
        EXPECT_EQ(t.reduced.terms, odd);
        // The counts are those of the expansion written.
        if (!t.expanded.text.empty() && t.expanded.text != "0") {
            std::map<std::string, int64_t> written;
            std::string rest = t.expanded.text;
            for (size_t at; (at = rest.find(" ⊕ ")) != std::string::npos; rest.erase(0, at + 5))
                ++written[rest.substr(0, at)];
            ++written[rest];
            std::map<std::string, int64_t> counted;
            for (const auto& c : t.counts) counted[c.term] = c.times;
            EXPECT_EQ(written, counted);
        }
        for (const TTransformSolution::TLine* line : {&t.sdnf, &t.exclusive, &t.substituted, &t.expanded}) {
            EXPECT_EQ(line->text.empty(), line->terms > kMaxShownTerms) << line->terms;
            if (!line->text.empty()) EXPECT_TRUE(SaysF(line->text, f));
        }
        EXPECT_EQ(t.reduced.text,
                  FormText(TFormKind::Zhegalkin, TNotation::Course, TFunctionAndPolynomial(f).Polynomial()));
    }
}

TEST(ReducedMethods, BlakeAndNelsonGiveExactlyThePrimesOfEveryFunctionOfFourVariables) {
    for (int n = 1; n <= 4; ++n)
        for (uint64_t bits = 0; bits < (uint64_t{1} << (1 << n)); ++bits) {
            const TBitFunction f = FunctionOf(n, bits);
            const std::vector<TQuineCube> primes = Sorted(BrutePrimes(f));
            const TBlakeSolution blake = detail::BlakeMethod(f);
            const TNelsonSolution nelson = detail::NelsonMethod(f);
            ASSERT_EQ(Sorted(blake.primes), primes) << VectorText(f);
            ASSERT_EQ(Sorted(nelson.primes), primes) << VectorText(f);
        }
}

TEST(ReducedMethods, EveryStepKeepsItsFunctionAndTheResultIsThePrimesUpToSixVariables) {
    for (const TBitFunction& f : Functions()) {
        SCOPED_TRACE(VectorText(f));
        const TQuineSolution quine = SolveQuine(f, false);
        const TBlakeSolution blake = detail::BlakeMethod(f);
        const TNelsonSolution nelson = detail::NelsonMethod(f);
        const std::vector<TQuineCube> primes = Sorted(BrutePrimes(f));
        EXPECT_EQ(Sorted(blake.primes), primes);
        EXPECT_EQ(Sorted(nelson.primes), primes);
        EXPECT_EQ(Sorted(quine.primes), primes);
        ASSERT_FALSE(blake.rounds.empty());
        EXPECT_TRUE(blake.rounds.back().added.empty());
        for (const auto& round : blake.rounds) {
            for (int64_t r = 0; r < f.Rows(); ++r) ASSERT_EQ(DnfValue(round.terms, r), f.At(r)) << r;
            // Every term dropped is absorbed by one kept, and none kept absorbs another.
            for (const TQuineCube& gone : round.absorbed)
                EXPECT_TRUE(std::any_of(round.terms.begin(), round.terms.end(), [&](const TQuineCube& t) {
                    return Absorbs(t, gone);
                })) << gone.Text();
            EXPECT_FALSE(SomeAbsorbsAnother(round.terms));
            // Each new term is the consensus of its pair: one variable of opposite signs dropped.
            for (const auto& c : round.added) {
                const uint32_t opposite = c.left.care & c.right.care & (c.left.value ^ c.right.value);
                EXPECT_EQ(std::popcount(opposite), 1);
                EXPECT_EQ(c.term.care, (c.left.care | c.right.care) & ~opposite);
            }
        }
        for (const auto& step : nelson.steps) EXPECT_FALSE(SomeAbsorbsAnother(step.products));
        // The products multiplied out keep no x¬x and give the step's ДНФ once the repeats and the absorbed go.
        for (size_t k = 0; k < nelson.steps.size(); ++k) {
            const auto& step = nelson.steps[k];
            EXPECT_LE(static_cast<int64_t>(step.multiplied.size()), step.expanded);
            for (int64_t r = 0; r < f.Rows(); ++r)
                ASSERT_EQ(DnfValue(step.multiplied, r), DnfValue(step.products, r)) << k << " " << r;
            for (const TQuineCube& p : step.products)
                EXPECT_NE(std::find(step.multiplied.begin(), step.multiplied.end(), p), step.multiplied.end());
        }
        // After step k the ДНФ is the product of the first k + 1 clauses.
        ASSERT_EQ(nelson.steps.size(), nelson.clauses.size());
        for (size_t k = 0; k < nelson.steps.size(); ++k)
            for (int64_t r = 0; r < f.Rows(); ++r) {
                bool product = true;
                for (size_t j = 0; j <= k; ++j) product = product && nelson.clauses[j].Row() != r;
                ASSERT_EQ(DnfValue(nelson.steps[k].products, r), product) << k << " " << r;
            }
    }
}

TEST(ReducedMethods, APartlyDefinedFunctionGivesThePrimesOfItsCompletionByOnes) {
    for (const char* vector : {"1-0-01-1", "--------", "0-0-", "-1101-0--0011-10", "0000000-", "1-1-0-0-1--1--0-"}) {
        SCOPED_TRACE(vector);
        TSolutionMethods methods;
        methods.blake = methods.nelson = true;
        methods.coefficients = methods.transform = true;
        const TPartialFunction f = PartialVectorFunction(vector);
        const TSolution s = SolveFunction(f, nullptr, {}, {.methods = methods});
        ASSERT_TRUE(s.blake && s.nelson);
        const std::vector<TQuineCube> primes = Sorted(BrutePrimes(f.Completed(true)));
        EXPECT_EQ(Sorted(s.blake->primes), primes);
        EXPECT_EQ(Sorted(s.nelson->primes), primes);
        // Quine's primes and those of the unspecified rows alone, where f has ones to cover.
        std::vector<TQuineCube> quine = s.dnf.primes;
        quine.insert(quine.end(), s.dnf.dropped.begin(), s.dnf.dropped.end());
        if (!s.dnf.minterms.empty()) EXPECT_EQ(Sorted(quine), primes);
        // The polynomial needs a total function.
        EXPECT_FALSE(s.coefficients);
        EXPECT_FALSE(s.transform);
    }
}

// The document as a student reads it: in the sections of the methods, every
// formula written is evaluated on every set. A line "f = ..." or "P(...) = ..."
// is f; each equation of the coefficients holds for f's value and its sum of
// the known coefficients, and gives the triangle's coefficient; each step of
// Nelson's method is an equality, its right side the product of the clauses so far.
TEST(MethodsDocument, EveryFormulaWrittenHoldsOnEverySet) {
    const TSolutionMethods all{true, true, true, true, true};
    TDocumentOptions unwrapped;
    unwrapped.textWidth = kMaxTextWidth;
    const std::regex equation(
        R"(f\((\d+)\) = ([^=]*) = ([01])(, то есть ([^=]*) = ([01]), откуда a[\d,]+ = ([01]))?\.)");
    const std::regex cut(R"(f\((\d+)\) = ([01]): в сумме .*, единиц среди них (\d+), откуда a[\d,]+ = ([01])\.)");
    const std::regex nelsonStep(R"((\d+)\. (.* = .*))");
    for (const TBitFunction& f : Functions()) {
        SCOPED_TRACE(VectorText(f));
        const int n = f.Variables();
        const TFunctionAndPolynomial triangle(f);
        std::ostringstream out;
        WriteSolution(out, SolveFunction(f, nullptr, {}, {.methods = all}), TDocumentFormat::Text, unwrapped);
        // A formula longer than the width goes on indented under its right side.
        std::vector<std::string> lines;
        std::istringstream text(out.str());
        for (std::string read; std::getline(text, read);) {
            if (!lines.empty() && !lines.back().empty() && read.starts_with(" "))
                lines.back() += " " + read.substr(read.find_first_not_of(' '));
            else lines.push_back(read);
        }
        enum { Other, Polynomial, Blake, Nelson } section = Other;
        std::vector<int64_t> zeros;
        for (int64_t r = 0; r < f.Rows(); ++r)
            if (!f.At(r)) zeros.push_back(r);
        int equations = 0, formulas = 0, steps = 0;
        std::smatch m;
        for (const std::string& line : lines) {
            if (line.starts_with("4. Полином Жегалкина")) section = Polynomial;
            else if (line.starts_with("5. Классы Поста")) section = Other;
            else if (line.find(". Сокращённая ДНФ методом Блейка") != std::string::npos) section = Blake;
            else if (line.find(". Сокращённая ДНФ методом Нельсона") != std::string::npos) section = Nelson;
            else if (line.find(". Двойственная функция") != std::string::npos) section = Other;
            if (section == Other) continue;
            if (line.starts_with("f = ")) {
                EXPECT_TRUE(SaysF(line.substr(4), f));
                ++formulas;
            } else if (line.starts_with("P(") && line.find('a') == std::string::npos) {
                EXPECT_TRUE(SaysF(line.substr(line.find(") = ") + 4), f));
                ++formulas;
            } else if (std::regex_match(line, m, cut)) {
                const int64_t set = std::stoll(m[1], nullptr, 2);
                EXPECT_EQ(m[2] == "1", f.At(set)) << line;
                EXPECT_EQ((std::stoi(m[3]) % 2 == 1) != (m[4] == "1"), f.At(set)) << line;
                EXPECT_EQ(m[4] == "1", triangle.Polynomial().At(set)) << line;
                ++equations;
            } else if (std::regex_match(line, m, equation)) {
                const int64_t set = std::stoll(m[1], nullptr, 2);
                EXPECT_EQ(m[3] == "1", f.At(set)) << line;
                if (m[4].matched) {
                    // "0 ⊕ 1 ⊕ a23": the values found before, then the unknown.
                    std::string known = m[5];
                    bool sum = false;
                    for (size_t at; (at = known.find(" ⊕ ")) != std::string::npos; known.erase(0, at + 5)) {
                        EXPECT_TRUE(known.substr(0, at) == "0" || known.substr(0, at) == "1") << line;
                        sum = sum != (known.substr(0, at) == "1");
                    }
                    EXPECT_EQ(known[0], 'a') << line;
                    EXPECT_EQ(sum != (m[7] == "1"), m[6] == "1") << line;
                    EXPECT_EQ(m[7] == "1", triangle.Polynomial().At(set)) << line;
                }
                ++equations;
            } else if (section == Nelson && std::regex_match(line, m, nelsonStep)) {
                // "k. product = multiplied out = simplified": each side the product of the first k clauses.
                const size_t k = std::stoul(m[1]);
                ASSERT_LE(k, zeros.size()) << line;
                std::vector<std::string> sides;
                std::string rest = m[2];
                for (size_t at; (at = rest.find(" = ")) != std::string::npos; rest.erase(0, at + 3))
                    sides.push_back(rest.substr(0, at));
                sides.push_back(rest);
                EXPECT_GE(sides.size(), 2u) << line;
                for (int64_t r = 0; r < f.Rows(); ++r) {
                    const bool product = std::none_of(
                        zeros.begin(), zeros.begin() + static_cast<ptrdiff_t>(k), [r](int64_t z) { return z == r; });
                    for (const std::string& side : sides)
                        ASSERT_EQ(TCourseFormula(side, n, r).Value(), product) << line;
                }
                ++steps;
            }
        }
        // Every set has its equation; the triangle, the coefficients, the
        // transformation, Blake's and Nelson's results at least are written.
        EXPECT_EQ(equations, f.Rows());
        EXPECT_GE(formulas, 5);
        if (f.Rows() <= 8) EXPECT_EQ(steps, static_cast<int>(zeros.size()));
    }
}

// The methods are worked only when asked for, and a restricted function's
// coefficients are named by its variables' original numbers.
TEST(SolutionMethods, AskedForOnlyAndNamedByTheOriginalVariables) {
    const TBitFunction f = VectorFunction("01101001");
    const TSolution plain = SolveFunction(f);
    EXPECT_FALSE(plain.coefficients || plain.transform || plain.blake || plain.nelson);
    TSolutionMethods all{true, true, true, true, true};
    const TSolution named = SolveFunction(f, nullptr, {2, 5, 11}, {.methods = all});
    ASSERT_TRUE(named.coefficients && named.transform);
    EXPECT_EQ(named.coefficients->names[3], "a5,11");
    EXPECT_EQ(named.coefficients->names[7], "a2,5,11");
    EXPECT_EQ(named.coefficients->text, named.zhegalkin.text);
    EXPECT_EQ(named.transform->reduced.text, named.zhegalkin.text);
    EXPECT_NE(named.transform->sdnf.text.find("x11"), std::string::npos) << named.transform->sdnf.text;
    TSolution changed = plain;
    SetSolutionMethods(changed, all);
    EXPECT_TRUE(changed.coefficients && changed.transform && changed.blake && changed.nelson);
    SetSolutionMethods(changed, {});
    EXPECT_FALSE(changed.coefficients || changed.transform || changed.blake || changed.nelson);
}

}  // namespace
}  // namespace truth::test
