#include "solution/SolutionDocument.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <memory>
#include <string_view>

#include "function/Notation.h"

namespace truth {
namespace {

// ---------------------------------------------------------------------------
// Inline text: plain words and formulas, which LaTeX sets in math mode.

struct TPiece {
    std::string text;
    bool math = false;
};
using TInline = std::vector<TPiece>;

TInline Txt(std::string text) { return {TPiece{std::move(text), false}}; }
TInline Math(std::string text) { return {TPiece{std::move(text), true}}; }
TInline operator+(TInline a, const TInline& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using TRow = std::vector<TInline>;

// The UTF-8 code point at `s[i]` and its length in bytes.
std::pair<char32_t, size_t> CodePoint(std::string_view s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (i + len > s.size()) len = 1;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return {c, len};
}

// Columns a text takes on a terminal: one per code point.
size_t Width(std::string_view s) {
    size_t w = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++w;
    return w;
}

std::string Plain(const TInline& text) {
    std::string s;
    for (const TPiece& p : text) s += p.text;
    return s;
}

// ---------------------------------------------------------------------------
// The Karnaugh map as the writers draw it: the layout, the values and the
// cells of each group.

struct TMapGroup {
    std::string term;
    std::vector<std::vector<bool>> cells;  // [map row][map column]
};

struct TMapView {
    TKarnaughLayout layout;
    std::vector<char> values;  // by table row
    std::vector<TMapGroup> groups;
    std::string rowNames, colNames;
    bool cnf = false;  // the map of the zeros, for the minimal CNF

    std::string RowCode(size_t r) const { return Code(layout.rowCodes[r], layout.rowVars); }
    std::string ColCode(size_t c) const { return Code(layout.colCodes[c], layout.colVars); }
    char Value(size_t r, size_t c) const { return values[static_cast<size_t>(layout.TableRow(r, c))]; }
    static std::string Code(uint32_t value, int bits) {
        std::string text;
        for (int b = bits - 1; b >= 0; --b) text += ((value >> b) & 1) ? '1' : '0';
        return text;
    }
    std::string CellList(const TMapGroup& g) const {
        std::string text;
        for (size_t r = 0; r < layout.rowCodes.size(); ++r)
            for (size_t c = 0; c < layout.colCodes.size(); ++c)
                if (g.cells[r][c]) text += (text.empty() ? "" : " ") + RowCode(r) + "/" + ColCode(c);
        return text;
    }
};

bool CubeCovers(const std::string& cube, int n, int64_t row) {
    if (static_cast<int>(cube.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        const char bit = ((row >> (n - 1 - i)) & 1) ? '1' : '0';
        if (cube[static_cast<size_t>(i)] != '-' && cube[static_cast<size_t>(i)] != bit) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The writers. Each turns the same calls into its format.

class TWriter {
public:
    explicit TWriter(std::ostream& out) : out_(out) {}
    virtual ~TWriter() = default;
    virtual void Begin(const std::string& title) = 0;
    virtual void End() = 0;
    virtual void Heading(int level, const std::string& text) = 0;
    virtual void Paragraph(const TInline& text) = 0;
    /// A table; `wide` asks for the last column to wrap (LaTeX).
    virtual void Table(const TRow& header, const std::vector<TRow>& rows, bool wide = false) = 0;
    /// The Zhegalkin triangle: line k starts k half-steps to the right.
    virtual void Triangle(const std::vector<std::string>& lines) = 0;
    virtual void Map(const TMapView& map) = 0;

protected:
    std::ostream& out_;
};

// Plain text for a terminal: underlined headings, tables aligned in columns.
class TTextWriter : public TWriter {
public:
    using TWriter::TWriter;
    void Begin(const std::string& title) override { Heading(0, title); }
    void End() override {}
    void Heading(int level, const std::string& text) override {
        out_ << text << "\n";
        if (level <= 1) out_ << std::string(Width(text), level == 0 ? '=' : '-') << "\n";
        out_ << "\n";
    }
    void Paragraph(const TInline& text) override { out_ << Plain(text) << "\n\n"; }
    void Table(const TRow& header, const std::vector<TRow>& rows, bool) override {
        std::vector<std::vector<std::string>> cells;
        cells.reserve(rows.size() + 1);
        auto add = [&cells](const TRow& row) {
            std::vector<std::string> line;
            for (const TInline& c : row) line.push_back(Plain(c));
            cells.push_back(std::move(line));
        };
        add(header);
        for (const TRow& row : rows) add(row);
        std::vector<size_t> widths;
        for (const auto& line : cells)
            for (size_t i = 0; i < line.size(); ++i) {
                if (widths.size() <= i) widths.push_back(0);
                widths[i] = std::max(widths[i], Width(line[i]));
            }
        auto print = [&](const std::vector<std::string>& line) {
            std::string text;
            for (size_t i = 0; i < line.size(); ++i) {
                text += line[i];
                if (i + 1 < line.size()) text += std::string(widths[i] - Width(line[i]) + 2, ' ');
            }
            out_ << text << "\n";
        };
        print(cells[0]);
        std::string rule;
        for (size_t i = 0; i < widths.size(); ++i)
            rule += std::string(widths[i], '-') + (i + 1 < widths.size() ? "  " : "");
        out_ << rule << "\n";
        for (size_t r = 1; r < cells.size(); ++r) print(cells[r]);
        out_ << "\n";
    }
    void Triangle(const std::vector<std::string>& lines) override { out_ << TriangleText(lines) << "\n"; }
    void Map(const TMapView& map) override {
        out_ << MapGrid(map) << "\n";
        MapGroups(map);
    }

    static std::string TriangleText(const std::vector<std::string>& lines) {
        std::string text;
        for (size_t k = 0; k < lines.size(); ++k) {
            std::string line(k, ' ');
            for (size_t j = 0; j < lines[k].size(); ++j) (line += lines[k][j]) += ' ';
            while (!line.empty() && line.back() == ' ') line.pop_back();
            text += line + "\n";
        }
        return text;
    }
    static std::string MapGrid(const TMapView& map) {
        const std::string corner = map.rowNames + "\\" + map.colNames;
        std::string text = corner;
        for (size_t c = 0; c < map.layout.colCodes.size(); ++c) text += " " + map.ColCode(c);
        text += "\n";
        for (size_t r = 0; r < map.layout.rowCodes.size(); ++r) {
            const std::string label = map.RowCode(r);
            text += label + std::string(Width(corner) - label.size(), ' ');
            for (size_t c = 0; c < map.layout.colCodes.size(); ++c)
                text += std::string(static_cast<size_t>(std::max(map.layout.colVars, 1)), ' ') + map.Value(r, c);
            text += "\n";
        }
        return text;
    }

protected:
    void MapGroups(const TMapView& map) {
        for (size_t g = 0; g < map.groups.size(); ++g)
            Paragraph(Txt("Группа " + std::to_string(g + 1) + ": ") + Math(map.groups[g].term) +
                      Txt(", клетки (строка/столбец): " + map.CellList(map.groups[g])));
    }
};

std::string MarkdownEscape(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (std::string_view("\\`*_[]<>|#").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

class TMarkdownWriter : public TTextWriter {
public:
    using TTextWriter::TTextWriter;
    void Begin(const std::string& title) override { Heading(0, title); }
    void Heading(int level, const std::string& text) override {
        out_ << std::string(static_cast<size_t>(level + 1), '#') << ' ' << MarkdownEscape(text) << "\n\n";
    }
    void Paragraph(const TInline& text) override { out_ << Inline(text) << "\n\n"; }
    void Table(const TRow& header, const std::vector<TRow>& rows, bool) override {
        auto print = [this](const TRow& row) {
            out_ << '|';
            for (const TInline& c : row) out_ << ' ' << (c.empty() || Plain(c).empty() ? " " : Inline(c)) << " |";
            out_ << "\n";
        };
        print(header);
        out_ << '|';
        for (size_t i = 0; i < header.size(); ++i) out_ << "---|";
        out_ << "\n";
        for (const TRow& row : rows) print(row);
        out_ << "\n";
    }
    void Triangle(const std::vector<std::string>& lines) override {
        out_ << "```\n" << TriangleText(lines) << "```\n\n";
    }
    void Map(const TMapView& map) override {
        out_ << "```\n" << MapGrid(map) << "```\n\n";
        MapGroups(map);
    }

private:
    static std::string Inline(const TInline& text) {
        std::string s;
        for (const TPiece& p : text) s += MarkdownEscape(p.text);
        return s;
    }
};

// The LaTeX of a code point outside ASCII, in text mode; what the T2A
// encoding and utf8 input give is kept, signs become math, the rest "?".
std::string LatexSymbol(char32_t c, bool math) {
    struct TSign {
        char32_t c;
        const char* tex;
    };
    static constexpr TSign kSigns[] = {
        {U'¬', "\\neg"},       {U'∧', "\\land"},       {U'∨', "\\lor"},
        {U'⊕', "\\oplus"},     {U'→', "\\to"},         {U'↔', "\\leftrightarrow"},
        {U'≡', "\\equiv"},     {U'↓', "\\downarrow"},  {U'↑', "\\uparrow"},
        {U'≤', "\\le"},        {U'⇒', "\\Rightarrow"}, {U'≥', "\\ge"},
        {U'≠', "\\ne"},        {U'×', "\\times"},      {U'·', "\\cdot"},
        {U'−', "-"},           {U'α', "\\alpha"},      {U'β', "\\beta"},
        {U'γ', "\\gamma"},     {U'∈', "\\in"},         {U'∉', "\\notin"},
        {U'✓', "\\checkmark"}, {U'∼', "\\sim"},        {U'∘', "\\circ"},
        {U'…', "\\ldots"},     {U'₀', "_0"},           {U'₁', "_1"},
    };
    for (const TSign& s : kSigns)
        if (s.c == c) return math ? std::string(s.tex) : "$" + std::string(s.tex) + "$";
    const bool text = (c >= 0x0410 && c <= 0x044F) || c == U'Ё' || c == U'ё' || c == U'«' || c == U'»' || c == U'—' ||
                      c == U'–' || c == U'№';
    if (!text) return "?";
    std::string utf8;
    if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
    } else {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
    return math ? "\\text{" + utf8 + "}" : utf8;
}

std::string LatexText(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const auto [c, len] = CodePoint(s, i);
        i += len;
        switch (c) {
            case '\\': out += "\\textbackslash{}"; break;
            case '{': out += "\\{"; break;
            case '}': out += "\\}"; break;
            case '$': out += "\\$"; break;
            case '&': out += "\\&"; break;
            case '#': out += "\\#"; break;
            case '%': out += "\\%"; break;
            case '_': out += "\\_"; break;
            case '^': out += "\\^{}"; break;
            case '~': out += "\\textasciitilde{}"; break;
            case '<': out += "\\textless{}"; break;
            case '>': out += "\\textgreater{}"; break;
            case '|': out += "\\textbar{}"; break;
            case '"': out += "''"; break;
            case '-': out += i < s.size() && s[i] == '-' ? "-{}" : "-"; break;  // no dash ligatures in cubes
            default:
                if (c < 0x20 || c == 0x7F) out += ' ';
                else if (c < 0x80) out += static_cast<char>(c);
                else out += LatexSymbol(c, false);
        }
    }
    return out;
}

// Appends `text`, with a space first when a letter would otherwise
// lengthen the name of the command `out` ends with.
void AppendAfterCommand(std::string& out, const std::string& text) {
    const size_t slash = out.rfind('\\');
    if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0])) && slash != std::string::npos &&
        slash + 1 < out.size() &&
        std::all_of(out.begin() + static_cast<std::ptrdiff_t>(slash) + 1, out.end(), [](char k) {
            return std::isalpha(static_cast<unsigned char>(k));
        }))
        out += ' ';
    out += text;
}

// A formula in math mode: x12 and P3 get subscripts, the signs their commands.
std::string LatexMath(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const auto [c, len] = CodePoint(s, i);
        if ((c == 'x' || c == 'P') && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') {
            size_t j = i + 1;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            AppendAfterCommand(
                out, std::string(1, static_cast<char>(c)) + "_{" + std::string(s.substr(i + 1, j - i - 1)) + "}");
            i = j;
            continue;
        }
        i += len;
        switch (c) {
            case '\\': out += "\\backslash"; break;
            case '{': out += "\\{"; break;
            case '}': out += "\\}"; break;
            case '$': out += "\\$"; break;
            case '&': out += "\\&"; break;
            case '#': out += "\\#"; break;
            case '%': out += "\\%"; break;
            case '_': out += "\\_"; break;
            case '^': out += "\\wedge"; break;
            case '~': out += "\\sim"; break;
            case '|': out += "\\mid"; break;
            case '"': out += "''"; break;
            default:
                if (c < 0x20 || c == 0x7F) out += ' ';
                else if (c < 0x80) AppendAfterCommand(out, std::string(1, static_cast<char>(c)));
                else out += LatexSymbol(c, true);
        }
    }
    return out;
}

class TLatexWriter : public TWriter {
public:
    using TWriter::TWriter;
    void Begin(const std::string& title) override {
        out_ << "\\documentclass{article}\n"
                "\\usepackage[T2A]{fontenc}\n"
                "\\usepackage[utf8]{inputenc}\n"
                "\\usepackage[russian]{babel}\n"
                "\\usepackage{amsmath,amssymb}\n"
                "\\usepackage[margin=2cm]{geometry}\n"
                "\\setlength{\\parindent}{0pt}\n"
                "\\setlength{\\parskip}{0.5em}\n"
                "\\begin{document}\n"
                "\\section*{"
             << LatexText(title) << "}\n\n";
    }
    void End() override { out_ << "\\end{document}\n"; }
    void Heading(int level, const std::string& text) override {
        out_ << (level <= 1 ? "\\subsection*{" : "\\subsubsection*{") << LatexText(text) << "}\n\n";
    }
    void Paragraph(const TInline& text) override { out_ << Inline(text) << "\n\n"; }
    void Table(const TRow& header, const std::vector<TRow>& rows, bool wide) override {
        // A tabular does not break across pages: long tables go in parts,
        // each with the header.
        constexpr size_t kPart = 36;
        for (size_t from = 0; from < rows.size() || from == 0; from += kPart) {
            out_ << "\\begin{tabular}{|";
            for (size_t i = 0; i < header.size(); ++i)
                out_ << (wide && i + 1 == header.size() ? "p{0.45\\textwidth}|" : "c|");
            out_ << "}\n\\hline\n";
            PrintRow(header);
            out_ << "\\hline\n";
            for (size_t r = from; r < std::min(rows.size(), from + kPart); ++r) PrintRow(rows[r]);
            out_ << "\\hline\n\\end{tabular}\n\n";
        }
    }
    void Triangle(const std::vector<std::string>& lines) override {
        // Value j of line k stands in column k + 2j, between the two values it sums.
        const size_t columns = lines.empty() ? 1 : 2 * lines[0].size() - 1;
        out_ << "\\begin{tabular}{" << std::string(columns, 'c') << "}\n";
        for (size_t k = 0; k < lines.size(); ++k) {
            std::vector<std::string> cells(columns);
            for (size_t j = 0; j < lines[k].size() && k + 2 * j < columns; ++j)
                cells[k + 2 * j] = std::string(1, lines[k][j]);
            for (size_t i = 0; i < columns; ++i) out_ << (i ? " & " : "") << cells[i];
            out_ << " \\\\\n";
        }
        out_ << "\\end{tabular}\n\n";
    }
    void Map(const TMapView& map) override {
        const TKarnaughLayout& k = map.layout;
        out_ << "\\begin{tabular}{|c|" << std::string(k.colCodes.size(), 'c') << "|}\n\\hline\n$"
             << LatexMath(map.rowNames) << " \\backslash " << LatexMath(map.colNames) << "$";
        for (size_t c = 0; c < k.colCodes.size(); ++c) out_ << " & " << map.ColCode(c);
        out_ << " \\\\\n\\hline\n";
        for (size_t r = 0; r < k.rowCodes.size(); ++r) {
            out_ << map.RowCode(r);
            for (size_t c = 0; c < k.colCodes.size(); ++c) out_ << " & " << map.Value(r, c);
            out_ << " \\\\\n";
        }
        out_ << "\\hline\n\\end{tabular}\n\n";
        for (size_t g = 0; g < map.groups.size(); ++g)
            Paragraph(Txt("Группа " + std::to_string(g + 1) + ": ") + Math(map.groups[g].term) +
                      Txt(", клетки (строка/столбец): " + map.CellList(map.groups[g])));
    }

private:
    static std::string Inline(const TInline& text) {
        std::string s;
        for (const TPiece& p : text)
            s += p.math ? (p.text.empty() ? "" : "$" + LatexMath(p.text) + "$") : LatexText(p.text);
        return s;
    }
    void PrintRow(const TRow& row) {
        for (size_t i = 0; i < row.size(); ++i) out_ << (i ? " & " : "") << Inline(row[i]);
        out_ << " \\\\\n";
    }
};

std::string HtmlEscape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// A formula in HTML: escaped, with the variable numbers as subscripts.
std::string HtmlMath(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((s[i] == 'x' || s[i] == 'P') && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') {
            size_t j = i + 1;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            out += std::string(1, s[i]) + "<sub>" + std::string(s.substr(i + 1, j - i - 1)) + "</sub>";
            i = j - 1;
        } else {
            out += HtmlEscape(s.substr(i, 1));
        }
    }
    return out;
}

constexpr const char* kGroupColours[] = {
    "#d62728", "#1f77b4", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b", "#e377c2", "#17becf"};

class THtmlWriter : public TWriter {
public:
    THtmlWriter(std::ostream& out, bool svgMap) : TWriter(out), svgMap_(svgMap) {}
    void Begin(const std::string& title) override {
        out_ << "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" << HtmlEscape(title)
             << "</title>\n<style>\n"
                "body { font-family: serif; max-width: 60em; margin: 1em auto; color: #000; background: #fff; }\n"
                "table { border-collapse: collapse; margin: 0.5em 0; }\n"
                "th, td { border: 1px solid #555; padding: 2px 8px; text-align: center; }\n"
                "td.text { text-align: left; }\n"
                "pre { font-family: monospace; }\n"
                "h1, h2, h3 { page-break-after: avoid; }\n"
                "table, pre, svg { page-break-inside: avoid; }\n"
                "</style>\n</head>\n<body>\n<h1>"
             << HtmlEscape(title) << "</h1>\n";
    }
    void End() override { out_ << "</body>\n</html>\n"; }
    void Heading(int level, const std::string& text) override {
        const int h = std::clamp(level + 1, 2, 4);
        out_ << "<h" << h << ">" << HtmlEscape(text) << "</h" << h << ">\n";
    }
    void Paragraph(const TInline& text) override { out_ << "<p>" << Inline(text) << "</p>\n"; }
    void Table(const TRow& header, const std::vector<TRow>& rows, bool wide) override {
        out_ << "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr>";
        for (const TInline& c : header) out_ << "<th>" << Inline(c) << "</th>";
        out_ << "</tr>\n";
        for (const TRow& row : rows) {
            out_ << "<tr>";
            for (size_t i = 0; i < row.size(); ++i)
                out_ << (wide && i + 1 == row.size() ? "<td class=\"text\" align=\"left\">" : "<td>") << Inline(row[i])
                     << "</td>";
            out_ << "</tr>\n";
        }
        out_ << "</table>\n";
    }
    void Triangle(const std::vector<std::string>& lines) override {
        out_ << "<pre>" << HtmlEscape(TTextWriter::TriangleText(lines)) << "</pre>\n";
    }
    void Map(const TMapView& map) override {
        if (svgMap_) Svg(map);
        else {
            const TKarnaughLayout& k = map.layout;
            out_ << "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr><th>" << HtmlMath(map.rowNames)
                 << " \\ " << HtmlMath(map.colNames) << "</th>";
            for (size_t c = 0; c < k.colCodes.size(); ++c) out_ << "<th>" << map.ColCode(c) << "</th>";
            out_ << "</tr>\n";
            for (size_t r = 0; r < k.rowCodes.size(); ++r) {
                out_ << "<tr><th>" << map.RowCode(r) << "</th>";
                for (size_t c = 0; c < k.colCodes.size(); ++c) out_ << "<td>" << map.Value(r, c) << "</td>";
                out_ << "</tr>\n";
            }
            out_ << "</table>\n";
            std::string alt = "Карта Карно, группы:";
            for (size_t g = 0; g < map.groups.size(); ++g) alt += (g ? ", " : " ") + map.groups[g].term;
            if (map.groups.empty()) alt += " нет";
            // The reader supplies the drawing of the minimal DNF's map only.
            if (!map.cnf) out_ << "<p><img src=\"karnaugh.png\" alt=\"" << HtmlEscape(alt) << "\"></p>\n";
        }
        for (size_t g = 0; g < map.groups.size(); ++g) {
            out_ << "<p>";
            if (svgMap_)
                out_ << "<span style=\"color: " << kGroupColours[g % std::size(kGroupColours)] << "\">&#9632;</span> ";
            out_ << "Группа " << g + 1 << ": " << HtmlMath(map.groups[g].term)
                 << ", клетки (строка/столбец): " << map.CellList(map.groups[g]) << "</p>\n";
        }
    }

private:
    static std::string Inline(const TInline& text) {
        std::string s;
        for (const TPiece& p : text) s += p.math ? HtmlMath(p.text) : HtmlEscape(p.text);
        return s;
    }

    void Svg(const TMapView& map) {
        const TKarnaughLayout& k = map.layout;
        constexpr int kCell = 40, kLeft = 60, kTop = 40;
        const int rows = static_cast<int>(k.rowCodes.size()), cols = static_cast<int>(k.colCodes.size());
        const int width = kLeft + cols * kCell + 10, height = kTop + rows * kCell + 10;
        out_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
             << "\" viewBox=\"0 0 " << width << ' ' << height << "\" role=\"img\">\n"
             << "<title>Карта Карно</title>\n"
             << "<text x=\"2\" y=\"14\" font-size=\"12\" font-family=\"serif\">" << HtmlEscape(map.rowNames) << " \\ "
             << HtmlEscape(map.colNames) << "</text>\n";
        for (int c = 0; c < cols; ++c)
            out_ << "<text x=\"" << kLeft + c * kCell + kCell / 2 << "\" y=\"" << kTop - 8
                 << "\" font-size=\"12\" font-family=\"monospace\" text-anchor=\"middle\">"
                 << map.ColCode(static_cast<size_t>(c)) << "</text>\n";
        for (int r = 0; r < rows; ++r) {
            out_ << "<text x=\"" << kLeft - 8 << "\" y=\"" << kTop + r * kCell + kCell / 2 + 5
                 << "\" font-size=\"12\" font-family=\"monospace\" text-anchor=\"end\">"
                 << map.RowCode(static_cast<size_t>(r)) << "</text>\n";
            for (int c = 0; c < cols; ++c) {
                const int x = kLeft + c * kCell, y = kTop + r * kCell;
                out_ << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << kCell << "\" height=\"" << kCell
                     << "\" fill=\"none\" stroke=\"#555\"/>\n"
                     << "<text x=\"" << x + kCell / 2 << "\" y=\"" << y + kCell / 2 + 6
                     << "\" font-size=\"16\" font-family=\"serif\" text-anchor=\"middle\">"
                     << map.Value(static_cast<size_t>(r), static_cast<size_t>(c)) << "</text>\n";
            }
        }
        // Each group is outlined in its colour, inset by its number so that
        // outlines of overlapping groups stay apart; the edges of the map
        // are open where a group wraps around.
        for (size_t g = 0; g < map.groups.size(); ++g) {
            const auto& cells = map.groups[g].cells;
            const int d = 3 + 3 * static_cast<int>(g % 5);
            auto in = [&](int r, int c) {
                return r >= 0 && c >= 0 && r < rows && c < cols &&
                       cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
            };
            out_ << "<g stroke=\"" << kGroupColours[g % std::size(kGroupColours)]
                 << "\" stroke-width=\"2\" fill=\"none\">\n";
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    if (!in(r, c)) continue;
                    const int x0 = kLeft + c * kCell, y0 = kTop + r * kCell, x1 = x0 + kCell, y1 = y0 + kCell;
                    const int left = in(r, c - 1) ? x0 : x0 + d, right = in(r, c + 1) ? x1 : x1 - d;
                    const int top = in(r - 1, c) ? y0 : y0 + d, bottom = in(r + 1, c) ? y1 : y1 - d;
                    auto line = [this](int ax, int ay, int bx, int by) {
                        out_ << "<line x1=\"" << ax << "\" y1=\"" << ay << "\" x2=\"" << bx << "\" y2=\"" << by
                             << "\"/>\n";
                    };
                    if (!in(r - 1, c)) line(left, top, right, top);
                    if (!in(r + 1, c)) line(left, bottom, right, bottom);
                    if (!in(r, c - 1)) line(left, top, left, bottom);
                    if (!in(r, c + 1)) line(right, top, right, bottom);
                }
            out_ << "</g>\n";
        }
        out_ << "</svg>\n";
    }

    bool svgMap_;
};

std::unique_ptr<TWriter> MakeWriter(std::ostream& out, TDocumentFormat format, const TDocumentOptions& options) {
    switch (format) {
        case TDocumentFormat::Markdown: return std::make_unique<TMarkdownWriter>(out);
        case TDocumentFormat::Latex: return std::make_unique<TLatexWriter>(out);
        case TDocumentFormat::Html: return std::make_unique<THtmlWriter>(out, options.svgMap);
        case TDocumentFormat::Text: break;
    }
    return std::make_unique<TTextWriter>(out);
}

// ---------------------------------------------------------------------------
// The solution, section by section.

std::string RowNumber(int64_t row) { return std::to_string(row + 1); }

std::string VariableNames(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += (i > 1 ? ", x" : "x") + std::to_string(i);
    return text;
}

std::string AssignmentOf(int n, int64_t row) {
    std::string text;
    for (int i = 0; i < n; ++i) text += ((row >> (n - 1 - i)) & 1) ? '1' : '0';
    return text;
}

std::string PrimeName(int p) { return "P" + std::to_string(p + 1); }

std::string PrimeNames(const std::vector<int>& primes, std::string_view joiner) {
    std::string text;
    for (size_t i = 0; i < primes.size(); ++i) text += (i ? std::string(joiner) : "") + PrimeName(primes[i]);
    return text;
}

// The term of a cube of the method: a conjunction (DNF) or a disjunction (CNF).
std::string CubeTerm(const std::string& cube, bool cnf) {
    TTermLiterals t;
    for (size_t i = 0; i < cube.size() && i < 32; ++i) {
        if (cube[i] == '-') continue;
        t.care |= uint32_t{1} << i;
        if ((cube[i] == '1') != cnf) t.positive |= uint32_t{1} << i;
    }
    std::string text;
    AppendTerm(text, cnf ? TFormKind::MinimalCnf : TFormKind::MinimalDnf, TNotation::Course, t);
    return text;
}

int64_t CubeRow(const std::string& cube) {
    int64_t row = 0;
    for (char c : cube) row = row * 2 + (c == '1');
    return row;
}

const char* Sign(bool member) { return member ? "+" : "−"; }

class TSolutionWriter {
public:
    TSolutionWriter(TWriter& w, const TSolution& s) : w_(w), s_(s), n_(s.variables) {}

