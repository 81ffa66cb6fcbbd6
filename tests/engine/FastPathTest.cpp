// The compiled fast path against the literal rewriting, on random formulas.
#include <gtest/gtest.h>

#include "engine/FormulaEvaluator.h"
#include "engine/FormulaProgram.h"
#include "engine/FormulaReference.h"
#include "engine/TruthError.h"
#include "tests/engine/FormulaGenerator.h"

using namespace truth;
using truth::MakeTemplate;
using truth::TFormulaProgram;
using truth::testing::FormulaGenerator;

namespace {

// What a computation leaves: the result column, or the error message.
std::vector<std::string> Outcome(TTruthWorkspace& ws, const std::string& formula, bool literal) {
    // An error becomes a list with one entry, so columns and errors compare with the same ==. Only
    // a FormulaError is turned into text; any other exception leaves the function and fails the
    // test.
    try {
        if (literal) ComputeResultsReference(ws, formula);
        else TFormulaEvaluator::ComputeResults(ws, formula);
    } catch (const FormulaError& e) {
        return {std::string("error: ") + e.what()};
    }
    std::vector<std::string> out;
    for (int r = 0; r < ws.StringGrid1.RowCount(); ++r) out.push_back(ws.StringGrid2.Cells(0, r));
    return out;
}

TEST(FastPath, AgreesWithLiteralRewritingOnRandomFormulas) {
    // The seed is fixed, so a failing formula comes up again on the next run with the same
    // standard library.
    FormulaGenerator gen(20261215);
    int errors = 0, multi = 0;
    for (int i = 0; i < 6000; ++i) {
        const int n = gen.Pick(1, 7);
        std::string formula;
        switch (i % 3) {
            case 0: formula = gen.WellFormed(gen.Pick(1, 5), n); break;
            // n + 1 lets a formula name a variable the table has no column for, which brings in
            // the empty-cell error.
            case 1: formula = gen.Mutated(n + 1); break;
            default: formula = gen.Noise(gen.Pick(1, 24)); break;
        }
        // New workspaces for each formula keep cells of an earlier, larger fill from giving such a
        // variable a value.
        TTruthWorkspace fast, literal;
        FillTable(fast, n);
        FillTable(literal, n);
        const auto a = Outcome(fast, formula, false);
        const auto b = Outcome(literal, formula, true);
        ASSERT_EQ(a, b) << "formula " << formula << " with N = " << n;
        // N is at least 1, so a real column has two rows or more and a single entry can only be an
        // error.
        errors += a.size() == 1 && a[0].rfind("error", 0) == 0;
        // Counts columns whose first cell is empty or longer than one character.
        multi += a.size() > 1 && a[0].size() != 1;
    }
    // The corpus must exercise both outcomes, or it proves little.
    EXPECT_GT(errors, 500);
    EXPECT_LT(errors, 5500);
    EXPECT_GT(multi, 10);
}

// Cells that no fill wrote (cleared, or odd text) take the row-by-row path.
TEST(FastPath, AgreesWithLiteralRewritingOnHandWrittenCells) {
    FormulaGenerator gen(7);
    const char* odd[] = {"", "1", "0", "a", "^", "(", "10", "01", "!"};
    for (int i = 0; i < 1500; ++i) {
        const int n = gen.Pick(1, 5);
        const std::string formula = i % 2 ? gen.WellFormed(gen.Pick(1, 4), n) : gen.Mutated(n);
        TTruthWorkspace fast, literal;
        for (TTruthWorkspace* ws : {&fast, &literal}) FillTable(*ws, n);
        // The same cell may be drawn twice, in which case the later text stands. Both tables get
        // the same writes in the same order, so a difference can only come from the way of
        // computing.
        for (int k = gen.Pick(1, 3); k > 0; --k) {
            const int col = gen.Pick(0, n - 1), row = gen.Pick(0, (1 << n) - 1);
            const char* text = odd[gen.Pick(0, 8)];
            fast.StringGrid1.SetCells(col, row, text);
            literal.StringGrid1.SetCells(col, row, text);
        }
        ASSERT_EQ(Outcome(fast, formula, false), Outcome(literal, formula, true)) << "formula " << formula;
    }
}

TEST(FastPath, CompilesToAFewOperationsPerOperator) {
    const auto program = TFormulaProgram::Compile(MakeTemplate("(x1^x2)~x1"));
    ASSERT_FALSE(program.Error());
    EXPECT_EQ(program.Pattern(), "0");
    // x1 occurs twice in the formula but must be loaded only once to stay within the bound.
    EXPECT_LE(program.InstructionCount(), 4u);  // two loads, "^", "~"
    // A deep formula keeps few values alive at once.
    std::string deep = "x1";
    // Nests to the left: i = 2 gives "(x1^x2)", i = 3 gives "((x1^x2)vx3)". At each level only the
    // value so far and the next variable are needed, however deep the formula is.
    for (int i = 2; i <= 30; ++i) deep = "(" + deep + (i % 2 ? "v" : "^") + "x" + std::to_string(i) + ")";
    const auto big = TFormulaProgram::Compile(MakeTemplate(deep));
    EXPECT_LE(big.RegisterCount(), 3u);
}

}  // namespace
