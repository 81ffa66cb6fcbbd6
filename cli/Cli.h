// truthtable-cli: the engine and the table files from the command line.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "engine/Progress.h"

namespace CLI {
class App;
}  // namespace CLI

namespace truth::cli {

/// Runs the tool on argv (UTF-8), printing to `out` and `err`. Returns the
/// exit status: 0 done, 1 an error (message on `err`), 2 wrong usage. With
/// `progress`, long work shows how far it is on `err` (for a terminal).
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool progress = false);

/// Where a command prints its output, and its progress when that is wanted.
struct TCommandContext {
    std::ostream& out;
    std::ostream* progressTo = nullptr;  ///< standard error on a terminal, else null
    std::ostream* notes = nullptr;       ///< standard error, for what must stay out of `out`

    /// A progress report for long work labelled `label`, or null.
    std::unique_ptr<TProgress> BeginProgress(const std::string& label) const;
};

/// The help text of the N argument, with the engine's limit.
std::string VariableCountHelp();
/// The help text of a FORMULA argument: the variables and the operators, in
/// their order of priority.
std::string FormulaHelp();

/// A vector of values from the command line: "-" reads it from standard
/// input, "@FILE" from a file (blanks and line breaks dropped there),
/// anything else is the values themselves, as written. A single argument
/// holds at most 128 KiB, so long vectors come the first two ways.
std::string VectorArgument(const std::string& text);

/// A formula from the command line as the formula field would take it:
/// spaces and tabs dropped.
std::string FormulaArgument(const std::string& text);

// Each adds its subcommand(s) to the app; the callback runs the command and
// may throw TruthError, which RunCli reports with status 1.
void AddTableCommand(CLI::App& app, TCommandContext& ctx);
void AddFileCommands(CLI::App& app, TCommandContext& ctx);
void AddAnalyzeCommands(CLI::App& app, TCommandContext& ctx);
void AddExplainCommands(CLI::App& app, TCommandContext& ctx);

}  // namespace truth::cli
