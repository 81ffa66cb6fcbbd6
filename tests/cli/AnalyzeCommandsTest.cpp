/*
 * Runs the truth table tool with chosen arguments and compares its exit status, standard output
 * and error text with values worked out beforehand. RunTool returns all three for readable output,
 * while AnalyzeJson hands back the parsed JSON of `analyze`. Many checks go round in a circle: a
 * formula the tool printed is fed to TableColumn, and the column must equal the vector it came
 * from. The expected statuses are 0 for an answer, even a negative one, 1 for data that cannot be
 * processed and 2 for wrong usage. Messages are compared in Russian, mostly letter by letter, so
 * rewording one breaks tests here.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "files/TableFile.h"
#include "tests/cli/CliRun.h"
#include "tests/files/ScratchDir.h"

namespace {

using truth::cli::test::RunTool;
using ToolRun = truth::cli::test::TCliRun;
using Json = nlohmann::json;

// Parsing throws on malformed output, which gtest reports as a failure of the calling test. Json
// sorts object keys, so results compare equal whatever order they were printed in; tests of key
// order need ordered_json instead.
Json AnalyzeJson(std::vector<std::string> args) {
    return Json::parse(truth::cli::test::JsonOutput("analyze", std::move(args)));
}

using truth::cli::test::TableColumn;

// Rows run with x1 as the highest bit: for x1>x2 the rows 00, 01, 10, 11 give 1, 1, 0, 1, hence
// the vector 1101. The one zero, at 10, gives the single disjunction of the СКНФ, and the three
// ones give the three conjunctions of the СДНФ.
TEST(AnalyzeCommand, PrintsTheFunctionInCourseNotation) {
    const ToolRun run = RunTool({"analyze", "2", "x1>x2"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Переменных: 2, строк: 4\n"
              "Единиц: 3, нулей: 1\n"
              "Вектор значений: 1101\n"
              "Существенные переменные: x1, x2\n"
              "Фиктивные переменные: нет\n"
              "Классы Поста: T0 —, T1 +, S —, M —, L —\n"
              "Полна сама по себе: нет\n"
              "Полином Жегалкина: 1 ⊕ x1 ⊕ x1x2\n"
              "Членов полинома: 3, степень: 2\n"
              "СДНФ: ¬x1¬x2 ∨ ¬x1x2 ∨ x1x2\n"
              "Конъюнкций в СДНФ: 3\n"
              "СКНФ: (¬x1 ∨ x2)\n"
              "Дизъюнкций в СКНФ: 1\n");
    // 1110 is zero only at 11, the Sheffer stroke. It lies in none of the five Post classes, and
    // by Post's theorem that alone makes it complete.
    const ToolRun sheffer = RunTool({"analyze", "--vector", "1110"});
    EXPECT_NE(sheffer.out.find("Классы Поста: T0 —, T1 —, S —, M —, L —\nПолна сама по себе: да\n"), std::string::npos)
        << sheffer.out;
    // The table has three variables but the formula uses one, so x1 and x3 must be reported as
    // dummy and not silently dropped.
    const ToolRun dummy = RunTool({"analyze", "3", "x2"});
    EXPECT_NE(dummy.out.find("Существенные переменные: x2\nФиктивные переменные: x1, x3\n"), std::string::npos)
        << dummy.out;
}

// The vector is the majority function of three variables. It lies in T0, T1, S and M but not in L,
// so it tells L apart from the other classes and cannot be complete.
TEST(AnalyzeCommand, JsonHasTheDocumentedKeys) {
    const Json doc = AnalyzeJson({"--vector", "00010111"});
    // The keys in the order the README lists them.
    const auto ordered = nlohmann::ordered_json::parse(RunTool({"analyze", "--vector", "00010111", "--json"}).out);
    // Collected from the ordered parse: `doc` would list the keys alphabetically, and the
    // comparison would then say nothing about the printed order.
    std::vector<std::string> keys;
    for (auto& [key, value] : ordered.items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"variables",
                                        "rows",
                                        "ones",
                                        "zeros",
                                        "vector",
                                        "essential",
                                        "dummy",
                                        "post",
                                        "complete",
                                        "zhegalkin",
                                        "sdnf",
                                        "sknf"}));
    EXPECT_EQ(doc["variables"], 3);
    EXPECT_EQ(doc["rows"], 8);
    EXPECT_EQ(doc["ones"], 4);
    EXPECT_EQ(doc["zeros"], 4);
    EXPECT_EQ(doc["vector"], "00010111");
    EXPECT_EQ(doc["essential"], Json({1, 2, 3}));
    EXPECT_EQ(doc["dummy"], Json::array());
    EXPECT_EQ(doc["post"], Json({{"T0", true}, {"T1", true}, {"S", true}, {"M", true}, {"L", false}}));
    EXPECT_EQ(doc["complete"], false);
    // The same polynomial in two notations: `text` is for reading, `formula` is the tool's own
    // input syntax, where ^ is conjunction and + is addition modulo 2.
    EXPECT_EQ(doc["zhegalkin"],
              Json({{"terms", 3}, {"degree", 2}, {"text", "x1x2 ⊕ x1x3 ⊕ x2x3"}, {"formula", "x1^x2+x1^x3+x2^x3"}}));
    EXPECT_EQ(doc["sdnf"]["terms"], 4);
    EXPECT_EQ(doc["sdnf"]["text"], "¬x1x2x3 ∨ x1¬x2x3 ∨ x1x2¬x3 ∨ x1x2x3");
    EXPECT_EQ(doc["sknf"]["terms"], 4);
    // Exactly three fields, terms, text and formula; a field added to either form has to be
    // reflected here.
    EXPECT_EQ(doc["sknf"].size(), 3u);
    EXPECT_EQ(doc["sdnf"].size(), 3u);
}

// Whatever the source, each printed formula gives the analysed column under `table`.
TEST(AnalyzeCommand, EveryPrintedFormulaGivesTheColumnBack) {
    // The sources include the edge cases of the normal forms. x1^!x1 is constantly 0 and has no
    // ones to build an СДНФ from, x1v!x1 is constantly 1 and has no zeros for a СКНФ, yet both
    // must still print a usable formula. The source with 11 variables checks that x1, x10 and x11
    // are told apart.
    const std::vector<std::vector<std::string>> sources = {
        {"1", "x1"},
        {"1", "!x1"},
        {"2", "x1^!x1"},
        {"2", "x1v!x1"},
        {"4", "x1>x2>x3>x4"},
        {"4", "x1|x2|x3|x4"},
        {"5", "(x1~x3)<!(x2+x5)"},
        {"3", "x1<x2<x3"},
        {"11", "x10^x1vx11"},
        {"--vector", "0110100110010110"},
        {"--vector", "1000000000000001"},
        // More than 4096 terms: written only with --full.
        {"13", "x1vx2vx3vx4vx5vx6vx7vx8vx9vx10vx11vx12vx13", "--full"},
    };
    for (const auto& source : sources) {
        const Json doc = AnalyzeJson(source);
        // The variable count comes from the answer, since a source given by --vector states none:
        // 16 values mean n = 4.
        const int n = doc["variables"];
        const std::string vector = doc["vector"];
        for (const char* form : {"zhegalkin", "sdnf", "sknf"}) {
            // An assertion and not an expectation, because a null formula could not be converted
            // to a string on the next line.
            ASSERT_TRUE(doc[form]["formula"].is_string()) << source[1] << " " << form;
            EXPECT_EQ(TableColumn(n, doc[form]["formula"]), vector) << source[1] << " " << form;
        }
    }
}

// A disjunction of 13 variables is zero only on the first of its 8192 rows. That gives 8191 terms
// in the СДНФ and, as each nonempty product of variables occurs, 8191 in the polynomial, both
// above the limit of 4096. The СКНФ is a single disjunction and is printed without --full.
TEST(AnalyzeCommand, LongFormsOnlyWithFull) {
    const std::string wide = "x1vx2vx3vx4vx5vx6vx7vx8vx9vx10vx11vx12vx13";
    const Json brief = AnalyzeJson({"13", wide});
    // The count stays when the text is left out, so a reader of the JSON can tell a long form from
    // an absent one; text and formula become null together.
    EXPECT_EQ(brief["sdnf"], Json({{"terms", 8191}, {"text", nullptr}, {"formula", nullptr}}));
    EXPECT_EQ(brief["zhegalkin"]["terms"], 8191);
    EXPECT_TRUE(brief["zhegalkin"]["text"].is_null());
    EXPECT_EQ(brief["sknf"]["text"], "(x1 ∨ x2 ∨ x3 ∨ x4 ∨ x5 ∨ x6 ∨ x7 ∨ x8 ∨ x9 ∨ x10 ∨ x11 ∨ x12 ∨ x13)");

    const Json full = AnalyzeJson({"13", wide, "--full"});
    const std::string text = full["sdnf"]["text"];
    // Terms follow the rows: the first row with value 1 is 0...01, where only x13 is not negated,
    // and the last is all ones.
    EXPECT_TRUE(text.starts_with("¬x1¬x2¬x3¬x4¬x5¬x6¬x7¬x8¬x9¬x10¬x11¬x12x13 ∨ ¬x1")) << text.substr(0, 100);
    EXPECT_TRUE(text.ends_with(" ∨ x1x2x3x4x5x6x7x8x9x10x11x12x13"));
    const std::string zhegalkin = full["zhegalkin"]["text"];
    EXPECT_TRUE(zhegalkin.starts_with("x1 ⊕ x2 ⊕ x3 ⊕ x4 ⊕ x5 ⊕ x6")) << zhegalkin.substr(0, 100);
    // --full changes nothing in a form that was short enough already.
    EXPECT_EQ(full["sknf"], brief["sknf"]);

    const ToolRun readable = RunTool({"analyze", "13", wide});
    EXPECT_NE(
        readable.out.find("СДНФ: не печатается: членов больше 4096, весь текст — с --full\nКонъюнкций в СДНФ: 8191\n"),
        std::string::npos)
        << readable.out;
    // The line breaks on both sides of the searched text show that the form of 8191 terms is
    // printed on one line, without wrapping.
    const ToolRun all = RunTool({"analyze", "13", wide, "--full"});
    EXPECT_NE(all.out.find("\nСДНФ: " + text + "\n"), std::string::npos);
    // Past 2^16 rows the vector is left out.
    const Json big = AnalyzeJson({"17", "x17"});
    // 17 variables give 131072 rows, twice the 65536 up to which the vector is written. The
    // formula is x17 alone, which leaves the other 16 variables dummy.
    EXPECT_TRUE(big["vector"].is_null());
    EXPECT_EQ(big["dummy"].size(), 16u);
}

// Adds nothing to its base; it gives these tests their suite name and the Path() of the scratch
// directory.
class AnalyzeFile : public truth::test::TScratchDirTest {};

// A majority function saved to a file and read back must give the same JSON as the formula itself,
// so the answer carries no trace of where the values came from.
TEST_F(AnalyzeFile, ReadsTheResultsOfATableFile) {
    const std::string file = Path("t.tabl");
    ASSERT_EQ(RunTool({"save", "3", "(x1^x2)v(x2^x3)v(x1^x3)", file}).status, 0);
    EXPECT_EQ(AnalyzeJson({"--file", file}), AnalyzeJson({"3", "(x1^x2)v(x2^x3)v(x1^x3)"}));

    // A file of three rows, and one whose second result is "!".
    auto write = [&](const std::string& name, int32_t rows, const std::string& values) {
        // Writes a header and then one record per character of `values`. The number of rows in the
        // header is independent of the number of records, which lets a test declare more rows than
        // it stores. Binary mode keeps the encoded bytes unchanged, and the stream closes when the
        // lambda returns, before the tool opens the file.
        std::ofstream out(Path(name), std::ios::binary);
        truth::TTableFileRecord header;
        header.rows = rows;
        header.varCount = 2;
        auto bytes = header.Encode();
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        for (char v : values) {
            truth::TTableFileRecord record;
            record.valueLength = 1;
            record.value = v;
            bytes = record.Encode();
            out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
    };
    // Three different refusals: a row count that is no power of two, a result other than 0 or 1,
    // and a file that declares four rows but holds two, so that row 3 is the first one found
    // empty.
    write("three.tabl", 3, "011");
    write("odd.tabl", 4, "0!11");
    write("short.tabl", 4, "01");
    struct Case {
        std::string file, err;
    } cases[] = {
        {"three.tabl", "Строк в таблице: 3, а разобрать можно только таблицу из 2^N строк, N от 1 до 30\n"},
        {"odd.tabl", "Анализ возможен, только когда каждый результат — «0» или «1», а в строке 2 результат «!»\n"},
        {"short.tabl", "Анализ возможен, только когда каждый результат — «0» или «1», а в строке 3 результат пуст\n"},
    };
    // Nothing may reach standard output on failure, so that a script reading it never takes a
    // partial answer for a whole one.
    for (const Case& c : cases) {
        const ToolRun run = RunTool({"analyze", "--file", Path(c.file)});
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    // Only the presence of a message is checked here, not its wording.
    const ToolRun missing = RunTool({"analyze", "--file", Path("none.tabl")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err, "");
}

// Two groups: well-formed commands with bad data, which end with status 1 and an exact message,
// and calls of the wrong shape, which end with status 2 and the usage text. Positions and rows in
// the messages count from 1: in x1vx3 the variable x3 starts at position 4. In `equiv` the message
// is prefixed with the number of the formula at fault.
TEST(AnalyzeCommand, ErrorsAndWrongUsage) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } errors[] = {
        {{"analyze", "1", "!!x1"},
         "Анализ возможен, только когда каждый результат — «0» или «1», а в строке 1 результат «00»\n"},
        {{"analyze", "31", "x1"}, "Количество переменных должно быть от 1 до 30, а введено 31\n"},
        {{"analyze", "x", "x1"}, "'x' is not a valid integer value\n"},
        {{"analyze", "2", "x1^"}, "Операции «^» в позиции 3 не хватает операнда справа\n"},
        {{"analyze", "2", "x1vx3"},
         "У переменной x3 в позиции 4 нет значения в строке 1: заполните таблицу, число переменных — не меньше 3\n"},
        {{"analyze", "--vector", "012"},
         "В векторе значений допустимы только 0, 1 и - (или *) для неопределённых, а на месте 3 стоит «2»\n"},
        {{"analyze", "--vector", "0"}, "Длина вектора значений: 1, а нужна степень двойки: 2, 4, 8, ... до 2^30\n"},
        {{"equiv", "2", "x1^", "x1"}, "Формула 1: Операции «^» в позиции 3 не хватает операнда справа\n"},
        {{"equiv", "2", "x1", "!!x2"},
         "Формула 2: Анализ возможен, только когда каждый результат — «0» или «1», а в строке 1 результат «00»\n"},
        {{"equiv", "0", "x1", "x1"}, "Количество переменных должно быть от 1 до 30, а введено 0\n"},
    };
    for (const Case& c : errors) {
        const ToolRun run = RunTool(c.args);
        // Each case above has at least three arguments, so index 2 exists; a shorter case must not
        // be added without changing this.
        EXPECT_EQ(run.status, 1) << c.args[2];
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    // The first element names its type because the braced lists after it have none of their own to
    // deduce from.
    for (std::vector<std::string> args : {std::vector<std::string>{"analyze"},
                                          {"analyze", "2"},
                                          {"analyze", "2", "x1", "--vector", "01"},
                                          {"analyze", "--file", "a.tabl", "--vector", "01"},
                                          {"analyze", "--vector", "01", "x1"},
                                          {"analyze", "2", "x1", "--bogus"},
                                          {"equiv", "2", "x1"},
                                          {"equiv", "2", "x1", "x2", "x3"}}) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 2) << args.size();
        EXPECT_NE(run.err.find("Использование: truthtable-cli"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Formulas that differ are an answer and not an error, so the status is 0 either way. The chain
// shows how grouping matters: with all variables 0, (x1|x2)|(x3|x4) is 1|1 = 0, while
// ((x1|x2)|x3)|x4 is (1|0)|0 = 1|0 = 1.
TEST(EquivCommand, AnswersWithStatusZero) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"equiv", "2", "x1>x2", "!x1vx2"}, "Формулы равносильны\n"},
        {{"equiv", "3", "!(x1^x2^x3)", "!x1v!x2v!x3"}, "Формулы равносильны\n"},
        // Chains are reduced in pairs, not from the left.
        {{"equiv", "4", "x1|x2|x3|x4", "((x1|x2)|x3)|x4"},
         "Формулы не равносильны: в строке 1 (x1 = 0, x2 = 0, x3 = 0, x4 = 0) первая даёт 0, вторая — 1\n"},
        {{"equiv", "2", "x1", "x2"}, "Формулы не равносильны: в строке 2 (x1 = 0, x2 = 1) первая даёт 0, вторая — 1\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
    // With no differing row the other keys are still present, as null.
    const ToolRun same = RunTool({"equiv", "2", "x1>x2", "!x1vx2", "--json"});
    EXPECT_EQ(Json::parse(same.out),
              Json::parse(R"({"equivalent":true,"row":null,"assignment":null,"first":null,"second":null})"));
    // The first differing row is reported, counted from 1: 101 is 5 in binary, hence row 6. There
    // x1^x3 is 1 and x1^x2 is 0.
    const ToolRun differ = RunTool({"equiv", "3", "x1^x3", "x1^x2", "--json"});
    EXPECT_EQ(differ.status, 0);
    EXPECT_EQ(Json::parse(differ.out),
              Json::parse(R"({"equivalent":false,"row":6,"assignment":"101","first":1,"second":0})"));
}

}  // namespace

namespace {

// A vector too long for one argument comes from a file (@FILE) or standard
// input (-), blanks and line breaks dropped, in every command that takes one.
TEST(VectorArgument, FromAFileOrStandardInput) {
    // Pseudorandom values from a linear congruential generator with a fixed seed, the same on each
    // run. Unsigned overflow wraps by definition, and the top bit is taken because the low bits of
    // such a generator repeat after short periods.
    std::string values;
    uint64_t x = 7;
    for (int i = 0; i < (1 << 17); ++i) {
        x = x * 6364136223846793005u + 1442695040888963407u;
        values += (x >> 63) ? '1' : '0';
    }
    const std::string file = testing::TempDir() + "vector17.txt";
    {
        // Lines of 64 values end in turn with a blank, a tab and a line feed, or with a carriage
        // return and a line feed; binary mode keeps these endings as written. The enclosing block
        // closes the file before the tool reads it.
        std::ofstream out(file, std::ios::binary);
        for (size_t i = 0; i < values.size(); i += 64) out << values.substr(i, 64) << (i % 128 ? "\r\n" : " \t\n");
    }
    const ToolRun fromFile = RunTool({"analyze", "--vector", "@" + file, "--json"});
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(Json::parse(fromFile.out)["variables"], 17);
    // The first 2^16 values are given once inline and once from a file, and the outputs must match
    // byte for byte. The file's temporary stream is destroyed at the end of its statement, so the
    // data is on disk before the next run.
    const ToolRun inline16 = RunTool({"analyze", "--vector", values.substr(0, 1 << 16), "--json"});
    const std::string head = testing::TempDir() + "vector16.txt";
    std::ofstream(head) << values.substr(0, 1 << 16) << "\n";
    EXPECT_EQ(RunTool({"analyze", "--vector", "@" + head, "--json"}).out, inline16.out);
    EXPECT_EQ(RunTool({"post", "--vector", "@" + head, "1"}).status, 0);

    // Standard input, through the program itself.
    const std::string cli = TRUTHTABLE_CLI_PATH;
    const std::string out = testing::TempDir() + "vector-stdin.json";
    // The shell does the redirection: the 2^16 values go in as standard input and the answer is
    // caught in a file. An assertion, since without a successful run there is no output worth
    // comparing.
    ASSERT_EQ(std::system((cli + " analyze --vector - --json <" + head + " >" + out).c_str()), 0);
    std::ifstream in(out);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string piped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(piped, inline16.out);

    const ToolRun missing = RunTool({"minimize", "--vector", "@" + file + ".missing"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Не удалось прочитать вектор значений из файла"), std::string::npos) << missing.err;
    for (const std::string& name : {file, head, out}) std::remove(name.c_str());
}

}  // namespace

namespace {

// Whether `completion` (0 and 1) takes the values of `partial` (with - or *) wherever it has one.
bool Admits(const std::string& partial, const std::string& completion) {
    // Vectors of different lengths describe functions of different numbers of variables, and the
    // check also keeps the index below within `completion`.
    if (partial.size() != completion.size()) return false;
    // Only a 0 or 1 in `partial` binds: 1-0- admits 1100, because the first and third values agree
    // and the other two are free.
    for (size_t i = 0; i < partial.size(); ++i)
        if ((partial[i] == '0' || partial[i] == '1') && partial[i] != completion[i]) return false;
    return true;
}

TEST(AnalyzeCommand, PartlyDefinedFunction) {
    const ToolRun run = RunTool({"analyze", "--vector", "1-0-01-1"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Each refusal names rows that prove it. For L the sets 000, 010, 101 and 111 add up to 000,
    // while their values add up to 1 + 0 + 1 + 1 = 1 modulo 2. The two minimal forms may complete
    // the function differently: ¬x1¬x2 ∨ x3 is 1 on the free row 011, but (x1 ∨ ¬x2) ∧ (¬x1 ∨ x3)
    // is 0 there.
    EXPECT_EQ(run.out,
              "Переменных: 3, строк: 8\n"
              "Единиц: 3, нулей: 2, неопределённых: 3\n"
              "Вектор значений: 1-0-01-1\n"
              "Функция определена не на всех наборах: полином Жегалкина, существенные переменные и классы Поста — "
              "только у всюду определённой\n"
              "Доопределение до классов Поста:\n"
              "T0 (сохраняет 0): нельзя — f(000) = 1\n"
              "T1 (сохраняет 1): можно доопределить — 11010111\n"
              "S (самодвойственная): нельзя — f(000) = f(111) = 1: на противоположных наборах значения равны\n"
              "M (монотонная): нельзя — 000 ≤ 010, а f(000) = 1, f(010) = 0\n"
              "L (линейная): нельзя — f(000) = 1, f(010) = 0, f(101) = 1, f(111) = 1: сумма этих наборов — 000, а "
              "сумма значений — 1, у линейной функции она 0\n"
              "СДНФ определённых единиц: ¬x1¬x2¬x3 ∨ x1¬x2x3 ∨ x1x2x3\n"
              "Конъюнкций в СДНФ: 3\n"
              "СКНФ определённых нулей: (x1 ∨ ¬x2 ∨ x3) ∧ (¬x1 ∨ x2 ∨ x3)\n"
              "Дизъюнкций в СКНФ: 2\n"
              "Минимальная ДНФ: ¬x1¬x2 ∨ x3\n"
              "Доопределение с кратчайшей минимальной ДНФ: 11010101\n"
              "Минимальная КНФ: (x1 ∨ ¬x2) ∧ (¬x1 ∨ x3)\n"
              "Доопределение с кратчайшей минимальной КНФ: 11000101\n");
    // * is -.
    EXPECT_EQ(RunTool({"analyze", "--vector", "1*0*01*1"}).out, run.out);

    const auto ordered = nlohmann::ordered_json::parse(RunTool({"analyze", "--vector", "1-0-01-1", "--json"}).out);
    std::vector<std::string> keys;
    for (auto& [key, value] : ordered.items()) keys.push_back(key);
    // The keys of a total function stay in their order, with unspecified, classes and the minimal
    // forms added; what makes sense only for a total function is null, as checked below.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"variables",
                                        "rows",
                                        "ones",
                                        "zeros",
                                        "unspecified",
                                        "vector",
                                        "essential",
                                        "dummy",
                                        "post",
                                        "complete",
                                        "classes",
                                        "zhegalkin",
                                        "sdnf",
                                        "sknf",
                                        "minimal_dnf",
                                        "minimal_cnf",
                                        "minimal_left_out"}));
    const Json doc = AnalyzeJson({"--vector", "1-0-01-1"});
    EXPECT_EQ(doc["unspecified"], 3);
    EXPECT_EQ(doc["vector"], "1-0-01-1");
    EXPECT_TRUE(doc["post"].is_null());
    EXPECT_TRUE(doc["zhegalkin"].is_null());
    EXPECT_EQ(doc["classes"]["T1"],
              Json::parse(R"({"possible":true,"completion":"11010111","forbidding":null,"text":null})"));
    // `number` counts from 0, so the set 010 is 2, unlike `row` in the answer of `equiv`, which
    // counts from 1.
    EXPECT_EQ(doc["classes"]["M"]["forbidding"],
              Json::parse(R"([{"number":0,"set":"000","value":1},{"number":2,"set":"010","value":0}])"));
    EXPECT_EQ(doc["sknf"]["terms"], 2);
    EXPECT_TRUE(doc["minimal_left_out"].is_null());
    // Each minimal form gives its completion back, and the completion admits the vector.
    for (const char* key : {"minimal_dnf", "minimal_cnf"}) {
        const std::string completion = doc[key]["completion"];
        EXPECT_TRUE(Admits("1-0-01-1", completion)) << key;
        EXPECT_EQ(TableColumn(3, doc[key]["formula"]), completion) << key;
    }

    // Completions that can be had, for every class, checked against the vector.
    const Json free = AnalyzeJson({"--vector", "*1-0--1-"});
    for (const char* c : {"T0", "T1", "S", "M", "L"}) {
        // For this vector S and M drop out: the opposite sets 001 and 110 both have value 1, and
        // 001 ≤ 011 while the value falls from 1 to 0.
        if (!free["classes"][c]["possible"]) continue;
        EXPECT_TRUE(Admits("*1-0--1-", free["classes"][c]["completion"])) << c;
    }
    // Makes sure the loop had a linear completion to check: x2 ⊕ x3 agrees with the three defined
    // values, 1 at 001, 0 at 011 and 1 at 110.
    EXPECT_EQ(free["classes"]["L"]["possible"], true);

    // Past six variables a completion is told by the unspecified rows it sets to 1.
    std::string wide(128, '0');
    // 128 values are seven variables, just past the limit. The only 1 stands on the last row, so
    // setting both free rows to 0 keeps the function monotone.
    wide[5] = wide[77] = '-';
    wide[127] = '1';
    const ToolRun seven = RunTool({"analyze", "--vector", wide});
    EXPECT_NE(seven.out.find("T0 (сохраняет 0): можно доопределить — 0 на всех неопределённых наборах (неопределённых "
                             "наборов: 2)\n"),
              std::string::npos)
        << seven.out;
    EXPECT_NE(seven.out.find("M (монотонная): можно доопределить — 0 на всех"), std::string::npos) << seven.out;
    EXPECT_NE(seven.out.find("T1 (сохраняет 1): можно доопределить — 1 на всех"), std::string::npos) << seven.out;
}

// Past 16 essential variables analyze leaves the minimal forms out and says why.
TEST(AnalyzeCommand, PartlyDefinedFunctionOfManyEssentialVariables) {
    // The top two bits of the generator pick a character of "01-1", so about a quarter of the rows
    // are unspecified and 1 is twice as frequent as 0.
    std::string values;
    uint64_t x = 3;
    for (int i = 0; i < (1 << 17); ++i) {
        x = x * 6364136223846793005u + 1442695040888963407u;
        values += "01-1"[x >> 62];
    }
    const Json doc = AnalyzeJson({"--vector", values});
    EXPECT_EQ(doc["variables"], 17);
    EXPECT_TRUE(doc["minimal_dnf"].is_null());
    EXPECT_TRUE(doc["minimal_cnf"].is_null());
    // The reason stands in the JSON as a sentence, under the key that is null when the minimal
    // forms are built.
    EXPECT_EQ(
        doc["minimal_left_out"],
        "Минимальные формы не строятся: существенных переменных 17, а строятся они для функций не более чем от 16");
    EXPECT_TRUE(doc["vector"].is_null());  // above 2^16 rows
    const ToolRun text = RunTool({"analyze", "--vector", values});
    EXPECT_NE(text.out.find("\nМинимальные формы не строятся: существенных переменных 17"), std::string::npos);
}

// Minimal forms with the unspecified rows free, and the completion they give.
TEST(MinimizeCommand, PartlyDefinedFunction) {
    const ToolRun run = RunTool({"minimize", "--vector", "1-0-"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The free rows 01 and 11 are set to 1 and 0, which shortens the form to the single literal
    // ¬x1 and gives the completion 1100.
    EXPECT_EQ(run.out, "Минимальная ДНФ: ¬x1\nКонъюнкций: 1, литералов: 1\nДоопределение этой формой: 1100\n");
    for (const std::string& vector : {"1-0-", "0-1*", "1-0-01-1", "*-1-0--1-1--0-1-"}) {
        for (bool cnf : {false, true}) {
            std::vector<std::string> args{"minimize", "--vector", vector, "--json"};
            if (cnf) args.push_back("--cnf");
            const ToolRun json = RunTool(args);
            ASSERT_EQ(json.status, 0) << json.err;
            const Json doc = Json::parse(json.out);
            const std::string completion = doc["completion"];
            EXPECT_TRUE(Admits(vector, completion)) << vector;
            // Finds n with 2^n equal to the length, which holds for these vectors of 4, 8 and 16
            // values.
            int n = 0;
            while ((size_t{1} << n) < vector.size()) ++n;
            EXPECT_EQ(TableColumn(n, doc["formula"]), completion) << vector << " " << cnf;
        }
    }
    // A total function keeps its keys.
    EXPECT_FALSE(Json::parse(RunTool({"minimize", "--vector", "0110", "--json"}).out).contains("completion"));
}

// Only rows where the vector is defined are compared. x1^x3vx2 has the column 00110111; against
// 0*1*1111 it first differs in row 5, where the formula gives 0 and the vector 1. A vector of
// dashes alone has nothing to contradict and agrees with any formula.
TEST(EquivCommand, FormulaAgainstAPartlyDefinedVector) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"equiv", "3", "x1^x3vx2", "--vector", "0-1-0111"},
         "Формула и вектор равносильны: значения совпадают во всех определённых строках\n"},
        {{"equiv", "3", "x1^x3vx2", "--vector", "00110111"}, "Формула и вектор равносильны: значения совпадают\n"},
        {{"equiv", "3", "x1^x3vx2", "--vector", "0*1*1111"},
         "Формула и вектор не равносильны: в строке 5 (x1 = 1, x2 = 0, x3 = 0) формула даёт 0, а вектор — 1\n"},
        {{"equiv", "2", "x1", "--vector", "----"},
         "Формула и вектор равносильны: значения совпадают во всех определённых строках\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
    // `first` is the value of the formula and `second` that of the vector.
    EXPECT_EQ(Json::parse(RunTool({"equiv", "3", "x1^x3vx2", "--vector", "0*1*1111", "--json"}).out),
              Json::parse(R"({"equivalent":false,"row":5,"assignment":"100","first":0,"second":1})"));
    // A vector of the wrong length is bad data, not wrong usage, so the status is 1: four values
    // fix two variables against the stated N = 3.
    const ToolRun length = RunTool({"equiv", "3", "x1", "--vector", "01-1"});
    EXPECT_EQ(length.status, 1);
    EXPECT_EQ(length.err, "Вектор значений длиной 4 задаёт функцию от 2 переменных, а N = 3\n");
    EXPECT_EQ(RunTool({"equiv", "2", "x1^", "--vector", "01-1"}).err,
              "Формула 1: Операции «^» в позиции 3 не хватает операнда справа\n");
    // A second formula and a vector exclude each other, and one of them is required; both mistakes
    // get the same explanation.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"equiv", "2", "x1", "x2", "--vector", "0101"}, {"equiv", "2", "x1"}}) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("одно из двух: ФОРМУЛА2 или --vector"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
