// Minimal forms: the shortest DNF or CNF of a function.
#pragma once

#include <atomic>
#include <chrono>
#include <vector>

#include "engine/Progress.h"
#include "function/Analysis.h"
#include "function/MinimalForm.h"
#include "function/Partial.h"

namespace truth {

/// The minimal DNF of f (with `cnf`, the minimal CNF). Exact when the minimum
/// is proven within `timeLimit`; otherwise (or when the solver fails, e.g.
/// short of memory) the best form found by then.
/// A stop asked through `progress` throws TCancelled; a form of more than
/// kMaxMinimalTerms terms (such as the parity of 30 variables) throws TruthError.
/// When `enough` becomes true, the search ends as at the time limit, with the
/// best form found so far. `essential`, when given, is EssentialVariables(f)
/// as the caller already found it, so that it is not sought again.
TMinimalForm Minimize(const TBitFunction& f, bool cnf, std::chrono::microseconds timeLimit,
                      TProgress* progress = nullptr, const std::atomic<bool>* enough = nullptr,
                      const std::vector<int>* essential = nullptr);

/// The same for a function with unspecified rows: they are free to be covered
/// (or, for a CNF, left out of every sum's zeros) and never have to be. The
/// form agrees with f on every specified row; a total f goes the way of the
/// overload above.
TMinimalForm Minimize(const TPartialFunction& f, bool cnf, std::chrono::microseconds timeLimit,
                      TProgress* progress = nullptr, const std::atomic<bool>* enough = nullptr,
                      const std::vector<int>* essential = nullptr);

}  // namespace truth
