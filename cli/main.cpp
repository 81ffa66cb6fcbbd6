#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <vector>

#include "cli/Cli.h"

int main(int argc, char** argv) {
    // Large output goes out in big blocks, not a write per line.
    std::ios::sync_with_stdio(false);
    static std::vector<char> buffer(1 << 20);
    std::cout.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    int status = truth::cli::RunCli(argc, argv, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    std::cout.flush();
    return status;
}
