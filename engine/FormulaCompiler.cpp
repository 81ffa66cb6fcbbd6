// The compiler of the fast path: the template of a formula, its checks, the
// rewriting run once over symbolic operands, and the straight-line program
// with its registers.
#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "engine/FormulaErrors.h"
#include "engine/FormulaProgram.h"
#include "engine/FormulaSyntax.h"
#include "engine/Rewriting.h"

namespace truth {

namespace {

// A character of the symbolic rewriting: a literal, or node >= 0, a value
// "0"/"1" computed by that node.
struct TSymChar {
    // Index into TSymbolicOps::nodes; -1 marks a literal, whose character is in lit.
    int32_t node;
    char lit;
    // The 1-based position in the typed formula, carried along for error messages; it has no
    // effect on the value.
    int32_t source;
};

// Operands are indexes of earlier nodes, and Emit relies on that order. In an input node both a
// and b hold the variable's index in variables_ instead.
struct TSymNode {
    // Bit 2 * va + vb is the result for a = va, b = vb: 0b1000 is "and", and 0b0011 is "not a".
    uint8_t op;  // truth table over (a, b), or kInput
    int32_t a, b;
};
// Tables fill just the low four bits, so 0xFF can't be one of them.
constexpr uint8_t kInput = 0xFF;

// Builds nodes as the rewriting combines characters. Each rule is applied to
// plain characters for every value a symbolic operand can take, so the rules
// are written once, in NegateChar and ApplyOperatorChar.
class TSymbolicOps {
public:
    std::vector<TSymNode> nodes;

    // A computed character equals no literal, not even '0' or '1', since its value differs by row.
    bool Is(const TSymChar& c, char ch) const { return c.node < 0 && c.lit == ch; }
    int32_t Source(const TSymChar& c) const { return c.source; }
    TSymChar At(TSymChar c, int32_t source) const {
        c.source = source;
        return c;
    }

    TSymChar Negate(const TSymChar& x) {
        if (x.node < 0) return Literal(NegateChar(x.lit), x.source);
        return Unary(x.node, NegateChar('0'), NegateChar('1'), x.source);
    }

    // One distinct computed operand needs the rule tried for two values, and two need all four
    // pairs. The result takes the position of the left operand, even when the node comes from the
    // right one.
    TSymChar Apply(char op, const TSymChar& l, const TSymChar& r) {
        if (l.node < 0 && r.node < 0) return Literal(ApplyOperatorChar(op, l.lit, r.lit), l.source);
        if (r.node < 0)
            return Unary(l.node, ApplyOperatorChar(op, '0', r.lit), ApplyOperatorChar(op, '1', r.lit), l.source);
        if (l.node < 0)
            return Unary(r.node, ApplyOperatorChar(op, l.lit, '0'), ApplyOperatorChar(op, l.lit, '1'), l.source);
        // Both sides are the same value, so the pairs (0, 1) and (1, 0) can't occur and the result
        // depends on one operand.
        if (l.node == r.node)
            return Unary(l.node, ApplyOperatorChar(op, '0', '0'), ApplyOperatorChar(op, '1', '1'), l.source);
        // A rule that answers '1' just for two ones sets the single bit 2 * 1 + 1 = 3, giving
        // 0b1000.
        uint8_t table = 0;
        for (int va = 0; va < 2; ++va)
            for (int vb = 0; vb < 2; ++vb)
                if (ApplyOperatorChar(op, va ? '1' : '0', vb ? '1' : '0') == '1') table |= 1 << (2 * va + vb);
        return Binary(table, l.node, r.node, l.source);
    }

    // Each call makes a new node and inputs are not looked up in seen_, so Compile must ask once
    // per variable.
    int32_t Input(int index) {
        nodes.push_back(TSymNode{kInput, index, index});
        return static_cast<int32_t>(nodes.size() - 1);
    }

private:
    static TSymChar Literal(char c, int32_t source) { return TSymChar{-1, c, source}; }

    // Picks the cheapest form of a one-operand function given by its answers for 0 and 1: a
    // constant, the node itself, or its negation. Answers that differ are taken to be '0' and '1'.
    // Negating a negation returns the inner node, so no "not" node has another "not" as its
    // operand.
    TSymChar Unary(int32_t node, char at0, char at1, int32_t source) {
        if (at0 == at1) return Literal(at0, source);
        if (at1 == '1') return TSymChar{node, 0, source};
        if (IsNot(node)) return TSymChar{nodes[static_cast<size_t>(node)].a, 0, source};
        return Binary(0b0011, node, node, source);  // not a
    }

