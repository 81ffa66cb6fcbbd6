/*
 * Prints a truth table row by row in one of five formats, and manages the flags that choose the
 * format. PrintTable takes the cell borders from LayoutOf and rebuilds each assignment from the
 * bits of the row number; the result text comes from the grid, is converted to UTF-8 and then
 * escaped for the format. TTableFormatFlags has CLI11 set one bool per format and later looks for
 * the one that is set. The enum's order ties this together, since its values index both the flag
 * names and those bools.
 */
#include "cli/TableOutput.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Cp1251.h"

namespace truth::cli {
namespace {

// A field with a comma, quote or line break is wrapped in quotes and its own quotes are doubled:
// a"b becomes "a""b". Others stay bare.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// A control character has no place in a table cell: it is shown as "\xHH".
std::string ControlCode(unsigned char c) {
    // A tab gives "x09". The backslash is left to the callers, because Markdown and LaTeX write it
    // differently.
    char code[8];
    std::snprintf(code, sizeof code, "x%02X", c);
    return code;
}

// How a format writes a row: before the first cell, between cells, after the last.
struct TRowLayout {
    const char* begin;
    const char* sep;
    const char* end;
};

TRowLayout LayoutOf(TTableFormat format) {
    switch (format) {
        case TTableFormat::Csv: return {"", ",", ""};
        case TTableFormat::Markdown: return {"| ", " | ", " |"};
        // The end string is two backslashes once C++ has read it, the LaTeX end of a row.
        case TTableFormat::Latex: return {"", " & ", " \\\\"};
        default: return {"", " ", ""};
    }
}

std::string ResultField(TTableFormat format, const std::string& text) {
    switch (format) {
        case TTableFormat::Csv: return CsvField(text);
        case TTableFormat::Markdown: return MarkdownField(text);
        case TTableFormat::Latex: return LatexField(text);
        default: return text;
    }
}

std::string ColumnName(TTableFormat format, int32_t c) {
    const std::string number = std::to_string(c);
    // The braces keep a number of two digits whole as a subscript: $x_{10}$.
    return format == TTableFormat::Latex ? "$x_{" + number + "}$" : "x" + number;
}

}  // namespace

std::string MarkdownField(const std::string& text) {
    std::string field;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Two backslashes are written, which Markdown shows as one. The test below for c < 0x80
        // keeps the bytes of UTF-8 letters away from ispunct, whose answer for them depends on the
        // locale.
        if (IsControl(c)) field += "\\\\" + ControlCode(c);
        else if (c < 0x80 && std::ispunct(c)) field += {'\\', ch};
        else field += ch;
    }
    return field;
}

std::string LatexField(const std::string& text) {
    std::string field;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '#':
            case '$':
            case '%':
            case '&':
            case '_':
            case '{':
            case '}': field += {'\\', ch}; break;
            case '\\': field += "\\textbackslash{}"; break;
            case '^': field += "\\textasciicircum{}"; break;
            case '~': field += "\\textasciitilde{}"; break;
            case '<': field += "\\textless{}"; break;
            case '>': field += "\\textgreater{}"; break;
            case '|': field += "\\textbar{}"; break;
            case '"': field += "\\textquotedbl{}"; break;
            case '-': field += "{-}"; break;  // no ligature with a neighbour
            // Bytes of a multi-byte character arrive here one at a time and pass unchanged, so the
            // character stays whole.
            default: field += IsControl(c) ? "\\textbackslash{}" + ControlCode(c) : std::string(1, ch);
        }
    }
    return field;
}

