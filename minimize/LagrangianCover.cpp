#include "minimize/LagrangianCover.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <random>
#include <utility>

namespace truth::minimize {

namespace {

// The problem in compressed rows and columns, numbered here.
struct TMatrix {
    int32_t rows = 0;
    std::vector<double> cost;                      // per column
    std::vector<int32_t> columnStart, columnRows;  // rows of column j: [columnStart[j], columnStart[j + 1])
    std::vector<int32_t> rowStart, rowColumns;     // columns of row i
    size_t Columns() const { return cost.size(); }
};

TMatrix MatrixOf(const std::vector<int32_t>& columns, const TCoverProblem& cover, const std::vector<char>& done,
                 int64_t scale) {
    TMatrix m;
    std::vector<int32_t> rowOf(static_cast<size_t>(cover.cells), -1);
    for (int32_t c = 0; c < cover.cells; ++c)
        if (!done[static_cast<size_t>(c)]) rowOf[static_cast<size_t>(c)] = m.rows++;
    m.columnStart.push_back(0);
    std::vector<int32_t> perRow(static_cast<size_t>(m.rows) + 1, 0);
    for (int32_t p : columns) {
        m.cost.push_back(static_cast<double>(Cost(cover.primes[static_cast<size_t>(p)], scale)));
        for (int32_t c : cover.cellsOf[static_cast<size_t>(p)])
            if (const int32_t r = rowOf[static_cast<size_t>(c)]; r >= 0) {
                m.columnRows.push_back(r);
                ++perRow[static_cast<size_t>(r) + 1];
            }
        m.columnStart.push_back(static_cast<int32_t>(m.columnRows.size()));
    }
    for (size_t r = 0; r < static_cast<size_t>(m.rows); ++r) perRow[r + 1] += perRow[r];
    m.rowStart = perRow;
    m.rowColumns.resize(m.columnRows.size());
    for (size_t j = 0; j < m.Columns(); ++j)
        for (int32_t e = m.columnStart[j]; e < m.columnStart[j + 1]; ++e)
            m.rowColumns[static_cast<size_t>(perRow[static_cast<size_t>(m.columnRows[static_cast<size_t>(e)])]++)] =
                static_cast<int32_t>(j);
    return m;
}

// Greedy rounds in a row that find nothing better before the search ends.
constexpr int64_t kIdleRounds = 256;

class TAscent {
public:
    TAscent(const TMatrix& m, const TBudget& budget, TBudget::TClock::time_point stopAt)
        : m_(m), budget_(budget), stopAt_(stopAt), u_(static_cast<size_t>(m.rows)), reduced_(m.Columns()) {
        // Each cell starts at its cheapest share of a column.
        for (int32_t i = 0; i < m.rows; ++i) {
            double least = HUGE_VAL;
            for (int32_t e = m.rowStart[static_cast<size_t>(i)]; e < m.rowStart[static_cast<size_t>(i) + 1]; ++e) {
                const size_t j = static_cast<size_t>(m.rowColumns[static_cast<size_t>(e)]);
                least = std::min(least, m.cost[j] / (m.columnStart[j + 1] - m.columnStart[j]));
            }
            u_[static_cast<size_t>(i)] = least;
        }
        bestU_ = u_;
    }

    bool Over() const { return budget_.Expired() || TBudget::TClock::now() >= stopAt_; }

    // The relaxation at u_: the reduced costs, and its value, a bound.
    double Evaluate() {
        double value = 0;
        for (double u : u_) value += u;
        for (size_t j = 0; j < m_.Columns(); ++j) {
            double r = m_.cost[j];
            for (int32_t e = m_.columnStart[j]; e < m_.columnStart[j + 1]; ++e)
                r -= u_[static_cast<size_t>(m_.columnRows[static_cast<size_t>(e)])];
            reduced_[j] = r;
            if (r < 0) value += r;
        }
        return value;
    }

    // The ascent from u_, keeping the best multipliers; ends when the step
    // has shrunk to nothing, the bound meets `upper` or the time is up.
    void Run(const std::function<void()>& heuristic, double& upper) {
        double factor = 2.0, lastBest = bestBound_;
        int flat = 0;
        std::vector<double> g(static_cast<size_t>(m_.rows));
        for (int64_t it = 0; factor > 0.002 && !Over(); ++it) {
            if (it % 64 == 0) budget_.Report(0, 1);
            const double value = Evaluate();
            if (value > bestBound_) {
                bestBound_ = value;
                bestU_ = u_;
                bestReduced_ = reduced_;
            }
            if (it % 8 == 0) heuristic();
            if (bestBound_ >= upper - 1 + kSlack) return;
            // The subgradient: 1 less the times each cell is held by the
            // columns of negative reduced cost.
            std::fill(g.begin(), g.end(), 1.0);
            for (size_t j = 0; j < m_.Columns(); ++j)
                if (reduced_[j] < 0)
                    for (int32_t e = m_.columnStart[j]; e < m_.columnStart[j + 1]; ++e)
                        g[static_cast<size_t>(m_.columnRows[static_cast<size_t>(e)])] -= 1.0;
            double norm = 0;
            for (size_t i = 0; i < g.size(); ++i) {
                if (u_[i] <= 0 && g[i] < 0) g[i] = 0;
                norm += g[i] * g[i];
            }
            if (norm == 0) {
                // The relaxed choice covers every cell once: it is optimal.
                heuristic();
                return;
            }
            const double step = factor * (upper - value) / norm;
            for (size_t i = 0; i < g.size(); ++i) u_[i] = std::max(0.0, u_[i] + step * g[i]);
            if (++flat >= 20) {
                if (bestBound_ < lastBest + std::abs(lastBest) * 1e-4) factor /= 2;
                lastBest = bestBound_;
                flat = 0;
            }
        }
    }

