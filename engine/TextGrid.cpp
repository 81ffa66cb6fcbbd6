/*
 * Stores a table as a stack of rectangular layers, most of which compute their cells on reading,
 * plus a map of cells written singly. Both kinds of write draw on one generation counter, and the
 * higher generation decides what a cell shows. Column reads first divide the rows among the newest
 * layers that hold them, then correct the result for single cells written later. Every stored
 * write or changed size ends by raising the revision and calling the listener, if one is set.
 */
#include "engine/TextGrid.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace truth {
namespace detail {

namespace {
// Packs a cell into its first character plus a flag for longer text.
int16_t CodeOf(const std::string& text) {
    if (text.empty()) return kEmptyCell;
    // Going through unsigned char keeps bytes above 127 positive; negative codes stand for empty
    // cells.
    int16_t code = static_cast<unsigned char>(text[0]);
    return text.size() > 1 ? static_cast<int16_t>(code | kMoreChars) : code;
}

// sign is a weight as well: a row count adds a whole run of equal cells, and -1 takes back a cell
// counted before.
void AddToTally(TColumnTally& tally, const std::string& text, int64_t sign = 1) {
    if (text == "1") tally.ones += sign;
    else if (text == "0") tally.zeros += sign;
    else tally.other += sign;
}

// Set bits of plane in [r0, r1).
int64_t CountBits(const std::vector<uint64_t>& plane, int64_t r0, int64_t r1) {
    int64_t count = 0;
    while (r0 < r1) {
        const int64_t word = r0 / 64;
        const int lo = static_cast<int>(r0 % 64);
        const int64_t end = std::min<int64_t>(r1, (word + 1) * 64);
        const int hi = static_cast<int>(end - word * 64);  // exclusive, 1..64
        // Selects bits lo to hi-1 of the word. Rows 70 to 79 lie in word 1 with lo = 6 and hi =
        // 16, which leaves 10 bits. A shift by 64 is undefined, hence the separate case for a full
        // word.
        uint64_t mask = (hi == 64 ? ~uint64_t{0} : ((uint64_t{1} << hi) - 1)) & (~uint64_t{0} << lo);
        count += std::popcount(plane[static_cast<size_t>(word)] & mask);
        r0 = end;
    }
    return count;
}
}  // namespace

// One block of cells written at once.
class TGridLayer {
public:
    TGridLayer(int32_t col0, int32_t cols, int32_t row0, int32_t rows)
        : col0(col0), cols(cols), row0(row0), rows(rows) {}
    // Layers are owned and destroyed through pointers to this base.
    virtual ~TGridLayer() = default;

    // Subtracting after the lower bound has been checked avoids the overflow that col0 + cols
    // could cause near the largest index.
    bool Contains(int32_t col, int32_t row) const {
        return col >= col0 && col - col0 < cols && row >= row0 && row - row0 < rows;
    }
    // The far edges are added in 64 bits for the same reason.
    bool Covers(const TGridLayer& o) const {
        return o.col0 >= col0 && int64_t{o.col0} + o.cols <= int64_t{col0} + cols && o.row0 >= row0 &&
               int64_t{o.row0} + o.rows <= int64_t{row0} + rows;
    }

    virtual std::string Text(int32_t col, int32_t row) const = 0;
    // Works for any layer by building the text of each cell; layers that know their contents
    // override it to avoid the strings.
    virtual void Codes(int32_t col, int64_t r0, int64_t r1, int16_t* out) const {
        for (int64_t r = r0; r < r1; ++r) *out++ = CodeOf(Text(col, static_cast<int32_t>(r)));
    }
    virtual TColumnTally Tally(int32_t col, int64_t r0, int64_t r1) const {
        TColumnTally t;
        for (int64_t r = r0; r < r1; ++r) AddToTally(t, Text(col, static_cast<int32_t>(r)));
        return t;
    }
    virtual std::optional<int> BinaryBit(int32_t) const { return std::nullopt; }
    // False means that the layer has no packed form to offer, and the caller must read the column
    // another way.
    virtual bool Bits(int64_t, uint64_t*, TProgress*) const { return false; }

