// The messages of malformed formulas. Positions are 1-based in the formula as typed.
#pragma once

#include <cstdint>

#include "engine/TruthError.h"

namespace truth {

FormulaError UnclosedBracketError(int32_t position);
FormulaError StrayBracketError(int32_t position);
FormulaError EmptyGroupError(int32_t position);
FormulaError MissingOperandError(char op, int32_t position, bool left);
FormulaError TooManyDigitsError(int32_t position);
FormulaError VariableZeroError(int32_t position);
FormulaError NoValueError(int variable, int32_t position, int64_t row);

}  // namespace truth
