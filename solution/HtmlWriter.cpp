// The solution as one standalone HTML page: the maps as inline SVG, or as
// tables for Qt's rich text, which shows no SVG.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "solution/CircuitDrawings.h"
#include "solution/DocumentWriter.h"

namespace truth::detail {
namespace {

// The body's font and a cell's padding and border, in CSS pixels, and the
// width a table may take on a printed A4 page (17 cm less a little slack);
// Qt's rich text, which prints with wider fonts and paddings, fits less.
constexpr double kFontPx = 16, kCellPx = 2 * 6 + 1, kPrintPx = 620, kQtPrintPx = 540;
// The width of the window's printed page: A4 less margins of 15 mm, at 96 dpi.
constexpr double kQtPagePx = 180 / 25.4 * 96;
// Qt's font, bold in the headers, runs wider than WidthEm's estimate.
constexpr double kQtSlack = 1.25;

// A table of at most this many rows is kept on one printed page.
constexpr size_t kWholeRows = 24;
// The height of the window's printed page (A4 less its margins, at 96 dpi)
// less room for the heading beside a picture.
constexpr double kQtPageHeightPx = 900;
// The width of the printed page's text in points, for the triangle's font.
constexpr double kPrintPt = 465;

// Escapes in a single pass, so the ampersands of the entities it inserts are not escaped again.
// Quotes are replaced too, because the result also goes into attribute values such as the alt text
// of the map. All other bytes are copied as they are, which keeps multi-byte UTF-8 characters
// whole.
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

// A formula in HTML: escaped, with the numbers of variables, implicants and
// a system's functions (x1, P1, f1) as subscripts.
std::string HtmlMath(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool function = s[i] == 'f' && (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1])));
        if ((s[i] == 'x' || s[i] == 'P' || s[i] == 'a' || s[i] == 'y' || function) && i + 1 < s.size() &&
            s[i + 1] >= '0' && s[i + 1] <= '9') {
            size_t j = i + 1;
            // A coefficient's subscript may part numbers past 9 by commas: a3,12.
            while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || (s[i] == 'a' && s[j] == ',' && j + 1 < s.size() &&
                                                                     s[j + 1] >= '0' && s[j + 1] <= '9')))
                ++j;
            out += std::string(1, s[i]) + "<sub>" + std::string(s.substr(i + 1, j - i - 1)) + "</sub>";
            i = j - 1;
        } else if (s[i] == 'x' && i + 1 < s.size() && s[i + 1] == 'n' &&
                   (i + 2 == s.size() || !std::isalpha(static_cast<unsigned char>(s[i + 2])))) {
            out += "x<sub>n</sub>";  // the last of x1, …, xn, as LaTeX sets it
            ++i;
        } else {
            out += HtmlEscape(s.substr(i, 1));
        }
    }
    return out;
}

// Variable names in SVG text, their numbers set lower and smaller as <sub> does.
std::string SvgNames(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        out += HtmlEscape(s.substr(i, 1));
        if (s[i] != 'x') continue;
        size_t j = i + 1;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        if (j == i + 1) continue;
        out += "<tspan baseline-shift=\"sub\" font-size=\"9\">" + std::string(s.substr(i + 1, j - i - 1)) + "</tspan>";
        i = j - 1;
    }
    return out;
}

// The dashes of a group's outline: the window's pen styles (a dash of 4
// widths, gaps of 2, a dot of 1) at the outline's width of 2; empty for a
// solid line.
const char* DashArray(TGroupLine line) {
    // Solid leaves the switch and gets the empty string, which Svg takes as the sign to write no
    // dash attribute at all.
    switch (line) {
        case TGroupLine::Solid: break;
        case TGroupLine::Dash: return "8 4";
        case TGroupLine::Dot: return "2 4";
        case TGroupLine::DashDot: return "8 4 2 4";
    }
    return "";
}

}  // namespace
}  // namespace truth::detail