    const int32_t col0, cols, row0, rows;
    // Assigned by AddLayer from the counter that SetCells also uses, so layers and single cells
    // can be compared by age.
    uint64_t gen = 0;
};

namespace {

// Each row spells its own number in binary, highest bit in the first column: with 3 columns, row 5
// reads 1, 0, 1.
class TBinaryRowsLayer final : public TGridLayer {
public:
    TBinaryRowsLayer(int32_t cols, int32_t rows) : TGridLayer(0, cols, 0, rows) {}
    int Bit(int32_t col) const { return cols - 1 - col; }
    // In a very wide table the leading columns would need shifts beyond the 64-bit row; they read
    // as 0.
    bool Value(int32_t col, int64_t row) const { return Bit(col) < 63 && ((row >> Bit(col)) & 1); }
    std::string Text(int32_t col, int32_t row) const override { return Value(col, row) ? "1" : "0"; }
    void Codes(int32_t col, int64_t r0, int64_t r1, int16_t* out) const override {
        for (int64_t r = r0; r < r1; ++r) *out++ = Value(col, r) ? '1' : '0';
    }
    TColumnTally Tally(int32_t col, int64_t r0, int64_t r1) const override {
        // Rows below r with bit b set, in closed form.
        const int b = Bit(col);
        // Each full period of 2^(b+1) rows adds 2^b ones, and the remainder adds what exceeds its
        // zero half. For b = 1 and r = 7 that is 2 + 1 = 3, namely rows 2, 3 and 6.
        auto below = [b](int64_t r) -> int64_t {
            // Row numbers fit in 31 bits, so such a bit is never set, and the shifts below would
            // overflow.
            if (b >= 62) return 0;
            const int64_t period = int64_t{1} << (b + 1);
            const int64_t half = int64_t{1} << b;
            return (r / period) * half + std::max<int64_t>(0, r % period - half);
        };
        TColumnTally t;
        t.ones = below(r1) - below(r0);
        t.zeros = (r1 - r0) - t.ones;
        return t;
    }
    std::optional<int> BinaryBit(int32_t col) const override { return Bit(col); }
};

class TRowNumbersLayer final : public TGridLayer {
public:
    TRowNumbersLayer(int32_t col, int32_t rows) : TGridLayer(col, 1, 0, rows) {}
    // Numbers start at 1; widening before the addition keeps the largest index from overflowing.
    std::string Text(int32_t, int32_t row) const override { return std::to_string(int64_t{row} + 1); }
};

class TColumnNumbersLayer final : public TGridLayer {
public:
    TColumnNumbersLayer(int32_t row, int32_t cols) : TGridLayer(0, cols, row, 1) {}
    std::string Text(int32_t col, int32_t) const override { return std::to_string(int64_t{col} + 1); }
};

class TConstantLayer final : public TGridLayer {
public:
    TConstantLayer(int32_t col, int32_t rows, std::string text) : TGridLayer(col, 1, 0, rows), text_(std::move(text)) {}
    std::string Text(int32_t, int32_t) const override { return text_; }
    void Codes(int32_t, int64_t r0, int64_t r1, int16_t* out) const override {
        std::fill(out, out + (r1 - r0), CodeOf(text_));
    }
    bool Bits(int64_t rows, uint64_t* out, TProgress*) const override {
        // The text must be exactly one digit; "10" or an empty text has no bit form.
        if (text_ != "0" && text_ != "1") return false;
        const auto words = static_cast<size_t>((rows + 63) / 64);
        std::fill(out, out + words, text_ == "1" ? ~uint64_t{0} : 0);
        // Bits beyond the last row are cleared, so the words match those a computed column
        // delivers.
        if (rows % 64) out[words - 1] &= (uint64_t{1} << (rows % 64)) - 1;
        return true;
    }
    TColumnTally Tally(int32_t, int64_t r0, int64_t r1) const override {
        TColumnTally t;
        // One comparison settles the whole range, weighted by its row count.
        AddToTally(t, text_, r1 - r0);
        return t;
    }

private:
    std::string text_;
};

class TCodesLayer final : public TGridLayer {
public:
    // The base is initialised before codes_, so the size is read before the vector is moved away.
    explicit TCodesLayer(int32_t col, std::vector<int16_t> codes)
        : TGridLayer(col, 1, 0, static_cast<int32_t>(codes.size())), codes_(std::move(codes)) {}
    std::string Text(int32_t, int32_t row) const override {
        int16_t c = codes_[static_cast<size_t>(row)];
        // A stored code can give back at most one character; negative codes read as an empty cell.
        return c < 0 ? std::string() : std::string(1, static_cast<char>(c));
    }
    void Codes(int32_t, int64_t r0, int64_t r1, int16_t* out) const override {
        std::copy(codes_.begin() + r0, codes_.begin() + r1, out);
    }
    TColumnTally Tally(int32_t, int64_t r0, int64_t r1) const override {
        TColumnTally t;
        for (int64_t r = r0; r < r1; ++r) {
            // The whole code is compared, so a "1" flagged as the start of a longer text counts as
            // other.
            int16_t c = codes_[static_cast<size_t>(r)];
            if (c == '1') ++t.ones;
            else if (c == '0') ++t.zeros;
            else ++t.other;
        }
        return t;
    }

private:
    std::vector<int16_t> codes_;
};

// Cells share one pattern and differ only at the slot positions, where each slot takes its
// character from its own bit plane.
class TPatternLayer final : public TGridLayer {
public:
    TPatternLayer(int32_t col, int32_t rows, TBitPatternColumn column)
        : TGridLayer(col, 1, 0, rows), c_(std::move(column)) {
        // Gives every plane one bit per row. Rows missing from a short plane read '0', and surplus
        // words are dropped.
        for (auto& plane : c_.planes) plane.resize((static_cast<size_t>(rows) + 63) / 64);
    }
    bool SlotBit(size_t slot, int64_t row) const {
        return (c_.planes[slot][static_cast<size_t>(row / 64)] >> (row % 64)) & 1;
    }
    std::string Text(int32_t, int32_t row) const override {
        std::string text = c_.pattern;
        for (size_t s = 0; s < c_.slotPos.size(); ++s) text[c_.slotPos[s]] = SlotBit(s, row) ? '1' : '0';
        return text;
    }
    void Codes(int32_t, int64_t r0, int64_t r1, int16_t* out) const override {
        if (c_.pattern.empty()) {
            std::fill(out, out + (r1 - r0), kEmptyCell);
            return;
        }
        const int16_t more = c_.pattern.size() > 1 ? kMoreChars : 0;
        // Only a slot at position 0 can change the first character, and it is searched for because
        // slots may be listed in any order.
        auto first = std::find(c_.slotPos.begin(), c_.slotPos.end(), size_t{0});
        if (first == c_.slotPos.end()) {
            std::fill(out, out + (r1 - r0), static_cast<int16_t>(static_cast<unsigned char>(c_.pattern[0]) | more));
            return;
        }
        const size_t slot = static_cast<size_t>(first - c_.slotPos.begin());
        for (int64_t r = r0; r < r1; ++r) *out++ = static_cast<int16_t>((SlotBit(slot, r) ? '1' : '0') | more);
    }
    TColumnTally Tally(int32_t, int64_t r0, int64_t r1) const override {
        TColumnTally t;
        if (c_.pattern.size() != 1) {
            t.other = r1 - r0;
        } else if (c_.slotPos.empty()) {
            AddToTally(t, c_.pattern, r1 - r0);
        } else {
            // With a one-character pattern the column is plane 0 itself, so counting its set bits
            // is enough.
            t.ones = CountBits(c_.planes[0], r0, r1);
            t.zeros = (r1 - r0) - t.ones;
        }
        return t;
    }

private:
    TBitPatternColumn c_;
};

// Passes requests on to the shared column. The layer starts at row 0, so row numbers need no
// shift, and it is one column wide, so the column index is dropped.
class TComputedLayer final : public TGridLayer {
public:
    TComputedLayer(int32_t col, int32_t rows, std::shared_ptr<const TComputedColumn> column)
        : TGridLayer(col, 1, 0, rows), column_(std::move(column)) {}
    std::string Text(int32_t, int32_t row) const override { return column_->Text(row); }
    void Codes(int32_t, int64_t r0, int64_t r1, int16_t* out) const override { column_->Codes(r0, r1, out); }
    TColumnTally Tally(int32_t, int64_t r0, int64_t r1) const override { return column_->Tally(r0, r1); }
    bool Bits(int64_t rows, uint64_t* out, TProgress* progress) const override {
        return column_->Bits(rows, out, progress);
    }

private:
    std::shared_ptr<const TComputedColumn> column_;
};

}  // namespace
}  // namespace detail

