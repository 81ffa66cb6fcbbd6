// The Quine–McCluskey method, step by step, for functions of up to six
// variables: what a solution shows of the minimal DNF and CNF.
#pragma once

#include "function/Analysis.h"
#include "function/Partial.h"
#include "solution/Solution.h"

namespace truth {

/// The method on the ones of f (with `cnf`, on its zeros): groups, gluing
/// stages, primes, the chart, the core, Petrick's product multiplied out
/// into every irredundant form, the minimal ones, and of them the one
/// Minimize gives. The unspecified rows of a partial f glue as the others
/// and are never to be covered.
TQuineSolution SolveQuine(const TPartialFunction& f, bool cnf);
TQuineSolution SolveQuine(const TBitFunction& f, bool cnf);

}  // namespace truth
