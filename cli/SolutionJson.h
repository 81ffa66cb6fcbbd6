// The step-by-step solution and Post's table as JSON, for explain and post
// with --format json. The keys are listed in the README.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "solution/Express.h"
#include "solution/Solution.h"

namespace truth::cli {

/// The solution as one JSON object, rows counted from 1.
std::string SolutionJson(const TSolution& solution);

/// f in a basis, or in a system of functions named by `system` when there
/// is no basis, as one JSON object: what express --json prints, and the key
/// "express" of the solution.
nlohmann::ordered_json ExpressionJson(const TExpression& e, std::optional<TBasis> basis,
                                      const std::vector<std::string>& system = {});

/// Post's table of a system as one JSON object; `names` gives each
/// function's name in the order of system.functions.
std::string PostSystemJson(const TPostSystem& system, const std::vector<std::string>& names);

}  // namespace truth::cli
