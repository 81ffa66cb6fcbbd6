// What a partly defined function allows: its counts, and for each of Post's
// five classes whether some completion of it lies in the class, with one
// such completion, or the specified rows that forbid every one. Word-parallel
// like the analysis of a total function, so N = 30 stays a matter of seconds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Progress.h"
#include "function/Analysis.h"
#include "function/Partial.h"

namespace truth {

/// Whether a partial function can be completed into one Post class.
struct TClassCompletion {
    bool possible = false;
    /// When possible: a completion in the class (it admits the function).
    std::optional<TBitFunction> completion;
    /// When not: specified rows (numbers = their binary values, ascending)
    /// that no function of the class takes the values of:
    ///   T0 row 0 specified 1; T1 the last row specified 0;
    ///   S a row α and ¬α, specified with equal values;
    ///   M rows α ≤ β (componentwise) with f(α) = 1, f(β) = 0;
    ///   L specified rows whose binary sum is 0 and whose values sum to 1
    ///     (an affine function sums to 0 over an even set of rows that sum
    ///     to 0); no proper part of them forbids it.
    std::vector<int64_t> forbidding;
};

struct TPartialFacts {
    int variables = 0;
    int64_t rows = 0, ones = 0, zeros = 0, unspecified = 0;
    /// EssentialVariables of the partial function: those the values or the
    /// choice of specified rows depend on.
    std::vector<int> essential;
    std::array<TClassCompletion, 5> classes;  ///< in the order of kPostClasses
    const TClassCompletion& Of(TPostClass c) const { return classes[static_cast<size_t>(c)]; }
};

/// Analyses a partial (or total) function. For a total one the classes
/// agree with AnalyzeFunction. A stop asked through `progress` throws
/// TCancelled; running out of memory throws std::bad_alloc.
TPartialFacts AnalyzePartialFunction(const TPartialFunction& f, TProgress* progress = nullptr);

/// The smallest monotone function at least f: 1 on every row above some one
/// of f. A stop asked through `progress` throws TCancelled.
TBitFunction UpwardClosure(TBitFunction f, TProgress* progress = nullptr);

}  // namespace truth
