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
    /// to "0"/"1" by the slots' bit planes.
    const std::string& Pattern() const { return pattern_; }
    const std::vector<size_t>& SlotPositions() const { return slotPos_; }

    /// Evaluates rows [0, rows) when variable i of Variables() reads bit
    /// inputBits[i] of the row number. Needs Error() empty.
    TBitPatternColumn RunRowBits(const std::vector<int>& inputBits, int64_t rows) const;

    /// Evaluates one word of 64 rows: inputs[i] holds variable i's bits,
    /// slots[s] receives slot s's bits.
    void RunWord(const uint64_t* inputs, uint64_t* slots) const;

    size_t InstructionCount() const { return code_.size(); }
    size_t RegisterCount() const { return registers_; }

private:
    struct TInstr {
        uint8_t op;  // 0..15: truth table of (a, b), bit (2a + b); kLoad: input a
        uint32_t out, a, b;
    };
    static constexpr uint8_t kLoad = 16;

    // Where the inputs come from: given words, or bits of the row numbers
    // starting at word `word0`.
    struct TInputs {
        const uint64_t* const* words;
        const int* bits;
        size_t word0;
    };
    // Runs the code over `words` words.
    void Execute(const TInputs& inputs, size_t words, uint64_t* regs, size_t stride, uint64_t* const* slotOut) const;

    std::optional<FormulaError> error_;
    std::vector<TVariableUse> variables_;
    std::string pattern_;
    std::vector<size_t> slotPos_;
    std::vector<uint32_t> slotReg_;
    std::vector<TInstr> code_;
    size_t registers_ = 0;
};

}  // namespace truth::detail
