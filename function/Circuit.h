// A circuit of logic gates (схема из функциональных элементов) as one model:
// a DAG of elements in topological order, one output, identical
// subcircuits held once. Built from a formula of the program's language, from
// a formula over a basis (its operators and the constants 0 and 1, each
// operation one gate), or from a form of the function (minimal DNF or CNF,
// Zhegalkin polynomial); evaluated gate by gate; its complexity and depth
// counted as courses do. Drawn from LayoutCircuit (function/CircuitLayout.h):
// CircuitTextDrawing in text, CircuitSvg and CircuitTikz
// (solution/CircuitDrawings.h).
//
// The gates: ¬ with one input; →, ↔, |, ↓ with two; ∧, ∨, ⊕ with two or
// more. A formula gives two-input gates, as it brackets its operations; a
// form gives one gate a term and one for the whole sum, as courses draw a
// DNF, and one ¬ a negated variable, shared by every term that reads it.
// The complexity is the number of gates (inputs and constants are no
// elements); the depth the most gates on a path from an input to the output.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "function/Analysis.h"
#include "function/MinimalForm.h"

namespace truth {

enum class TGateKind { Input, Constant, Not, And, Or, Xor, Implies, Equiv, Nand, Nor };

struct TCircuitNode {
    TGateKind kind = TGateKind::Input;
    int variable = 0;    ///< Input: 1 for x1
    bool value = false;  ///< Constant
    /// The nodes it reads, each before it; for → the left operand first.
    std::vector<int32_t> inputs;
    bool IsGate() const { return kind != TGateKind::Input && kind != TGateKind::Constant; }
};

struct TCircuit {
    int variables = 0;
    /// Inputs first (by variable), then constants, then the gates; every
    /// node's inputs stand before it, and every node leads to the output.
    std::vector<TCircuitNode> nodes;
    int32_t output = -1;

    /// The number of gates.
    int Elements() const;
    /// Each node's depth: 0 for inputs and constants, else one more than the
    /// deepest of its inputs.
    std::vector<int> Depths() const;
    /// Each node's column in a picture: 0 for inputs and constants, the
    /// output's depth for the output, and every other gate one column
    /// before the first gate that reads it, so that the terms of a form
    /// stand in one column. At least the node's depth.
    std::vector<int> Levels() const;
    /// The depth of the output.
    int Depth() const;
    /// The function the circuit computes, gate by gate in topological order,
    /// a word of 64 rows at a time (x1 the most significant bit of the row).
    TBitFunction Function() const;
};

/// Builds a circuit node by node, giving an identical node (the same kind
/// over the same inputs, in any order where the order does not matter) once.
class TCircuitBuilder {
public:
    explicit TCircuitBuilder(int variables);

    int32_t Input(int variable);
    int32_t Constant(bool value);
    int32_t Gate(TGateKind kind, std::vector<int32_t> inputs);
    /// A gate over `inputs`, or the one input itself when there is one.
    int32_t Joined(TGateKind kind, std::vector<int32_t> inputs);
    /// The node `node` as made so far.
    const TCircuitNode& Node(int32_t node) const { return circuit_.nodes[static_cast<size_t>(node)]; }
    /// The nodes made so far.
    size_t Size() const { return circuit_.nodes.size(); }

    /// The circuit with `output`, keeping only what leads to it, inputs
    /// first by variable, then constants, then gates in the order made.
    TCircuit Finish(int32_t output) const;

private:
    int32_t Add(TCircuitNode node);

    TCircuit circuit_;
    std::map<std::vector<int32_t>, int32_t> index_;
};

/// The most variables a circuit is built over.
inline constexpr int kMaxCircuitVariables = 16;

/// The circuit of `formula` (the program's language, UTF-8 or ASCII) over
/// x1..x`variables`: parsed by the program's own rewriting, so every chain
/// without brackets groups as the table computes it. A constant operand
/// stays a constant input; operations on constants alone fold as the
/// program folds them. A ⊕ or ↔ of one operand with itself, as in (x1+x1)
/// and (x1~x1), the program's constants 0 and 1 (a textbook 0 or 1 becomes
/// them), is that constant. Throws the table's FormulaError for a malformed
/// formula and TruthError for a result that is not one value (such as
/// "!!x1") or a count outside 1..kMaxCircuitVariables.
TCircuit CircuitOfFormula(std::string_view formula, int variables);

/// The circuit of a formula over a basis, one gate an operation as written:
/// variables are x1, x2, … (the x is required), a 0 or a 1 standing alone is
/// a constant input, and the operators are the program's (! ^ v + > ~ | <),
/// with its priorities and its grouping of chains without brackets (a chain
/// of one operator goes in pairs, as the table computes it). Nothing folds,
/// so "x1>0" is one → over x1 and the constant 0, and "0>0" one → over two
/// constants; identical subformulas are one gate, as everywhere. The gates
/// are thus exactly the operators the formula uses: what a formula in a
/// given system (such as {→, 0}) is drawn and counted by. Spaces are
/// skipped. Throws FormulaError with its position for any other character,
/// a variable past `variables`, unbalanced brackets, a missing operand (also
/// "!!x1", which the table reads as two characters), and TruthError for a
/// count outside 1..kMaxCircuitVariables.
TCircuit CircuitOfBasisFormula(std::string_view formula, int variables);

/// The circuit of a minimal DNF (∧ a term, one ∨) or CNF (∨ a term, one ∧).
TCircuit CircuitOfForm(const TMinimalForm& form);

/// The circuit of the Zhegalkin polynomial with these monomials, each the
/// row whose set variables it multiplies (row 0: the constant 1): ∧ a
/// monomial, one ⊕.
TCircuit CircuitOfPolynomial(int variables, const std::vector<int64_t>& monomials);
/// The same from the coefficients (ZhegalkinCoefficients).
TCircuit CircuitOfPolynomial(const TBitFunction& coefficients);

/// The sign a gate is drawn with: & for ∧, 1 for ∨ (as the standard draws
/// them), ⊕, →, ↔, |, ↓, ¬; the variable or the constant for the others.
std::string GateLabel(const TCircuit& circuit, int32_t node);
/// The sign between a gate's operands in a formula: ∧ ∨ ⊕ → ↔ | ↓, or ¬.
std::string_view GateSign(TGateKind kind);

}  // namespace truth