using detail::TGridLayer;

TTextGrid::TTextGrid() = default;
TTextGrid::~TTextGrid() = default;

// The revision rises first, so a listener that reads it sees the new number. Callers update the
// grid before calling this.
void TTextGrid::Changed() {
    ++revision_;
    if (listener_) listener_();
}

// Counts below 1 become 1, and an unchanged count notifies nobody. Stored layers and cells are not
// trimmed, so shrinking the grid discards nothing.
void TTextGrid::SetColCount(int32_t count) {
    if (std::max(count, 1) == colCount_) return;
    colCount_ = std::max(count, 1);
    Changed();
}

void TTextGrid::SetRowCount(int32_t count) {
    if (std::max(count, 1) == rowCount_) return;
    rowCount_ = std::max(count, 1);
    Changed();
}

// Layers are appended in rising generation, so the first hit from the back is the newest.
const TGridLayer* TTextGrid::LayerAt(int32_t col, int32_t row) const {
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
        if ((*it)->Contains(col, row)) return it->get();
    return nullptr;
}

std::string TTextGrid::Cells(int32_t col, int32_t row) const {
    if (col < 0 || row < 0) return {};
    const TGridLayer* layer = LayerAt(col, row);
    auto w = written_.find({col, row});
    // A single cell shows only if it was written after the layer found beneath it, or if there is
    // none.
    if (w != written_.end() && (!layer || w->second.gen > layer->gen)) return w->second.text;
    return layer ? layer->Text(col, row) : std::string();
}

