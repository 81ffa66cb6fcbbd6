/*
 * Runs minimize on formulas, value vectors, table files and PLA files and checks the form it
 * prints, whether that form is marked as proven, and how it fails. Short answers are held against
 * fixed texts; others against the function itself, by evaluating the printed formula with table or
 * by parsing the printed PLA and comparing it with the input. Tests that need a signal or a memory
 * cap fork a separate process whose output goes to files in the scratch folder, and read those
 * files once it has ended.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "function/Pla.h"
#include "tests/cli/CliRun.h"
#include "tests/files/ScratchDir.h"

namespace {

using truth::cli::test::RunTool;
using ToolRun = truth::cli::test::TCliRun;
using Json = nlohmann::ordered_json;

// Takes the arguments without the command's name. ordered_json keeps the keys in the order
// printed, so comparing a dump checks their order too.
Json MinimizeJson(std::vector<std::string> args) {
    return Json::parse(truth::cli::test::JsonOutput("minimize", std::move(args)));
}

using truth::cli::test::TableColumn;

TEST(MinimizeCommand, PrintsTheFormInCourseNotation) {
    const ToolRun majority = RunTool({"minimize", "3", "(x1^x2)v(x2^x3)v(x1^x3)"});
    EXPECT_EQ(majority.status, 0) << majority.err;
    EXPECT_EQ(majority.out, "Минимальная ДНФ: x1x2 ∨ x1x3 ∨ x2x3\nКонъюнкций: 3, литералов: 6\n");
    const ToolRun cnf = RunTool({"minimize", "--vector", "1101", "--cnf"});
    // 1101 is 0 only in the row x1=1, x2=0, and (¬x1 ∨ x2) is false exactly there.
    EXPECT_EQ(cnf.out, "Минимальная КНФ: (¬x1 ∨ x2)\nДизъюнкций: 1, литералов: 2\n");
    // No time to prove it: the best form found, marked.
    std::string vector;
    // 4096 values make a function of 12 variables. Since 7 is odd, r * 7 meets all 16 remainders
    // within a block of 16 rows, and r / 16 shifts the start from block to block, so a block holds
    // the pattern's 9 ones in a shifted order.
    for (int r = 0; r < 4096; ++r) vector += "0110100110010111"[(r * 7 + r / 16) % 16];
    const ToolRun hurried = RunTool({"minimize", "--vector", vector, "--time-limit", "0.001"});
    EXPECT_EQ(hurried.status, 0) << hurried.err;
    EXPECT_TRUE(hurried.out.starts_with("Минимальная ДНФ (минимальность не доказана): ")) << hurried.out.substr(0, 200);
    EXPECT_EQ(MinimizeJson({"--vector", vector, "--time-limit", "0.001"})["exact"], false);
    // An unproven form says how far it may be from the minimum (null when
    // no bound is known); a proven one has no such key.
    const Json unproven = MinimizeJson({"--vector", vector, "--time-limit", "0.001"});
    // This has to be an ASSERT: reading a missing key from a const Json is undefined, so the next
    // line may run only when the key is there.
    ASSERT_TRUE(unproven.contains("gap"));
    EXPECT_TRUE(unproven["gap"].is_null() || unproven["gap"].get<int64_t>() >= 0);
    EXPECT_FALSE(MinimizeJson({"--vector", "00010111"}).contains("gap"));
}

// The keys, and each printed formula gives the analysed column under `table`.
TEST(MinimizeCommand, JsonFormulaGivesTheColumnBack) {
    const Json doc = MinimizeJson({"--vector", "00010111"});
    EXPECT_EQ(doc.dump(),
              R"j({"form":"dnf","terms":3,"literals":6,"exact":true,"text":"x1x2 ∨ x1x3 ∨ x2x3",)j"
              R"j("formula":"(x1^x2)v(x1^x3)v(x2^x3)"})j");
    // Each source is exactly two arguments, which lets the loop pass source[0] and source[1] to
    // analyze as well. x1^!x1 and x1v!x1 are the constants 0 and 1. A source added here must be
    // one that minimize can prove without a --time-limit, because exact is expected to be true.
    const std::vector<std::vector<std::string>> sources = {
        {"1", "x1"},
        {"2", "x1^!x1"},
        {"2", "x1v!x1"},
        {"4", "x1>x2>x3>x4"},
        {"4", "x1|x2|x3|x4"},
        {"5", "(x1~x3)<!(x2+x5)"},
        {"6", "x1+x2+x3^x4vx5>x6"},
        {"11", "x10^x1vx11"},
        {"--vector", "0110100110010110"},
        {"--vector", "1000000000000001"},
    };
    for (const auto& source : sources)
        for (bool cnf : {false, true}) {
            std::vector<std::string> args = source;
            if (cnf) args.push_back("--cnf");
            const Json form = MinimizeJson(args);
            EXPECT_EQ(form["form"], cnf ? "cnf" : "dnf");
            EXPECT_EQ(form["exact"], true);
            const Json analysis = Json::parse(RunTool({"analyze", source[0], source[1], "--json"}).out);
            // The formula is evaluated over the number of variables analyze reports, so variables
            // that dropped out of the form still count towards the column's length.
            EXPECT_EQ(TableColumn(analysis["variables"], form["formula"]), analysis["vector"])
                << source[1] << (cnf ? " cnf" : " dnf");
        }
}

// Rows and columns go 00 01 11 10, an order in which neighbours differ in one variable, so a
// conjunction covers adjacent cells: x1x2 is the whole row 11 and x3¬x4 the whole column 10.
TEST(MinimizeCommand, KarnaughMapOfFourVariables) {
    const ToolRun run = RunTool({"minimize", "4", "x1^x2vx3^!x4", "--map"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Минимальная ДНФ: x1x2 ∨ x3¬x4\n"
              "Конъюнкций: 2, литералов: 4\n"
              "Карта Карно:\n"
              "x1x2\\x3x4 00 01 11 10\n"
              "00         0  0  0  1\n"
              "01         0  0  0  1\n"
              "11         1  1  1  1\n"
              "10         0  0  0  1\n"
              "Конъюнкции минимальной ДНФ и их клетки (строка/столбец):\n"
              "x1x2: 11/00 11/01 11/11 11/10\n"
              "x3¬x4: 00/10 01/10 11/10 10/10\n");
    // A single variable goes to the columns and leaves the row label empty, hence the cell /0. A
    // clause lists the cells where it is 0, unlike a conjunction, which lists those where it is 1.
    const ToolRun one = RunTool({"minimize", "--vector", "01", "--map", "--cnf"});
    EXPECT_EQ(one.out,
              "Минимальная КНФ: x1\nДизъюнкций: 1, литералов: 1\nКарта Карно:\n\\x1 0 1\n    0 1\n"
              "Дизъюнкции минимальной КНФ и их клетки (строка/столбец):\nx1: /0\n");
    // Unspecified cells show "–", and the groups take them in.
    const ToolRun partial = RunTool({"minimize", "--vector", "1-0-01-1", "--map"});
    EXPECT_EQ(partial.status, 0) << partial.err;
    EXPECT_NE(partial.out.find("x1\\x2x3 00 01 11 10\n"
                               "0        1  –  –  0\n"
                               "1        0  1  1  –\n"),
              std::string::npos)
        << partial.out;
    // Cells 0/01 and 0/11 are unspecified, 1/01 and 1/11 hold 1; taking in the first two makes a
    // group of four that needs a single literal.
    EXPECT_NE(partial.out.find("x3: 0/01 0/11 1/01 1/11\n"), std::string::npos) << partial.out;
}

class MinimizeFile : public truth::test::TScratchDirTest {};

TEST_F(MinimizeFile, ReadsATableFile) {
    const std::string file = Path("t.tabl");
    ASSERT_EQ(RunTool({"save", "3", "(x1^x2)v(x2^x3)v(x1^x3)", file}).status, 0);
    EXPECT_EQ(MinimizeJson({"--file", file}), MinimizeJson({"3", "(x1^x2)v(x2^x3)v(x1^x3)"}));
    const ToolRun missing = RunTool({"minimize", "--file", Path("none.tabl")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err, "");
}

TEST(MinimizeCommand, ErrorsAndUsage) {
    // Status 1 is for a request that cannot be met, 2 for misuse of the command line. An empty err
    // matches any message, so such a case pins the status and the empty standard output. Twenty
    // variables joined by + give 1 in 2^19 = 524288 rows, no two of them neighbours, so the form
    // needs that many conjunctions and passes the bound of 262144.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of the message, for errors
    } cases[] = {
        {{"7", "x1", "--map"},
         1,
         "Карта Карно строится для функций от 1 до 6 переменных, а у этой функции переменных 7"},
        {{"2", "x1^"}, 1, ""},
        {{"--vector", "012"}, 1, ""},
        {{"31", "x1"}, 1, ""},
        {{"20", "x1+x2+x3+x4+x5+x6+x7+x8+x9+x10+x11+x12+x13+x14+x15+x16+x17+x18+x19+x20"},
         1,
         "Минимальная форма не строится: в ней больше 262144 членов"},
        {{"2", "x1", "--time-limit", "0"}, 2, ""},
        {{"2", "x1", "--time-limit", "-1"}, 2, ""},
        {{"2", "x1", "--time-limit", "abc"}, 2, ""},
        {{"2", "x1", "--time-limit", "inf"}, 2, ""},
        {{"2", "x1", "--time-limit", "1s"}, 2, ""},
        {{"2", "x1", "--map", "--json"}, 2, ""},
        {{}, 2, ""},
        {{"2"}, 2, ""},
        {{"2", "x1", "--vector", "01"}, 2, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "minimize");
        const ToolRun run = RunTool(args);
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(run.status, c.status) << shown << run.err;
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_TRUE(run.err.starts_with(c.err)) << shown << run.err;
        if (c.status == 2) {
            EXPECT_NE(run.err.find("Использование: truthtable-cli minimize"), std::string::npos) << shown;
        }
    }
    const ToolRun limit = RunTool({"minimize", "2", "x1", "--time-limit", "0"});
    EXPECT_NE(limit.err.find("лимит времени — положительное число секунд"), std::string::npos) << limit.err;
}

// Ctrl+C during a search that would run for ten minutes: the program prints
// the best form found so far, marked as not proven, and ends with status 0.
class MinimizeInterrupt : public truth::test::TScratchDirTest {
protected:
    // Starts the program on a half-dense random function of 12 variables,
    // sends Ctrl+C once it is searching, and gives its status (128 + the
    // signal that ended it), or -1 if it did not end within a minute.
    int Interrupted() {
        std::mt19937_64 rng(12);
        std::string vector;
        for (int r = 0; r < (1 << 12); ++r) vector += (rng() & 1) ? '1' : '0';
        // The limit of 600 seconds is far beyond the one-minute wait, so a run that ends in time
        // was not ended by its limit.
        return Interrupted({"minimize", "--vector", vector, "--time-limit", "600"});
    }
    int Interrupted(const std::vector<std::string>& args) {
        std::vector<const char*> argv{TRUTHTABLE_CLI_PATH};
        for (const std::string& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = open(Path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open(Path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // The child leaves by _exit so that it neither flushes the test's copied buffers nor
            // runs its exit handlers. 100 and 102 tell a failed setup or exec from the statuses 0,
            // 1 and 2 of the program.
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(100);
            // An ignored signal stays ignored across execv, so without this a test started with
            // SIGINT ignored would pass that on to the program.
            signal(SIGINT, SIG_DFL);
            execv(argv[0], const_cast<char* const*>(argv.data()));
            _exit(102);
        }
        // Time for the program to start and enter its search. A signal arriving before it handles
        // SIGINT would end it, giving 128 + 2 = 130.
        usleep(1000 * 1000);
        kill(pid, SIGINT);
        int status = 0;
        // WNOHANG gives 0 while the child runs, and 600 waits of 100 ms make the minute. After
        // SIGKILL the blocking waitpid collects the child, so no process is left behind.
        for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
            if (waited == 600) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            usleep(100 * 1000);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

TEST_F(MinimizeInterrupt, GivesTheBestFormSoFar) {
    ASSERT_EQ(Interrupted(), 0) << truth::test::ReadBytes(Path("err"));
    const std::string out = truth::test::ReadBytes(Path("out"));
    EXPECT_TRUE(out.starts_with("Минимальная ДНФ (минимальность не доказана): ")) << out.substr(0, 200);
    EXPECT_NE(out.find("\nКонъюнкций: "), std::string::npos);
    EXPECT_EQ(truth::test::ReadBytes(Path("err")), "");
}

// The same for all outputs of a PLA together: the whole PLA of the best
// cover so far, equivalent to the input, and a line on standard error.
TEST_F(MinimizeInterrupt, GivesTheBestPlaSoFar) {
    std::mt19937 rng(9);
    std::string text = ".i 9\n.o 5\n";
    for (int r = 0; r < (1 << 9); ++r) {
        // The highest bit comes first, so the 2^9 input rows appear once each, in counting order.
        for (int b = 8; b >= 0; --b) text += (r >> b) & 1 ? '1' : '0';
        text += ' ';
        // About 30% of the outputs are unspecified; the rest split evenly, some 35% each for 1 and
        // 0.
        for (int j = 0; j < 5; ++j) text += rng() % 10 < 3 ? '-' : rng() % 2 ? '1' : '0';
        text += '\n';
    }
    const std::string in = Path("in.pla");
    std::ofstream(in) << text;
    ASSERT_EQ(Interrupted({"minimize", "--pla", in, "--time-limit", "600"}), 0) << truth::test::ReadBytes(Path("err"));
    const std::string out = truth::test::ReadBytes(Path("out"));
    EXPECT_TRUE(out.starts_with(".i 9\n.o 5\n.p ") && out.ends_with("\n.e\n")) << out.substr(0, 200);
    EXPECT_EQ(truth::ComparePla(truth::ReadPla(text), truth::ReadPla(out)), std::nullopt);
    // The notice goes to standard error, so standard output remains a PLA that ReadPla can parse.
    EXPECT_TRUE(truth::test::ReadBytes(Path("err")).starts_with("Минимальность не доказана"))
        << truth::test::ReadBytes(Path("err"));
}

#if defined(__SANITIZE_ADDRESS__)
// A macro and not a function, because GTEST_SKIP returns from the function it stands in and so has
// to expand in the test body. The sanitizer's shadow memory is reserved address space, which
// RLIMIT_AS counts.
#define SKIP_UNDER_ADDRESS_SANITIZER() GTEST_SKIP() << "the address sanitizer reserves more than the cap"
#else
#define SKIP_UNDER_ADDRESS_SANITIZER()
#endif

class MinimizeMemoryCap : public truth::test::TScratchDirTest {
protected:
    // Runs the program with its address space capped at `kib` (as `ulimit -v`);
    // returns its exit status, or 128 + the signal that ended it.
    int RunCapped(rlim_t kib, const std::vector<std::string>& args) {
        std::vector<const char*> argv{TRUTHTABLE_CLI_PATH};
        for (const std::string& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = open(Path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open(Path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(100);
            // KiB to bytes: 25000 << 10 is 25600000. The limit is set in the child, which leaves
            // the test process uncapped, and it survives execv.
            const rlimit cap{kib << 10, kib << 10};
            if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(101);
            execv(argv[0], const_cast<char* const*>(argv.data()));
            _exit(102);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

// A random function of 14 variables, as in `ulimit -v 25000; truthtable-cli
// minimize --vector ...`: GLPK used to run out of memory there and abort the
// program without a word. Under every cap the program prints a form, or the
// out-of-memory message with status 1.
TEST_F(MinimizeMemoryCap, EndsWithAFormOrTheMessage) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    std::mt19937_64 rng(14);
    std::string vector;
    for (int r = 0; r < (1 << 14); ++r) vector += (rng() & 1) ? '1' : '0';
    for (rlim_t kib : {12000, 18000, 25000, 40000, 80000}) {
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        const int status = RunCapped(kib, {"minimize", "--vector", vector, "--time-limit", "3"});
        const std::string out = truth::test::ReadBytes(Path("out")), err = truth::test::ReadBytes(Path("err"));
        // This also rejects the setup codes 100 to 102 and an end by a signal, such as 128 + 6 =
        // 134 for an abort.
        ASSERT_TRUE(status == 0 || status == 1) << "status " << status << ", stderr: " << err;
        if (status == 0) {
            EXPECT_TRUE(out.starts_with("Минимальная ДНФ")) << out.substr(0, 200);
            EXPECT_EQ(err, "");
        } else {
            EXPECT_TRUE(err.starts_with("Недостаточно памяти")) << err;
            // A run that fails must not leave part of a form on standard output.
            EXPECT_EQ(out, "");
        }
    }
}

}  // namespace
