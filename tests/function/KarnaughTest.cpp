// The Karnaugh model: cells and values, the groups of minimal forms (their
// cells and the rectangles they are drawn as), neighbours across the edges
// and the mirror axes, and the palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <stdexcept>
#include <tuple>

#include "function/Karnaugh.h"

using namespace truth;

namespace {

// +i: xi, -i: ¬xi
TTerm Term(std::initializer_list<int> literals) {
    TTerm t;
    for (int v : literals) {
        const int i = std::abs(v) - 1;
        t.care |= 1u << i;
        if (v > 0) t.positive |= 1u << i;
    }
    return t;
}

// The function a form stands for: a DNF's ones, a CNF's zeros.
TBitFunction FunctionOfForm(int n, bool cnf, const std::vector<TTerm>& terms) {
    TBitFunction f(n);
    for (int64_t row = 0; row < f.Rows(); ++row) {
        bool covered = false;
        for (const TTerm& t : terms) covered = covered || t.Covers(n, row, cnf);
        f.Set(row, covered != cnf);
    }
    return f;
}

std::string Cells(const TKarnaughModel& map, const TMapGroup& group) {
    std::string text;
    for (const TMapPlace& p : group.cells)
        text += (text.empty() ? "" : " ") + map.RowCode(size_t(p.row)) + "/" + map.ColCode(size_t(p.col));
    return text;
}

std::string Values(const TKarnaughModel& map) {
    std::string text;
    for (int r = 0; r < map.Rows(); ++r) {
        for (int c = 0; c < map.Cols(); ++c) text += map.Value(size_t(r), size_t(c)) ? '1' : '0';
        text += '/';
    }
    return text;
}

TEST(KarnaughModel, GroupsOfMinimalForms) {
    struct TGroupCase {
        TTerm term;
        const char* text;
        const char* cells;
        size_t pieces;
    };
    struct TCase {
        int n;
        bool cnf;
        const char* names;  // rows\columns
        const char* values;
        std::vector<TGroupCase> groups;
    };
    const TCase cases[] = {
        // ¬x4 takes the first and last columns, ¬x2¬x4 the four corners, x2x4 the middle.
        {4,
         false,
         "x1x2\\x3x4",
         "1001/1111/1111/1001/",
         {{Term({-4}), "¬x4", "00/00 00/10 01/00 01/10 11/00 11/10 10/00 10/10", 2},
          {Term({-2, -4}), "¬x2¬x4", "00/00 00/10 10/00 10/10", 4},
          {Term({2, 4}), "x2x4", "01/01 01/11 11/01 11/11", 1}}},
        // A CNF's groups are its zeros: (x1 ∨ x2)(¬x2 ∨ x3).
        {3,
         true,
         "x1\\x2x3",
         "0010/1110/",
         {{Term({1, 2}), "(x1 ∨ x2)", "0/00 0/01", 1}, {Term({-2, 3}), "(¬x2 ∨ x3)", "0/10 1/10", 1}}},
        // Five variables: ¬x4x5 takes columns 001 and 101, mirrored about the axis.
        {5,
         false,
         "x1x2\\x3x4x5",
         "01000010/01000010/01111110/01000010/",
         {{Term({-4, 5}), "¬x4x5", "00/001 00/101 01/001 01/101 11/001 11/101 10/001 10/101", 2},
          {Term({1, 2, 4}), "x1x2x4", "11/011 11/010 11/110 11/111", 1}}},
        // One variable: a column of its own.
        {1, false, "\\x1", "01/", {{Term({1}), "x1", "/1", 1}}},
        // The constant 0 has no groups.
        {2, false, "x1\\x2", "00/00/", {}},
    };
    for (const TCase& tc : cases) {
        SCOPED_TRACE(tc.names);
        std::vector<TTerm> terms;
        for (const TGroupCase& g : tc.groups) terms.push_back(g.term);
        TMinimalForm form;
        form.cnf = tc.cnf;
        form.variables = tc.n;
        form.terms = terms;
        const TKarnaughModel map = KarnaughModel(FunctionOfForm(tc.n, tc.cnf, terms), form);
        EXPECT_EQ(map.RowNames() + "\\" + map.ColNames(), tc.names);
        EXPECT_EQ(Values(map), tc.values);
        EXPECT_EQ(map.cnf, tc.cnf);
        ASSERT_EQ(map.groups.size(), tc.groups.size());
        for (size_t g = 0; g < tc.groups.size(); ++g) {
            const TMapGroup& group = map.groups[g];
            EXPECT_EQ(group.text, tc.groups[g].text);
            EXPECT_EQ(Cells(map, group), tc.groups[g].cells);
            EXPECT_EQ(group.pieces.size(), tc.groups[g].pieces) << group.text;
            EXPECT_EQ(group.colour, GroupColour(g));
            // The pieces hold exactly the group's cells, each once.
            std::multiset<std::pair<int, int>> inPieces, cells;
            for (const TMapPiece& p : group.pieces)
                for (int r = p.top; r <= p.bottom; ++r)
                    for (int c = p.left; c <= p.right; ++c) inPieces.insert({r, c});
            for (const TMapPlace& p : group.cells) {
                cells.insert({p.row, p.col});
                EXPECT_TRUE(map.Covers(g, size_t(p.row), size_t(p.col)));
                // Every cell of a group holds the form's value: 1 for a DNF, 0 for a CNF.
                EXPECT_NE(map.Value(size_t(p.row), size_t(p.col)), tc.cnf);
            }
            EXPECT_EQ(inPieces, cells) << group.text;
        }
    }
}

TEST(KarnaughModel, PiecesOpenTowardsTheEdgeTheGroupWrapsTo) {
    TMinimalForm form;
    form.variables = 4;
    form.terms = {Term({-4}), Term({-2, -4}), Term({2, 4}), Term({-1})};
    const TKarnaughModel map = KarnaughModel(FunctionOfForm(4, false, form.terms), form);
    // ¬x4: the left piece opens to the left, the right one to the right.
    const auto& wrap = map.groups[0].pieces;
    EXPECT_TRUE(wrap[0].openLeft && !wrap[0].openRight && !wrap[0].openTop && !wrap[0].openBottom);
    EXPECT_TRUE(wrap[1].openRight && !wrap[1].openLeft);
    // ¬x2¬x4: each corner opens both ways out.
    for (const TMapPiece& p : map.groups[1].pieces)
        EXPECT_TRUE((p.openLeft || p.openRight) && (p.openTop || p.openBottom));
    // x2x4 and ¬x1 (two whole rows at the top) are closed.
    for (size_t g : {2, 3}) {
        ASSERT_EQ(map.groups[g].pieces.size(), 1u);
        const TMapPiece& p = map.groups[g].pieces[0];
        EXPECT_FALSE(p.openLeft || p.openRight || p.openTop || p.openBottom);
    }
}

// Along an axis of Gray-coded positions: the positions beside p, the map's
// edges joined; with eight positions (three variables) also the one mirrored
// about the middle, and the ends of each half join as those of four do.
std::set<int> AxisNeighbours(int size, int p) {
    std::set<int> near;
    if (size == 1) return near;
    near.insert((p + 1) % size);
    near.insert((p + size - 1) % size);
    if (size == 8) {
        near.insert(7 - p);
        if (p % 4 == 0) near.insert(p + 3);
        if (p % 4 == 3) near.insert(p - 3);
    }
    return near;
}

TEST(KarnaughModel, NeighboursAcrossEdgesAndMirrorAxes) {
    struct TCase {
        int n;
        int rowMirror, colMirror;
    };
    for (const TCase tc : {TCase{2, 0, 0}, TCase{3, 0, 0}, TCase{4, 0, 0}, TCase{5, 0, 4}, TCase{6, 4, 4}}) {
        SCOPED_TRACE(tc.n);
        TMinimalForm form;
        form.variables = tc.n;
        const TKarnaughModel map = KarnaughModel(TBitFunction(tc.n), form);
        EXPECT_EQ(map.rowMirror, tc.rowMirror);
        EXPECT_EQ(map.colMirror, tc.colMirror);
        for (int r = 0; r < map.Rows(); ++r) {
            for (int c = 0; c < map.Cols(); ++c) {
                const std::vector<TMapPlace> near = map.Neighbours({r, c});
                // One neighbour a variable: the rows differ in exactly it.
                ASSERT_EQ(near.size(), size_t(tc.n));
                std::set<std::pair<int, int>> found, expected;
                const int64_t row = map.layout.TableRow(size_t(r), size_t(c));
                for (const TMapPlace& p : near) {
                    const int64_t other = map.layout.TableRow(size_t(p.row), size_t(p.col));
                    EXPECT_EQ(std::popcount(static_cast<uint64_t>(row ^ other)), 1);
                    found.insert({p.row, p.col});
                }
                for (int q : AxisNeighbours(map.Rows(), r)) expected.insert({q, c});
                for (int q : AxisNeighbours(map.Cols(), c)) expected.insert({r, q});
                EXPECT_EQ(found, expected) << r << "/" << c;
            }
        }
    }
}

TEST(KarnaughModel, OneToSixVariablesAndPlacesOnTheMap) {
    TMinimalForm form;
    EXPECT_THROW(KarnaughModel(TBitFunction(7), form), std::invalid_argument);
    EXPECT_THROW(KarnaughLayout(0), std::invalid_argument);
    const TKarnaughModel map = KarnaughModel(TBitFunction(4), form);
    EXPECT_THROW(map.Neighbours({4, 0}), std::out_of_range);
    EXPECT_THROW(map.Neighbours({0, -1}), std::out_of_range);
}

// The cells of a partly defined function: unspecified ones show "–", a
// group may run through them, and a total function keeps no mark.
TEST(KarnaughModel, UnspecifiedCellsAndGroupsThroughThem) {
    // f = (1-0- 01-1) with its minimal DNF ¬x1¬x2 ∨ x3, which takes the
    // unspecified rows 001 and 011 in.
    const TPartialFunction f = PartialVectorFunction("1-0-01-1");
    TMinimalForm form{false, 3, {Term({-1, -2}), Term({3})}, 3, true};
    const TKarnaughModel map = KarnaughModel(f, form);
    std::string shown;
    for (int r = 0; r < map.Rows(); ++r) {
        for (int c = 0; c < map.Cols(); ++c) shown += std::string(map.CellText(size_t(r), size_t(c))) + " ";
        shown += '/';
    }
    // Columns x2x3 in Gray order 00 01 11 10.
    EXPECT_EQ(shown, "1 – – 0 /0 1 1 – /");
    EXPECT_TRUE(map.Unspecified(0, 1));
    EXPECT_FALSE(map.Value(0, 1));
    EXPECT_FALSE(map.Unspecified(1, 0));
    ASSERT_EQ(map.groups.size(), 2u);
    EXPECT_EQ(Cells(map, map.groups[0]), "0/00 0/01");
    EXPECT_EQ(Cells(map, map.groups[1]), "0/01 0/11 1/01 1/11");
    ASSERT_EQ(map.groups[1].pieces.size(), 1u);
    EXPECT_EQ(map.groups[1].pieces[0].left, 1);
    EXPECT_EQ(map.groups[1].pieces[0].right, 2);

    const TKarnaughModel total = KarnaughModel(f.Completed(true), form);
    EXPECT_TRUE(total.unspecified.empty());
    EXPECT_EQ(Values(total), "1110/0111/");
    EXPECT_EQ(total.CellText(0, 1), "1");
}

// A map of a function restricted to some variables names them as the original.
TEST(KarnaughModel, VariablesNamedByTheirOriginalNumbers) {
    const TBitFunction f = FunctionOfForm(4, false, {Term({1, -2}), Term({3, 4})});
    TMinimalForm form{false, 4, {Term({1, -2}), Term({3, 4})}, 4, true};
    const TKarnaughModel map = KarnaughModel(f, form, {1, 2, 23, 24});
    EXPECT_EQ(map.RowNames(), "x1x2");
    EXPECT_EQ(map.ColNames(), "x23x24");
    ASSERT_EQ(map.groups.size(), 2u);
    EXPECT_EQ(map.groups[0].text, "x1¬x2");
    EXPECT_EQ(map.groups[1].text, "x23x24");
    EXPECT_EQ(KarnaughModel(f, form).ColNames(), "x3x4");
    TMinimalForm cnf{true, 4, {Term({-3, 4})}, 2, true};
    EXPECT_EQ(KarnaughModel(f, cnf, {2, 5, 7, 11}).groups[0].text, "(¬x7 ∨ x11)");
    for (const std::vector<int>& bad :
         std::vector<std::vector<int>>{{1, 2, 3}, {1, 3, 2, 4}, {0, 1, 2, 3}, {1, 1, 2, 3}})
        EXPECT_THROW(KarnaughModel(f, form, bad), std::invalid_argument);
}

TEST(KarnaughPalette, EveryGroupOfSixVariablesLooksApart) {
    // A minimal form of six variables has at most 32 terms.
    std::set<std::tuple<uint8_t, uint8_t, uint8_t, TGroupLine>> looks;
    for (size_t g = 0; g < 32; ++g) {
        const TRgb c = GroupColour(g);
        looks.insert({c.red, c.green, c.blue, GroupLine(g)});
    }
    EXPECT_EQ(looks.size(), 32u);
    // The first eight are solid, in colours of their own.
    std::set<std::string> first;
    for (size_t g = 0; g < 8; ++g) {
        first.insert(GroupColour(g).Hex());
        EXPECT_EQ(GroupLine(g), TGroupLine::Solid);
    }
    EXPECT_EQ(first.size(), 8u);
    EXPECT_EQ(GroupColour(0).Hex(), "#dc1e1e");
    EXPECT_EQ(GroupColour(8), GroupColour(0));
    EXPECT_EQ(GroupLine(8), TGroupLine::Dash);
    // Past 32, hues a golden angle apart, rounded as the window's toolkit
    // rounds them (hue 64 there).
    EXPECT_EQ(GroupColour(32), (TRgb{188, 200, 20}));
    EXPECT_NE(GroupColour(32), GroupColour(33));
}

}  // namespace

