/*
 * Evaluates a compiled formula 64 rows to a word and a batch of words at a time. Whole-column
 * requests are split between threads that write separate ranges, while requests for some rows run
 * just the batches covering them. Where only the first character matters, a program reduced to
 * that slot is run instead of the full one. Readers bring their own scratch, except for
 * single-cell text, which shares a one-word cache under a lock.
 */
#include "engine/ProgramColumn.h"

#include <algorithm>
#include <cstdint>

#include "engine/BitWords.h"
#include "engine/Parallel.h"

namespace truth::detail {

namespace {

constexpr size_t kBatchWords = TFormulaProgram::kBatchWords;
// How often part 0 reports: every this many batches (64 Ki rows).
constexpr int64_t kReportBatches = 8;
// Fewer words (rows, for a tally) than this are not worth a thread.
constexpr int64_t kMinPartWords = int64_t{1} << 14;
// The same threshold as kMinPartWords, counted in rows: 16384 words of 64 rows are 1048576 rows.
constexpr int64_t kMinPartRows = int64_t{1} << 20;

// Slot 0 of `program` for rows [0, rows) into out[0 .. (rows + 63) / 64), on
// every core. Part 0 reports how far it has come, as rows of the whole; a
// stop there ends the other parts at their next batch.
void RunSlotWordsInto(const TFormulaProgram& program, const std::vector<int>& inputBits, int64_t rows, uint64_t* out,
                      TProgress* progress) {
    const int64_t totalWords = (rows + 63) / 64;
    // The count is fixed once and used for both the scratch and the split, because part.index
    // selects the scratch.
    const int parts = ParallelParts(totalWords, kMinPartWords);
    // Every part's scratch is taken before the threads start.
    std::vector<TFormulaProgram::TScratch> scratch(static_cast<size_t>(parts));
    for (TFormulaProgram::TScratch& s : scratch) program.SizeScratch(s);
    // Aligning the split to kBatchWords lets every part after the first start on a batch boundary.
    // The parts fill disjoint ranges of out, so the writes need no lock.
    ParallelForParts(parts, totalWords, kBatchWords, [&](const TPart& part) {
        TFormulaProgram::TScratch& mine = scratch[static_cast<size_t>(part.index)];
        const int64_t length = part.to - part.from;
        for (int64_t w = part.from, batch = 0; w < part.to && !part.Stopped(); w += kBatchWords, ++batch) {
            // Part 0 stands for the whole: halfway through its own share it reports half of all
            // rows. A cancellation thrown here reaches the caller after the join.
            if (part.index == 0 && batch % kReportBatches == 0)
                ReportProgress(progress, (w - part.from) * rows / length, rows);
            const auto words = static_cast<size_t>(std::min<int64_t>(kBatchWords, part.to - w));
            const uint64_t* bits = nullptr;
            program.RunRows(inputBits.data(), static_cast<size_t>(w), words, mine, &bits);
            std::copy(bits, bits + words, out + w);
        }
    });
    // Clears the bits past the last row. For 70 rows the second word keeps its low 6 bits; a
    // multiple of 64 has no spare bits and must skip this.
    if (rows % 64) out[totalWords - 1] &= (uint64_t{1} << (rows % 64)) - 1;
}

}  // namespace

// The words are built in a local vector, so a cancelled run hands the caller no partial result.
std::vector<uint64_t> RunSlotWords(const TFormulaProgram& program, const std::vector<int>& inputBits, int64_t rows,
                                   TProgress* progress) {
    std::vector<uint64_t> out(static_cast<size_t>((rows + 63) / 64));
    RunSlotWordsInto(program, inputBits, rows, out.data(), progress);
    return out;
}

// On false, out is untouched. A cancelled run may already have written part of it.
bool TProgramColumn::Bits(int64_t rows, uint64_t* out, TProgress* progress) const {
    // Every row reads "0" or "1" only when the text is the one computed character.
    if (program_.Pattern().size() != 1 || !first_ || rows > rows_) return false;
    RunSlotWordsInto(*first_, inputBits_, rows, out, progress);
    return true;
}

TProgramColumn::TProgramColumn(TFormulaProgram program, std::vector<int> inputBits, int64_t rows)
    : program_(std::move(program)), inputBits_(std::move(inputBits)), rows_(rows) {
    const auto& pos = program_.SlotPositions();
    // Without a slot at position 0 the first character is the same in every row; first_ then stays
    // empty and readers take it from the pattern.
    if (!pos.empty() && pos[0] == 0) first_ = program_.KeepSlot(0);
}

// Starts from the pattern and overwrites each slot with its bit for this row; row 130 is bit 2 of
// word 2.
std::string TProgramColumn::Text(int64_t row) const {
    std::string text = program_.Pattern();
    const size_t slots = program_.SlotCount();
    if (slots == 0) return text;
    const int64_t word = row / 64;
    const std::lock_guard lock(cacheLock_);
    if (word != cachedWord_) {
        // The cache is marked invalid before it is refilled. If the run or the resize throws, a
        // later read cannot take half-replaced slots for the old word.
        cachedWord_ = -1;
        std::vector<const uint64_t*> out(slots);
        program_.RunRows(inputBits_.data(), static_cast<size_t>(word), 1, textScratch_, out.data());
        cachedSlots_.resize(slots);
        for (size_t s = 0; s < slots; ++s) cachedSlots_[s] = *out[s];
        cachedWord_ = word;
    }
    const auto& pos = program_.SlotPositions();
    for (size_t s = 0; s < slots; ++s) text[pos[s]] = (cachedSlots_[s] >> (row % 64)) & 1 ? '1' : '0';
    return text;
}

// fn receives a half-open row range clipped to [r0, r1), a pointer to the word that holds its
// first row, and that row's bit within the word. Batches come in rising row order on the calling
// thread.
template <class Fn>
void TProgramColumn::ForEachBatch(int64_t r0, int64_t r1, TFormulaProgram::TScratch& scratch, Fn&& fn) const {
    const int64_t totalWords = (rows_ + 63) / 64;
    // Rounds down to a batch start, so rows before r0 may be evaluated; the clipping below hides
    // them from fn.
    int64_t w = r0 / 64 / int64_t{kBatchWords} * int64_t{kBatchWords};
    while (w * 64 < r1) {
        // The last batch is cut at the end of the table, not at r1.
        const auto words = static_cast<size_t>(std::min<int64_t>(kBatchWords, totalWords - w));
        const uint64_t* bits = nullptr;
        first_->RunRows(inputBits_.data(), static_cast<size_t>(w), words, scratch, &bits);
        const int64_t from = std::max(r0, w * 64);
        const int64_t to = std::min(r1, (w + static_cast<int64_t>(words)) * 64);
        fn(from, to, bits + (from / 64 - w), from % 64);
        w += static_cast<int64_t>(kBatchWords);
    }
}

void TProgramColumn::Codes(int64_t r0, int64_t r1, int16_t* out) const {
    const std::string& pattern = program_.Pattern();
    if (pattern.empty()) {
        std::fill(out, out + (r1 - r0), kEmptyCell);
        return;
    }
    // Longer cells carry a flag beside the first character, so a cell starting with "1" is not
    // mistaken for exactly "1".
    const int16_t more = pattern.size() > 1 ? kMoreChars : 0;
    if (!first_) {
        std::fill(out, out + (r1 - r0), static_cast<int16_t>(static_cast<unsigned char>(pattern[0]) | more));
        return;
    }
    // The scratch is local, so simultaneous calls share nothing that changes.
    TFormulaProgram::TScratch scratch;
    // out is captured by reference and moves on across batches, which is correct because they
    // arrive in row order.
    ForEachBatch(r0, r1, scratch, [&](int64_t from, int64_t to, const uint64_t* bits, int64_t bit0) {
        for (int64_t r = from, i = bit0; r < to; ++r, ++i)
            *out++ = static_cast<int16_t>((((bits[i / 64] >> (i % 64)) & 1) ? '1' : '0') | more);
    });
}

TColumnTally TProgramColumn::Tally(int64_t r0, int64_t r1) const {
    TColumnTally t;
    const std::string& pattern = program_.Pattern();
    // Only a one-character cell can be exactly "0" or "1"; all other lengths, empty included,
    // count as other.
    if (pattern.size() != 1) {
        t.other = r1 - r0;
        return t;
    }
    if (!first_) {
        if (pattern == "1") t.ones = r1 - r0;
        else if (pattern == "0") t.zeros = r1 - r0;
        else t.other = r1 - r0;
        return t;
    }
    // Counts the ones of rows [a, b), one batch at a time.
    auto count = [this](int64_t a, int64_t b, TFormulaProgram::TScratch& scratch) {
        int64_t ones = 0;
        ForEachBatch(a, b, scratch, [&](int64_t from, int64_t to, const uint64_t* bits, int64_t bit0) {
            int64_t i = bit0, end = bit0 + (to - from);
            // Ragged ends bit by bit, whole words at once.
            for (; i < end && i % 64 != 0; ++i) ones += (bits[i / 64] >> (i % 64)) & 1;
            // For bits 60 to 199 the first loop takes 4 bits, this step 2 words (64 to 191), and
            // the last loop 8 bits.
            const int64_t whole = (end - i) / 64;
            ones += bits::CountOnes(bits + i / 64, static_cast<size_t>(whole));
            for (i += whole * 64; i < end; ++i) ones += (bits[i / 64] >> (i % 64)) & 1;
        });
        return ones;
    };

    // Large ranges are split between the cores at batch boundaries; every
    // part's scratch is taken before the threads start.
    const int parts = ParallelParts(r1 - r0, kMinPartRows);
    std::vector<TFormulaProgram::TScratch> scratch(static_cast<size_t>(parts));
    for (TFormulaProgram::TScratch& s : scratch) first_->SizeScratch(s);
    std::vector<int64_t> ones(static_cast<size_t>(parts), 0);
    // The split is measured from r0. If a batch straddles two parts, both evaluate it, but each
    // counts only its own rows.
    ParallelForParts(parts, r1 - r0, int64_t{kBatchWords} * 64, [&](const TPart& part) {
        const auto k = static_cast<size_t>(part.index);
        ones[k] = count(r0 + part.from, r0 + part.to, scratch[k]);
    });
    for (int64_t part : ones) t.ones += part;
    // Each row holds a computed bit here, so whatever is not a one is a zero.
    t.zeros = (r1 - r0) - t.ones;
    return t;
}

}  // namespace truth::detail
