// How the command line tells options from values: after the command, only
// its own options are options, so formulas and vectors may begin with "-";
// and how a vector's bad character is named on each way of giving it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliRun.h"
#include "tests/cli/TableFiles.h"

namespace {

using truth::cli::test::RunTool;
using truth::cli::test::TCliFilesTest;
using truth::cli::test::TCliRun;

struct TCase {
    std::vector<std::string> args;
    int status;
    std::string part;  // of standard output when the status is 0, else of standard error
};

std::string Shown(const std::vector<std::string>& args) {
    std::string shown;
    for (const std::string& a : args) shown += "[" + a + "] ";
    return shown;
}

void ExpectRuns(const TCase& c, const TCliRun& run) {
    EXPECT_EQ(run.status, c.status) << run.err;
    const std::string& printed = c.status == 0 ? run.out : run.err;
    EXPECT_NE(printed.find(c.part), std::string::npos) << c.part << "\n--- printed:\n" << printed;
    if (c.status == 0) {
        EXPECT_EQ(run.err, "");
    }
}

constexpr const char* kHyphen =
    "«-» в позиции 1 не входит в запись формул: ни в запись из учебника, ни в запись программы";

// A formula or a vector is read as one wherever it stands, whatever it
// begins with; an error about its content proves it was read.
TEST(Arguments, ValuesMayBeginWithAHyphen) {
    const TCase cases[] = {
        // Vectors after --vector: "-" and "--" are unspecified values.
        {{"analyze", "--vector", "-01x"}, 1, "на месте 4 стоит «x»"},
        {{"analyze", "--vector", "--0x", "--json"}, 1, "на месте 4 стоит «x»"},
        {{"minimize", "--json", "--vector", "-0-x"}, 1, "на месте 4 стоит «x»"},
        {{"explain", "--vector=--0x"}, 1, "на месте 4 стоит «x»"},
        {{"analyze", "--vector", "-h"}, 1, "на месте 2 стоит «h»"},
        {{"analyze", "--vector", "", "--json"}, 1, "Длина вектора значений: 0,"},
        {{"analyze", "--vector=", "--json"}, 1, "Длина вектора значений: 0,"},
        // post's vectors, each up to the next option.
        {{"post", "--vector", "-1", "01"},
         1,
         "Вектор «-1»: Полнота системы проверяется для функций, заданных на всех наборах, а на месте 1"},
        {{"post", "--vector", "01", "-x", "--format", "json"}, 1, "Вектор «-x»:"},
        {{"post", "--format", "json", "--vector", "01", "10", "++"}, 1, "Вектор «++»:"},
        // Formulas in their place: "-" is of neither notation, refused where it stands.
        {{"table", "2", "++"}, 1, "Операции «+» в позиции 1 не хватает операнда слева"},
        {{"table", "2", "-v"}, 1, kHyphen},
        {{"table", "2", "-x1", "--results"}, 1, kHyphen},
        {{"table", "--results", "2", "-x1"}, 1, kHyphen},
        {{"table", "2", "--", "-x1"}, 1, kHyphen},
        {{"table", "2", "-x1", "--notation", "program"}, 1, "«-» в позиции 1 не входит в запись формул программы"},
        {{"table", "2", "->x1"}, 1, "Знаку операции в позиции 1 не хватает операнда слева"},
        {{"equiv", "2", "x1", "-x2"}, 1, "Формула 2: "},
        {{"equiv", "2", "-x1", "x2", "--json"}, 1, "Формула 1: "},
        {{"post", "2", "x1", "-x2"}, 1, "Формула 2: "},
        {{"analyze", "2", "-x1"}, 1, kHyphen},
        {{"save", "2", "++", "unused.tabl"}, 1, "не хватает операнда слева"},
        // N given as a negative number.
        {{"table", "-1", "x1"}, 1, "Количество переменных должно быть от 1 до 30, а введено -1"},
        {{"post", "-1", "01"}, 1, "Количество переменных должно быть от 1 до 30, а введено -1"},
        {{"equiv", "-$3", "x1", "x2"}, 1, "Количество переменных должно быть от 1 до 30, а введено -3"},
        {{"explain", "-1", "x1"}, 1, "от 1 до 6 переменных, а переменных -1"},
        // A file name and an option's value.
        {{"show", "-no-such.tabl"}, 1, "Не удалось прочитать файл «-no-such.tabl»"},
        {{"analyze", "--file", "-no-such.tabl"}, 1, "Не удалось прочитать файл «-no-such.tabl»"},
        {{"explain", "2", "x1", "--format", "-x"}, 2, "формат — text, markdown, latex, html или json, а введено «-x»"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Shown(c.args));
        ExpectRuns(c, RunTool(c.args));
    }
}

// The command's own options stay options wherever they stand; a mistyped
// one is named where no formula is due.
TEST(Arguments, OptionsStayOptions) {
    const TCase cases[] = {
        {{"table", "--csv", "2", "!x1"}, 0, "x1,x2,F\n0,0,1\n"},
        {{"table", "--notation", "textbook", "2", "-x1"}, 1, "«-» в позиции 1 не входит в запись формул"},
        {{"table", "2", "x1", "--markdown"}, 0, "| x1 | x2 | F |"},
        {{"analyze", "--json", "--vector", "0110"}, 0, "\"vector\": \"0110\""},
        {{"analyze", "--vector", "0110", "--json"}, 0, "\"vector\": \"0110\""},
        {{"post", "--vector", "0001", "0110", "1", "--format=json"}, 0, "\"name\": \"1\""},
        {{"post", "--vector", "0001", "--vector", "1", "--format", "json"}, 0, "\"name\": \"1\""},
        {{"minimize", "--vector", "0110", "--time-limit", "+5"}, 0, "Конъюнкций: 2"},
        {{"table", "2", "-x1", "--help"}, 0, "Использование: truthtable-cli table "},
        {{"table", "2", "-h"}, 0, "Использование: truthtable-cli table "},
        {{"post", "--vector", "01", "-h"}, 0, "Использование: truthtable-cli post "},
        // "--" still ends the options.
        {{"table", "2", "--", "x1", "--csv"}, 2, "лишний аргумент «--csv»"},
        {{"post", "--vector", "01", "--", "2", "x1"}, 2, "нельзя задать вместе"},
        // Mistyped options: N, a file or nothing is due there.
        {{"table", "--cvs", "2", "x1"}, 2, "неизвестный параметр «--cvs»"},
        {{"table", "2", "x1", "--cvs"}, 2, "неизвестный параметр «--cvs»"},
        {{"analyze", "--vector", "0110", "--jsn"}, 2, "неизвестный параметр «--jsn»"},
        {{"show", "--cvs", "t.tabl"}, 2, "неизвестный параметр «--cvs»"},
        {{"save", "2", "x1", "--bogus"}, 2, "неизвестный параметр «--bogus»"},
        {{"table", "--cvs", "x1"}, 2, "неизвестный параметр «--cvs»"},
        {{"analyze", "--vector", "01", "--vector", "10"},
         2,
         "truthtable-cli: параметр --vector задаётся только один раз\n"},
        {{"minimize", "--vector", "01", "--time-limit", "1", "--time-limit", "2"},
         2,
         "параметр --time-limit задаётся только один раз"},
        // An option without its value, also before the positional values.
        {{"explain", "2", "x1", "--output"}, 2, "не задано значение параметра --output"},
        {{"minimize", "2", "x1", "--time-limit"}, 2, "не задано значение параметра --time-limit"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Shown(c.args));
        ExpectRuns(c, RunTool(c.args));
    }
}

// Every time limit that is not a positive number gets the same message.
TEST(Arguments, TimeLimitIsAPositiveNumber) {
    for (const char* limit : {"-1", "-0.5", "-inf", "0", "-0", "nan", "-nan", "inf", "", "+", "+-1", "++1", "1s"}) {
        SCOPED_TRACE(limit);
        const TCliRun run = RunTool({"minimize", "--time-limit", limit, "--vector", "0110"});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("truthtable-cli: --time-limit: лимит времени — положительное число секунд, например "
                               "10 или 0.5, а введено «" +
                               std::string(limit) + "»\n"),
                  std::string::npos)
            << run.err;
    }
}

