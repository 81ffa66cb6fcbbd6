/*
 * Solves a function step by step: the variable count is checked, then the value vector and Quine's
 * two forms are filled in. A formula is first turned into a function and goes the same way.
 */
#include "function/Solution.h"

#include "engine/TruthError.h"
#include "function/Quine.h"

namespace truth {

namespace {

void CheckSolutionVariables(int n) {
    if (n < 1 || n > kMaxSolutionVariables)
        throw TruthError("Решение по шагам пишется для функций от 1 до " + std::to_string(kMaxSolutionVariables) +
                         " переменных, а переменных " + std::to_string(n));
}

}  // namespace

TSolution SolveFunction(const TBitFunction& f, TProgress* progress) {
    CheckSolutionVariables(f.Variables());
    // The Quine runs take no progress, so a stop is noticed only here, before they start.
    ReportProgress(progress, 0, 1);
    TSolution s;
    s.variables = f.Variables();
    for (int64_t r = 0; r < f.Rows(); ++r) s.vector += f.At(r) ? '1' : '0';
    s.dnf = SolveQuine(f, false);
    s.cnf = SolveQuine(f, true);
    return s;
}

TSolution SolveFormula(int32_t n, std::string_view formula, TProgress* progress) {
    // Checked before FormulaFunction gets n; SolveFunction repeats the check for callers that come
    // to it directly.
    CheckSolutionVariables(n);
    TSolution s = SolveFunction(FormulaFunction(n, formula), progress);
    s.formula = std::string(formula);
    return s;
}

TPostSystem SolvePostSystem(const std::vector<TBitFunction>& functions) {
    TPostSystem system;
    system.functions.resize(functions.size());
    return system;
}

}  // namespace truth
