// Printing a truth table: the assignments rebuilt from the variable count,
// the results as the result grid holds them.
#pragma once

#include <cstdint>
#include <ostream>

#include "engine/Progress.h"
#include "engine/TextGrid.h"

namespace truth::cli {

enum class TTableFormat { Text, Csv, Results, Markdown, Latex };

/// Prints `rows` rows of a table of `n` variables (n may be 0 or more than
/// 30 only for Results), the result of row r being column 0 of `results`.
/// Text: header "x1 x2 ... xN F", then per row the bits and the result text.
/// Csv: header "x1,...,xN,F", fields quoted when they need it.
/// Markdown: a pipe table "| x1 | ... | F |"; results backslash-escaped.
/// Latex: a tabular with the header $x_{1}$ ... $F$; results escaped.
/// Results: the result texts alone, one per line.
/// Rows past 2^n (a file may hold more) leave the assignment cells empty.
/// Texts are converted from Windows-1251 to UTF-8.
void PrintTable(std::ostream& out, TTableFormat format, int32_t n, const TTextGrid& results, int64_t rows,
                TProgress* progress = nullptr);

/// A result text (UTF-8) as a Markdown table cell or LaTeX text: ASCII
/// punctuation and control characters are escaped, the rest kept.
std::string MarkdownField(const std::string& text);
std::string LatexField(const std::string& text);

}  // namespace truth::cli
