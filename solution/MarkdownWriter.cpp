// The solution in Markdown: the triangle and the maps as preformatted text.
#include "solution/DocumentWriter.h"

namespace truth::detail {
namespace {

// Works byte by byte, which leaves UTF-8 text whole, since the bytes of ∨ or of Cyrillic letters
// all lie outside ASCII. "a | b" becomes "a \| b", so a bar inside a formula can't end a table
// cell.
std::string MarkdownEscape(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (std::string_view("\\`*_[]<>|#").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// Prose goes through Inline or MarkdownEscape, while pictures go raw into fences, where an added
// backslash would show. Blocks end with a blank line, so that the next one isn't read as their
// continuation.
class TMarkdownWriter : public TWriter {
public:
    using TWriter::TWriter;
    void Begin(const TInline& title) override { out_ << "# " << Inline(title) << "\n\n"; }
    void End() override {}
    void Heading(int level, const std::string& text) override {
        // The title has the single #, so a heading of level 1 becomes "##".
        out_ << std::string(static_cast<size_t>(level + 1), '#') << ' ' << MarkdownEscape(text) << "\n\n";
    }
    void Paragraph(const TInline& text) override { out_ << Inline(text) << "\n\n"; }
    void Table(const TRow& header, const std::vector<TRow>& rows, bool) override {
        auto print = [this](const TRow& row) {
            out_ << '|';
            // A cell without visible text is filled with a space, so the row keeps its number of
            // columns.
            for (const TInline& c : row) out_ << ' ' << (c.empty() || Plain(c).empty() ? " " : Inline(c)) << " |";
            out_ << "\n";
        };
        print(header);
        out_ << '|';
        // Markdown takes the lines for a table only with this delimiter row, one mark per header
        // cell.
        for (size_t i = 0; i < header.size(); ++i) out_ << "---|";
        out_ << "\n";
        for (const TRow& row : rows) print(row);
        out_ << "\n";
    }
    void Triangle(const std::vector<std::string>& lines) override {
        out_ << "```\n" << TriangleText(lines) << "```\n\n";
    }
    void Map(const TKarnaughModel& map) override {
        if (map.layout.variables >= 5) {
            // Each part under its heading, the parts side by side as in the text.
            std::string parts = MapHalvesText(map, 80);
            while (parts.size() > 1 && parts.ends_with("\n\n")) parts.pop_back();
            // Trimming stops at one newline, which the closing fence needs to start its own line.
            out_ << "```\n" << parts << "```\n\n";
        } else {
            out_ << "```\n" << MapGridText(map) << "```\n\n";
        }
        GroupParagraphs(map);
    }
    void Circuit(const TCircuitLayout& picture, const std::vector<std::string>& drawing) override {
        // Returns before a fence is opened, so the sentence stands as ordinary text.
        if (!picture.fits) {
            Paragraph(Txt(kCircuitTooLarge));
            return;
        }
        // As wide as the text's lines, like the maps' parts.
        CircuitDrawing(
            drawing, !picture.dots.empty(), 80, [](std::ostream& out, const std::vector<std::string>& lines) {
                out << "```\n";
                for (const std::string& line : lines) out << line << "\n";
                out << "```\n\n";
            });
    }

private:
    // Reads just the text of the pieces, so formulas and plain words come out alike.
    static std::string Inline(const TInline& text) {
        std::string s;
        for (const TPiece& p : text) s += MarkdownEscape(p.text);
        return s;
    }
};

}  // namespace

std::unique_ptr<TWriter> MakeMarkdownWriter(std::ostream& out) { return std::make_unique<TMarkdownWriter>(out); }

}  // namespace truth::detail
