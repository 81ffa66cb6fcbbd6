// express as a script sees it: the formula it prints is checked by the
// program's own equiv, read with the program's parser; its elements and
// depth are those of the circuit it draws; bad input gets a message.
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"

namespace truth::cli::test {
namespace {

using Json = nlohmann::ordered_json;

std::string RandomVector(int n, std::mt19937& rng) {
    std::string v;
    for (int64_t r = 0; r < (int64_t{1} << n); ++r) v += rng() & 1 ? '1' : '0';
    return v;
}

// The characters a formula may use besides x, digits and brackets; the
// program's constants (x1+x1) and (x1~x1) are dropped first where their
// operator is not one of them.
std::string Stripped(std::string formula, const std::string& operators) {
    for (const std::string token : {"(x1+x1)", "(x1~x1)"})
        if (operators.find(token[3]) == std::string::npos)
            for (size_t at; (at = formula.find(token)) != std::string::npos;) formula.erase(at, token.size());
    return formula;
}

void ExpectOnly(const std::string& formula, const std::string& operators) {
    for (char c : Stripped(formula, operators))
        EXPECT_TRUE(c == 'x' || c == '(' || c == ')' || (c >= '0' && c <= '9') ||
                    operators.find(c) != std::string::npos)
            << "«" << c << "» in " << formula;
}

// equiv, run as a user would, agrees that the formula gives the vector.
void ExpectEquivalent(int n, const std::string& formula, const std::string& vector) {
    const TCliRun run = RunTool({"equiv", std::to_string(n), formula, "--vector", vector, "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Json::parse(run.out)["equivalent"].get<bool>()) << formula << " vs " << vector;
}

// The drawing of the same expression has as many gates as JSON counts.
void ExpectDrawings(const std::vector<std::string>& args, const Json& doc) {
    std::vector<std::string> text = args;
    text.insert(text.end(), {"--circuit", "text"});
    const TCliRun listing = RunTool(text);
    ASSERT_EQ(listing.status, 0) << listing.err;
    // The listing's lines "y3 = ...", one a gate, after the drawing in characters.
    int lines = 0;
    std::istringstream in(listing.out);
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, std::regex("^y[0-9]+ = "))) ++lines;
    }
    EXPECT_EQ(lines, doc["elements"].get<int>()) << listing.out;
    EXPECT_NE(listing.out.find("f = "), std::string::npos);
    if (doc["elements"].get<int>() > 0)
        EXPECT_NE(listing.out.find("(глубина " + std::to_string(doc["depth"].get<int>()) + ")"), std::string::npos)
            << listing.out;

