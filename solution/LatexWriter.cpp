// The solution as a LaTeX document for pdflatex: Cyrillic through T2A,
// formulas in math mode, tables as tabular.
#include <algorithm>
#include <cctype>
#include <sstream>

#include "engine/Cp1251.h"
#include "solution/CircuitDrawings.h"
#include "solution/DocumentWriter.h"

namespace truth::detail {
namespace {

// The UTF-8 code point at `s[i]` and its length in bytes.
std::pair<char32_t, size_t> CodePoint(std::string_view s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (i + len > s.size()) len = 1;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return {c, len};
}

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
    AppendUtf8(utf8, c);
    return math ? "\\text{" + utf8 + "}" : utf8;
}

// The LaTeX of an ASCII character that LaTeX reads as a command, in text
// mode or in math mode; null for the others.
const char* LatexSpecial(char c, bool math) {
    switch (c) {
        case '\\': return math ? "\\backslash" : "\\textbackslash{}";
        case '{': return "\\{";
        case '}': return "\\}";
        case '$': return "\\$";
        case '&': return "\\&";
        case '#': return "\\#";
        case '%': return "\\%";
        case '_': return "\\_";
        case '^': return math ? "\\wedge" : "\\textasciicircum{}";
        case '~': return math ? "\\sim" : "\\textasciitilde{}";
        case '|': return math ? "\\mid" : "\\textbar{}";
        case '<': return math ? nullptr : "\\textless{}";
        case '>': return math ? nullptr : "\\textgreater{}";
        case '"': return "''";
        default: return nullptr;
    }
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
// Text for LaTeX. In math mode x12 and P3 get subscripts and the signs
// their commands; in text mode signs are set as math.
std::string LatexEscape(std::string_view s, bool math) {
    std::string out;
    size_t digits = 0;  // of the run before `i`
    for (size_t i = 0; i < s.size();) {
        const auto [c, len] = CodePoint(s, i);
        // A long run of values (a vector, unspecified ones as dashes) may
        // break every 8 values.
        digits = (c >= '0' && c <= '9') || c == U'–' || c == '-' ? digits + 1 : 0;
        if (digits > 8 && digits % 8 == 1) out += "\\allowbreak{}";
        if (math && (c == 'x' || c == 'P' || c == 'y') && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') {
            size_t j = i + 1;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            AppendAfterCommand(
                out, std::string(1, static_cast<char>(c)) + "_{" + std::string(s.substr(i + 1, j - i - 1)) + "}");
            i = j;
            continue;
        }
        if (math && c == 'x' && i + 1 < s.size() && s[i + 1] == 'n' &&
            (i + 2 == s.size() || !std::isalpha(static_cast<unsigned char>(s[i + 2])))) {
            AppendAfterCommand(out, "x_{n}");
            i += 2;
            continue;
        }
        i += len;
        if (c >= 0x80) out += LatexSymbol(c, math);
        else if (const char* special = LatexSpecial(static_cast<char>(c), math)) out += special;
        else if (c < 0x20 || c == 0x7F) out += ' ';
        else if (math) AppendAfterCommand(out, std::string(1, static_cast<char>(c)));
        else if (c == '-') out += i < s.size() && s[i] == '-' ? "-{}" : "-";  // no dash ligatures in cubes
        else out += static_cast<char>(c);
    }
    return out;
}

std::string LatexText(std::string_view s) { return LatexEscape(s, false); }
std::string LatexMath(std::string_view s) { return LatexEscape(s, true); }

// Whether the code point can stand in a formula written in running text.
bool FormulaChar(char32_t c) {
    return (c >= '0' && c <= '9') || c == '(' || c == ')' || c == ',' || c == '=' || c == '+' || c == ' ' ||
           c == U'α' || c == U'β' || c == U'γ' || c == U'¬' || c == U'·' || (c >= 0x2190 && c <= 0x22FF);
}

// Splits running text into words and the formulas in it (f(0,1) = 1,
// x3, α ≤ β), so that the writer sets the formulas in math mode.
TInline SplitFormulas(std::string_view s) {
    TInline pieces;
    auto add = [&pieces](std::string_view text, bool math) {
        if (text.empty()) return;
        if (!pieces.empty() && pieces.back().math == math) pieces.back().text += text;
        else pieces.push_back(TPiece{std::string(text), math, false});
    };
    size_t plain = 0;
    for (size_t i = 0; i < s.size();) {
        // A formula begins with f( or a variable, a digit or a sign, and goes
        // on over the characters of formulas and the variables.
        size_t j = i;
        bool formula = false;
        int depth = 0;
        size_t last = i;  // the end of the formula without the spaces and commas after it
        while (j < s.size()) {
            const auto [c, len] = CodePoint(s, j);
            const bool variable = (c == 'x' || c == 'P') && j + 1 < s.size() && s[j + 1] >= '0' && s[j + 1] <= '9';
            // f( or f standing alone as a word
            const bool call = c == 'f' && (j + 1 == s.size() || !std::isalpha(static_cast<unsigned char>(s[j + 1]))) &&
                              (j == 0 || !std::isalpha(static_cast<unsigned char>(s[j - 1])));
            if (!(variable || call || FormulaChar(c))) break;
            if (c == ')' && depth == 0) break;
            if (j == i && (c == ' ' || c == ',' || c == '(')) break;
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            formula = formula || variable || call || c == '=' || c >= 0x80;
            j += len;
            if (c != ' ' && c != ',' && depth == 0) last = j;
        }
        if (formula && last > i) {
            add(s.substr(plain, i - plain), false);
            add(s.substr(i, last - i), true);
            i = plain = last;
        } else {
            const bool letter =
                j == i && (std::isalpha(static_cast<unsigned char>(s[i])) || static_cast<unsigned char>(s[i]) >= 0x80);
            i = j > i ? j : i + CodePoint(s, i).second;
            // A word of letters may not start a formula in its middle.
            while (letter && i < s.size() &&
                   (std::isalpha(static_cast<unsigned char>(s[i])) || static_cast<unsigned char>(s[i]) >= 0x80) &&
                   !FormulaChar(CodePoint(s, i).first))
                i += CodePoint(s, i).second;
        }
    }
    add(s.substr(plain), false);
    return pieces;
}

std::string Pt(double pt) { return std::to_string(static_cast<int>(pt + 0.5)) + "pt"; }

// The page's text width (A4, margins of 2 cm) less a little slack, in pt.
constexpr double kRoom = 475;

}  // namespace
}  // namespace truth::detail

