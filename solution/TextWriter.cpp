// The solution as plain text for a terminal, every line within the width:
// paragraphs wrapped at words, a formula after an operator sign, tables split
// into blocks of columns that fit, each repeating the first column.
#include <algorithm>
#include <sstream>
#include <string_view>

#include "solution/DocumentWriter.h"

namespace truth::detail {
namespace {

// Code points of s, each as its bytes.
std::vector<std::string> CodePoints(std::string_view s) {
    std::vector<std::string> points;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80 && !points.empty()) points.back() += s[i];
        else points.emplace_back(1, s[i]);
    }
    return points;
}

bool IsOperator(std::string_view c) {
    static constexpr std::string_view kSigns[] = {"∨", "∧", "⊕", "→", "↔", "↓", "↑", "|", "&", "^", "+",
                                                  "=", "≤", "⇒", "~", ">", "<", "v", "−", ",", "·"};
    return std::find(std::begin(kSigns), std::end(kSigns), c) != std::end(kSigns);
}

bool IsValueMark(std::string_view c) { return c == "0" || c == "1" || c == "-" || c == "–" || c == "*"; }

// How willingly a line breaks before a code point: never, at a word (between
// the terms of a formula), inside parentheses, between literals, and, for a
// run of values only, anywhere.
enum TBreak { kNever = 0, kWord = 1, kInner = 2, kLiteral = 3, kAnywhere = 4 };

// A text as code points with the break allowed before each; the spaces where
// a line may break are dropped, and marked by `space` on the next point.
struct TFlow {
    std::vector<std::string> points;
    std::vector<int> breaks;
    std::vector<bool> space;

    /// Points [from, to) with the spaces between them, and their width.
    std::string Text(size_t from, size_t to) const {
        std::string s;
        for (size_t k = from; k < to; ++k) (k > from && space[k] ? s += ' ' : s) += points[k];
        return s;
    }
    size_t Columns(size_t from, size_t to) const {
        size_t w = to - from;
        for (size_t k = from + 1; k < to; ++k) w += space[k] ? 1 : 0;
        return w;
    }
};

TFlow Flow(const TInline& text) {
    TFlow flow;
    auto push = [&flow](const std::string& c, int level, bool space) {
        flow.points.push_back(c);
        flow.breaks.push_back(flow.points.size() == 1 ? kNever : level);
        flow.space.push_back(space);
    };
    bool space = false;  // a space where the line may break comes before the next point
    int spaceLevel = kNever;
    bool glued = false;  // the next point stays on the line of the one before
    bool inName = false;
    for (const TPiece& piece : text) {
        const std::vector<std::string> points = CodePoints(piece.text);
        int depth = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const std::string& c = points[i];
            if (c == " ") {
                if (flow.points.empty() || space || glued) continue;
                const std::string next = i + 1 < points.size() ? points[i + 1] : std::string();
                // A sign standing alone, in a formula or in words ("f(0) = 1").
                const bool sign =
                    IsOperator(next) && next != "," && (piece.math || i + 2 >= points.size() || points[i + 2] == " ");
                if (sign || next == "—") {
                    // "a ∨ b" breaks after the sign, not before it; a dash stays on the line of its word.
                    push(" ", kNever, false);
                    glued = true;
                } else {
                    // Inside parentheses a formula breaks only when its terms are
                    // too long, and so does a product "x1x3 · x4" after its "·".
                    space = true;
                    spaceLevel = piece.math && (depth > 0 || flow.points.back() == "·") ? kInner : kWord;
                }
                continue;
            }
            int level = kNever;
            if (!flow.points.empty() && !glued) {
                const std::string& before = flow.points.back();
                if (space) level = spaceLevel;
                else if (before == ")" && c == "(") level = piece.math && depth == 0 ? kWord : kInner;
                else if (IsOperator(before) && !IsOperator(c)) level = kInner;
                else if (c == "¬" || (c[0] >= 'a' && c[0] <= 'z' && before[0] >= '0' && before[0] <= '9'))
                    level = kLiteral;
                else if (IsValueMark(c) && IsValueMark(before) && !inName) level = kAnywhere;
            }
            push(c, level, space);
            space = glued = false;
            if (c.size() == 1 && ((c[0] >= 'a' && c[0] <= 'z') || (c[0] >= 'A' && c[0] <= 'Z'))) inName = true;
            else if (!IsValueMark(c)) inName = false;
            if (c == "(") ++depth;
            if (c == ")" && depth > 0) --depth;
        }
    }
    return flow;
}

