// Cuts of the cover program beyond its relaxation: three rows added up,
// halved and rounded up (each column at half the count of the three rows it
// holds, rounded up; at least two of them chosen).
#pragma once

#include <cstddef>
#include <vector>

namespace truth::minimize {

/// Σ coefficient[i] · x[column[i]] ≥ least, held by every cover.
struct TOddCut {
    std::vector<int> columns;  ///< 0-based, ascending
    std::vector<double> coefficients;
    double least = 0;
};

/// The cuts over three rows that the relaxation's point `x` (one value per
/// column) violates, the most violated first, each row in at most two of
/// them, at most `most`. `rowsOf` gives the 0-based rows of each column,
/// each row once; `rows` is their count.
std::vector<TOddCut> OddCuts(int rows, const std::vector<std::vector<int>>& rowsOf, const std::vector<double>& x,
                             size_t most);

}  // namespace truth::minimize