// The help of each command still lists its options, and the help flag is
// found after values that begin with "-".
TEST(Arguments, HelpListsTheOptions) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> options;
    } cases[] = {
        {{"table", "2", "-x1", "-h"}, {"--csv", "--results", "--summary", "--markdown", "--latex", "-h,--help"}},
        {{"save", "--help"}, {"-h,--help"}},
        {{"show", "-f.tabl", "--help"}, {"--csv", "--results", "--markdown", "--latex"}},
        {{"analyze", "--vector", "-01-", "--help"}, {"--file", "--vector", "--json", "--full"}},
        {{"equiv", "2", "-x1", "++", "--help"}, {"--json"}},
        {{"minimize", "--help"}, {"--file", "--vector", "--cnf", "--json", "--map", "--time-limit"}},
        {{"explain", "--help"}, {"--file", "--vector", "--format", "--output"}},
        {{"post", "--vector", "-1", "--help"}, {"--vector", "--format", "--output"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.args));
        const TCliRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("Использование: truthtable-cli " + c.args.front() + " "), std::string::npos) << run.out;
        for (const std::string& option : c.options)
            EXPECT_NE(run.out.find("\n  " + option + " "), std::string::npos) << option << "\n" << run.out;
    }
}

// Standard input replaced by a file for one run.
TCliRun RunWithInput(const std::vector<std::string>& args, const std::string& inputPath) {
    const int saved = dup(STDIN_FILENO);
    const int input = open(inputPath.c_str(), O_RDONLY);
    EXPECT_GE(saved, 0);
    EXPECT_GE(input, 0);
    EXPECT_EQ(dup2(input, STDIN_FILENO), STDIN_FILENO);
    close(input);
    TCliRun run = RunTool(args);
    dup2(saved, STDIN_FILENO);
    close(saved);
    return run;
}

