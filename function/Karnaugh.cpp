/*
 * Turns a Boolean function and its minimal form into a Karnaugh map that is ready to draw.
 * KarnaughModel lays both axes out in Gray code, copies the function's values cell by cell, then
 * turns each term of the form into a group with its cells, rectangles, colour and line style. The
 * rectangles come from the runs of touched rows and columns, and are marked open where a group
 * wraps round an edge. Halves works on a finished model and cuts a map of five or six variables
 * into four-variable maps, so it needs the values and groups already filled in.
 */
#include "function/Karnaugh.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "function/Notation.h"
#include "function/Texts.h"

namespace truth {

namespace {

constexpr TRgb kColours[] = {{220, 30, 30},
                             {30, 90, 230},
                             {20, 150, 40},
                             {230, 130, 0},
                             {150, 40, 190},
                             {0, 150, 160},
                             {140, 80, 30},
                             {220, 30, 150}};
constexpr TGroupLine kLines[] = {TGroupLine::Solid, TGroupLine::Dash, TGroupLine::Dot, TGroupLine::DashDot};

// Hue 0..359, saturation and value 0..255 to RGB, rounded as Qt's QColor
// does it, so that the window's colours stay what they were.
TRgb FromHsv(int hue, int saturation, int value) {
    // The integer part of h picks one of six 60-degree sectors and f is the position within it;
    // hues from 300 up fall to the default case.
    const double h = hue / 60.0, s = saturation / 255.0, v = value / 255.0;
    const int i = static_cast<int>(h);
    const double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = 0, g = 0, b = 0;
    switch (i) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
    auto byte = [](double x) {
        // Qt keeps 16 bits a channel and rounds them to 8.
        const long wide = std::lround(x * 65535);
        // Subtracting wide >> 8 keeps full intensity in range: 65535 - 255 + 128 = 65408, which
        // shifts to 255. Without it the sum would shift to 256 and wrap to 0 in a uint8_t.
        return static_cast<uint8_t>((wide - (wide >> 8) + 0x80) >> 8);
    };
    return {byte(r), byte(g), byte(b)};
}

// Writes the highest bit first, with leading zeros: value 2 in 3 bits is "010". Zero bits give an
// empty text, which is the row code of a one-variable map.
std::string Code(uint32_t value, int bits) {
    std::string text;
    for (int b = bits - 1; b >= 0; --b) text += ((value >> b) & 1) ? '1' : '0';
    return text;
}

// `first` counts from 1. An empty `names` means that the variables carry their own positions as
// numbers.
std::string Names(const std::vector<int>& names, int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i)
        text += VariableName(names.empty() ? i : names[static_cast<size_t>(i - 1)]);
    return text;
}

// The position of each value along an axis in Gray-code order.
std::vector<int> Positions(const std::vector<uint32_t>& codes) {
    // The inverse of the code list. The codes must be a permutation of 0..size-1, because each is
    // used as an index: 0, 1, 3, 2, 6, 7, 5, 4 gives 0, 1, 3, 2, 7, 6, 4, 5.
    std::vector<int> at(codes.size());
    for (size_t k = 0; k < codes.size(); ++k) at[codes[k]] = static_cast<int>(k);
    return at;
}

// The runs of consecutive set positions of `covered` (one axis of a map),
// as [first, last] pairs; positions past the end do not join the start.
std::vector<std::pair<int, int>> AxisRuns(const std::vector<bool>& covered) {
    std::vector<std::pair<int, int>> runs;
    const int size = static_cast<int>(covered.size());
    for (int i = 0; i < size; ++i) {
        if (!covered[static_cast<size_t>(i)]) continue;
        int last = i;
        while (last + 1 < size && covered[static_cast<size_t>(last + 1)]) ++last;
        runs.push_back({i, last});
        // Position last + 1 is unset or past the end, so the search can go on after the run.
        i = last;
    }
    return runs;
}

// A term is a subcube: its cells are the product of the rows and the
// columns it touches, as rectangles of runs of them.
std::vector<TMapPiece> Pieces(const std::vector<TMapPlace>& cells, int rows, int cols) {
    std::vector<bool> rowSet(static_cast<size_t>(rows)), colSet(static_cast<size_t>(cols));
    for (const TMapPlace& cell : cells)
        rowSet[static_cast<size_t>(cell.row)] = colSet[static_cast<size_t>(cell.col)] = true;
    std::vector<TMapPiece> pieces;
    if (cells.empty()) return pieces;
    for (const auto& [top, bottom] : AxisRuns(rowSet)) {
        for (const auto& [left, right] : AxisRuns(colSet)) {
            TMapPiece piece{top, bottom, left, right};
            // Open towards an edge when the group goes on at the opposite edge.
            const bool wholeRows = top == 0 && bottom == rows - 1;
            const bool wholeCols = left == 0 && right == cols - 1;
            // With rows 0 and 3 of 4 touched there are two runs: the upper piece is open at the
            // top because the last row is set, the lower one at the bottom because the first row
            // is set. A run over the whole axis has nothing to continue into and stays closed.
            piece.openTop = !wholeRows && top == 0 && rowSet.back();
            piece.openBottom = !wholeRows && bottom == rows - 1 && rowSet.front();
            piece.openLeft = !wholeCols && left == 0 && colSet.back();
            piece.openRight = !wholeCols && right == cols - 1 && colSet.front();
            pieces.push_back(piece);
        }
    }
    return pieces;
}

}  // namespace

