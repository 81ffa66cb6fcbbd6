/*
 * Builds the Russian messages for malformed formulas and missing values. The position goes into
 * the text and, as a number, into the FormulaError. The functions return the error and leave the
 * throw to the caller.
 */
#include "engine/FormulaErrors.h"

#include <string>

namespace truth {
namespace {
std::string At(int32_t position) { return "в позиции " + std::to_string(position); }
}  // namespace

FormulaError UnclosedBracketError(int32_t position) {
    return FormulaError("Скобка «(» " + At(position) + " не закрыта", position);
}

FormulaError StrayBracketError(int32_t position) {
    return FormulaError("Скобка «)» " + At(position) + " не была открыта", position);
}

FormulaError EmptyGroupError(int32_t position) { return FormulaError("Пустые скобки «()» " + At(position), position); }

// `left` names the side on which the operand is missing; `position` is that of the operator.
FormulaError MissingOperandError(char op, int32_t position, bool left) {
    return FormulaError(
        "Операции «" + std::string(1, op) + "» " + At(position) + " не хватает операнда " + (left ? "слева" : "справа"),
        position);
}

FormulaError TooManyDigitsError(int32_t position) {
    return FormulaError("Три цифры подряд " + At(position) + ": номер переменной — одна или две цифры", position);
}

FormulaError VariableZeroError(int32_t position) {
    return FormulaError("Переменной x0 " + At(position) + " не бывает: переменные нумеруются с x1", position);
}

// `row` counts from 0 and is shown from 1: x5 empty in row 0 is reported as row 1, with advice to
// have at least 5 variables.
FormulaError NoValueError(int variable, int32_t position, int64_t row) {
    return FormulaError("У переменной x" + std::to_string(variable) + " " + At(position) + " нет значения в строке " +
                            std::to_string(row + 1) + ": заполните таблицу, число переменных — не меньше " +
                            std::to_string(variable),
                        position);
}

}  // namespace truth
