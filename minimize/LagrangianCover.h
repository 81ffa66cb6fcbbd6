// The Lagrangian relaxation of the cover problem: a lower bound that holds
// for any multipliers, the covers that the reduced costs suggest, and the
// columns that no cheaper cover can hold.
#pragma once

#include <cstdint>
#include <vector>

#include "minimize/Budget.h"
#include "minimize/CoverProblem.h"

namespace truth::minimize {

/// What the relaxation made of a cover problem.
struct TLagrangian {
    std::vector<int32_t> chosen;  // the cheapest cover seen (primes), never dearer than the start
    int64_t cost = 0;             // its cost
    double bound = 0;             // no cover of the open cells costs less
    /// The columns (primes) a cover cheaper than `chosen` may hold: the
    /// others cost too much in the relaxation. Those of `chosen` stay.
    std::vector<int32_t> kept;
    bool optimal = false;  // the bound reaches the cost
};

/// How the relaxation runs. The defaults are the cover of one function's;
/// the multi-output cover, with far more columns and less time for each,
/// takes fewer, longer steps from a feasible dual and fills in covers.
struct TLagrangianRule {
    bool ownCosts = false;   // columns cost ColumnCost (the problem's own costs), not Cost
    bool rowsAsMet = false;  // the open cells numbered as the columns meet them, not by cell
    /// Start at a feasible dual (each open cell, fewest columns first, takes
    /// what every column holding it has left), not each cell's cheapest share.
    bool dualStart = false;
    /// The first step factor. With `patience`, halved at every eighth step
    /// in a row without a better bound, the ascent ending after `patience`
    /// of them or `maxSteps` in all; without, halved when twenty steps raised
    /// the bound by under 1e-4 of it, the ascent ending at 0.002.
    double firstStep = 2.0;
    int patience = 0, maxSteps = 0;
    int suggestEvery = 8;        // steps from one suggested cover to the next
    bool suggestAtGain = false;  // and one at each better bound
    /// Covers greedy by reduced cost per open cell; with `fill`, the columns
    /// of negative reduced cost, then for each open cell (fewest columns
    /// first) the column of least reduced cost, or at every `byCellsEvery`th
    /// step the one cheapest per open cell. Spare columns go, dearest first.
    bool fill = false;
    int byCellsEvery = 0;
    bool shake = true;    // past the ascent, greedy covers from multipliers shaken around the best
    bool keep = true;     // find `kept` (a pass more at the end), else every column
    int64_t beat = 0;     // with no `start`, the cost a cover must come under
    double slack = 0.25;  // taken off the bound for the floating error (what it proves allows for it anyway)
};

/// Subgradient ascent on the multipliers of the cells that are not `done`,
/// over the primes `columns`, with covers the reduced costs suggest now and
/// then, none while an open cell has no column. `start` (primes among
/// `columns`) covers those cells, or is empty and `rule.beat` the cost to
/// come under. Stops at `stopAt`, when the time is up, or once the ascent
/// settles unless `untilStop`, in which case it goes on with covers from
/// perturbed multipliers. A stop asked through the budget throws TCancelled.
TLagrangian LagrangianCover(const std::vector<int32_t>& columns, const TCoverProblem& cover,
                            const std::vector<char>& done, int64_t scale, const std::vector<int32_t>& start,
                            const TBudget& budget, TBudget::TClock::time_point stopAt, bool untilStop,
                            const TLagrangianRule& rule = {});

}  // namespace truth::minimize