    void Write() {
        w_.Begin(s_.formula.empty() ? "Разбор функции, заданной вектором значений"
                                    : "Разбор функции f = " + s_.formula);
        Table();
        if (s_.refusal) {
            w_.Paragraph(Txt(*s_.refusal));
            w_.End();
            return;
        }
        Vector();
        Perfect();
        Zhegalkin();
        Post();
        Variables();
        Quine(s_.dnf, 7);
        Quine(s_.cnf, 8);
        w_.End();
    }

private:
    void Table() {
        w_.Heading(1, "1. Таблица истинности");
        const int64_t rows = int64_t{1} << n_;
        if (s_.formula.empty())
            w_.Paragraph(Txt("Выписываем все " + std::to_string(rows) + " наборов значений переменных " +
                             VariableNames(n_) + " по возрастанию их двоичных номеров и рядом — значение функции f."));
        else
            w_.Paragraph(Txt("Выписываем все " + std::to_string(rows) + " наборов значений переменных " +
                             VariableNames(n_) +
                             " по возрастанию их двоичных номеров. Затем вычисляем операции формулы в том порядке, "
                             "в каком их выполняет программа: каждая операция — свой столбец, последний столбец — "
                             "значение функции f."));
        TRow header{Txt("№")};
        for (const TSolutionColumn& c : s_.columns) header.push_back(Math(c.label));
        std::vector<TRow> body;
        size_t count = 0;
        for (const TSolutionColumn& c : s_.columns) count = std::max(count, c.values.size());
        for (size_t r = 0; r < count; ++r) {
            TRow row{Txt(std::to_string(r + 1))};
            for (const TSolutionColumn& c : s_.columns) row.push_back(Txt(r < c.values.size() ? c.values[r] : ""));
            body.push_back(std::move(row));
        }
        w_.Table(header, body);
    }

