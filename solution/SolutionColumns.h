// The columns of a formula's truth table, one per operation, in the order in
// which the program's own rewriting computes them. Used by the solution
// (function/Solution.cpp).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "solution/Solution.h"

namespace truth::detail {

struct TFormulaColumns {
    /// The variables x1..xN, each operation, and the result last.
    std::vector<TSolutionColumn> columns;
    /// Every row's result is one character, "0" or "1".
    bool zeroOne = false;
};

/// The columns of `formula` (Windows-1251, as the table takes it) over a
/// table of n <= 6 variables. Checks the formula as the table command does
/// and throws its FormulaError.
TFormulaColumns FormulaColumns(int32_t n, std::string_view formula);

}  // namespace truth::detail