TKarnaughLayout KarnaughLayout(int n) {
    if (n < 1 || n > 6) throw std::invalid_argument("a Karnaugh map has 1 to 6 variables");
    TKarnaughLayout k;
    k.variables = n;
    // The first n / 2 variables go to the rows and the rest to the columns, so five variables give
    // 4 rows by 8 columns, and one variable gives a single row with code 0.
    k.rowVars = n / 2;
    k.colVars = n - k.rowVars;
    // i ^ (i >> 1) is the Gray code: 0, 1, 3, 2 for two variables. Neighbouring positions differ
    // in one bit, and so do the last and the first, which lets groups wrap round the edges.
    for (uint32_t i = 0; i < (1u << k.rowVars); ++i) k.rowCodes.push_back(i ^ (i >> 1));
    for (uint32_t i = 0; i < (1u << k.colVars); ++i) k.colCodes.push_back(i ^ (i >> 1));
    return k;
}

std::string TRgb::Hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#";
    for (uint8_t channel : {red, green, blue}) {
        text += kDigits[channel >> 4];
        text += kDigits[channel & 15];
    }
    return text;
}

// Colour and line style together tell the first 32 groups apart: the colour changes with every
// group, the line after every eight, so group 9 has the second colour and a dashed line. Later
// groups get computed hues, 64 for group 32; as 137 and 360 share no factor, a hue comes back only
// after 360 groups.
TRgb GroupColour(size_t group) {
    if (group < std::size(kColours) * std::size(kLines)) return kColours[group % std::size(kColours)];
    return FromHsv(static_cast<int>((group * 137) % 360), 230, 200);
}

TGroupLine GroupLine(size_t group) { return kLines[(group / std::size(kColours)) % std::size(kLines)]; }

bool TKarnaughModel::Covers(size_t g, size_t r, size_t c) const {
    const TMapPlace place{static_cast<int>(r), static_cast<int>(c)};
    return std::find(groups[g].cells.begin(), groups[g].cells.end(), place) != groups[g].cells.end();
}

std::string TKarnaughModel::RowCode(size_t r) const { return Code(layout.rowCodes[r], layout.rowVars); }
std::string TKarnaughModel::ColCode(size_t c) const { return Code(layout.colCodes[c], layout.colVars); }
std::string TKarnaughModel::RowNames() const { return Names(names, 1, layout.rowVars); }
std::string TKarnaughModel::ColNames() const { return Names(names, layout.rowVars + 1, layout.colVars); }

// Flips one variable at a time, row variables first, so there is one neighbour per variable. On an
// axis of eight they need not be adjacent: position 1 (code 001) leads to positions 6, 2 and 0. A
// cell outside the map makes at() throw.
std::vector<TMapPlace> TKarnaughModel::Neighbours(TMapPlace cell) const {
    const std::vector<int> rowAt = Positions(layout.rowCodes), colAt = Positions(layout.colCodes);
    const uint32_t row = layout.rowCodes.at(static_cast<size_t>(cell.row));
    const uint32_t col = layout.colCodes.at(static_cast<size_t>(cell.col));
    std::vector<TMapPlace> near;
    for (int b = layout.rowVars - 1; b >= 0; --b) near.push_back({rowAt[row ^ (1u << b)], cell.col});
    for (int b = layout.colVars - 1; b >= 0; --b) near.push_back({cell.row, colAt[col ^ (1u << b)]});
    return near;
}