    void Vector() {
        w_.Heading(1, "2. Вектор значений");
        const auto ones = std::count(s_.vector.begin(), s_.vector.end(), '1');
        w_.Paragraph(Txt("Вектор значений — столбец f, прочитанный сверху вниз: ") + Math("f = (" + s_.vector + ")") +
                     Txt(". Единиц: " + std::to_string(ones) +
                         ", нулей: " + std::to_string(static_cast<int64_t>(s_.vector.size()) - ones) + "."));
    }

    void Perfect() {
        w_.Heading(1, "3. СДНФ и СКНФ");
        PerfectForm(s_.sdnf, false);
        PerfectForm(s_.sknf, true);
    }

    void PerfectForm(const TPerfectSolution& form, bool cnf) {
        w_.Heading(2, cnf ? "СКНФ" : "СДНФ");
        if (cnf)
            w_.Paragraph(
                Txt("Берём наборы, на которых f = 0. Для каждого записываем дизъюнкцию всех переменных: "
                    "переменная входит без отрицания, если на наборе она равна 0, и с отрицанием, если "
                    "равна 1. Такая дизъюнкция равна 0 только на своём наборе."));
        else
            w_.Paragraph(
                Txt("Берём наборы, на которых f = 1. Для каждого записываем конъюнкцию всех переменных: "
                    "переменная входит без отрицания, если на наборе она равна 1, и с отрицанием, если "
                    "равна 0. Такая конъюнкция равна 1 только на своём наборе."));
        if (form.rows.empty()) {
            w_.Paragraph(Txt(cnf ? "Наборов, где f = 0, нет: f — константа 1, СКНФ не существует (пустая "
                                   "конъюнкция равна 1)."
                                 : "Наборов, где f = 1, нет: f — константа 0, СДНФ не существует (пустая "
                                   "дизъюнкция равна 0)."));
            return;
        }
        std::vector<TRow> body;
        for (const TPerfectRow& r : form.rows) body.push_back({Txt(RowNumber(r.row)), Txt(r.assignment), Math(r.term)});
        w_.Table({Txt("№ строки"), Txt("набор " + VariableNames(n_)), Txt(cnf ? "дизъюнкция" : "конъюнкция")}, body);
        w_.Paragraph(Txt(cnf ? "СКНФ — конъюнкция этих дизъюнкций:" : "СДНФ — дизъюнкция этих конъюнкций:"));
        w_.Paragraph(Math("f = " + form.text));
    }

