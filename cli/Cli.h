// truthtable-cli: the engine and the table files from the command line.
#pragma once

#include <ostream>

namespace CLI {
class App;
}

namespace truth::cli {

/// Runs the tool on argv (UTF-8), printing to `out` and `err`. Returns the
/// exit status: 0 done, 1 an error (message on `err`), 2 wrong usage.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

/// Where a command writes, and the status it leaves.
struct TCommandContext {
    std::ostream& out;
    std::ostream& err;
};

// Each adds its subcommand(s) to the app; the callback runs the command and
// may throw TruthError, which RunCli reports with status 1.
void AddTableCommand(CLI::App& app, TCommandContext& ctx);
void AddFileCommands(CLI::App& app, TCommandContext& ctx);
void AddAnalyzeCommands(CLI::App& app, TCommandContext& ctx);

}  // namespace truth::cli