std::vector<TMapHalf> TKarnaughModel::Halves() const {
    std::vector<TMapHalf> halves;
    const int n = layout.variables;
    if (n < 5 || values.empty()) return halves;
    const int fixed = n - 4;  // x1, or x1x2
    const std::vector<int> rowAt = Positions(layout.rowCodes), colAt = Positions(layout.colCodes);
    std::vector<int> all = names;
    if (all.empty())
        for (int i = 1; i <= n; ++i) all.push_back(i);
    const std::string fixedNames = Names(all, 1, fixed);
    for (uint32_t k = 0; k < (1u << fixed); ++k) {
        TMapHalf half;
        // The parts are made in Gray order, 00, 01, 11, 10, while the grid place below follows
        // from the code and not from k: the third part, 11, goes to row 1, column 1.
        half.code = k ^ (k >> 1);
        half.heading = fixedNames + " = " + Code(half.code, fixed);
        // Side by side for x1; for x1x2 00 01 over 10 11, so that parts next
        // to each other differ in one bit.
        half.gridRow = fixed == 1 ? 0 : static_cast<int>(half.code >> 1);
        half.gridCol = fixed == 1 ? static_cast<int>(half.code) : static_cast<int>(half.code & 1);
        TKarnaughModel& part = half.map;
        part.layout = KarnaughLayout(4);
        part.cnf = cnf;
        // The part keeps the numbers of its own four variables; left empty, its names would start
        // again from x1.
        part.names.assign(all.begin() + fixed, all.end());
        const bool partial = !unspecified.empty();
        for (size_t r = 0; r < 4; ++r)
            for (size_t c = 0; c < 4; ++c) {
                // The fixed variables are the highest bits of the table row, the part's four the
                // lowest. The row is then split into the big map's row and column codes: for n =
                // 5, row 23 has row code 23 >> 3 = 2 at position 3 and column code 23 & 7 = 7 at
                // position 5.
                const int64_t row = (int64_t{half.code} << 4) | part.layout.TableRow(r, c);
                const TMapPlace place{rowAt[static_cast<size_t>(row >> layout.colVars)],
                                      colAt[static_cast<size_t>(row & ((int64_t{1} << layout.colVars) - 1))]};
                half.places.push_back(place);
                part.values.push_back(Value(size_t(place.row), size_t(place.col)));
                if (partial) part.unspecified.push_back(Unspecified(size_t(place.row), size_t(place.col)));
            }
        for (size_t g = 0; g < groups.size(); ++g) {
            // The copy keeps term, text, colour and line, so a group looks the same in each part.
            // One that misses this part is still added, without cells, which keeps group indices
            // equal to those of the big map.
            TMapGroup group = groups[g];
            group.cells.clear();
            for (size_t i = 0; i < half.places.size(); ++i)
                if (Covers(g, size_t(half.places[i].row), size_t(half.places[i].col)))
                    group.cells.push_back({static_cast<int>(i / 4), static_cast<int>(i % 4)});
            group.pieces = Pieces(group.cells, 4, 4);
            part.groups.push_back(std::move(group));
        }
        halves.push_back(std::move(half));
    }
    return halves;
}

TKarnaughModel KarnaughModel(const TBitFunction& f, const TMinimalForm& form, const std::vector<int>& names) {
    return KarnaughModel(TPartialFunction(f), form, names);
}

TKarnaughModel KarnaughModel(const TPartialFunction& f, const TMinimalForm& form, const std::vector<int>& names) {
    TKarnaughModel map;
    map.layout = KarnaughLayout(f.Variables());
    map.cnf = form.cnf;
    const int n = f.Variables(), rows = map.Rows(), cols = map.Cols();
    if (!names.empty()) {
        // One number per variable, from 1 up and strictly ascending, so duplicates are refused
        // too.
        bool ascending = names.size() == static_cast<size_t>(n) && names[0] >= 1;
        for (size_t i = 1; ascending && i < names.size(); ++i) ascending = names[i - 1] < names[i];
        if (!ascending) throw std::invalid_argument("a Karnaugh map's variable numbers are one a variable, ascending");
        map.names = names;
    }
    // An axis of three variables is mirrored about its middle: positions p and 7 - p differ only
    // in the highest bit. Shorter axes get 0 for no mirror.
    map.rowMirror = map.layout.rowVars >= 3 ? rows / 2 : 0;
    map.colMirror = map.layout.colVars >= 3 ? cols / 2 : 0;
    const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(cols);
    map.values.resize(cells);
    // Left empty for a total function; Halves takes that emptiness as the sign that no cell is
    // unspecified.
    if (!f.Total()) map.unspecified.resize(cells);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int64_t row = map.layout.TableRow(size_t(r), size_t(c));
            map.values[static_cast<size_t>(r * cols + c)] = f.At(row);
            if (!f.Total()) map.unspecified[static_cast<size_t>(r * cols + c)] = !f.Specified(row);
        }

    const TFormKind kind = form.cnf ? TFormKind::MinimalCnf : TFormKind::MinimalDnf;
    for (const TTerm& term : form.terms) {
        TMapGroup group;
        group.term = term;
        AppendTerm(group.text, kind, TNotation::Course, {term.care, term.positive});
        group.text = RenamedVariables(group.text, map.names);
        // The size before push_back is the index this group will get, so colour and line follow
        // the order of the terms.
        group.colour = GroupColour(map.groups.size());
        group.line = GroupLine(map.groups.size());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (term.Covers(n, map.layout.TableRow(size_t(r), size_t(c)), form.cnf)) group.cells.push_back({r, c});
        group.pieces = Pieces(group.cells, rows, cols);
        map.groups.push_back(std::move(group));
    }
    return map;
}

}  // namespace truth