    void Zhegalkin() {
        const TTriangleSolution& z = s_.zhegalkin;
        w_.Heading(1, "4. Полином Жегалкина методом треугольника");
        w_.Paragraph(
            Txt("Первая строка треугольника — вектор значений. Каждая следующая строка — суммы по модулю 2 "
                "соседних значений предыдущей, поэтому она на одно значение короче; строку сдвигаем, чтобы "
                "каждое значение стояло между двумя, из которых получено."));
        w_.Triangle(z.lines);
        std::string edge;
        for (const std::string& line : z.lines)
            if (!line.empty()) edge += line[0];
        w_.Paragraph(Txt("Левая сторона треугольника (первые значения строк сверху вниз): " + edge +
                         ". Единица в k-й строке треугольника отвечает k-й строке таблицы истинности: в моном "
                         "входят переменные, равные 1 на её наборе (набору из одних нулей отвечает константа 1)."));
        if (!z.monomials.empty()) {
            std::vector<TRow> body;
            for (const auto& m : z.monomials) body.push_back({Txt(RowNumber(m.row)), Txt(m.assignment), Math(m.term)});
            w_.Table({Txt("строка"), Txt("набор " + VariableNames(n_)), Txt("моном")}, body);
        } else {
            w_.Paragraph(Txt("Единиц на левой стороне нет: полином равен 0."));
        }
        w_.Paragraph(Txt("Складываем мономы по модулю 2:"));
        w_.Paragraph(Math("P(" + VariableNames(n_) + ") = " + z.text));
    }

