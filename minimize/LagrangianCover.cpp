#include "minimize/LagrangianCover.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <random>
#include <span>
#include <utility>

namespace truth::minimize {

namespace {

// The problem in compressed rows and columns, numbered here.
struct TMatrix {
    int32_t rows = 0;
    std::vector<double> cost;                      // per column
    std::vector<int32_t> columnStart, columnRows;  // rows of column j: [columnStart[j], columnStart[j + 1])
    std::vector<int32_t> rowStart, rowColumns;     // columns of row i
    bool coverable = false;                        // every open cell has a column
    size_t Columns() const { return cost.size(); }
    std::span<const int32_t> RowsOf(size_t j) const {
        return {columnRows.data() + columnStart[j], columnRows.data() + columnStart[j + 1]};
    }
    std::span<const int32_t> ColumnsOf(int32_t i) const {
        const size_t at = static_cast<size_t>(i);
        return {rowColumns.data() + rowStart[at], rowColumns.data() + rowStart[at + 1]};
    }
};

TMatrix MatrixOf(const std::vector<int32_t>& columns, const TCoverProblem& cover, const std::vector<char>& done,
                 int64_t scale, const TLagrangianRule& rule) {
    TMatrix m;
    std::vector<int32_t> rowOf(static_cast<size_t>(cover.cells), -1);
    if (rule.rowsAsMet) {
        for (int32_t p : columns)
            for (int32_t c : cover.cellsOf[static_cast<size_t>(p)])
                if (!done[static_cast<size_t>(c)] && rowOf[static_cast<size_t>(c)] < 0)
                    rowOf[static_cast<size_t>(c)] = m.rows++;
    } else {
        for (int32_t c = 0; c < cover.cells; ++c)
            if (!done[static_cast<size_t>(c)]) rowOf[static_cast<size_t>(c)] = m.rows++;
    }
    m.columnStart.push_back(0);
    std::vector<int32_t> perRow(static_cast<size_t>(m.rows) + 1, 0);
    for (int32_t p : columns) {
        m.cost.push_back(static_cast<double>(rule.ownCosts ? ColumnCost(cover, p, scale)
                                                           : Cost(cover.primes[static_cast<size_t>(p)], scale)));
        for (int32_t c : cover.cellsOf[static_cast<size_t>(p)])
            if (const int32_t r = rowOf[static_cast<size_t>(c)]; r >= 0) {
                m.columnRows.push_back(r);
                ++perRow[static_cast<size_t>(r) + 1];
            }
        m.columnStart.push_back(static_cast<int32_t>(m.columnRows.size()));
    }
    m.coverable = m.rows == std::count(done.begin(), done.end(), 0) &&
                  std::all_of(perRow.begin() + 1, perRow.end(), [](int32_t n) { return n > 0; });
    for (size_t r = 0; r < static_cast<size_t>(m.rows); ++r) perRow[r + 1] += perRow[r];
    m.rowStart = perRow;
    m.rowColumns.resize(m.columnRows.size());
    for (size_t j = 0; j < m.Columns(); ++j)
        for (int32_t r : m.RowsOf(j))
            m.rowColumns[static_cast<size_t>(perRow[static_cast<size_t>(r)]++)] = static_cast<int32_t>(j);
    return m;
}

// Greedy rounds in a row that find nothing better before the search ends.
constexpr int64_t kIdleRounds = 256;

// The open cells, those held by fewest columns first.
std::vector<int32_t> RowsByColumns(const TMatrix& m) {
    std::vector<int32_t> order(static_cast<size_t>(m.rows));
    for (int32_t i = 0; i < m.rows; ++i) order[static_cast<size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return m.ColumnsOf(a).size() < m.ColumnsOf(b).size();
    });
    return order;
}

class TAscent {
public:
    TAscent(const TMatrix& m, const std::vector<int32_t>& order, const TLagrangianRule& rule, const TBudget& budget,
            TBudget::TClock::time_point stopAt)
        : m_(m),
          rule_(rule),
          budget_(budget),
          stopAt_(stopAt),
          u_(static_cast<size_t>(m.rows), 0.0),
          reduced_(m.Columns()),
          g_(static_cast<size_t>(m.rows)) {
        if (rule.dualStart) {
            // A feasible dual, its value a bound already.
            std::vector<double> left(m.cost);
            bestBound_ = 0;
            for (int32_t i : order) {
                double take = HUGE_VAL;
                for (int32_t j : m.ColumnsOf(i)) take = std::min(take, left[static_cast<size_t>(j)]);
                if (!(take > 0) || take == HUGE_VAL) continue;
                for (int32_t j : m.ColumnsOf(i)) left[static_cast<size_t>(j)] -= take;
                u_[static_cast<size_t>(i)] = take;
                bestBound_ += take;
            }
        } else {
            // Each cell starts at its cheapest share of a column.
            for (int32_t i = 0; i < m.rows; ++i) {
                double least = HUGE_VAL;
                for (int32_t j : m.ColumnsOf(i))
                    least = std::min(
                        least,
                        m.cost[static_cast<size_t>(j)] / static_cast<double>(m.RowsOf(static_cast<size_t>(j)).size()));
                u_[static_cast<size_t>(i)] = least;
            }
        }
        bestU_ = u_;
    }

