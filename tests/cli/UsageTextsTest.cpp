// The help and the usage errors: Russian, under the program's name, with
// the exit statuses they always had; and --version.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tests/cli/CliRun.h"

namespace {

using truth::cli::test::RunTool;
using truth::cli::test::TCliRun;

// Words of CLI11's own English texts, found as whole words.
const char* const kEnglishWords[] = {
    "Usage",    "Options",  "OPTIONS",      "Subcommands", "SUBCOMMAND", "SUBCOMMANDS", "Positionals", "POSITIONALS",
    "Print",    "required", "REQUIRED",     "TEXT",        "INT",        "expected",    "Expected",    "Run with",
    "Excludes", "excludes", "Needs",        "requires",    "argument",   "arguments",   "missing",     "convert",
    "allowed",  "not in",   "Option Group", "subcommand",  "Display",    "information",
};

// Compares with ASCII ranges only, so the bytes of a Cyrillic letter in UTF-8 count as non-letters
// and an English word directly beside one is still found.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The first English word of the list that `text` holds, or "".
std::string EnglishWordIn(const std::string& text) {
    for (const std::string word : kEnglishWords) {
        // The search resumes one byte after each hit, because a hit inside a longer word does not
        // rule out a whole word further on.
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            const size_t end = at + word.size();
            // A hit counts only if no ASCII letter touches it on either side: INT inside PRINT is
            // passed over, while INT followed by a digit, a colon or the end of the text is
            // reported. Case matters, so the format name "text" is not taken for TEXT.
            if ((at == 0 || !IsAsciiLetter(text[at - 1])) && (end == text.size() || !IsAsciiLetter(text[end])))
                return word;
        }
    }
    // An empty result stands for "nothing found", so the word list must not hold an empty string.
    return "";
}

// Looks for the lead bytes 0xD0 and 0xD1, with which every Russian letter starts in UTF-8, so
// nothing has to be decoded.
bool HasCyrillic(const std::string& text) { return text.find_first_of("\xD0\xD1") != std::string::npos; }

