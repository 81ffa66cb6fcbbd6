// Printing a truth table: the assignments rebuilt from the variable count,
// the results as the result grid holds them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Progress.h"
#include "engine/TextGrid.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace truth::cli {

enum class TTableFormat { Text, Csv, Results, Markdown, Latex };

/// The flags that choose how a command prints a table: --csv, --results,
/// --markdown, --latex, each with the command's own help text, in the order
/// they are added. At most one of them, and of the command's other flags
/// added with AddOtherFlag (such as --summary), may be given. Lives as long
/// as the command (in its arguments), since the flags write into it.
class TTableFormatFlags {
public:
    /// `fallback`: the format when none of the flags is given.
    explicit TTableFormatFlags(TTableFormat fallback) : fallback_(fallback) {}
    TTableFormatFlags(const TTableFormatFlags&) = delete;
    TTableFormatFlags& operator=(const TTableFormatFlags&) = delete;

    /// Adds to `cmd` the flag that chooses `format` (any but Text, which has
    /// none); it excludes every flag added before.
    void AddFlag(CLI::App& cmd, TTableFormat format, const std::string& help);
    /// Adds another flag of the command that excludes every flag added before
    /// (and after).
    void AddOtherFlag(CLI::App& cmd, const std::string& name, bool& value, const std::string& help);

    /// The format whose flag was given, if one was.
    std::optional<TTableFormat> Given() const;
    /// The format whose flag was given, else the fallback.
    TTableFormat Chosen() const { return Given().value_or(fallback_); }

private:
    void Exclusive(CLI::Option* flag);

    TTableFormat fallback_;
    std::array<bool, 5> given_{};  // by TTableFormat
    std::vector<CLI::Option*> flags_;
};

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
