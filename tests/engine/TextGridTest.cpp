/*
 * Checks the text grid as a store where the last write to a cell decides what it reads, whether
 * that write was a single cell or a whole block. The first tests take fixed cases: counts kept
 * apart from the stored cells, blocks and single writes hiding each other, and repeated huge fills
 * that must not pile up. The last one sends random writes to both the grid and a std::map, then
 * demands that the different ways of reading the grid agree with the map.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "engine/TextGrid.h"

using namespace truth;

namespace {

TEST(TextGrid, CountsNeverGoBelowOneAndNeverEraseCells) {
    TTextGrid g;
    EXPECT_EQ(g.ColCount(), 1);
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.Cells(0, 0), "");
    g.SetCells(5, 7, "a");
    EXPECT_EQ(g.RowCount(), 1) << "writing a cell changes no count";
    g.SetRowCount(-3);
    g.SetColCount(0);
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.ColCount(), 1);
    // Growing to 10 rows and shrinking to 2 puts row 7 inside the count and then outside it, and
    // the cell must survive both.
    g.SetRowCount(10);
    g.SetRowCount(2);
    EXPECT_EQ(g.Cells(5, 7), "a") << "cells outside the counts stay stored";
    // A negative index is treated differently by the two directions: reading gives empty text,
    // writing throws.
    EXPECT_EQ(g.Cells(-1, 0), "");
    EXPECT_THROW(g.SetCells(-1, 0, "x"), std::out_of_range);
}

TEST(TextGrid, NewerWritesWinOverOlderBlocksAndTheOtherWayRound) {
    TTextGrid g;
    g.SetCells(1, 2, "old");
    // Row 2 in three columns is 010, so the middle column changes from "old" to "1".
    g.WriteBinaryRows(3, 8);
    EXPECT_EQ(g.Cells(1, 2), "1") << "a block hides an older single write";
    g.SetCells(1, 2, "new");
    EXPECT_EQ(g.Cells(1, 2), "new") << "a single write hides an older block";
    g.SetCells(0, 0, "");
    EXPECT_EQ(g.Cells(0, 0), "") << "a cleared cell reads empty";
    g.WriteBinaryRows(2, 4);
    EXPECT_EQ(g.Cells(0, 0), "0");
    EXPECT_EQ(g.Cells(2, 5), "1") << "the older, larger fill still shows outside the new one";
    EXPECT_EQ(g.Cells(0, 5), "1");
    // Row 3 tells the two fills apart: in three columns it is 011 and column 0 would read "0", in
    // two columns it is 11 and reads "1".
    EXPECT_EQ(g.Cells(0, 3), "1");
}

TEST(TextGrid, HugeBlocksCostNothingAndCoveredOnesAreDropped) {
    TTextGrid g;
    g.WriteBinaryRows(30, 1 << 30);
    EXPECT_EQ(g.Cells(0, (1 << 30) - 1), "1");
    // Column 29 holds the lowest bit of the row number and column 28 the next one; 6 ends in
    // binary 10, hence "0" and "1".
    EXPECT_EQ(g.Cells(29, 6), "0");
    EXPECT_EQ(g.Cells(28, 6), "1");
    // Each round covers all that the round before wrote, so the number of stored blocks must stay
    // small however often this repeats.
    for (int i = 0; i < 1000; ++i) {
        g.WriteColumnText(0, 1 << 30, "");
        g.WriteBinaryRows(30, 1 << 30);
        g.SetCells(0, 0, "");
    }
    EXPECT_LE(g.StoredBlocks(), 3u);
    // Column 1 was never touched by the text writes, and one bit of the row number is set in
    // exactly half of the 2^30 rows.
    EXPECT_EQ(g.TallyColumn(1, 0, int64_t{1} << 30).ones, int64_t{1} << 29);
}

// The grid against a plain map of cells, under random writes of every kind.
TEST(TextGrid, BehavesLikeAPlainMapOfCells) {
    std::mt19937 rng(12345);
    // Both ends are included, so pick(0, 5) reaches all six texts.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* texts[] = {"", "0", "1", "ab", "7", "10"};
    // 70 rows are more than the 64 bits of one word, so bit columns also get tested across a word
    // boundary.
    const int kCols = 8, kRows = 70;

    for (int round = 0; round < 200; ++round) {
        TTextGrid g;
        std::map<std::pair<int, int>, std::string> model;
        for (int step = 0; step < 12; ++step) {
            switch (pick(0, 6)) {
                case 0: {
                    int c = pick(0, kCols - 1), r = pick(0, kRows - 1);
                    std::string t = texts[pick(0, 5)];
                    g.SetCells(c, r, t);
                    model[{c, r}] = t;
                    break;
                }
                case 1: {
                    // Half of the fills are complete tables. The others may stop early or run past
                    // 2^cols, where the pattern repeats: with 2 columns, row 5 (101) reads "01".
                    int cols = pick(1, 6), rows = pick(0, 1) ? 1 << cols : pick(1, kRows);
                    g.WriteBinaryRows(cols, rows);
                    for (int r = 0; r < rows; ++r)
                        for (int c = 0; c < cols; ++c) model[{c, r}] = ((r >> (cols - 1 - c)) & 1) ? "1" : "0";
                    break;
                }
                case 2: {
                    int col = pick(0, 2), rows = pick(1, kRows);
                    g.WriteRowNumbers(col, rows);
                    for (int r = 0; r < rows; ++r) model[{col, r}] = std::to_string(r + 1);
                    break;
                }
                case 3: {
                    int row = pick(0, 2), cols = pick(1, kCols);
                    g.WriteColumnNumbers(row, cols);
                    for (int c = 0; c < cols; ++c) model[{c, row}] = std::to_string(c + 1);
                    break;
                }
                case 4: {
                    int col = pick(0, 2), rows = pick(1, kRows);
                    std::string t = texts[pick(0, 5)];
                    g.WriteColumnText(col, rows, t);
                    for (int r = 0; r < rows; ++r) model[{col, r}] = t;
                    break;
                }
                case 5: {
                    int col = pick(0, 2), rows = pick(0, kRows);
                    std::vector<int16_t> codes;
                    for (int r = 0; r < rows; ++r) {
                        // About one code in five is an empty cell. The others cover every byte,
                        // including 0, which is a text of one character and not an empty one.
                        int16_t code = static_cast<int16_t>(pick(-1, 3) < 0 ? kEmptyCell : pick(0, 255));
                        codes.push_back(code);
                        model[{col, r}] = code < 0 ? "" : std::string(1, static_cast<char>(code));
                    }
                    g.WriteColumnCodes(col, codes);
                    break;
                }
                case 6: {
                    int col = pick(0, 2), rows = pick(1, kRows);
                    TBitPatternColumn p;
                    const char* patterns[] = {"0", "a0", "00", "", "x"};
                    p.pattern = patterns[pick(0, 4)];
                    // Each '0' in the pattern is a slot filled from its own bit plane: "a0" has
                    // one slot at position 1 and reads "a0" or "a1" by row. "x" and "" have no
                    // slot and read the same in every row.
                    for (size_t i = 0; i < p.pattern.size(); ++i)
                        if (p.pattern[i] == '0') p.slotPos.push_back(i);
                    for (size_t s = 0; s < p.slotPos.size(); ++s) {
                        // Rounded up to whole words, so 65 rows take two. The spare bits of the
                        // last word are random too, and would show if a read went past the
                        // column's rows.
                        p.planes.emplace_back((rows + 63) / 64);
                        for (auto& w : p.planes.back()) w = (uint64_t(rng()) << 32) | rng();
                    }
                    for (int r = 0; r < rows; ++r) {
                        std::string t = p.pattern;
                        for (size_t s = 0; s < p.slotPos.size(); ++s)
                            t[p.slotPos[s]] = (p.planes[s][r / 64] >> (r % 64)) & 1 ? '1' : '0';
                        model[{col, r}] = t;
                    }
                    g.WriteColumnPattern(col, rows, std::move(p));
                    break;
                }
            }
        }
        auto expected = [&](int c, int r) {
            auto it = model.find({c, r});
            return it == model.end() ? std::string() : it->second;
        };
        for (int c = 0; c < kCols; ++c) {
            std::vector<int16_t> codes(kRows + 5);
            // Five rows more than any write can reach, which must come back as empty cells.
            g.ReadColumnCodes(c, 0, kRows + 5, codes.data());
            TColumnTally tally;
            for (int r = 0; r < kRows + 5; ++r) {
                const std::string want = expected(c, r);
                ASSERT_EQ(g.Cells(c, r), want) << "round " << round << " cell " << c << "," << r;
                // The byte goes through unsigned char so that values from 128 up don't turn
                // negative like the empty code. "10" becomes '1' with kMoreChars set.
                int16_t code = want.empty() ? kEmptyCell
                                            : static_cast<int16_t>(static_cast<unsigned char>(want[0]) |
                                                                   (want.size() > 1 ? kMoreChars : 0));
                ASSERT_EQ(codes[r], code) << "round " << round << " code " << c << "," << r;
                // The tally starts at row 3, away from a word boundary. Only the exact texts "1"
                // and "0" count as such; "10" and empty cells are other.
                if (r >= 3) (want == "1" ? tally.ones : want == "0" ? tally.zeros : tally.other)++;
            }
            ASSERT_EQ(g.TallyColumn(c, 3, kRows + 5), tally) << "round " << round << " column " << c;
            const int rows = pick(1, kRows);
            // Having no bit to report is accepted here. A reported bit must give the text of each
            // row asked about, as bit 2 does for column 0 of a three-column fill.
            if (auto bit = g.BinaryRowsBit(c, rows)) {
                for (int r = 0; r < rows; ++r)
                    ASSERT_EQ(expected(c, r), ((r >> *bit) & 1) ? "1" : "0") << "round " << round;
            }
        }
    }
}

}  // namespace
