// Progress of long commands: on a terminal's standard error only.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "cli/TerminalProgress.h"

namespace {

using truth::cli::TTerminalProgress;

// Depends on real time: the line appears once a second has passed since the start, and a later
// step redraws it. The sleeps go just past these moments, so shortening them would change the
// expected text.
TEST(Progress, ShowsOneLineAfterASecondAndWipesIt) {
    std::ostringstream err;
    {
        TTerminalProgress progress(err, "Сохранение");
        EXPECT_TRUE(progress.Step(1, 4));
        EXPECT_EQ(err.str(), "");  // quick work shows nothing
        std::this_thread::sleep_for(std::chrono::milliseconds(1050));
        EXPECT_TRUE(progress.Step(1, 4));
        // One step of four is 25%. The carriage return comes first, so each new text overwrites
        // the last on the same line.
        EXPECT_EQ(err.str(), "\rСохранение: 25%");
        std::this_thread::sleep_for(std::chrono::milliseconds(210));
        progress.Step(1, 1);
    }
    // By the end of the scope the line is blanked with 16 spaces: ten letters of the title, two
    // characters for ": " and four for "100%". The width counts letters, not their two-byte
    // encoding.
    EXPECT_EQ(err.str(), "\rСохранение: 25%\rСохранение: 100%\r" + std::string(16, ' ') + "\r");
}

// A real terminal sees the line; a file or a pipe sees nothing at all.
TEST(Progress, OnlyOnATerminal) {
    const std::string cli = TRUTHTABLE_CLI_PATH;
    // 26 variables give 2^26 = 67,108,864 rows, enough work to pass the quiet first second.
    // Standard output is dropped, so what is captured can come just from standard error.
    const std::string run = cli + " table 26 x1 --results >/dev/null";
    const std::string log = testing::TempDir() + "progress-tty.txt";
    // `script` runs the command on a pseudo-terminal and copies what appears there to its own
    // output, which goes to the log; its own record goes to /dev/null.
    ASSERT_EQ(std::system(("script -qc '" + run + "' /dev/null </dev/null >" + log).c_str()), 0);
    std::ifstream in(log, std::ios::binary);
    const std::string onTerminal((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(onTerminal.find("\rВывод таблицы: "), std::string::npos) << onTerminal;
    // Ending on a carriage return shows the line was wiped and the cursor left at its start.
    EXPECT_EQ(onTerminal.back(), '\r');

    const std::string errFile = testing::TempDir() + "progress-file.txt";
    ASSERT_EQ(std::system((run + " 2>" + errFile).c_str()), 0);
    std::ifstream err(errFile, std::ios::binary);
    EXPECT_EQ(err.peek(), std::char_traits<char>::eof());
    std::remove(log.c_str());
    std::remove(errFile.c_str());
}

// The analysis commands too: a minimal form sought for its whole time limit
// shows its line on a terminal.
TEST(Progress, MinimizeOnATerminal) {
    std::string vector;
    uint64_t x = 12345;
    for (int i = 0; i < 4096; ++i) {
        // A linear congruential generator that relies on unsigned wrap-around modulo 2^64. The top
        // bit is taken because the low bits of such a generator repeat after short periods.
        x = x * 6364136223846793005u + 1442695040888963407u;
        vector += (x >> 63) ? '1' : '0';
    }
    const std::string cli = TRUTHTABLE_CLI_PATH;
    // The limit of 1.5 seconds lies past the first second, during which nothing is shown.
    const std::string run = cli + " minimize --time-limit 1.5 --vector " + vector + " >/dev/null";
    const std::string log = testing::TempDir() + "progress-minimize.txt";
    ASSERT_EQ(std::system(("script -qc '" + run + "' /dev/null </dev/null >" + log).c_str()), 0);
    std::ifstream in(log, std::ios::binary);
    const std::string onTerminal((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(onTerminal.find("\rМинимизация: "), std::string::npos) << onTerminal;
    std::remove(log.c_str());
}

}  // namespace