    // Simplifies the operation before storing it: negations are folded into the table, ignored
    // operands dropped, and a repeat of a known operation returns the existing node.
    TSymChar Binary(uint8_t table, int32_t a, int32_t b, int32_t source) {
        // An operand that is a negation is read through it: one operation fewer.
        if (a != b) {
            if (IsNot(a)) {
                a = nodes[static_cast<size_t>(a)].a;
                // With a replaced by its opposite, the entries for va = 0 and va = 1 trade places.
                // "And" with a negated a goes from 0b1000 to 0b0010, which is 1 just for a = 0, b
                // = 1.
                table = static_cast<uint8_t>(((table & 0b0011) << 2) | ((table & 0b1100) >> 2));
            }
            if (IsNot(b)) {
                b = nodes[static_cast<size_t>(b)].a;
                // The same exchange for vb moves neighbouring bits: "and" with a negated b goes
                // from 0b1000 to 0b0100.
                table = static_cast<uint8_t>(((table & 0b0101) << 1) | ((table & 0b1010) >> 1));
            }
            // Just entries 0 and 3 are reachable now. "x and not x" arrives here as 0b0100, both
            // entries are 0, and the result is the literal '0'.
            if (a == b) {  // both were the same value after all
                const int at0 = (table >> 0) & 1, at1 = (table >> 3) & 1;
                return Unary(a, at0 ? '1' : '0', at1 ? '1' : '0', source);
            }
        }
        auto bit = [table](int va, int vb) { return (table >> (2 * va + vb)) & 1; };
        // An operand matters if flipping it changes the result for some value of the other one.
        const bool needsA = bit(0, 0) != bit(1, 0) || bit(0, 1) != bit(1, 1);
        const bool needsB = bit(0, 0) != bit(0, 1) || bit(1, 0) != bit(1, 1);
        if (!needsA && !needsB) return Literal(bit(0, 0) ? '1' : '0', source);
        // The table depends on a alone: 0b1100 is a itself and needs no node, and what remains is
        // "not a", stored with b = a as IsNot expects.
        if (!needsB) {
            if (bit(1, 0) && !bit(0, 0)) return TSymChar{a, 0, source};
            b = a;
            table = 0b0011;
        } else if (!needsA) {
            if (bit(0, 1) && !bit(0, 0)) return TSymChar{b, 0, source};
            a = b;
            table = 0b0011;
        }
        // The table sits from bit 56, a from bit 28 and b below it, so keys are distinct while
        // node indexes stay under 2^28. Operand order counts: (a, b) and (b, a) get different
        // keys.
        const uint64_t key = (uint64_t{table} << 56) ^ (uint64_t(uint32_t(a)) << 28) ^ uint64_t(uint32_t(b));
        // The index is registered before the node exists, so the push must follow at once for the
        // two to agree.
        auto [it, fresh] = seen_.try_emplace(key, static_cast<int32_t>(nodes.size()));
        if (fresh) nodes.push_back(TSymNode{table, a, b});
        return TSymChar{it->second, 0, source};
    }

    // Both conditions are needed: an input also has a == b, but its op is kInput.
    bool IsNot(int32_t n) const {
        const TSymNode& node = nodes[static_cast<size_t>(n)];
        return node.op == 0b0011 && node.a == node.b;
    }

    std::unordered_map<uint64_t, int32_t> seen_;
};

}  // namespace

// Drops each 'x' and records where the remaining characters came from. "(x12)" becomes "(12)" with
// sources 1, 2, 4, 5: the first digit points at its "x", the second at itself.
TFormulaTemplate MakeTemplate(std::string_view formula) {
    TFormulaTemplate t;
    t.text.reserve(formula.size());
    t.source.reserve(formula.size());
    for (size_t i = 0; i < formula.size(); ++i) {
        if (formula[i] == 'x') continue;
        t.text += formula[i];
        // A variable number stands where its "x" stands.
        const bool afterX = i > 0 && formula[i - 1] == 'x' && IsDigit(formula[i]);
        t.source.push_back(static_cast<int32_t>(afterX ? i : i + 1));
    }
    return t;
}

// Brackets are checked over the whole text before numbers, so a formula with both faults reports
// the bracket. Missing operands and empty groups are left to the rewriting.
void CheckTemplate(const TFormulaTemplate& templ) {
    const std::string& s = templ.text;
    std::vector<size_t> open;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '(') {
            open.push_back(i);
        } else if (s[i] == ')') {
            if (open.empty()) throw StrayBracketError(templ.source[i]);
            open.pop_back();
        }
    }
    // The last bracket still open is reported: the second one in "((1", the first one in "((1)".
    if (!open.empty()) throw UnclosedBracketError(templ.source[open.back()]);
    for (size_t i = 0; i < s.size();) {
        if (!IsDigit(s[i])) {
            ++i;
            continue;
        }
        const bool two = i + 1 < s.size() && IsDigit(s[i + 1]);
        if (two && i + 2 < s.size() && IsDigit(s[i + 2])) throw TooManyDigitsError(templ.source[i]);
        const int number = two ? (s[i] - '0') * 10 + (s[i + 1] - '0') : s[i] - '0';
        // Together with the digit limit this leaves 1 to 99, the range inputOf in Compile is sized
        // for. "00" is rejected here too.
        if (number == 0) throw VariableZeroError(templ.source[i]);
        i += two ? 2 : 1;
    }
}