// Runs each argument list and checks which stream was written, the parts expected in it, and that
// no listed English word slipped through. A new case needs only a row in the table; its status
// decides which stream is searched.
TEST(UsageTexts, HelpAndUsageErrorsSpeakRussian) {
    struct TCase {
        std::vector<std::string> args;
        int status;                         // 0: help on standard output; 2: a usage error on standard error
        std::vector<std::string> expected;  // parts of what is printed
    };
    // The parts are matched as substrings. A trailing newline pins the end of a line, so an extra
    // argument in a usage line would fail, and a trailing space after an option's placeholder
    // keeps a longer name from matching.
    const TCase cases[] = {
        {{"--help"}, 0, {"Использование: truthtable-cli [ПАРАМЕТРЫ] КОМАНДА\n", "--version", "Команды:\n  table "}},
        {{"table", "--help"},
         0,
         {"Использование: truthtable-cli table [ПАРАМЕТРЫ] N ФОРМУЛА\n",
          "Аргументы:\n  N ",
          "Параметры:\n  -h,--help"}},
        {{"save", "-h"}, 0, {"Использование: truthtable-cli save [ПАРАМЕТРЫ] N ФОРМУЛА ФАЙЛ\n"}},
        {{"show", "--help"}, 0, {"Использование: truthtable-cli show [ПАРАМЕТРЫ] ФАЙЛ\n"}},
        {{"analyze", "--help"},
         0,
         {"Использование: truthtable-cli analyze [ПАРАМЕТРЫ] [N] [ФОРМУЛА]\n", "--file ФАЙЛ ", "--vector ЗНАЧЕНИЯ "}},
        {{"equiv", "--help"},
         0,
         {"Использование: truthtable-cli equiv [ПАРАМЕТРЫ] [N] [ФОРМУЛА1] [ФОРМУЛА2]\n",
          "--vector ЗНАЧЕНИЯ ",
          "--pla ФАЙЛ x 2 "}},
        {{"minimize", "--help"},
         0,
         {"Использование: truthtable-cli minimize [ПАРАМЕТРЫ] [N] [ФОРМУЛА]\n", "--time-limit СЕКУНДЫ "}},
        {{"explain", "--help"},
         0,
         {"Использование: truthtable-cli explain [ПАРАМЕТРЫ] [N] [ФОРМУЛА]\n", "--format ФОРМАТ ", "--output ФАЙЛ "}},
        {{"post", "--help"},
         0,
         {"Использование: truthtable-cli post [ПАРАМЕТРЫ] [N ФОРМУЛА...]\n", "--vector ЗНАЧЕНИЯ ... "}},
        // Usage errors: the message, then the help of the command given.
        {{}, 2, {"truthtable-cli: не указана команда\n", "Использование: truthtable-cli [ПАРАМЕТРЫ] КОМАНДА\n"}},
        {{"nosuch"}, 2, {"truthtable-cli: неизвестная команда «nosuch»\n", "Использование: truthtable-cli ["}},
        {{"--bogus"}, 2, {"truthtable-cli: неизвестный параметр «--bogus»\n"}},
        {{"table", "2"},
         2,
         {"truthtable-cli: не задан аргумент ФОРМУЛА\n",
          "Использование: truthtable-cli table [ПАРАМЕТРЫ] N ФОРМУЛА\n"}},
        {{"save", "2", "x1"}, 2, {"truthtable-cli: не задан аргумент ФАЙЛ\n", "Использование: truthtable-cli save "}},
        {{"table", "2", "x1", "extra"}, 2, {"truthtable-cli: лишний аргумент «extra»\n"}},
        {{"equiv", "2", "x1", "x2", "x3", "x4"},
         2,
         {"truthtable-cli: лишние аргументы: «x3», «x4»\n", "Использование: truthtable-cli equiv "}},
        {{"table", "2", "x1", "--bogus"}, 2, {"truthtable-cli: неизвестный параметр «--bogus»\n"}},
        {{"--bogus", "table", "2", "x1"}, 2, {"truthtable-cli: неизвестный параметр «--bogus»\n"}},
        // After "--" an option's name is a value like any other.
        {{"table", "2", "x1", "--", "--csv"}, 2, {"truthtable-cli: лишний аргумент «--csv»\n"}},
        {{"analyze", "--vector"},
         2,
         {"truthtable-cli: не задано значение параметра --vector\n", "Использование: truthtable-cli analyze "}},
        {{"explain", "2", "x1", "--format"}, 2, {"truthtable-cli: не задано значение параметра --format\n"}},
        {{"table", "2", "x1", "--csv", "--summary"}, 2, {"truthtable-cli: нельзя задать вместе --csv и --summary\n"}},
        {{"post", "2", "x1", "--vector", "01"},
         2,
         {"truthtable-cli: нельзя задать вместе ", "Использование: truthtable-cli post "}},
        {{"table", "2", "x1", "--csv=abc"}, 2, {"truthtable-cli: недопустимое значение параметра --csv: «abc»\n"}},
        {{"minimize", "2", "x1", "--time-limit", "abc"},
         2,
         {"лимит времени — положительное число секунд", "Использование: truthtable-cli minimize "}},
        {{"explain", "2", "x1", "--format", "pdf"},
         2,
         {"формат — text, markdown, latex, html или json, а введено «pdf»\n"}},
        {{"analyze", "2"}, 2, {"функцию задаёт одно из трёх: N и ФОРМУЛА, --file или --vector\n"}},
        // A command after a stray word is still the command, with all its
        // options, though its name is not the first word.
        {{"nosuch", "table", "--help"},
         0,
         {"Использование: truthtable-cli table [ПАРАМЕТРЫ] N ФОРМУЛА\n", "--csv ", "--summary "}},
        {{"nosuch", "table", "2", "x1"}, 2, {"truthtable-cli: лишний аргумент «nosuch»\n"}},
        {{"help", "minimize"},
         2,
         {"truthtable-cli: лишний аргумент «help»\n",
          "Использование: truthtable-cli minimize [ПАРАМЕТРЫ] [N] [ФОРМУЛА]\n",
          "--time-limit СЕКУНДЫ "}},
    };
    for (const TCase& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        // Every failure below then names the command line it came from, as the checks are shared
        // by all the cases.
        SCOPED_TRACE(shown);
        const TCliRun run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        const std::string& printed = c.status == 0 ? run.out : run.err;
        // The other stream must stay empty: help never writes errors, and a usage error never
        // writes to standard output, where a script would read it as a result.
        EXPECT_EQ(c.status == 0 ? run.err : run.out, "");
        for (const std::string& part : c.expected)
            EXPECT_NE(printed.find(part), std::string::npos) << part << "\n" << printed;
        EXPECT_EQ(EnglishWordIn(run.out + run.err), "") << run.out << run.err;
        if (c.status != 0) {
            // The message is the first line; the help that follows it is left out, since its
            // Cyrillic would satisfy the check below even if the message were English.
            const std::string message = run.err.substr(0, run.err.find('\n'));
            EXPECT_TRUE(message.starts_with("truthtable-cli: ")) << message;
            // The program name in the prefix is Latin, so any Cyrillic found here belongs to the
            // message itself.
            EXPECT_TRUE(HasCyrillic(message)) << message;
        }
    }
}

