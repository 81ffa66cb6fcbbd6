// The circuit an expression in a system of functions is built as: gates over
// x1..xN, each an element of the system applied to earlier gates, an
// identical application made once. Each element is written by a pattern, a
// small formula over its arguments, so the whole circuit is written in
// either notation, fully bracketed, as one formula.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/TruthError.h"
#include "function/Notation.h"

namespace truth::detail {

/// One node of a pattern: an argument x`var`, a constant, a negation or a
/// binary operation of the formula language.
struct TPatternNode {
    enum class TKind : uint8_t { Argument, Constant, Not, Binary };
    TKind kind = TKind::Constant;
    char op = 0;         ///< Binary: ^ + v > ~ | <
    bool value = false;  ///< Constant
    int var = 0;         ///< Argument: 1 for x1
    int32_t a = -1, b = -1;
};

/// How an element is written: a formula over its arguments x1..x`arity`.
struct TPattern {
    std::vector<TPatternNode> nodes;  ///< operands before the nodes that use them
    int32_t root = -1;                ///< the node that gives the value
    int arity = 0;
    bool commutative = false;  ///< the arguments may be swapped (x1|x2 and x2|x1 are one element)

    /// Adds a node, which becomes the root.
    int32_t Add(TPatternNode node);
    int32_t Root() const { return root; }
    /// Whether some argument is read at all (a constant's pattern reads none).
    bool ReadsArguments() const;
};

TPattern NotPattern();
TPattern BinaryPattern(char op);
TPattern ConstantPattern(bool value);
/// The pattern of a formula of the language (CP1251) over x1..x`arity`,
/// grouped as the program's rewriting groups it, by the same character rules
/// as the compiler, so that its text means what the formula means. Throws
/// FormulaError as the evaluation would, and TruthError for a result that
/// is not one value.
TPattern FormulaPattern(const std::string& formula, int arity);

/// The circuit grew past its bound: the expression is too large to write.
class TCircuitTooLarge : public TruthError {
public:
    TCircuitTooLarge() : TruthError("Схема слишком велика") {}
};

class TCircuit {
public:
    /// More gates than `maxGates` throw TCircuitTooLarge.
    explicit TCircuit(size_t maxGates) : maxGates_(maxGates) {}

    int32_t AddPattern(TPattern pattern);
    const TPattern& Pattern(int32_t p) const { return patterns_[static_cast<size_t>(p)]; }

    int32_t Variable(int i);
    /// The element of pattern `p` over `args`; the same application twice is one gate.
    int32_t Apply(int32_t p, std::vector<int32_t> args);

    /// The operations the formula of `root` needs, a shared gate once;
    /// applications without arguments (the constants) are inputs, not elements.
    int64_t Elements(int32_t root) const;
    /// The longest path of elements from an input to `root`.
    int Depth(int32_t root) const { return gates_[static_cast<size_t>(root)].depth; }
    /// The length in bytes of Text(root, notation), kept as the gates are
    /// made; past 2^62 it stays there.
    uint64_t Length(int32_t root, TNotation notation) const;
    /// The formula of `root`: in the formula language every binary operation
    /// in brackets (but the outermost), the operand of "!" a variable or a group.
    std::string Text(int32_t root, TNotation notation) const;

private:
    // Where a text stands: the whole formula, the operand of a negation, an
    // operand of a binary operation.
    enum TPlace { kTop = 0, kNegated = 1, kOperand = 2 };

    struct TGate {
        int32_t pattern = -1;  // -1: variable `var`
        int var = 0;
        uint32_t first = 0, count = 0;  // its arguments in args_
        int depth = 0;
        uint64_t length[2][3] = {};  // by notation and place
    };

    uint64_t PatternLength(const TGate& gate, int32_t node, TPlace place, int notation) const;
    void WritePattern(std::string& out, const TGate& gate, int32_t node, TPlace place, TNotation notation) const;
    void Write(std::string& out, int32_t gate, TPlace place, TNotation notation) const;

    struct TKeyHash {
        size_t operator()(const std::vector<int32_t>& key) const;
    };

    size_t maxGates_;
    std::vector<TPattern> patterns_;
    std::vector<TGate> gates_;
    std::vector<int32_t> args_;
    std::unordered_map<std::vector<int32_t>, int32_t, TKeyHash> seen_;
};

}  // namespace truth::detail
