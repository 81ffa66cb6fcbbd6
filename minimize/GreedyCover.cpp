/*
 * Picks columns greedily by newly covered cells per unit of cost, then drops the picks that the
 * others make unnecessary. A priority queue holds each prime's last known rate, refreshed only
 * when it reaches the top. The second pass counts how many picks hold each cell and tries the
 * dearest first.
 */
#include "minimize/GreedyCover.h"

#include <algorithm>
#include <queue>
#include <utility>

namespace truth::minimize {

// `done` has one flag per cell; nonzero cells earn no gain and never keep a term. Cells that no
// prime holds stay uncovered, and the result comes dearest first.
std::vector<int32_t> GreedyCover(const TCoverProblem& cover, const std::vector<char>& done, int64_t scale,
                                 const TBudget& budget) {
    std::vector<char> covered(done);
    int64_t open = std::count(covered.begin(), covered.end(), 0);
    const int64_t total = open;
    auto gain = [&](int32_t p) {
        int64_t g = 0;
        for (int32_t c : cover.cellsOf[static_cast<size_t>(p)]) g += !covered[static_cast<size_t>(c)];
        return g;
    };
    auto rate = [&](int32_t p, int64_t g) {
        return static_cast<double>(g) / static_cast<double>(ColumnCost(cover, p, scale));
    };
    std::priority_queue<std::pair<double, int32_t>> queue;
    for (int32_t p = 0; p < static_cast<int32_t>(cover.primes.size()); ++p)
        if (const int64_t g = gain(p); g > 0) queue.push({rate(p, g), p});
    std::vector<int32_t> chosen;
    while (open > 0 && !queue.empty()) {
        const auto [stale, p] = queue.top();
        queue.pop();
        const int64_t g = gain(p);
        if (g == 0) continue;
        const double now = rate(p, g);
        // Gains only fall as cells get covered, so a queued rate is an upper bound: a fresh rate
        // no lower than the next one beats all. Queued at 6/2 = 3, now 4/2 = 2, next 2.5: it goes
        // back.
        if (!queue.empty() && now < queue.top().first) {
            queue.push({now, p});
            continue;
        }
        chosen.push_back(p);
        for (int32_t c : cover.cellsOf[static_cast<size_t>(p)]) covered[static_cast<size_t>(c)] = 1;
        open -= g;
        if (chosen.size() % 256 == 0) budget.Report(total - open, total);
    }
    // Irredundant: count how often each cell is covered, drop dear terms first.
    std::vector<int32_t> times(static_cast<size_t>(cover.cells), 0);
    for (int32_t p : chosen)
        for (int32_t c : cover.cellsOf[static_cast<size_t>(p)]) ++times[static_cast<size_t>(c)];
    std::sort(chosen.begin(), chosen.end(), [&](int32_t a, int32_t b) {
        return ColumnCost(cover, a, scale) > ColumnCost(cover, b, scale);
    });
    std::vector<int32_t> kept;
    for (int32_t p : chosen) {
        const auto& cells = cover.cellsOf[static_cast<size_t>(p)];
        const bool redundant = std::all_of(cells.begin(), cells.end(), [&](int32_t c) {
            return done[static_cast<size_t>(c)] || times[static_cast<size_t>(c)] > 1;
        });
        // Lowering the counts at once stops two terms that back each other up from both being
        // dropped.
        if (redundant)
            for (int32_t c : cells) --times[static_cast<size_t>(c)];
        else kept.push_back(p);
    }
    return kept;
}

}  // namespace truth::minimize