using VectorMessages = TCliFilesTest;

// A bad character is named by its place among the values (blanks dropped
// from a file or standard input are not counted) and, when it cannot be
// shown, by its code: on the command line, on standard input, in a file, and
// among post's vectors, whose message names the vector by its number then.
TEST_F(VectorMessages, BadCharactersNamedOnEveryPath) {
    const struct {
        std::string vector;  // as given; a file and standard input get it with line breaks
        std::string named;   // what the message says of the character
        int place;
    } cases[] = {
        {"01\x01"
         "1",
         "символ с кодом 1",
         3},
        {"0\x1b[m1", "символ с кодом 27", 2},
        {"011\x7f", "символ с кодом 127", 4},
        {"01\xff"
         "1",
         "байт с кодом 0xFF",
         3},
        {"01\xd0", "байт с кодом 0xD0", 3},  // cut short
        {"01\xe0\x80\x80"
         "1",
         "байт с кодом 0xE0",
         3},  // overlong
        {"01\xed\xa0\x80"
         "1",
         "байт с кодом 0xED",
         3},  // a surrogate
        {"01\xc2\x85"
         "1",
         "символ с кодом U+0085",
         3},  // a C1 control
        {"01\xc2\xa0"
         "1",
         "символ с кодом U+00A0",
         3},  // no-break space
        {"\xef\xbb\xbf"
         "0110",
         "символ с кодом U+FEFF",
         1},
        {"0\xcc\x81"
         "110",
         "символ с кодом U+0301",
         2},  // combines with the quote
        {"01ж1", "«ж»", 3},
        {"0110x", "«x»", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vector);
        const std::string file = Path("v.txt");
        {
            std::ofstream out(file, std::ios::binary);
            // Blanks between the values: not counted in the place.
            for (const char ch : c.vector) (out << ch) << (ch == '0' || ch == '1' ? " " : "");
            out << "\r\n";
        }
        const std::string place = "на месте " + std::to_string(c.place) + " стоит " + c.named;
        const std::string partial =
            "В векторе значений допустимы только 0, 1 и - (или *) для неопределённых, а " + place;
        const std::string total = "В векторе значений допустимы только 0 и 1, а " + place;
        // On the command line the vector goes without blanks.
        const TCliRun runs[] = {
            RunTool({"analyze", "--vector", c.vector}),
            RunTool({"minimize", "--vector", "@" + file}),
            RunWithInput({"explain", "--vector", "-"}, file),
            RunTool({"post", "--vector", "01", c.vector}),
            RunTool({"post", "--vector", "01", "@" + file}),
            RunWithInput({"post", "--vector", "01", "-"}, file),
        };
        const std::string expected[] = {
            partial,
            partial,
            partial,
            "Вектор " + std::string(c.named.starts_with("«") ? "«" + c.vector + "»" : "2") + ": " + total,
            "Вектор «@" + file + "»: " + total,
            "Вектор «-»: " + total,
        };
        for (size_t i = 0; i < std::size(runs); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(runs[i].status, 1);
            EXPECT_EQ(runs[i].err, expected[i] + "\n");
        }
    }
}

// NUL cannot be in an argument; from a file or standard input it is named.
TEST_F(VectorMessages, NulIsNamed) {
    const std::string file = Path("nul.txt");
    std::ofstream(file, std::ios::binary) << std::string(
        "01\0"
        "1",
        4);
    const std::string named = "на месте 3 стоит символ с кодом 0\n";
    for (const TCliRun& run : {RunTool({"analyze", "--vector", "@" + file}),
                               RunWithInput({"analyze", "--vector", "-"}, file),
                               RunTool({"post", "--vector", "@" + file})}) {
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.ends_with(named)) << run.err;
    }
}

// A character cut by the end of a block of input is named whole.
TEST_F(VectorMessages, CharacterAcrossBlocksNamedWhole) {
    const std::string file = Path("long.txt");
    for (const auto& [character, named] : {std::pair{"ж", "«ж»"}, {"\xC2\xA0", "символ с кодом U+00A0"}}) {
        // Reads go in blocks of 64 KiB: the character's first byte ends the first.
        std::ofstream(file, std::ios::binary) << std::string(65535, '0') << character << "0000";
        const std::string expected = std::string("на месте 65536 стоит ") + named + "\n";
        for (const TCliRun& run :
             {RunTool({"analyze", "--vector", "@" + file}), RunWithInput({"analyze", "--vector", "-"}, file)}) {
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(run.err.ends_with(expected)) << run.err;
        }
    }
}

// A long bad vector of post is named by its number, not printed whole.
TEST(Arguments, LongBadVectorOfPostNamedByNumber) {
    const std::string vector = std::string(100, '0') + "x";
    const TCliRun run = RunTool({"post", "--vector", "01", "10", vector});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Вектор 3: В векторе значений допустимы только 0 и 1, а на месте 101 стоит «x»\n");
}

}  // namespace