    std::vector<std::string> svg = args;
    svg.insert(svg.end(), {"--circuit", "svg"});
    const TCliRun picture = RunTool(svg);
    ASSERT_EQ(picture.status, 0) << picture.err;
    EXPECT_TRUE(picture.out.starts_with("<?xml")) << picture.out.substr(0, 80);
    int gates = 0;
    for (size_t at = 0; (at = picture.out.find("class=\"gate\"", at)) != std::string::npos; ++at) ++gates;
    EXPECT_EQ(gates, doc["elements"].get<int>());
}

TEST(ExpressCommand, EveryBasisGivesFormulasEquivTakes) {
    const std::vector<std::pair<std::string, std::string>> bases = {
        {"|", "|"}, {"<", "<"}, {"^!", "^!"}, {"v!", "v!"}, {">!", ">!"}, {">0", ">"}, {"+^1", "+^"}};
    std::mt19937 rng(26);
    for (const auto& [basis, operators] : bases) {
        std::vector<std::string> vectors = {"0001", "0110", "1000", "11", "00", "10010110", "11101000"};
        for (int n = 4; n <= 6; ++n) vectors.push_back(RandomVector(n, rng));
        for (const std::string& v : vectors) {
            SCOPED_TRACE(basis + " " + v);
            const std::vector<std::string> args = {"express", "--vector", v, "--basis", basis};
            const TCliRun run = RunTool({"express", "--vector", v, "--basis", basis, "--json"});
            ASSERT_EQ(run.status, 0) << run.err;
            const Json doc = Json::parse(run.out);
            const std::string formula = doc["formula"];
            int n = 0;
            while ((size_t{1} << n) < v.size()) ++n;
            ExpectEquivalent(n, formula, v);
            ExpectOnly(formula, operators);
            EXPECT_EQ(doc["basis"], basis);
            ExpectDrawings(args, doc);
            // explain draws the formula by the same circuit: its constants are no elements there either
            // (but for the 0 of {⊕, ∧, 1}, x1 ⊕ x1, an element of the basis, which reads as the program's 0).
            if (n <= 4 && doc["text"].get<std::string>().find("x1 ⊕ x1") == std::string::npos) {
                const TCliRun explain =
                    RunTool({"explain", std::to_string(n), formula, "--circuit", "formula", "--format", "json"});
                ASSERT_EQ(explain.status, 0) << explain.err;
                const Json circuit = Json::parse(explain.out)["circuit"];
                EXPECT_EQ(circuit["elements"], doc["elements"]) << formula;
                EXPECT_EQ(circuit["depth"], doc["depth"]) << formula;
            }
        }
    }
}

// A formula typed as f, and the text output's lines.
TEST(ExpressCommand, TextOutputOfAFormula) {
    const TCliRun run = RunTool({"express", "3", "(x1>x2)^x3", "--basis", "|"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* part : {"Базис: {|} (штрих Шеффера)\n",
                             "Исходная форма (минимальная ДНФ): ",
                             "1. В базисе {|}",
                             "\nf = ",
                             "\nФормула программы: ",
                             "\nСхема: "})
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    const size_t at = run.out.find("Формула программы: ") + std::string("Формула программы: ").size();
    const std::string formula = run.out.substr(at, run.out.find('\n', at) - at);
    const TCliRun equiv = RunTool({"equiv", "3", "(x1>x2)^x3", formula, "--json"});
    ASSERT_EQ(equiv.status, 0) << equiv.err;
    EXPECT_TRUE(Json::parse(equiv.out)["equivalent"].get<bool>()) << formula;
}

TEST(ExpressCommand, SystemsByFormulasAndVectors) {
    struct TCase {
        std::vector<std::string> system;
        std::string operators;  // of the functions' formulas (a vector is written by its minimal DNF)
    } cases[] = {
        {{"x1 > x2", "0"}, ">"},
        {{"x → y", "0"}, ">"},  // a textbook formula, read as the program's x1>x2
        {{"(x1^x2)v(x1^x3)v(x2^x3)", "!x1", "0"}, "^v!"},
        {{"1110"}, "^v!"},  // Sheffer's stroke by its vector: ¬x1 ∨ ¬x2
        {{"10", "0001", "0111"}, "^v!"},
        {{"x1+x2", "x1^x2", "1"}, "+^"},
        // Textbook formulas, each over its own variables.
        {{"¬x", "a ∧ b"}, "!^"},
        {{"f(x, y) = x ↓ y"}, "<"},
    };
    std::mt19937 rng(6);
    for (const TCase& c : cases) {
        for (const std::string& v : {std::string("0110"), std::string("10000001"), RandomVector(5, rng)}) {
            std::vector<std::string> args = {"express", "--vector", v, "--system"};
            args.insert(args.end(), c.system.begin(), c.system.end());
            SCOPED_TRACE(c.system.front() + " " + v);
            std::vector<std::string> json = args;
            json.push_back("--json");
            const TCliRun run = RunTool(json);
            ASSERT_EQ(run.status, 0) << run.err;
            const Json doc = Json::parse(run.out);
            int n = 0;
            while ((size_t{1} << n) < v.size()) ++n;
            ExpectEquivalent(n, doc["formula"], v);
            ExpectOnly(doc["formula"], c.operators);
            EXPECT_EQ(doc["system"].size(), c.system.size());
            EXPECT_FALSE(doc["steps"].empty());
            ExpectDrawings(args, doc);
        }
    }
}

TEST(ExpressCommand, BadInputGetsAMessage) {
    struct TCase {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"express", "2", "x1^x2", "--system", "x1^x2", "x1vx2", "0", "1"}, 1, "класс"},
        {{"express", "2", "x1^x2", "--system", "(x1^x2)v(x1^x3)v(x2^x3)", "!x1"}, 1, "S (самодвойственные"},
        {{"express", "2", "x1^x2", "--system", "x1+x2", "1"}, 1, "L"},
        {{"express", "2", "x1^x2", "--basis", "^"}, 1, "Базис — один из |, <, ^!, v!, >!, >0, +^1"},
        {{"express", "2", "x1^x2", "--system", "x1>x2", "011"}, 1, "Функция 2 системы: "},
        {{"express", "2", "x1^x2", "--system", "x1^"}, 1, "Функция 1 системы: "},
        {{"express", "2", "x1^x2", "--system", "x → y", "0", "--notation", "program"}, 1, "Функция 1 системы: "},
        {{"express", "2", "x1^x2", "--system", "x ↓ y ↓ z"}, 1, "Функция 1 системы: "},
        {{"express", "2", "x1^x2", "--system", "x1|x2", " "}, 1, "Функция 2 системы: пустая строка вместо формулы"},
        {{"express", "2", "x1^x2", "--system", "0", "x1 ж x2"}, 1, "Функция 2 системы: «ж» в позиции 4 не входит"},
        {{"express", "2", "x1^x2"}, 2, "нужен базис (--basis) или своя система (--system)"},
        {{"express", "--vector", "01-1", "--basis", "|"}, 1, "не на всех наборах"},
        {{"express", "17", "x1", "--basis", "|"}, 1, "не более чем от 16 переменных"},
        {{"express", "2", "x1^x2", "--basis", "|", "--circuit", "png"}, 1, "svg, tikz или text"},
        {{"express", "2", "x1^x2", "--basis", "|", "--system", "x1|x2"}, 2, "--system"},
    };
    for (const TCase& c : cases) {
        const TCliRun run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back() << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(ExpressCommand, TikzPicture) {
    const TCliRun run = RunTool({"express", "2", "x1+x2", "--basis", "^!", "--circuit", "tikz"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("\\begin{tikzpicture}")) << run.out;
    EXPECT_NE(run.out.find("\\end{tikzpicture}\n"), std::string::npos);
}

}  // namespace
}  // namespace truth::cli::test