    void Post() {
        w_.Heading(1, "5. Классы Поста");
        w_.Paragraph(
            Txt("Проверяем, входит ли функция в каждый из пяти замкнутых классов: T0 — сохраняющие 0, "
                "T1 — сохраняющие 1, S — самодвойственные, M — монотонные, L — линейные."));
        struct TClass {
            const char* name;
            const char* what;
            const TPostWitness* w;
        };
        const TPostSolution& p = s_.post;
        const TClass classes[] = {{"T0", "f(0, …, 0) = 0", &p.t0},
                                  {"T1", "f(1, …, 1) = 1", &p.t1},
                                  {"S", "f(¬x1, …, ¬xn) = ¬f(x1, …, xn)", &p.s},
                                  {"M", "α ≤ β ⇒ f(α) ≤ f(β)", &p.m},
                                  {"L", "степень полинома Жегалкина ≤ 1", &p.l}};
        std::vector<TRow> body;
        for (const TClass& c : classes)
            body.push_back({Txt(c.name), Txt(c.what), Txt(Sign(c.w->member)), Txt(c.w->text)});
        w_.Table({Txt("класс"), Txt("условие"), Txt("входит"), Txt("обоснование")}, body, true);
        w_.Paragraph(Txt(p.verdict));
    }

    void Variables() {
        w_.Heading(1, "6. Существенные и фиктивные переменные");
        w_.Paragraph(
            Txt("Переменная существенная, если есть два набора, различающиеся только в ней, на которых "
                "значения f различны; иначе она фиктивная."));
        std::vector<TRow> body;
        for (const TVariableWitness& v : s_.variablesCheck)
            body.push_back(
                {Math("x" + std::to_string(v.variable)), Txt(v.dummy ? "фиктивная" : "существенная"), Txt(v.text)});
        w_.Table({Txt("переменная"), Txt("вид"), Txt("обоснование")}, body, true);
    }

