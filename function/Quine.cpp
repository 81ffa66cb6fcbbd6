/*
 * Collects in rising order the ones of f, or its zeros when cnf is set.
 */
#include "function/Quine.h"

namespace truth {

TQuineSolution SolveQuine(const TBitFunction& f, bool cnf) {
    TQuineSolution q;
    q.cnf = cnf;
    for (int64_t r = 0; r < f.Rows(); ++r)
        if (f.At(r) != cnf) q.minterms.push_back(r);
    return q;
}

}  // namespace truth
