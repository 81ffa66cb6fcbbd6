/*
 * Builds expressions as a circuit of shared gates and writes the circuit out as one formula.
 * Patterns come first, either from the small factories or by running a formula through the generic
 * rewriting with operations that add nodes instead of computing bits. Once a pattern is
 * registered, applying it to existing gates yields a gate id, and an identical application yields
 * the same id. Each new gate stores its text lengths and depth from those of its arguments, so the
 * size of a formula is known before any text exists. Writing then expands the gates recursively,
 * following the same bracket rules as the lengths.
 */
#include "solution/ExpressCircuit.h"

#include <algorithm>

#include "engine/FormulaProgram.h"
#include "engine/Rewriting.h"
#include "function/Texts.h"

namespace truth::detail {

namespace {

// Two capped lengths add up to at most 2^63, which still fits in uint64_t, so Sum compares a true
// sum and not a wrapped one.
constexpr uint64_t kLengthCap = uint64_t{1} << 62;

uint64_t Sum(uint64_t a, uint64_t b) { return std::min(kLengthCap, a + b); }

const TTokens& TokensOf(int notation) { return Tokens(notation == 0 ? TNotation::Formula : TNotation::Course); }

// Must agree with TokensOf and with the `notation == 0` tests in PatternLength: 0 is the formula
// language, 1 course notation.
int NotationIndex(TNotation notation) { return notation == TNotation::Formula ? 0 : 1; }

// A character of the rewriting of a system function's formula: a literal
// character, or node >= 0 of the pattern being built.
struct TPatternChar {
    // A non-negative value indexes the pattern's nodes, and `lit` then has no meaning; `source` is
    // carried along from the formula's template.
    int32_t node = -1;
    char lit = 0;
    int32_t source = 0;
};

// The rewriting's operations building the pattern, by the same rules as the
// compiler (engine/FormulaCompiler.cpp): a literal character met by a
// computed value gives a constant, the value or its negation, as the
// character rules say.
class TPatternOps {
public:
    explicit TPatternOps(TPattern& p) : p_(p) {}

    bool Is(const TPatternChar& c, char ch) const { return c.node < 0 && c.lit == ch; }
    int32_t Source(const TPatternChar& c) const { return c.source; }
    TPatternChar At(TPatternChar c, int32_t source) const {
        c.source = source;
        return c;
    }
    TPatternChar Negate(const TPatternChar& x) {
        if (x.node < 0) return {-1, NegateChar(x.lit), x.source};
        return Node({TPatternNode::TKind::Not, 0, false, 0, x.node}, x.source);
    }
    // Two literals fold to a literal without adding a node. With one literal, the operator is
    // tried with 0 and 1 in place of the computed side. For '>': 0>x gives 1 and 1, a constant;
    // 1>x gives 0 and 1, x itself; x>0 gives 1 and 0, the negation of x. Operand order is kept in
    // these trials because '>' is not symmetric.
    TPatternChar Apply(char op, const TPatternChar& l, const TPatternChar& r) {
        if (l.node < 0 && r.node < 0) return {-1, ApplyOperatorChar(op, l.lit, r.lit), l.source};
        if (l.node < 0 || r.node < 0) {
            const TPatternChar& value = l.node < 0 ? r : l;
            const char lit = l.node < 0 ? l.lit : r.lit;
            const char at0 = l.node < 0 ? ApplyOperatorChar(op, lit, '0') : ApplyOperatorChar(op, '0', lit);
            const char at1 = l.node < 0 ? ApplyOperatorChar(op, lit, '1') : ApplyOperatorChar(op, '1', lit);
            if (at0 == at1) return Node({TPatternNode::TKind::Constant, 0, at0 == '1'}, l.source);
            // The results differ here, so a 1 at 1 means a 0 at 0: the value passes through under
            // its own node and no new one is needed.
            if (at1 == '1') return {value.node, 0, l.source};
            return Node({TPatternNode::TKind::Not, 0, false, 0, value.node}, l.source);
        }
        return Node({TPatternNode::TKind::Binary, op, false, 0, l.node, r.node}, l.source);
    }
    // Repeated uses of a variable share one Argument node, whose `var` keeps the formula's
    // numbering from 1.
    TPatternChar Argument(int var, int32_t source) {
        auto [it, fresh] = arguments_.try_emplace(var, -1);
        if (fresh) it->second = p_.Add({TPatternNode::TKind::Argument, 0, false, var});
        return {it->second, 0, source};
    }

private:
    TPatternChar Node(TPatternNode node, int32_t source) { return {p_.Add(node), 0, source}; }

