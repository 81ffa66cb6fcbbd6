#include "solution/DocumentWriter.h"

#include <algorithm>

namespace truth::detail {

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

std::string CellList(const TKarnaughModel& map, const TMapGroup& group) {
    std::string text;
    for (const TMapPlace& cell : group.cells)
        text += (text.empty() ? "" : " ") + map.RowCode(static_cast<size_t>(cell.row)) + "/" +
                map.ColCode(static_cast<size_t>(cell.col));
    return text;
}

void TWriter::GroupParagraphs(const TKarnaughModel& map) {
    for (size_t g = 0; g < map.groups.size(); ++g)
        Paragraph(Txt("Группа " + std::to_string(g + 1) + ": ") + Math(map.groups[g].text) +
                  Txt(", клетки (строка/столбец): " + CellList(map, map.groups[g])));
}

std::string TriangleText(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t k = 0; k < lines.size(); ++k) {
        std::string line(k, ' ');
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
        text += label + std::string(Width(corner) - label.size(), ' ');
        for (size_t c = 0; c < map.layout.colCodes.size(); ++c)
            text += std::string(static_cast<size_t>(std::max(map.layout.colVars, 1)), ' ') + CellText(map, r, c);
        text += "\n";
    }
    return text;
}

}  // namespace truth::detail