    bool Over() const { return budget_.Expired() || TBudget::TClock::now() >= stopAt_; }

    // The relaxation at u_: the reduced costs, and its value, a bound; and
    // the subgradient, 1 less the times each cell is held by the columns of
    // negative reduced cost.
    double Evaluate() {
        double value = 0;
        for (double u : u_) value += u;
        std::fill(g_.begin(), g_.end(), 1.0);
        for (size_t j = 0; j < m_.Columns(); ++j) {
            double r = m_.cost[j];
            for (int32_t i : m_.RowsOf(j)) r -= u_[static_cast<size_t>(i)];
            reduced_[j] = r;
            if (r >= 0) continue;
            value += r;
            for (int32_t i : m_.RowsOf(j)) g_[static_cast<size_t>(i)] -= 1.0;
        }
        return value;
    }

    // The ascent from u_, keeping the best multipliers, with suggest(step)
    // to lower `upper` by a cover; ends as the rule says, when the bound
    // meets `upper` or when the time is up.
    void Run(const std::function<void(int64_t)>& suggest, double& upper) {
        const bool patient = rule_.patience > 0;
        double factor = rule_.firstStep, lastBest = bestBound_;
        int flat = 0, since = 0;
        for (int64_t it = 0;; ++it) {
            if (patient) {
                if (it >= rule_.maxSteps || since >= rule_.patience) return;
                if (it % 8 == 0) {
                    budget_.Report(0, 1);
                    if (Over()) return;
                }
            } else {
                if (factor <= 0.002 || Over()) return;
                if (it % 64 == 0) budget_.Report(0, 1);
            }
            const double value = Evaluate();
            // A patient ascent counts a rise of the bound past rounding only.
            const bool better = value > bestBound_ + (patient ? 1e-9 : 0.0);
            if (better) {
                bestBound_ = value;
                bestU_ = u_;
                since = 0;
            } else if (patient && ++since % 8 == 0) {
                factor /= 2;
            }
            if (it % rule_.suggestEvery == 0 || (rule_.suggestAtGain && better)) suggest(it);
            if (bestBound_ >= upper - 1 + kSlack) return;
            double norm = 0;
            for (size_t i = 0; i < g_.size(); ++i) {
                if (u_[i] <= 0 && g_[i] < 0) g_[i] = 0;
                norm += g_[i] * g_[i];
            }
            if (norm == 0) {
                // The relaxed choice covers every cell once: it is optimal.
                suggest(it);
                return;
            }
            const double step = factor * (upper - value) / norm;
            for (size_t i = 0; i < g_.size(); ++i) u_[i] = std::max(0.0, u_[i] + step * g_[i]);
            if (!patient && ++flat >= 20) {
                if (bestBound_ < lastBest + std::abs(lastBest) * 1e-4) factor /= 2;
                lastBest = bestBound_;
                flat = 0;
            }
        }
    }

    double BestBound() const { return bestBound_; }
    const std::vector<double>& BestU() const { return bestU_; }
    // The reduced costs at the best multipliers, from now on.
    const std::vector<double>& BestReduced() {
        u_ = bestU_;
        Evaluate();
        return reduced_;
    }
    const std::vector<double>& U() const { return u_; }
    const std::vector<double>& Reduced() const { return reduced_; }

