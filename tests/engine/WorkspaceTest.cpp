/*
 * Checks how filling, computing and clearing act on the five grids of one workspace. A fill sets
 * the sizes and writes assignments and numbering but leaves the result column alone, so results
 * from an earlier compute stay until a new compute or a clear. The tests run these steps in
 * different orders and read the cells back, also beyond the visible counts.
 */
#include <gtest/gtest.h>

#include "engine/FormulaEvaluator.h"
#include "engine/TruthError.h"
#include "engine/TruthWorkspace.h"

using namespace truth;

namespace {

// Goes by the number of rows passed in and not by the grid's own count, so it can also read cells
// that the count hides.
std::vector<std::string> Column(const TTextGrid& g, int col, int rows) {
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r) out.push_back(g.Cells(col, r));
    return out;
}

std::vector<std::string> Row(const TTextGrid& g, int row, int cols) {
    std::vector<std::string> out;
    for (int c = 0; c < cols; ++c) out.push_back(g.Cells(c, row));
    return out;
}

using V = std::vector<std::string>;

TEST(FillTable, ThreeVariables) {
    TTruthWorkspace ws;
    FillTable(ws, 3);
    EXPECT_EQ(ws.StringGrid1.ColCount(), 3);
    EXPECT_EQ(ws.StringGrid1.RowCount(), 8);
    EXPECT_EQ(Row(ws.StringGrid1, 0, 3), (V{"0", "0", "0"}));
    // The first variable is the highest bit of the row number: row 5 is 101.
    EXPECT_EQ(Row(ws.StringGrid1, 5, 3), (V{"1", "0", "1"}));
    EXPECT_EQ(Row(ws.StringGrid1, 7, 3), (V{"1", "1", "1"}));
    const V numbers{"1", "2", "3", "4", "5", "6", "7", "8"};
    EXPECT_EQ(Column(ws.StringGrid3, 0, 8), numbers);
    EXPECT_EQ(Column(ws.StringGrid4, 0, 8), numbers);
    EXPECT_EQ(ws.StringGrid3.RowCount(), 8);
    EXPECT_EQ(ws.StringGrid5.ColCount(), 3);
    EXPECT_EQ(ws.StringGrid5.RowCount(), 1);
    EXPECT_EQ(Row(ws.StringGrid5, 0, 3), (V{"1", "2", "3"}));
    EXPECT_EQ(ws.StringGrid2.RowCount(), 8);
    EXPECT_EQ(ws.StringGrid2.ColCount(), 1);
    EXPECT_EQ(Column(ws.StringGrid2, 0, 8), V(8, "")) << "filling writes no result";
}

TEST(FillTable, OneVariableAndThirty) {
    TTruthWorkspace ws;
    FillTable(ws, 1);
    EXPECT_EQ(Column(ws.StringGrid1, 0, 2), (V{"0", "1"}));
    EXPECT_EQ(ws.StringGrid1.RowCount(), 2);

    // Refills the same workspace with the largest count allowed. The last row, 2^30 - 1, has all
    // 30 bits set, and its number, counted from 1, is 1073741824.
    FillTable(ws, 30);
    EXPECT_EQ(ws.StringGrid1.RowCount(), 1 << 30);
    EXPECT_EQ(ws.StringGrid2.RowCount(), 1 << 30);
    EXPECT_EQ(ws.StringGrid1.ColCount(), 30);
    const int last = (1 << 30) - 1;
    EXPECT_EQ(Row(ws.StringGrid1, last, 30), V(30, "1"));
    EXPECT_EQ(ws.StringGrid3.Cells(0, last), "1073741824");
    EXPECT_EQ(ws.StringGrid5.Cells(29, 0), "30");
}

TEST(FillTable, RejectsCountsOutsideOneToThirtyAndChangesNothing) {
    // Takes the neighbours of both limits as well as the extremes of int32_t, each with a new
    // workspace so that one case can't affect the next.
    for (int32_t n : {0, 31, 32, -1, INT32_MIN, INT32_MAX}) {
        TTruthWorkspace ws;
        FillTable(ws, 2);
        // A marker in the results: a refused fill must leave it in place, along with the 4 by 2
        // size.
        ws.StringGrid2.SetCells(0, 0, "1");
        try {
            FillTable(ws, n);
            ADD_FAILURE() << "no error for " << n;
        } catch (const TruthError& e) {
            EXPECT_NE(std::string(e.what()).find("от 1 до 30"), std::string::npos) << e.what();
        }
        EXPECT_EQ(ws.StringGrid1.RowCount(), 4);
        EXPECT_EQ(ws.StringGrid1.ColCount(), 2);
        EXPECT_EQ(ws.StringGrid2.RowCount(), 4);
        EXPECT_EQ(ws.StringGrid2.Cells(0, 0), "1");
    }
}

TEST(FillTable, KeepsEarlierResultsInTheirRows) {
    TTruthWorkspace ws;
    FillTable(ws, 2);
    TFormulaEvaluator::ComputeResults(ws, "(x1^x2)~x1");
    FillTable(ws, 3);
    // Results stay by row number and not by assignment. Row 2 was 10 when computed, giving 0 ~ 1 =
    // "0"; after the fill it stands beside 010 and still reads "0". The four new rows have no
    // result yet.
    EXPECT_EQ(Column(ws.StringGrid2, 0, 8), (V{"1", "1", "0", "1", "", "", "", ""}));
}

TEST(ClearWorkspace, EmptiesEveryGridToOneCell) {
    TTruthWorkspace ws;
    FillTable(ws, 4);
    TFormulaEvaluator::ComputeResults(ws, "x1vx4");
    ClearWorkspace(ws);
    for (const TTextGrid* g : {&ws.StringGrid1, &ws.StringGrid2, &ws.StringGrid3, &ws.StringGrid4, &ws.StringGrid5}) {
        EXPECT_EQ(g->RowCount(), 1);
        EXPECT_EQ(g->ColCount(), 1);
        EXPECT_EQ(g->Cells(0, 0), "");
    }
    // The result column was emptied row by row; the hidden cells of the
    // other grids are only hidden, and the next fill writes over them.
    EXPECT_EQ(ws.StringGrid2.Cells(0, 15), "");
    EXPECT_EQ(ws.StringGrid1.Cells(3, 15), "1");
    FillTable(ws, 2);
    // Since a fill never erases results, these four rows are empty only because the clear emptied
    // them; otherwise the old ones would show again as the row count grows.
    EXPECT_EQ(Column(ws.StringGrid2, 0, 4), V(4, ""));
    EXPECT_EQ(ws.StringGrid1.Cells(0, 0), "0");
}

}  // namespace
