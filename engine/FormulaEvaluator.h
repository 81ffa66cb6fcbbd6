// The formula evaluator: fills the result column by rewriting the formula's
// text for every row of the assignment grid.
//
// Text functions here follow the rewriting rules literally, one row at a time;
// they are the reference. ComputeResults runs the same rewriting once over
// symbolic operands (engine/FormulaProgram.h) and evaluates the straight-line
// program it yields 64 rows to a machine word.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/TruthWorkspace.h"

namespace truth {

/// The operator characters, highest priority first.
inline constexpr std::string_view OperatorPriority = "!^+v>~|<";

/// The Russian name of each operator, in the order of OperatorPriority.
inline constexpr const char* OperatorNames[8] = {"Отрицание",
                                                 "Коньюнкция",
                                                 "Сложение по модулю два",
                                                 "Дезъюнкция",
                                                 "Импликация",
                                                 "Эквиваленция",
                                                 "Штрих Шеффера",
                                                 "Стрелка Пирса"};

/// The result character of "!" applied to `operand`.
char NegateChar(char operand);
/// The result character of binary operator `op` applied to `left` and `right`.
char ApplyOperatorChar(char op, char left, char right);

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
    /// of StringGrid2. A malformed formula throws FormulaError and writes nothing.
    static void ComputeResults(TTruthWorkspace& ws, std::string_view formula);

    /// ComputeResults by literal rewriting, row by row: the reference the fast
    /// path is tested against. Same results, same errors.
    static void ComputeResultsReference(TTruthWorkspace& ws, std::string_view formula);
};

}  // namespace truth
