// The result column of a compiled formula over a filled table: the program
// run over row-number bits, for the whole column at once on every core
// (RunSlotWords) or for the rows a reader asks for (TProgramColumn).
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/FormulaProgram.h"
#include "engine/Progress.h"
#include "engine/TextGrid.h"

namespace truth::detail {

/// The words of slot 0 of `program` over rows [0, rows) of the table in which
/// variable i reads bit inputBits[i] of the row number, on every core.
/// Reports to `progress` from the calling thread; a stop asked there throws
/// TCancelled once every thread has stopped.
std::vector<uint64_t> RunSlotWords(const TFormulaProgram& program, const std::vector<int>& inputBits, int64_t rows,
                                   TProgress* progress = nullptr);

/// The result column of a compiled formula over a filled table, evaluated
/// when its rows are read: cells for the view, first characters for a file,
/// counts for a summary, bits for the analysis. Holds the program and which
/// bit of the row number each variable reads, so later changes of the grids
/// do not touch it. Every read may run on several threads at once (see
/// TComputedColumn).
class TProgramColumn final : public TComputedColumn {
public:
    TProgramColumn(TFormulaProgram program, std::vector<int> inputBits, int64_t rows);

    std::string Text(int64_t row) const override;
    void Codes(int64_t r0, int64_t r1, int16_t* out) const override;
    TColumnTally Tally(int64_t r0, int64_t r1) const override;
    bool Bits(int64_t rows, uint64_t* out, TProgress* progress = nullptr) const override;

private:
    // Calls fn(firstRow, rowCount, bits) for the words of slot 0 of `first`
    // over the batches that cover rows [r0, r1).
    template <class Fn>
    void ForEachBatch(int64_t r0, int64_t r1, TFormulaProgram::TScratch& scratch, Fn&& fn) const;

    TFormulaProgram program_;
    std::vector<int> inputBits_;
    int64_t rows_;
    std::optional<TFormulaProgram> first_;  // the first character's slot alone, when it is one
    // The last word whose cells were read, with its slots: the view reads a
    // word's cells one after another. The one state a read changes, under its lock.
    mutable std::mutex cacheLock_;
    mutable int64_t cachedWord_ = -1;
    mutable std::vector<uint64_t> cachedSlots_;
    mutable TFormulaProgram::TScratch textScratch_;
};

}  // namespace truth::detail
