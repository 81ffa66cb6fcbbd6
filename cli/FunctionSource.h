// Where a command takes its function from: N and FORMULA, --file or --vector.
// analyze, minimize and explain share it.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/FormulaNotation.h"
#include "engine/Progress.h"
#include "engine/TruthWorkspace.h"
#include "function/Analysis.h"
#include "function/Partial.h"

namespace truth::cli {

/// N as the variable-count field reads it, checked as the table command
/// checks it (1 to 30).
int ReadVariableCount(const std::string& text);

/// A vector of values read from a stream of unknown length, blanks and line
/// breaks dropped. It stops taking input at the first character that is not
/// a value (the vector is wrong whatever follows), and refuses more values
/// than the longest vector has, or more bytes than such a vector with a
/// few blanks after each value, so an endless input ends with a message.
class TVectorText {
public:
    static constexpr uint64_t kMaxValues = uint64_t{1} << kMaxVariables;
    /// Blanks allowed after each value, as in "0 \r\n".
    static constexpr uint64_t kBlanksPerValue = 3;

    explicit TVectorText(uint64_t maxValues = kMaxValues)
        : maxValues_(maxValues), maxBytes_(maxValues * (1 + kBlanksPerValue) + 4096) {}

    /// Takes the next block; false once no more input is wanted. Throws
    /// TruthError when the input is longer than allowed.
    bool Take(std::string_view block);

    /// The values taken, up to and with the first character that is not one.
    std::string& Values() { return values_; }

private:
    uint64_t maxValues_, maxBytes_;
    uint64_t bytes_ = 0;
    bool badCharacter_ = false;  // taking the rest of a character that is not a value
    std::string values_;
};

struct TFunctionSource {
    std::string n, formula, file, vector;
    CLI::Option *nOpt = nullptr, *formulaOpt = nullptr, *fileOpt = nullptr, *vectorOpt = nullptr;
    TNotationOption notation;  ///< of FORMULA

    void AddOptions(CLI::App* cmd);

    /// Whether the function is given by N and FORMULA; throws a usage error
    /// unless exactly one of the three ways is given.
    bool ByFormula(const char* command) const;

    /// The function, read under `progress` (a file, a formula's column); a
    /// textbook formula's conversion is told on `err`.
    TPartialFunction Read(const char* command, TProgress* progress, std::ostream& err) const;
};

}  // namespace truth::cli
