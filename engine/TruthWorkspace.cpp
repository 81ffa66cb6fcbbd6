/*
 * Lays out a truth table's assignments and numbering across the grids, or resets them, with block
 * writes in place of cell loops.
 */
#include "engine/TruthWorkspace.h"

#include "engine/TruthError.h"

namespace truth {

void FillTable(TTruthWorkspace& ws, int32_t n) {
    if (n < 1 || n > kMaxVariables)
        throw TruthError("Количество переменных должно быть от 1 до " + std::to_string(kMaxVariables) + ", а введено " +
                         std::to_string(n));
    // The check above keeps this shift within int32_t: n = 30 gives 1073741824.
    const int32_t rows = int32_t{1} << n;
    ws.StringGrid1.SetColCount(n);
    ws.StringGrid2.SetRowCount(rows);
    const int32_t cols = ws.StringGrid1.ColCount();
    ws.StringGrid1.SetRowCount(rows);
    ws.StringGrid1.WriteBinaryRows(cols, rows);
    ws.StringGrid3.SetRowCount(rows);
    ws.StringGrid4.SetRowCount(rows);
    ws.StringGrid5.SetColCount(cols);
    ws.StringGrid3.WriteRowNumbers(0, rows);
    ws.StringGrid4.WriteRowNumbers(0, rows);
    ws.StringGrid5.WriteColumnNumbers(0, cols);
}

void ClearWorkspace(TTruthWorkspace& ws) {
    auto reset = [](TTextGrid& grid) {
        grid.SetRowCount(1);
        grid.SetColCount(1);
        grid.SetCells(0, 0, "");
    };
    reset(ws.StringGrid1);
    // Must run while RowCount() still gives the full height: after the shrink it would blank row 0
    // alone, and old results would reappear once FillTable, which leaves them untouched, raises
    // the count.
    ws.StringGrid2.WriteColumnText(0, ws.StringGrid2.RowCount(), "");
    ws.StringGrid2.SetRowCount(1);
    ws.StringGrid2.SetColCount(1);
    reset(ws.StringGrid3);
    reset(ws.StringGrid4);
    reset(ws.StringGrid5);
}

}  // namespace truth