    void Quine(const TQuineSolution& q, int number) {
        const bool cnf = q.cnf;
        const char* form = cnf ? "КНФ" : "ДНФ";
        const char* value = cnf ? "0" : "1";
        const char* term = cnf ? "дизъюнкция" : "конъюнкция";
        w_.Heading(1, std::to_string(number) + ". Минимальная " + form + " методом Квайна–Мак-Класки");
        if (cnf)
            w_.Paragraph(
                Txt("Метод тот же, что для ДНФ, но на нулях функции. Кубу отвечает дизъюнкция: переменная "
                    "входит без отрицания, где в кубе 0, и с отрицанием, где 1."));
        if (q.minterms.empty()) {
            w_.Paragraph(
                Txt(std::string("Наборов, где f = ") + value + ", нет: минимальная " + form + " — " + q.text + "."));
            return;
        }
        std::string rows;
        for (int64_t m : q.minterms) rows += (rows.empty() ? "" : ", ") + RowNumber(m);
        w_.Paragraph(Txt(std::string("Наборы, где f = ") + value + " (номера строк): " + rows +
                         ". Группируем их по числу единиц: склеиваться могут только наборы из соседних групп."));
        for (size_t k = 0; k < q.stages.size(); ++k) Stage(q, k);
        w_.Paragraph(
            Txt("Отметка ✓ — импликанта склеилась дальше; * — не склеилась ни с одной, это простая "
                "импликанта."));

        w_.Heading(2, "Простые импликанты");
        std::vector<TRow> body;
        std::string reduced;
        for (size_t p = 0; p < q.primes.size(); ++p) {
            const std::string t = CubeTerm(q.primes[p], cnf);
            body.push_back({Math(PrimeName(static_cast<int>(p))), Txt(q.primes[p]), Math(t)});
            reduced += (p ? (cnf ? " ∧ " : " ∨ ") : "") + t;
        }
        w_.Table({Txt("имя"), Txt("куб"), Txt(term)}, body);
        w_.Paragraph(Txt(std::string("Сокращённая ") + form + " — " + (cnf ? "конъюнкция" : "дизъюнкция") +
                         " всех простых импликант: ") +
                     Math(reduced.empty() ? q.text : reduced));

        w_.Heading(2, "Импликантная матрица");
        w_.Paragraph(Txt(std::string("Строки — простые импликанты, столбцы — наборы, где f = ") + value +
                         "; знак × — импликанта покрывает набор."));
        TRow header{Txt("")};
        for (int64_t m : q.minterms) header.push_back(Txt(AssignmentOf(n_, m)));
        body.clear();
        for (size_t p = 0; p < q.primes.size(); ++p) {
            TRow row{Math(PrimeName(static_cast<int>(p)))};
            for (size_t m = 0; m < q.minterms.size(); ++m) {
                const bool mark = p < q.chart.size() && m < q.chart[p].size() && q.chart[p][m];
                row.push_back(Txt(mark ? "×" : ""));
            }
            body.push_back(std::move(row));
        }
        w_.Table(header, body);

        w_.Heading(2, "Ядро");
        if (q.core.empty()) {
            w_.Paragraph(Txt("Ядро пусто: каждый набор покрывают хотя бы две простые импликанты."));
        } else {
            std::string why;
            for (int p : q.core) {
                why += (why.empty() ? "" : "; ") + PrimeName(p);
                const std::string only = OnlyCovered(q, p);
                if (!only.empty()) why += " — единственная покрывает " + only;
            }
            w_.Paragraph(
                Txt("Ядро — простые импликанты, без которых не обойтись, потому что только они покрывают "
                    "некоторый набор: " +
                    why + "."));
        }
        if (!q.petrick.empty()) {
            std::string sums;
            for (const auto& sum : q.petrick) sums += "(" + PrimeNames(sum, " ∨ ") + ")";
            w_.Paragraph(Txt("Ядро покрывает не все наборы. По методу Петрика каждый непокрытый набор должна покрыть "
                             "хотя бы одна из покрывающих его импликант: ") +
                         Math(sums + " = 1") + Txt("."));
            if (!q.candidates.empty()) {
                body.clear();
                for (size_t c = 0; c < q.candidates.size(); ++c)
                    body.push_back({Txt(std::to_string(c + 1)),
                                    Math(PrimeNames(q.candidates[c].primes, ", ")),
                                    Txt(std::to_string(q.candidates[c].literals))});
                w_.Table({Txt("вариант"), Txt("импликанты"), Txt("литералов")}, body);
            }
        } else if (q.choice.empty()) {
            w_.Paragraph(Txt(std::string("Ядро покрывает все наборы: минимальная ") + form + " состоит из ядра."));
        }
        if (!q.choice.empty()) w_.Paragraph(Txt(q.choice));

        w_.Heading(2, std::string("Минимальная ") + form);
        w_.Paragraph(Txt("Покрытие: ") + Math(PrimeNames(q.cover, cnf ? " ∧ " : " ∨ ")) +
                     Txt(", литералов: " + std::to_string(q.literals) + "."));
        w_.Paragraph(Math("f = " + q.text));
        Map(q);
    }

