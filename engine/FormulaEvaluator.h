// The formula evaluator: fills the result column by rewriting the formula's
// text for every row of the assignment grid.
//
// The text functions here follow the rewriting rules literally, one row at a
// time. ComputeResults runs the same rewriting once over symbolic operands
// (the fast path, engine/FormulaProgram.h) and evaluates the straight-line
// program it yields 64 rows to a machine word. engine/FormulaReference.h
// computes a whole table literally, for the tests to compare with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/FormulaSyntax.h"
#include "engine/Progress.h"
#include "engine/TruthWorkspace.h"

namespace truth {

class TFormulaEvaluator {
public:
    /// The template: the formula with every "x" removed.
    static std::string PrepareFormula(std::string_view formula);
    /// The template with each one- or two-digit variable number replaced by
    /// the first character of its cell in `row` of StringGrid1.
    static std::string SubstituteRow(std::string_view templ, const TTruthWorkspace& ws, int32_t row);
    /// Reduces a body (no brackets) by operator priority until one character is left.
    static std::string ReduceBody(std::string body);
    /// Reduces bracket groups innermost and rightmost first, then the rest.
    static std::string ReduceExpression(std::string expression);
    /// ReduceExpression of SubstituteRow.
    static std::string EvaluateRow(std::string_view templ, const TTruthWorkspace& ws, int32_t row);

    /// Writes the formula's result for every row of StringGrid1 into column 0
    /// of StringGrid2. A malformed formula throws FormulaError and writes
    /// nothing; so does running out of memory (OutOfMemoryError) and a stop
    /// asked through `progress` (TCancelled). Over a filled table the results
    /// are kept as the compiled formula and evaluated when they are read.
    static void ComputeResults(TTruthWorkspace& ws, std::string_view formula, TProgress* progress = nullptr);
};

}  // namespace truth
