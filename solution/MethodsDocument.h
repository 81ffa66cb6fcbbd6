// The document's sections of the other methods (solution/Methods.h): the
// polynomial by undetermined coefficients and by transformations of the
// СДНФ, the сокращённая ДНФ by Blake's and Nelson's methods, each over the
// writer of its format. Private to solution/.
#pragma once

#include <string>

#include "solution/DocumentWriter.h"
#include "solution/Solution.h"

namespace truth::detail {

/// `variables`: "x1, x2, x3", as the document names them.
void WriteCoefficients(TWriter& w, const TCoefficientsSolution& c, int n, const std::string& variables);
void WriteTransform(TWriter& w, const TTransformSolution& t, const std::string& variables);
/// `quine`: the number of the section whose primes these must be.
void WriteBlake(TWriter& w, const TSolution& s, int number, int quine);
void WriteNelson(TWriter& w, const TSolution& s, int number, int quine);

}  // namespace truth::detail
