#include "minimize/OddCuts.h"

#include <algorithm>
#include <array>

namespace truth::minimize {

// Rows a, b and c of a cover add up to Σ a_j x_j ≥ 3, a_j the count of the
// three a column holds; halved and rounded up, Σ ⌈a_j / 2⌉ x_j ≥ 2 for every
// cover. With s_i a row's slack at x, the cut's left side minus 2 is half of
// s_a + s_b + s_c + Σ x_j over the columns holding one or all three, less 1:
// the cut is violated when that sum is below 1.
std::vector<TOddCut> OddCuts(int rows, const std::vector<std::vector<int>>& rowsOf, const std::vector<double>& x,
                             size_t most) {
    constexpr double kSupport = 1e-9, kViolated = 1e-3;
    const size_t rowCount = static_cast<size_t>(std::max(rows, 0));
    std::vector<std::vector<int>> columnsOf(rowCount);
    std::vector<double> slack(rowCount, -1.0);
    for (size_t j = 0; j < rowsOf.size() && j < x.size(); ++j)
        for (int r : rowsOf[j]) {
            if (r < 0 || static_cast<size_t>(r) >= rowCount) continue;
            columnsOf[static_cast<size_t>(r)].push_back(static_cast<int>(j));
            slack[static_cast<size_t>(r)] += x[j];
        }
    struct TFound {
        double sum;
        std::array<int, 3> rows;
    };
    std::vector<TFound> found;
    std::vector<int> count(rowsOf.size(), 0), touched, near;
    std::vector<char> seen(rowCount, 0);
    for (size_t a = 0; a < rowCount; ++a) {
        if (slack[a] >= 1.0) continue;
        // The rows sharing a column of the point's support with a, past a.
        near.clear();
        for (int j : columnsOf[a]) {
            if (!(x[static_cast<size_t>(j)] > kSupport)) continue;
            for (int r : rowsOf[static_cast<size_t>(j)])
                if (static_cast<size_t>(r) > a && static_cast<size_t>(r) < rowCount && !seen[static_cast<size_t>(r)]) {
                    seen[static_cast<size_t>(r)] = 1;
                    near.push_back(r);
                }
        }
        for (int r : near) seen[static_cast<size_t>(r)] = 0;
        std::sort(near.begin(), near.end());
        for (size_t bi = 0; bi < near.size(); ++bi)
            for (size_t ci = bi + 1; ci < near.size(); ++ci) {
                const std::array<int, 3> three{static_cast<int>(a), near[bi], near[ci]};
                double sum = 0;
                for (int r : three) sum += slack[static_cast<size_t>(r)];
                if (sum >= 1.0 - kViolated) continue;
                for (int r : three)
                    for (int j : columnsOf[static_cast<size_t>(r)])
                        if (count[static_cast<size_t>(j)]++ == 0) touched.push_back(j);
                for (int j : touched) {
                    if (count[static_cast<size_t>(j)] & 1) sum += x[static_cast<size_t>(j)];
                    count[static_cast<size_t>(j)] = 0;
                }
                touched.clear();
                if (sum < 1.0 - kViolated) found.push_back({sum, three});
            }
    }
    std::stable_sort(found.begin(), found.end(), [](const TFound& p, const TFound& q) { return p.sum < q.sum; });
    std::vector<TOddCut> cuts;
    std::vector<int> uses(rowCount, 0);
    for (const TFound& f : found) {
        if (cuts.size() >= most) break;
        if (std::any_of(f.rows.begin(), f.rows.end(), [&](int r) { return uses[static_cast<size_t>(r)] >= 2; }))
            continue;
        for (int r : f.rows) ++uses[static_cast<size_t>(r)];
        TOddCut cut;
        for (int r : f.rows)
            for (int j : columnsOf[static_cast<size_t>(r)])
                if (count[static_cast<size_t>(j)]++ == 0) touched.push_back(j);
        std::sort(touched.begin(), touched.end());
        for (int j : touched) {
            cut.columns.push_back(j);
            cut.coefficients.push_back(static_cast<double>((count[static_cast<size_t>(j)] + 1) / 2));
            count[static_cast<size_t>(j)] = 0;
        }
        touched.clear();
        cut.least = 2;
        cuts.push_back(std::move(cut));
    }
    return cuts;
}

}  // namespace truth::minimize
