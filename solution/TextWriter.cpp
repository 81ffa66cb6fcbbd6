// The solution as plain text for a terminal.
#include <algorithm>

#include "solution/DocumentWriter.h"

namespace truth::detail {
namespace {

// Sends each piece of a solution to the stream as it arrives, so the output follows the order of
// the calls and nothing is carried from one call to the next. Inline content goes through Plain
// first, and Width measures the resulting text wherever lengths must match. Table is the exception
// to direct output: it collects its rows before printing, because a column's width depends on all
// of them.
class TTextWriter : public TWriter {
public:
    using TWriter::TWriter;
    void Begin(const std::string& title) override { Heading(0, title); }
    void End() override {}
    void Heading(int level, const std::string& text) override {
        out_ << text << "\n";
        // Width sets the underline's length because text.size() counts bytes and would overshoot
        // for Cyrillic in UTF-8.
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
                // Rows may differ in length: a header of one cell over a row of three ends with
                // three widths.
                if (widths.size() <= i) widths.push_back(0);
                widths[i] = std::max(widths[i], Width(line[i]));
            }
        auto print = [&](const std::vector<std::string>& line) {
            std::string text;
            for (size_t i = 0; i < line.size(); ++i) {
                text += line[i];
                // A cell of width 2 in a column of width 5 gets 3 + 2 spaces. The difference can't
                // be negative, since widths holds the maximum, and the last cell stays unpadded to
                // avoid trailing blanks.
                if (i + 1 < line.size()) text += std::string(widths[i] - Width(line[i]) + 2, ' ');
            }
            out_ << text << "\n";
        };
        // The header was added first, so cells[0] exists even when there are no rows.
        print(cells[0]);
        std::string rule;
        for (size_t i = 0; i < widths.size(); ++i)
            rule += std::string(widths[i], '-') + (i + 1 < widths.size() ? "  " : "");
        out_ << rule << "\n";
        for (size_t r = 1; r < cells.size(); ++r) print(cells[r]);
        out_ << "\n";
    }
    void Triangle(const std::vector<std::string>& lines) override { out_ << TriangleText(lines) << "\n"; }
    void Map(const TKarnaughModel& map) override {
        out_ << MapGridText(map) << "\n";
        GroupParagraphs(map);
    }
};

}  // namespace

std::unique_ptr<TWriter> MakeTextWriter(std::ostream& out) { return std::make_unique<TTextWriter>(out); }

}  // namespace truth::detail
