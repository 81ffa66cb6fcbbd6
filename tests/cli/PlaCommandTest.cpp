// minimize --pla and equiv --pla, run in-process on files of a scratch folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "tests/cli/CliRun.h"
#include "tests/files/ScratchDir.h"

namespace {

using truth::cli::test::RunTool;
using ToolRun = truth::cli::test::TCliRun;
using Json = nlohmann::ordered_json;

// A 2-bit adder, its sum bits named, every row listed.
const std::string kAdder = [] {
    // The sixteen rows are computed from the row number by a lambda called on the spot. The
    // comment line and the names in .ilb and .ob are there to be found again in the minimised
    // output.
    std::string text = "# 2 + 2 bits\n.i 4\n.o 3\n.ilb a1 a0 b1 b0\n.ob s2 s1 s0\n.p 16\n";
    for (int r = 0; r < 16; ++r) {
        // The upper two bits of r are the first number, the lower two the second: r = 7 is 0111,
        // that is 1 + 3 = 4, and gives the row "0111 100". The greatest sum, 3 + 3 = 6, still fits
        // three outputs.
        const int sum = (r >> 2) + (r & 3);
        for (int b = 3; b >= 0; --b) text += (r >> b) & 1 ? '1' : '0';
        text += ' ';
        for (int b = 2; b >= 0; --b) text += (sum >> b) & 1 ? '1' : '0';
        text += '\n';
    }
    return text + ".e\n";
}();

// The helpers that return a value use EXPECT, because gtest's ASSERT macros need a function
// returning void.
class PlaCommand : public truth::test::TScratchDirTest {
protected:
    // Returns the path, so a call can stand inside an argument list. The unnamed stream is
    // destroyed at the end of its statement, which flushes and closes the file before the tool
    // opens it; writing a name again replaces its contents.
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    // Standard input from a file for one run.
    ToolRun RunWithInput(const std::vector<std::string>& args, const std::string& path) const {
        // The tool runs inside this process, so descriptor 0 itself is switched to the file; the
        // duplicate in saved is the way back to the real standard input.
        const int saved = dup(STDIN_FILENO), input = open(path.c_str(), O_RDONLY);
        EXPECT_GE(saved, 0);
        EXPECT_GE(input, 0);
        EXPECT_EQ(dup2(input, STDIN_FILENO), STDIN_FILENO);
        close(input);
        ToolRun run = RunTool(args);
        // Put back before returning, or later runs in this process would go on reading the file.
        dup2(saved, STDIN_FILENO);
        close(saved);
        return run;
    }
    // equiv --pla of the two files, which must run.
    Json Compare(const std::string& a, const std::string& b) const {
        // Status 0 means only that the comparison was made; differing PLAs give 0 too, and the
        // answer is in "equivalent". The JSON type keeps keys in the order printed, so a dump() of
        // the result can be compared as text.
        const ToolRun run = RunTool({"equiv", "--pla", a, b, "--json"});
        EXPECT_EQ(run.status, 0) << run.err;
        return Json::parse(run.out);
    }
};

// The minimised PLA, from a file and from standard input alike, is
// equivalent to its input; so is the one of type fr.
TEST_F(PlaCommand, MinimisedPlaIsEquivalentToItsInput) {
    const std::string in = Write("adder.pla", kAdder);
    const ToolRun run = RunTool({"minimize", "--pla", in});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Sixteen rows shrink to 11: 3 for s2, 6 for s1 and 2 for s0, with no row serving two outputs.
    EXPECT_TRUE(run.out.starts_with("# 2 + 2 bits\n.i 4\n.o 3\n.ilb a1 a0 b1 b0\n.ob s2 s1 s0\n.p 11\n")) << run.out;
    EXPECT_TRUE(run.out.ends_with("\n.e\n")) << run.out;
    EXPECT_EQ(RunWithInput({"minimize", "--pla", "-"}, in).out, run.out);
    const std::string out = Write("out.pla", run.out);
    EXPECT_EQ(Compare(in, out)["equivalent"], true);
    const ToolRun same = RunTool({"equiv", "--pla", in, out});
    EXPECT_EQ(same.out, "PLA равносильны: все выходы совпадают во всех строках, определённых в обоих\n");
    EXPECT_EQ(RunWithInput({"equiv", "--pla", "-", out}, in).out, same.out);

    const ToolRun fr = RunTool({"minimize", "--pla", in, "--pla-type", "fr", "--single-output", "--cost", "literals"});
    ASSERT_EQ(fr.status, 0) << fr.err;
    EXPECT_TRUE(fr.out.starts_with("# 2 + 2 bits\n.type fr\n")) << fr.out;
    EXPECT_EQ(Compare(in, Write("fr.pla", fr.out))["equivalent"], true);
}

TEST_F(PlaCommand, FormsPerOutput) {
    const std::string in = Write("adder.pla", kAdder);
    const ToolRun text = RunTool({"minimize", "--pla", in, "--format", "text"});
    ASSERT_EQ(text.status, 0) << text.err;
    // The counts add up: 8 + 20 + 4 = 32 literals on the input side and one output literal for
    // each of the 11 rows, 43 in all. The names from .ilb appear only in the first line; the forms
    // use x1 to x4.
    EXPECT_EQ(text.out,
              "Входы: x1 — a1, x2 — a0, x3 — b1, x4 — b0\n"
              "s2: x1x2x4 ∨ x1x3 ∨ x2x3x4\nКонъюнкций: 3, литералов: 8\n"
              "s1: x1x2x3x4 ∨ x1¬x2¬x3 ∨ x1¬x3¬x4 ∨ ¬x1x2¬x3x4 ∨ ¬x1¬x2x3 ∨ ¬x1x3¬x4\nКонъюнкций: 6, литералов: 20\n"
              "s0: x2¬x4 ∨ ¬x2x4\nКонъюнкций: 2, литералов: 4\n"
              "Строк PLA: 11, литералов: 43 (во входной части 32, в выходной 11)\n"
              "Минимальность доказана: меньше строк PLA не бывает, а при стольких строках — литералов\n");
    const ToolRun json = RunTool({"minimize", "--pla", in, "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const Json doc = Json::parse(json.out);
    EXPECT_EQ(doc["products"], 11);
    EXPECT_EQ(doc["literals"], 43);
    EXPECT_EQ(doc["exact"], true);
    ASSERT_EQ(doc["outputs"].size(), 3u);
    // Comparing the dump fixes the key order too, and both spellings of the form: textbook signs
    // in text, the program's own in formula.
    EXPECT_EQ(doc["outputs"][2].dump(),
              R"j({"name":"s0","terms":2,"literals":4,"text":"x2¬x4 ∨ ¬x2x4","formula":"(x2^!x4)v(!x2^x4)"})j");
    // Without .ob the outputs are f1..fM.
    const ToolRun plain = RunTool({"minimize", "--pla", Write("p.pla", ".i 2\n.o 2\n11 10\n"), "--format", "text"});
    // No row gives f2 a 1, so its form is the constant 0 without terms; the single row costs two
    // input literals and one output literal.
    EXPECT_EQ(plain.out,
              "f1: x1x2\nКонъюнкций: 1, литералов: 2\nf2: 0\nКонъюнкций: 0, литералов: 0\n"
              "Строк PLA: 1, литералов: 3 (во входной части 2, в выходной 1)\n"
              "Минимальность доказана: меньше строк PLA не бывает, а при стольких строках — литералов\n");
}

// A random PLA of .type fd: n inputs, m outputs, every row listed, about a
// quarter of the outputs don't-cares.
std::string RandomPla(std::mt19937& rng, int n, int m) {
    std::string text = ".i " + std::to_string(n) + "\n.o " + std::to_string(m) + "\n";
    for (int r = 0; r < (1 << n); ++r) {
        for (int b = n - 1; b >= 0; --b) text += (r >> b) & 1 ? '1' : '0';
        text += ' ';
        // Of the eight characters three are 0, three are 1 and two are -. A plain remainder,
        // unlike a library distribution, gives the same text with every standard library for one
        // seed.
        for (int j = 0; j < m; ++j) text += "01-0101-"[rng() % 8];
        text += '\n';
    }
    return text + ".e\n";
}

// Every way of minimising, checked by equiv --pla against the input; a
// search cut short says so on standard error and leaves the PLA as it is.
TEST_F(PlaCommand, EveryRouteGivesAnEquivalentPla) {
    // The hard PLA further down draws from this generator too, so changing the number of rounds or
    // draws changes the inputs that come later.
    std::mt19937 rng(27);
    const std::vector<std::vector<std::string>> routes = {
        {},
        {"--single-output"},
        {"--cost", "literals"},
        {"--pla-type", "fr"},
        {"--pla-type", "fr", "--single-output"},
    };
    for (int round = 0; round < 6; ++round) {
        const int n = 4 + round, m = 1 + round % 5;
        const std::string in = Write("in.pla", RandomPla(rng, n, m));
        for (const std::vector<std::string>& route : routes) {
            // A search stopped by the two seconds passes as well: the loop checks the status and
            // the equivalence, not a proof of minimality.
            std::vector<std::string> args = {"minimize", "--pla", in, "--time-limit", "2"};
            args.insert(args.end(), route.begin(), route.end());
            const ToolRun run = RunTool(args);
            ASSERT_EQ(run.status, 0) << run.err;
            // The outputs cannot be compared as text: the minimiser may give a don't-care either
            // value, and equiv looks only at rows defined on both sides.
            EXPECT_EQ(Compare(in, Write("out.pla", run.out))["equivalent"], true) << n << " " << args.back();
        }
    }
    const std::string hard = Write("hard.pla", RandomPla(rng, 10, 5));
    const ToolRun cut = RunTool({"minimize", "--pla", hard, "--time-limit", "0.001"});
    ASSERT_EQ(cut.status, 0) << cut.err;
    EXPECT_TRUE(cut.err.starts_with("Минимальность не доказана")) << cut.err;
    EXPECT_TRUE(cut.out.starts_with(".i 10\n.o 5\n.p ")) << cut.out;
    EXPECT_EQ(Compare(hard, Write("cut.pla", cut.out))["equivalent"], true);
    const Json doc = Json::parse(RunTool({"minimize", "--pla", hard, "--time-limit", "0.001", "--format", "json"}).out);
    EXPECT_EQ(doc["exact"], false);
    EXPECT_TRUE(doc.contains("gap"));
    // The limit counts from the start of the run: one spent before the
    // minimiser begins still gives a first cover, of both sets with fr.
    for (const char* type : {"f", "fr"}) {
        const ToolRun spent = RunTool({"minimize", "--pla", hard, "--time-limit", "0.000001", "--pla-type", type});
        ASSERT_EQ(spent.status, 0) << spent.err;
        EXPECT_EQ(Compare(hard, Write("spent.pla", spent.out))["equivalent"], true) << type;
    }
}

TEST_F(PlaCommand, EquivNamesTheFirstDifference) {
    const std::string a = Write("a.pla", ".i 3\n.o 2\n.ob p q\n.type fr\n1-- 11\n0-- 00\n");
    // Here p is x1 and q is x1x2, while in a both are x1. So p agrees everywhere and q differs on
    // 100 and 101, of which the earlier is reported: 100 is 4 in binary, hence row 5 counting from
    // 1. The name q comes from a, as b has no .ob.
    const std::string b = Write("b.pla", ".i 3\n.o 2\n1-- 10\n11- 01\n");
    const ToolRun differ = RunTool({"equiv", "--pla", a, b});
    EXPECT_EQ(differ.status, 0);
    EXPECT_EQ(differ.out,
              "PLA не равносильны: выход q (номер 2) на входе 100 (строка таблицы 5) в первом 1, во втором — 0\n");
    EXPECT_EQ(Compare(a, b).dump(),
              R"({"equivalent":false,"output":2,"name":"q","row":5,"input":"100","first":1,"second":0})");
    // Don't-cares of either side count as agreeing.
    EXPECT_EQ(Compare(Write("c.pla", ".i 3\n.o 2\n.type fd\n--- --\n"), b)["equivalent"], true);
}

// A command line that must fail. In this table status 2 is wrong usage, with a message that starts
// with the program's name, and status 1 is input that cannot be read or compared. A short message
// leaves the rest of the wording unchecked.
struct TErrorCase {
    std::vector<std::string> args;
    int status;
    std::string message;  // the start of standard error
};

TEST_F(PlaCommand, ErrorsAreClear) {
    const std::string good = Write("good.pla", kAdder);
    const std::string bad = Write("bad.pla", ".i 2\n.o 1\n1x 1\n");
    const std::string other = Write("other.pla", ".i 3\n.o 3\n");
    const std::string wide = Write("wide.pla", ".i 31\n.o 1\n");
    // The length 7 is passed because the text contains zero bytes, at which a plain C string would
    // end. The literal is split after \x7f, since E and F are hexadecimal digits and would be
    // drawn into the escape.
    const std::string binary = Write("binary.pla",
                                     std::string("\x7f"
                                                 "ELF\0\0\x01",
                                                 7));
    const TErrorCase cases[] = {
        {{"minimize", "--pla", bad}, 1, "PLA «" + bad + "», строка 3, столбец 2: во входной части ожидался 0, 1 или -"},
        {{"minimize", "--pla", wide},
         1,
         "PLA «" + wide + "», строка 1, столбец 4: входов должно быть от 1 до 30, а в .i указано «31»"},
        {{"minimize", "--pla", binary}, 1, "PLA «" + binary + "», строка 1, столбец 1: строка термов до .i и .o"},
        {{"minimize", "--pla", Path("missing.pla")}, 1, "Не удалось прочитать PLA «" + Path("missing.pla") + "»: "},
        {{"minimize", "--pla", good, "3", "x1"}, 2, "truthtable-cli: minimize: функцию задаёт одно из двух"},
        {{"minimize", "--pla", good, "--vector", "01"}, 2, "truthtable-cli: "},
        {{"minimize", "--pla", good, "--json"}, 2, "truthtable-cli: "},
        {{"minimize", "--pla", good, "--cnf"}, 2, "truthtable-cli: "},
        {{"minimize", "--vector", "01", "--format", "text"},
         2,
         "truthtable-cli: --format задаётся только вместе с --pla"},
        {{"minimize", "--pla", good, "--format", "xml"},
         2,
         "truthtable-cli: --format: формат — pla, text или json, а введено «xml»"},
        {{"minimize", "--pla", good, "--cost", "time"},
         2,
         "truthtable-cli: --cost: цена — products или literals, а введено «time»"},
        {{"minimize", "--pla", good, "--pla-type", "fd"},
         2,
         "truthtable-cli: --pla-type: тип выходного PLA — f или fr, а введено «fd»"},
        {{"minimize", "--pla", good, "--pla-type", "fr", "--format", "text"}, 2, "truthtable-cli: --pla-type: "},
        {{"equiv", "--pla", good, other}, 1, "У PLA разное число входов (.i): 4 и 3"},
        {{"equiv", "--pla", good, bad}, 1, "PLA «" + bad + "», строка 3"},
        {{"equiv", "--pla", good}, 2, "truthtable-cli: "},
        {{"equiv", "2", "x1", "--pla", good, good}, 2, "truthtable-cli: equiv: с --pla не задаются"},
        {{"equiv", "--pla", good, good, "2", "x1"}, 2, "truthtable-cli: "},
        {{"equiv", "--pla", "-", "-"}, 2, "truthtable-cli: --pla: со стандартного ввода читается только один"},
        {{"equiv", "2"}, 2, "truthtable-cli: не задан аргумент ФОРМУЛА1\n"},
        {{"equiv"}, 2, "truthtable-cli: не задан аргумент N\n"},
    };
    for (const TErrorCase& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[2];
        EXPECT_TRUE(run.err.starts_with(c.message)) << run.err;
        // Rejected input must leave standard output empty, so that no partial result is taken for
        // a PLA.
        if (c.status == 1) EXPECT_EQ(run.out, "");
    }
    const ToolRun stdinBad = RunWithInput({"minimize", "--pla", "-"}, bad);
    EXPECT_EQ(stdinBad.status, 1);
    EXPECT_TRUE(stdinBad.err.starts_with("PLA со стандартного ввода, строка 3, столбец 2: ")) << stdinBad.err;
}

}  // namespace