// The flow broken into lines: the first `width` wide, the next ones
// `width - indent` and indented. A line breaks at the most willing level
// that makes its pieces fit, up to `deepest`; what does not fit even so
// stands on a line of its own.
std::vector<std::string> Wrap(const TFlow& flow, size_t width, size_t indent, int deepest) {
    std::vector<std::string> lines;
    const size_t n = flow.points.size();
    if (n == 0) return {""};
    indent = std::min(indent, width / 2);
    std::string line;
    size_t lineWidth = 0;
    auto room = [&] { return lines.empty() ? width : width - indent; };
    auto flush = [&] {
        lines.push_back((lines.empty() ? std::string() : std::string(indent, ' ')) + line);
        line.clear();
        lineWidth = 0;
    };
    // Splits [from, to) at its breaks of `level` and fills lines with the
    // pieces; a piece too long for a line is split one level deeper.
    auto fill = [&](auto&& self, size_t from, size_t to, int level) -> void {
        size_t start = from;
        for (size_t i = from + 1; i <= to; ++i) {
            if (i < to && flow.breaks[i] > level) continue;
            if (i < to && flow.breaks[i] == kNever) continue;
            const size_t pieceWidth = flow.Columns(start, i);
            const bool gap = lineWidth > 0 && flow.space[start];
            if (lineWidth + (gap ? 1 : 0) + pieceWidth <= room()) {
                if (gap) line += ' ';
                line += flow.Text(start, i);
                lineWidth += (gap ? 1 : 0) + pieceWidth;
            } else {
                if (lineWidth > 0) flush();
                if (pieceWidth <= room() || level >= deepest) {
                    line += flow.Text(start, i);
                    lineWidth = pieceWidth;
                } else {
                    self(self, start, i, level + 1);
                }
            }
            start = i;
        }
    };
    fill(fill, 0, n, kWord);
    if (lineWidth > 0 || lines.empty()) flush();
    return lines;
}

// The widest piece a flow breaks into at levels up to `deepest`.
size_t LongestPiece(const TFlow& flow, int deepest) {
    size_t longest = 0, start = 0;
    for (size_t i = 1; i <= flow.points.size(); ++i)
        if (i == flow.points.size() || (flow.breaks[i] != kNever && flow.breaks[i] <= deepest)) {
            longest = std::max(longest, flow.Columns(start, i));
            start = i;
        }
    return longest;
}

// A formula on its own line continues under its right side: after "f = ".
size_t FormulaIndent(const std::string& text, size_t width) {
    const size_t eq = text.find(" = ");
    if (eq == std::string::npos) return 4;
    const size_t w = Width(std::string_view(text).substr(0, eq + 3));
    return w <= width / 3 ? w : 4;
}

std::string Pad(const std::string& s, size_t width) {
    const size_t w = Width(s);
    return w < width ? s + std::string(width - w, ' ') : s;
}

