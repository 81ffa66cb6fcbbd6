/*
 * Pins down what a formula over a filled truth table produces. A test fills the first grid for N
 * variables, computes, and reads column 0 of the second grid, where row r answers row r of the
 * table. The table-driven cases run through both ComputeResults and ComputeResultsReference, so
 * the two must agree on columns, messages and positions. Other tests call the single stages, from
 * preparing the template through substituting a row to reducing the text. The table has to be
 * filled before computing, since a variable without a value is an error.
 */
#include <gtest/gtest.h>

#include "engine/FormulaEvaluator.h"
#include "engine/FormulaReference.h"
#include "engine/TruthError.h"

using namespace truth;

namespace {

using V = std::vector<std::string>;

// The number of rows comes from the variable table, not from the result grid, so after a smaller
// fill only the rows of that fill are compared.
V Results(const TTruthWorkspace& ws) {
    V out;
    for (int r = 0; r < ws.StringGrid1.RowCount(); ++r) out.push_back(ws.StringGrid2.Cells(0, r));
    return out;
}

// Makes one cell per character, so "1101" means four rows. Results longer or shorter than one
// character have to be listed as a V.
V Split(const std::string& s) {
    V out;
    for (char c : s) out.emplace_back(1, c);
    return out;
}

struct FormulaCase {
    int n;
    const char* formula;
    V expected;
};

// Both the fast path and the literal rewriting must give these columns.
class FormulaColumns : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(FormulaColumns, FastAndLiteral) {
    const FormulaCase& c = GetParam();
    for (bool literal : {false, true}) {
        // Each path gets a new workspace, so a column left by the first can't pass for the output
        // of the second.
        TTruthWorkspace ws;
        FillTable(ws, c.n);
        if (literal) ComputeResultsReference(ws, c.formula);
        else TFormulaEvaluator::ComputeResults(ws, c.formula);
        EXPECT_EQ(Results(ws), c.expected) << c.formula << (literal ? " (literal)" : " (fast)");
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Examples, FormulaColumns,
    ::testing::Values(
        FormulaCase{2, "(x1^x2)~x1", Split("1101")},
        // Chains of one operator reduce in pairs, not from left to right.
        FormulaCase{4, "x1>x2>x3>x4", Split("1101110111111101")},
        FormulaCase{4, "x1|x2|x3|x4", Split("0001000100011111")},
        FormulaCase{3, "x1|x2|x3", Split("10101011")},
        FormulaCase{3, "x1<x2<x3", Split("00101010")},
        FormulaCase{3, "x1+x2+x3", Split("01101001")},
        // The first "!" sees "!" as its operand and writes "0" over it.
        FormulaCase{1, "!!x1", V{"00", "01"}},
        FormulaCase{1, "!(!x1)", Split("01")},
        FormulaCase{2, "x2", Split("0101")},
        FormulaCase{2, "1v2", Split("0111")},
        FormulaCase{2, "x1vx2", Split("0111")},
        FormulaCase{2, "x1^x2", Split("0001")},
        FormulaCase{2, "x1>x2", Split("1101")},
        FormulaCase{2, "x1~x2", Split("1001")},
        FormulaCase{2, "x1<x2", Split("1000")},
        FormulaCase{2, "!x1^x2", Split("0100")},
        FormulaCase{3, "((x1))v(x2^(x3))", Split("00011111")},
        // What is left of the text is the result.
        FormulaCase{2, "x1(x2)", V{"00", "01", "10", "11"}},
        FormulaCase{1, "", V{"", ""}},
        FormulaCase{1, "x", V{"", ""}}));
// clang-format on

TEST(Evaluator, TwoDigitVariableNumbers) {
    TTruthWorkspace ws;
    FillTable(ws, 10);
    TFormulaEvaluator::ComputeResults(ws, "x10^x1");
    // Row 512 is x1 = 1, x10 = 0; row 513 has both set.
    EXPECT_EQ(ws.StringGrid2.Cells(0, 512), "0");
    EXPECT_EQ(ws.StringGrid2.Cells(0, 513), "1");
    EXPECT_EQ(ws.StringGrid2.Cells(0, 1), "0");
    EXPECT_EQ(TFormulaEvaluator::PrepareFormula("x10^x1"), "10^1");
    // Both digits are read as one number: "10" becomes the value of x10, not the value of x1
    // followed by a zero. Row 513 is 512 + 1, so both variables are 1.
    EXPECT_EQ(TFormulaEvaluator::SubstituteRow("10^1", ws, 513), "1^1");
}

TEST(Evaluator, WorkedExampleStepByStep) {
    TTruthWorkspace ws;
    FillTable(ws, 2);
    const std::string templ = TFormulaEvaluator::PrepareFormula("(x1^x2)~x1");
    EXPECT_EQ(templ, "(1^2)~1");
    // Row 2 is binary 10, so x1 = 1 and x2 = 0. The group gives 1^0 = 0, what remains is 0~1, and
    // the row ends as "0".
    EXPECT_EQ(TFormulaEvaluator::SubstituteRow(templ, ws, 2), "(1^0)~1");
    EXPECT_EQ(TFormulaEvaluator::ReduceBody("1^0"), "0");
    EXPECT_EQ(TFormulaEvaluator::ReduceBody("0~1"), "0");
    EXPECT_EQ(TFormulaEvaluator::ReduceExpression("(1^0)~1"), "0");
    EXPECT_EQ(TFormulaEvaluator::EvaluateRow(templ, ws, 2), "0");
    // One scan for ">" reduces 1>0, skips the next ">", reduces 0>0.
    EXPECT_EQ(TFormulaEvaluator::ReduceBody("1>0>0>0"), "1");
    // Characters other than 0 and 1 are compared as written.
    EXPECT_EQ(TFormulaEvaluator::ReduceBody("1^^1"), "01");
}

struct BadCase {
    int n;
    const char* formula;
    const char* message;
    // Counted from 1 in the formula as typed, with the "x" letters included, although the template
    // drops them: in "x1^" the operator is at 3.
    int position;
};

class MalformedFormulas : public ::testing::TestWithParam<BadCase> {};

TEST_P(MalformedFormulas, NameTheFaultAndWriteNothing) {
    const BadCase& c = GetParam();
    for (bool literal : {false, true}) {
        TTruthWorkspace ws;
        FillTable(ws, c.n);
        // Row 0 holds a marker and row 1 stays empty. Both must be unchanged after the error,
        // which shows that the formula is rejected before any of these cells is written.
        ws.StringGrid2.SetCells(0, 0, "keep");
        try {
            if (literal) ComputeResultsReference(ws, c.formula);
            else TFormulaEvaluator::ComputeResults(ws, c.formula);
            // This doesn't end the test, so the cells below are checked even when no error came.
            ADD_FAILURE() << c.formula << ": no error";
        } catch (const FormulaError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.formula;
            EXPECT_EQ(e.Position(), c.position) << c.formula;
        }
        EXPECT_EQ(ws.StringGrid2.Cells(0, 0), "keep") << c.formula;
        EXPECT_EQ(ws.StringGrid2.Cells(0, 1), "") << c.formula;
    }
}

// Dropping the "x" joins neighbouring numbers: "x1x2x3" becomes "123", which is why it is reported
// as three digits in a row from position 1.
INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedFormulas,
    ::testing::Values(
        BadCase{2, "x1^", "Операции «^» в позиции 3 не хватает операнда справа", 3},
        BadCase{2, "vx1", "Операции «v» в позиции 1 не хватает операнда слева", 1},
        BadCase{2, "x1^(vx2)", "Операции «v» в позиции 5 не хватает операнда слева", 5},
        BadCase{2, "x1!", "Операции «!» в позиции 3 не хватает операнда справа", 3},
        BadCase{2, "x1^()", "Пустые скобки «()» в позиции 4", 4},
        BadCase{2, "(x1^x2", "Скобка «(» в позиции 1 не закрыта", 1},
        BadCase{2, "x1^x2)", "Скобка «)» в позиции 6 не была открыта", 6},
        BadCase{2, ")(x1", "Скобка «)» в позиции 1 не была открыта", 1},
        BadCase{3, "x1x2x3", "Три цифры подряд в позиции 1: номер переменной — одна или две цифры", 1},
        BadCase{3, "x1^x123", "Три цифры подряд в позиции 4: номер переменной — одна или две цифры", 4},
        BadCase{2, "x0vx1", "Переменной x0 в позиции 1 не бывает: переменные нумеруются с x1", 1},
        BadCase{2, "x1vx00", "Переменной x0 в позиции 4 не бывает: переменные нумеруются с x1", 4},
        BadCase{2,
                "x1^x3",
                "У переменной x3 в позиции 4 нет значения в строке 1: заполните таблицу, число переменных — не "
                "меньше 3",
                4},
        // Of several faulty groups, the innermost rightmost one is met first.
        BadCase{2, "(^x1)v(x2v)", "Операции «v» в позиции 10 не хватает операнда справа", 10},
        BadCase{2, "((x1^)v())", "Пустые скобки «()» в позиции 8", 8},
        // An empty cell is met before the shape of the formula.
        BadCase{1,
                "x2^",
                "У переменной x2 в позиции 1 нет значения в строке 1: заполните таблицу, число "
                "переменных — не меньше 2",
                1}));

TEST(Evaluator, ComputingBeforeAnyFillNamesTheEmptyVariable) {
    TTruthWorkspace ws;
    EXPECT_THROW(TFormulaEvaluator::ComputeResults(ws, "x1"), FormulaError);
    // After a clear only the first cell is emptied; a variable whose older
    // cell survives is read like any other.
    FillTable(ws, 3);
    // The emptied cell is the one x1 reads in row 0, so x1 fails again, while the x3 cell of that
    // row still holds its "0".
    ClearWorkspace(ws);
    EXPECT_THROW(TFormulaEvaluator::ComputeResults(ws, "x1"), FormulaError);
    TFormulaEvaluator::ComputeResults(ws, "x3");
    EXPECT_EQ(ws.StringGrid2.Cells(0, 0), "0");
}

TEST(Evaluator, VariablesAboveNReadCellsOfAnEarlierLargerFill) {
    TTruthWorkspace ws;
    FillTable(ws, 3);
    // The smaller fill leaves the third column of the earlier one in place, and x3 reads from
    // there. The table now has four rows, so four results are compared.
    FillTable(ws, 2);
    TFormulaEvaluator::ComputeResults(ws, "x3");
    // Rows 0..3 of the three-variable fill have x3 = 0,1,0,1.
    EXPECT_EQ(Results(ws), Split("0101"));
}

TEST(Evaluator, LongFormulasAreNotLimitedTo253Characters) {
    std::string formula = "x1";
    for (int i = 0; i < 200; ++i) formula += "^x2";  // 602 characters
    TTruthWorkspace ws;
    FillTable(ws, 2);
    TFormulaEvaluator::ComputeResults(ws, formula);
    EXPECT_EQ(Results(ws), Split("0001"));
    ComputeResultsReference(ws, formula);
    EXPECT_EQ(Results(ws), Split("0001"));
}

TEST(Evaluator, ThirtyVariables) {
    TTruthWorkspace ws;
    FillTable(ws, 30);
    TFormulaEvaluator::ComputeResults(ws, "x1^x30");
    // The largest row number, 1073741823, still fits in an int. All its bits are set, and the row
    // before it differs only in x30.
    const int last = (1 << 30) - 1;
    EXPECT_EQ(ws.StringGrid2.Cells(0, last), "1");
    EXPECT_EQ(ws.StringGrid2.Cells(0, last - 1), "0");
    // Two of the thirty variables must be 1, which holds for a quarter of the 2^30 rows, that is
    // 2^28.
    EXPECT_EQ(ws.StringGrid2.TallyColumn(0, 0, int64_t{1} << 30).ones, 1 << 28);
}

TEST(Evaluator, LargeTablesSplitAcrossThreadsStayExact) {
    // 2^21 rows is split between threads; every row is checked.
    TTruthWorkspace ws;
    FillTable(ws, 21);
    TFormulaEvaluator::ComputeResults(ws, "(x1vx21)^!(x7+x14)");
    const int rows = 1 << 21;
    std::vector<int16_t> codes(rows);
    ws.StringGrid2.ReadColumnCodes(0, 0, rows, codes.data());
    // x1 is the highest bit of the row number and x21 the lowest, so the shifts run from 20 down
    // to 0.
    auto bit = [](int r, int var) { return (r >> (21 - var)) & 1; };
    for (int r = 0; r < rows; ++r) {
        // Works out the formula on the row's bits, with "+" as exclusive or. In row 1 only x21 is
        // set: (0 | 1) & !(0 ^ 0) = 1. The column is read as character codes, hence the comparison
        // with '1' and '0'.
        const int want = (bit(r, 1) | bit(r, 21)) & !(bit(r, 7) ^ bit(r, 14));
        ASSERT_EQ(codes[r], want ? '1' : '0') << "row " << r;
    }
}

}  // namespace