    // Floating error allowed for in what the relaxation proves.
    static constexpr double kSlack = 0.25;

private:
    const TMatrix& m_;
    const TLagrangianRule& rule_;
    const TBudget& budget_;
    TBudget::TClock::time_point stopAt_;
    std::vector<double> u_, bestU_, reduced_, g_;
    double bestBound_ = -HUGE_VAL;
};

// Drops the columns of `chosen` that the others make spare, dearest first;
// `covers` counts the chosen columns holding each cell.
void DropSpare(const TMatrix& m, std::vector<int32_t>& chosen, std::vector<int32_t>& covers) {
    std::sort(chosen.begin(), chosen.end(), [&](int32_t a, int32_t b) {
        return m.cost[static_cast<size_t>(a)] > m.cost[static_cast<size_t>(b)];
    });
    size_t kept = 0;
    for (const int32_t j : chosen) {
        const auto rows = m.RowsOf(static_cast<size_t>(j));
        if (!std::all_of(rows.begin(), rows.end(), [&](int32_t i) { return covers[static_cast<size_t>(i)] > 1; })) {
            chosen[kept++] = j;
            continue;
        }
        for (int32_t i : rows) --covers[static_cast<size_t>(i)];
    }
    chosen.resize(kept);
}

// The columns of negative reduced cost, each cell they leave open (in
// `order`) given the column of least reduced cost, or `byCells` the one
// that costs least per open cell; then the spare ones dropped. In `chosen`,
// with `covers` for scratch.
const std::vector<int32_t>& FilledCover(const TMatrix& m, const std::vector<int32_t>& order,
                                        const std::vector<double>& reduced, bool byCells, std::vector<int32_t>& chosen,
                                        std::vector<int32_t>& covers) {
    covers.assign(static_cast<size_t>(m.rows), 0);
    chosen.clear();
    auto take = [&](size_t j) {
        chosen.push_back(static_cast<int32_t>(j));
        for (int32_t i : m.RowsOf(j)) ++covers[static_cast<size_t>(i)];
    };
    for (size_t j = 0; j < m.Columns(); ++j)
        if (reduced[j] < 0) take(j);
    for (int32_t i : order) {
        if (covers[static_cast<size_t>(i)] > 0) continue;
        if (m.ColumnsOf(i).empty()) break;  // no cover, and take() refuses what is left
        size_t pick = 0;
        double pickRate = HUGE_VAL;
        for (int32_t column : m.ColumnsOf(i)) {
            const size_t j = static_cast<size_t>(column);
            double rate = reduced[j];
            if (byCells) {
                int64_t open = 0;
                for (int32_t d : m.RowsOf(j)) open += covers[static_cast<size_t>(d)] == 0;
                rate = m.cost[j] / static_cast<double>(open);
            }
            if (rate < pickRate) pickRate = rate, pick = j;
        }
        take(pick);
    }
    DropSpare(m, chosen, covers);
    return chosen;
}

// A cover picked greedily by the reduced costs at multipliers u: each time
// the column with the least reduced cost per open cell (its cost less the
// multipliers of the open cells it holds), then the redundant columns
// dropped, dearest first.
std::vector<int32_t> GreedyByMultipliers(const TMatrix& m, const std::vector<double>& u) {
    std::vector<int32_t> open(static_cast<size_t>(m.rows), 1), covers(static_cast<size_t>(m.rows), 0);
    auto score = [&](size_t j) {
        double gamma = m.cost[j];
        int64_t mu = 0;
        for (int32_t i : m.RowsOf(j)) {
            if (!open[static_cast<size_t>(i)]) continue;
            gamma -= u[static_cast<size_t>(i)];
            ++mu;
        }
        if (mu == 0) return HUGE_VAL;
        return gamma > 0 ? gamma / static_cast<double>(mu) : gamma * static_cast<double>(mu);
    };
    // Scores only grow as cells are covered, so a stale score is a lower one.
    using TEntry = std::pair<double, int32_t>;
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> queue;
    for (size_t j = 0; j < m.Columns(); ++j)
        if (const double s = score(j); s < HUGE_VAL) queue.push({s, static_cast<int32_t>(j)});
    int64_t left = m.rows;
    std::vector<int32_t> chosen;
    while (left > 0 && !queue.empty()) {
        const auto [stale, jj] = queue.top();
        queue.pop();
        const size_t j = static_cast<size_t>(jj);
        const double s = score(j);
        if (s == HUGE_VAL) continue;
        if (!queue.empty() && s > queue.top().first) {
            queue.push({s, jj});
            continue;
        }
        chosen.push_back(jj);
        for (int32_t i : m.RowsOf(j)) {
            left -= open[static_cast<size_t>(i)];
            open[static_cast<size_t>(i)] = 0;
            ++covers[static_cast<size_t>(i)];
        }
    }
    DropSpare(m, chosen, covers);
    return chosen;
}

}  // namespace

