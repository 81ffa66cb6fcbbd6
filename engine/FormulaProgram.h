// The compiled formula. Which characters of a formula combine with which
// during the rewriting depends only on the template, never on the 0/1 values
// of the variables, so the rewriting runs once over symbolic operands and
// yields a straight-line program of two-input Boolean operations
// (engine/FormulaCompiler.cpp). The program then runs on machine words, 64
// rows to a word (engine/WordKernels.cpp).
//
// A formula over a filled table is compiled in one place,
// CompileOverTable (engine/CompiledFormula.h), for both users: the evaluator
// (TFormulaEvaluator::ComputeResults, whose result column is
// engine/ProgramColumn.h) and the function toolkit (FormulaFunction).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TruthError.h"

namespace truth {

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
    /// Sizes `scratch` for RunRows of this program, so that RunRows takes no
    /// memory: scratch for threads is taken before they start.
    void SizeScratch(TScratch& scratch) const;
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

}  // namespace truth
