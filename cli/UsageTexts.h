// The help and the usage errors in Russian: CLI11's formatter and its error
// texts replaced.
#pragma once

#include <string>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

namespace truth::cli {

/// Gives `app` a Russian help: the formatter, its labels and the help flag.
/// Subcommands added before take these from their parent when built
/// (TCommands::Build).
void UseRussianTexts(CLI::App& app);

/// The Russian message of a usage error CLI11 reported while parsing `app`:
/// one line, without the program's name.
std::string UsageErrorMessage(const CLI::App& app, const CLI::ParseError& error);

}  // namespace truth::cli
