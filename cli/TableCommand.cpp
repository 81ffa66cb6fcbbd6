// table: fill, compute and print a truth table.
#include <CLI/CLI.hpp>

#include "cli/Cli.h"

namespace truth::cli {

void AddTableCommand(CLI::App&, TCommandContext&) {}

}  // namespace truth::cli
