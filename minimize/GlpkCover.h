// GLPK behind one small adapter: the problem held by RAII, its fatal errors
// and its memory cap turned into a failed search instead of abort().
#pragma once

#include <functional>
#include <vector>

struct glp_prob;

namespace truth::minimize {

/// A 0-1 covering program: columns of least total cost such that every row
/// has a chosen column among its entries. The entries are in GLPK's arrays,
/// numbered from 1 (index 0 is not used); rows and columns from 1 as well.
struct TCoverProgram {
    int rows = 0;
    std::vector<double> cost;  ///< of column j + 1
    std::vector<int> entryRow{0}, entryColumn{0};
    /// Branch on the most fractional column and backtrack to the best
    /// projection (the single-output covers' choice); else as `branching`.
    bool mostFractional = false;
    /// Without `mostFractional`: the column branched on, GLPK's default or
    /// the first or last fractional one (then with GLPK's preprocessing at
    /// the root only).
    enum TBranching { GlpkDefault, FirstFractional, LastFractional };
    TBranching branching = GlpkDefault;
    /// Asked between the search's steps with its bound and the cost of the
    /// best cover so far (infinite while there is none): true ends the
    /// search there, with what it found, as a stop would.
    std::function<bool(double bound, double best)> giveUp;
    /// Asked at each node for a cover found elsewhere meanwhile (another
    /// thread's search): true when it filled `columns` (0-based) with one,
    /// which GLPK then takes as its best when it is cheaper and prunes by.
    /// It must cover every row: GLPK checks the columns' bounds only.
    /// With `mostFractional`, the search then backtracks to the best bound.
    std::function<bool(std::vector<int>& columns)> offer;
    /// Before the search, rows of three added up and halved (OddCuts) while
    /// the relaxation violates some: a bound above the relaxation's.
    bool oddCuts = false;
};

/// What one search ended with.
struct TGlpkSearch {
    enum TOutcome { Optimal, Feasible, NotFound, Failed };
    TOutcome outcome = NotFound;
    std::vector<int> columns;  ///< the chosen columns (0-based, ascending) when Optimal or Feasible
    /// No cover costs less than this (the relaxation's and the search
    /// tree's bound); 0 when nothing is known.
    double bound = 0;
};

/// GLPK's branch and cut over one cover program. A failure inside GLPK (its
/// memory cap or the machine's memory reached, an internal check) ends the
/// search as Failed and drops every GLPK object of the thread; the adapter
/// then only answers Failed. One adapter per thread at a time: GLPK keeps
/// its state per thread.
class TGlpkCover {
public:
    /// Loads the program; a failure here leaves the adapter failed.
    explicit TGlpkCover(const TCoverProgram& program);
    ~TGlpkCover();
    TGlpkCover(const TGlpkCover&) = delete;
    TGlpkCover& operator=(const TGlpkCover&) = delete;

    bool Failed() const { return lp_ == nullptr; }

    /// The same rows with new costs (one per column), at most `maxColumns`
    /// columns chosen when positive, and the branching of the next searches,
    /// which start from the basis of the last. Costs of another length
    /// change nothing; a failure leaves the adapter failed.
    void Restate(const std::vector<double>& cost, int maxColumns, TCoverProgram::TBranching branching);

    /// One search of at most `milliseconds`; `heuristics` adds the feasibility
    /// pump and proximity search. `start` (columns, 0-based), when it covers
    /// every row, is the cover to beat from the first node on. `stop` is
    /// asked between GLPK's steps and ends the search (with what it found)
    /// when it returns true; what it throws ends the search and is rethrown here.
    /// `cancel`, when given, is asked more often, also inside the steps that
    /// call back to nobody (every few milliseconds, at GLPK's prints): true
    /// ends the search at once, as NotFound, and leaves the adapter failed.
    TGlpkSearch Search(int milliseconds, bool heuristics, const std::function<bool()>& stop,
                       const std::vector<int>& start = {}, const std::function<bool()>& cancel = {});

    /// The relaxation alone (every column between 0 and 1), within
    /// `milliseconds`: each column's reduced cost at its optimum (negative
    /// for a column at 1), and its value in `value` when given; empty when
    /// the optimum was not reached. `cancel` as in Search.
    std::vector<double> ReducedCosts(int milliseconds, const std::function<bool()>& cancel = {},
                                     double* value = nullptr);

private:
    int columns_ = 0;
    bool mostFractional_ = false;
    TCoverProgram::TBranching branching_ = TCoverProgram::GlpkDefault;
    std::function<bool(double, double)> giveUp_;
    std::function<bool(std::vector<int>&)> offer_;
    std::vector<std::vector<int>> rowsOf_;  // per column, 0-based; with odd cuts only
    int rows_ = 0;
    bool cut_ = false;        // the cuts were added, by the first search
    glp_prob* lp_ = nullptr;  // null once GLPK has failed: its memory is gone with the environment
};

/// GLPK's memory cap for the next adapters, in MiB: half the physical memory
/// available and half the room below the address-space and data limits.
int GlpkMemoryCapMb();

/// For tests: the next `count` searches fail inside GLPK, through the same
/// path as a real internal error.
void FailNextGlpkSearches(int count);

}  // namespace truth::minimize
