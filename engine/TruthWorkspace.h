// TTruthWorkspace: the five grids of one truth table, and the two commands
// that change the table as a whole.
#pragma once

#include <cstdint>

#include "engine/TextGrid.h"

namespace truth {

/// The largest variable count: 2^30 rows is the largest count a 32-bit grid holds.
inline constexpr int32_t kMaxVariables = 30;

struct TTruthWorkspace {
    TTextGrid StringGrid1;  ///< assignments: column c is x(c+1), row r the r-th assignment
    TTextGrid StringGrid2;  ///< results in column 0
    TTextGrid StringGrid3;  ///< row numbers right of the assignments
    TTextGrid StringGrid4;  ///< row numbers left of the assignments
    TTextGrid StringGrid5;  ///< column numbers above the assignments
};

/// Lists all 2^n assignments and numbers the rows and columns. The result
/// grid is sized to 2^n rows; its cells are not touched. Throws TruthError
/// (and changes nothing) unless 1 <= n <= kMaxVariables.
void FillTable(TTruthWorkspace& ws, int32_t n);

/// Sets every grid to 1 x 1 and empties cell [0, 0] of each, and the result
/// column's cells below its row count. Other cells are kept, hidden by the
/// counts, and the next fill overwrites them.
void ClearWorkspace(TTruthWorkspace& ws);

}  // namespace truth
