// The layout of a Karnaugh map: which table row each cell shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace truth {

/// A Karnaugh map of n <= 6 variables: rows take x1..x(rowVars), columns the
/// rest, each in Gray-code order.
struct TKarnaughLayout {
    int variables = 0;
    int rowVars = 0, colVars = 0;
    std::vector<uint32_t> rowCodes;  ///< the row variables' values, top to bottom
    std::vector<uint32_t> colCodes;  ///< the column variables' values, left to right
    /// The table row (as in the truth table) shown in map cell (r, c).
    int64_t TableRow(size_t r, size_t c) const { return (int64_t{rowCodes[r]} << colVars) | colCodes[c]; }
};
TKarnaughLayout KarnaughLayout(int n);

}  // namespace truth
