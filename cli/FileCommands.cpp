// save and show: table files from the command line.
#include <CLI/CLI.hpp>

#include "cli/Cli.h"

namespace truth::cli {

void AddFileCommands(CLI::App&, TCommandContext&) {}

}  // namespace truth::cli