void TTextGrid::SetCells(int32_t col, int32_t row, std::string text) {
    if (col < 0 || row < 0) throw std::out_of_range("TTextGrid::SetCells: negative index");
    written_[{col, row}] = TWritten{std::move(text), nextGen_++};
    Changed();
}

void TTextGrid::AddLayer(std::unique_ptr<TGridLayer> layer) {
    // An empty block changes nothing, so it takes no generation and sends no notification.
    if (layer->cols <= 0 || layer->rows <= 0) return;
    // The one step that can run out of memory comes before anything is dropped.
    layers_.reserve(layers_.size() + 1);
    layer->gen = nextGen_++;
    // Whatever the new block hides wholly is gone for good.
    std::erase_if(layers_, [&](const auto& old) { return layer->Covers(*old); });
    // Cells written earlier under the block are dropped too. The map is ordered by column and then
    // row, so the block's rows in one column form a single range to erase.
    for (int32_t c = layer->col0; c - layer->col0 < layer->cols; ++c) {
        auto from = written_.lower_bound({c, layer->row0});
        auto to = written_.lower_bound(
            {c, static_cast<int32_t>(std::min<int64_t>(int64_t{layer->row0} + layer->rows, INT32_MAX))});
        written_.erase(from, to);
        // Spares a wide block the remaining columns once no single cells are left.
        if (written_.empty()) break;
    }
    // The space was reserved above, so this cannot fail after older contents have been dropped.
    layers_.push_back(std::move(layer));
    Changed();
}

