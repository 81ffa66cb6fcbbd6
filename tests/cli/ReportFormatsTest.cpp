// Negative hexadecimal N, the report formats (Markdown, LaTeX) and their
// escaping, and show on files with more rows than assignments.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/TableOutput.h"
#include "tests/cli/CliRun.h"
#include "tests/cli/TableFiles.h"

namespace truth::cli {
namespace {

namespace fs = std::filesystem;

using test::RunTool;
using TRun = test::TCliRun;

// Only the start of the message: each case adds the number it expects, in decimal, and the line
// end.
const char* const kRangeError = "Количество переменных должно быть от 1 до 30, а введено ";

// The wording of the error tells how far N got: the range error means that it was read as a
// number, "not a valid integer value" that it was not, as with the bare -$ or with nine
// hexadecimal digits, which exceed 32 bits.
TEST(NegativeHexCount, IsReadAsANumberNotAnOption) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"table", "-$3", "x1"}, 1, "", std::string(kRangeError) + "-3\n"},
        {{"table", "-x1", "x1"}, 1, "", std::string(kRangeError) + "-1\n"},
        {{"table", "-X1", "x1"}, 1, "", std::string(kRangeError) + "-1\n"},
        {{"table", "-0x2", "x1"}, 1, "", std::string(kRangeError) + "-2\n"},
        // -(2^32 - 1) wraps to 1, as the field reads it.
        {{"table", "-$FFFFFFFF", "x1", "--results"}, 0, "0\n1\n", ""},
        {{"table", "-xFFFFFFFF", "x1", "--csv"}, 0, "x1,F\n0,0\n1,1\n", ""},
        // Options before and after the value still count; "--" still works.
        {{"table", "--results", "-$FFFFFFFF", "!x1"}, 0, "1\n0\n", ""},
        {{"table", "-XFFFFFFFF", "--", "x1"}, 0, "x1 F\n0  0\n1  1\n", ""},
        {{"table", "-$", "x1"}, 1, "", "'-$' is not a valid integer value\n"},
        {{"table", "-$123456789", "x1"}, 1, "", "'-$123456789' is not a valid integer value\n"},
        {{"save", "-$3", "x1", "/nonexistent/never.tabl"}, 1, "", std::string(kRangeError) + "-3\n"},
        {{"save", "-x1", "x1", "/nonexistent/never.tabl"}, 1, "", std::string(kRangeError) + "-1\n"},
    };
    // Both streams are compared whole. In 32 bits $FFFFFFFF is -1, so its negation is 1 and the
    // table has one variable. The save cases name a folder that should not exist, yet must report
    // the range: N is checked before the file is written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        const TRun run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
    // Real options are still options, and unknown ones still usage errors.
    EXPECT_EQ(RunTool({"table", "-$3", "x1", "--bogus"}).status, 2);
    // An N of -3 alone would end with status 1, so the 2 shows that wrong usage is reported ahead
    // of the range error.
    EXPECT_EQ(RunTool({"table", "-$3", "x1", "--csv", "--results"}).status, 2);
    EXPECT_EQ(RunTool({"table", "-$3", "x1", "extra"}).status, 2);
    EXPECT_EQ(RunTool({"table", "-$FFFFFFFF", "x1", "-h"}).status, 0);
}

TEST(ReportFormats, TableAsMarkdownAndLatex) {
    // Only x1 = 1, x2 = 0 gives 0, as 0 ~ 1, so a row out of place would show.
    const TRun md = RunTool({"table", "2", "(x1^x2)~x1", "--markdown"});
    EXPECT_EQ(md.status, 0) << md.err;
    EXPECT_EQ(md.out,
              "| x1 | x2 | F |\n"
              "| :-: | :-: | :-: |\n"
              "| 0 | 0 | 1 |\n"
              "| 0 | 1 | 1 |\n"
              "| 1 | 0 | 0 |\n"
              "| 1 | 1 | 1 |\n");
    const TRun tex = RunTool({"table", "2", "(x1^x2)~x1", "--latex"});
    EXPECT_EQ(tex.status, 0) << tex.err;
    EXPECT_EQ(tex.out,
              "\\begin{tabular}{|c|c|c|}\n"
              "\\hline\n"
              "$x_{1}$ & $x_{2}$ & $F$ \\\\\n"
              "\\hline\n"
              "0 & 0 & 1 \\\\\n"
              "0 & 1 & 1 \\\\\n"
              "1 & 0 & 0 \\\\\n"
              "1 & 1 & 1 \\\\\n"
              "\\hline\n"
              "\\end{tabular}\n");
    // Results that are not 0/1 are escaped: a formula of one operator
    // character is left as written (other characters, from a file: below).
    struct Case {
        const char* formula;
        std::string markdown, latex;
    } cases[] = {
        {"^", "\\^", "\\textasciicircum{}"},
        {"~", "\\~", "\\textasciitilde{}"},
        {"|", "\\|", "\\textbar{}"},
        {"<", "\\<", "\\textless{}"},
        {">", "\\>", "\\textgreater{}"},
    };
    // The lone operator is the result in both rows. Unescaped, | would end the Markdown cell, and
    // the {} after a LaTeX command keeps it from swallowing the space that follows.
    for (const Case& c : cases) {
        EXPECT_EQ(RunTool({"table", "1", c.formula, "--markdown"}).out,
                  "| x1 | F |\n| :-: | :-: |\n| 0 | " + c.markdown + " |\n| 1 | " + c.markdown + " |\n")
            << c.formula;
        EXPECT_EQ(RunTool({"table", "1", c.formula, "--latex"}).out,
                  "\\begin{tabular}{|c|c|}\n\\hline\n$x_{1}$ & $F$ \\\\\n\\hline\n0 & " + c.latex + " \\\\\n1 & " +
                      c.latex + " \\\\\n\\hline\n\\end{tabular}\n")
            << c.formula;
    }
    // The report flags exclude the other output flags and each other.
    for (const char* other : {"--csv", "--results", "--summary", "--latex"})
        EXPECT_EQ(RunTool({"table", "2", "x1", "--markdown", other}).status, 2) << other;
}

