#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "function/PostBases.h"

namespace truth::test {
namespace {

// The classes by their definitions on the table: T0 f(0…0) = 0, T1
// f(1…1) = 1, S f(¬α) = ¬f(α), M α ≤ β ⇒ f(α) ≤ f(β), L f(α ⊕ β) = f(α) ⊕
// f(β) ⊕ f(0…0) (an affine function).
uint32_t OutsideByDefinition(const TBitFunction& f) {
    const int64_t last = f.Rows() - 1;
    bool t0 = !f.At(0), t1 = f.At(last), s = true, m = true, l = true;
    for (int64_t a = 0; a <= last; ++a)
        for (int64_t b = 0; b <= last; ++b) {
            if ((a & b) == a && f.At(a) && !f.At(b)) m = false;
            if (f.At(a ^ b) != (f.At(a) != f.At(b)) != f.At(0)) l = false;
        }
    for (int64_t a = 0; a <= last; ++a)
        if (f.At(a) == f.At(last - a)) s = false;
    const bool in[] = {t0, t1, s, m, l};
    uint32_t outside = 0;
    for (int c = 0; c < 5; ++c)
        if (!in[c]) outside |= uint32_t{1} << c;
    return outside;
}

// Complete by Post's criterion: for every class a function outside it.
bool Complete(const std::vector<uint32_t>& outside, uint32_t subset) {
    uint32_t covered = 0;
    for (size_t i = 0; i < outside.size(); ++i)
        if ((subset >> i) & 1) covered |= outside[i];
    return covered == 31;
}

// Every subset that is complete while none of its proper subsets is, by
// brute force over all subsets; ordered as SystemBases orders them.
std::vector<std::vector<size_t>> BasesByBruteForce(const std::vector<uint32_t>& outside) {
    const auto m = static_cast<uint32_t>(outside.size());
    std::vector<std::vector<size_t>> bases;
    for (uint32_t subset = 1; subset < (1u << m); ++subset) {
        if (!Complete(outside, subset)) continue;
        bool minimal = true;
        for (uint32_t part = (subset - 1) & subset; part && minimal; part = (part - 1) & subset)
            minimal = !Complete(outside, part);
        if (!minimal) continue;
        std::vector<size_t> basis;
        for (size_t i = 0; i < m; ++i)
            if ((subset >> i) & 1) basis.push_back(i);
        bases.push_back(std::move(basis));
    }
    std::sort(bases.begin(), bases.end(), [](const auto& a, const auto& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return bases;
}

TBitFunction RandomFunction(std::mt19937_64& rng, int n) {
    TBitFunction f(n);
    for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, rng() & 1);
    return f;
}

// The analysis's classes match the definitions for every function of up to
// three variables, and the bases of random systems of such functions (up to
// twelve, repeats and functions in every class among them) match brute force.
TEST(SystemBases, MatchBruteForceOverAllSubsets) {
    for (int n = 1; n <= 3; ++n)
        for (uint64_t bits = 0; bits < (uint64_t{1} << (1 << n)); ++bits) {
            TBitFunction f(n);
            for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, (bits >> r) & 1);
            ASSERT_EQ(PostClassesOutside(AnalyzeFunction(TFunctionAndPolynomial(f))), OutsideByDefinition(f))
                << n << " " << bits;
        }
    std::mt19937_64 rng(26);
    for (int k = 0; k < 400; ++k) {
        const auto m = static_cast<size_t>(1 + rng() % 12);
        std::vector<TBitFunction> system;
        for (size_t i = 0; i < m; ++i) {
            if (i > 0 && rng() % 5 == 0) system.push_back(system[rng() % i]);  // a repeat
            else system.push_back(RandomFunction(rng, static_cast<int>(1 + rng() % 3)));
        }
        std::vector<uint32_t> outside;
        for (const TBitFunction& f : system) outside.push_back(OutsideByDefinition(f));
        const TSystemBases found = SystemBases(outside);
        EXPECT_TRUE(found.all);
        ASSERT_EQ(found.bases, BasesByBruteForce(outside)) << k;
    }
}

// Hand-made systems: {∧, ⊕, 1} is a basis of three; with ↓ (complete on its
// own) the system has {↓} and the old one; an incomplete system has none.
TEST(SystemBases, CourseSystemsAndTheLimit) {
    const uint32_t conjunction = OutsideByDefinition(VectorFunction("0001"));
    const uint32_t sum = OutsideByDefinition(VectorFunction("0110"));
    const uint32_t one = OutsideByDefinition(VectorFunction("11"));
    const uint32_t peirce = OutsideByDefinition(VectorFunction("1000"));
    const uint32_t negation = OutsideByDefinition(VectorFunction("10"));
    using TBases = std::vector<std::vector<size_t>>;
    EXPECT_EQ(SystemBases({conjunction, sum, one}).bases, (TBases{{0, 1, 2}}));
    EXPECT_EQ(SystemBases({conjunction, sum, one, peirce}).bases, (TBases{{3}, {0, 1, 2}}));
    EXPECT_EQ(SystemBases({conjunction, negation, sum}).bases, (TBases{{0, 1}}));
    EXPECT_TRUE(SystemBases({conjunction, OutsideByDefinition(VectorFunction("0111"))}).bases.empty());
    EXPECT_TRUE(SystemBases({}).bases.empty());
    // Past the limit: the first ones, and the list says it is not all.
    const std::vector<uint32_t> many(12, peirce);
    const TSystemBases cut = SystemBases(many, 5);
    EXPECT_FALSE(cut.all);
    EXPECT_EQ(cut.bases, (TBases{{0}, {1}, {2}, {3}, {4}}));
    EXPECT_TRUE(SystemBases(many, 12).all);
    // Thousands of functions each outside one class of T0…M: no basis
    // without one outside L; with it last, the first bases take the first
    // function of each kind.
    std::vector<uint32_t> wide;
    for (size_t i = 0; i < 4000; ++i) wide.push_back(uint32_t{1} << (i % 4));
    EXPECT_TRUE(SystemBases(wide).bases.empty());
    wide.push_back(uint32_t{1} << 4);
    const TSystemBases first = SystemBases(wide);
    EXPECT_FALSE(first.all);
    ASSERT_EQ(first.bases.size(), kMaxListedBases);
    EXPECT_EQ(first.bases.front(), (std::vector<size_t>{0, 1, 2, 3, 4000}));
}

}  // namespace
}  // namespace truth::test
