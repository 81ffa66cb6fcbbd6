/*
 * Turns formulas, minimal forms and Zhegalkin polynomials into circuits of gates, and computes a
 * circuit's depths, drawing order and values. The CircuitOf functions feed a TCircuitBuilder,
 * whose Add hands back the index of an equal node it already holds, and end in Finish, which
 * copies out the nodes the output needs in drawing order. The two formula readers get there
 * through ReduceExpressionGeneric, with TCircuitOps turning its operations into gates. Nodes refer
 * to each other by index, and a node's inputs have smaller indices than its own; the single-pass
 * loops over depth, use and value depend on that.
 */
#include "function/Circuit.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/BitWords.h"
#include "engine/CompiledFormula.h"
#include "engine/Cp1251.h"
#include "engine/FormulaErrors.h"
#include "engine/FormulaSyntax.h"
#include "engine/Rewriting.h"
#include "engine/TruthError.h"
#include "engine/TruthWorkspace.h"

namespace truth {

namespace {

// Lets Add sort the inputs in its key. Implies must stay out, or x1→x2 and x2→x1 would become one
// node.
bool Commutative(TGateKind kind) { return kind != TGateKind::Implies && kind != TGateKind::Not; }

// '<' has no case of its own: it and any unlisted character give Nor, so the caller must pass a
// binary operator.
TGateKind KindOf(char op) {
    switch (op) {
        case '^': return TGateKind::And;
        case '+': return TGateKind::Xor;
        case 'v': return TGateKind::Or;
        case '>': return TGateKind::Implies;
        case '~': return TGateKind::Equiv;
        case '|': return TGateKind::Nand;
        default: return TGateKind::Nor;
    }
}

// Each node's column in a picture: 0 for inputs and constants; the output
// at its depth, every other gate just before the first gate that reads it
// (so the terms of a form stand in one column). Only for the nodes that
// lead to the output.
std::vector<int> Levels(const std::vector<TCircuitNode>& nodes, int32_t output) {
    // One forward pass is enough, because a node's inputs come before it; inputs and constants
    // read nothing and stay at 0.
    std::vector<int> depth(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        for (int32_t in : nodes[i].inputs) depth[i] = std::max(depth[i], depth[static_cast<size_t>(in)] + 1);
    // Starts one column past the output, above anything a reader can assign, so the min below
    // takes the earliest reader's value.
    std::vector<int> level(nodes.size(), depth[static_cast<size_t>(output)] + 1);
    level[static_cast<size_t>(output)] = depth[static_cast<size_t>(output)];
    // A node that does not lead to the output (a builder holds such) moves
    // nobody's column.
    std::vector<bool> used(nodes.size());
    used[static_cast<size_t>(output)] = true;
    // Going down from the output, all readers of a node are handled before it, so its column is
    // final when it is passed on. For ¬x1∧x2 ∨ x3∧x4 the ∨ stands at 3, which puts both ∧ at 2,
    // though the second has depth 1, and the ¬ at 1.
    for (size_t i = static_cast<size_t>(output) + 1; i-- > 0;) {
        // The loop below may have given an input or a constant a reader's column; this puts it
        // back at 0.
        if (!nodes[i].IsGate()) level[i] = 0;
        if (!used[i]) continue;
        for (int32_t in : nodes[i].inputs) used[static_cast<size_t>(in)] = true;
        for (int32_t in : nodes[i].inputs)
            level[static_cast<size_t>(in)] = std::min(level[static_cast<size_t>(in)], level[i] - 1);
    }
    return level;
}

// A character of the rewriting: a literal, or a node of the circuit.
struct TNodeChar {
    // An index of 0 or more makes this a node, and `lit` is then 0; with -1 the character in `lit`
    // counts.
    int32_t node = -1;
    char lit = 0;
    // The position in the formula that errors report; the result of an operation takes that of its
    // left operand.
    int32_t source = 0;
};

// The rewriting's operations made into gates. Where an operand is a
// literal, the rules on characters decide: 0 and 1 are constant inputs; any
// other character (what a malformed chain hands an operator) makes the
// operation a constant, the other operand, or its negation, as the program
// computes it.
class TCircuitOps {
public:
    /// `fold`: operations on constants alone compute as the program does;
    /// otherwise every operation is a gate and any other character where an
    /// operand belongs is an error.
    explicit TCircuitOps(TCircuitBuilder& b, bool fold = true) : b_(b), fold_(fold) {}

    // False for a node whatever `ch` is, so a gate's result cannot be mistaken for a bracket or an
    // operator.
    bool Is(const TNodeChar& c, char ch) const { return c.node < 0 && c.lit == ch; }
    int32_t Source(const TNodeChar& c) const { return c.source; }
    TNodeChar At(TNodeChar c, int32_t source) const {
        c.source = source;
        return c;
    }

    TNodeChar Negate(const TNodeChar& x) {
        // Without folding even a literal 0 or 1 gets a real ¬ gate, over a constant node.
        if (!fold_) return Node(b_.Gate(TGateKind::Not, {Strict(x)}), x.source);
        if (x.node < 0) return TNodeChar{-1, NegateChar(x.lit), x.source};
        return Node(b_.Gate(TGateKind::Not, {x.node}), x.source);
    }

    TNodeChar Apply(char op, const TNodeChar& l, const TNodeChar& r) {
        // The braces evaluate left to right, so of two bad operands the left one is reported.
        if (!fold_) return Node(b_.Gate(KindOf(op), {Strict(l), Strict(r)}), l.source);
        if (l.node < 0 && r.node < 0) return TNodeChar{-1, ApplyOperatorChar(op, l.lit, r.lit), l.source};
        // (x1+x1) and (x1~x1) are how the program writes the constants 0 and 1.
        if (l.node >= 0 && l.node == r.node && (op == '+' || op == '~'))
            return TNodeChar{-1, op == '~' ? '1' : '0', l.source};
        // The other operand is a node here, as two literals were handled above. The operator is
        // tried on both values of that node, and Lift turns the two answers into a constant, the
        // node or its negation.
        if (l.node < 0 && !IsValue(l.lit))
            return Lift(r.node, ApplyOperatorChar(op, l.lit, '0'), ApplyOperatorChar(op, l.lit, '1'), l.source);
        if (r.node < 0 && !IsValue(r.lit))
            return Lift(l.node, ApplyOperatorChar(op, '0', r.lit), ApplyOperatorChar(op, '1', r.lit), l.source);
        // A plain 0 or 1 beside a node becomes a constant input and nothing is simplified: x1^1 is
        // one ∧ over two nodes, not x1.
        return Node(b_.Gate(KindOf(op), {Operand(l), Operand(r)}), l.source);
    }

private:
    static bool IsValue(char c) { return c == '0' || c == '1'; }
    int32_t Operand(const TNodeChar& c) { return c.node >= 0 ? c.node : b_.Constant(c.lit == '1'); }
    static TNodeChar Node(int32_t node, int32_t source) { return TNodeChar{node, 0, source}; }
    // An operand that must be a node or a constant.
    int32_t Strict(const TNodeChar& c) {
        // A node has passed this check already when it was made, so only a character can fail: a
        // sign or bracket left where a value belongs.
        if (c.node < 0 && !IsValue(c.lit))
            throw FormulaError("Знак «" + std::string(1, c.lit) + "» в позиции " + std::to_string(c.source) +
                                   " стоит там, где нужен операнд",
                               c.source);
        return Operand(c);
    }

    // A rule over one node: at0 where it is 0, at1 where it is 1.
    TNodeChar Lift(int32_t node, char at0, char at1, int32_t source) {
        // Equal answers do not depend on the node, so no gate is made. Otherwise `at1` alone
        // decides: answers 0, 1 give the node itself, and 1, 0 give its ¬.
        if (at0 == at1) return TNodeChar{-1, at0, source};
        return Node(at1 == '1' ? node : b_.Gate(TGateKind::Not, {node}), source);
    }

    // Held by reference, so the builder must outlive this object; the indices in every TNodeChar
    // belong to it.
    TCircuitBuilder& b_;
    bool fold_ = true;
};

// A product (DNF term, monomial) or a sum (CNF term) of literals: the
// variables of `care`, negated where `positive` says so.
int32_t TermGate(TCircuitBuilder& b, int n, uint32_t care, uint32_t positive, TGateKind kind) {
    // Bit i of the masks stands for x(i+1). With n = 3, care = 101 and positive = 001 in binary,
    // the literals are x1 and ¬x3.
    std::vector<int32_t> literals;
    for (int i = 0; i < n; ++i) {
        if (!((care >> i) & 1)) continue;
        const int32_t x = b.Input(i + 1);
        literals.push_back((positive >> i) & 1 ? x : b.Gate(TGateKind::Not, {x}));
    }
    // A single literal is returned as it is, without a gate. `care` must not be 0, which would
    // leave a gate with no inputs; the callers put a constant there instead.
    return b.Joined(kind, std::move(literals));
}

}  // namespace

TCircuitBuilder::TCircuitBuilder(int variables) { circuit_.variables = variables; }

// Asking again for the same variable returns the same index, so callers need not remember which
// inputs they made.
int32_t TCircuitBuilder::Input(int variable) { return Add(TCircuitNode{TGateKind::Input, variable, false, {}}); }

int32_t TCircuitBuilder::Constant(bool value) { return Add(TCircuitNode{TGateKind::Constant, 0, value, {}}); }

// The indices must come from this builder, which keeps every input before its reader. The number
// of inputs is not checked here, while Function reads exactly two for →, ↔, | and ↓.
int32_t TCircuitBuilder::Gate(TGateKind kind, std::vector<int32_t> inputs) {
    return Add(TCircuitNode{kind, 0, false, std::move(inputs)});
}

int32_t TCircuitBuilder::Joined(TGateKind kind, std::vector<int32_t> inputs) {
    return inputs.size() == 1 ? inputs.front() : Gate(kind, std::move(inputs));
}

// Works on copies and leaves the builder as it was. The result is renumbered, so the builder's
// indices do not apply to it.
TCircuit TCircuitBuilder::Finish(int32_t output) const {
    const std::vector<TCircuitNode>& nodes = circuit_.nodes;
    std::vector<bool> used(nodes.size());
    used[static_cast<size_t>(output)] = true;
    // Backwards, so that a node's readers have marked it before its own inputs are considered.
    for (size_t i = nodes.size(); i-- > 0;)
        if (used[i])
            for (int32_t in : nodes[i].inputs) used[static_cast<size_t>(in)] = true;
    std::vector<size_t> order;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (used[i] && nodes[i].kind == TGateKind::Input) order.push_back(i);
    // Inputs were made in the order the formula first named them; x3 v x1 still lists x1 first.
    std::stable_sort(
        order.begin(), order.end(), [&](size_t a, size_t b) { return nodes[a].variable < nodes[b].variable; });
    for (size_t i = 0; i < nodes.size(); ++i)
        if (used[i] && nodes[i].kind == TGateKind::Constant) order.push_back(i);
    // The gates by level, and in each level by where their inputs stand
    // in theirs (the mean of their shares of the way down), so that a
    // picture that draws each column in this order has few crossings.
    std::vector<int> depth = Levels(nodes, output);
    // These are columns from Levels, not plain depths. The output's column equals its depth and is
    // the last one, so the loop below reaches every used gate.
    const int deepest = depth[static_cast<size_t>(output)];
    std::vector<double> place(nodes.size());
    // Gives each node of a column the middle of its equal share: four nodes get 0.125, 0.375,
    // 0.625 and 0.875. Shares, unlike indices, can be compared between columns of different
    // lengths.
    auto settle = [&](size_t from) {
        for (size_t k = from; k < order.size(); ++k)
            place[order[k]] = (static_cast<double>(k - from) + 0.5) / static_cast<double>(order.size() - from);
    };
    // Inputs and constants together form column 0 and need their places before any gate's key is
    // computed.
    settle(0);
    for (int d = 1; d <= deepest; ++d) {
        const size_t from = order.size();
        for (size_t i = 0; i < nodes.size(); ++i)
            if (used[i] && depth[i] == d) order.push_back(i);
        // A gate's inputs stand in earlier columns, so their places are settled. Over four inputs,
        // a gate on x1 and x2 gets the key 0.25 and one on x3 and x4 gets 0.75.
        std::vector<double> key(nodes.size());
        for (size_t k = from; k < order.size(); ++k) {
            for (int32_t in : nodes[order[k]].inputs) key[order[k]] += place[static_cast<size_t>(in)];
            key[order[k]] /= static_cast<double>(nodes[order[k]].inputs.size());
        }
        // Stable, so gates with equal keys keep the order they were made in.
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(from), order.end(), [&](size_t a, size_t b) {
            return key[a] < key[b];
        });
        // Only after the sort, because the next column must see the final positions.
        settle(from);
    }
    std::vector<int32_t> renumber(nodes.size(), -1);
    TCircuit out;
    out.variables = circuit_.variables;
    for (size_t i : order) {
        renumber[i] = static_cast<int32_t>(out.nodes.size());
        TCircuitNode node = nodes[i];
        // Columns run from left to right, so each input has already been copied and its new index
        // is known, not -1.
        for (int32_t& in : node.inputs) in = renumber[static_cast<size_t>(in)];
        out.nodes.push_back(std::move(node));
    }
    out.output = renumber[static_cast<size_t>(output)];
    return out;
}

int32_t TCircuitBuilder::Add(TCircuitNode node) {
    // Only this copy is sorted; the stored node keeps the operand order it was first made with.
    // With x1 and x2 as nodes 0 and 1, x2∧x1 has inputs 1, 0, but its key ends in 0, 1 and finds
    // x1∧x2.
    std::vector<int32_t> key = node.inputs;
    if (Commutative(node.kind)) std::sort(key.begin(), key.end());
    key.insert(key.begin(), {static_cast<int32_t>(node.kind), node.variable, node.value ? 1 : 0});
    // The index offered is the one push_back is about to fill, so the map and the node list must
    // grow together.
    const auto [it, added] = index_.try_emplace(std::move(key), static_cast<int32_t>(circuit_.nodes.size()));
    if (added) circuit_.nodes.push_back(std::move(node));
    return it->second;
}

int TCircuit::Elements() const {
    return static_cast<int>(
        std::count_if(nodes.begin(), nodes.end(), [](const TCircuitNode& g) { return g.IsGate(); }));
}

std::vector<int> TCircuit::Depths() const {
    std::vector<int> depth(nodes.size());
    // Needs the order that Finish sets up: the depth of every input is known before its reader is
    // reached.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].IsGate()) continue;
        int deepest = 0;
        for (int32_t in : nodes[i].inputs) deepest = std::max(deepest, depth[static_cast<size_t>(in)]);
        depth[i] = deepest + 1;
    }
    return depth;
}

