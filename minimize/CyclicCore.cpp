/*
 * Shrinks a set-cover problem by alternating three reductions, then turns a known cover of the
 * whole problem into a starting cover of what is left. ReduceToCore works on a local matrix of
 * open cells against candidate primes and strikes rows and columns with alive flags, since one
 * removal can make another possible. Its result names primes by their index in the problem and
 * cells through the skip flags. CoreStart needs that result and the same problem, and answers in
 * positions within the core's columns instead.
 */
#include "minimize/CyclicCore.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace truth::minimize {

TCore ReduceToCore(const TCoverProblem& cover, int64_t scale, const std::vector<char>& done,
                   const std::vector<int32_t>& candidates, const TBudget& budget) {
    TCore core;
    // Starts from the cells already covered; forcing a column and dropping an implied row both add
    // to it, so whoever solves the core has to constrain just the cells still at 0.
    core.skip = done;
    // Rows are the open cells, columns the candidate primes, numbered here.
    std::vector<int32_t> rowCell, rowOfCell(static_cast<size_t>(cover.cells), -1);
    for (int32_t c = 0; c < cover.cells; ++c)
        if (!done[static_cast<size_t>(c)]) {
            rowOfCell[static_cast<size_t>(c)] = static_cast<int32_t>(rowCell.size());
            rowCell.push_back(c);
        }
    const size_t rows = rowCell.size(), columns = candidates.size();
    // These lists stay as built while rows and columns are struck, so each walk over them has to
    // check the alive flags.
    std::vector<std::vector<int32_t>> colRows(columns), rowCols(rows);
    std::vector<int64_t> cost(columns);
    for (size_t j = 0; j < columns; ++j) {
        const size_t p = static_cast<size_t>(candidates[j]);
        cost[j] = ColumnCost(cover, candidates[j], scale);
        for (int32_t c : cover.cellsOf[p]) {
            const int32_t r = rowOfCell[static_cast<size_t>(c)];
            // Cells already done have no row (-1) and put no entry in the matrix.
            if (r < 0) continue;
            colRows[j].push_back(r);
            rowCols[static_cast<size_t>(r)].push_back(static_cast<int32_t>(j));
        }
    }
    std::vector<char> rowAlive(rows, 1), colAlive(columns, 1);
    std::vector<uint32_t> rowStamp(rows, 0), colStamp(columns, 0);
    // One counter serves both stamp arrays: raising it voids the earlier marks without clearing
    // them, and as it is raised before each use, the initial zeros never match.
    uint32_t stamp = 0;
    std::vector<int32_t> live;
    int64_t steps = 0;
    // Past the time limit the pass ends where it is: each reduction made
    // holds on its own.
    bool late = false;
    auto step = [&] {
        // The clock is read once in 1024 steps to keep the check cheap; the two dominance passes
        // share the count.
        if (++steps % 1024 == 0) {
            budget.Report(0, 2);
            late = budget.Expired();
        }
        return late;
    };
    for (bool changed = true; changed && !budget.Expired();) {
        changed = false;
        // A row left with one column: that column is in every cover.
        for (size_t r = 0; r < rows; ++r) {
            if (!rowAlive[r]) continue;
            int32_t only = -1, count = 0;
            // Stops at the second live column, as the row then forces nothing.
            for (int32_t j : rowCols[r])
                if (colAlive[static_cast<size_t>(j)] && (only = j, ++count > 1)) break;
            if (count != 1) continue;
            // Taking the column out of play keeps it out of the core's columns. No other row loses
            // a choice by this, because the rows holding it are struck just below.
            colAlive[static_cast<size_t>(only)] = 0;
            core.forced.push_back(candidates[static_cast<size_t>(only)]);
            for (int32_t q : colRows[static_cast<size_t>(only)])
                if (rowAlive[static_cast<size_t>(q)]) {
                    rowAlive[static_cast<size_t>(q)] = 0;
                    core.skip[static_cast<size_t>(rowCell[static_cast<size_t>(q)])] = 1;
                }
            changed = true;
        }
        // A column whose rows another column holds at no more cost goes (of
        // two equal ones, the later).
        for (size_t j = 0; j < columns; ++j) {
            if (!colAlive[j]) continue;
            if (step()) break;
            live.clear();
            int32_t rarest = -1;
            size_t fewest = SIZE_MAX;
            for (int32_t r : colRows[j]) {
                if (!rowAlive[static_cast<size_t>(r)]) continue;
                live.push_back(r);
                // Any column that could replace j must hold all its live rows, this one included,
                // so searching the columns of one row is enough. The shortest list, dead columns
                // counted, merely saves work.
                if (rowCols[static_cast<size_t>(r)].size() < fewest)
                    fewest = rowCols[static_cast<size_t>(r)].size(), rarest = r;
            }
            // Nothing open is left for this column to cover, so it can only add cost.
            if (live.empty()) {
                colAlive[j] = 0;
                changed = true;
                continue;
            }
            ++stamp;
            for (int32_t r : live) rowStamp[static_cast<size_t>(r)] = stamp;
            for (int32_t i : rowCols[static_cast<size_t>(rarest)]) {
                const size_t ii = static_cast<size_t>(i);
                if (ii == j || !colAlive[ii] || cost[ii] > cost[j]) continue;
                size_t hits = 0, rowsOfI = 0;
                for (int32_t r : colRows[ii]) {
                    if (!rowAlive[static_cast<size_t>(r)]) continue;
                    ++rowsOfI;
                    hits += rowStamp[static_cast<size_t>(r)] == stamp;
                }
                // Column i replaces j only if it hits all of j's live rows. With equal cost and
                // equal rows the lower index stays: for columns 2 and 5, both holding rows 0 and
                // 1, 2 survives its own turn because 5 > 2, and 5 goes at its turn.
                if (hits != live.size() || (cost[ii] == cost[j] && rowsOfI == live.size() && ii > j)) continue;
                colAlive[j] = 0;
                changed = true;
                break;
            }
        }
        // A row whose columns include all of another row's is covered with
        // it (of two equal ones, the later goes).
        for (size_t r = 0; r < rows; ++r) {
            if (!rowAlive[r]) continue;
            if (step()) break;
            ++stamp;
            size_t own = 0;
            // Marks the live columns of r, so that testing whether another row's columns lie
            // within them takes one lookup per column.
            for (int32_t j : rowCols[r])
                if (colAlive[static_cast<size_t>(j)]) colStamp[static_cast<size_t>(j)] = stamp, ++own;
            bool implied = false;
            for (int32_t c : rowCols[r]) {
                if (!colAlive[static_cast<size_t>(c)]) continue;
                // A row whose live columns all belong to r shares at least one with it, so walking
                // the rows of r's columns finds each possible one.
                for (int32_t s : colRows[static_cast<size_t>(c)]) {
                    const size_t ss = static_cast<size_t>(s);
                    if (ss == r || !rowAlive[ss]) continue;
                    size_t theirs = 0;
                    bool inside = true;
                    for (int32_t j : rowCols[ss]) {
                        if (!colAlive[static_cast<size_t>(j)]) continue;
                        ++theirs;
                        if (colStamp[static_cast<size_t>(j)] != stamp) {
                            inside = false;
                            break;
                        }
                    }
                    // A row with fewer columns, all of them r's, makes r redundant: whatever
                    // covers it covers r too. With equal sets r stays if it comes first.
                    if (!inside || (theirs == own && ss > r)) continue;
                    implied = true;
                    break;
                }
                if (implied) break;
            }
            if (!implied) continue;
            rowAlive[r] = 0;
            core.skip[static_cast<size_t>(rowCell[r])] = 1;
            changed = true;
        }
    }
    // Rows that share no column need a column each: the cheapest of each
    // bounds the cost. Rows with fewest columns first.
    std::vector<size_t> order;
    for (size_t r = 0; r < rows; ++r)
        if (rowAlive[r]) order.push_back(r);
    auto alive = [&](size_t r) {
        return std::count_if(
            rowCols[r].begin(), rowCols[r].end(), [&](int32_t j) { return colAlive[static_cast<size_t>(j)] != 0; });
    };
    std::vector<std::pair<int64_t, size_t>> byColumns;
    for (size_t r : order) byColumns.push_back({alive(r), r});
    // Pairs sort by column count and then by row number, which makes the choice of rows
    // repeatable.
    std::sort(byColumns.begin(), byColumns.end());
    std::vector<char> used(columns, 0);
    for (const auto& [count, r] : byColumns) {
        bool free = true;
        int64_t cheapest = INT64_MAX;
        for (int32_t j : rowCols[r]) {
            if (!colAlive[static_cast<size_t>(j)]) continue;
            free &= !used[static_cast<size_t>(j)];
            cheapest = std::min(cheapest, cost[static_cast<size_t>(j)]);
        }
        // Rows with columns {a, b} at costs 5 and 7 and {c, d} at 4 and 6 add 5 + 4 = 9; a row {b,
        // c} is then passed over, since one column could serve it and another counted row. A row
        // with no live column adds nothing.
        if (!free || cheapest == INT64_MAX) continue;
        for (int32_t j : rowCols[r]) used[static_cast<size_t>(j)] = 1;
        core.independentBound += static_cast<double>(cheapest);
    }
    for (size_t j = 0; j < columns; ++j) {
        if (!colAlive[j]) continue;
        core.columns.push_back(candidates[j]);
        // Counts matrix entries among live rows only, the size by which ExactCover picks how to
        // solve the core.
        for (int32_t r : colRows[j]) core.entries += rowAlive[static_cast<size_t>(r)];
    }
    return core;
}