namespace truth {

std::string CircuitSvg(const TCircuitLayout& layout) {
    using detail::HtmlEscape;
    using detail::SvgNames;
    std::ostringstream out;
    const int width = static_cast<int>(std::ceil(layout.width)), height = static_cast<int>(std::ceil(layout.height));
    out << "<svg class=\"circuit\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\" role=\"img\" style=\"max-width: 100%; height: auto\">\n"
        << "<title>Схема из функциональных элементов</title>\n"
        << "<g fill=\"none\" stroke=\"black\" stroke-width=\"1.2\">\n";
    for (const auto& wire : layout.wires) {
        out << "<polyline points=\"";
        for (size_t k = 0; k < wire.size(); ++k) out << (k ? " " : "") << wire[k].x << ',' << wire[k].y;
        out << "\"/>\n";
    }
    out << "</g>\n";
    for (const TCircuitPoint& d : layout.dots) out << "<circle cx=\"" << d.x << "\" cy=\"" << d.y << "\" r=\"2.5\"/>\n";
    for (const TCircuitBox& b : layout.boxes) {
        const double cx = b.x + b.width / 2, cy = b.y + b.height / 2;
        if (!b.gate) {
            out << "<text x=\"" << b.x + b.width - 4 << "\" y=\"" << cy + 4
                << "\" font-size=\"15\" font-family=\"serif\" text-anchor=\"end\">" << SvgNames(b.label) << "</text>\n";
            continue;
        }
        out << "<rect class=\"gate\" x=\"" << b.x << "\" y=\"" << b.y << "\" width=\"" << b.width << "\" height=\""
            << b.height << "\" fill=\"white\" stroke=\"black\" stroke-width=\"1.2\"/>\n"
            << "<text x=\"" << cx << "\" y=\"" << cy + 5
            << "\" font-size=\"17\" font-family=\"serif\" text-anchor=\"middle\">" << HtmlEscape(b.label) << "</text>\n"
            << "<text x=\"" << b.x + b.width - 2 << "\" y=\"" << b.y + b.height - 3
            << "\" font-size=\"9\" font-family=\"serif\" fill=\"#666\" text-anchor=\"end\">y" << b.number
            << "</text>\n";
    }
    out << "<text x=\"" << layout.output.x + 4 << "\" y=\"" << layout.output.y + 5
        << "\" font-size=\"14\" font-family=\"serif\" font-style=\"italic\">f</text>\n</svg>\n";
    return out.str();
}

}  // namespace truth