// Qualified because the plain name would find this member instead of the function above. `output`
// must be a real node.
std::vector<int> TCircuit::Levels() const { return truth::Levels(nodes, output); }

// A default circuit has output -1 and counts as depth 0.
int TCircuit::Depth() const { return output < 0 ? 0 : Depths()[static_cast<size_t>(output)]; }

TBitFunction TCircuit::Function() const {
    const int64_t rows = int64_t{1} << variables;
    // Rounded up, so fewer than 6 variables still take one word: 3 variables make 8 rows in 1
    // word, 16 make 65536 rows in 1024.
    const size_t words = static_cast<size_t>((rows + 63) / 64);
    std::vector<uint64_t> result(words);
    std::vector<uint64_t> value(nodes.size());
    for (size_t w = 0; w < words; ++w) {
        // `value` is refilled for each word, and since inputs come first, in(k) already belongs to
        // the current word.
        for (size_t i = 0; i < nodes.size(); ++i) {
            const TCircuitNode& g = nodes[i];
            auto in = [&](size_t k) { return value[static_cast<size_t>(g.inputs[k])]; };
            uint64_t v = 0;
            switch (g.kind) {
                case TGateKind::Input:
                    for (int b = 0; b < 64; ++b) {
                        const int64_t row = static_cast<int64_t>(w) * 64 + b;
                        // Rows past the table stay 0 in an input's word, but ¬ and constants may
                        // still set those bits.
                        if (row < rows && bits::VariableValue(variables, row, g.variable)) v |= uint64_t{1} << b;
                    }
                    break;
                case TGateKind::Constant: v = g.value ? ~uint64_t{0} : 0; break;
                case TGateKind::Not: v = ~in(0); break;
                case TGateKind::And:
                    // All ones is the neutral start for ∧, as 0 is for ∨ and ⊕.
                    v = ~uint64_t{0};
                    for (size_t k = 0; k < g.inputs.size(); ++k) v &= in(k);
                    break;
                case TGateKind::Or:
                    for (size_t k = 0; k < g.inputs.size(); ++k) v |= in(k);
                    break;
                case TGateKind::Xor:
                    for (size_t k = 0; k < g.inputs.size(); ++k) v ^= in(k);
                    break;
                // For two variables, rows 3 to 0, x1 is 1100 and x2 is 1010, so x1→x2 gives 1011:
                // 0 only in row 2, where x1 = 1 and x2 = 0.
                case TGateKind::Implies: v = ~in(0) | in(1); break;
                case TGateKind::Equiv: v = ~(in(0) ^ in(1)); break;
                case TGateKind::Nand: v = ~(in(0) & in(1)); break;
                case TGateKind::Nor: v = ~(in(0) | in(1)); break;
            }
            value[i] = v;
        }
        result[w] = value[static_cast<size_t>(output)];
    }
    TBitFunction f(variables);
    // Copied through ChangeWords because it clears the bits past the last row that the complements
    // have set.
    f.ChangeWords([&](uint64_t* out, size_t count) { std::copy(result.begin(), result.begin() + count, out); });
    return f;
}