void TTextGrid::WriteBinaryRows(int32_t cols, int32_t rows) {
    AddLayer(std::make_unique<detail::TBinaryRowsLayer>(cols, rows));
}
void TTextGrid::WriteRowNumbers(int32_t col, int32_t rows) {
    AddLayer(std::make_unique<detail::TRowNumbersLayer>(col, rows));
}
void TTextGrid::WriteColumnNumbers(int32_t row, int32_t cols) {
    AddLayer(std::make_unique<detail::TColumnNumbersLayer>(row, cols));
}
void TTextGrid::WriteColumnText(int32_t col, int32_t rows, std::string text) {
    AddLayer(std::make_unique<detail::TConstantLayer>(col, rows, std::move(text)));
}
void TTextGrid::WriteColumnCodes(int32_t col, std::vector<int16_t> codes) {
    // The layer keeps its row count in 32 bits, so a longer vector could not be described.
    if (codes.size() > static_cast<size_t>(INT32_MAX)) throw std::length_error("column too long");
    AddLayer(std::make_unique<detail::TCodesLayer>(col, std::move(codes)));
}
void TTextGrid::WriteColumnPattern(int32_t col, int32_t rows, TBitPatternColumn column) {
    AddLayer(std::make_unique<detail::TPatternLayer>(col, rows, std::move(column)));
}
void TTextGrid::WriteComputedColumn(int32_t col, int32_t rows, std::shared_ptr<const TComputedColumn> column) {
    AddLayer(std::make_unique<detail::TComputedLayer>(col, rows, std::move(column)));
}

// Splits rows [row0, row1) into runs and calls fn(from, to, layer) once for each. Runs come newest
// layer first, not in row order, so fn must place its results by row number.
template <class Fn>
void TTextGrid::ForEachRun(int32_t col, int64_t row0, int64_t row1, Fn&& fn) const {
    // Rows not yet claimed by a newer layer, as sorted disjoint intervals.
    std::vector<std::pair<int64_t, int64_t>> open{{row0, row1}};
    for (auto it = layers_.rbegin(); it != layers_.rend() && !open.empty(); ++it) {
        const TGridLayer& layer = **it;
        if (col < layer.col0 || col - layer.col0 >= layer.cols) continue;
        const int64_t a = layer.row0, b = int64_t{layer.row0} + layer.rows;
        std::vector<std::pair<int64_t, int64_t>> rest;
        // The overlap goes to this layer and the leftovers stay open for older ones. With [0, 100)
        // open, a layer on rows 20 to 49 claims those and leaves [0, 20) and [50, 100).
        for (auto [lo, hi] : open) {
            const int64_t x = std::max(lo, a), y = std::min(hi, b);
            if (x >= y) {
                rest.emplace_back(lo, hi);
                continue;
            }
            fn(x, y, &layer);
            if (lo < x) rest.emplace_back(lo, x);
            if (y < hi) rest.emplace_back(y, hi);
        }
        open.swap(rest);
    }
    // Rows that no layer holds are reported last, with a null layer.
    for (auto [lo, hi] : open) fn(lo, hi, static_cast<const TGridLayer*>(nullptr));
}