namespace truth {

std::string CircuitTikz(const TCircuitLayout& layout, double widthPt, double heightPt) {
    using detail::LatexMath;
    std::ostringstream out;
    // Pixels to points, smaller where the picture would not fit the page.
    const double scale = std::min({0.75, widthPt / layout.width, heightPt / layout.height});
    out << "\\begin{tikzpicture}[x=" << scale << "pt,y=-" << scale
        << "pt,line width=0.6pt,every node/.style={inner sep=1pt}]\n";
    for (const auto& wire : layout.wires) {
        out << "\\draw";
        for (size_t k = 0; k < wire.size(); ++k)
            out << (k ? " -- " : " ") << '(' << wire[k].x << ',' << wire[k].y << ')';
        out << ";\n";
    }
    for (const TCircuitPoint& d : layout.dots) out << "\\fill (" << d.x << ',' << d.y << ") circle[radius=1.6pt];\n";
    for (const TCircuitBox& b : layout.boxes) {
        const double cy = b.y + b.height / 2;
        if (!b.gate) {
            out << "\\node[anchor=east] at (" << b.x + b.width - 2 << ',' << cy << ") {$" << LatexMath(b.label)
                << "$};\n";
            continue;
        }
        out << "\\draw[fill=white] (" << b.x << ',' << b.y << ") rectangle (" << b.x + b.width << ',' << b.y + b.height
            << ");\n"
            << "\\node at (" << b.x + b.width / 2 << ',' << cy << ") {$" << LatexMath(b.label) << "$};\n"
            << "\\node[anchor=south east,font=\\tiny,text=gray] at (" << b.x + b.width << ',' << b.y + b.height
            << ") {$y_{" << b.number << "}$};\n";
    }
    out << "\\node[anchor=west] at (" << layout.output.x << ',' << layout.output.y << ") {$f$};\n\\end{tikzpicture}\n";
    return out.str();
}

}  // namespace truth

