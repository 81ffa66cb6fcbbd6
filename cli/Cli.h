// truthtable-cli: the engine and the table files from the command line.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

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
    std::ostream& err;                   ///< notes beside the output, such as a formula converted
    std::ostream* progressTo = nullptr;  ///< standard error on a terminal, else null
    /// When the run began: a time limit counts from here.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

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

/// The subcommands of the app. Each is added with its name and description,
/// which are all the top-level help and the unknown-command error show, and
/// gets its options and callback only when a run needs them: when argv names
/// it or CLI11's parse enters it (a usage error looks at the options of the
/// command given only). Building all of them took most of the start of a
/// short run.
class TCommands {
public:
    using TBuild = std::function<void(CLI::App* cmd)>;

    explicit TCommands(CLI::App& app) : app_(app) {}
    TCommands(const TCommands&) = delete;
    TCommands& operator=(const TCommands&) = delete;

    /// Adds the subcommand `name`; `build` adds its options and callback.
    void Add(const std::string& name, const std::string& description, TBuild build);
    /// Gives `cmd` its options, once.
    void Build(const CLI::App& cmd);

private:
    CLI::App& app_;
    std::vector<std::pair<CLI::App*, TBuild>> unbuilt_;
};

// Each adds its subcommand(s); the callback runs the command and may throw
// TruthError, which RunCli reports with status 1.
void AddTableCommand(TCommands& commands, TCommandContext& ctx);
void AddFileCommands(TCommands& commands, TCommandContext& ctx);
void AddAnalyzeCommands(TCommands& commands, TCommandContext& ctx);
void AddExplainCommands(TCommands& commands, TCommandContext& ctx);
void AddExpressCommand(TCommands& commands, TCommandContext& ctx);

}  // namespace truth::cli
