// Small random cover problems and their cheapest covers by brute force over
// every subset of the columns, for the tests of the cover's relaxations and
// searches.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "minimize/CoverProblem.h"

namespace truth::minimize::testing {

// A random cover problem of `cells` cells and `columns` columns of 1 to 5
// literals, each cell held by at least one column.
inline TCoverProblem RandomProblem(std::mt19937_64& rng, int cells, int columns, int perColumn) {
    TCoverProblem p;
    p.cells = cells;
    std::uniform_int_distribution<int> cell(0, cells - 1), literals(1, 5), size(1, perColumn);
    for (int j = 0; j < columns; ++j) {
        p.primes.push_back({(uint32_t{1} << literals(rng)) - 1, 0});
        std::vector<int32_t> held;
        for (int n = size(rng); n > 0; --n) held.push_back(cell(rng));
        if (j < cells) held.push_back(j);  // every cell held once at least
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());
        p.cellsOf.push_back(held);
    }
    return p;
}

// Whether the columns of `subset` cover every cell not `done`.
inline bool Covers(const TCoverProblem& p, const std::vector<char>& done, uint32_t subset) {
    std::vector<char> covered(done);
    for (size_t j = 0; j < p.primes.size(); ++j)
        if ((subset >> j) & 1)
            for (int32_t c : p.cellsOf[j]) covered[static_cast<size_t>(c)] = 1;
    return std::all_of(covered.begin(), covered.end(), [](char c) { return c != 0; });
}

// The cost of the columns of `subset`, by the problem's own costs if it has them.
inline int64_t CostOf(const TCoverProblem& p, uint32_t subset, int64_t scale) {
    int64_t cost = 0;
    for (size_t j = 0; j < p.primes.size(); ++j)
        if ((subset >> j) & 1) cost += ColumnCost(p, static_cast<int32_t>(j), scale);
    return cost;
}

// The cheapest cover of the open cells among the subsets of `within` that
// hold all of `with` and none of `without` (the first of them in the order
// of subsets goes to `best`), or -1 for none.
inline int64_t Cheapest(const TCoverProblem& p, const std::vector<char>& done, int64_t scale, uint32_t* best = nullptr,
                        uint32_t within = ~uint32_t{0}, uint32_t with = 0, uint32_t without = 0) {
    int64_t least = -1;
    for (uint32_t s = 0; s < (uint32_t{1} << p.primes.size()); ++s)
        if ((s & ~within) == 0 && (s & with) == with && (s & without) == 0 && Covers(p, done, s) &&
            (least < 0 || CostOf(p, s, scale) < least)) {
            least = CostOf(p, s, scale);
            if (best) *best = s;
        }
    return least;
}

}  // namespace truth::minimize::testing