void PrintTable(std::ostream& out, TTableFormat format, int32_t n, const TTextGrid& results, int64_t rows,
                TProgress* progress) {
    const TRowLayout layout = LayoutOf(format);
    std::vector<size_t> widths;
    if (format != TTableFormat::Results) {
        std::string header = layout.begin;
        for (int32_t c = 1; c <= n; ++c) {
            std::string name = ColumnName(format, c);
            widths.push_back(name.size());
            header += name;
            header += layout.sep;
        }
        header += format == TTableFormat::Latex ? "$F$" : "F";
        header += layout.end;
        if (format == TTableFormat::Latex) {
            std::string columns = "|";
            // Runs from 0 to n inclusive, one column more than the variables, for F: n = 2 gives
            // "|c|c|c|".
            for (int32_t c = 0; c <= n; ++c) columns += "c|";
            out << "\\begin{tabular}{" << columns << "}\n\\hline\n" << header << "\n\\hline\n";
        } else {
            out << header << '\n';
        }
        if (format == TTableFormat::Markdown) {
            std::string rule = layout.begin;
            for (int32_t c = 0; c < n; ++c) rule += std::string(":-:") + layout.sep;
            out << rule << ":-:" << layout.end << '\n';
        }
    }
    // Assignments exist for the first 2^n rows only.
    const int64_t assigned = n >= 0 && n < 63 ? int64_t{1} << n : 0;
    std::string line;
    for (int64_t r = 0; r < rows; ++r) {
        // Reports on row 0 and then once in 65536 rows, to keep the cost per row low.
        if (r % 65536 == 0) ReportProgress(progress, r, rows);
        line.clear();
        if (format != TTableFormat::Results) {
            line += layout.begin;
            for (int32_t c = 0; c < n; ++c) {
                // x1 is the highest bit: with n = 3, row 5 is 101, so x1 = 1, x2 = 0, x3 = 1.
                const int bit = n - 1 - c;
                // Past the assignments Text puts a space in place of the bit to hold the column,
                // while the other formats leave the cell empty: with n = 2, a CSV row 4 starts
                // with ",,".
                if (r < assigned) line += (r >> bit) & 1 ? '1' : '0';
                else if (format == TTableFormat::Text) line += ' ';
                // Pads the single digit to the width of its header: under x10 two spaces follow
                // it, then the separator.
                if (format == TTableFormat::Text) line.append(widths[static_cast<size_t>(c)] - 1, ' ');
                line += layout.sep;
            }
        }
        // Converted before escaping, because the field functions work on UTF-8.
        line += ResultField(format, Cp1251ToUtf8(results.Cells(0, static_cast<int32_t>(r))));
        if (format != TTableFormat::Results) line += layout.end;
        line += '\n';
        out << line;
    }
    if (format == TTableFormat::Latex) out << "\\hline\n\\end{tabular}\n";
}

void TTableFormatFlags::AddFlag(CLI::App& cmd, TTableFormat format, const std::string& help) {
    // Indexed by the enum's value, so a new format needs its name at the same position here and a
    // place in given_.
    static constexpr const char* kNames[] = {nullptr, "--csv", "--results", "--markdown", "--latex"};
    const auto index = static_cast<size_t>(format);
    if (format == TTableFormat::Text || index >= std::size(kNames))
        throw std::invalid_argument("TTableFormatFlags: no flag chooses this format");
    // CLI11 keeps a reference to the element and sets it while parsing, so this object must stay
    // where it is.
    Exclusive(cmd.add_flag(kNames[index], given_[index], help));
}

// `value` belongs to the caller and has to live until parsing is done.
void TTableFormatFlags::AddOtherFlag(CLI::App& cmd, const std::string& name, bool& value, const std::string& help) {
    Exclusive(cmd.add_flag(name, value, help));
}

void TTableFormatFlags::Exclusive(CLI::Option* flag) {
    // CLI11 makes each exclusion mutual.
    for (CLI::Option* before : flags_) flag->excludes(before);
    // Added after the loop, so a flag never excludes itself.
    flags_.push_back(flag);
}

std::optional<TTableFormat> TTableFormatFlags::Given() const {
    // The flags exclude each other, so after a successful parse at most one element is set.
    // Element 0 stays false, since AddFlag refuses Text.
    for (size_t i = 0; i < given_.size(); ++i)
        if (given_[i]) return static_cast<TTableFormat>(i);
    return std::nullopt;
}

}  // namespace truth::cli
