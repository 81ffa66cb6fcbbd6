// The cover problem as a 0-1 program, solved by GLPK.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "minimize/Budget.h"
#include "minimize/CoverProblem.h"

namespace truth::minimize {

/// What GLPK made of a cover problem.
struct TIlpResult {
    std::vector<int32_t> chosen;  // the best cover GLPK found, empty if none
    bool optimal = false;
    bool cancelled = false;
    double bound = 0;  // no cover of the open cells costs less
};

/// The exact cover as a 0-1 program: minimum total cost, each open cell
/// covered at least once. When GLPK fails the best cover it found before
/// stays, not optimal. `giveUp`, when given, may end the search early as in
/// TCoverProgram (its bound and best cost in the units of the cover's costs).
/// `offer`, when given, is asked at each node of the search for a cover
/// found elsewhere meanwhile: true when it filled `chosen` with one (among
/// `columns`), which GLPK then prunes by when it is cheaper than its own; a
/// set that is not a cover of the open cells is refused. `columnWeight`,
/// when positive and neither hook is given, is a part of every column's cost
/// larger than the rest of any cover's: GLPK then proves the fewest columns
/// first and the least rest of the cost among covers of that many after.
TIlpResult SolveIlp(const std::vector<int32_t>& columns, const TCoverProblem& cover, const std::vector<char>& done,
                    int64_t scale, const std::vector<int>& start, const TBudget& budget, bool mostFractional = false,
                    const std::function<bool(double bound, double best)>& giveUp = {},
                    const std::function<bool(std::vector<int32_t>& chosen)>& offer = {}, int64_t columnWeight = 0);

/// The relaxation of the same program (every column between 0 and 1),
/// solved on the calling thread.
struct TRelaxation {
    double value = 0;                 // no cover of the open cells costs less
    std::vector<double> reducedCost;  // per column, at the optimum; empty when not reached
};

/// The relaxation until the budget ends; a stop asked through it ends it
/// unsolved too (the caller sees to the stop).
TRelaxation SolveRelaxation(const std::vector<int32_t>& columns, const TCoverProblem& cover,
                            const std::vector<char>& done, int64_t scale, const TBudget& budget);

}  // namespace truth::minimize
