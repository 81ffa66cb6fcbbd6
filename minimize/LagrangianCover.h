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

/// How the relaxation runs. The defaults are the cover of one function's:
/// the multi-output cover, with far more columns and less time for each,
/// takes fewer and longer steps from a feasible dual and fills in a cover
/// at each better bound.
struct TLagrangianRule {
    /// Columns cost ColumnCost (the problem's own costs), not Cost.
    bool ownCosts = false;
    /// The open cells numbered as the columns meet them, not in cell order:
    /// the order among cells held by equally many columns.
    bool rowsAsMet = false;
    /// The multipliers start at a feasible dual (each open cell, those in
    /// fewest columns first, takes what every column holding it has left of
    /// its cost), not at each cell's cheapest share of a column.
    bool dualStart = false;
    /// The step factor: at first; with `patience`, halved at every eighth
    /// step in a row without a better bound, the ascent ending after
    /// `patience` such steps or `maxSteps` in all; without, halved when
    /// twenty steps raised the bound by less than 1e-4 of it, the ascent
    /// ending once it is 0.002.
    double firstStep = 2.0;
    int patience = 0, maxSteps = 0;
    /// A cover suggested every this many steps, and at each better bound
    /// with `suggestAtGain`.
    int suggestEvery = 8;
    bool suggestAtGain = false;
    /// The covers suggested: greedily by reduced cost per open cell; or,
    /// with `fill`, the columns of negative reduced cost, each cell they
    /// leave open (those in fewest columns first) given the column of least
    /// reduced cost, or at every `byCellsEvery`th step the one cheapest per
    /// open cell. Either way the columns others make spare are dropped,
    /// dearest first.
    bool fill = false;
    int byCellsEvery = 0;
    /// Past the ascent, greedy covers from multipliers shaken around the best.
    bool shake = true;
    /// With no `start`: the cost a cover must come under to be taken.
    int64_t beat = 0;
    /// Taken off the bound for the floating error; what the relaxation
    /// proves always allows for it.
    double slack = 0.25;
};

/// Subgradient ascent on the multipliers of the cells that are not `done`,
/// over the primes `columns`, with covers the reduced costs suggest now and
/// then. `start` (primes among `columns`) covers those cells, or is empty
/// and `rule.beat` the cost to come under. Stops at `stopAt`, when the time
/// is up, or once the ascent settles unless `untilStop`, in which case it
/// goes on with covers from perturbed multipliers. A stop asked through the
/// budget throws TCancelled.
TLagrangian LagrangianCover(const std::vector<int32_t>& columns, const TCoverProblem& cover,
                            const std::vector<char>& done, int64_t scale, const std::vector<int32_t>& start,
                            const TBudget& budget, TBudget::TClock::time_point stopAt, bool untilStop,
                            const TLagrangianRule& rule = {});

}  // namespace truth::minimize