TLagrangian LagrangianCover(const std::vector<int32_t>& columns, const TCoverProblem& cover,
                            const std::vector<char>& done, int64_t scale, const std::vector<int32_t>& start,
                            const TBudget& budget, TBudget::TClock::time_point stopAt, bool untilStop,
                            const TLagrangianRule& rule) {
    TLagrangian result;
    result.chosen = start;
    result.cost = start.empty() ? rule.beat : TotalCost(start, cover, scale);
    result.kept = columns;
    const TMatrix m = MatrixOf(columns, cover, done, scale, rule);
    if (m.rows == 0 || m.Columns() == 0) return result;
    double upper = static_cast<double>(result.cost);
    auto take = [&](const std::vector<int32_t>& local) {
        if (local.empty() || !m.coverable) return;
        int64_t cost = 0;
        for (int32_t j : local) cost += static_cast<int64_t>(m.cost[static_cast<size_t>(j)]);
        if (cost >= result.cost) return;
        result.cost = cost;
        result.chosen.clear();
        for (int32_t j : local) result.chosen.push_back(columns[static_cast<size_t>(j)]);
        upper = static_cast<double>(cost);
    };
    const std::vector<int32_t> order = rule.dualStart || rule.fill ? RowsByColumns(m) : std::vector<int32_t>{};
    TAscent ascent(m, order, rule, budget, stopAt);
    std::vector<int32_t> filled, covers;
    auto suggest = [&](int64_t step) {
        if (rule.fill)
            take(FilledCover(
                m, order, ascent.Reduced(), rule.byCellsEvery > 0 && step % rule.byCellsEvery == 0, filled, covers));
        else take(GreedyByMultipliers(m, ascent.U()));
    };
    ascent.Run(suggest, upper);
    // Past the ascent, greedy covers from multipliers shaken around the best.
    std::minstd_rand random(20270103);
    std::uniform_real_distribution<double> shake(0.9, 1.1);
    // Without `untilStop`, until a long run of rounds finds nothing better.
    std::vector<double> u;
    int64_t lastGain = 0;
    for (int64_t round = 0; rule.shake && !ascent.Over() && ascent.BestBound() < upper - 1 + TAscent::kSlack &&
                            (untilStop || round - lastGain < std::max<int64_t>(kIdleRounds, 2 * lastGain));
         ++round) {
        if (round % 16 == 0) budget.Report(0, 1);
        u = ascent.BestU();
        for (double& x : u) x *= shake(random);
        const int64_t before = result.cost;
        take(GreedyByMultipliers(m, u));
        if (result.cost < before) lastGain = round;
    }
    if (ascent.BestBound() == -HUGE_VAL) return result;
    result.bound = std::max(0.0, ascent.BestBound() - rule.slack);
    result.optimal = ascent.BestBound() > upper - 1 + TAscent::kSlack;
    if (!rule.keep) return result;
    // A column in a cover costs at least the bound plus its positive reduced
    // cost; past the cost less one, no cheaper cover holds it.
    const std::vector<double>& reduced = ascent.BestReduced();
    std::vector<char> inBest(cover.primes.size(), 0);
    for (int32_t p : result.chosen) inBest[static_cast<size_t>(p)] = 1;
    result.kept.clear();
    for (size_t j = 0; j < m.Columns(); ++j)
        if (inBest[static_cast<size_t>(columns[j])] ||
            ascent.BestBound() + std::max(0.0, reduced[j]) < upper - 1 + TAscent::kSlack)
            result.kept.push_back(columns[j]);
    return result;
}

}  // namespace truth::minimize