    double BestBound() const { return bestBound_; }
    const std::vector<double>& BestU() const { return bestU_; }
    const std::vector<double>& BestReduced() const { return bestReduced_; }
    std::vector<double>& U() { return u_; }

    // Floating error allowed for in what the relaxation proves.
    static constexpr double kSlack = 0.25;

private:
    const TMatrix& m_;
    const TBudget& budget_;
    TBudget::TClock::time_point stopAt_;
    std::vector<double> u_, bestU_, reduced_, bestReduced_;
    double bestBound_ = -HUGE_VAL;
};

// A cover picked greedily by the reduced costs at multipliers u: each time
// the column with the least reduced cost per open cell (its cost less the
// multipliers of the open cells it holds), then the redundant columns
// dropped, dearest first.
std::vector<int32_t> GreedyByMultipliers(const TMatrix& m, const std::vector<double>& u) {
    std::vector<int32_t> open(static_cast<size_t>(m.rows), 1), covers(static_cast<size_t>(m.rows), 0);
    auto score = [&](size_t j) {
        double gamma = m.cost[j];
        int64_t mu = 0;
        for (int32_t e = m.columnStart[j]; e < m.columnStart[j + 1]; ++e) {
            const size_t i = static_cast<size_t>(m.columnRows[static_cast<size_t>(e)]);
            if (!open[i]) continue;
            gamma -= u[i];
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
        for (int32_t e = m.columnStart[j]; e < m.columnStart[j + 1]; ++e) {
            const size_t i = static_cast<size_t>(m.columnRows[static_cast<size_t>(e)]);
            left -= open[i];
            open[i] = 0;
            ++covers[i];
        }
    }
    std::sort(chosen.begin(), chosen.end(), [&](int32_t a, int32_t b) {
        return m.cost[static_cast<size_t>(a)] > m.cost[static_cast<size_t>(b)];
    });
    std::vector<int32_t> kept;
    for (int32_t jj : chosen) {
        const size_t j = static_cast<size_t>(jj);
        bool redundant = true;
        for (int32_t e = m.columnStart[j]; e < m.columnStart[j + 1] && redundant; ++e)
            redundant = covers[static_cast<size_t>(m.columnRows[static_cast<size_t>(e)])] > 1;
        if (!redundant) {
            kept.push_back(jj);
            continue;
        }
        for (int32_t e = m.columnStart[j]; e < m.columnStart[j + 1]; ++e)
            --covers[static_cast<size_t>(m.columnRows[static_cast<size_t>(e)])];
    }
    return kept;
}

}  // namespace

TLagrangian LagrangianCover(const std::vector<int32_t>& columns, const TCoverProblem& cover,
                            const std::vector<char>& done, int64_t scale, const std::vector<int32_t>& start,
                            const TBudget& budget, TBudget::TClock::time_point stopAt, bool untilStop) {
    TLagrangian result;
    result.chosen = start;
    result.cost = TotalCost(start, cover, scale);
    result.kept = columns;
    const TMatrix m = MatrixOf(columns, cover, done, scale);
    if (m.rows == 0 || m.Columns() == 0) return result;
    double upper = static_cast<double>(result.cost);
    auto take = [&](const std::vector<int32_t>& local) {
        int64_t cost = 0;
        for (int32_t j : local) cost += static_cast<int64_t>(m.cost[static_cast<size_t>(j)]);
        if (cost >= result.cost) return;
        result.cost = cost;
        result.chosen.clear();
        for (int32_t j : local) result.chosen.push_back(columns[static_cast<size_t>(j)]);
        upper = static_cast<double>(cost);
    };
    TAscent ascent(m, budget, stopAt);
    auto heuristic = [&] { take(GreedyByMultipliers(m, ascent.U())); };
    ascent.Run(heuristic, upper);
    // Past the ascent, greedy covers from multipliers shaken around the best.
    std::minstd_rand random(20270103);
    std::uniform_real_distribution<double> shake(0.9, 1.1);
    // Without `untilStop`, until a long run of rounds finds nothing better.
    std::vector<double> u;
    int64_t lastGain = 0;
    for (int64_t round = 0; !ascent.Over() && ascent.BestBound() < upper - 1 + TAscent::kSlack &&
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
    result.bound = std::max(0.0, ascent.BestBound() - TAscent::kSlack);
    result.optimal = ascent.BestBound() > upper - 1 + TAscent::kSlack;
    // A column in a cover costs at least the bound plus its positive reduced
    // cost; past the cost less one, no cheaper cover holds it.
    std::vector<char> inBest(cover.primes.size(), 0);
    for (int32_t p : result.chosen) inBest[static_cast<size_t>(p)] = 1;
    const std::vector<double>& reduced = ascent.BestReduced();
    result.kept.clear();
    for (size_t j = 0; j < m.Columns(); ++j)
        if (inBest[static_cast<size_t>(columns[j])] ||
            ascent.BestBound() + std::max(0.0, reduced[j]) < upper - 1 + TAscent::kSlack)
            result.kept.push_back(columns[j]);
    return result;
}

}  // namespace truth::minimize