namespace truth::detail {
namespace {

class THtmlWriter : public TWriter {
public:
    THtmlWriter(std::ostream& out, bool svgMap) : TWriter(out), svgMap_(svgMap) {}
    void Begin(const TInline& title) override {
        out_ << "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
             << HtmlEscape(Plain(title))
             << "</title>\n<style>\n"
                "body { font-family: serif; max-width: 60em; margin: 1em auto; color: #000; background: #fff; }\n"
                "table { border-collapse: collapse; margin: 0.5em 0; }\n"
                "th, td { border: 1px solid #555; padding: 2px 6px; text-align: center; }\n"
                "td.text { text-align: left; }\n"
                "pre { font-family: monospace; }\n"
                "h1, h2, h3 { page-break-after: avoid; }\n"
                // A short table stays on one page; a long one would only leave
                // a page empty before it and break all the same.
                "table.whole, pre, svg { page-break-inside: avoid; }\n"
                // A long table may break between its rows, never inside one.
                "tr { page-break-inside: avoid; break-inside: avoid; }\n"
                "</style>\n</head>\n<body>\n<h1>"
             << Inline(title) << "</h1>\n";
    }
    void End() override { out_ << "</body>\n</html>\n"; }
    void Heading(int level, const std::string& text) override {
        const int h = std::clamp(level + 1, 2, 4);
        out_ << "<h" << h << ">" << HtmlMath(text) << "</h" << h << ">\n";
    }
    void Paragraph(const TInline& text) override { out_ << "<p>" << Inline(text) << "</p>\n"; }
    void Table(const TRow& header, const std::vector<TRow>& rows, bool wide) override {
        // A table wider than a printed page goes in blocks of columns after
        // the first, which names the rows; a wrapped last column just wraps.
        std::vector<double> widths(header.size());
        for (size_t i = 0; i < header.size(); ++i) widths[i] = WidthEm(header[i]);
        for (const TRow& row : rows)
            for (size_t i = 0; i < row.size() && i < widths.size(); ++i)
                widths[i] = std::max(widths[i], WidthEm(row[i]));
        for (double& w : widths) w = w * kFontPx + kCellPx;
        const double room = svgMap_ ? kPrintPx : kQtPrintPx;
        const auto blocks =
            wide ? std::vector<std::pair<size_t, size_t>>{{std::min<size_t>(1, widths.size()), widths.size()}}
                 : ColumnBlocks(widths, 1, room);
        // The wrapped column takes half the page, so its text wraps less, or
        // what the other columns leave of the window's page: Qt gives it its
        // share even by breaking their words ("значе-ния").
        std::vector<std::string> cellWidth(header.size(), "");
        if (wide && !header.empty()) {
            double others = 0;
            for (size_t i = 0; i + 1 < header.size(); ++i) others += widths[i] * kQtSlack;
            const int percent = svgMap_ ? 50 : std::min(50, static_cast<int>(100 * (kQtPagePx - others) / kQtPagePx));
            if (percent >= 10) cellWidth.back() = " width=\"" + std::to_string(percent) + "%\"";
        }
        for (const auto& [first, last] : blocks) {
            std::vector<size_t> columns;
            if (!header.empty()) columns.push_back(0);
            for (size_t i = first; i < last; ++i) columns.push_back(i);
            // The header row in <thead> is printed again on every page the table takes.
            out_ << "<table" << (rows.size() <= kWholeRows ? " class=\"whole\"" : "")
                 << " border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<thead><tr>";
            for (size_t i : columns) out_ << "<th" << cellWidth[i] << ">" << Inline(header[i]) << "</th>";
            out_ << "</tr></thead>\n<tbody>\n";
            for (const TRow& row : rows) {
                out_ << "<tr>";
                for (size_t i : columns)
                    out_ << (wide && i + 1 == header.size() ? "<td class=\"text\" align=\"left\">" : "<td>")
                         << (i < row.size() ? Inline(row[i]) : std::string()) << "</td>";
                out_ << "</tr>\n";
            }
            out_ << "</tbody>\n</table>\n";
        }
    }
    void Triangle(const std::vector<std::string>& lines) override {
        // Its first line set small enough to fit a printed page.
        const double chars = lines.empty() ? 1 : 2.0 * static_cast<double>(lines[0].size());
        // Points, not pixels: Qt prints pixels at the printer's resolution.
        const int pt = static_cast<int>(std::clamp(kPrintPt / (0.6 * chars), 5.0, 12.0));
        out_ << "<pre style=\"font-size: " << pt << "pt\">" << HtmlEscape(TriangleText(lines)) << "</pre>\n";
    }
    // Qt's rich text shows the window's picture of the whole map.
    bool MapInParts() const override { return svgMap_; }
    void Map(const TKarnaughModel& map) override {
        if (svgMap_ && map.layout.variables >= 5) {
            // The parts of the map, each under its heading, in their
            // arrangement: a table keeps them apart in every reader.
            const std::vector<TMapHalf> halves = map.Halves();
            out_ << "<table class=\"map-parts\">\n";
            for (int gr = 0; gr < (halves.size() > 2 ? 2 : 1); ++gr) {
                out_ << "<tr>\n";
                for (int gc = 0; gc < 2; ++gc)
                    for (const TMapHalf& half : halves)
                        if (half.gridRow == gr && half.gridCol == gc) {
                            out_ << "<td style=\"padding: 0 24px 12px 0; vertical-align: top; border: none\">"
                                 << "<p style=\"margin: 0 0 4px 60px\">" << HtmlMath(half.heading) << "</p>\n";
                            Svg(half.map);
                            out_ << "</td>\n";
                        }
                out_ << "</tr>\n";
            }
            out_ << "</table>\n";
        } else if (svgMap_) {
            Svg(map);
        } else {
            // Qt's rich text shows no SVG: the reader supplies each map as a
            // picture, the DNF's as karnaugh.png, the CNF's as karnaugh-cnf.png.
            std::string alt = "Карта Карно, группы:";
            for (size_t g = 0; g < map.groups.size(); ++g) alt += (g ? ", " : " ") + map.groups[g].text;
            if (map.groups.empty()) alt += " нет";
            out_ << "<p><img src=\"" << (map.cnf ? "karnaugh-cnf.png" : "karnaugh.png") << "\" alt=\""
                 << HtmlEscape(alt) << "\"></p>\n";
        }
        for (size_t g = 0; g < map.groups.size(); ++g) {
            out_ << "<p>";
            out_ << "<span style=\"color: " << map.groups[g].colour.Hex() << "\">&#9632;</span> ";
            out_ << "Группа " << g + 1 << ": " << HtmlMath(map.groups[g].text) << ", "
                 << Inline(CellCaptionInline(map, svgMap_)) << ": " << CellList(map, map.groups[g], svgMap_)
                 << "</p>\n";
        }
    }

