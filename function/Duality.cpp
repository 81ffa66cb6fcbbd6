#include "function/Duality.h"

#include <algorithm>

#include "engine/BitWords.h"
#include "engine/FormulaProgram.h"
#include "engine/Rewriting.h"
#include "function/Notation.h"

namespace truth {

TBitFunction DualFunction(const TBitFunction& f) {
    TBitFunction dual(f.Variables());
    const int64_t last = f.Rows() - 1;
    for (int64_t r = 0; r <= last; ++r)
        if (!f.At(last - r)) dual.Set(r, true);
    return dual;
}

TPartialFunction DualFunction(const TPartialFunction& f) {
    if (f.Total()) return TPartialFunction(DualFunction(f.Values()));
    // The care column is mirrored, not negated.
    TBitFunction care(f.Variables());
    const int64_t last = f.Rows() - 1;
    for (int64_t r = 0; r <= last; ++r)
        if (f.Specified(last - r)) care.Set(r, true);
    return TPartialFunction(DualFunction(f.Values()), care);
}

namespace {

// The formula as a tree: a variable, a negation, a binary operation, or what
// the rewriting made of an operand that was no value (the "!" of "!!x1").
struct TFormulaNode {
    enum TKind { Variable, Negation, Binary, Broken };
    TKind kind = Broken;
    char op = 0;  // of a binary operation: ^ + v > ~ | <
    int number = 0;
    int a = -1, b = -1;
};

// A character of the rewriting: a node, or an operator or bracket (`lit`).
struct TTreeChar {
    int32_t node = -1;
    char lit = 0;
    int32_t source = 0;
};

class TTreeOps {
public:
    bool Is(const TTreeChar& c, char ch) const { return c.node < 0 && c.lit == ch; }
    int32_t Source(const TTreeChar& c) const { return c.source; }
    TTreeChar At(TTreeChar c, int32_t source) const {
        c.source = source;
        return c;
    }
    TTreeChar Negate(const TTreeChar& x) {
        if (x.node < 0) return Add({TFormulaNode::Broken}, x.source);
        return Add({TFormulaNode::Negation, 0, 0, x.node, -1}, x.source);
    }
    TTreeChar Apply(char op, const TTreeChar& l, const TTreeChar& r) {
        if (l.node < 0 || r.node < 0) return Add({TFormulaNode::Broken}, l.source);
        return Add({TFormulaNode::Binary, op, 0, l.node, r.node}, l.source);
    }
    TTreeChar Add(TFormulaNode node, int32_t source) {
        nodes.push_back(node);
        return TTreeChar{static_cast<int32_t>(nodes.size() - 1), 0, source};
    }

    std::vector<TFormulaNode> nodes;
};

char DualOperator(char op) {
    switch (op) {
        case '^': return 'v';
        case 'v': return '^';
        case '+': return '~';
        case '~': return '+';
        case '|': return '<';
        case '<': return '|';
        default: return op;
    }
}

// Builds the dual tree beside the original one, in the same vector.
class TDualBuilder {
public:
    explicit TDualBuilder(std::vector<TFormulaNode>& nodes) : nodes_(nodes) {}

