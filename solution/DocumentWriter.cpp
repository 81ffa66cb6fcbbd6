/*
 * Shared helpers that turn cubes, inline text, Karnaugh maps and character drawings into strings,
 * and estimate how wide they are set. Much of the text is multibyte UTF-8, so decisions about
 * fitting and padding go through Width rather than byte length. MapHalvesText builds on
 * MapGridText, run once per part of a map, and GroupParagraphs joins CellCaptionInline with
 * CellList, which must agree on `parts`. The free functions keep no state; the two TWriter methods
 * send sentences through the virtual Paragraph, so each format sets them its own way.
 */
#include "solution/DocumentWriter.h"

#include <algorithm>
#include <sstream>

#include "function/Notation.h"
#include "function/Texts.h"

namespace truth::detail {

std::string CubeTerm(const TQuineCube& cube, bool cnf) {
    const TTerm t = cube.Term(cnf);
    std::string text;
    AppendTerm(text, cnf ? TFormKind::MinimalCnf : TFormKind::MinimalDnf, TNotation::Course, {t.care, t.positive});
    return text;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "┼", three bytes long,
// counts as one. A combining mark would count as a column of its own.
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

// Adds a rough width per code point, chosen from its lead byte. In a formula, digits after a
// variable letter are narrower: "x12" gives 0.5 + 0.37 + 0.37 = 1.24, while the same text outside
// math gives 1.5.
double WidthEm(const TInline& text) {
    double em = 0;
    for (const TPiece& p : text) {
        bool subscript = false;
        for (size_t i = 0; i < p.text.size(); ++i) {
            const auto c = static_cast<unsigned char>(p.text[i]);
            if ((c & 0xC0) == 0x80) continue;
            const bool digit = c >= '0' && c <= '9';
            if (p.math && digit && subscript) {
                em += 0.37;
                continue;
            }
            // A comma keeps the subscript open, so both digits of "a1,2" count as small; another
            // sign closes it. The state starts afresh with each piece.
            subscript = p.math && (c == 'x' || c == 'P' || c == 'a' || (subscript && (digit || c == ',')));
            if (c == ' ') em += 0.33;
            else if (c < 0x80) em += c >= 'A' && c <= 'Z' ? 0.72 : 0.5;
            else if (c < 0xE0) em += 0.58;  // Cyrillic, ¬, ×
            else em += 0.85;                // the signs of formulas
        }
    }
    return em;
}

// Fills blocks greedily from the left, each starting from the width of the keys. With widths 2, 5,
// 5, 5, 5, one key and room 12, the first block ends at 2 + 5 + 5 = 12 and the result is [1, 3),
// [3, 5).
std::vector<std::pair<size_t, size_t>> ColumnBlocks(const std::vector<double>& widths, size_t keys, double room) {
    // Keeps the unsigned subtraction below from wrapping when there are fewer columns than keys.
    keys = std::min(keys, widths.size());
    // A table of a few columns wraps its text rather than lose its shape.
    if (widths.size() - keys <= 3) return {{keys, widths.size()}};
    double fixed = 0;
    for (size_t i = 0; i < keys; ++i) fixed += widths[i];
    std::vector<std::pair<size_t, size_t>> blocks;
    size_t first = keys;
    double used = fixed;
    for (size_t i = keys; i < widths.size(); ++i) {
        // A block holds at least one column, even one wider than the room.
        if (i > first && used + widths[i] > room) {
            blocks.emplace_back(first, i);
            first = i;
            used = fixed;
        }
        used += widths[i];
    }
    if (first < widths.size() || blocks.empty()) blocks.emplace_back(first, widths.size());
    return blocks;
}

std::string CellList(const TKarnaughModel& map, const TMapGroup& group, bool parts) {
    std::string text;
    // The group is recognised by address, not by value: a copy of a group gets the codes of the
    // whole map even when `parts` is set.
    const bool ofMap =
        std::any_of(map.groups.begin(), map.groups.end(), [&](const TMapGroup& g) { return &g == &group; });
    if (const std::vector<TMapHalf> halves = parts && ofMap ? map.Halves() : std::vector<TMapHalf>{}; !halves.empty()) {
        // The index found here is used in each part's own list of groups, so the parts must keep
        // the groups in the order of the whole map.
        size_t g = 0;
        while (g < map.groups.size() && &map.groups[g] != &group) ++g;
        for (const TMapHalf& half : halves) {
            // The part's code is what follows the last space of its heading; without a space,
            // rfind gives npos, the sum wraps to 0 and the whole heading is taken.
            const std::string code = half.heading.substr(half.heading.rfind(' ') + 1);
            for (const TMapPlace& cell : half.map.groups[g].cells)
                text += (text.empty() ? "" : " ") + code + ":" + half.map.RowCode(static_cast<size_t>(cell.row)) + "/" +
                        half.map.ColCode(static_cast<size_t>(cell.col));
        }
        return text;
    }
    for (const TMapPlace& cell : group.cells)
        text += (text.empty() ? "" : " ") + map.RowCode(static_cast<size_t>(cell.row)) + "/" +
                map.ColCode(static_cast<size_t>(cell.col));
    return text;
}

bool CoversAcross(const TKarnaughModel& map, size_t g, int r, int c) {
    const int rows = map.Rows(), cols = map.Cols();
    auto covers = [&](int rr, int cc) { return map.Covers(g, static_cast<size_t>(rr), static_cast<size_t>(cc)); };
    auto whole = [&](bool alongRows, int line) {
        for (int k = 0; k < (alongRows ? cols : rows); ++k)
            if (!(alongRows ? covers(line, k) : covers(k, line))) return false;
        return true;
    };
    // A place off the map in both directions is never covered. Otherwise the index wraps: with 4
    // columns, c = -1 reads column 3 and c = 4 reads column 0.
    if (c < 0 || c >= cols) {
        if (r < 0 || r >= rows || whole(true, r)) return false;
        return covers(r, (c + cols) % cols);
    }
    if (r < 0 || r >= rows) return !whole(false, c) && covers((r + rows) % rows, c);
    return covers(r, c);
}

TInline CellCaptionInline(const TKarnaughModel& map, bool parts) {
    if (!parts || map.layout.variables < 5) return Txt("клетки (строка/столбец)");
    return Txt("клетки (") + Math(map.RowNames().substr(0, map.layout.variables == 5 ? 2 : 4)) +
           Txt(": строка/столбец)");
}

void TWriter::CircuitDrawing(const std::vector<std::string>& drawing, bool branches, size_t width,
                             void (*lines)(std::ostream&, const std::vector<std::string>&)) {
    if (drawing.empty()) {
        Paragraph(
            Txt("Рисунка схемы в тексте нет: два провода легли бы на одну линию. Её элементы перечислены в "
                "таблице."));
        return;
    }
    // Measured in code points, since the line-drawing signs take three bytes each and a byte count
    // would reject drawings that fit.
    size_t widest = 0;
    for (const std::string& line : drawing) widest = std::max(widest, Width(line));
    if (widest > width) {
        Paragraph(Txt("Рисунок схемы шире строки (" +
                      CountText(static_cast<int64_t>(widest), "знак", "знака", "знаков") + ", а в строке " +
                      std::to_string(width) + "); её элементы перечислены в таблице."));
        return;
    }
    lines(out_, drawing);
    // Crossings are looked for in the drawing itself, while the caller says whether there are
    // branches. The sentence below is pieced together from both, so its "где" is capitalised only
    // when it opens the sentence.
    bool crossing = false;
    for (const std::string& line : drawing) crossing = crossing || line.find("┼") != std::string::npos;
    if (branches || crossing)
        Paragraph(Txt(std::string(branches ? "Провода соединяются в точках ветвления (┬ ┴ ├ ┤ ●)" : "") +
                      (branches && crossing ? "; где"
                       : crossing           ? "Где"
                                            : "") +
                      (crossing ? " два провода пересекаются (┼), они не соединены." : ".")));
}

// Passes the map's own group by reference, as CellList finds it by address. Caption and list both
// take the default `parts`, so the caption describes the codes that follow.
void TWriter::GroupParagraphs(const TKarnaughModel& map) {
    for (size_t g = 0; g < map.groups.size(); ++g)
        Paragraph(Txt("Группа " + std::to_string(g + 1) + ": ") + Math(map.groups[g].text) + Txt(", ") +
                  CellCaptionInline(map) + Txt(": " + CellList(map, map.groups[g])));
}

std::string TriangleText(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t k = 0; k < lines.size(); ++k) {
        std::string line(k, ' ');
        // A blank after each sign makes one space of indent half a step: "101", "11", "0" come out
        // as "1 0 1", " 1 1", "  0". The blank left at the end is trimmed.
        for (size_t j = 0; j < lines[k].size(); ++j) (line += lines[k][j]) += ' ';
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    return text;
}

std::string MapGridText(const TKarnaughModel& map) {
    const std::string corner = map.RowNames() + "\\" + map.ColNames();
    std::string text = corner;
    for (size_t c = 0; c < map.layout.colCodes.size(); ++c) text += " " + map.ColCode(c);
    text += "\n";
    for (size_t r = 0; r < map.layout.rowCodes.size(); ++r) {
        const std::string label = map.RowCode(r);
        // The label must be no wider than the corner, or the unsigned difference wraps. Cells
        // below are padded by colVars blanks, at least one, so a value stands under the last digit
        // of its column's code.
        text += label + std::string(Width(corner) - label.size(), ' ');
        for (size_t c = 0; c < map.layout.colCodes.size(); ++c)
            text += std::string(static_cast<size_t>(std::max(map.layout.colVars, 1)), ' ') + CellText(map, r, c);
        text += "\n";
    }
    return text;
}

}  // namespace truth::detail

namespace truth::detail {

std::string MapHalvesText(const TKarnaughModel& map, size_t width) {
    const std::vector<TMapHalf> halves = map.Halves();
    // Each part as lines: its heading, then its grid.
    std::vector<std::vector<std::string>> blocks;
    size_t blockWidth = 0;
    for (const TMapHalf& half : halves) {
        std::vector<std::string> lines{half.heading};
        std::istringstream in(MapGridText(half.map));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        for (const std::string& line : lines) blockWidth = std::max(blockWidth, Width(line));
        blocks.push_back(std::move(lines));
    }
    constexpr size_t kGap = 4;
    // Parts 20 wide need 2 * 20 + 4 = 44 columns to stand in pairs.
    const bool sideBySide = 2 * blockWidth + kGap <= width;
    std::string text;
    const int gridRows = halves.size() > 2 ? 2 : 1;
    for (int gr = 0; gr < gridRows; ++gr)
        for (int gc = 0; gc < 2; ++gc) {
            // Side by side, the pass for gc = 0 has already taken both columns of the arrangement.
            if (sideBySide && gc == 1) continue;
            // The parts of this line of the arrangement, left to right.
            std::vector<const std::vector<std::string>*> row;
            for (int col = 0; col < 2; ++col)
                for (size_t h = 0; h < halves.size(); ++h)
                    if (halves[h].gridRow == gr && halves[h].gridCol == col && (sideBySide || col == gc))
                        row.push_back(&blocks[h]);
            // Relies on a part standing at each place of the arrangement, and on the parts of one
            // row having equally many lines, as the first sets the count for all.
            for (size_t i = 0; i < row.front()->size(); ++i) {
                std::string line;
                for (size_t b = 0; b < row.size(); ++b) {
                    const std::string& piece = (*row[b])[i];
                    line += piece;
                    // The last part gets no padding, and blockWidth is the widest line of all the
                    // parts, so the difference cannot go below the gap.
                    if (b + 1 < row.size()) line += std::string(blockWidth + kGap - Width(piece), ' ');
                }
                text += line + "\n";
            }
            text += "\n";
        }
    return text;
}

}  // namespace truth::detail