TCircuit CircuitOfFormula(std::string_view formula, int variables) {
    // Checked first, since the table filled below grows with the number of variables.
    if (variables < 1 || variables > kMaxCircuitVariables)
        throw TruthError("Схема строится для 1–" + std::to_string(kMaxCircuitVariables) + " переменных");
    // The same table, checks and order of errors as the table command.
    const std::string text = Utf8ToCp1251(formula);
    TTruthWorkspace ws;
    FillTable(ws, variables);
    const TCompiledFormula compiled = CompileOverTable(text, ws.StringGrid1, ws.StringGrid1.RowCount());
    // A variable the table gives no value for is reported with its position before any node is
    // made.
    if (const TVariableUse* v = compiled.FirstUnread()) throw NoValueError(v->number, v->position, 0);

    TCircuitBuilder b(variables);
    const TFormulaTemplate& templ = compiled.templ;
    // Every occurrence of a variable shares one input node but keeps its own position for errors.
    const std::vector<TNodeChar> expr = TemplateCharacters<TNodeChar>(templ, [&](int number, int32_t source) {
        return TNodeChar{b.Input(number), 0, source};
    });
    TCircuitOps ops(b);
    const std::vector<TNodeChar> result = ReduceExpressionGeneric(ops, expr);
    // A formula such as (x1+x1) reduces to the character 0, not to a node. It becomes a lone
    // constant, and Finish drops the unused x1.
    if (result.size() == 1 && result[0].node >= 0) return b.Finish(result[0].node);
    if (result.size() == 1 && (result[0].lit == '0' || result[0].lit == '1'))
        return b.Finish(b.Constant(result[0].lit == '1'));
    throw TruthError("Формула не даёт одного значения 0 или 1, и схемы у неё нет");
}

