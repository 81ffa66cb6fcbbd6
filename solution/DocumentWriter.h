// What the solution documents (solution/SolutionDocument.cpp) are written
// with: the calls a document makes and the text they carry. Each format has
// its writer in a file of its own (TextWriter.cpp, MarkdownWriter.cpp,
// LatexWriter.cpp, HtmlWriter.cpp). Private to solution/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "function/CircuitLayout.h"
#include "function/Karnaugh.h"
#include "solution/QuineCube.h"

namespace truth::detail {

// ---------------------------------------------------------------------------
// Inline text: plain words and formulas, which LaTeX sets in math mode.

struct TPiece {
    std::string text;
    bool math = false;
    /// The program's own text (a formula as typed): printed as it is, with
    /// no subscripts where the format sets the variables' numbers so.
    bool verbatim = false;
};
using TInline = std::vector<TPiece>;

inline TInline Txt(std::string text) { return {TPiece{std::move(text), false, false}}; }
inline TInline Math(std::string text) { return {TPiece{std::move(text), true, false}}; }
inline TInline Verbatim(std::string text) { return {TPiece{std::move(text), false, true}}; }
inline TInline operator+(TInline a, const TInline& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using TRow = std::vector<TInline>;

/// The term of a cube of the methods in course notation: a conjunction
/// (on the ones) or a disjunction (on the zeros, `cnf`).
std::string CubeTerm(const TQuineCube& cube, bool cnf);

/// Columns a text takes on a terminal: one per code point.
size_t Width(std::string_view s);

/// The pieces' texts one after another.
std::string Plain(const TInline& text);

/// About how wide a cell's text is set, in ems of its font: enough to tell
/// whether a table fits a page.
double WidthEm(const TInline& text);

/// Blocks [first, last) of the columns after the first `keys` (which name the
/// rows and are repeated before each block) such that the keys and a block
/// fit in `room`; one block of all of them when the table fits or has at
/// most three such columns.
std::vector<std::pair<size_t, size_t>> ColumnBlocks(const std::vector<double>& widths, size_t keys, double room);

// ---------------------------------------------------------------------------
// The Karnaugh map as the writers print it (the map itself is the core's,
// function/Karnaugh.h).

/// What cell (r, c) shows: "0", "1" or the mark of an unspecified value.
inline std::string CellText(const TKarnaughModel& map, size_t r, size_t c) { return std::string(map.CellText(r, c)); }

/// The group's cells as "row/column" codes, row by row; on a map of five
/// or six variables "part:row/column" with the part's x1 (x1x2) code, part
/// by part.
/// With `parts` false, the whole map's codes whatever its size.
std::string CellList(const TKarnaughModel& map, const TMapGroup& group, bool parts = true);
/// Whether group g covers the cell at (r, c), which may lie one step off the
/// map: that place is the cell at the opposite edge (the map wraps around),
/// unless the group takes the whole line there; then its outline closes at
/// the edge. The pictures leave a side open where this holds across an edge.
bool CoversAcross(const TKarnaughModel& map, size_t g, int r, int c);
/// How CellList reads: "клетки (строка/столбец)", "клетки (x1: строка/столбец)",
/// the variables as a formula, so that each format writes them its own way.
TInline CellCaptionInline(const TKarnaughModel& map, bool parts = true);

// ---------------------------------------------------------------------------
// The writers. Each turns the same calls into its format.

class TWriter {
public:
    explicit TWriter(std::ostream& out) : out_(out) {}
    virtual ~TWriter() = default;
    /// The document and its title, whose formulas are set as the format sets them.
    virtual void Begin(const TInline& title) = 0;
    virtual void End() = 0;
    virtual void Heading(int level, const std::string& text) = 0;
    virtual void Paragraph(const TInline& text) = 0;
    /// A table; `wide` asks for the last column to wrap (LaTeX).
    virtual void Table(const TRow& header, const std::vector<TRow>& rows, bool wide = false) = 0;
    /// The Zhegalkin triangle: line k starts k half-steps to the right.
    virtual void Triangle(const std::vector<std::string>& lines) = 0;
    virtual void Map(const TKarnaughModel& map) = 0;
    /// Whether Map draws a map of five or six variables as its parts
    /// (TKarnaughModel::Halves); otherwise the whole map, as the window does.
    virtual bool MapInParts() const { return true; }
    /// The picture of a circuit (`picture`, in pixels) or its drawing in
    /// characters (CircuitTextDrawing; empty where it has none), each
    /// format the one it can show, or a sentence why it shows none: the
    /// listing that follows stands for it then.
    virtual void Circuit(const TCircuitLayout& picture, const std::vector<std::string>& drawing) = 0;

protected:
    /// A paragraph per group of the map: its term and its cells.
    void GroupParagraphs(const TKarnaughModel& map);
    /// The drawing in characters within a text `width` wide: its lines
    /// through `lines` (each format sets them as preformatted text), then
    /// what its signs of branches (if it `branches`) and crossings mean; or
    /// the sentence why there is none.
    void CircuitDrawing(const std::vector<std::string>& drawing, bool branches, size_t width,
                        void (*lines)(std::ostream&, const std::vector<std::string>&));

    std::ostream& out_;
};

inline constexpr const char* kCircuitTooLarge = "Схема слишком велика для рисунка; её элементы перечислены в таблице.";

/// The triangle as lines of text, line k indented by k spaces.
std::string TriangleText(const std::vector<std::string>& lines);

/// The map as a grid of text: codes of the columns on top, of the rows on
/// the left.
std::string MapGridText(const TKarnaughModel& map);

/// A map of five or six variables as the grids of its parts (Halves()), each
/// under its heading: side by side with blank columns between where they fit
/// in `width`, otherwise one under another.
std::string MapHalvesText(const TKarnaughModel& map, size_t width);

/// Plain text for a terminal: underlined headings, tables aligned in columns,
/// every line at most `width` code points but for a word longer than that.
std::unique_ptr<TWriter> MakeTextWriter(std::ostream& out, size_t width);
std::unique_ptr<TWriter> MakeMarkdownWriter(std::ostream& out);
/// A whole LaTeX document for pdflatex.
std::unique_ptr<TWriter> MakeLatexWriter(std::ostream& out);
/// One standalone HTML page; with `svgMap`, the maps as inline SVG.
std::unique_ptr<TWriter> MakeHtmlWriter(std::ostream& out, bool svgMap);

}  // namespace truth::detail
