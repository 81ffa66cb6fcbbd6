// The other standard methods of a solution (solution/Solution.h): the
// Zhegalkin polynomial by undetermined coefficients and by equivalent
// transformations of the СДНФ, the сокращённая ДНФ by Blake's and by
// Nelson's methods. Private to solution/.
#pragma once

#include <vector>

#include "function/Analysis.h"
#include "solution/Solution.h"

namespace truth::detail {

/// `names`: the original numbers of the variables (empty: 1..N), which the
/// coefficients' subscripts name.
TCoefficientsSolution CoefficientsMethod(const TBitFunction& f, const std::vector<int>& names);
TTransformSolution TransformMethod(const TBitFunction& f);
/// Of the total function `f` (a partly defined one completed by ones).
TBlakeSolution BlakeMethod(const TBitFunction& f);
TNelsonSolution NelsonMethod(const TBitFunction& f);

}  // namespace truth::detail
