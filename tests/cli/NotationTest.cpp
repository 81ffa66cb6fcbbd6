// --notation and the automatic reading of textbook formulas: every command
// that takes a formula gives for a textbook formula what it gives for the
// program's formula it converts to, and says so on standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliRun.h"
#include "tests/cli/TableFiles.h"

namespace {

using truth::cli::test::RunTool;
using truth::cli::test::TCliFilesTest;
using truth::cli::test::TCliRun;

const char* const kTask = "f = (x ∨ y) → ¬z ⊕ x";
const char* const kTaskProgram = "(x1vx2)>(!x3+x1)";
const std::string kTaskNote =
    "Формула из учебника в записи программы: (x1vx2)>(!x3+x1)\nПеременные: x → x1, y → x2, z → x3\n";

// The same output as for the converted formula, and the note.
TEST(Notation, EveryCommandReadsATextbookFormula) {
    const std::vector<std::vector<std::string>> commands = {
        {"table", "3"},
        {"table", "4", "--csv"},
        {"analyze", "3"},
        {"analyze", "3", "--json"},
        {"minimize", "3"},
        {"explain", "3"},
        {"explain", "3", "--format", "json"},
    };
    for (const std::vector<std::string>& command : commands) {
        std::vector<std::string> textbook = command, program = command;
        textbook.insert(textbook.begin() + 2, kTask);
        program.insert(program.begin() + 2, kTaskProgram);
        SCOPED_TRACE(command[0] + " " + command.back());
        const TCliRun read = RunTool(textbook), direct = RunTool(program);
        EXPECT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(read.out, direct.out);
        EXPECT_EQ(read.err, kTaskNote);
        EXPECT_EQ(direct.err, "");
    }
    // The vector itself, from the textbook's definitions.
    EXPECT_EQ(RunTool({"table", "3", kTask, "--results"}).out, "1\n1\n1\n0\n0\n1\n0\n1\n");
    // "&" in a formula of numbered x: once a table of nonsense, now the conjunction.
    const TCliRun ampersand = RunTool({"table", "2", "x1 & x2", "--results"});
    EXPECT_EQ(ampersand.out, "0\n0\n0\n1\n");
    EXPECT_EQ(ampersand.err, "Формула из учебника в записи программы: x1^x2\n");
    // post names a converted formula as its table does, in the program's language.
    const TCliRun post = RunTool({"post", "2", "x ↓ y", "x1"});
    const TCliRun direct = RunTool({"post", "2", "x1<x2", "x1"});
    EXPECT_EQ(post.out, direct.out);
    EXPECT_EQ(post.err, "Формула 1 из учебника в записи программы: x1<x2\nПеременные: x → x1, y → x2\n");
}

// Two formulas compared, or a system, are numbered together: y is x2 in both.
TEST(Notation, FormulasOfOneCommandShareTheVariables) {
    const TCliRun same = RunTool({"equiv", "2", "x ∧ y", "y ∧ x"});
    EXPECT_EQ(same.out, "Формулы равносильны\n");
    EXPECT_EQ(same.err,
              "Формула 1 из учебника в записи программы: x1^x2\nФормула 2 из учебника в записи программы: "
              "x2^x1\nПеременные: x → x1, y → x2\n");
    EXPECT_EQ(RunTool({"equiv", "2", "y", "f(x, y) = y"}).out, "Формулы равносильны\n");
    EXPECT_EQ(RunTool({"equiv", "2", "x → y", "¬x ∨ y"}).out, "Формулы равносильны\n");
    EXPECT_EQ(RunTool({"equiv", "2", "x → y", "y → x"}).out,
              "Формулы не равносильны: в строке 2 (x1 = 0, x2 = 1) первая даёт 1, вторая — 0\n");
    // A program formula beside a textbook one keeps its numbers.
    EXPECT_EQ(RunTool({"equiv", "2", "x1 ∧ x2", "x1^x2"}).out, "Формулы равносильны\n");
    EXPECT_EQ(RunTool({"equiv", "2", "x1", "--vector", "0011", "--notation", "textbook"}).out,
              "Формула и вектор равносильны: значения совпадают\n");
}

// --notation decides; without it a formula of the program's characters stays
// the program's, with its chains in pairs.
TEST(Notation, TheOptionDecides) {
    // x1>x2>x3: the program reads (x1>x2)>x3, the textbook x1>(x2>x3).
    EXPECT_EQ(RunTool({"table", "3", "x1>x2>x3", "--results"}).out, "0\n1\n0\n1\n1\n1\n0\n1\n");
    EXPECT_EQ(RunTool({"table", "3", "x1>x2>x3", "--results", "--notation", "program"}).out,
              "0\n1\n0\n1\n1\n1\n0\n1\n");
    const TCliRun textbook = RunTool({"table", "3", "x1>x2>x3", "--results", "--notation", "textbook"});
    EXPECT_EQ(textbook.out, "1\n1\n1\n1\n1\n1\n0\n1\n");
    EXPECT_EQ(textbook.err, "Формула из учебника в записи программы: x1>(x2>x3)\n");
    struct TCase {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        // A lone x is of the program's characters; the sign after it is not.
        {{"table", "2", "x ∧ y", "--notation", "program"}, 1, "«∧» в позиции 3"},
        {{"table", "2", "x1 ∧ x2", "--notation", "program"},
         1,
         "«∧» в позиции 4 не входит в запись формул программы: x1..xN, операции ! ^ + v > ~ | < и скобки; формулу "
         "из учебника читает --notation textbook\n"},
        {{"table", "2", "x1", "--notation", "pascal"},
         2,
         "truthtable-cli: --notation: запись формул — program или textbook, а введено «pascal»\n"},
        {{"equiv", "2", "x1", "x ж y"},
         1,
         "Формула 2: «ж» в позиции 3 не входит в запись формул: ни в запись из учебника, ни в запись программы\n"},
        {{"post", "2", "x1", "x ∧"}, 1, "Формула 2: Формула оборвана: в позиции 4 нужен операнд\n"},
        {{"analyze", "1", "x ∨ y"}, 1, "Формула из учебника зависит от переменных до x2 (x, y), а N = 1\n"},
        {{"explain", "1", "x1 ∧ x3"}, 1, "Формула из учебника зависит от переменных до x3 (x1, x3), а N = 1\n"},
        {{"post", "1", "x", "y"}, 1, "Формулы из учебника зависят от переменных до x2 (x, y), а N = 1\n"},
        // Places in characters, not bytes.
        {{"table", "3", "¬x ∧ y ⊕ ж"},
         1,
         "«ж» в позиции 10 не входит в запись формул: ни в запись из учебника, ни в запись программы\n"},
        {{"table", "3", "¬x1 ∧ x2 ж", "--notation", "program"},
         1,
         "«¬» в позиции 1 не входит в запись формул программы"},
        // Names of two kinds across the formulas of one command.
        {{"equiv", "2", "x ∧ y", "x1 ∧ x2"},
         1,
         "Переменные «x» (формула 1, позиция 1) и «x1» (формула 2, позиция 1) названы по-разному: x, y, z… и x1, x2, "
         "x3…; какая из них x1, не ясно — задайте порядок списком в начале: f(x, x1) = …\n"},
        {{"analyze", "2", "f(a, x) = a ∧ x"}, 0, "Формула из учебника в записи программы: x1^x2\nПеременные: a → x1"},
        // A lone 0 is the program's x0, with a word on the constant (a lone 1 is x1).
        {{"post", "2", "x → y", "0"},
         1,
         "Формула 2: Переменной x0 в позиции 1 не бывает: переменные нумеруются с x1; константу 0 читает --notation "
         "textbook\n"},
        {{"table", "1", " 0 "}, 1, "; константу 0 читает --notation textbook"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.args[2]);
        const TCliRun run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status);
        if (c.status == 1 && c.err.back() != '\n') EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        else if (c.status == 1) EXPECT_EQ(run.err, c.err);
        else EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
        if (c.status != 0) EXPECT_EQ(run.out, "");
    }
}

class NotationFiles : public TCliFilesTest {};

// save writes the converted formula, which the window then computes as the file says.
TEST_F(NotationFiles, SaveKeepsTheConvertedFormula) {
    const std::string file = Path("task.tabl");
    const TCliRun saved = RunTool({"save", "3", kTask, file});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.err, kTaskNote);
    EXPECT_EQ(RunTool({"show", file}).out,
              std::string("Формула: ") + kTaskProgram + "\nПеременных: 3\nСтрок: 8\n1\n1\n1\n0\n0\n1\n0\n1\n");
}

}  // namespace
