// Printing a truth table: the assignments rebuilt from the variable count,
// the results as the result grid holds them.
#pragma once

#include <cstdint>
#include <ostream>

#include "engine/TextGrid.h"

namespace truth::cli {

enum class TTableFormat { Text, Csv, Results };

/// Prints `rows` rows of a table of `n` variables (n may be 0 or more than
/// 30 only for Results), the result of row r being column 0 of `results`.
/// Text: header "x1 x2 ... xN F", then per row the bits and the result text.
/// Csv: header "x1,...,xN,F", fields quoted when they need it.
/// Results: the result texts alone, one per line.
/// Texts are converted from Windows-1251 to UTF-8.
void PrintTable(std::ostream& out, TTableFormat format, int32_t n, const TTextGrid& results, int64_t rows);

}  // namespace truth::cli
