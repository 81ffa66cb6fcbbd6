#include "engine/FormulaEvaluator.h"
