// The step-by-step solution and Post's table as JSON, for explain and post
// with --format json. The keys are listed in the README.
#pragma once

#include <string>
#include <vector>

#include "solution/Solution.h"

namespace truth::cli {

/// The solution as one JSON object, rows counted from 1.
std::string SolutionJson(const TSolution& solution);

/// Post's table of a system as one JSON object; `names` gives each
/// function's name in the order of system.functions.
std::string PostSystemJson(const TPostSystem& system, const std::vector<std::string>& names);

}  // namespace truth::cli
