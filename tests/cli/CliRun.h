// Runs truthtable-cli in-process and keeps what it printed.
#pragma once

#include <gtest/gtest.h>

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

/// The output of `command args... --json`, which must succeed with nothing on
/// standard error.
inline std::string JsonOutput(const std::string& command, std::vector<std::string> args) {
    args.insert(args.begin(), command);
    args.push_back("--json");
    const TCliRun run = RunTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run.out;
}

/// The result column `table` prints for a formula, as one string.
inline std::string TableColumn(int n, const std::string& formula) {
    const TCliRun run = RunTool({"table", std::to_string(n), formula, "--results"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string column;
    for (char c : run.out)
        if (c != '\n') column += c;
    return column;
}

}  // namespace truth::cli::test
