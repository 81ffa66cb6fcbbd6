// The fast path of the evaluator. Which characters of a formula combine with
// which during the rewriting depends only on the template, never on the 0/1
// values of the variables, so the rewriting runs once over symbolic operands
// and yields a straight-line program of two-input Boolean operations. The
// program then runs on machine words, 64 rows to a word. Internal to the
// evaluator: the engine's interface is TFormulaEvaluator::ComputeResults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TextGrid.h"
#include "engine/TruthError.h"

namespace truth::detail {

/// A formula without its letters "x", with where each character came from.
struct TFormulaTemplate {
    std::string text;
    std::vector<int32_t> source;  ///< 1-based position in the formula of each character
};

TFormulaTemplate MakeTemplate(std::string_view formula);

/// Throws FormulaError for unbalanced brackets, three or more adjacent
/// digits and variable number 0.
void CheckTemplate(const TFormulaTemplate& templ);

/// A variable the template reads, and where it first stands in the formula.
struct TVariableUse {
    int number = 0;
    int32_t position = 0;
};

class TFormulaProgram {
public:
    /// Compiles a checked template. A structural fault (a missing operand, an
    /// empty group) does not throw here: it is kept in Error(), because the
    /// literal rewriting meets it only after substituting the row.
    static TFormulaProgram Compile(const TFormulaTemplate& templ);

    const std::optional<FormulaError>& Error() const { return error_; }
    /// Every variable of the template, in order of first use.
    const std::vector<TVariableUse>& Variables() const { return variables_; }

    /// The result text: Pattern() with the characters at SlotPositions() set
    /// to "0"/"1" by the slots' values.
    const std::string& Pattern() const { return pattern_; }
    const std::vector<size_t>& SlotPositions() const { return slotPos_; }
    /// The slots this program computes (all of them, unless made by KeepSlots).
    size_t SlotCount() const { return slotReg_.size(); }

    /// The same program computing only slot `slot`, which becomes its slot 0:
    /// what the first character of a result needs, and no more.
    TFormulaProgram KeepSlot(size_t slot) const;

    /// Evaluates one word of 64 rows: inputs[i] holds variable i's bits,
    /// slots[s] receives slot s's bits.
    void RunWord(const uint64_t* inputs, uint64_t* slots) const;

    /// Scratch space for RunRows; one per thread.
    struct TScratch {
        std::vector<uint64_t> regs;
        std::vector<const uint64_t*> from;
        std::vector<uint8_t> kind;
    };
    /// The most words one RunRows call evaluates.
    static constexpr size_t kBatchWords = 128;
    /// Evaluates `words` words from word `word0` of the table in which
    /// variable i reads bit inputBits[i] of the row number. Either `words` is
    /// 1, or word0 is a multiple of kBatchWords and words <= kBatchWords.
    /// slotWords[s] is set to the words of slot s, valid until the next call
    /// with the same scratch. Needs Error() empty.
    void RunRows(const int* inputBits, size_t word0, size_t words, TScratch& scratch, const uint64_t** slotWords) const;

    size_t InstructionCount() const { return code_.size(); }
    size_t RegisterCount() const { return registers_; }

private:
    struct TNode {
        uint8_t op;  // truth table over (a, b), bit (2a + b), or kInputNode
        int32_t a, b;
    };
    static constexpr uint8_t kInputNode = 0xFF;
    struct TInstr {
        uint8_t op;  // 0..15: truth table of (a, b), bit (2a + b); kLoad: input a
        uint32_t out, a, b;
    };
    static constexpr uint8_t kLoad = 16;

    // Builds the code that computes `roots`, one slot each.
    void Emit(const std::vector<int32_t>& roots);

    std::optional<FormulaError> error_;
    std::vector<TVariableUse> variables_;
    std::string pattern_;
    std::vector<size_t> slotPos_;
    std::vector<TNode> nodes_;       // the symbolic rewriting's values
    std::vector<int32_t> slotNode_;  // the node of each slot of the pattern
    std::vector<uint32_t> slotReg_;  // the register of each computed slot
    std::vector<TInstr> code_;
    size_t registers_ = 0;
};

/// The words of slot 0 of `program` over rows [0, rows) of the table in which
/// variable i reads bit inputBits[i] of the row number, on every core.
std::vector<uint64_t> RunSlotWords(const TFormulaProgram& program, const std::vector<int>& inputBits, int64_t rows);

/// The result column of a compiled formula over a filled table, evaluated
/// when its rows are read: cells for the view, first characters for a file,
/// counts for a summary. Holds the program and which bit of the row number
/// each variable reads, so later changes of the grids do not touch it.
class TProgramColumn final : public TComputedColumn {
public:
    TProgramColumn(TFormulaProgram program, std::vector<int> inputBits, int64_t rows);

    std::string Text(int64_t row) const override;
    void Codes(int64_t r0, int64_t r1, int16_t* out) const override;
    TColumnTally Tally(int64_t r0, int64_t r1) const override;
    bool Bits(int64_t rows, uint64_t* out) const override;

private:
    // Calls fn(firstRow, rowCount, bits) for the words of slot 0 of `first`
    // over the batches that cover rows [r0, r1).
    template <class Fn>
    void ForEachBatch(int64_t r0, int64_t r1, TFormulaProgram::TScratch& scratch, Fn&& fn) const;

    TFormulaProgram program_;
    std::vector<int> inputBits_;
    int64_t rows_;
    std::optional<TFormulaProgram> first_;  // the first character's slot alone, when it is one
    // The last word whose cells were read, with its slots.
    mutable int64_t cachedWord_ = -1;
    mutable std::vector<uint64_t> cachedSlots_;
    mutable TFormulaProgram::TScratch textScratch_;
};

}  // namespace truth::detail
