// TTextGrid: a grid of text cells addressed by column and row from 0.
//
// Counts never go below 1 and never erase cells; a cell may be written and
// read anywhere, also outside the counts, and an unwritten cell reads empty.
// A truth table of 2^30 rows cannot be stored cell by cell, so the grid keeps
// its content as layers: whole blocks written at once (binary rows, numbers,
// a constant column, a result column of bit planes, a column of single
// characters) plus single written cells. A cell reads from the newest layer or
// single write that covers it. A block that covers an older one wholly
// replaces it, so memory stays bounded by what is visible through the layers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Progress.h"

namespace truth {

/// Counts of cells by their text: exactly "1", exactly "0", anything else.
struct TColumnTally {
    int64_t ones = 0;
    int64_t zeros = 0;
    int64_t other = 0;
    bool operator==(const TColumnTally&) const = default;
};

/// Bulk-read code of a cell: kEmptyCell, or its first byte (0..255) with
/// kMoreChars added when the text is longer than one character.
inline constexpr int16_t kEmptyCell = -1;
inline constexpr int16_t kMoreChars = 0x100;

/// A column whose every row reads as `pattern` with the characters at
/// `slotPos[i]` replaced by "0" or "1", bit (row % 64) of planes[i][row / 64].
struct TBitPatternColumn {
    std::string pattern;
    std::vector<size_t> slotPos;
    std::vector<std::vector<uint64_t>> planes;
};

/// A column whose cells are computed when they are read. The grid asks it
/// only for the rows it needs; it must not change once written.
///
/// Threads: every read may run on several threads at once (the analysis
/// reads the column on a worker thread while the view paints its cells), so
/// whatever state a read keeps (a cache) is the column's to guard.
class TComputedColumn {
public:
    virtual ~TComputedColumn() = default;
    virtual std::string Text(int64_t row) const = 0;
    /// Codes (see kEmptyCell, kMoreChars) of rows [r0, r1).
    virtual void Codes(int64_t r0, int64_t r1, int16_t* out) const = 0;
    virtual TColumnTally Tally(int64_t r0, int64_t r1) const = 0;
    /// When every row reads exactly "0" or "1": bit (r % 64) of out[r / 64]
    /// set for the rows [0, rows) that read "1", and true. Otherwise false,
    /// with `out` untouched. Long work reports to `progress`; a stop asked
    /// there throws TCancelled, with `out` partly written.
    virtual bool Bits(int64_t rows, uint64_t* out, TProgress* progress = nullptr) const {
        (void)rows;
        (void)out;
        (void)progress;
        return false;
    }
};

namespace detail {
class TGridLayer;
}

/// Threads: the const reads (Cells, ReadColumnCodes, TallyColumn,
/// ReadColumnBits, BinaryRowsBit, the counts, Revision, StoredBlocks) may run
/// on several threads at once; none of them changes anything shared but the
/// computed columns' own guarded caches. Every write (the counts, SetCells,
/// the bulk writes, SetChangeListener) happens on the GUI thread only, and
/// never while another thread reads the grid.
class TTextGrid {
public:
    TTextGrid();
    ~TTextGrid();
    TTextGrid(const TTextGrid&) = delete;
    TTextGrid& operator=(const TTextGrid&) = delete;

    int32_t ColCount() const { return colCount_; }
    int32_t RowCount() const { return rowCount_; }
    /// Values below 1 give 1. Cells are never erased.
    void SetColCount(int32_t count);
    void SetRowCount(int32_t count);

    /// Goes up with every change of the counts or of any cell.
    uint64_t Revision() const { return revision_; }
    /// Called after every change; one listener (the grid's view), or none.
    void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

    /// The text of a cell; empty when never written (or for a negative index).
    std::string Cells(int32_t col, int32_t row) const;
    /// Writes one cell; counts do not change. Negative indexes throw std::out_of_range.
    void SetCells(int32_t col, int32_t row, std::string text);

    // Bulk writes: each is the same as writing every cell of its block.

    /// Cells [0, cols) x [0, rows): column c of row r holds bit (cols-1-c) of r as "0"/"1".
    void WriteBinaryRows(int32_t cols, int32_t rows);
    /// Column `col`, rows [0, rows): r + 1 in decimal.
    void WriteRowNumbers(int32_t col, int32_t rows);
    /// Row `row`, columns [0, cols): c + 1 in decimal.
    void WriteColumnNumbers(int32_t row, int32_t cols);
    /// Column `col`, rows [0, rows): the same text.
    void WriteColumnText(int32_t col, int32_t rows, std::string text);
    /// Column `col`, rows [0, codes.size()): each a single byte or empty
    /// (codes are 0..255 or kEmptyCell).
    void WriteColumnCodes(int32_t col, std::vector<int16_t> codes);
    /// Column `col`, rows [0, rows): the rows of a bit-pattern column.
    void WriteColumnPattern(int32_t col, int32_t rows, TBitPatternColumn column);
    /// Column `col`, rows [0, rows): the rows of a computed column.
    void WriteComputedColumn(int32_t col, int32_t rows, std::shared_ptr<const TComputedColumn> column);

    // Bulk reads.

    /// Codes (see kEmptyCell, kMoreChars) of column `col`, rows [row0, row0 + count).
    void ReadColumnCodes(int32_t col, int32_t row0, int32_t count, int16_t* out) const;
    /// Tally of column `col`, rows [row0, row1).
    TColumnTally TallyColumn(int32_t col, int64_t row0, int64_t row1) const;

    /// When every cell of column `col` in rows [0, rows) comes from one block
    /// (a computed column, or one text throughout) whose rows all read "0" or
    /// "1": those values as bits (see TComputedColumn::Bits) and true.
    /// Otherwise false. A computed column reports to `progress`, and a stop
    /// asked there throws TCancelled.
    bool ReadColumnBits(int32_t col, int64_t rows, uint64_t* out, TProgress* progress = nullptr) const;

    /// When every cell of column `col` in rows [0, rows) comes from one
    /// WriteBinaryRows block, the bit of the row number it shows; else nothing.
    std::optional<int> BinaryRowsBit(int32_t col, int32_t rows) const;

    /// Number of stored layers and single cells (for tests of boundedness).
    size_t StoredBlocks() const;

private:
    struct TWritten {
        std::string text;
        uint64_t gen;
    };
    // The newest layer covering (col, row), or null.
    const detail::TGridLayer* LayerAt(int32_t col, int32_t row) const;
    void AddLayer(std::unique_ptr<detail::TGridLayer> layer);
    void Changed();
    // Runs of rows [row0, row1) of column `col`, each read from one layer (or none).
    template <class Fn>
    void ForEachRun(int32_t col, int64_t row0, int64_t row1, Fn&& fn) const;

    int32_t colCount_ = 1;
    int32_t rowCount_ = 1;
    uint64_t nextGen_ = 1;
    uint64_t revision_ = 0;
    std::function<void()> listener_;
    std::vector<std::unique_ptr<detail::TGridLayer>> layers_;  // oldest first
    std::map<std::pair<int32_t, int32_t>, TWritten> written_;  // (col, row)
};

}  // namespace truth
