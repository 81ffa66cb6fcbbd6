#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "cli/Cli.h"
#include "files/OutputFile.h"

namespace {

// Ctrl+C or SIGTERM ends the program as usual (status 128 + the signal), but
// first removes the temporary file of a save under way: the old file stays
// as it was, and nothing is left beside it.
extern "C" void OnStopSignal(int sig) {
    truth::RemoveUnfinishedFiles();
    signal(sig, SIG_DFL);
    raise(sig);
}

void InstallStopHandlers() {
    for (const int sig : {SIGINT, SIGTERM}) {
        struct sigaction old {};
        // A signal ignored on purpose (a background job's SIGINT) stays ignored.
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    InstallStopHandlers();
    // Large output goes out in big blocks, not a write per line.
    std::ios::sync_with_stdio(false);
    // Zero pages of the program's own, not a megabyte zeroed or mapped at
    // each start: a page costs a fault only once written.
    constexpr std::streamsize kBufferSize = 1 << 20;
    static char buffer[kBufferSize];
    std::cout.rdbuf()->pubsetbuf(buffer, kBufferSize);
    int status = truth::cli::RunCli(argc, argv, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    std::cout.flush();
    return status;
}