    void Stage(const TQuineSolution& q, size_t k) {
        const TQuineSolution::TStage& stage = q.stages[k];
        std::vector<TRow> body;
        for (size_t g = 0; g < stage.groups.size(); ++g)
            for (const auto& imp : stage.groups[g]) {
                TRow row{Txt(std::to_string(g)), Txt(imp.cube)};
                if (k == 0) row.push_back(Txt(RowNumber(CubeRow(imp.cube))));
                else {
                    std::string from;
                    for (const std::string& f : imp.from) from += (from.empty() ? "" : ", ") + f;
                    row.push_back(Txt(from));
                }
                row.push_back(Txt(imp.glued ? "✓" : "*"));
                body.push_back(std::move(row));
            }
        if (k == 0) {
            w_.Heading(2, "Этап 0: наборы по группам");
            w_.Table({Txt("единиц"), Txt("набор"), Txt("№ строки"), Txt("отметка")}, body);
        } else {
            w_.Heading(2, "Этап " + std::to_string(k) + ": склеивание");
            w_.Paragraph(Txt("Склеиваем импликанты соседних групп, различающиеся в одной позиции (") +
                         Math("Ax ∨ A¬x = A") + Txt("): на её место ставим «-»."));
            if (body.empty()) w_.Paragraph(Txt("Склеить нечего."));
            else w_.Table({Txt("единиц"), Txt("импликанта"), Txt("склеена из"), Txt("отметка")}, body);
        }
    }

