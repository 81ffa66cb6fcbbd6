// PLA files on the command line: minimize --pla and equiv --pla read them
// here and print what the library returns.
#pragma once

#include <ostream>
#include <string>

#include "engine/Progress.h"
#include "function/Pla.h"

namespace truth::cli {

/// The PLA in file `path` ("-": standard input). Its errors name the file
/// (or standard input), then the line and column.
TPla ReadPlaArgument(const std::string& path);

/// The minimised PLA's forms, one per output named by its .ob name or f1..fM:
/// as text, or as one JSON object (README).
void PrintPlaForms(std::ostream& out, const TPla& pla, const TPlaCover& cover, bool json);

/// Whether two PLAs agree where both specify an output, as text or JSON.
void PrintPlaComparison(std::ostream& out, const TPla& a, const TPla& b, bool json);

}  // namespace truth::cli