    TPattern& p_;
    std::unordered_map<int, int32_t> arguments_;
};

}  // namespace

// The newest node becomes the root, so operands have to be added first and the outermost operation
// last.
int32_t TPattern::Add(TPatternNode node) {
    nodes.push_back(node);
    root = static_cast<int32_t>(nodes.size()) - 1;
    return root;
}

bool TPattern::ReadsArguments() const {
    return std::any_of(
        nodes.begin(), nodes.end(), [](const TPatternNode& n) { return n.kind == TPatternNode::TKind::Argument; });
}

TPattern NotPattern() {
    TPattern p;
    p.arity = 1;
    const int32_t x = p.Add({TPatternNode::TKind::Argument, 0, false, 1});
    p.Add({TPatternNode::TKind::Not, 0, false, 0, x});
    return p;
}

TPattern BinaryPattern(char op) {
    TPattern p;
    p.arity = 2;
    // Of the pattern operators only '>' changes its value when the operands are swapped.
    p.commutative = op != '>';
    const int32_t x = p.Add({TPatternNode::TKind::Argument, 0, false, 1});
    const int32_t y = p.Add({TPatternNode::TKind::Argument, 0, false, 2});
    p.Add({TPatternNode::TKind::Binary, op, false, 0, x, y});
    return p;
}

// Arity stays 0, so its application has no arguments and counts as an input of depth 0.
TPattern ConstantPattern(bool value) {
    TPattern p;
    p.Add({TPatternNode::TKind::Constant, 0, value});
    return p;
}

size_t TCircuit::TKeyHash::operator()(const std::vector<int32_t>& key) const {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    // The order of the numbers affects the hash, so Apply has to normalise swapped arguments
    // before looking a key up.
    for (int32_t v : key) h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull + (h >> 29);
    return static_cast<size_t>(h);
}

// The returned index stays valid, but a reference obtained from Pattern() may dangle after another
// pattern is added, since the vector can reallocate.
int32_t TCircuit::AddPattern(TPattern pattern) {
    patterns_.push_back(std::move(pattern));
    return static_cast<int32_t>(patterns_.size() - 1);
}

// Variables share Apply's table under negative pattern numbers: i = 0 becomes -1 and i = 3 becomes
// -4, which Apply turns back into `var`. This needs i >= 0, or the number would name a real
// pattern.
int32_t TCircuit::Variable(int i) { return Apply(-1 - i, {}); }

// `args` holds ids of gates already made, one for each argument number up to the highest the
// pattern reads.
int32_t TCircuit::Apply(int32_t p, std::vector<int32_t> args) {
    const bool variable = p < 0;
    // x|y and y|x are one element, written as first asked for.
    std::vector<int32_t> key = args;
    if (!variable && Pattern(p).commutative && key.size() == 2 && key[1] < key[0]) std::swap(key[0], key[1]);
    // With commutative pattern 3, arguments {5, 2} and {2, 5} both give the key {2, 5, 3}, while
    // the gate itself keeps the order of the first request.
    key.push_back(p);
    if (const auto it = seen_.find(key); it != seen_.end()) return it->second;
    // Checked after the lookup, so a full circuit still returns existing gates, and before any
    // gate or argument is stored, so the throw leaves those unchanged.
    if (gates_.size() >= maxGates_) throw TCircuitTooLarge();

    TGate gate;
    if (variable) {
        gate.var = -1 - p;
    } else {
        gate.pattern = p;
        gate.first = static_cast<uint32_t>(args_.size());
        gate.count = static_cast<uint32_t>(args.size());
        args_.insert(args_.end(), args.begin(), args.end());
        // Arguments of depths 2 and 0 give depth 3; without arguments the depth stays 0, as for a
        // variable.
        if (!args.empty()) {
            int deepest = 0;
            for (int32_t a : args) deepest = std::max(deepest, gates_[static_cast<size_t>(a)].depth);
            gate.depth = deepest + 1;
        }
    }
    // Needs the arguments already in args_, because PatternLength reads them from there through
    // the gate's `first`.
    for (int notation = 0; notation < 2; ++notation)
        for (TPlace place : {kTop, kNegated, kOperand})
            gate.length[notation][place] =
                variable ? VariableName(gate.var).size() : PatternLength(gate, Pattern(p).Root(), place, notation);
    gates_.push_back(gate);
    const auto id = static_cast<int32_t>(gates_.size() - 1);
    seen_.emplace(std::move(key), id);
    return id;
}

// Counts what WritePattern writes, so a change to brackets or signs in one must be made in the
// other. The recursion stays inside the pattern and takes arguments from their stored lengths.
uint64_t TCircuit::PatternLength(const TGate& gate, int32_t node, TPlace place, int notation) const {
    const TPatternNode& n = Pattern(gate.pattern).nodes[static_cast<size_t>(node)];
    const TTokens& t = TokensOf(notation);
    switch (n.kind) {
        case TPatternNode::TKind::Argument: {
            const TGate& arg = gates_[static_cast<size_t>(args_[gate.first + static_cast<uint32_t>(n.var - 1)])];
            // The argument takes over the place of its node, since the node writes nothing of its
            // own around it.
            return arg.length[notation][place];
        }
        case TPatternNode::TKind::Constant: return (n.value ? t.one : t.zero).size();
        case TPatternNode::TKind::Not: {
            // "!!x1" is no double negation in the formula language: the inner one goes in brackets.
            const uint64_t brackets = notation == 0 && place == kNegated ? 2 : 0;
            // For a double negation of x1 in the formula language, "!(!x1)", the inner part takes
            // 2 + 1 + 2 bytes and the outer sign 1, 6 in all.
            return Sum(t.negation.size() + brackets, PatternLength(gate, n.a, kNegated, notation));
        }
        case TPatternNode::TKind::Binary: {
            const std::string_view sign = OperationSign(notation == 0 ? TNotation::Formula : TNotation::Course, n.op);
            const uint64_t brackets = place == kTop ? 0 : 2;
            return Sum(Sum(PatternLength(gate, n.a, kOperand, notation), PatternLength(gate, n.b, kOperand, notation)),
                       sign.size() + brackets);
        }
    }
    return 0;
}

uint64_t TCircuit::Length(int32_t root, TNotation notation) const {
    return gates_[static_cast<size_t>(root)].length[NotationIndex(notation)][kTop];
}

// Gates are marked when pushed, so a shared one is visited once: if g = x|y, then g|g has 2
// elements although its text writes g twice. The explicit stack keeps deep circuits off the call
// stack.
int64_t TCircuit::Elements(int32_t root) const {
    std::vector<char> seen(gates_.size(), 0);
    std::vector<int32_t> stack{root};
    seen[static_cast<size_t>(root)] = 1;
    int64_t elements = 0;
    while (!stack.empty()) {
        const TGate& gate = gates_[static_cast<size_t>(stack.back())];
        stack.pop_back();
        // Variables and constants both have no arguments and are left out here.
        if (gate.count > 0) ++elements;
        for (uint32_t k = 0; k < gate.count; ++k) {
            const auto arg = static_cast<size_t>(args_[gate.first + k]);
            if (!seen[arg]) {
                seen[arg] = 1;
                stack.push_back(static_cast<int32_t>(arg));
            }
        }
    }
    return elements;
}

void TCircuit::WritePattern(std::string& out, const TGate& gate, int32_t node, TPlace place, TNotation notation) const {
    const TPatternNode& n = Pattern(gate.pattern).nodes[static_cast<size_t>(node)];
    const TTokens& t = Tokens(notation);
    switch (n.kind) {
        case TPatternNode::TKind::Argument:
            Write(out, args_[gate.first + static_cast<uint32_t>(n.var - 1)], place, notation);
            return;
        case TPatternNode::TKind::Constant: out += n.value ? t.one : t.zero; return;
        case TPatternNode::TKind::Not: {
            const bool brackets = notation == TNotation::Formula && place == kNegated;
            if (brackets) out += '(';
            out += t.negation;
            WritePattern(out, gate, n.a, kNegated, notation);
            if (brackets) out += ')';
            return;
        }
        case TPatternNode::TKind::Binary: {
            const bool brackets = place != kTop;
            if (brackets) out += '(';
            WritePattern(out, gate, n.a, kOperand, notation);
            out += OperationSign(notation, n.op);
            WritePattern(out, gate, n.b, kOperand, notation);
            if (brackets) out += ')';
            return;
        }
    }
}

// Writes a shared gate in full at each use, so a chain in which every gate uses the previous one
// twice doubles the text at each step. Check Length before asking for the text of a large circuit.
void TCircuit::Write(std::string& out, int32_t id, TPlace place, TNotation notation) const {
    const TGate& gate = gates_[static_cast<size_t>(id)];
    if (gate.pattern < 0) {
        out += VariableName(gate.var);
        return;
    }
    WritePattern(out, gate, Pattern(gate.pattern).Root(), place, notation);
}

std::string TCircuit::Text(int32_t root, TNotation notation) const {
    std::string out;
    // The reservation stops at 2^26 bytes so that an enormous length does not demand its memory at
    // once; a longer text still grows as it is written.
    out.reserve(static_cast<size_t>(std::min<uint64_t>(Length(root, notation), uint64_t{1} << 26)));
    Write(out, root, kTop, notation);
    return out;
}

// The pattern of a formula of the language (CP1251), grouped as the program
// groups it. The formula has been evaluated already, so it is well formed.
TPattern FormulaPattern(const std::string& formula, int arity) {
    TPattern p;
    p.arity = arity;
    const TFormulaTemplate templ = MakeTemplate(formula);
    CheckTemplate(templ);
    TPatternOps ops(p);
    std::vector<TPatternChar> expr;
    const std::string& s = templ.text;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!IsDigit(s[i])) {
            expr.push_back({-1, s[i], templ.source[i]});
            continue;
        }
        int number = s[i] - '0';
        // Taken before `i` moves on, so a two-digit number such as 12 keeps the position of its
        // first digit.
        const int32_t source = templ.source[i];
        if (i + 1 < s.size() && IsDigit(s[i + 1])) number = number * 10 + (s[++i] - '0');
        expr.push_back(ops.Argument(number, source));
    }
    // Nodes are added through `ops` as the reduction proceeds, which puts operands ahead of the
    // operations using them.
    const std::vector<TPatternChar> result = ReduceExpressionGeneric(ops, expr);
    if (result.size() != 1 || (result[0].node < 0 && result[0].lit != '0' && result[0].lit != '1'))
        throw TruthError("Формула функции системы даёт не 0 или 1");
    // A literal result has no node to point at, so a Constant is added for it; a computed result
    // already has one, which is named as the root directly.
    if (result[0].node < 0) p.Add({TPatternNode::TKind::Constant, 0, result[0].lit == '1'});
    else p.root = result[0].node;
    return p;
}

}  // namespace truth::detail
