// The solution as a LaTeX document for pdflatex: Cyrillic through T2A,
// formulas in math mode, tables as tabular.
#include <algorithm>
#include <cctype>

#include "engine/Cp1251.h"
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
        case '^': return math ? "\\wedge" : "\\^{}";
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
    for (size_t i = 0; i < s.size();) {
        const auto [c, len] = CodePoint(s, i);
        if (math && (c == 'x' || c == 'P') && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') {
            size_t j = i + 1;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            AppendAfterCommand(
                out, std::string(1, static_cast<char>(c)) + "_{" + std::string(s.substr(i + 1, j - i - 1)) + "}");
            i = j;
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
    void Map(const TKarnaughModel& map) override {
        const TKarnaughLayout& k = map.layout;
        out_ << "\\begin{tabular}{|c|" << std::string(k.colCodes.size(), 'c') << "|}\n\\hline\n$"
             << LatexMath(map.RowNames()) << " \\backslash " << LatexMath(map.ColNames()) << "$";
        for (size_t c = 0; c < k.colCodes.size(); ++c) out_ << " & " << map.ColCode(c);
        out_ << " \\\\\n\\hline\n";
        for (size_t r = 0; r < k.rowCodes.size(); ++r) {
            out_ << map.RowCode(r);
            for (size_t c = 0; c < k.colCodes.size(); ++c) out_ << " & " << CellText(map, r, c);
            out_ << " \\\\\n";
        }
        out_ << "\\hline\n\\end{tabular}\n\n";
        GroupParagraphs(map);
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

}  // namespace

std::unique_ptr<TWriter> MakeLatexWriter(std::ostream& out) { return std::make_unique<TLatexWriter>(out); }

}  // namespace truth::detail