TCircuit CircuitOfBasisFormula(std::string_view formula, int variables) {
    if (variables < 1 || variables > kMaxCircuitVariables)
        throw TruthError("Схема строится для 1–" + std::to_string(kMaxCircuitVariables) + " переменных");
    TCircuitBuilder b(variables);
    std::vector<TNodeChar> expr;
    std::vector<int32_t> open;  // the positions of the brackets not yet closed
    for (size_t i = 0; i < formula.size(); ++i) {
        const char c = formula[i];
        // Counts bytes from 1, spaces included.
        const auto at = static_cast<int32_t>(i + 1);
        if (c == ' ') continue;
        if (c == 'x') {
            size_t j = i + 1;
            while (j < formula.size() && IsDigit(formula[j])) ++j;
            if (j == i + 1)
                throw FormulaError("После «x» в позиции " + std::to_string(at) + " нет номера переменной", at);
            // Tested before std::stoi, which therefore sees at most two digits and cannot
            // overflow.
            if (j - i - 1 > 2) throw TooManyDigitsError(at);
            const int number = std::stoi(std::string(formula.substr(i + 1, j - i - 1)));
            if (number == 0) throw VariableZeroError(at);
            if (number > variables)
                throw FormulaError("Переменной x" + std::to_string(number) + " в позиции " + std::to_string(at) +
                                       " нет: переменных " + std::to_string(variables),
                                   at);
            expr.push_back(TNodeChar{b.Input(number), 0, at});
            // Steps back to the last digit, as the loop's ++i moves on: for x12 at the start, j is
            // 3 and i becomes 2.
            i = j - 1;
        } else if (c == '0' || c == '1') {
            if (i + 1 < formula.size() && IsDigit(formula[i + 1]))
                throw FormulaError("Константа в позиции " + std::to_string(at) + " — одна цифра 0 или 1", at);
            expr.push_back(TNodeChar{-1, c, at});
        } else if (IsDigit(c)) {
            throw FormulaError("Цифра «" + std::string(1, c) + "» в позиции " + std::to_string(at) +
                                   " — не константа 0 или 1; переменная пишется с x",
                               at);
        } else if (c == '(' || c == ')' || std::string_view("!^v+>~|<").find(c) != std::string_view::npos) {
            if (c == '(') open.push_back(at);
            if (c == ')') {
                // Catches a closing bracket with no partner at once; the stack keeps positions so
                // that an unclosed one can be reported too.
                if (open.empty()) throw StrayBracketError(at);
                open.pop_back();
            }
            expr.push_back(TNodeChar{-1, c, at});
        } else {
            // A byte of UTF-8 past ASCII is shown whole.
            size_t j = i + 1;
            while (j < formula.size() && (static_cast<unsigned char>(formula[j]) & 0xC0) == 0x80) ++j;
            throw FormulaError("Символ «" + std::string(formula.substr(i, j - i)) + "» в позиции " +
                                   std::to_string(at) + " не входит в запись формулы",
                               at);
        }
    }
    // The top of the stack is the last bracket opened and never closed: position 2 in "((x1".
    if (!open.empty()) throw UnclosedBracketError(open.back());
    if (expr.empty()) throw FormulaError("Формула пуста", 0);
    TCircuitOps ops(b, false);
    const std::vector<TNodeChar> result = ReduceExpressionGeneric(ops, expr);
    if (result.size() != 1)
        throw FormulaError(
            "Знак в позиции " + std::to_string(result[1].source) + " не связан операцией с тем, что перед ним",
            result[1].source);
    // A formula that is just 0 or 1 has passed through no operation and is still a character, so
    // it gets its constant node here.
    if (result[0].node >= 0) return b.Finish(result[0].node);
    if (result[0].lit == '0' || result[0].lit == '1') return b.Finish(b.Constant(result[0].lit == '1'));
    throw FormulaError("Знак «" + std::string(1, result[0].lit) + "» в позиции " + std::to_string(result[0].source) +
                           " стоит там, где нужен операнд",
                       result[0].source);
}