// Terminal columns of a UTF-8 text.
size_t Columns(std::string_view text) {
    size_t n = 0;
    // Counts each byte that is not a UTF-8 continuation byte (binary 10xxxxxx), which gives one
    // per character: ФАЙЛ is 8 bytes but 4 columns. This holds for letters one column wide,
    // without combining marks.
    for (const unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// Descriptions start in one column whatever the names' letters: Cyrillic
// ones take two bytes a letter.
TEST(UsageTexts, HelpColumnsLineUpWithCyrillicNames) {
    // The help of equiv mixes Cyrillic argument names with purely Latin entries such as -h,--help,
    // so padding computed in bytes would shift some descriptions against others.
    const std::string help = RunTool({"equiv", "--help"}).out;
    const char* const descriptions[] = {
        "Количество переменных", "Формула над", "Показать эту справку", "Один объект JSON"};
    std::vector<size_t> columns;
    for (const char* d : descriptions) {
        const size_t at = help.find(d);
        // Stops the test here, because the offsets below make sense only for a description that
        // was found.
        ASSERT_NE(at, std::string::npos) << d << "\n" << help;
        // For text on the first line rfind returns npos, and adding 1 wraps it to 0, the start of
        // the text.
        const size_t lineStart = help.rfind('\n', at) + 1;
        columns.push_back(Columns(std::string_view(help).substr(lineStart, at - lineStart)));
    }
    for (size_t column : columns) EXPECT_EQ(column, columns.front()) << help;
}

// Each command listed in the top-level help has its whole help, in Russian,
// whether its name is the first word or comes after a stray one (then
// CLI11's parse, not the argument list, finds it), and its own help flag
// among its options.
TEST(UsageTexts, EveryListedCommandHasItsHelpHoweverItIsReached) {
    // The command names are taken from the help itself, so a newly listed command is covered
    // without changing this test.
    const TCliRun top = RunTool({"--help"});
    ASSERT_EQ(top.status, 0);
    const size_t list = top.out.find("Команды:\n");
    ASSERT_NE(list, std::string::npos) << top.out;
    std::vector<std::string> commands;
    // Starts on the line after the heading and goes on while lines begin with two spaces; the
    // first line without that indent ends the list.
    for (size_t at = top.out.find('\n', list) + 1; top.out.compare(at, 2, "  ") == 0; at = top.out.find('\n', at) + 1) {
        // The name runs from after the indent to the next space: "  table ..." gives "table".
        const size_t end = top.out.find(' ', at + 2);
        commands.push_back(top.out.substr(at + 2, end - at - 2));
    }
    // Guards the parsing above: if it found nothing, the loop over the commands would pass without
    // checking anything.
    for (const char* known : {"table", "save", "show", "analyze", "equiv", "minimize", "explain", "post", "express"})
        EXPECT_NE(std::find(commands.begin(), commands.end(), known), commands.end()) << known << "\n" << top.out;
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const TCliRun named = RunTool({command, "--help"});
        EXPECT_EQ(named.status, 0) << named.err;
        EXPECT_NE(named.out.find("Использование: truthtable-cli " + command + " [ПАРАМЕТРЫ]"), std::string::npos)
            << named.out;
        EXPECT_NE(named.out.find("Параметры:\n  -h,--help"), std::string::npos) << named.out;
        EXPECT_EQ(EnglishWordIn(named.out), "") << named.out;
        // Both a word and a number serve as the stray argument, and both the long and the short
        // help flag are tried.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"nosuch", command, "--help"}, {"2", command, "-h"}}) {
            const TCliRun reached = RunTool(args);
            EXPECT_EQ(reached.status, 0) << reached.err;
            // The help must be the same to the byte as when the command comes first, so no option
            // may be missing on this path.
            EXPECT_EQ(reached.out, named.out);
        }
    }
}

TEST(UsageTexts, VersionPrintsTheNameAndTheVersion) {
    // The version macro must be a string literal, since it is joined to its neighbours at compile
    // time.
    const std::string expected = "truthtable-cli " TRUTHTABLE_VERSION "\n";
    const TCliRun run = RunTool({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
    // The program itself: the same line, exit status 0.
    FILE* pipe = popen((std::string(TRUTHTABLE_CLI_PATH) + " --version 2>&1").c_str(), "r");
    // A null pipe would be passed to fread below, so the test ends here if the shell could not be
    // started.
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[256];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    const int status = pclose(pipe);
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first; a program
    // killed by a signal fails the check.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The command merges standard error into the pipe, so anything printed there would also break
    // this equality.
    EXPECT_EQ(out, expected);
}

}  // namespace
