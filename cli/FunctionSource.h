// Where a command takes its function from: N and FORMULA, --file or --vector.
// analyze, minimize and explain share it.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "engine/Progress.h"
#include "function/Analysis.h"

namespace truth::cli {

/// N as the variable-count field reads it, checked as the table command
/// checks it (1 to 30).
int ReadVariableCount(const std::string& text);

struct TFunctionSource {
    std::string n, formula, file, vector;
    CLI::Option *nOpt = nullptr, *formulaOpt = nullptr, *fileOpt = nullptr, *vectorOpt = nullptr;

    void AddOptions(CLI::App* cmd);

    /// Whether the function is given by N and FORMULA; throws a usage error
    /// unless exactly one of the three ways is given.
    bool ByFormula(const char* command) const;

    /// The function, read under `progress` (a file, a formula's column).
    TBitFunction Read(const char* command, TProgress* progress) const;
};

}  // namespace truth::cli
