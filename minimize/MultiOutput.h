// The multi-output minimiser: one sum of products per output, as a PLA
// holds them, with products shared between outputs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/Progress.h"
#include "function/MinimalForm.h"
#include "function/Partial.h"

namespace truth {

/// Several functions of the same inputs: all over the same N, at least one
/// output, at most kMaxMultiOutputs.
struct TMultiOutputFunction {
    std::vector<TPartialFunction> outputs;
};

/// The most outputs MinimizeMultiOutput takes.
inline constexpr size_t kMaxMultiOutputs = 64;

/// A PLA row: its product and the outputs it feeds (one flag per output).
struct TMultiOutputTerm {
    TTerm term;
    std::vector<bool> outputs;
};

/// What a cover costs, in order. Products: rows first, then literals; the
/// literals of a row are those of its product and the outputs it feeds.
/// Literals: literals first, then rows.
enum class TMultiOutputCost { Products, Literals };

/// The rows of a cover of every output, and whether it is proven minimal.
struct TMultiOutputCover {
    std::vector<TMultiOutputTerm> terms;
    bool exact = false;
    /// When not exact: at most this many products (with the cost Products)
    /// or literals (Literals) above the minimum; -1 when unknown.
    int64_t gap = -1;
    /// The literals of the rows: of their products and their outputs.
    int64_t literals = 0;
};

/// The fewest rows (or literals, as `cost` says) whose products, summed per
/// output over the rows feeding it, give each output on every specified row;
/// unspecified rows are free to be covered and never have to be. Exact when
/// the minimum is proven within `timeLimit`, otherwise the best cover found
/// by then. A stop asked through `progress` throws TCancelled; when `enough`
/// becomes true, the search ends as at the time limit. Outputs of different
/// N, none or more than kMaxMultiOutputs, or a cover of more than
/// kMaxMinimalTerms rows throw TruthError.
TMultiOutputCover MinimizeMultiOutput(const TMultiOutputFunction& f, TMultiOutputCost cost,
                                      std::chrono::microseconds timeLimit, TProgress* progress = nullptr,
                                      const std::atomic<bool>* enough = nullptr);

}  // namespace truth
