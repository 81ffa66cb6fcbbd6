// A function expressed in a complete system of functions: in one of the
// standard bases straight from its minimal DNF, minimal CNF or Zhegalkin
// polynomial, whichever gives the fewest elements, or in a system of one's
// own as in the proof of Post's theorem (negation, the constants and the
// conjunction built from the functions outside T0, T1, S, M and L, then put
// into the form). The result is one circuit of logic gates
// (function/Circuit.h), written out in the formula language and in course
// notation.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Progress.h"
#include "function/Analysis.h"
#include "function/Circuit.h"
#include "function/Notation.h"

namespace truth {

/// The standard bases, each named by its operators in the formula language.
enum class TBasis {
    Sheffer,    ///< "|"
    Peirce,     ///< "<"
    AndNot,     ///< "^!"
    OrNot,      ///< "v!"
    ImpNot,     ///< ">!"
    ImpZero,    ///< ">0"
    Zhegalkin,  ///< "+^1"
};

struct TBasisInfo {
    TBasis basis;
    std::string_view name;       ///< as the command line takes it: "|", ">0", "+^1"
    std::string_view text;       ///< in course notation: "{|} (штрих Шеффера)"
    std::string_view operators;  ///< the formula language's characters it writes, "!" included
};
const std::vector<TBasisInfo>& Bases();
/// The basis named `name` as Bases() spells it, or nothing.
std::optional<TBasis> BasisByName(std::string_view name);
const TBasisInfo& BasisInfo(TBasis basis);
/// The names of Bases() as a list: "|, <, ^!, v!, >!, >0, +^1".
std::string BasisNames();

/// Which form of the function the expression was made from.
enum class TExpressForm { MinimalDnf, MinimalCnf, Zhegalkin };
/// The form's name: "минимальная ДНФ", "полином Жегалкина".
std::string_view ExpressFormName(TExpressForm form);

struct TExpression {
    std::string formula;  ///< the formula language, fully bracketed
    std::string text;     ///< course notation
    /// The circuit the formulas write out: an element an operation, an
    /// identical subformula once, the basis' own constants inputs; its
    /// Elements() and Depth() are the expression's.
    TCircuit circuit;
    TExpressForm form = TExpressForm::MinimalDnf;
    std::string formText;  ///< that form of the function, in course notation
    /// How negation, the constants and the conjunction were built, and how
    /// the form was put together, one Russian sentence each.
    std::vector<std::string> steps;
};

/// The longest formula (either notation) an expression may have, in bytes.
inline constexpr uint64_t kMaxExpressionText = uint64_t{1} << 20;

/// The gate kinds a circuit in `basis` has, and its constant, if any.
std::vector<TGateKind> BasisGates(TBasis basis);
std::optional<bool> BasisConstant(TBasis basis);

/// f in `basis`. Throws TruthError when no form of f gives a formula within
/// kMaxExpressionText; a stop asked through `progress` throws TCancelled.
TExpression ExpressInBasis(const TBitFunction& f, TBasis basis, TProgress* progress = nullptr);

/// A function of a system, as the user gave it.
struct TSystemFunction {
    /// A formula of the language over x1..xk (k its highest variable), or a
    /// vector of 0 and 1 of length 2^k (k = 0 for a constant, "0" or "1").
    std::string given;
    /// Throws TruthError for a formula that fails or a vector of the wrong length.
    explicit TSystemFunction(std::string given);

    int arity = 0;
    TBitFunction function{1};  ///< over max(arity, 1) variables
    bool byVector = false;
    /// The formula it is written by (CP1251): the one given, or the minimal
    /// DNF of a vector; empty for a constant vector.
    std::string formula;
    /// The circuit of that formula over max(arity, 1) variables (a
    /// constant vector: the constant); each use of the function in an
    /// expression is a copy of it.
    TCircuit circuit;
};

/// f in the system, as in the proof of Post's theorem. A function given by
/// its formula is written by it, a vector by its minimal DNF; the circuit
/// has the gates of those formulas, less those a constant argument decides
/// (x ∧ 0, x ∨ 0: the gate is its input) and double negations. Throws
/// TruthError for an incomplete system (naming a class that holds it) and
/// for a formula past kMaxExpressionText.
TExpression ExpressInSystem(const TBitFunction& f, const std::vector<TSystemFunction>& system,
                            TProgress* progress = nullptr);

/// The name of function `index` (from 0) of a system with its formula in
/// course notation: "f1(x1, x2) = x1 → x2", "f2 = 0".
std::string SystemFunctionText(const std::vector<TSystemFunction>& system, size_t index);

}  // namespace truth