    // The dual of node k, or -1 when some part of it is broken.
    int Dual(int k) {
        const TFormulaNode n = nodes_[static_cast<size_t>(k)];
        switch (n.kind) {
            case TFormulaNode::Variable: return k;
            case TFormulaNode::Negation: {
                const int a = Dual(n.a);
                return a < 0 ? -1 : Add({TFormulaNode::Negation, 0, 0, a, -1});
            }
            case TFormulaNode::Binary: {
                int a = Dual(n.a);
                const int b = Dual(n.b);
                if (a < 0 || b < 0) return -1;
                if (n.op != '>') return Add({TFormulaNode::Binary, DualOperator(n.op), 0, a, b});
                // (A → B)* = ¬A* ∧ B*; ¬¬A* is A*.
                const TFormulaNode& left = nodes_[static_cast<size_t>(a)];
                a = left.kind == TFormulaNode::Negation ? left.a : Add({TFormulaNode::Negation, 0, 0, a, -1});
                return Add({TFormulaNode::Binary, '^', 0, a, b});
            }
            case TFormulaNode::Broken: break;
        }
        return -1;
    }

private:
    int Add(TFormulaNode node) {
        nodes_.push_back(node);
        return static_cast<int>(nodes_.size() - 1);
    }
    std::vector<TFormulaNode>& nodes_;
};

// The text of node k in `notation`: the course brackets binary operands, the
// program every operand but a variable and the negation of one.
std::string NodeText(const std::vector<TFormulaNode>& nodes, int k, TNotation notation) {
    const TFormulaNode& n = nodes[static_cast<size_t>(k)];
    auto operand = [&](int j) {
        const TFormulaNode& o = nodes[static_cast<size_t>(j)];
        const std::string text = NodeText(nodes, j, notation);
        const bool bare =
            o.kind == TFormulaNode::Variable ||
            (o.kind == TFormulaNode::Negation &&
             (notation == TNotation::Course || nodes[static_cast<size_t>(o.a)].kind == TFormulaNode::Variable));
        return bare || (notation == TNotation::Course && (text == "0" || text == "1")) ? text : "(" + text + ")";
    };
    switch (n.kind) {
        case TFormulaNode::Variable: return "x" + std::to_string(n.number);
        case TFormulaNode::Negation: {
            const TFormulaNode& o = nodes[static_cast<size_t>(n.a)];
            // The program reads "!!x1" as two characters: an inner negation goes in brackets.
            const bool bare =
                o.kind == TFormulaNode::Variable || (notation == TNotation::Course && o.kind == TFormulaNode::Negation);
            const std::string text = NodeText(nodes, n.a, notation);
            return std::string(Tokens(notation).negation) + (bare ? text : "(" + text + ")");
        }
        case TFormulaNode::Binary: {
            // The course writes the program's constants (x1+x1) and (x1~x1) as 0 and 1.
            if (notation == TNotation::Course && (n.op == '+' || n.op == '~') &&
                NodeText(nodes, n.a, notation) == NodeText(nodes, n.b, notation))
                return n.op == '~' ? "1" : "0";
            return operand(n.a) + std::string(OperationSign(notation, n.op)) + operand(n.b);
        }
        case TFormulaNode::Broken: break;
    }
    return {};
}

}  // namespace

std::optional<TDualFormula> DualFormula(std::string_view formula) {
    const TFormulaTemplate templ = MakeTemplate(formula);
    try {
        CheckTemplate(templ);
    } catch (const FormulaError&) {
        return std::nullopt;
    }
    TTreeOps ops;
    const std::vector<TTreeChar> expr = TemplateCharacters<TTreeChar>(templ, [&](int number, int32_t source) {
        return ops.Add({TFormulaNode::Variable, 0, number, -1, -1}, source);
    });
    std::vector<TTreeChar> result;
    try {
        result = ReduceExpressionGeneric(ops, expr);
    } catch (const FormulaError&) {
        return std::nullopt;
    }
    if (result.size() != 1 || result[0].node < 0) return std::nullopt;
    const int dual = TDualBuilder(ops.nodes).Dual(result[0].node);
    if (dual < 0) return std::nullopt;
    return TDualFormula{NodeText(ops.nodes, dual, TNotation::Course), NodeText(ops.nodes, dual, TNotation::Formula)};
}

std::string CofactorVector(const TPartialFunction& f, const std::vector<int>& fixed, int64_t set) {
    const int n = f.Variables();
    const auto k = static_cast<int>(fixed.size());
    int64_t base = 0;  // the row bits of σ
    std::vector<int> rest;
    for (int i = 1; i <= n; ++i) {
        const auto at = std::find(fixed.begin(), fixed.end(), i);
        if (at == fixed.end()) {
            rest.push_back(i);
        } else if ((set >> (k - 1 - (at - fixed.begin()))) & 1) {
            base |= int64_t{1} << bits::RowBitOf(n, i);
        }
    }
    const auto m = static_cast<int>(rest.size());
    std::string vector;
    vector.reserve(size_t{1} << m);
    for (int64_t r = 0; r < (int64_t{1} << m); ++r) {
        int64_t row = base;
        for (int j = 0; j < m; ++j)
            if ((r >> (m - 1 - j)) & 1) row |= int64_t{1} << bits::RowBitOf(n, rest[static_cast<size_t>(j)]);
        vector += !f.Specified(row) ? '-' : f.At(row) ? '1' : '0';
    }
    return vector;
}

}  // namespace truth