namespace truth::detail {
namespace {

class TLatexWriter : public TWriter {
public:
    using TWriter::TWriter;
    void Begin(const TInline& title) override {
        // cmap before fontenc makes the PDF's text searchable; cm-super's
        // Type 1 fonts are scalable.
        out_ << "\\documentclass{article}\n"
                "\\usepackage{cmap}\n"
                "\\usepackage[T2A]{fontenc}\n"
                "\\usepackage[utf8]{inputenc}\n"
                "\\usepackage[russian]{babel}\n"
                "\\usepackage{amsmath,amssymb}\n"
                "\\usepackage{xcolor}\n"
                "\\usepackage{tikz}\n"
                "\\usepackage[a4paper,margin=2cm]{geometry}\n"
                "\\setlength{\\parindent}{0pt}\n"
                "\\setlength{\\parskip}{0.5em}\n"
                // Long formulas break at their signs rather than run over.
                "\\tolerance=2000\n"
                "\\setlength{\\emergencystretch}{3em}\n"
                "\\begin{document}\n"
                "\\section*{"
             << Cell(title) << "}\n\n";
    }
    void End() override { out_ << "\\end{document}\n"; }
    // Headings and paragraphs set their formulas in math mode, as the tables do.
    void Heading(int level, const std::string& text) override {
        out_ << (level <= 1 ? "\\subsection*{" : "\\subsubsection*{") << Cell(Txt(text)) << "}\n\n";
    }
    void Paragraph(const TInline& text) override { out_ << Cell(text) << "\n\n"; }
    void Table(const TRow& header, const std::vector<TRow>& rows, bool wide) override {
        // The widths at the body's size; a table too wide is set smaller
        // and, if still too wide, in blocks of columns after the first,
        // which names the rows.
        std::vector<double> ems(header.size());
        for (size_t i = 0; i < header.size(); ++i) ems[i] = WidthEm(SplitText(header[i]));
        for (const TRow& row : rows)
            for (size_t i = 0; i < row.size() && i < ems.size(); ++i)
                ems[i] = std::max(ems[i], WidthEm(SplitText(row[i])));
        struct TSize {
            const char* command;
            double pt, sep;
        };
        // The em counts a little wider at smaller sizes, whose letters are wider.
        static constexpr TSize kSizes[] = {{"", 10, 6}, {"\\small", 9.5, 4}, {"\\footnotesize", 8.8, 3}};
        // A wrapped last column takes what the others leave, at least 150 pt.
        constexpr double kWrapped = 150;
        std::vector<double> widths;
        const TSize* size = nullptr;
        for (const TSize& z : kSizes) {
            size = &z;
            widths.clear();
            for (size_t i = 0; i < ems.size(); ++i)
                widths.push_back(wide && i + 1 == ems.size() ? kWrapped : ems[i] * z.pt + 2 * z.sep + 0.4);
            double total = 0;
            for (double w : widths) total += w;
            if (total <= kRoom) break;
        }
        const auto blocks = wide ? std::vector<std::pair<size_t, size_t>>{{std::min<size_t>(1, ems.size()), ems.size()}}
                                 : ColumnBlocks(widths, 1, kRoom);
        double others = 0;
        for (size_t i = 0; i + 1 < widths.size(); ++i) others += widths[i];
        const double wrapped = std::max(kWrapped, kRoom - others) - 2 * size->sep;
        // A tabular does not break across pages: long tables go in parts,
        // each with the header.
        constexpr size_t kPart = 36;
        out_ << "{" << size->command << "\\setlength{\\tabcolsep}{" << size->sep << "pt}\n";
        for (const auto& [first, last] : blocks)
            for (size_t from = 0; from < rows.size() || from == 0; from += kPart) {
                std::vector<size_t> columns;
                for (size_t i = 0; i < std::min<size_t>(1, header.size()); ++i) columns.push_back(i);
                for (size_t i = first; i < last; ++i) columns.push_back(i);
                out_ << "\\begin{tabular}{|";
                for (size_t i : columns)
                    out_ << (wide && i + 1 == header.size() ? "p{" + Pt(wrapped) + "}|" : std::string("c|"));
                out_ << "}\n\\hline\n";
                PrintRow(header, columns);
                out_ << "\\hline\n";
                for (size_t r = from; r < std::min(rows.size(), from + kPart); ++r) PrintRow(rows[r], columns);
                out_ << "\\hline\n\\end{tabular}\n\n";
            }
        out_ << "}\n\n";
    }
    void Triangle(const std::vector<std::string>& lines) override {
        // Value j of line k stands k + 2j half-steps from the left, between
        // the two values it sums; a half-step as wide as the page allows.
        const size_t values = lines.empty() ? 1 : std::max<size_t>(lines[0].size(), 1);
        const double half = std::min(6.0, kRoom / (2.0 * static_cast<double>(values)));
        out_ << "{\\setlength{\\parskip}{0pt}\\setlength{\\baselineskip}{12pt}\n";
        for (size_t k = 0; k < lines.size(); ++k) {
            out_ << "\\noindent\\hspace*{" << half * static_cast<double>(k) << "pt}";
            for (char v : lines[k]) out_ << "\\makebox[" << 2 * half << "pt]{" << v << "}";
            out_ << "\\par\n";
        }
        out_ << "}\n\n";
    }
    void Circuit(const TCircuitLayout& layout, const std::vector<std::string>&) override {
        if (!layout.fits) {
            Paragraph(Txt(kCircuitTooLarge));
            return;
        }
        out_ << "\\begin{center}\n" << CircuitTikz(layout) << "\\end{center}\n\n";
    }
    void Map(const TKarnaughModel& map) override {
        if (map.layout.variables >= 5) {
            // The parts of the map, each under its heading, in their arrangement.
            const std::vector<TMapHalf> halves = map.Halves();
            for (int gr = 0; gr < (halves.size() > 2 ? 2 : 1); ++gr) {
                out_ << "\\noindent\n";
                for (int gc = 0; gc < 2; ++gc)
                    for (const TMapHalf& half : halves)
                        if (half.gridRow == gr && half.gridCol == gc) {
                            out_ << "\\begin{tabular}[t]{@{}l@{}}$" << LatexMath(half.heading) << "$\\\\\n";
                            Picture(half.map);
                            out_ << "\\end{tabular}\\qquad\n";
                        }
                out_ << "\n\n";
            }
        } else {
            Picture(map);
            out_ << "\n";
        }
        for (size_t g = 0; g < map.groups.size(); ++g)
            out_ << "\\textcolor[HTML]{" << Colour(map.groups[g]) << "}{\\rule{1.2ex}{1.2ex}}~"
                 << Inline(Txt("Группа " + std::to_string(g + 1) + ": ") + Math(map.groups[g].text) + Txt(", ") +
                           CellCaptionInline(map) + Txt(": " + CellList(map, map.groups[g])))
                 << "\n\n";
    }