// Primes of the given cover that are outside the core are ignored, so cells they held may be open
// again; a second pass in cell order fills those greedily.
std::vector<int> CoreStart(const TCoverProblem& cover, const TCore& core, const std::vector<int32_t>& chosen) {
    std::unordered_map<int32_t, int> columnOf;
    for (size_t j = 0; j < core.columns.size(); ++j) columnOf.emplace(core.columns[j], static_cast<int>(j));
    std::vector<char> covered(core.skip);
    std::vector<int> start;
    auto take = [&](int j) {
        start.push_back(j);
        for (int32_t c : cover.cellsOf[static_cast<size_t>(core.columns[static_cast<size_t>(j)])])
            covered[static_cast<size_t>(c)] = 1;
    };
    for (int32_t p : chosen)
        if (const auto at = columnOf.find(p); at != columnOf.end()) take(at->second);
    // Built after the kept primes are taken, so only cells still open get a list of columns.
    std::vector<std::vector<int>> holders(static_cast<size_t>(cover.cells));
    for (size_t j = 0; j < core.columns.size(); ++j)
        for (int32_t c : cover.cellsOf[static_cast<size_t>(core.columns[j])])
            if (!covered[static_cast<size_t>(c)]) holders[static_cast<size_t>(c)].push_back(static_cast<int>(j));
    for (int32_t c = 0; c < cover.cells; ++c) {
        // An earlier pick in this loop may have covered the cell meanwhile; a cell no core column
        // holds is left open.
        if (covered[static_cast<size_t>(c)] || holders[static_cast<size_t>(c)].empty()) continue;
        const auto& h = holders[static_cast<size_t>(c)];
        // Any scale above 1 orders the primes of one function by their literals.
        take(*std::min_element(h.begin(), h.end(), [&](int a, int b) {
            return ColumnCost(cover, core.columns[static_cast<size_t>(a)], 2) <
                   ColumnCost(cover, core.columns[static_cast<size_t>(b)], 2);
        }));
    }
    // A prime listed twice in the given cover would be taken twice, so the positions are sorted
    // and made unique.
    std::sort(start.begin(), start.end());
    start.erase(std::unique(start.begin(), start.end()), start.end());
    return start;
}

}  // namespace truth::minimize