    void Circuit(const TCircuitLayout& layout, const std::vector<std::string>&) override {
        if (!layout.fits) {
            Paragraph(Txt(kCircuitTooLarge));
            return;
        }
        if (!svgMap_) {
            // Qt's rich text shows no SVG: the reader supplies the picture as
            // circuit.png, set within a printed page (a picture taller than
            // the page falls off it).
            const double scale = std::min({1.0, kQtPrintPx / layout.width, kQtPageHeightPx / layout.height});
            out_ << "<p><img src=\"circuit.png\" width=\"" << static_cast<int>(layout.width * scale) << "\" height=\""
                 << static_cast<int>(layout.height * scale) << "\" alt=\"Схема из функциональных элементов\"></p>\n";
            return;
        }
        out_ << CircuitSvg(layout);
    }

private:
    static std::string Inline(const TInline& text) {
        std::string s;
        // Variables have subscripts in words as in formulas; the program's text stays as typed.
        for (const TPiece& p : text) s += p.verbatim ? HtmlEscape(p.text) : HtmlMath(p.text);
        return s;
    }

    void Svg(const TKarnaughModel& map) {
        const TKarnaughLayout& k = map.layout;
        constexpr int kCell = 40, kLeft = 60, kTop = 40;
        const int rows = static_cast<int>(k.rowCodes.size()), cols = static_cast<int>(k.colCodes.size());
        const int width = kLeft + cols * kCell + 10, height = kTop + rows * kCell + 10;
        out_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
             << "\" viewBox=\"0 0 " << width << ' ' << height << "\" role=\"img\">\n"
             << "<title>Карта Карно</title>\n"
             << "<text x=\"2\" y=\"14\" font-size=\"12\" font-family=\"serif\">" << SvgNames(map.RowNames()) << " \\ "
             << SvgNames(map.ColNames()) << "</text>\n";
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
                // An unspecified cell is greyed, as in the window.
                const bool free = map.Unspecified(static_cast<size_t>(r), static_cast<size_t>(c));
                out_ << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << kCell << "\" height=\"" << kCell
                     << "\" fill=\"" << (free ? "#ececec" : "none") << "\" stroke=\"#555\"/>\n"
                     << "<text x=\"" << x + kCell / 2 << "\" y=\"" << y + kCell / 2 + 6
                     << "\" font-size=\"16\" font-family=\"serif\" text-anchor=\"middle\">"
                     << CellText(map, static_cast<size_t>(r), static_cast<size_t>(c)) << "</text>\n";
            }
        }
        // Each group is outlined in its colour and line, inset by its number
        // so that outlines of overlapping groups stay apart; the edges of the
        // map are open where a group wraps around.
        for (size_t g = 0; g < map.groups.size(); ++g) {
            const int d = 3 + 3 * static_cast<int>(g % 5);
            // Open towards an edge the group goes on across.
            auto in = [&](int r, int c) { return CoversAcross(map, g, r, c); };
            out_ << "<g stroke=\"" << map.groups[g].colour.Hex() << "\" stroke-width=\"2\"";
            if (const std::string_view dashes = DashArray(map.groups[g].line); !dashes.empty())
                out_ << " stroke-dasharray=\"" << dashes << "\"";
            out_ << " fill=\"none\">\n";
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

    // Chooses the form of the map and whether the group list shows colours; the other calls write
    // the same in both cases.
    bool svgMap_;
};

}  // namespace

// The writer keeps a reference to the stream, so the stream must outlive it.
std::unique_ptr<TWriter> MakeHtmlWriter(std::ostream& out, bool svgMap) {
    return std::make_unique<THtmlWriter>(out, svgMap);
}

}  // namespace truth::detail
