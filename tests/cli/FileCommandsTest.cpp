/*
 * Takes tables through save, show and table: save writes a formula's results to a file, show
 * prints them back, and table's own output serves as the reference. Files with an odd row count or
 * too many variables are put together by hand from Record, where a first record with an empty
 * result acts as the header. Commands go through RunTool, which gives status, output and error
 * text, except in the last test, which launches the built program through the shell.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliRun.h"
#include "tests/cli/TableFiles.h"

namespace truth::cli {
namespace {

namespace fs = std::filesystem;

using test::RunTool;
using TRun = test::TCliRun;

using test::Record;

class FileCommandsTest : public test::TCliFilesTest {};

TEST_F(FileCommandsTest, SaveThenShowPrintsFormulaCountAndResults) {
    const std::string file = Path("t.tabl");
    const TRun save = RunTool({"save", "2", "(x1^x2)~x1", file});
    ASSERT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(save.out, "");
    // A record takes 212 bytes, and the file holds a header record and one for each of the 2^2
    // rows: 5 * 212 = 1060.
    EXPECT_EQ(test::ReadBytes(file).size(), 1060u);

    const TRun show = RunTool({"show", file});
    ASSERT_EQ(show.status, 0) << show.err;
    // Rows run 00, 01, 10, 11 with x1 first. Only at 10 do x1^x2 = 0 and x1 = 1 differ, so only
    // the third result is 0.
    EXPECT_EQ(show.out, "Формула: (x1^x2)~x1\nПеременных: 2\nСтрок: 4\n1\n1\n0\n1\n");
    EXPECT_EQ(show.err, "");
}

// The expected text is whatever table prints for the same formula, so a format change made in both
// commands still passes. The same file is saved over in turn, which also has save replace an
// existing table.
TEST_F(FileCommandsTest, ShowPrintsLikeTable) {
    struct Case {
        const char* n;
        const char* formula;
    };
    const Case cases[] = {{"2", "(x1^x2)~x1"}, {"3", "x1vx2>!x3"}, {"1", "!x1"}, {"5", "(x1|x2)<(x3+x4^x5)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const std::string file = Path("t.tabl");
        ASSERT_EQ(RunTool({"save", c.n, c.formula, file}).status, 0);
        for (const char* flag : {"--csv", "--results"}) {
            const TRun table = RunTool({"table", c.n, c.formula, flag});
            const TRun show = RunTool({"show", file, flag});
            EXPECT_EQ(show.status, 0) << flag << ": " << show.err;
            EXPECT_EQ(show.out, table.out) << flag;
        }
    }
}

TEST_F(FileCommandsTest, ShowPrintsTheResultGridAsOpened) {
    // Rows says 3 with one record present; the formula is Windows-1251 "При".
    const std::string file = Path("odd.tabl");
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before show opens it.
    std::ofstream(file, std::ios::binary) << Record("", "\xCF\xF0\xE8", 3, 1) + Record("1", "\xCF\xF0\xE8", 3, 1);
    const TRun show = RunTool({"show", file});
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_EQ(show.out, "Формула: При\nПеременных: 1\nСтрок: 1\n1\n");
    EXPECT_EQ(RunTool({"show", file, "--csv"}).out, "x1,F\n0,1\n");
    // More records than Rows: the rows Rows counts.
    std::ofstream(file, std::ios::binary) << Record("", "f", 1, 2) + Record("1", "f", 1, 2) + Record("0", "f", 1, 2);
    // The header counts 1 row but results 1 and 0 follow it, so the 0 is not printed. With the
    // case above, this makes the rows shown the smaller of the header's count and the records
    // present.
    EXPECT_EQ(RunTool({"show", file, "--results"}).out, "1\n");
}

// A header that claims two billion rows over a few records prints the
// records present, not two billion lines.
TEST_F(FileCommandsTest, ShowStopsAtTheRecordsTheFileHolds) {
    // A full table of 30 variables has exactly 2^30 rows, so the second count fits the header and
    // the first exceeds it; the three records present decide both times.
    for (const int32_t rows : {INT32_MAX, int32_t{1} << 30}) {
        SCOPED_TRACE(rows);
        const std::string file = Path("huge.tabl");
        std::ofstream(file, std::ios::binary) << Record("", "x1", rows, 30) + Record("1", "x1", rows, 30) +
                                                     Record("0", "x1", rows, 30) + Record("1", "x1", rows, 30);
        const TRun show = RunTool({"show", file});
        ASSERT_EQ(show.status, 0) << show.err;
        EXPECT_EQ(show.out, "Формула: x1\nПеременных: 30\nСтрок: 3\n1\n0\n1\n");
        const TRun csv = RunTool({"show", file, "--csv"});
        ASSERT_EQ(csv.status, 0) << csv.err;
        EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 4);
        EXPECT_TRUE(csv.out.ends_with(",1\n")) << csv.out;
        // A header alone holds no row.
        std::ofstream(file, std::ios::binary) << Record("", "x1", rows, 30);
        EXPECT_EQ(RunTool({"show", file, "--results"}).out, "");
    }
}

TEST_F(FileCommandsTest, ErrorsGoToStandardErrorWithStatusOne) {
    std::ofstream(Path("short.tabl"), std::ios::binary) << std::string(100, 'x');
    // One variable more than the 30 for which argument sets are built.
    std::ofstream(Path("wide.tabl"), std::ios::binary) << Record("", "f", 1, 31) + Record("1", "f", 1, 31);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Messages are compared whole, path and final newline included, so a change of wording has to
    // be repeated here.
    const Case cases[] = {
        {{"save", "abc", "x1", Path("a.tabl")}, "'abc' is not a valid integer value"},
        {{"save", "", "x1", Path("a.tabl")}, "'' is not a valid integer value"},
        {{"save", "2", "x1", Path("nodir/a.tabl")},
         "Не удалось записать файл «" + Path("nodir/a.tabl") + "»: недопустимое имя файла или нет такой папки"},
        {{"save", "2", "x1", "/dev/full"}, "Не удалось записать файл «/dev/full»: диск заполнен"},
        // The window offers no "save as" without a first result.
        {{"save", "2", "", Path("a.tabl")}, "Сохранять нечего: формула не дала результата, файл не записан"},
        {{"save", "2", "x", Path("a.tabl"), "--notation", "program"},
         "Сохранять нечего: формула не дала результата, файл не записан"},
        {{"show", Path("none.tabl")}, "Не удалось прочитать файл «" + Path("none.tabl") + "»: файл не найден"},
        {{"show", Path("nodir/a.tabl")},
         "Не удалось прочитать файл «" + Path("nodir/a.tabl") + "»: недопустимое имя файла или нет такой папки"},
        {{"show", Path("short.tabl")},
         "Не удалось прочитать файл «" + Path("short.tabl") + "»: файл короче одной записи таблицы"},
        {{"show", Path("wide.tabl"), "--csv"},
         "В файле 31 переменных: наборы строятся только для 0...30; результаты печатает show --results"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const TRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.message + "\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(Path("a.tabl")));
    // A formula the evaluator rejects saves nothing.
    const TRun bad = RunTool({"save", "2", "x1^(x2", Path("bad.tabl")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err, "");
    EXPECT_FALSE(fs::exists(Path("bad.tabl")));
    // Two output formats at once are a usage error, hence 2 and not the 1 of the failures above.
    EXPECT_EQ(RunTool({"show", Path("wide.tabl"), "--csv", "--results"}).status, 2);
}

TEST_F(FileCommandsTest, TheProgramItself) {
    const std::string cli = TRUTHTABLE_CLI_PATH;
    const std::string file = Path("p.tabl"), out = Path("out.txt"), err = Path("err.txt");
    // The arguments are pasted into the shell line as they are, so a formula needs its own quotes
    // and a path must hold nothing the shell interprets. The redirections truncate both files on
    // each call, so they hold the latest run only.
    auto status = [&](const std::string& args) {
        const int rc = std::system((cli + " " + args + " >" + out + " 2>" + err).c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    EXPECT_EQ(status("save 3 'x1^x2^x3' " + file), 0);
    EXPECT_EQ(status("show --results " + file), 0);
    EXPECT_EQ(test::ReadBytes(out), "0\n0\n0\n0\n0\n0\n0\n1\n");
    EXPECT_EQ(status("show " + Path("none.tabl")), 1);
    EXPECT_EQ(test::ReadBytes(err), "Не удалось прочитать файл «" + Path("none.tabl") + "»: файл не найден\n");
    EXPECT_EQ(test::ReadBytes(out), "");
}

}  // namespace
}  // namespace truth::cli
