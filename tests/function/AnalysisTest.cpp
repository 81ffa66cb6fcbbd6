// The analysis against textbook functions, against the definitions computed
// row by row, and every form written as a formula evaluated back.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <stdexcept>

#include "engine/FormulaEvaluator.h"
#include "engine/TruthError.h"
#include "function/Analysis.h"
#include "function/NormalForms.h"

using namespace truth;

namespace {

// The column the program computes for a formula over n variables.
TBitFunction Evaluated(int n, const std::string& formula) {
    // Takes the long way through a workspace's grid, so the callers can hold FormulaFunction and
    // the written forms against it. The result stands in column 0, and the row count has to be a
    // power of two of at least 2, or ColumnFunction throws.
    TTruthWorkspace ws;
    FillTable(ws, n);
    TFormulaEvaluator::ComputeResults(ws, formula);
    return ColumnFunction(ws.StringGrid2, 0, ws.StringGrid2.RowCount());
}

// Character r is the value at row r, with x1 as the highest bit of the row number. Thus x1>x2
// reads "1101": the one 0 stands at row 2, binary 10, where x1 = 1 and x2 = 0.
std::string VectorOf(const TBitFunction& f) {
    std::string s;
    for (int64_t r = 0; r < f.Rows(); ++r) s += f.At(r) ? '1' : '0';
    return s;
}

// Every form, written in the formula language, gives the function back.
void ExpectFormulasEvaluateBack(const TBitFunction& f) {
    // The polynomial is written from its coefficients, the two normal forms from the values
    // themselves, so FormText needs a different argument for Zhegalkin than for the others.
    const TBitFunction z = ZhegalkinCoefficients(f);
    for (TFormKind form : {TFormKind::Zhegalkin, TFormKind::Sdnf, TFormKind::Sknf}) {
        const std::string formula = FormText(form, TNotation::Formula, form == TFormKind::Zhegalkin ? z : f);
        // The table is filled for f's own variable count, not for the variables the text mentions.
        // The polynomial of "x1 alone" names x1 only, yet it must still give eight rows.
        EXPECT_EQ(VectorOf(Evaluated(f.Variables(), formula)), VectorOf(f)) << formula;
    }
}

TEST(Analysis, TextbookFunctions) {
    struct Case {
        const char* name;
        int n;
        const char* formula;
        const char* vector;
        // Numbers of the variables without influence, counted from 1 and ascending; the comparison
        // below depends on that order.
        std::vector<int> dummy;
        // For the implication "1101" this is "-+---": row 00 gives 1, so not T0; row 11 gives 1,
        // so T1; these opposite rows agree, so not self-dual; going from 00 to 10 falls from 1 to
        // 0, so not monotone; and the product x1x2 makes it non-linear.
        const char* post;  // T0 T1 S M L, "+" or "-"
        const char* zhegalkin;
        // Most variables in one product of the polynomial. Both constants count as degree 0,
        // including the constant 0, which has no product at all.
        int degree;
        const char* sdnf;
        const char* sknf;
    } cases[] = {
        {"implication", 2, "x1>x2", "1101", {}, "-+---", "1 ⊕ x1 ⊕ x1x2", 2, "¬x1¬x2 ∨ ¬x1x2 ∨ x1x2", "(¬x1 ∨ x2)"},
        {"majority",
         3,
         "(x1^x2)v(x2^x3)v(x1^x3)",
         "00010111",
         {},
         "++++-",
         "x1x2 ⊕ x1x3 ⊕ x2x3",
         2,
         "¬x1x2x3 ∨ x1¬x2x3 ∨ x1x2¬x3 ∨ x1x2x3",
         "(x1 ∨ x2 ∨ x3) ∧ (x1 ∨ x2 ∨ ¬x3) ∧ (x1 ∨ ¬x2 ∨ x3) ∧ (¬x1 ∨ x2 ∨ x3)"},
        {"parity",
         3,
         "x1+x2+x3",
         "01101001",
         {},
         "+++-+",
         "x1 ⊕ x2 ⊕ x3",
         1,
         "¬x1¬x2x3 ∨ ¬x1x2¬x3 ∨ x1¬x2¬x3 ∨ x1x2x3",
         "(x1 ∨ x2 ∨ x3) ∧ (x1 ∨ ¬x2 ∨ ¬x3) ∧ (¬x1 ∨ x2 ∨ ¬x3) ∧ (¬x1 ∨ ¬x2 ∨ x3)"},
        {"constant 0",
         2,
         "x1^!x1",
         "0000",
         {1, 2},
         "+--++",
         "0",
         0,
         "0",
         "(x1 ∨ x2) ∧ (x1 ∨ ¬x2) ∧ (¬x1 ∨ x2) ∧ (¬x1 ∨ ¬x2)"},
        {"constant 1", 1, "x1v!x1", "11", {1}, "-+-++", "1", 0, "¬x1 ∨ x1", "1"},
        {"Sheffer stroke", 2, "x1|x2", "1110", {}, "-----", "1 ⊕ x1x2", 2, "¬x1¬x2 ∨ ¬x1x2 ∨ x1¬x2", "(¬x1 ∨ ¬x2)"},
        {"Peirce arrow",
         2,
         "x1<x2",
         "1000",
         {},
         "-----",
         "1 ⊕ x1 ⊕ x2 ⊕ x1x2",
         2,
         "¬x1¬x2",
         "(x1 ∨ ¬x2) ∧ (¬x1 ∨ x2) ∧ (¬x1 ∨ ¬x2)"},
        {"negation", 1, "!x1", "10", {}, "--+-+", "1 ⊕ x1", 1, "¬x1", "¬x1"},
        {"x1 alone",
         3,
         "(x1^x3)v(x1^!x3)",
         "00001111",
         {2, 3},
         "+++++",
         "x1",
         1,
         "x1¬x2¬x3 ∨ x1¬x2x3 ∨ x1x2¬x3 ∨ x1x2x3",
         "(x1 ∨ x2 ∨ x3) ∧ (x1 ∨ x2 ∨ ¬x3) ∧ (x1 ∨ ¬x2 ∨ x3) ∧ (x1 ∨ ¬x2 ∨ ¬x3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TBitFunction f = FormulaFunction(c.n, c.formula);
        // Everything below is derived from f, so a wrong vector ends the whole test here, later
        // cases included.
        ASSERT_EQ(VectorOf(f), c.vector);
        const TBitFunction z = ZhegalkinCoefficients(f);
        const TFunctionFacts facts = AnalyzeFunction(TFunctionAndPolynomial(f));
        const std::string vector = c.vector;
        EXPECT_EQ(facts.ones, std::count(vector.begin(), vector.end(), '1'));
        EXPECT_EQ(facts.zeros, std::count(vector.begin(), vector.end(), '0'));
        EXPECT_EQ(facts.dummy, c.dummy);
        // Each variable is either essential or dummy, so the two sizes add up to n: for the
        // constant 0 of two variables, 0 + 2.
        EXPECT_EQ(facts.essential.size() + facts.dummy.size(), size_t(c.n));
        const std::string post = c.post;
        const std::string got = std::string(facts.t0 ? "+" : "-") + (facts.t1 ? "+" : "-") +
                                (facts.selfDual ? "+" : "-") + (facts.monotone ? "+" : "-") +
                                (facts.linear ? "+" : "-");
        EXPECT_EQ(got, post);
        // By Post's criterion a single function forms a complete system exactly when it lies in
        // none of the five classes. In this table only the Sheffer stroke and the Peirce arrow do.
        EXPECT_EQ(facts.Complete(), post == "-----");
        EXPECT_EQ(facts.degree, c.degree);
        EXPECT_EQ(FormText(TFormKind::Zhegalkin, TNotation::Course, z), c.zhegalkin);
        EXPECT_EQ(FormText(TFormKind::Sdnf, TNotation::Course, f), c.sdnf);
        EXPECT_EQ(FormText(TFormKind::Sknf, TNotation::Course, f), c.sknf);
        EXPECT_EQ(FormTerms(TFormKind::Zhegalkin, z), facts.zhegalkinTerms);
        ExpectFormulasEvaluateBack(f);
    }
}

// The definitions, row by row.
struct TReference {
    int64_t ones = 0;
    std::vector<int> dummy;
    // selfDual and monotone start true and are refuted by the first counterexample. t0 and t1 have
    // no initial value and hold one only after Reference has assigned them.
    bool t0, t1, selfDual = true, monotone = true;
    // One byte per row: entry r is the coefficient of the product of those variables whose bits
    // are set in r, and entry 0 is the free term.
    std::vector<uint8_t> zhegalkin;
    int degree = 0;
};

TReference Reference(const TBitFunction& f) {
    const int n = f.Variables();
    const int64_t rows = f.Rows();
    TReference ref;
    ref.t0 = !f.At(0);
    ref.t1 = f.At(rows - 1);
    for (int64_t r = 0; r < rows; ++r) {
        ref.ones += f.At(r);
        // Row rows - 1 - r is r with every bit inverted: with three variables, row 001 pairs with
        // 110. A self-dual function must differ on each such pair.
        if (f.At(rows - 1 - r) == f.At(r)) ref.selfDual = false;
    }
    for (int i = 1; i <= n; ++i) {
        // x1 owns the highest bit of the row number: for n = 3, x1 is 4, x2 is 2 and x3 is 1.
        const int64_t bit = int64_t{1} << (n - i);
        bool dummy = true;
        for (int64_t r = 0; r < rows; ++r) {
            // Each pair of rows differing only in xi is taken once, from the row where xi = 0.
            if (r & bit) continue;
            if (f.At(r) != f.At(r | bit)) dummy = false;
            // Checking steps of one variable is enough for monotonicity, because any two
            // comparable rows are joined by a chain of such steps, and a fall between the ends
            // needs a fall on one of them.
            if (f.At(r) && !f.At(r | bit)) ref.monotone = false;
        }
        if (dummy) ref.dummy.push_back(i);
    }
    ref.zhegalkin.resize(static_cast<size_t>(rows));
    for (int64_t r = 0; r < rows; ++r) ref.zhegalkin[static_cast<size_t>(r)] = f.At(r);
    // Each pass XORs the half where one variable is 0 into the half where it is 1, in place. It
    // reads only rows without the bit and writes only rows with it, so the order within a pass
    // doesn't matter. For x1>x2, 1101 becomes 1001 after bit 1 and 1011 after bit 2: rows 0, 2 and
    // 3 are set, which is 1 ⊕ x1 ⊕ x1x2.
    for (int64_t bit = 1; bit < rows; bit <<= 1)
        for (int64_t r = 0; r < rows; ++r)
            if (r & bit) ref.zhegalkin[static_cast<size_t>(r)] ^= ref.zhegalkin[static_cast<size_t>(r ^ bit)];
    for (int64_t r = 0; r < rows; ++r)
        if (ref.zhegalkin[static_cast<size_t>(r)])
            ref.degree = std::max(ref.degree, std::popcount(static_cast<uint64_t>(r)));
    return ref;
}

// Random functions, shaped so that every property occurs: arbitrary, with
// dummy variables, monotone (an OR of products), self-dual.
TBitFunction RandomFunction(std::mt19937_64& rng, int n, int shape) {
    // The generator is shared by reference, so each call moves it on: adding, removing or
    // reordering calls changes all functions drawn afterwards from the same seed. n must be at
    // least 1 for the self-dual shape, which splits the rows in half.
    TBitFunction f(n);
    const int64_t rows = f.Rows();
    switch (shape) {
        case 0:
            f.ChangeWords([&](uint64_t* w, size_t count) {
                for (size_t i = 0; i < count; ++i) w[i] = rng();
            });  // clears the bits past the rows
            break;
        case 1: {
            // Variables whose bit is missing from the mask become dummy. With n = 3 and keep =
            // 101, rows 000 and 010 both read g at 000, so x2 has no influence. A kept variable
            // may still turn out dummy if g ignores it.
            const uint64_t keep = rng() & (rows - 1);  // the row bits that matter
            const TBitFunction g = RandomFunction(rng, n, 0);
            for (int64_t r = 0; r < rows; ++r) f.Set(r, g.At(r & static_cast<int64_t>(keep)));
            break;
        }
        case 2: {
            std::vector<uint64_t> products(1 + rng() % 4);
            // ANDing two draws leaves each bit set with a chance of one in four, which keeps
            // products short. A product of 0 has no variables and covers all rows, making the
            // function constant 1.
            for (uint64_t& p : products) p = rng() & rng() & (rows - 1);
            for (int64_t r = 0; r < rows; ++r)
                for (uint64_t p : products)
                    if ((static_cast<uint64_t>(r) & p) == p) f.Set(r, true);
            break;
        }
        default: {
            const TBitFunction g = RandomFunction(rng, n, 0);
            // Only the lower half of g is used; each row's opposite in the upper half gets the
            // inverted value, which is the definition of self-duality.
            for (int64_t r = 0; r < rows / 2; ++r) {
                f.Set(r, g.At(r));
                f.Set(rows - 1 - r, !g.At(r));
            }
        }
    }
    return f;
}

TEST(Analysis, RandomFunctionsMatchTheDefinitions) {
    std::mt19937_64 rng(20240610);
    // Sizes inside one word, across words, across cache blocks and large
    // enough to be shared between two threads.
    for (int n : {1, 2, 3, 5, 6, 7, 9, 12, 19, 20, 22}) {
        for (int shape = 0; shape < 4; ++shape) {
            SCOPED_TRACE("n = " + std::to_string(n) + ", shape " + std::to_string(shape));
            const TBitFunction f = RandomFunction(rng, n, shape);
            const TReference ref = Reference(f);
            const TBitFunction z = ZhegalkinCoefficients(f);
            const TFunctionFacts facts = AnalyzeFunction(TFunctionAndPolynomial(f));
            EXPECT_EQ(facts.ones, ref.ones);
            EXPECT_EQ(facts.dummy, ref.dummy);
            EXPECT_EQ(facts.t0, ref.t0);
            EXPECT_EQ(facts.t1, ref.t1);
            EXPECT_EQ(facts.selfDual, ref.selfDual);
            EXPECT_EQ(facts.monotone, ref.monotone);
            EXPECT_EQ(facts.degree, ref.degree);
            // Linear means no product of two or more variables, so the reference needs no flag of
            // its own for it.
            EXPECT_EQ(facts.linear, ref.degree <= 1);
            bool same = true;
            // Differences are gathered in one flag, so 22 variables cost one assertion rather than
            // about four million.
            for (int64_t r = 0; r < f.Rows(); ++r) same = same && z.At(r) == ref.zhegalkin[static_cast<size_t>(r)];
            EXPECT_TRUE(same);
            // The transform is its own inverse.
            EXPECT_TRUE(ZhegalkinCoefficients(z) == f);
            // A form can have up to 2^n terms of n literals, 128 of 7 at this limit, and each text
            // is evaluated again over the full table.
            if (n <= 7) ExpectFormulasEvaluateBack(f);
        }
    }
}

TEST(Analysis, FirstDifference) {
    std::mt19937_64 rng(7);
    for (int n : {1, 4, 6, 10, 14}) {
        const TBitFunction f = RandomFunction(rng, n, 0);
        EXPECT_EQ(FirstDifference(f, f), std::nullopt);
        TBitFunction g = f;
        const int64_t late = static_cast<int64_t>(rng() % static_cast<uint64_t>(f.Rows()));
        // Drawn from 0 to late inclusive, so the two rows may coincide.
        const int64_t early = static_cast<int64_t>(rng() % static_cast<uint64_t>(late + 1));
        g.Set(late, !g.At(late));
        g.Set(early, !g.At(early));
        // If both draws hit the same row, the second flip undoes the first and g equals f again,
        // so no difference is expected.
        EXPECT_EQ(FirstDifference(f, g), early == late ? std::nullopt : std::optional<int64_t>(early)) << n;
    }
    EXPECT_THROW(FirstDifference(TBitFunction(2), TBitFunction(3)), TruthError);
}

// The witness of an essential variable (and of a fall, for monotonicity) is
// the first row of the lower cofactor that differs from its partner.
TEST(Analysis, FirstCofactorPair) {
    std::mt19937_64 rng(31);
    for (int n : {1, 3, 6, 7, 9}) {
        for (int shape = 0; shape < 3; ++shape) {
            const TBitFunction f = RandomFunction(rng, n, shape);
            for (int v = 1; v <= n; ++v) {
                const int64_t bit = int64_t{1} << (n - v);
                for (const bool fallOnly : {false, true}) {
                    // Stays empty when no pair qualifies: for a dummy variable, or for falls when
                    // the function never drops in this variable. For x1>x2, x1 gives row 0 both
                    // ways, since f goes from 1 to 0 there; x2 gives row 2 for any difference and
                    // nothing for a fall.
                    std::optional<int64_t> expected;
                    for (int64_t r = 0; r < f.Rows() && !expected; ++r) {
                        if (r & bit) continue;
                        const bool lo = f.At(r), hi = f.At(r | bit);
                        if (fallOnly ? (lo && !hi) : lo != hi) expected = r;
                    }
                    EXPECT_EQ(FirstCofactorPair(f, v, fallOnly), expected)
                        << "n = " << n << ", shape " << shape << ", x" << v << (fallOnly ? ", fall" : "");
                }
            }
        }
    }
}

// The fast column is the one ComputeResults writes, and so are its errors.
TEST(Analysis, FormulaFunctionIsTheComputedColumn) {
    for (auto [n, formula] : std::vector<std::pair<int, std::string>>{{1, "x1"},
                                                                      {4, "x1>x2>x3>x4"},
                                                                      {4, "x1|x2|x3|x4"},
                                                                      {7, "!(x7+x1)^x3vx5"},
                                                                      {10, "x10^x1"},
                                                                      {3, "1v2"},
                                                                      {2, "x1^!x1"},
                                                                      {3, "(x1v!x1)"}}) {
        EXPECT_EQ(VectorOf(FormulaFunction(n, formula)), VectorOf(Evaluated(n, formula))) << formula;
    }
    for (auto [n, formula] : std::vector<std::pair<int, std::string>>{
             {2, "x1^"}, {2, "(x1"}, {2, "x1)"}, {2, "()"}, {2, "x0"}, {2, "x123"}, {2, "x1vx3"}, {2, "x3^"}}) {
        std::string expected;
        try {
            TTruthWorkspace ws;
            FillTable(ws, n);
            TFormulaEvaluator::ComputeResults(ws, formula);
        } catch (const FormulaError& e) {
            // The text is copied because the exception object ends with this handler, while the
            // comparison comes later.
            expected = e.what();
        }
        // Guards the test data itself: if the grid evaluation accepted the formula, there would be
        // no message to compare with.
        ASSERT_FALSE(expected.empty()) << formula;
        try {
            FormulaFunction(n, formula);
            ADD_FAILURE() << formula << " was accepted";
        } catch (const FormulaError& e) {
            EXPECT_EQ(e.what(), expected);
        }
    }
}

TEST(Analysis, ResultsOtherThanZeroOrOneAreRefused) {
    struct Case {
        int n;
        const char* formula;
        const char* message;
    } cases[] = {
        {1, "!!x1", "Анализ возможен, только когда каждый результат — «0» или «1», а в строке 1 результат «00»"},
        {2, "x1(x2)", "Анализ возможен, только когда каждый результат — «0» или «1», а в строке 1 результат «00»"},
        {2, "", "Анализ возможен, только когда каждый результат — «0» или «1», а в строке 1 результат пуст"},
        {2, "\xE6", "Анализ возможен, только когда каждый результат — «0» или «1», а в строке 1 результат «ж»"},
    };
    for (const Case& c : cases) {
        try {
            FormulaFunction(c.n, c.formula);
            ADD_FAILURE() << c.formula << " was accepted";
        } catch (const TruthError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // In a grid: the first row that is not exactly "0" or "1".
    TTextGrid grid;
    grid.WriteColumnText(0, 8, "1");
    grid.SetCells(0, 6, "10");
    // Row 6 is bad as well and was written first, but the lowest row is the one reported. The
    // message counts from 1, so index 5 appears as row 6.
    grid.SetCells(0, 5, "x");
    EXPECT_THROW(
        {
            try {
                ColumnFunction(grid, 0, 8);
            } catch (const TruthError& e) {
                EXPECT_STREQ(
                    e.what(),
                    "Анализ возможен, только когда каждый результат — «0» или «1», а в строке 6 результат «x»");
                // Rethrown so that the surrounding EXPECT_THROW still sees the exception after its
                // text has been checked; without this it would report that nothing was thrown.
                throw;
            }
        },
        TruthError);
    // For 1 and 3 rows, all the cells read hold "1", so the length alone is the reason for
    // refusal. 1 is a power of two, but a function needs at least one variable.
    for (int64_t rows : {1, 3, 6, 12}) EXPECT_THROW(ColumnFunction(grid, 0, rows), TruthError) << rows;
}

// A column read a word and a block at a time: every row lands on its bit,
// the first bad row past the first block is the one named, and the reading
// reports its progress and stops when asked.
TEST(Analysis, LongColumnsAreReadRowByRow) {
    constexpr int32_t kRows = int32_t{1} << 17;
    std::mt19937 random(11);
    std::vector<int16_t> codes(kRows);
    std::string vector(kRows, '0');
    for (int32_t r = 0; r < kRows; ++r) {
        const bool one = random() & 1;
        codes[static_cast<size_t>(r)] = one ? '1' : '0';
        vector[static_cast<size_t>(r)] = one ? '1' : '0';
    }
    TTextGrid grid;
    grid.WriteColumnCodes(0, codes);
    EXPECT_EQ(ColumnFunction(grid, 0, kRows), VectorFunction(vector));

    struct TCounting : TProgress {
        // Step counts before comparing, so reports is at least 1 there and a stopAt of 0 never
        // stops the reading.
        int64_t reports = 0, stopAt = 0;
        bool Step(int64_t done, int64_t total) override {
            // done stays below total, so a report comes before the work is complete and there is
            // no closing one at 100%.
            EXPECT_TRUE(done >= 0 && done < total);
            return ++reports != stopAt;
        }
    } progress;
    EXPECT_EQ(ColumnFunction(grid, 0, kRows, &progress), VectorFunction(vector));
    EXPECT_EQ(progress.reports, 2);  // one per block of 2^16 rows
    // Without the reset the count would go on from 2 to 3 and never equal stopAt, so nothing would
    // be cancelled.
    progress.reports = 0;
    progress.stopAt = 2;
    EXPECT_THROW(ColumnFunction(grid, 0, kRows, &progress), TCancelled);

    grid.SetCells(0, 70001, "");
    // Both bad cells lie in the second block but in neighbouring 64-bit words: 70001 in word 1093,
    // 70064 in word 1094. The earlier one must win, named as row 70002 because messages count from
    // 1.
    grid.SetCells(0, 70000 + 64, "2");
    try {
        ColumnFunction(grid, 0, kRows);
        ADD_FAILURE() << "a column with an empty cell was accepted";
    } catch (const TruthError& e) {
        EXPECT_STREQ(e.what(),
                     "Анализ возможен, только когда каждый результат — «0» или «1», а в строке 70002 результат пуст");
    }
}

TEST(Analysis, VectorsOfValues) {
    EXPECT_EQ(VectorOf(VectorFunction("01")), "01");
    EXPECT_EQ(VectorOf(VectorFunction("0110100110010110")), "0110100110010110");
    const std::string wide(128, '1');
    // 128 rows fill two 64-bit words, and a perfect DNF has one term for each 1.
    EXPECT_EQ(FormTerms(TFormKind::Sdnf, VectorFunction(wide)), 128);
    struct Case {
        std::string vector, message;
    } cases[] = {
        {"", "Длина вектора значений: 0, а нужна степень двойки: 2, 4, 8, ... до 2^30"},
        {"1", "Длина вектора значений: 1, а нужна степень двойки: 2, 4, 8, ... до 2^30"},
        {"011", "Длина вектора значений: 3, а нужна степень двойки: 2, 4, 8, ... до 2^30"},
        {"01 1", "В векторе значений допустимы только 0 и 1, а на месте 3 стоит « »"},
        {"0жa1", "В векторе значений допустимы только 0 и 1, а на месте 2 стоит «ж»"},
    };
    for (const Case& c : cases) {
        try {
            VectorFunction(c.vector);
            ADD_FAILURE() << c.vector << " was accepted";
        } catch (const TruthError& e) {
            // In the last case "ж" takes two bytes in UTF-8 and "a" is wrong too; the message must
            // show the first bad character whole, at its place counted from 1.
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// Forms of more terms than fit one piece arrive in several, each ending on a term.
TEST(Analysis, LongFormsArriveInWholeTerms) {
    // A disjunction of all twelve variables is 0 only at row 0, so its perfect DNF has 4095 terms,
    // while its perfect CNF is a single clause.
    const TBitFunction f = FormulaFunction(12, "x1vx2vx3vx4vx5vx6vx7vx8vx9vx10vx11vx12");
    std::vector<std::string> pieces;
    // Each view is copied into a string, so the collected pieces don't depend on the writer's
    // buffer once the callback returns.
    WriteForm(TFormKind::Sdnf, TNotation::Formula, f, [&](std::string_view p) { pieces.emplace_back(p); });
    ASSERT_GT(pieces.size(), 1u);
    std::string whole;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i + 1 < pieces.size()) {
            // The joining "v" opens the next piece, so a break falls between terms and plain
            // concatenation restores the formula.
            EXPECT_EQ(pieces[i + 1].substr(0, 1), "v");
        }
        whole += pieces[i];
    }
    EXPECT_EQ(VectorOf(Evaluated(12, whole)), VectorOf(f));
    ExpectFormulasEvaluateBack(f);
}

}  // namespace

namespace {

// A function never holds bits past its rows: not through its constructor,
// not through ChangeWords, not through Set.
TEST(BitFunction, HoldsNoBitsPastItsRows) {
    for (int n : {1, 2, 3, 5}) {
        SCOPED_TRACE(n);
        // One bit for each of the 2^n rows: n = 2 gives 0xF, n = 5 gives 0xFFFFFFFF. This works
        // only below n = 6, where the shift would be by 64, the full width of the type.
        const uint64_t valid = (uint64_t{1} << (1 << n)) - 1;
        EXPECT_EQ(TBitFunction(n, {~uint64_t{0}}).Words()[0], valid);
        TBitFunction f(n);
        f.ChangeWords([](uint64_t* w, size_t count) {
            ASSERT_EQ(count, 1u);
            w[0] = ~uint64_t{0};
        });
        EXPECT_EQ(f.Words()[0], valid);
        EXPECT_TRUE(f == TBitFunction(n, {valid}));
        // The row just past the end still lies inside the 64-bit word, so only a check against
        // Rows() can refuse it.
        EXPECT_THROW(f.Set(f.Rows(), true), std::out_of_range);
        EXPECT_THROW(f.Set(-1, true), std::out_of_range);
        // Cleared even when the change stops half way.
        TBitFunction g(n);
        // The exception must reach the caller unchanged, and the excess bits written before it
        // must still be removed on the way out.
        EXPECT_THROW(g.ChangeWords([](uint64_t* w, size_t) {
            w[0] = ~uint64_t{0};
            throw TCancelled();
        }),
                     TCancelled);
        EXPECT_EQ(g.Words()[0], valid);
    }
    // The Zhegalkin transform of the constant 1 of three variables is 1 alone.
    EXPECT_EQ(ZhegalkinCoefficients(TBitFunction(3, {0xFF})).Words()[0], 1u);
}

}  // namespace