// Columns [from, to) of a line as code points, for a grid laid out in fixed columns.
std::string Columns(const std::vector<std::string>& points, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < std::min(to, points.size()); ++i) s += points[i];
    return s;
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class TTextWriter : public TWriter {
public:
    TTextWriter(std::ostream& out, size_t width) : TWriter(out), width_(std::max<size_t>(width, 1)) {}
    void Begin(const TInline& title) override { Title(0, title); }
    void End() override {}
    void Heading(int level, const std::string& text) override { Title(level, Txt(text)); }
    void Title(int level, const TInline& text) {
        size_t widest = 0;
        for (const std::string& line : Wrap(Flow(text), width_, 0, kLiteral)) {
            out_ << line << "\n";
            widest = std::max(widest, Width(line));
        }
        if (level <= 1) out_ << std::string(widest, level == 0 ? '=' : '-') << "\n";
        out_ << "\n";
    }
    void Paragraph(const TInline& text) override {
        const bool formula = std::all_of(text.begin(), text.end(), [](const TPiece& p) { return p.math; });
        const size_t indent = formula ? FormulaIndent(Plain(text), width_) : 0;
        for (const std::string& line : Wrap(Flow(text), width_, indent, kLiteral)) out_ << line << "\n";
        out_ << "\n";
    }
    void Table(const TRow& header, const std::vector<TRow>& rows, bool) override {
        std::vector<const TRow*> all{&header};
        for (const TRow& row : rows) all.push_back(&row);
        size_t columns = 0;
        for (const TRow* row : all) columns = std::max(columns, row->size());
        if (columns == 0) return;
        // Each cell's flow; each column's natural width and its narrowest
        // without breaking a literal.
        std::vector<std::vector<TFlow>> flows(all.size(), std::vector<TFlow>(columns));
        std::vector<size_t> natural(columns, 0), body(columns, 0), values(columns, 0), narrowest(columns, 1);
        for (size_t r = 0; r < all.size(); ++r)
            for (size_t c = 0; c < all[r]->size(); ++c) {
                flows[r][c] = Flow((*all[r])[c]);
                const size_t w = Width(Plain((*all[r])[c]));
                natural[c] = std::max(natural[c], w);
                body[c] = std::max(body[c], r == 0 ? (w + 2) / 3 + 2 : w);
                if (r > 0) values[c] = std::max(values[c], w);
                narrowest[c] = std::max(narrowest[c], LongestPiece(flows[r][c], kLiteral));
            }
        // A column wraps no narrower than this, unless the width leaves
        // less: a header takes up to three lines over narrow values.
        constexpr size_t kComfortable = 16;
        std::vector<size_t> least(columns);
        for (size_t c = 0; c < columns; ++c)
            least[c] = std::min(natural[c], std::max(narrowest[c], std::min(body[c], kComfortable)));
        // The first column names the row and stands in every block; it
        // takes at most half the width.
        const size_t key = std::min(natural[0], width_ / 2);
        const size_t room = width_ > key + 2 ? width_ - key - 2 : 1;
        // Rather one block with values in two lines than blocks: the first
        // column of a block need not name its row alone (a group number).
        size_t all1 = 0, all2 = 0;
        std::vector<size_t> twoLines(columns);
        for (size_t c = 1; c < columns; ++c) {
            twoLines[c] = std::min(least[c], std::max(narrowest[c], (values[c] + 1) / 2));
            all1 += least[c] + 2;
            all2 += twoLines[c] + 2;
        }
        if (all1 > room + 2 && all2 <= room + 2) least = twoLines;
        // Blocks of columns at their least widths, then widened as they fit.
        std::vector<std::vector<size_t>> blocks;
        size_t used = 0;
        for (size_t c = 1; c < columns; ++c) {
            const size_t w = std::min(least[c], room);
            if (blocks.empty() || used + w + 2 > room + 2) {
                blocks.emplace_back();
                used = 0;
            }
            blocks.back().push_back(c);
            used += w + 2;
        }
        if (blocks.empty()) blocks.emplace_back();
        for (const std::vector<size_t>& block : blocks) {
            std::vector<size_t> cols{0};
            cols.insert(cols.end(), block.begin(), block.end());
            std::vector<size_t> widths;
            size_t total = 0;
            for (size_t c : cols) {
                widths.push_back(c == 0 ? key : natural[c]);
                total += widths.back();
            }
            total += 2 * (cols.size() - 1);
            // The widest column gives way first: first the headers wider
            // than their values, then the values, down to the least width.
            for (const bool keepValues : {true, false})
                while (total > width_) {
                    size_t widest = 0;
                    for (size_t i = 1; i < cols.size(); ++i) {
                        const size_t floor =
                            std::max(std::min(least[cols[i]], room), keepValues ? values[cols[i]] : size_t{0});
                        if (widths[i] > floor && (widest == 0 || widths[i] > widths[widest])) widest = i;
                    }
                    if (widest == 0) break;
                    --widths[widest];
                    --total;
                }
            PrintBlock(flows, cols, widths);
        }
    }
    void Triangle(const std::vector<std::string>& lines) override {
        // Too wide a triangle goes in bands of columns, one under the other.
        std::vector<std::vector<std::string>> points;
        size_t widest = 0;
        std::istringstream in(TriangleText(lines));
        for (std::string line; std::getline(in, line);) {
            points.push_back(CodePoints(line));
            widest = std::max(widest, points.back().size());
        }
        // An even band keeps the first line's values at the band's left edge.
        const size_t wide = std::max<size_t>(width_ - width_ % 2, 2);
        size_t from = 0;
        do {
            std::vector<std::string> band;
            for (const auto& line : points) band.push_back(TrimRight(Columns(line, from, from + wide)));
            while (!band.empty() && band.back().empty()) band.pop_back();
            for (const std::string& line : band) out_ << line << "\n";
            out_ << "\n";
            from += wide;
        } while (from < widest);
    }
    void Circuit(const TCircuitLayout& picture, const std::vector<std::string>& drawing) override {
        if (!picture.fits) {
            Paragraph(Txt(kCircuitTooLarge));
            return;
        }
        CircuitDrawing(
            drawing, !picture.dots.empty(), width_, [](std::ostream& out, const std::vector<std::string>& lines) {
                for (const std::string& line : lines) out << line << "\n";
                out << "\n";
            });
    }
    void Map(const TKarnaughModel& map) override {
        if (map.layout.variables >= 5) {
            out_ << MapHalvesText(map, width_);
            GroupParagraphs(map);
            return;
        }
        // The grid's columns after the row codes: a column code or a cell
        // each, one space before; a grid too wide goes in blocks of them.
        const size_t corner = Width(map.RowNames() + "\\" + map.ColNames());
        const size_t column = static_cast<size_t>(std::max(map.layout.colVars, 1)) + 1;
        const size_t count = map.layout.colCodes.size();
        const size_t fit = width_ > corner ? std::max<size_t>((width_ - corner) / column, 1) : 1;
        std::vector<std::vector<std::string>> lines;
        std::istringstream in(MapGridText(map));
        for (std::string line; std::getline(in, line);) lines.push_back(CodePoints(line));
        size_t first = 0;
        do {
            const size_t last = std::min(first + fit, count);
            for (const auto& line : lines)
                out_ << Columns(line, 0, corner) + Columns(line, corner + first * column, corner + last * column)
                     << "\n";
            out_ << "\n";
            first = last;
        } while (first < count);
        GroupParagraphs(map);
    }

private:
    // One block: the header, a rule, the rows, each cell wrapped to its column.
    void PrintBlock(const std::vector<std::vector<TFlow>>& flows, const std::vector<size_t>& cols,
                    const std::vector<size_t>& widths) {
        auto print = [&](const std::vector<TFlow>& row) {
            std::vector<std::vector<std::string>> cells;
            size_t height = 1;
            for (size_t i = 0; i < cols.size(); ++i) {
                cells.push_back(row[cols[i]].points.empty() ? std::vector<std::string>{""}
                                                            : Wrap(row[cols[i]], widths[i], 0, kAnywhere));
                height = std::max(height, cells.back().size());
            }
            for (size_t k = 0; k < height; ++k) {
                std::string text;
                for (size_t i = 0; i < cols.size(); ++i) {
                    const std::string cell = k < cells[i].size() ? cells[i][k] : std::string();
                    text += i + 1 < cols.size() ? Pad(cell, widths[i]) + "  " : cell;
                }
                out_ << (k == 0 ? text : TrimRight(text)) << "\n";
            }
        };
        print(flows[0]);
        std::string rule;
        for (size_t i = 0; i < widths.size(); ++i)
            rule += std::string(widths[i], '-') + (i + 1 < widths.size() ? "  " : "");
        out_ << rule << "\n";
        for (size_t r = 1; r < flows.size(); ++r) print(flows[r]);
        out_ << "\n";
    }

    size_t width_;
};

}  // namespace

std::unique_ptr<TWriter> MakeTextWriter(std::ostream& out, size_t width) {
    return std::make_unique<TTextWriter>(out, width);
}

}  // namespace truth::detail
