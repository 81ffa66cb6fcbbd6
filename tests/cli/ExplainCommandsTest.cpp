#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "../solution/DocumentChecks.h"
#include "../solution/SolutionFixture.h"
#include "CliRun.h"
#include "cli/SolutionJson.h"

namespace truth::cli::test {
namespace {

using Json = nlohmann::ordered_json;
using truth::test::CyclicSolution;

std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

using Keys_ = std::vector<std::string>;
const Keys_ kWitnessKeys = {"member", "witness"};
const Keys_ kQuineKeys = {"groups", "stages", "primes", "chart", "core", "cover", "literals", "irredundant", "minimal"};

// The documented keys of explain's JSON, all the way down.
void ExpectSolutionKeys(const Json& doc) {
    ASSERT_EQ(Keys(doc),
              (Keys_{"variables",
                     "columns",
                     "vector",
                     "sdnf",
                     "sknf",
                     "zhegalkin",
                     "post",
                     "variables_check",
                     "quine",
                     "circuit"}));
    EXPECT_EQ(Keys(doc["circuit"]), (Keys_{"form", "elements", "depth", "gates", "output"}));
    for (const Json& g : doc["circuit"]["gates"]) EXPECT_EQ(Keys(g), (Keys_{"name", "kind", "inputs", "depth"}));
    for (const Json& c : doc["columns"]) EXPECT_EQ(Keys(c), (Keys_{"label", "values"}));
    EXPECT_EQ(Keys(doc["sdnf"]), (Keys_{"rows", "terms"}));
    EXPECT_EQ(Keys(doc["sknf"]), (Keys_{"rows", "terms"}));
    EXPECT_EQ(Keys(doc["zhegalkin"]), (Keys_{"triangle", "terms"}));
    EXPECT_EQ(Keys(doc["post"]), (Keys_{"T0", "T1", "S", "M", "L"}));
    for (const auto& [key, w] : doc["post"].items()) EXPECT_EQ(Keys(w), kWitnessKeys) << key;
    for (const Json& v : doc["variables_check"]) EXPECT_EQ(Keys(v), (Keys_{"variable", "dummy", "rows"}));
    EXPECT_EQ(Keys(doc["quine"]), (Keys_{"dnf", "cnf"}));
    for (const char* form : {"dnf", "cnf"}) {
        EXPECT_EQ(Keys(doc["quine"][form]), kQuineKeys) << form;
        for (const Json& stage : doc["quine"][form]["stages"])
            for (const Json& group : stage)
                for (const Json& imp : group) EXPECT_EQ(Keys(imp), (Keys_{"cube", "from", "glued"}));
    }
}

TEST(ExplainJson, HasTheDocumentedKeysAndCountsRowsFromOne) {
    TSolution cyclic = CyclicSolution();
    cyclic.circuit = SolutionCircuit(cyclic, TCircuitForm::Dnf);
    const Json doc = Json::parse(SolutionJson(cyclic));
    ExpectSolutionKeys(doc);
    EXPECT_EQ(doc["variables"], 3);
    EXPECT_EQ(doc["columns"][3]["label"], "x1 ⊕ x2");
    EXPECT_EQ(doc["columns"][5]["values"], Json({"0", "1", "1", "1", "1", "1", "1", "0"}));
    EXPECT_EQ(doc["vector"], "01111110");
    EXPECT_EQ(doc["sdnf"]["rows"], Json({2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(doc["sknf"]["rows"], Json({1, 8}));
    EXPECT_EQ(doc["sknf"]["terms"][1], "(¬x1 ∨ ¬x2 ∨ ¬x3)");
    EXPECT_EQ(doc["zhegalkin"]["triangle"][1], "1000001");
    EXPECT_EQ(doc["zhegalkin"]["terms"], Json({"x3", "x2", "x2x3", "x1", "x1x3", "x1x2"}));
    EXPECT_EQ(doc["post"]["T0"]["member"], true);
    EXPECT_EQ(doc["post"]["L"]["witness"], "В полиноме Жегалкина есть конъюнкция x1x2.");
    EXPECT_EQ(doc["variables_check"][0]["rows"], Json({1, 5}));
    const Json& dnf = doc["quine"]["dnf"];
    EXPECT_EQ(dnf["groups"], Json::parse("[[], [2, 3, 5], [4, 6, 7]]"));
    EXPECT_EQ(dnf["stages"][1][1][0], Json::parse(R"({"cube": "0-1", "from": ["001", "011"], "glued": false})"));
    EXPECT_EQ(dnf["primes"][3], "-10");
    EXPECT_EQ(dnf["chart"][0], Json({2, 4}));  // 0-1 covers 001 and 011
    EXPECT_EQ(dnf["core"], Json::array());
    EXPECT_EQ(dnf["cover"], Json({1, 4, 5}));
    EXPECT_EQ(dnf["literals"], 6);
    // Every irredundant form and the minimal ones, as `cover` gives them.
    EXPECT_EQ(dnf["irredundant"], Json::parse("[[1, 2, 5, 6], [1, 3, 4, 6], [1, 4, 5], [2, 3, 4, 5], [2, 3, 6]]"));
    EXPECT_EQ(dnf["minimal"], Json::parse("[[1, 4, 5], [2, 3, 6]]"));
    TSolution cut = CyclicSolution();
    cut.dnf.expansionWhole = false;
    EXPECT_TRUE(Json::parse(SolutionJson(cut))["quine"]["dnf"]["irredundant"].is_null());
    EXPECT_EQ(doc["quine"]["cnf"]["core"], Json({1, 2}));
    EXPECT_EQ(doc["quine"]["cnf"]["chart"][1], Json({8}));

    TSolution refused;
    refused.variables = 1;
    refused.columns = {{TSolutionColumn::Variable, "x1", {"0", "1"}}};
    refused.refusal = "отказ";
    EXPECT_EQ(Keys(Json::parse(SolutionJson(refused))), (Keys_{"variables", "columns", "refusal"}));
}

// Whether s is well-formed UTF-8: no stray continuation, no overlong form,
// no surrogate, nothing past U+10FFFF, nothing cut short.
bool ValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        uint32_t code = len == 1 ? b : b & (0xFF >> (len + 1));
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            code = (code << 6) | (c & 0x3F);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[len] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// Every JSON the tool prints is UTF-8 with the Russian texts as they are,
// no \uXXXX, and reads back as the texts of the model.
TEST(JsonText, IsUtf8WithCyrillicUnescaped) {
    const std::vector<std::vector<std::string>> commands = {
        {"explain", "--vector", "00010111", "--format", "json"},
        {"explain", "3", "x1>x2>x3", "--format", "json"},
        {"post", "--vector", "0001", "0111", "--format", "json"},
        {"analyze", "3", "x1>x2>x3", "--json"},
        {"analyze", "--vector", "01-1", "--json"},
        {"minimize", "3", "x1>x2>x3", "--json"},
    };
    for (const auto& args : commands) {
        const TCliRun run = RunTool(args);
        ASSERT_EQ(run.status, 0) << args[1] << ": " << run.err;
        EXPECT_TRUE(ValidUtf8(run.out)) << run.out;
        EXPECT_EQ(run.out.find("\\u"), std::string::npos) << run.out;
        EXPECT_NO_THROW((void)Json::parse(run.out)) << run.out;
    }
    // The texts are the model's, byte for byte.
    const TSolution majority = SolveFunction(VectorFunction("00010111"));
    const std::string out = RunTool({"explain", "--vector", "00010111", "--format", "json"}).out;
    EXPECT_NE(out.find("функция самодвойственна"), std::string::npos) << out;
    const Json doc = Json::parse(out);
    EXPECT_EQ(doc["post"]["S"]["witness"], majority.post.s.text);
    EXPECT_EQ(doc["post"]["L"]["witness"], majority.post.l.text);
    const Json post = Json::parse(RunTool({"post", "--vector", "0001", "--format", "json"}).out);
    EXPECT_EQ(post["functions"][0]["T0"]["witness"], "f(0,0) = 0: функция сохраняет 0");
    const Json minimal = Json::parse(RunTool({"minimize", "2", "x1vx2", "--json"}).out);
    EXPECT_EQ(minimal["text"], "x1 ∨ x2");
    // A byte that is no UTF-8 becomes U+FFFD instead of an exception.
    TSolution bad;
    bad.variables = 1;
    bad.columns = {{TSolutionColumn::Variable, "x1\xFF", {"0", "1"}}};
    bad.refusal = "отказ \xD0";
    std::string text;
    ASSERT_NO_THROW(text = SolutionJson(bad));
    EXPECT_TRUE(ValidUtf8(text)) << text;
    EXPECT_EQ(Json::parse(text)["columns"][0]["label"], "x1\xEF\xBF\xBD");
    EXPECT_NE(Json::parse(text)["refusal"].get<std::string>().find("отказ"), std::string::npos);
}

TEST(PostJson, HasTheDocumentedKeys) {
    const Json doc = Json::parse(PostSystemJson(truth::test::CompletePostSystem(), {"x1^x2", "x1+x2+x3", "1"}));
    ASSERT_EQ(Keys(doc), (Keys_{"functions", "complete", "classes"}));
    ASSERT_EQ(doc["functions"].size(), 3u);
    for (const Json& f : doc["functions"]) {
        EXPECT_EQ(Keys(f), (Keys_{"name", "T0", "T1", "S", "M", "L"}));
        for (const char* c : {"T0", "T1", "S", "M", "L"}) EXPECT_EQ(Keys(f[c]), kWitnessKeys);
    }
    EXPECT_EQ(doc["functions"][2]["name"], "1");
    EXPECT_EQ(doc["functions"][2]["T0"]["member"], false);
    EXPECT_EQ(doc["complete"], true);
}

TEST(ExplainCommand, EveryFormatOfAFormula) {
    for (const char* format : {"text", "markdown", "latex", "html", "json"}) {
        const TCliRun run = RunTool({"explain", "3", "x1>x2>x3", "--format", format});
        EXPECT_EQ(run.status, 0) << format << ": " << run.err;
        EXPECT_EQ(run.err, "") << format;
        EXPECT_NE(run.out.find("01011101"), std::string::npos) << format;
        const std::string f = format;
        if (f == "html") {
            EXPECT_TRUE(truth::test::HtmlBalanced(run.out));
        }
        if (f == "latex") {
            EXPECT_TRUE(truth::test::LatexBalanced(run.out));
            EXPECT_TRUE(truth::test::LatexCharactersSet(run.out));
        }
        if (f == "json") ExpectSolutionKeys(Json::parse(run.out));
    }
    // The default is the text; a vector gives the same function.
    EXPECT_EQ(RunTool({"explain", "3", "x1>x2>x3"}).out, RunTool({"explain", "3", "x1>x2>x3", "--format", "text"}).out);
    const TCliRun vector = RunTool({"explain", "--vector", "01011101", "--format", "json"});
    EXPECT_EQ(vector.status, 0) << vector.err;
    EXPECT_EQ(Json::parse(vector.out)["vector"], "01011101");
}

// A vector with unspecified values, written with - or * or read from a
// file, gives one solution; its JSON adds the unspecified rows, the
// sentence for the sections of a total function and the dropped primes.
TEST(ExplainCommand, PartlyDefinedVector) {
    const TCliRun run = RunTool({"explain", "--vector", "1-0-01-1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const char* needle :
         {"f = (1–0–01–1)", "на 3 наборах из 8 её значение не задано", "f = ¬x1¬x2 ∨ x3", "0        1  –  –  0\n"})
        EXPECT_NE(run.out.find(needle), std::string::npos) << needle;
    EXPECT_EQ(RunTool({"explain", "--vector", "1*0*01*1"}).out, run.out);
    const std::string file = testing::TempDir() + "explain-partial-vector.txt";
    std::ofstream(file) << "1-0-\n01*1\n";
    EXPECT_EQ(RunTool({"explain", "--vector", "@" + file}).out, run.out);
    std::filesystem::remove(file);

    const TCliRun json = RunTool({"explain", "--vector", "1-0-01-1", "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const Json doc = Json::parse(json.out);
    EXPECT_EQ(Keys(doc),
              (Keys_{"variables",
                     "columns",
                     "vector",
                     "unspecified",
                     "sdnf",
                     "sknf",
                     "total_only",
                     "zhegalkin",
                     "post",
                     "variables_check",
                     "quine",
                     "circuit"}));
    EXPECT_EQ(doc["vector"], "1-0-01-1");
    EXPECT_EQ(doc["unspecified"], Json({2, 4, 7}));
    EXPECT_EQ(doc["columns"][3]["values"], Json({"1", "-", "0", "-", "0", "1", "-", "1"}));
    EXPECT_EQ(doc["sdnf"]["rows"], Json({1, 6, 8}));
    EXPECT_TRUE(doc["zhegalkin"].is_null());
    EXPECT_TRUE(doc["post"].is_null());
    EXPECT_TRUE(doc["variables_check"].is_null());
    EXPECT_NE(doc["total_only"].get<std::string>().find("analyze"), std::string::npos);
    for (const char* form : {"dnf", "cnf"}) {
        const Json& q = doc["quine"][form];
        EXPECT_EQ(Keys(q),
                  (Keys_{"groups",
                         "stages",
                         "unspecified",
                         "primes",
                         "dropped",
                         "chart",
                         "core",
                         "cover",
                         "literals",
                         "irredundant",
                         "minimal"}))
            << form;
        EXPECT_EQ(q["unspecified"], Json({2, 4, 7})) << form;
        for (const Json& stage : q["stages"])
            for (const Json& group : stage)
                for (const Json& imp : group) EXPECT_EQ(Keys(imp), (Keys_{"cube", "from", "glued", "unspecified"}));
    }
    const Json& dnf = doc["quine"]["dnf"];
    EXPECT_EQ(dnf["groups"][1], Json({2}));
    EXPECT_EQ(dnf["stages"][0][1][0],
              Json::parse(R"({"cube": "001", "from": [], "glued": true, "unspecified": true})"));
    EXPECT_EQ(dnf["literals"], 3);
    EXPECT_EQ(doc["quine"]["cnf"]["dropped"], Json({"0-1"}));
    EXPECT_EQ(doc["quine"]["cnf"]["chart"], Json::parse("[[3], [3], [5]]"));
}

TEST(ExplainCommand, BadInputIsAnError) {
    struct TCase {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const TCase cases[] = {
        {{"explain", "7", "x1"}, 1, "от 1 до 6 переменных"},
        {{"explain", "0", "x1"}, 1, "от 1 до 6 переменных"},
        {{"explain",
          "--vector",
          "0101010101010101010101010101010101010101010101010101010101010101"
          "0101010101010101010101010101010101010101010101010101010101010101"},
         1,
         "от 1 до 6 переменных"},
        {{"explain", "3", "x1^"}, 1, "не хватает операнда"},
        // No formula, or no column of 0 and 1 to solve for: an error, not a table alone.
        {{"explain", "3", ""}, 1, "Формула пуста"},
        {{"explain", "3", " \t "}, 1, "Формула пуста"},
        // The set named as the solution's table numbers it, from 0.
        {{"explain", "1", "!!x1"},
         1,
         "Анализ возможен, только когда каждый результат — «0» или «1», а на наборе 0 (0) результат «00»"},
        {{"explain", "2", "(x1)(x2)"}, 1, "Анализ возможен, только когда каждый результат — «0» или «1»"},
        // A variable past six: advice explain can follow, not "fill a table of 12 variables".
        {{"explain", "3", "x1 x2"},
         1,
         "Формула называет переменную x12 (позиция 1), а explain решает задачи о "
         "функциях не более чем от 6 переменных. Пробелы в формуле отбрасываются, и "
         "«x1 x2» читается как x12"},
        {{"explain", "6", "x3^x1x2"}, 1, "Формула называет переменную x12 (позиция 4)"},
        {{"explain", "3", "x12^"}, 1, "Формула называет переменную x12"},
        // A variable within six: the N to give, not a table to fill.
        {{"explain", "3", "x5"},
         1,
         "Формула называет переменную x5 (позиция 1), а переменных задано 3: число переменных — не меньше 5"},
        {{"explain", "3", "(x12"}, 1, "Скобка «(» в позиции 1 не закрыта"},
        {{"explain", "--vector", "012"}, 1, ""},
        {{"explain", "3"}, 2, "одно из трёх"},
        {{"explain", "3", "x1", "--format", "pdf"}, 2, ""},
        {{"explain", "3", "x1", "--vector", "01"}, 2, "одно из трёх"},
    };
    for (const TCase& c : cases) {
        const TCliRun run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back() << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.args.back();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Any advice on the number of variables stays within what explain takes.
        const std::string atLeast = "не меньше ";
        if (const size_t at = run.err.find(atLeast); at != std::string::npos) {
            EXPECT_LE(std::stoi(run.err.substr(at + atLeast.size())), 6) << run.err;
        }
        // Errors speak Russian: Cyrillic letters begin with the bytes D0 or D1.
        if (c.status == 1) {
            EXPECT_NE(run.err.find_first_of("\xD0\xD1"), std::string::npos) << run.err;
        }
    }
}

// --width: the text within it (80 by default), a clear refusal out of range
// or with another format.
TEST(ExplainCommand, WidthOfTheText) {
    const std::string six = "0110100110010110100101101001011010010110011010010110100110010110";
    struct TRun {
        std::vector<std::string> args;
        size_t width;
    };
    const TRun runs[] = {
        {{"explain", "--vector", six}, 80},
        {{"explain", "--vector", six, "--width", "40"}, 40},
        {{"explain", "4", "(x1^x2)|(x3+x4)>!x1", "--width", "45"}, 45},
        {{"explain", "--vector", "1-0-01-1", "--width", "1000"}, 1000},
        {{"post", "--vector", "0001", "0110", "1", six, "--width", "40"}, 40},
        {{"post", "3", "x1^x2", "x1+x2+x3", "--width", "200"}, 200},
    };
    for (const TRun& r : runs) {
        const TCliRun run = RunTool(r.args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::istringstream in(run.out);
        int lone = 0;
        for (std::string line; std::getline(in, line);)
            if (truth::test::DisplayWidth(line) > r.width) {
                EXPECT_EQ(line.find(' '), std::string::npos) << line;
                ++lone;
            }
        EXPECT_LE(lone, 2) << r.args.back();
    }
    struct TBad {
        std::vector<std::string> args;
        std::string message;
    };
    const TBad bad[] = {
        {{"explain", "3", "x1", "--width", "39"}, "от 40 до 1000, а введено «39»"},
        {{"explain", "3", "x1", "--width", "1001"}, "от 40 до 1000, а введено «1001»"},
        {{"explain", "3", "x1", "--width", "abc"}, "введено «abc»"},
        {{"explain", "3", "x1", "--width", "-80"}, "введено «-80»"},
        {{"explain", "3", "x1", "--width", "80", "--format", "html"}, "только для формата text"},
        {{"post", "--vector", "0001", "--width", "20"}, "от 40 до 1000"},
        {{"post", "--vector", "0001", "--width", "80", "--format", "json"}, "только для формата text"},
    };
    for (const TBad& b : bad) {
        const TCliRun run = RunTool(b.args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("truthtable-cli: --width: ширина ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(b.message), std::string::npos) << run.err;
    }
}

class ExplainOutput : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("truthtable-explain-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(dir_ / "locked", std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path dir_;
};

TEST_F(ExplainOutput, WritesTheDocumentToTheFile) {
    const std::string file = (dir_ / "solution.html").string();
    std::ofstream(file) << "old";
    const TCliRun run = RunTool({"explain", "3", "x1>x2>x3", "--format", "html", "--output", file});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Read(file), RunTool({"explain", "3", "x1>x2>x3", "--format", "html"}).out);
    // Only the document is left in the folder, no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(ExplainOutput, AFailedWriteKeepsTheOldFile) {
    // A folder that cannot be written (not for root, who may write anywhere).
    const std::filesystem::path locked = dir_ / "locked";
    std::filesystem::create_directories(locked);
    std::ofstream(locked / "solution.md") << "old";
    chmod(locked.c_str(), 0555);
    if (access(locked.c_str(), W_OK) != 0) {
        const TCliRun run = RunTool({"explain", "3", "x1>x2>x3", "--output", (locked / "solution.md").string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("Не удалось записать файл"), std::string::npos) << run.err;
        EXPECT_EQ(Read(locked / "solution.md"), "old");
    }
    // A target that is a folder with a file in it: refused for anyone.
    const std::filesystem::path folder = dir_ / "taken";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "old") << "old";
    const TCliRun run = RunTool({"explain", "3", "x1>x2>x3", "--output", folder.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Не удалось записать файл"), std::string::npos) << run.err;
    EXPECT_EQ(Read(folder / "old"), "old");
    // Nothing but what was there before.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);
    // A missing folder.
    const TCliRun missing = RunTool({"explain", "3", "x1", "--output", (dir_ / "no" / "such.txt").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Не удалось записать файл"), std::string::npos) << missing.err;
}

// Post's table through the command line. The witnesses and the verdict are
// the model's (SolvePostSystem); until it fills them the command is run for
// its exit status alone.
TEST(PostCommand, CompleteAndIncompleteSystems) {
    const TCliRun complete = RunTool({"post", "--vector", "0001", "0110", "1", "--format", "json"});
    ASSERT_EQ(complete.status, 0) << complete.err;
    const Json doc = Json::parse(complete.out);
    ASSERT_EQ(doc["functions"].size(), 3u);
    EXPECT_EQ(doc["functions"][2]["name"], "1");
    const TCliRun incomplete = RunTool({"post", "--vector", "0001", "0111"});
    ASSERT_EQ(incomplete.status, 0) << incomplete.err;
    for (const char* format : {"text", "markdown", "latex", "html"})
        EXPECT_EQ(RunTool({"post", "2", "x1^x2", "x1vx2", "--format", format}).status, 0) << format;
    EXPECT_EQ(doc["complete"], true);
    EXPECT_EQ(doc["classes"], Json::array());
    EXPECT_EQ(doc["functions"][2]["T0"]["member"], false);
    EXPECT_EQ(doc["functions"][2]["T1"]["member"], true);
    EXPECT_NE(RunTool({"post", "--vector", "0001", "0110", "1"}).out.find("полна"), std::string::npos);
    const Json classes = Json::parse(RunTool({"post", "--vector", "0001", "0111", "--format", "json"}).out)["classes"];
    EXPECT_EQ(classes, Json({"T0", "T1", "M"}));
    for (const char* c : {"T0", "T1", "M"}) EXPECT_NE(incomplete.out.find(c), std::string::npos) << c;
    // A function not given on every set has no verdict of its own: said so, with the place.
    const TCliRun partial = RunTool({"post", "--vector", "0001", "01*1"});
    EXPECT_EQ(partial.status, 1);
    EXPECT_EQ(partial.err,
              "Вектор «01*1»: Полнота системы проверяется для функций, заданных на всех наборах, а на месте 3 "
              "значение не задано («*»)\n");
}

TEST(PostCommand, BadInputIsAnError) {
    struct TCase {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const TCase cases[] = {
        {{"post", "--vector", "0001", "011"}, 1, "Вектор «011»"},
        {{"post", "--vector", ""}, 1, "Вектор «»"},
        {{"post", "2", "x1^x2", "x1^"}, 1, "Формула 2: "},
        {{"post", "31", "x1"}, 1, ""},
        {{"post", "2"}, 2, "хотя бы одна формула"},
        {{"post"}, 2, ""},
        {{"post", "2", "x1", "--vector", "01"}, 2, ""},
    };
    for (const TCase& c : cases) {
        const TCliRun run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back() << ": " << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace truth::cli::test

namespace truth::cli::test {
namespace {

// --circuit picks the form; the JSON's gates, evaluated by their names,
// give the function, and `elements` and `depth` count them.
TEST(ExplainCommand, CircuitOfTheFormAsked) {
    const std::string formula = "(x1vx2)^!x3";
    const TBitFunction f = FormulaFunction(3, formula);
    for (const char* form : {"dnf", "cnf", "zhegalkin", "formula"}) {
        const TCliRun run = RunTool({"explain", "3", formula, "--circuit", form, "--format", "json"});
        ASSERT_EQ(run.status, 0) << form << ": " << run.err;
        const Json c = Json::parse(run.out)["circuit"];
        EXPECT_EQ(c["form"], form);
        EXPECT_EQ(c["elements"], c["gates"].size()) << form;
        std::map<std::string, int> depth;
        int deepest = 0;
        for (int64_t row = 0; row < 8; ++row) {
            std::map<std::string, bool> value = {{"0", false}, {"1", true}};
            for (int i = 1; i <= 3; ++i) value["x" + std::to_string(i)] = (row >> (3 - i)) & 1;
            for (const Json& g : c["gates"]) {
                std::vector<bool> in;
                int d = 0;
                for (const Json& name : g["inputs"]) {
                    in.push_back(value.at(name.get<std::string>()));
                    d = std::max(d, depth[name.get<std::string>()]);
                }
                const std::string kind = g["kind"];
                const auto ones = static_cast<size_t>(std::count(in.begin(), in.end(), true));
                bool v = false;
                if (kind == "not") v = !in[0];
                else if (kind == "and") v = ones == in.size();
                else if (kind == "or") v = ones > 0;
                else if (kind == "xor") v = ones % 2;
                else ADD_FAILURE() << kind;
                value[g["name"]] = v;
                depth[g["name"]] = d + 1;
                EXPECT_EQ(g["depth"], d + 1);
                deepest = std::max(deepest, d + 1);
            }
            EXPECT_EQ(value.at(c["output"].get<std::string>()), f.At(row)) << form << " row " << row;
        }
        EXPECT_EQ(c["depth"], depth[c["output"].get<std::string>()]) << form;
    }
    // The text draws it and names the form.
    const TCliRun text = RunTool({"explain", "3", formula, "--circuit", "zhegalkin"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Схема для полинома Жегалкина"), std::string::npos);
    EXPECT_NE(text.out.find("┌y1─┐"), std::string::npos);
}

TEST(ExplainCommand, CircuitRefusesWhatTheFunctionLacks) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"explain", "3", "x1", "--circuit", "knf"}, "dnf, cnf, zhegalkin или formula"},
        {{"explain", "--vector", "0110", "--circuit", "formula"}, "только для функции, заданной формулой"},
        {{"explain", "--vector", "01-0", "--circuit", "zhegalkin"}, "нет полинома Жегалкина"},
    };
    for (const auto& c : cases) {
        const TCliRun run = RunTool(c.args);
        EXPECT_NE(run.status, 0) << c.args.back();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

}  // namespace
}  // namespace truth::cli::test
