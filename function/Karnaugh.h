// The Karnaugh map of a function of up to six variables as every front end
// shows it: the layout (which table row each cell shows), the cells with
// their values, the groups of a minimal form (which cells each term covers,
// split into rectangles where it wraps around an edge), the mirror axes of
// five and six variables, and the palette the groups are told apart by.
// Built once; the command line prints it, the window draws it, the documents
// write it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "function/Analysis.h"
#include "function/MinimalForm.h"
#include "function/Partial.h"

namespace truth {

/// A Karnaugh map of n <= 6 variables: rows take x1..x(rowVars), columns the
/// rest, each in Gray-code order.
struct TKarnaughLayout {
    int variables = 0;
    int rowVars = 0, colVars = 0;
    std::vector<uint32_t> rowCodes;  ///< the row variables' values, top to bottom
    std::vector<uint32_t> colCodes;  ///< the column variables' values, left to right
    /// The table row (as in the truth table) shown in map cell (r, c).
    int64_t TableRow(size_t r, size_t c) const { return (int64_t{rowCodes[r]} << colVars) | colCodes[c]; }
};
TKarnaughLayout KarnaughLayout(int n);

/// A colour as red, green and blue, 0..255 each.
struct TRgb {
    uint8_t red = 0, green = 0, blue = 0;
    /// "#dc1e1e"
    std::string Hex() const;
    bool operator==(const TRgb&) const = default;
};

/// How a group's outline is drawn: with its colour, it tells the group apart.
enum class TGroupLine { Solid, Dash, Dot, DashDot };

/// The palette of the groups: eight colours that stay apart; past them the
/// colours come again with another line, and past 32 groups (more than a
/// minimal form of six variables has) hues a golden angle apart.
TRgb GroupColour(size_t group);
TGroupLine GroupLine(size_t group);

/// A cell of the map by its place: map row and column.
struct TMapPlace {
    int row = 0, col = 0;
    bool operator==(const TMapPlace&) const = default;
};

/// A rectangle of map cells [top, bottom] x [left, right], and which of its
/// sides continue across the map's edge (the group goes on at the opposite
/// edge).
struct TMapPiece {
    int top = 0, bottom = 0, left = 0, right = 0;
    bool openTop = false, openBottom = false, openLeft = false, openRight = false;
};

/// One term of the minimal form on the map.
struct TMapGroup {
    TTerm term;
    std::string text;              ///< the term in course notation
    std::vector<TMapPlace> cells;  ///< the cells it covers, row by row
    /// The same cells as rectangles of cells side by side on the drawn map:
    /// a group is split where it wraps around an edge or lies on both sides
    /// of a mirror axis apart from it.
    std::vector<TMapPiece> pieces;
    TRgb colour;
    TGroupLine line = TGroupLine::Solid;
};

/// How every drawing marks a cell whose value is not specified.
inline constexpr std::string_view kUnspecifiedMark = "–";

struct TMapHalf;

/// The map of f with the groups of its minimal DNF (ones) or CNF (zeros).
struct TKarnaughModel {
    TKarnaughLayout layout;
    bool cnf = false;             ///< the groups are of zeros, the terms sums
    std::vector<uint8_t> values;  ///< by cell, row by row; 0 where unspecified
    /// By cell, row by row: 1 where the value is not specified. Empty when
    /// every value is (a total function).
    std::vector<uint8_t> unspecified;
    /// The original numbers of the map's variables, x1 first: the map of a
    /// function restricted to some variables names them as the original.
    std::vector<int> names;
    std::vector<TMapGroup> groups;  ///< in the order of the form's terms
    /// With three variables on an axis, cells mirrored about its middle are
    /// neighbours too: the axis lies after this many rows (columns), 0 when
    /// the axis has fewer variables.
    int rowMirror = 0, colMirror = 0;

    int Rows() const { return static_cast<int>(layout.rowCodes.size()); }
    int Cols() const { return static_cast<int>(layout.colCodes.size()); }
    bool Value(size_t r, size_t c) const { return values[r * layout.colCodes.size() + c]; }
    bool Unspecified(size_t r, size_t c) const {
        return !unspecified.empty() && unspecified[r * layout.colCodes.size() + c];
    }
    /// What the cell shows: "0", "1" or kUnspecifiedMark.
    std::string_view CellText(size_t r, size_t c) const {
        return Unspecified(r, c) ? kUnspecifiedMark : Value(r, c) ? "1" : "0";
    }
    /// Whether group g covers cell (r, c) (one of its `cells`).
    bool Covers(size_t g, size_t r, size_t c) const;
    /// The Gray codes of row r and column c: "01", "110".
    std::string RowCode(size_t r) const;
    std::string ColCode(size_t c) const;
    /// The variables down the side and across the top: "x1x2", "x3x4"
    /// (with `names`, "x1x2", "x23x24").
    std::string RowNames() const;
    std::string ColNames() const;
    /// The cells whose table rows differ from that of `cell` in one variable,
    /// one a variable, x1 first: the cells beside it and across the edges,
    /// and with three variables on an axis the one mirrored about its middle
    /// and, at the ends of a half, the other end of that half. A place off
    /// the map throws std::out_of_range.
    std::vector<TMapPlace> Neighbours(TMapPlace cell) const;
    /// Five and six variables as four-variable maps, one for each value of
    /// x1 (x1x2); empty with fewer variables. See TMapHalf.
    std::vector<TMapHalf> Halves() const;
};

/// One four-variable part of a map of five or six variables: x1 (x1x2)
/// fixed, rows x2x3 (x3x4), columns x4x5 (x5x6). Its `map` holds every group
/// of the whole map in the same order, colour and line, each with the cells
/// it covers in this part (none when it lies elsewhere) and the rectangles
/// they make here: a group is a rectangle in one part or the same rectangle
/// in parts whose codes differ in one bit.
struct TMapHalf {
    uint32_t code = 0;             ///< the value of x1 (x1x2)
    std::string heading;           ///< "x1 = 0", "x1x2 = 01"
    int gridRow = 0, gridCol = 0;  ///< where it stands: side by side, or 2x2 with neighbours next to each other
    TKarnaughModel map;
    std::vector<TMapPlace> places;  ///< by cell of `map`, row by row: the cell of the whole map
};

/// `f` has 1 to 6 variables (otherwise std::invalid_argument); `form` gives
/// the groups, one a term: a minimal DNF (f's ones) or CNF (its zeros); a
/// group may take in unspecified cells. `names` are the original numbers
/// of f's variables (empty: 1..N; otherwise one per variable, ascending,
/// else std::invalid_argument); labels and terms then use them.
TKarnaughModel KarnaughModel(const TPartialFunction& f, const TMinimalForm& form, const std::vector<int>& names = {});
TKarnaughModel KarnaughModel(const TBitFunction& f, const TMinimalForm& form, const std::vector<int>& names = {});

}  // namespace truth