TFormulaProgram TFormulaProgram::Compile(const TFormulaTemplate& templ) {
    TFormulaProgram program;
    TSymbolicOps ops;

    // Substitution: each variable number becomes its input.
    std::vector<int32_t> inputOf(100, -1);
    const std::vector<TSymChar> expr = TemplateCharacters<TSymChar>(templ, [&](int number, int32_t source) {
        if (inputOf[static_cast<size_t>(number)] < 0) {
            inputOf[static_cast<size_t>(number)] = ops.Input(static_cast<int>(program.variables_.size()));
            program.variables_.push_back(TVariableUse{number, source});
        }
        return TSymChar{inputOf[static_cast<size_t>(number)], 0, source};
    });

    std::vector<TSymChar> result;
    try {
        result = ReduceExpressionGeneric(ops, expr);
    } catch (const FormulaError& e) {
        program.error_ = e;
        return program;
    }

    // The result pattern: literal characters, and a slot for each computed one.
    for (const TSymChar& c : result) {
        if (c.node < 0) {
            program.pattern_ += c.lit;
            continue;
        }
        program.slotPos_.push_back(program.pattern_.size());
        program.pattern_ += '0';
        program.slotNode_.push_back(c.node);
    }
    program.nodes_.reserve(ops.nodes.size());
    for (const TSymNode& n : ops.nodes) program.nodes_.push_back({n.op == kInput ? kInputNode : n.op, n.a, n.b});
    program.Emit(program.slotNode_);
    return program;
}

// Makes a program that computes one slot, dropping the operations just the others needed. The
// pattern and slot lists stay complete, and the variables keep their numbering because load
// instructions refer to it. A slot out of range throws std::out_of_range.
TFormulaProgram TFormulaProgram::KeepSlot(size_t slot) const {
    TFormulaProgram kept;
    kept.error_ = error_;
    kept.variables_ = variables_;
    kept.pattern_ = pattern_;
    kept.slotPos_ = slotPos_;
    kept.nodes_ = nodes_;
    kept.slotNode_ = slotNode_;
    kept.Emit({slotNode_.at(slot)});
    return kept;
}

// Rebuilds the code from nodes_ in two passes: backwards to find which nodes are needed and where
// each is last read, then forwards to assign registers and write instructions.
void TFormulaProgram::Emit(const std::vector<int32_t>& roots) {
    code_.clear();
    slotReg_.clear();
    registers_ = 0;
    // Only the nodes the roots read are kept.
    const auto& nodes = nodes_;
    std::vector<char> live(nodes.size(), 0);
    std::vector<size_t> lastUse(nodes.size(), 0);
    const size_t kForever = SIZE_MAX;
    for (int32_t root : roots) {
        live[static_cast<size_t>(root)] = 1;
        // A root must survive to the end of the program, so no node index may count as its last
        // use.
        lastUse[static_cast<size_t>(root)] = kForever;
    }
    // Operands have smaller indexes than their users, so going down settles whether a node is live
    // before it is visited.
    for (size_t n = nodes.size(); n-- > 0;) {
        if (!live[n] || nodes[n].op == kInputNode) continue;
        for (int32_t arg : {nodes[n].a, nodes[n].b}) {
            live[static_cast<size_t>(arg)] = 1;
            // The first reader met is the latest one; max keeps it, and keeps kForever for a root
            // that is also an operand.
            lastUse[static_cast<size_t>(arg)] = std::max(lastUse[static_cast<size_t>(arg)], n);
        }
    }

    // Registers are reused once their value is read for the last time; an
    // operation may write over its own operands, since it works word by word.
    std::vector<uint32_t> regOf(nodes.size(), 0);
    std::vector<uint32_t> free;
    auto allocate = [&]() -> uint32_t {
        if (!free.empty()) {
            uint32_t r = free.back();
            free.pop_back();
            return r;
        }
        return static_cast<uint32_t>(registers_++);
    };
    // Inputs are loaded just before their first use, so that few are live at once.
    std::vector<char> loaded(nodes.size(), 0);
    // Does nothing for computed nodes and for inputs already loaded, so callers may pass any
    // operand.
    auto load = [&](size_t n) {
        if (nodes[n].op != kInputNode || loaded[n]) return;
        loaded[n] = 1;
        regOf[n] = allocate();
        code_.push_back(TInstr{kLoad, regOf[n], static_cast<uint32_t>(nodes[n].a), 0});
    };
    for (size_t n = 0; n < nodes.size(); ++n) {
        if (!live[n] || nodes[n].op == kInputNode) continue;
        const TNode& node = nodes[n];
        const auto a = static_cast<size_t>(node.a), b = static_cast<size_t>(node.b);
        load(a);
        load(b);
        // Operands are released before the result is allocated, so the result can take over their
        // register.
        if (lastUse[a] == n) free.push_back(regOf[a]);
        // Without b != a, a negation would release its register twice and two live values could
        // later share it.
        if (b != a && lastUse[b] == n) free.push_back(regOf[b]);
        regOf[n] = allocate();
        code_.push_back(TInstr{node.op, regOf[n], regOf[a], regOf[b]});
    }
    // A root that is a bare input, as in the formula "x1", has no operation to load it, so it is
    // loaded here.
    for (int32_t root : roots) load(static_cast<size_t>(root));
    for (int32_t root : roots) slotReg_.push_back(regOf[static_cast<size_t>(root)]);
}

}  // namespace truth