// Calls the two escaping functions directly, with no table around them. A line break would split a
// row, so it becomes the visible text \x0A, whose backslash is escaped in turn. In LaTeX the
// braces around each - stop two of them from joining into a dash, while ж passes through unchanged
// in both formats.
TEST(ReportFormats, FieldsEscapeEverythingSpecial) {
    struct Case {
        std::string text, markdown, latex;
    } cases[] = {
        {"01", "01", "01"},
        {"", "", ""},
        {"(1|0)", "\\(1\\|0\\)", "(1\\textbar{}0)"},
        {"#$%&_{}", "\\#\\$\\%\\&\\_\\{\\}", "\\#\\$\\%\\&\\_\\{\\}"},
        {"\\*`[", "\\\\\\*\\`\\[", "\\textbackslash{}*`["},
        {"a\nb", "a\\\\x0Ab", "a\\textbackslash{}x0Ab"},
        {"ж\"", "ж\\\"", "ж\\textquotedbl{}"},
        {"--", "\\-\\-", "{-}{-}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarkdownField(c.text), c.markdown) << c.text;
        EXPECT_EQ(LatexField(c.text), c.latex) << c.text;
    }
}

// A table file record of the formula "x1": value, Rows, VarCount.
std::string Record(const std::string& value, int32_t rows, int32_t n) { return test::Record(value, "x1", rows, n); }

// Empty, as it only gives these tests a suite name of their own; Path comes from the base.
class ShowReportTest : public test::TCliFilesTest {};

TEST_F(ShowReportTest, RowsPastTheAssignmentsLeaveTheirColumnsEmpty) {
    // One variable, five result records: rows 3 to 5 have no assignment.
    const std::string file = Path("long.tabl");
    // The record with an empty value at the front is not a result; the five after it are 1, 0, |,
    // empty and 1. One variable has two assignments, so in CSV row 3 is ",|" and row 4, empty on
    // both sides, is just ",".
    std::ofstream(file, std::ios::binary) << Record("", 5, 1) + Record("1", 5, 1) + Record("0", 5, 1) +
                                                 Record("|", 5, 1) + Record("", 5, 1) + Record("1", 5, 1);
    struct Case {
        const char* flag;
        std::string out;
    } cases[] = {
        {"--csv", "x1,F\n0,1\n1,0\n,|\n,\n,1\n"},
        {"--markdown", "| x1 | F |\n| :-: | :-: |\n| 0 | 1 |\n| 1 | 0 |\n|  | \\| |\n|  |  |\n|  | 1 |\n"},
        {"--latex",
         "\\begin{tabular}{|c|c|}\n\\hline\n$x_{1}$ & $F$ \\\\\n\\hline\n0 & 1 \\\\\n1 & 0 \\\\\n"
         " & \\textbar{} \\\\\n &  \\\\\n & 1 \\\\\n\\hline\n\\end{tabular}\n"},
    };
    for (const Case& c : cases) {
        const TRun run = RunTool({"show", file, c.flag});
        EXPECT_EQ(run.status, 0) << c.flag << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.flag;
    }
    // Thirty-one variables have no assignments to print, in any table format.
    std::ofstream(Path("wide.tabl"), std::ios::binary) << Record("", 1, 31) + Record("1", 1, 31);
    // The failure must come before anything is printed, so that not even a header reaches standard
    // output.
    for (const char* flag : {"--markdown", "--latex"}) {
        const TRun run = RunTool({"show", Path("wide.tabl"), flag});
        EXPECT_EQ(run.status, 1) << flag;
        EXPECT_EQ(run.out, "");
    }
}

// Results of characters outside the formula set come from a file, whose
// formula is kept as it is: escaped in the report formats, printed back as
// UTF-8 from the code page.
TEST_F(ShowReportTest, ForeignResultsFromAFileAreEscaped) {
    // A result is one character of the record.
    struct Case {
        std::string formula, first, second;  // Windows-1251
        std::string csv[2], markdown[2], latex[2];
    } cases[] = {
        {"&_", "&", "_", {"&", "_"}, {"\\&", "\\_"}, {"\\&", "\\_"}},
        {"\xE6", "\xE6", "\xE6", {"ж", "ж"}, {"ж", "ж"}, {"ж", "ж"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv[0]);
        const std::string file = Path("foreign.tabl");
        std::ofstream(file, std::ios::binary) << test::Record("", c.formula, 2, 1) +
                                                     test::Record(c.first, c.formula, 2, 1) +
                                                     test::Record(c.second, c.formula, 2, 1);
        // The formula as expected in UTF-8: in the second case the file holds the single byte E6,
        // which is ж in Windows-1251 and takes two bytes in the output.
        const std::string formula = c.formula == "&_" ? "&_" : "ж";
        // Plain show and CSV print the characters unescaped; only the two report formats below add
        // escapes, so _ stays _ here and becomes \_ there.
        EXPECT_EQ(RunTool({"show", file}).out,
                  "Формула: " + formula + "\nПеременных: 1\nСтрок: 2\n" + c.csv[0] + "\n" + c.csv[1] + "\n");
        EXPECT_EQ(RunTool({"show", file, "--csv"}).out, "x1,F\n0," + c.csv[0] + "\n1," + c.csv[1] + "\n");
        EXPECT_EQ(RunTool({"show", file, "--markdown"}).out,
                  "| x1 | F |\n| :-: | :-: |\n| 0 | " + c.markdown[0] + " |\n| 1 | " + c.markdown[1] + " |\n");
        EXPECT_EQ(RunTool({"show", file, "--latex"}).out,
                  "\\begin{tabular}{|c|c|}\n\\hline\n$x_{1}$ & $F$ \\\\\n\\hline\n0 & " + c.latex[0] + " \\\\\n1 & " +
                      c.latex[1] + " \\\\\n\\hline\n\\end{tabular}\n");
    }
}

// The output of table is the reference here, so the test says that saving and reading back changes
// nothing; the exact layout is fixed by the tests above. The save is an ASSERT because show would
// have no file to read.
TEST_F(ShowReportTest, ShowPrintsLikeTableInTheReportFormats) {
    const std::string file = Path("t.tabl");
    ASSERT_EQ(RunTool({"save", "3", "x1vx2>!x3", file}).status, 0);
    for (const char* flag : {"--markdown", "--latex"}) {
        const TRun table = RunTool({"table", "3", "x1vx2>!x3", flag});
        const TRun show = RunTool({"show", file, flag});
        EXPECT_EQ(show.status, 0) << flag << ": " << show.err;
        EXPECT_EQ(show.out, table.out) << flag;
    }
}

// The same through a real process and a shell, as a user types it.
TEST_F(ShowReportTest, TheProgramItself) {
    const std::string cli = TRUTHTABLE_CLI_PATH;
    const std::string out = Path("out.txt"), err = Path("err.txt");
    // Each call overwrites both files, so read has to come before the next one. std::system
    // returns a wait status rather than an exit code, hence the macros; -1 marks a run that did
    // not exit normally and matches no expected code.
    auto status = [&](const std::string& args) {
        const int rc = std::system((cli + " " + args + " >" + out + " 2>" + err).c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    // The single quotes matter: without them the shell would expand $3 to nothing and the tool
    // would get a bare "-". The -X1 below has no $ and needs none.
    EXPECT_EQ(status("table '-$3' x1"), 1);
    EXPECT_EQ(read(err), std::string(kRangeError) + "-3\n");
    EXPECT_EQ(status("table -X1 x1"), 1);
    EXPECT_EQ(status("table '-$FFFFFFFF' x1 --results"), 0);
    EXPECT_EQ(read(out), "0\n1\n");
    // Files can be created in this folder, as the save test above does, so the absent file shows
    // that N was rejected before anything was written.
    EXPECT_EQ(status("save -x1 x1 " + Path("a.tabl")), 1);
    EXPECT_FALSE(fs::exists(Path("a.tabl")));
    EXPECT_EQ(status("table 1 'x1' --markdown"), 0);
    EXPECT_EQ(read(out), "| x1 | F |\n| :-: | :-: |\n| 0 | 0 |\n| 1 | 1 |\n");
}

}  // namespace
}  // namespace truth::cli
