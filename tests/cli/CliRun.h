// Runs truthtable-cli in-process and keeps what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace truth::cli::test {

struct TCliRun {
    int status;
    std::string out, err;
};

inline TCliRun RunTool(std::vector<std::string> args) {
    args.insert(args.begin(), "truthtable-cli");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

}  // namespace truth::cli::test