void TTextGrid::ReadColumnCodes(int32_t col, int32_t row0, int32_t count, int16_t* out) const {
    if (count <= 0) return;
    const int64_t row1 = int64_t{row0} + count;
    ForEachRun(col, row0, row1, [&](int64_t a, int64_t b, const TGridLayer* layer) {
        if (layer) layer->Codes(col, a, b, out + (a - row0));
        else std::fill(out + (a - row0), out + (b - row0), kEmptyCell);
    });
    // Layers fill the whole range first, then newer single cells overwrite their places; the
    // reverse order would lose them.
    for (auto w = written_.lower_bound({col, row0});
         w != written_.end() && w->first.first == col && w->first.second < row1;
         ++w) {
        const TGridLayer* layer = LayerAt(col, w->first.second);
        if (!layer || w->second.gen > layer->gen) out[w->first.second - row0] = detail::CodeOf(w->second.text);
    }
}

TColumnTally TTextGrid::TallyColumn(int32_t col, int64_t row0, int64_t row1) const {
    TColumnTally t;
    if (row1 <= row0) return t;
    ForEachRun(col, row0, row1, [&](int64_t a, int64_t b, const TGridLayer* layer) {
        if (layer) {
            TColumnTally part = layer->Tally(col, a, b);
            t.ones += part.ones;
            t.zeros += part.zeros;
            t.other += part.other;
        } else {
            // Cells that nobody wrote are empty, which counts as other.
            t.other += b - a;
        }
    });
    for (auto w = written_.lower_bound({col, static_cast<int32_t>(row0)});
         w != written_.end() && w->first.first == col && w->first.second < row1;
         ++w) {
        const int32_t row = w->first.second;
        const TGridLayer* layer = LayerAt(col, row);
        if (layer && w->second.gen < layer->gen) continue;
        // The runs counted this row by its layer, so that value is taken back before the written
        // one is added. A "1" over a constant "0" changes zeros by -1 and ones by +1.
        detail::AddToTally(t, layer ? layer->Text(col, row) : std::string(), -1);
        detail::AddToTally(t, w->second.text, 1);
    }
    return t;
}

// Succeeds only when one layer supplies every row and can deliver bits itself; otherwise it
// returns false and the caller must read the cells.
bool TTextGrid::ReadColumnBits(int32_t col, int64_t rows, uint64_t* out, TProgress* progress) const {
    if (col < 0 || rows <= 0) return false;
    const TGridLayer* only = nullptr;
    int runs = 0;
    ForEachRun(col, 0, rows, [&](int64_t, int64_t, const TGridLayer* layer) {
        ++runs;
        only = layer;
    });
    // Two layers meeting in the column, or a gap between them, make more than one run; a single
    // run with a null layer is an empty column.
    if (runs != 1 || !only) return false;
    // A cell written over the layer reads otherwise.
    for (auto w = written_.lower_bound({col, 0});
         w != written_.end() && w->first.first == col && w->first.second < rows;
         ++w)
        if (w->second.gen > only->gen) return false;
    return only->Bits(rows, out, progress);
}

// Tells which bit of the row number the column shows, or nothing unless the first rows cells come
// unaltered from one binary block.
std::optional<int> TTextGrid::BinaryRowsBit(int32_t col, int32_t rows) const {
    if (col < 0 || rows <= 0) return std::nullopt;
    std::optional<int> bit;
    int runs = 0;
    ForEachRun(col, 0, rows, [&](int64_t, int64_t, const TGridLayer* layer) {
        ++runs;
        if (layer) bit = layer->BinaryBit(col);
    });
    if (runs != 1 || !bit) return std::nullopt;
    // The only run begins at row 0, so the layer found there is the one that supplied the bit.
    const TGridLayer* layer = LayerAt(col, 0);
    for (auto w = written_.lower_bound({col, 0});
         w != written_.end() && w->first.first == col && w->first.second < rows;
         ++w)
        if (w->second.gen > layer->gen) return std::nullopt;
    return bit;
}

// Counts blocks and single cells, not rows: a column of a million rows written at once counts as
// one.
size_t TTextGrid::StoredBlocks() const { return layers_.size() + written_.size(); }

}  // namespace truth
