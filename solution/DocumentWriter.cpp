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

std::string TMapView::Code(uint32_t value, int bits) {
    std::string text;
    for (int b = bits - 1; b >= 0; --b) text += ((value >> b) & 1) ? '1' : '0';
    return text;
}

std::string TMapView::CellList(const TMapGroup& g) const {
    std::string text;
    for (size_t r = 0; r < layout.rowCodes.size(); ++r)
        for (size_t c = 0; c < layout.colCodes.size(); ++c)
            if (g.cells[r][c]) text += (text.empty() ? "" : " ") + RowCode(r) + "/" + ColCode(c);
    return text;
}

void TWriter::GroupParagraphs(const TMapView& map) {
    for (size_t g = 0; g < map.groups.size(); ++g)
        Paragraph(Txt("Группа " + std::to_string(g + 1) + ": ") + Math(map.groups[g].term) +
                  Txt(", клетки (строка/столбец): " + map.CellList(map.groups[g])));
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

std::string MapGridText(const TMapView& map) {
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

}  // namespace truth::detail