    // The map as a picture: cells framed, each group outlined in its colour,
    // inset by its number as in the window.
    void Picture(const TKarnaughModel& map) {
        const TKarnaughLayout& k = map.layout;
        const int rows = static_cast<int>(k.rowCodes.size()), cols = static_cast<int>(k.colCodes.size());
        constexpr int kCell = 22, kLeft = 40, kTop = 26;
        const int width = kLeft + cols * kCell, height = kTop + rows * kCell;
        // y of the top edge of row r (the picture counts y upwards).
        auto top = [&](int r) { return height - kTop - r * kCell; };
        out_ << "\\setlength{\\unitlength}{1pt}\n\\begin{picture}(" << width << "," << height << ")\n"
             << "\\put(0," << height - 6 << "){\\makebox(0,0)[l]{\\small $" << LatexMath(map.RowNames())
             << " \\backslash " << LatexMath(map.ColNames()) << "$}}\n";
        for (int c = 0; c < cols; ++c)
            out_ << "\\put(" << kLeft + c * kCell + kCell / 2 << "," << height - kTop + 6 << "){\\makebox(0,0){\\small "
                 << map.ColCode(static_cast<size_t>(c)) << "}}\n";
        for (int r = 0; r < rows; ++r) {
            out_ << "\\put(" << kLeft - 4 << "," << top(r) - kCell / 2 << "){\\makebox(0,0)[r]{\\small "
                 << map.RowCode(static_cast<size_t>(r)) << "}}\n";
            for (int c = 0; c < cols; ++c) {
                const bool free = map.Unspecified(static_cast<size_t>(r), static_cast<size_t>(c));
                out_ << "\\put(" << kLeft + c * kCell << "," << top(r) - kCell << "){\\framebox(" << kCell << ","
                     << kCell << "){" << (free ? "\\textcolor{gray}{" : "{")
                     << LatexText(CellText(map, static_cast<size_t>(r), static_cast<size_t>(c))) << "}}}\n";
            }
        }
        out_ << "\\linethickness{1.2pt}\n";
        for (size_t g = 0; g < map.groups.size(); ++g) {
            const int d = 2 + 2 * static_cast<int>(g % 4);
            // Open towards an edge the group goes on across.
            auto in = [&](int r, int c) { return CoversAcross(map, g, r, c); };
            out_ << "{\\color[HTML]{" << Colour(map.groups[g]) << "}\n";
            auto line = [this](int x, int y, int length, bool across) {
                out_ << "\\put(" << x << "," << y << "){\\line(" << (across ? "1,0" : "0,1") << "){" << length
                     << "}}\n";
            };
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    if (!in(r, c)) continue;
                    const int x0 = kLeft + c * kCell, x1 = x0 + kCell, y1 = top(r), y0 = y1 - kCell;
                    const int left = in(r, c - 1) ? x0 : x0 + d, right = in(r, c + 1) ? x1 : x1 - d;
                    const int upper = in(r - 1, c) ? y1 : y1 - d, lower = in(r + 1, c) ? y0 : y0 + d;
                    if (!in(r - 1, c)) line(left, upper, right - left, true);
                    if (!in(r + 1, c)) line(left, lower, right - left, true);
                    if (!in(r, c - 1)) line(left, lower, upper - lower, false);
                    if (!in(r, c + 1)) line(right, lower, upper - lower, false);
                }
            out_ << "}\n";
        }
        out_ << "\\end{picture}\n";
    }

private:
    static std::string Colour(const TMapGroup& group) {
        std::string hex = group.colour.Hex().substr(1);
        for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return hex;
    }
    // The formulas in the text pieces marked as such.
    static TInline SplitText(const TInline& text) {
        TInline out;
        for (const TPiece& p : text) {
            if (p.math || p.verbatim) out.push_back(p);
            else out = out + SplitFormulas(p.text);
        }
        return out;
    }
    static std::string Inline(const TInline& text) {
        std::string s;
        for (const TPiece& p : text) {
            if (p.math) {
                // TeX breaks no line after a comma in math: a list of formulas
                // (P1P3, P2P4, ...) is set as one formula each.
                int depth = 0;
                size_t from = 0;
                for (size_t i = 0; i <= p.text.size(); ++i) {
                    const bool end = i == p.text.size();
                    if (!end) depth += p.text[i] == '(' ? 1 : p.text[i] == ')' ? -1 : 0;
                    if (!end && !(depth == 0 && p.text.compare(i, 2, ", ") == 0)) continue;
                    const std::string_view part = std::string_view(p.text).substr(from, i - from);
                    if (!part.empty()) s += "$" + LatexMath(part) + "$";
                    if (!end) s += ", ";
                    from = i + 2;
                    ++i;
                }
            } else if (p.verbatim) {
                // A long typed formula, one word to TeX, may break after its brackets.
                for (char c : LatexText(p.text)) c == ')' ? s += ")\\allowbreak{}" : s += c;
            } else {
                s += LatexText(p.text);
            }
        }
        return s;
    }
    // A table's cell, with the formulas of the witnesses in math mode.
    static std::string Cell(const TInline& text) { return Inline(SplitText(text)); }
    void PrintRow(const TRow& row, const std::vector<size_t>& columns) {
        for (size_t i = 0; i < columns.size(); ++i)
            out_ << (i ? " & " : "") << (columns[i] < row.size() ? Cell(row[columns[i]]) : std::string());
        out_ << " \\\\\n";
    }
};

}  // namespace

std::unique_ptr<TWriter> MakeLatexWriter(std::ostream& out) { return std::make_unique<TLatexWriter>(out); }

}  // namespace truth::detail