TEST(Karnaugh, LayoutIsGrayCoded) {
    const TKarnaughLayout four = KarnaughLayout(4);
    EXPECT_EQ(four.rowVars, 2);
    EXPECT_EQ(four.colVars, 2);
    EXPECT_EQ(four.rowCodes, (std::vector<uint32_t>{0, 1, 3, 2}));
    EXPECT_EQ(four.TableRow(2, 3), 0b1110);
    for (int n = 1; n <= 6; ++n) {
        const TKarnaughLayout k = KarnaughLayout(n);
        std::vector<int> seen(size_t{1} << n, 0);
        for (size_t r = 0; r < k.rowCodes.size(); ++r)
            for (size_t c = 0; c < k.colCodes.size(); ++c) {
                ++seen[static_cast<size_t>(k.TableRow(r, c))];
                // Neighbours, wrapping round, differ in one variable.
                const size_t right = (c + 1) % k.colCodes.size(), down = (r + 1) % k.rowCodes.size();
                if (k.colCodes.size() > 1) {
                    EXPECT_EQ(std::popcount(uint64_t(k.TableRow(r, c) ^ k.TableRow(r, right))), 1);
                }
                if (k.rowCodes.size() > 1) {
                    EXPECT_EQ(std::popcount(uint64_t(k.TableRow(r, c) ^ k.TableRow(down, c))), 1);
                }
            }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), int64_t{1} << n);
    }
    EXPECT_THROW(KarnaughLayout(7), std::invalid_argument);
}

