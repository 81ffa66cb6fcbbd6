// The inner steps of the multi-output minimiser: rows as a cube and the set
// of outputs it feeds, the passes that share and thin them, and the cover by
// multi-output primes.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "minimize/Budget.h"
#include "minimize/Cube.h"

namespace truth::minimize::detail {

/// The outputs over k row bits: the ones of each and the rows it may hold
/// (its ones and its unspecified rows).
struct TOutputs {
    int k = 0;
    std::vector<std::vector<uint64_t>> ones, allowed;
    int Count() const { return static_cast<int>(ones.size()); }
};

/// A row of the cover: its cube and the outputs it feeds (bit j for output j).
struct TOutputRow {
    TCube cube;
    uint64_t tag = 0;
};

/// Rows and literals of a cover, the literals of a row being its cube's and
/// its outputs'.
struct TRowsCost {
    int64_t rows = 0, literals = 0;
};
inline TRowsCost RowsCost(const std::vector<TOutputRow>& rows) {
    TRowsCost cost;
    cost.rows = static_cast<int64_t>(rows.size());
    for (const TOutputRow& r : rows) cost.literals += r.cube.Literals() + std::popcount(r.tag);
    return cost;
}
/// Whether a costs less than b: rows first with `products`, literals first otherwise.
inline bool Cheaper(TRowsCost a, TRowsCost b, bool products) {
    if (products) return a.rows != b.rows ? a.rows < b.rows : a.literals < b.literals;
    return a.literals != b.literals ? a.literals < b.literals : a.rows < b.rows;
}

/// The most row bits and cells (row bits times outputs) ShareRows works on:
/// it keeps a count per cell.
inline constexpr int kMaxShareVariables = 20;
inline constexpr int64_t kMaxShareCells = int64_t{1} << 24;

/// Merges rows of the same cube, lets each row feed every output that holds
/// its cube and has a one in it, then drops the rows and the outputs of rows
/// that others make unnecessary (rows with fewest outputs first) and grows
/// each cube as far as its outputs allow. The rows must cover the ones of
/// every output; they still do. Past kMaxShareVariables or kMaxShareCells
/// only merges.
void ShareRows(const TOutputs& f, std::vector<TOutputRow>& rows, const TBudget& budget);

/// A cover by multi-output primes, and what is proven of it.
struct TOutputCover {
    std::vector<TOutputRow> rows;
    bool exact = false;
    int64_t gap = -1;  // in rows (products) or literals, as the cost counts first
};

/// The cover of every output's ones by multi-output primes (a cube inside
/// the allowed rows of a set of outputs, which no larger cube or set is),
/// chosen by the greedy choice, the cyclic core and GLPK; `start` (a cover,
/// its cost the yardstick) is the one to beat. Nothing when the primes or
/// the cover problem are too large for the time or the memory.
std::optional<TOutputCover> PrimeOutputCover(const TOutputs& f, bool products, const std::vector<TOutputRow>& start,
                                             const TBudget& budget);

}  // namespace truth::minimize::detail
