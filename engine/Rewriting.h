// The rewriting of one expression, written once over a character type so the
// same routine runs on plain characters and on symbolic ones.
//
// Ops must provide, for its character type C:
//   bool Is(const C&, char)            the character is exactly this one
//   C Negate(const C& operand)         the result of "!"
//   C Apply(char op, const C&, const C&)
//   C At(const C&, int32_t source)     the character, standing for `source`
//   int32_t Source(const C&)           1-based position in the formula
//
// Each scan of ReduceBody is one pass that compacts the body as it goes, and
// bracket groups are reduced on a stack; the result is what the literal
// rewriting (innermost and rightmost group first, deleting characters in
// place) gives, error included, in linear time per scan.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/FormulaErrors.h"
#include "engine/FormulaProgram.h"
#include "engine/FormulaSyntax.h"

namespace truth {

/// The characters of a checked template for the rewriting: each variable
/// (one or two digits, as the compiler reads them) as `variable(number,
/// source)`, every other character as C{-1, it, its source}.
template <class C, class Variable>
std::vector<C> TemplateCharacters(const TFormulaTemplate& templ, Variable variable) {
    const std::string& s = templ.text;
    std::vector<C> expr;
    expr.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const int32_t source = templ.source[i];
        if (!IsDigit(s[i])) {
            expr.push_back(C{-1, s[i], source});
            continue;
        }
        int number = s[i] - '0';
        if (i + 1 < s.size() && IsDigit(s[i + 1])) number = number * 10 + (s[++i] - '0');
        expr.push_back(variable(number, source));
    }
    return expr;
}

template <class Ops, class C>
std::vector<C> ReduceBodyGeneric(Ops& ops, std::vector<C> body) {
    std::vector<C> out;
    out.reserve(body.size());
    size_t index = 0;
    for (;;) {
        if (body.size() == 1 || index == OperatorPriority.size()) break;
        const char op = OperatorPriority[index++];
        bool matched = false;
        out.clear();
        const size_t n = body.size();
        size_t i = 0;
        while (i < n) {
            if (!ops.Is(body[i], op)) {
                out.push_back(std::move(body[i++]));
                continue;
            }
            matched = true;
            if (op == '!') {
                if (i + 1 >= n) throw MissingOperandError(op, ops.Source(body[i]), false);
                // The result stands where "!" stood; the scan goes on after it.
                out.push_back(ops.Negate(body[i + 1]));
                i += 2;
            } else {
                if (out.empty()) throw MissingOperandError(op, ops.Source(body[i]), true);
                if (i + 1 >= n) throw MissingOperandError(op, ops.Source(body[i]), false);
                out.back() = ops.Apply(op, out.back(), body[i + 1]);
                i += 2;
                // The character after the right operand is passed over in this scan.
                if (i < n) out.push_back(std::move(body[i++]));
            }
        }
        if (matched) {
            index = 0;
            body.swap(out);
        }
    }
    return body;
}

/// Reduces an expression whose brackets are balanced.
template <class Ops, class C>
std::vector<C> ReduceExpressionGeneric(Ops& ops, const std::vector<C>& expr) {
    struct Frame {
        std::vector<C> text;
        size_t open = 0;      // index of its "(" in expr
        bool failed = false;  // an inner group failed: this one is never reached
    };
    std::vector<Frame> stack(1);
    // The literal rewriting meets groups in falling order of their "(": of the
    // groups that fail, the one opened last is the error it reports.
    std::optional<FormulaError> error;
    size_t errorOpen = 0;
    for (size_t k = 0; k < expr.size(); ++k) {
        const C& ch = expr[k];
        if (ops.Is(ch, '(')) {
            stack.push_back(Frame{{}, k, false});
        } else if (ops.Is(ch, ')')) {
            Frame group = std::move(stack.back());
            stack.pop_back();
            Frame& parent = stack.back();
            const int32_t openSource = ops.Source(expr[group.open]);
            if (!group.failed) {
                try {
                    std::vector<C> reduced = ReduceBodyGeneric(ops, std::move(group.text));
                    if (reduced.empty()) throw EmptyGroupError(openSource);
                    parent.text.push_back(ops.At(reduced.front(), openSource));
                    continue;
                } catch (const FormulaError& e) {
                    if (!error || group.open > errorOpen) {
                        error = e;
                        errorOpen = group.open;
                    }
                }
            }
            parent.failed = true;
            parent.text.push_back(ch);  // a stand-in; nothing reads it
        } else {
            stack.back().text.push_back(ch);
        }
    }
    if (error) throw *error;
    std::vector<C>& rest = stack.front().text;
    if (rest.size() == 1) return std::move(rest);
    return ReduceBodyGeneric(ops, std::move(rest));
}

}  // namespace truth