TCircuit CircuitOfForm(const TMinimalForm& form) {
    TCircuitBuilder b(form.variables);
    const TGateKind term = form.cnf ? TGateKind::Or : TGateKind::And;
    const TGateKind join = form.cnf ? TGateKind::And : TGateKind::Or;
    std::vector<int32_t> terms;
    // Terms share input and ¬ nodes through the builder, so ¬x1 in three terms is one gate.
    for (const TTerm& t : form.terms) {
        // An empty term is the constant its sign leaves: 1 for a product, 0 for a sum.
        terms.push_back(t.care == 0 ? b.Constant(!form.cnf) : TermGate(b, form.variables, t.care, t.positive, term));
    }
    // With no terms a DNF is the constant 0 and a CNF the constant 1.
    if (terms.empty()) return b.Finish(b.Constant(form.cnf));
    // A form of one term needs no joining gate: the term itself is the output, and a single
    // positive literal gives a circuit without gates.
    return b.Finish(b.Joined(join, std::move(terms)));
}

TCircuit CircuitOfPolynomial(int variables, const std::vector<int64_t>& monomials) {
    TCircuitBuilder b(variables);
    std::vector<int32_t> terms;
    for (int64_t row : monomials) {
        // Row bit n - i is x_i; the term's masks count x1 as bit 0.
        uint32_t care = 0;
        // The bit order is reversed: for 3 variables, row 110 in binary has x1 and x2 set and
        // gives the mask 011.
        for (int i = 1; i <= variables; ++i)
            if (bits::VariableValue(variables, row, i)) care |= uint32_t{1} << (i - 1);
        // `care` is passed twice because a monomial has no negated variables. One of degree 1 is
        // the input node itself.
        terms.push_back(care == 0 ? b.Constant(true) : TermGate(b, variables, care, care, TGateKind::And));
    }
    // The polynomial without monomials is the constant 0.
    if (terms.empty()) return b.Finish(b.Constant(false));
    return b.Finish(b.Joined(TGateKind::Xor, std::move(terms)));
}

