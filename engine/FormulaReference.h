// The reference that the fast path is tested against: the whole result column
// computed by literal rewriting, row by row.
#pragma once

#include <string_view>

#include "engine/TruthWorkspace.h"

namespace truth {

/// ComputeResults by literal rewriting: same results, same errors, written
/// the same way. Slow; for tests, fuzzing and benchmarks.
void ComputeResultsReference(TTruthWorkspace& ws, std::string_view formula);

}  // namespace truth
