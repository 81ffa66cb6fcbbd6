// The minimisation of a PLA: every output's cover, as PLA rows. The one way
// a PLA is minimised; the command line and the tests go through it.
#pragma once

#include <atomic>
#include <chrono>
#include <vector>

#include "engine/Progress.h"
#include "function/Partial.h"
#include "function/Pla.h"

namespace truth {

/// What a PLA cover is made short in.
enum class TPlaCost {
    Products,  ///< fewest rows, then fewest literals (Espresso's)
    Literals,  ///< fewest literals of each output's form
};

struct TPlaMinimizeOptions {
    /// Each output on its own, its rows shared only where two outputs found
    /// the same product (also with the cost Literals).
    bool singleOutput = false;
    TPlaCost cost = TPlaCost::Products;
    /// For the whole PLA: each output gets an equal share of the time left.
    std::chrono::microseconds timeLimit{std::chrono::seconds(10)};
};

/// A cover of the outputs (all over the same N). With the cost Products
/// (and not singleOutput), all outputs together by MinimizeMultiOutput: the
/// fewest rows, then literals, products shared between outputs, proven or
/// not for the whole (TPlaCover::joint). Otherwise each output by its
/// minimal DNF (Minimize), and rows of the same input part merged into one
/// row feeding several outputs. Either way every row of an output's cover
/// is 1 only where that output is 1 or unspecified, and together they cover
/// its 1s. A stop asked through `progress` throws TCancelled; `enough` ends
/// every search early with the best found, as Minimize does.
TPlaCover MinimizePlaOutputs(const std::vector<TPartialFunction>& outputs, const TPlaMinimizeOptions& options,
                             TProgress* progress = nullptr, const std::atomic<bool>* enough = nullptr);

/// What a cover of the OFF sets (for a PLA of .type fr) is to cover beside
/// `on`, a cover of `outputs`: the 0s of each output as its 1s, and free on
/// the unspecified rows that `on` leaves out, so that the two covers never
/// meet.
std::vector<TPartialFunction> PlaOffSets(const std::vector<TPartialFunction>& outputs, const TPlaCover& on);

}  // namespace truth
