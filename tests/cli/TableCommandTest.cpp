/*
 * Checks the table command by comparing exit status, standard output and standard error with exact
 * expected texts. Most tests pass an argument list to RunTool and read the three results from the
 * run it returns; one starts the built executable through a shell, so that real exit codes and
 * redirections are covered too. Status 0 means success, 1 a bad value or a failed write, and 2 a
 * wrong command line. The closing test checks that blanks inside a formula change nothing in
 * several other commands as well.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliRun.h"

namespace {

using truth::cli::test::RunTool;
using ToolRun = truth::cli::test::TCliRun;

// Rows run with x1 changing slowest, so (x1^x2)~x1 gives 1, 1, 0, 1: in row 1,0 the conjunction is
// 0 and x1 is 1. A result need not be one digit: !!x1 reads 00 and 01, which the summary counts as
// other, and an empty formula still prints one empty line per row.
TEST(TableCommand, PrintsTheTableInEachFormat) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"table", "2", "(x1^x2)~x1"}, "x1 x2 F\n0  0  1\n0  1  1\n1  0  0\n1  1  1\n"},
        {{"table", "2", "(x1^x2)~x1", "--csv"}, "x1,x2,F\n0,0,1\n0,1,1\n1,0,0\n1,1,1\n"},
        {{"table", "2", "(x1^x2)~x1", "--results"}, "1\n1\n0\n1\n"},
        {{"table", "1", "!!x1", "--results"}, "00\n01\n"},
        {{"table", "1", "", "--results"}, "\n\n"},
        {{"table", "1", "x1(x1)", "--csv"}, "x1,F\n0,00\n1,11\n"},
        {{"table", "1", "x1v!x1", "--summary"},
         "rows=2 ones=2 zeros=0 other=0\nТавтология: формула истинна во всех строках\n"},
        {{"table", "3", "x1^!x1", "--summary"},
         "rows=8 ones=0 zeros=8 other=0\nПротиворечие: формула ложна во всех строках\n"},
        {{"table", "2", "x1>x2", "--summary"}, "rows=4 ones=3 zeros=1 other=0\nНи тавтология, ни противоречие\n"},
        {{"table", "1", "!!x1", "--summary"}, "rows=2 ones=0 zeros=0 other=2\nНи тавтология, ни противоречие\n"},
        // N is read like the variable-count field: blanks, "+", hexadecimal.
        {{"table", " +$2", "x2", "--results"}, "0\n1\n0\n1\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 0) << c.args[2] << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.args[2];
        // Success must leave standard error empty, so a stray warning fails the case too.
        EXPECT_EQ(run.err, "");
    }
}

TEST(TableCommand, WideTablesNameEveryColumn) {
    const ToolRun run = RunTool({"table", "10", "x10", "--csv"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "x1,x2,x3,x4,x5,x6,x7,x8,x9,x10,F");
    EXPECT_NE(run.out.find("\n1,1,1,1,1,1,1,1,1,1,1\n"), std::string::npos);
    // The name x10 is three characters wide, so its value is followed by three spaces where the
    // others have two. The row sought is the second one, where only x10 is 1.
    const ToolRun text = RunTool({"table", "10", "x10"});
    EXPECT_NE(text.out.find("\n0  0  0  0  0  0  0  0  0  1   1\n"), std::string::npos) << text.out.substr(0, 200);
}

// These command lines have the right shape but hold a bad N or formula, hence status 1 and not 2.
// Positions count characters from 1, not bytes: in "x ∧" the missing operand is reported at
// position 4, although the sign takes three bytes in UTF-8.
TEST(TableCommand, ErrorsGoToStandardErrorWithStatusOne) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"table", "abc", "x1"}, "'abc' is not a valid integer value\n"},
        {{"table", "3 ", "x1"}, "'3 ' is not a valid integer value\n"},
        {{"table", "31", "x1"}, "Количество переменных должно быть от 1 до 30, а введено 31\n"},
        {{"table", "0", "x1"}, "Количество переменных должно быть от 1 до 30, а введено 0\n"},
        {{"table", "2", "x1^"}, "Операции «^» в позиции 3 не хватает операнда справа\n"},
        {{"table", "2", "x1vx3"},
         "У переменной x3 в позиции 4 нет значения в строке 1: заполните таблицу, число переменных — не меньше 3\n"},
        // A character of neither notation is refused where it stands, blanks counted.
        {{"table", "2", "x1 ж x2"},
         "«ж» в позиции 4 не входит в запись формул: ни в запись из учебника, ни в запись программы\n"},
        {{"table", "1", "ж"},
         "«ж» в позиции 1 не входит в запись формул: ни в запись из учебника, ни в запись программы\n"},
        {{"table", "2", "x1 & x2", "--notation", "program"},
         "«&» в позиции 4 не входит в запись формул программы: x1..xN, операции ! ^ + v > ~ | < и скобки; формулу из "
         "учебника читает --notation textbook\n"},
        {{"table", "2", "x ∧ y ∧ z"}, "Формула из учебника зависит от переменных до x3 (x, y, z), а N = 2\n"},
        {{"table", "2", "x ∧"}, "Формула оборвана: в позиции 4 нужен операнд\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 1) << c.args[1];
        EXPECT_EQ(run.err, c.err);
        // No part of a table may come out before the error, even when the fault is tied to a row,
        // as with x3 when N is 2.
        EXPECT_EQ(run.out, "");
    }
}

TEST(TableCommand, WrongUsageShowsTheUsageWithStatusTwo) {
    for (std::vector<std::string> args : {std::vector<std::string>{"table", "2"},
                                          {"table", "2", "x1", "--csv", "--summary"},
                                          {"table", "2", "x1", "--bogus"},
                                          {"nosuch"},
                                          {}}) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("Использование: truthtable-cli"), std::string::npos) << run.err;
    }
    // Help that was asked for goes to standard output with status 0; the same usage shown for a
    // mistake goes to standard error.
    const ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("table"), std::string::npos);
}

// The installed executable: exit status and output through a real process.
TEST(TableCommand, RunsAsAProgram) {
    // Runs the program with `args` as shell text, so callers quote formulas themselves, and
    // replaces `out` with its standard output. The status is that of the whole shell command,
    // which for a pipeline is its last program.
    auto shell = [](const std::string& args, std::string& out) {
        const std::string cmd = std::string(TRUTHTABLE_CLI_PATH) + " " + args + " 2>/dev/null";
        FILE* pipe = popen(cmd.c_str(), "r");
        char buf[4096];
        size_t n;
        out.clear();
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        // The output is read to its end before closing; closing early could break the pipe while
        // the program is still writing.
        return WEXITSTATUS(pclose(pipe));
    };
    std::string out;
    EXPECT_EQ(shell("table 2 '(x1^x2)~x1' --results", out), 0);
    EXPECT_EQ(out, "1\n1\n0\n1\n");
    EXPECT_EQ(shell("table 20 x20 --results", out), 0);
    // 2^20 rows of one digit and a newline make 2 * 2^20 = 2097152 bytes.
    EXPECT_EQ(out.size(), size_t{2} << 20);
    EXPECT_EQ(shell("table 2 'x1^'", out), 1);
    EXPECT_EQ(shell("table", out), 2);
    // Output that cannot be written is a failure, not a success.
    EXPECT_EQ(shell("table 16 x1 --results 2>&1 >/dev/full | cat", out), 0);
    // In the call above, 2>&1 comes before >/dev/full, so errors go into the pipe while the table
    // goes to the full device. The 0 there is cat's status, which is why the next call repeats the
    // run without a pipe to see the program's own 1.
    EXPECT_EQ(out, "Не удалось записать вывод\n");
    EXPECT_EQ(shell("table 16 x1 --results >/dev/full", out), 1);
}

}  // namespace

namespace {

using truth::cli::test::RunTool;
using truth::cli::test::TableColumn;

// Every command that takes a formula drops spaces and tabs first, as the
// formula field never lets them in.
TEST(FormulaArgument, SpacesAndTabsDropped) {
    EXPECT_EQ(TableColumn(3, "(x1^x2) v x3"), TableColumn(3, "(x1^x2)vx3"));
    EXPECT_EQ(TableColumn(2, "x1\t^ x2"), "0001");
    // x1>x2 is false only in row 1,0, the third of four, hence 1101.
    EXPECT_NE(RunTool({"analyze", "2", "x1 > x2"}).out.find("Вектор значений: 1101"), std::string::npos);
    EXPECT_NE(RunTool({"minimize", "2", " x1 ^ x2 "}).out.find("Минимальная ДНФ: x1x2"), std::string::npos);
    EXPECT_NE(RunTool({"explain", "2", "x1 > x2", "--format", "json"}).out.find("\"vector\": \"1101\""),
              std::string::npos);
    EXPECT_EQ(RunTool({"equiv", "2", "x1 v x2", "x2vx1"}).out, "Формулы равносильны\n");
    const std::string file = testing::TempDir() + "spaced.tabl";
    ASSERT_EQ(RunTool({"save", "2", "x1 > x2", file}).status, 0);
    // The file holds the formula without its spaces, so they are gone by the time it is shown.
    EXPECT_NE(RunTool({"show", file}).out.find("Формула: x1>x2"), std::string::npos);
    std::remove(file.c_str());
}

}  // namespace