// Five and six variables as four-variable parts, x1 (x1x2) fixed: every cell
// of the map once, the part's own layout Gray-coded, every group in each part
// as the cells it covers there, and the same cells in each part it touches.
TEST(KarnaughHalves, PartsOfFiveAndSixVariablesCarryTheMapAndItsGroups) {
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int n : {5, 6})
        for (int round = 0; round < 24; ++round) {
            const bool cnf = round % 2;
            std::vector<TTerm> terms;
            for (uint32_t t = 0, count = 1 + next(5); t < count; ++t) {
                TTerm term;
                for (int v = 0; v < n; ++v)
                    if (next(3)) {
                        term.care |= 1u << v;
                        if (next(2)) term.positive |= 1u << v;
                    }
                terms.push_back(term);
            }
            TBitFunction care(n);
            for (int64_t row = 0; row < care.Rows(); ++row) care.Set(row, round % 3 != 0 || next(5) != 0);
            const TPartialFunction f(FunctionOfForm(n, cnf, terms), care);
            TMinimalForm form;
            form.cnf = cnf;
            form.variables = n;
            form.terms = terms;
            const TKarnaughModel map = KarnaughModel(f, form);
            const std::vector<TMapHalf> halves = map.Halves();
            SCOPED_TRACE("n = " + std::to_string(n) + ", round " + std::to_string(round));
            ASSERT_EQ(halves.size(), n == 5 ? 2u : 4u);
            const std::vector<std::string> headings =
                n == 5 ? std::vector<std::string>{"x1 = 0", "x1 = 1"}
                       : std::vector<std::string>{"x1x2 = 00", "x1x2 = 01", "x1x2 = 11", "x1x2 = 10"};
            std::set<std::pair<int, int>> seen, grid;
            for (size_t h = 0; h < halves.size(); ++h) {
                const TMapHalf& half = halves[h];
                EXPECT_EQ(half.heading, headings[h]);
                EXPECT_TRUE(grid.insert({half.gridRow, half.gridCol}).second);
                // Parts next to each other in the arrangement differ in one bit.
                for (size_t o = 0; o < h; ++o)
                    if (std::abs(halves[o].gridRow - half.gridRow) + std::abs(halves[o].gridCol - half.gridCol) == 1)
                        EXPECT_EQ(std::popcount(halves[o].code ^ half.code), 1);
                const TKarnaughModel& part = half.map;
                ASSERT_EQ(part.layout.variables, 4);
                EXPECT_EQ(part.RowNames() + "\\" + part.ColNames(), n == 5 ? "x2x3\\x4x5" : "x3x4\\x5x6");
                ASSERT_EQ(half.places.size(), 16u);
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c) {
                        const TMapPlace place = half.places[size_t(r * 4 + c)];
                        EXPECT_TRUE(seen.insert({place.row, place.col}).second);
                        const int64_t row = map.layout.TableRow(size_t(place.row), size_t(place.col));
                        EXPECT_EQ(row, (int64_t{half.code} << 4) | part.layout.TableRow(size_t(r), size_t(c)));
                        EXPECT_EQ(part.CellText(size_t(r), size_t(c)),
                                  map.CellText(size_t(place.row), size_t(place.col)));
                        for (const TMapPlace& near : part.Neighbours({r, c})) {
                            const int64_t other = part.layout.TableRow(size_t(near.row), size_t(near.col));
                            EXPECT_EQ(std::popcount(uint64_t(other ^ part.layout.TableRow(size_t(r), size_t(c)))), 1);
                        }
                    }
            }
            EXPECT_EQ(seen.size(), size_t(map.Rows() * map.Cols()));
            for (size_t g = 0; g < map.groups.size(); ++g) {
                std::set<std::pair<int, int>> whole, fromParts;
                for (const TMapPlace& p : map.groups[g].cells) whole.insert({p.row, p.col});
                std::vector<uint32_t> touched;
                std::string cellsThere;
                for (const TMapHalf& half : halves) {
                    ASSERT_EQ(half.map.groups.size(), map.groups.size());
                    const TMapGroup& group = half.map.groups[g];
                    EXPECT_EQ(group.text, map.groups[g].text);
                    EXPECT_EQ(group.colour, map.groups[g].colour);
                    EXPECT_EQ(group.line, map.groups[g].line);
                    // The rectangles cover the part's cells, each once.
                    std::multiset<std::pair<int, int>> inPieces;
                    for (const TMapPiece& piece : group.pieces)
                        for (int r = piece.top; r <= piece.bottom; ++r)
                            for (int c = piece.left; c <= piece.right; ++c) inPieces.insert({r, c});
                    std::multiset<std::pair<int, int>> cells;
                    for (const TMapPlace& p : group.cells) {
                        cells.insert({p.row, p.col});
                        const TMapPlace place = half.places[size_t(p.row * 4 + p.col)];
                        EXPECT_TRUE(fromParts.insert({place.row, place.col}).second);
                    }
                    EXPECT_EQ(inPieces, cells);
                    if (group.cells.empty()) continue;
                    touched.push_back(half.code);
                    // The same rectangle in every part it touches.
                    if (cellsThere.empty()) cellsThere = Cells(half.map, group);
                    EXPECT_EQ(Cells(half.map, group), cellsThere) << group.text;
                }
                EXPECT_EQ(fromParts, whole) << map.groups[g].text;
                // The parts a group touches make a subcube of x1 (x1x2): one,
                // two that differ in one bit, or all.
                ASSERT_TRUE(std::has_single_bit(touched.size()));
                if (touched.size() == 2) EXPECT_EQ(std::popcount(touched[0] ^ touched[1]), 1);
            }
        }
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(KarnaughModel(TBitFunction(n), TMinimalForm{}).Halves().empty());
}