    // The minterms prime p alone covers, as their assignments.
    std::string OnlyCovered(const TQuineSolution& q, int p) const {
        std::string text;
        for (size_t m = 0; m < q.minterms.size(); ++m) {
            int covering = 0;
            bool byP = false;
            for (size_t i = 0; i < q.chart.size(); ++i)
                if (m < q.chart[i].size() && q.chart[i][m]) {
                    ++covering;
                    byP = byP || static_cast<int>(i) == p;
                }
            if (byP && covering == 1) text += (text.empty() ? "" : ", ") + AssignmentOf(n_, q.minterms[m]);
        }
        return text;
    }

    void Map(const TQuineSolution& q) {
        if (!s_.map) return;
        TMapView view;
        view.cnf = q.cnf;
        view.layout = s_.map->layout;
        if (view.layout.rowCodes.empty() || view.layout.colCodes.empty() ||
            s_.vector.size() != size_t{1} << view.layout.variables)
            return;
        view.values.assign(s_.vector.begin(), s_.vector.end());
        for (int i = 0; i < view.layout.rowVars; ++i) view.rowNames += "x" + std::to_string(i + 1);
        for (int i = view.layout.rowVars; i < view.layout.variables; ++i) view.colNames += "x" + std::to_string(i + 1);
        const bool dnfTerms = !q.cnf && s_.map->groupTerms.size() == q.cover.size();
        for (size_t g = 0; g < q.cover.size(); ++g) {
            const int p = q.cover[g];
            if (p < 0 || static_cast<size_t>(p) >= q.primes.size()) continue;
            TMapGroup group;
            group.term = dnfTerms ? s_.map->groupTerms[g] : CubeTerm(q.primes[static_cast<size_t>(p)], q.cnf);
            group.cells.assign(view.layout.rowCodes.size(), std::vector<bool>(view.layout.colCodes.size()));
            for (size_t r = 0; r < view.layout.rowCodes.size(); ++r)
                for (size_t c = 0; c < view.layout.colCodes.size(); ++c)
                    group.cells[r][c] =
                        CubeCovers(q.primes[static_cast<size_t>(p)], view.layout.variables, view.layout.TableRow(r, c));
            view.groups.push_back(std::move(group));
        }
        w_.Heading(2, "Карта Карно");
        w_.Paragraph(Txt("Строки карты — значения " + (view.rowNames.empty() ? std::string("—") : view.rowNames) +
                         ", столбцы — " + view.colNames +
                         ", и те и другие в коде Грея: соседние клетки различаются в одной переменной, края карты "
                         "тоже соседние. Каждая " +
                         (q.cnf ? "дизъюнкция минимальной КНФ — прямоугольник из нулей"
                                : "конъюнкция минимальной ДНФ — прямоугольник из единиц") +
                         ", число клеток в нём — степень двойки."));
        w_.Map(view);
    }

    TWriter& w_;
    const TSolution& s_;
    const int n_;
};

}  // namespace

void WriteSolution(std::ostream& out, const TSolution& solution, TDocumentFormat format,
                   const TDocumentOptions& options) {
    const auto writer = MakeWriter(out, format, options);
    TSolutionWriter(*writer, solution).Write();
}

void WritePostSystem(std::ostream& out, const TPostSystem& system, const std::vector<std::string>& names,
                     TDocumentFormat format) {
    const auto w = MakeWriter(out, format, {});
    w->Begin("Полнота системы функций");
    w->Paragraph(
        Txt("Критерий Поста: система функций полна тогда и только тогда, когда для каждого из пяти "
            "классов T0, T1, S, M, L в ней есть функция, не входящая в этот класс. Знак + — функция "
            "входит в класс, − — не входит."));
    auto name = [&names](size_t i) { return i < names.size() ? names[i] : "f" + std::to_string(i + 1); };
    std::vector<TRow> body;
    for (size_t i = 0; i < system.functions.size(); ++i) {
        const TPostSolution& p = system.functions[i];
        body.push_back({Txt(name(i)),
                        Txt(Sign(p.t0.member)),
                        Txt(Sign(p.t1.member)),
                        Txt(Sign(p.s.member)),
                        Txt(Sign(p.m.member)),
                        Txt(Sign(p.l.member))});
    }
    w->Table({Txt("функция"), Txt("T0"), Txt("T1"), Txt("S"), Txt("M"), Txt("L")}, body);
    for (size_t i = 0; i < system.functions.size(); ++i) {
        const TPostSolution& p = system.functions[i];
        w->Heading(1, name(i));
        const std::pair<const char*, const TPostWitness*> rows[] = {
            {"T0", &p.t0}, {"T1", &p.t1}, {"S", &p.s}, {"M", &p.m}, {"L", &p.l}};
        std::vector<TRow> witnesses;
        for (const auto& [cls, wit] : rows) witnesses.push_back({Txt(cls), Txt(Sign(wit->member)), Txt(wit->text)});
        w->Table({Txt("класс"), Txt("входит"), Txt("обоснование")}, witnesses, true);
    }
    w->Heading(1, "Вывод");
    std::string classes;
    for (const std::string& c : system.containingClasses) classes += (classes.empty() ? "" : ", ") + c;
    if (!system.complete && !classes.empty())
        w->Paragraph(Txt("Все функции системы входят в класс" +
                         std::string(system.containingClasses.size() > 1 ? "ы " : " ") + classes + "."));
    w->Paragraph(
        Txt(system.verdict.empty() ? (system.complete ? "Система полна." : "Система не полна.") : system.verdict));
    w->End();
}

}  // namespace truth