TCircuit CircuitOfPolynomial(const TBitFunction& coefficients) {
    std::vector<int64_t> monomials;
    // Rows go upwards, so the constant term, row 0, comes first when it is present.
    for (int64_t r = 0; r < coefficients.Rows(); ++r)
        if (coefficients.At(r)) monomials.push_back(r);
    return CircuitOfPolynomial(coefficients.Variables(), monomials);
}

// Inputs and constants have no sign and give an empty string.
std::string_view GateSign(TGateKind kind) {
    switch (kind) {
        case TGateKind::Not: return "¬";
        case TGateKind::And: return "∧";
        case TGateKind::Or: return "∨";
        case TGateKind::Xor: return "⊕";
        case TGateKind::Implies: return "→";
        case TGateKind::Equiv: return "↔";
        case TGateKind::Nand: return "|";
        case TGateKind::Nor: return "↓";
        default: return "";
    }
}

// The label alone does not identify a node: ∨ and the constant 1 both read "1", so a caller that
// must tell them apart needs the kind.
std::string GateLabel(const TCircuit& circuit, int32_t node) {
    const TCircuitNode& g = circuit.nodes[static_cast<size_t>(node)];
    switch (g.kind) {
        case TGateKind::Input: return "x" + std::to_string(g.variable);
        case TGateKind::Constant: return g.value ? "1" : "0";
        case TGateKind::And: return "&";
        case TGateKind::Or: return "1";
        default: return std::string(GateSign(g.kind));
    }
}

}  // namespace truth
