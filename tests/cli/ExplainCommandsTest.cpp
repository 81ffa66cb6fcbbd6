/*
 * Checks what explain and post print and how they refuse bad input, mostly by running the tool
 * in-process through RunTool and comparing status, standard output and standard error. Some tests
 * skip the command line and hand a model straight to SolutionJson or PostSystemJson, which lets
 * them set states such as a refusal or a cut expansion. JSON is parsed into an ordered type, so
 * lists of keys are compared in their order. The key lists and ExpectSolutionKeys are shared by
 * several tests, and a change to the JSON has to be made there first. The tests that write files
 * share a fixture with a folder of its own, removed afterwards.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// ordered_json keeps the keys in the order of the text, so comparing this list with an expected
// one checks the order as well as the names. A null value has no items and gives an empty list,
// which fails against a nonempty expectation instead of throwing.
std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

using Keys_ = std::vector<std::string>;
// These lists are in printed order, so a key moved within its object fails the tests just as a
// missing one does.
const Keys_ kWitnessKeys = {"member", "witness"};
// Holds for functions given on every set. A partly defined one adds "unspecified" and "dropped"
// here, so PartlyDefinedVector spells out its own list.
const Keys_ kQuineKeys = {"groups", "stages", "primes", "chart", "core", "cover", "literals", "irredundant", "minimal"};
const Keys_ kDualKeys = {"vector", "reversed", "formula", "formula_text", "self_dual", "differs", "text"};
const Keys_ kDecompositionKeys = {"variables", "rest", "cofactors", "text"};
const Keys_ kCofactorKeys = {"set", "term", "vector", "formula"};

// The documented keys of explain's JSON, all the way down.
void ExpectSolutionKeys(const Json& doc) {
    // This has to be an ASSERT: doc is const, and operator[] on a const object with a missing key
    // is undefined, so nothing below may run unless the keys are there. A failure leaves only this
    // helper; the calling test goes on.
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
                     "dual",
                     "decomposition",
                     "circuit"}));
    EXPECT_EQ(Keys(doc["dual"]), kDualKeys);
    EXPECT_EQ(Keys(doc["decomposition"]), kDecompositionKeys);
    // A loop over an empty array checks nothing, here and below; the tests that need certain
    // entries look at them by index.
    for (const Json& c : doc["decomposition"]["cofactors"]) EXPECT_EQ(Keys(c), kCofactorKeys);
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
        // Stages nest three deep: a stage, its groups by number of ones, and the implicants in a
        // group. In the cyclic example stages[1][1][0] is 0-1, made from 001 and 011.
        for (const Json& stage : doc["quine"][form]["stages"])
            for (const Json& group : stage)
                for (const Json& imp : group) EXPECT_EQ(Keys(imp), (Keys_{"cube", "from", "glued"}));
    }
}

TEST(ExplainJson, HasTheDocumentedKeysAndCountsRowsFromOne) {
    // The function is 01111110: 0 on 000 and 111 and 1 on the other six sets. The numbers expected
    // below all follow from that vector.
    TSolution cyclic = CyclicSolution();
    // ExpectSolutionKeys wants a circuit with its form, gates and output, so one is put into the
    // model before printing.
    cyclic.circuit = SolutionCircuit(cyclic, TCircuitForm::Dnf);
    const Json doc = Json::parse(SolutionJson(cyclic));
    ExpectSolutionKeys(doc);
    EXPECT_EQ(doc["variables"], 3);
    EXPECT_EQ(doc["columns"][3]["label"], "x1 ⊕ x2");
    EXPECT_EQ(doc["columns"][5]["values"], Json({"0", "1", "1", "1", "1", "1", "1", "0"}));
    EXPECT_EQ(doc["vector"], "01111110");
    EXPECT_EQ(doc["sdnf"]["rows"], Json({2, 3, 4, 5, 6, 7}));
    // The rows of the zeros are the ones missing from sdnf's list. Row 8 is the set 111, so its
    // clause negates all three variables.
    EXPECT_EQ(doc["sknf"]["rows"], Json({1, 8}));
    EXPECT_EQ(doc["sknf"]["terms"][1], "(¬x1 ∨ ¬x2 ∨ ¬x3)");
    // Each entry is the sum modulo 2 of two neighbours in the row above: 01111110 gives 1 at both
    // ends, where 0 meets 1, and 0 between equal ones.
    EXPECT_EQ(doc["zhegalkin"]["triangle"][1], "1000001");
    // The monomials come in the order of their sets: 001, 010, 011, 100, 101, 110. x1x2x3 is
    // missing because the vector has an even number of ones, six.
    EXPECT_EQ(doc["zhegalkin"]["terms"], Json({"x3", "x2", "x2x3", "x1", "x1x3", "x1x2"}));
    EXPECT_EQ(doc["post"]["T0"]["member"], true);
    EXPECT_EQ(doc["post"]["L"]["witness"], "В полиноме Жегалкина есть конъюнкция x1x2.");
    // Rows 1 and 5 are the sets 000 and 100, which differ in x1 alone; the function is 0 on one
    // and 1 on the other, so x1 matters.
    EXPECT_EQ(doc["variables_check"][0]["rows"], Json({1, 5}));
    const Json& dnf = doc["quine"]["dnf"];
    // Groups are indexed by the number of ones in the set, so the first is empty: the function is
    // 0 on 000. Rows 2, 3 and 5 are 001, 010 and 100.
    EXPECT_EQ(dnf["groups"], Json::parse("[[], [2, 3, 5], [4, 6, 7]]"));
    EXPECT_EQ(dnf["stages"][1][1][0], Json::parse(R"({"cube": "0-1", "from": ["001", "011"], "glued": false})"));
    EXPECT_EQ(dnf["primes"][3], "-10");
    EXPECT_EQ(dnf["chart"][0], Json({2, 4}));  // 0-1 covers 001 and 011
    // Each of the six rows is covered by two primes, so none is indispensable. The empty array is
    // written out because a default Json is null and would not be equal to it.
    EXPECT_EQ(dnf["core"], Json::array());
    // Primes are numbered from 1 here. Prime 1 is 0-1 and covers rows 2 and 4, prime 4 is -10 and
    // covers 3 and 7, which leaves rows 5 and 6 to prime 5, that is 10-. Three primes of two
    // literals make the 6 below.
    EXPECT_EQ(dnf["cover"], Json({1, 4, 5}));
    EXPECT_EQ(dnf["literals"], 6);
    // Every irredundant form and the minimal ones, as `cover` gives them.
    EXPECT_EQ(dnf["irredundant"], Json::parse("[[1, 2, 5, 6], [1, 3, 4, 6], [1, 4, 5], [2, 3, 4, 5], [2, 3, 6]]"));
    EXPECT_EQ(dnf["minimal"], Json::parse("[[1, 4, 5], [2, 3, 6]]"));
    TSolution cut = CyclicSolution();
    // When the expansion was cut short, the list of forms has to be null. An empty or partial
    // array would read as a complete answer.
    cut.dnf.expansionWhole = false;
    EXPECT_TRUE(Json::parse(SolutionJson(cut))["quine"]["dnf"]["irredundant"].is_null());
    // The two zeros, 000 and 111, differ in every place and cannot be glued, so each is a prime of
    // its own, and both are in the core.
    EXPECT_EQ(doc["quine"]["cnf"]["core"], Json({1, 2}));
    EXPECT_EQ(doc["quine"]["cnf"]["chart"][1], Json({8}));

    // A refused solution has only the variables, the columns and the reason, so the key list also
    // proves that no empty sections are printed after it.
    TSolution refused;
    refused.variables = 1;
    refused.columns = {{TSolutionColumn::Variable, "x1", {"0", "1"}}};
    refused.refusal = "отказ";
    EXPECT_EQ(Keys(Json::parse(SolutionJson(refused))), (Keys_{"variables", "columns", "refusal"}));
}

// Whether s is well-formed UTF-8: no stray continuation, no overlong form,
// no surrogate, nothing past U+10FFFF, nothing cut short.
bool ValidUtf8(const std::string& s) {
    // There is no step in the loop header: i moves by the length of the character just checked, so
    // it stands on a lead byte at each pass. An empty string is valid.
    for (size_t i = 0; i < s.size();) {
        // The cast matters where char is signed: a byte such as 0xD0 would be negative and pass
        // the test below for ASCII.
        const auto b = static_cast<unsigned char>(s[i]);
        // The length comes from the leading bits: 110 means 2 bytes, 1110 means 3, 11110 means 4.
        // 0xD0 >> 5 is 6, so it begins a pair; a continuation byte such as 0x80 matches none of
        // them and gets 0.
        const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // The bound is checked before the continuation bytes are read, so a character cut by the
        // end of the string is refused without reading past it.
        if (len == 0 || i + len > s.size()) return false;
        // Strips the length bits from the lead byte: the mask is 0x1F for 2 bytes, 0x0F for 3 and
        // 0x07 for 4. Each continuation byte then adds six bits.
        uint32_t code = len == 1 ? b : b & (0xFF >> (len + 1));
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            code = (code << 6) | (c & 0x3F);
        }
        // The smallest code that needs each length, indexed by the length itself, so entry 0 is
        // only a filler. C0 80 decodes to 0, which is below 0x80, and is refused as overlong.
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // These checks need the decoded code, since the byte patterns alone look well formed: ED
        // A0 80 passes the loop and gives 0xD800, a surrogate.
        if (code < least[len] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// Every JSON the tool prints is UTF-8 with the Russian texts as they are,
// no \uXXXX, and reads back as the texts of the model.
TEST(JsonText, IsUtf8WithCyrillicUnescaped) {
    // Covers the JSON of four commands, from formulas and from vectors, one of them with an
    // unspecified value.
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
        // The text is searched before parsing, because an escaped letter and a plain one read back
        // as the same string and the parsed document could not tell them apart.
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
    // Two kinds of damage: FF never occurs in UTF-8, and D0 begins a two-byte letter that the end
    // of the string cuts off.
    bad.variables = 1;
    bad.columns = {{TSolutionColumn::Variable, "x1\xFF", {"0", "1"}}};
    bad.refusal = "отказ \xD0";
    // Declared before the macro, whose own block would end its scope before the checks below.
    std::string text;
    ASSERT_NO_THROW(text = SolutionJson(bad));
    EXPECT_TRUE(ValidUtf8(text)) << text;
    // EF BF BD is U+FFFD in UTF-8, and it takes the place of the bad byte alone: the x1 before it
    // survives.
    EXPECT_EQ(Json::parse(text)["columns"][0]["label"], "x1\xEF\xBF\xBD");
    EXPECT_NE(Json::parse(text)["refusal"].get<std::string>().find("отказ"), std::string::npos);
}

TEST(PostJson, HasTheDocumentedKeys) {
    // The names are passed apart from the solved system and are matched to its functions by
    // position, so there have to be three, in the system's order.
    const Json doc = Json::parse(PostSystemJson(truth::test::CompletePostSystem(), {"x1^x2", "x1+x2+x3", "1"}));
    ASSERT_EQ(Keys(doc), (Keys_{"functions", "complete", "classes", "bases", "all_bases"}));
    ASSERT_EQ(doc["functions"].size(), 3u);
    for (const Json& f : doc["functions"]) {
        EXPECT_EQ(Keys(f), (Keys_{"name", "T0", "T1", "S", "M", "L"}));
        for (const char* c : {"T0", "T1", "S", "M", "L"}) EXPECT_EQ(Keys(f[c]), kWitnessKeys);
    }
    EXPECT_EQ(doc["functions"][2]["name"], "1");
    // The third function is the constant 1, which is 1 on the zero set as well and so does not
    // preserve 0.
    EXPECT_EQ(doc["functions"][2]["T0"]["member"], false);
    EXPECT_EQ(doc["complete"], true);
}

TEST(ExplainCommand, EveryFormatOfAFormula) {
    for (const char* format : {"text", "markdown", "latex", "html", "json"}) {
        const TCliRun run = RunTool({"explain", "3", "x1>x2>x3", "--format", format});
        EXPECT_EQ(run.status, 0) << format << ": " << run.err;
        EXPECT_EQ(run.err, "") << format;
        // The vector shows that implication groups from the left: (x1→x2)→x3 is 0 on 000, 010 and
        // 110, which gives 01011101. Grouped from the right it would be 0 on 110 alone, 11111101.
        EXPECT_NE(run.out.find("01011101"), std::string::npos) << format;
        // Made a std::string so that == below compares the letters; on two const char* it would
        // compare addresses.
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

// --zhegalkin and --reduced: each method's section where asked for, by one
// name, a list or all, and no other; the JSON keeps its keys and adds those
// of the methods asked for, whose results agree with analyze and Quine's.
TEST(ExplainCommand, OtherMethodsByName) {
    // The options are added to one fixed explain command. Each entry of present has to occur in
    // the text and no entry of absent may.
    struct TCase {
        std::vector<std::string> options;
        std::vector<std::string> present, absent;
    };
    // Titles begin with a capital, so they match a method's own heading but not the section title
    // "методом треугольника". Where that title must be missing too, the case gives the lowercase
    // stem.
    const std::string triangle = "Метод треугольника", coefficients = "Метод неопределённых коэффициентов",
                      transform = "Равносильные преобразования СДНФ", blake = "Сокращённая ДНФ методом Блейка",
                      nelson = "Сокращённая ДНФ методом Нельсона";
    // With one method asked for, section 4 carries its name in the title; with several, the title
    // stays bare and each method gets a heading. The other reduced forms follow as sections 9 and
    // 10. "all,blake" names Blake twice, yet Nelson still comes as 10, so the repetition adds no
    // section.
    const TCase cases[] = {
        {{}, {"4. Полином Жегалкина методом треугольника"}, {coefficients, transform, "Блейка", "Нельсона"}},
        {{"--zhegalkin", "triangle", "--reduced", "quine"},
         {"4. Полином Жегалкина методом треугольника"},
         {coefficients, transform, "Блейка", "Нельсона"}},
        {{"--zhegalkin", "coefficients"},
         {"4. Полином Жегалкина методом неопределённых коэффициентов", "5. Классы Поста"},
         {"треугольник", transform}},
        {{"--zhegalkin", "transform,triangle"},
         {"4. Полином Жегалкина\n", triangle, transform, "5. Классы Поста"},
         {coefficients}},
        {{"--zhegalkin", "all", "--reduced", "nelson"},
         {triangle, coefficients, transform, "9. " + nelson},
         {"Блейка"}},
        {{"--reduced", "quine,blake"}, {"9. " + blake}, {"Нельсона", coefficients}},
        {{"--reduced", "all,blake"}, {"9. " + blake, "10. " + nelson}, {}},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args = {"explain", "4", "(x1>x2)^(x3+x4)v!x1^x4"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const TCliRun run = RunTool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string& out = run.out;
        for (const std::string& p : c.present) EXPECT_NE(out.find(p), std::string::npos) << p;
        for (const std::string& a : c.absent) EXPECT_EQ(out.find(a), std::string::npos) << a;
    }

    const std::string formula = "(x1>x2)^(x3+x4)v!x1^x4";
    const TCliRun plain = RunTool({"explain", "4", formula, "--format", "json"});
    ExpectSolutionKeys(Json::parse(plain.out));
    const TCliRun all =
        RunTool({"explain", "4", formula, "--format", "json", "--zhegalkin", "all", "--reduced", "all"});
    ASSERT_EQ(all.status, 0) << all.err;
    Json doc = Json::parse(all.out);
    // The new top-level key is the last one, which back() relies on; the order of the document
    // makes that meaningful.
    ASSERT_EQ(Keys(doc.back()), (Keys_{"blake", "nelson"}));
    EXPECT_EQ(Keys(doc["zhegalkin"]), (Keys_{"triangle", "terms", "coefficients", "transform"}));
    // Copies, not references: the same parts are erased from doc below while z and reduced are
    // still needed.
    const Json z = doc["zhegalkin"], reduced = doc["reduced"];
    EXPECT_EQ(Keys(z["coefficients"]), (Keys_{"names", "values", "polynomial"}));
    EXPECT_EQ(Keys(z["transform"]), (Keys_{"sdnf", "exclusive", "substituted", "expanded", "counts", "polynomial"}));
    EXPECT_EQ(Keys(reduced["blake"]), (Keys_{"start", "rounds", "primes"}));
    EXPECT_EQ(Keys(reduced["nelson"]), (Keys_{"clauses", "steps", "primes"}));
    // Without them the rest is as before.
    doc["zhegalkin"].erase("coefficients");
    doc["zhegalkin"].erase("transform");
    doc.erase("reduced");
    // Objects of ordered_json are equal only when their keys come in the same order, so this also
    // shows that the added keys moved none of the old ones.
    EXPECT_EQ(doc, Json::parse(plain.out));

    // The polynomial is analyze's; the coefficients equal to 1 are the triangle's monomials.
    const Json analysis = Json::parse(JsonOutput("analyze", {"4", formula}));
    EXPECT_EQ(z["coefficients"]["polynomial"], analysis["zhegalkin"]["text"]);
    EXPECT_EQ(z["transform"]["polynomial"], analysis["zhegalkin"]["text"]);
    // The index of a coefficient is its set read as a binary number with x1 as the highest bit: 0
    // is the free term and 15, or 1111, has all four variables.
    EXPECT_EQ(z["coefficients"]["names"][0], "a0");
    EXPECT_EQ(z["coefficients"]["names"][15], "a1234");
    // Sets are compared, so the order in which the two methods list their monomials does not
    // matter.
    std::set<std::string> ones, monomials(z["terms"].begin(), z["terms"].end());
    for (size_t set = 0; set < 16; ++set)
        if (z["coefficients"]["values"][set] == 1) {
            std::string term;
            // Turns an index into its monomial. Set 10 is 1010, so bits 3 and 1 are on and the
            // term is x1x3; set 0 leaves it empty, and that is the monomial 1.
            for (int i = 1; i <= 4; ++i)
                if ((set >> (4 - i)) & 1) term += "x" + std::to_string(i);
            ones.insert(term.empty() ? "1" : term);
        }
    EXPECT_EQ(ones, monomials);
    // Here "terms" is a count, not a list: one conjunction for each row where the function is 1.
    EXPECT_EQ(z["transform"]["sdnf"]["terms"], doc["sdnf"]["rows"].size());
    // Blake's and Nelson's primes are Quine's.
    const Json& primes = doc["quine"]["dnf"]["primes"];
    const std::set<std::string> quine(primes.begin(), primes.end());
    for (const char* method : {"blake", "nelson"}) {
        const Json& p = reduced[method]["primes"];
        EXPECT_EQ(std::set<std::string>(p.begin(), p.end()), quine) << method;
        // The comparison of sets above hides duplicates; equal sizes rule out a prime listed
        // twice.
        EXPECT_EQ(p.size(), quine.size()) << method;
    }
    // Nelson's method starts from the clauses of the full CNF, one for each row where the function
    // is 0.
    EXPECT_EQ(reduced["nelson"]["clauses"].size(), doc["sknf"]["rows"].size());
}

// A vector with unspecified values, written with - or * or read from a
// file, gives one solution; its JSON adds the unspecified rows, the
// sentence for the sections of a total function and the dropped primes.
TEST(ExplainCommand, PartlyDefinedVector) {
    // The values are 1, -, 0, -, 0, 1, -, 1, so rows 2, 4 and 7 are free. The answer ¬x1¬x2 ∨ x3
    // is 1 on the required rows 1, 6 and 8 and 0 on rows 3 and 5; it takes rows 2 and 4 as 1 and
    // row 7 as 0.
    const TCliRun run = RunTool({"explain", "--vector", "1-0-01-1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The last needle is the map's row for x1 = 0. Its columns go 00, 01, 11, 10, so the values
    // are 1, –, –, 0; in plain binary order the 0 would stand third.
    for (const char* needle :
         {"f = (1–0–01–1)", "на 3 наборах из 8 её значение не задано", "f = ¬x1¬x2 ∨ x3", "0        1  –  –  0\n"})
        EXPECT_NE(run.out.find(needle), std::string::npos) << needle;
    EXPECT_EQ(RunTool({"explain", "--vector", "1*0*01*1"}).out, run.out);
    const std::string file = testing::TempDir() + "explain-partial-vector.txt";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the tool reads it. The line break and the mix of - and * must not change the result.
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
                     "dual",
                     "decomposition",
                     "circuit"}));
    EXPECT_EQ(Keys(doc["dual"]), kDualKeys);
    EXPECT_EQ(Keys(doc["decomposition"]), kDecompositionKeys);
    EXPECT_EQ(doc["vector"], "1-0-01-1");
    EXPECT_EQ(doc["unspecified"], Json({2, 4, 7}));
    EXPECT_EQ(doc["columns"][3]["values"], Json({"1", "-", "0", "-", "0", "1", "-", "1"}));
    EXPECT_EQ(doc["sdnf"]["rows"], Json({1, 6, 8}));
    // The sections that need a total function keep their keys with null as the value, so a reader
    // finds the same keys and total_only says why they are empty.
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
    // Row 2, the set 001, is unspecified but still enters the grouping: free rows may be glued to
    // get shorter primes, and the "unspecified" flag on each implicant keeps them apart.
    EXPECT_EQ(dnf["groups"][1], Json({2}));
    EXPECT_EQ(dnf["stages"][0][1][0],
              Json::parse(R"({"cube": "001", "from": [], "glued": true, "unspecified": true})"));
    EXPECT_EQ(dnf["literals"], 3);
    // 0-1 covers rows 2 and 4, both unspecified, so it covers no zero that has to be covered and
    // is left out of the chart.
    EXPECT_EQ(doc["quine"]["cnf"]["dropped"], Json({"0-1"}));
    // Only specified rows count. The primes left are 01- on rows 3 and 4, -10 on 3 and 7, and 1-0
    // on 5 and 7; without the free rows 4 and 7 they cover 3, 3 and 5.
    EXPECT_EQ(doc["quine"]["cnf"]["chart"], Json::parse("[[3], [3], [5]]"));
}

TEST(ExplainCommand, BadInputIsAnError) {
    // An empty message matches any output, since find returns 0 for it, so such a case checks the
    // status and the silence of standard output only.
    struct TCase {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Status 1 is for content that was read and refused, such as a formula, a vector or the list
    // of --decompose; status 2 is for a command line that does not fit, such as an unknown format,
    // method or basis.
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
        // The variables of the decomposition: those of the function, each once.
        {{"explain", "3", "x1", "--decompose", "x4"}, 1, "Переменной x4 у функции нет"},
        {{"explain", "--vector", "0110", "--decompose", "3"}, 1, "Переменной x3 у функции нет"},
        {{"explain", "3", "x1", "--decompose", "x2,x2"}, 1, "Переменная x2 названа в разложении дважды"},
        {{"explain", "3", "x1", "--decompose", "x1;x2"}, 1, "«x1;x2» — не переменная"},
        {{"explain", "3", "x1", "--decompose", ""}, 1, "через запятую"},
        {{"explain", "3", "x1", "--decompose", "x1,,x2"}, 1, "через запятую"},
        // The methods: known names only, one or several parted by commas.
        {{"explain", "3", "x1", "--zhegalkin", "pascal"},
         2,
         "--zhegalkin: метод полинома Жегалкина — triangle, coefficients, transform или all (несколько — через "
         "запятую), а введено «pascal»"},
        {{"explain", "3", "x1", "--zhegalkin", ""}, 2, "а введено «»"},
        {{"explain", "3", "x1", "--zhegalkin", "triangle,"}, 2, "а введено «triangle,»"},
        {{"explain", "3", "x1", "--zhegalkin", "Triangle"}, 2, "а введено «Triangle»"},
        {{"explain", "3", "x1", "--reduced", "blake,quine,nelsen"},
         2,
         "--reduced: метод сокращённой ДНФ — quine, blake, nelson или all (несколько — через запятую), а введено "
         "«blake,quine,nelsen»"},
        {{"explain", "3", "x1", "--reduced", "triangle"}, 2, "метод сокращённой ДНФ"},
        // A byte that is no text, or a tab, is not echoed.
        {{"explain", "3", "x1", "--zhegalkin", "all,\xFF"}, 2, "(несколько — через запятую), а введено другое"},
        {{"explain", "3", "x1", "--reduced", "blake\t"}, 2, "(несколько — через запятую), а введено другое"},
        {{"explain", "3", "x1", "--reduced"}, 2, "--reduced"},
        {{"explain", "3", "x1", "--zhegalkin", "all", "--zhegalkin", "all"}, 2, "--zhegalkin"},
        // The basis, as express names it; its circuit only with it, of a total function only.
        {{"explain", "3", "x1", "--basis", "&"},
         2,
         "--basis: базис — один из |, <, ^!, v!, >!, >0, +^1, а введено «&»"},
        {{"explain", "3", "x1", "--basis", "^"}, 2, "а введено «^»"},
        {{"explain", "3", "x1", "--basis", "\xFF"}, 2, "+^1, а введено другое"},
        {{"explain", "3", "x1", "--basis"}, 2, "--basis"},
        {{"explain", "3", "x1", "--circuit", "basis"},
         2,
         "--circuit: схема выражения в базисе (--circuit basis) строится, только когда задан базис (--basis)"},
        {{"explain", "--vector", "01-1", "--basis", "|"},
         1,
         "выразить в базисе можно только всюду определённую функцию"},
    };
    for (const TCase& c : cases) {
        const TCliRun run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back() << ": " << run.err;
        // A refusal prints nothing on standard output, so a redirected file never gets a partial
        // document.
        EXPECT_EQ(run.out, "") << c.args.back();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Any advice on the number of variables stays within what explain takes.
        const std::string atLeast = "не меньше ";
        // Runs for each case whose message has this advice. For x5 with N = 3 the text goes on
        // with 5; stoi reads the digits and stops at whatever follows them.
        if (const size_t at = run.err.find(atLeast); at != std::string::npos) {
            EXPECT_LE(std::stoi(run.err.substr(at + atLeast.size())), 6) << run.err;
        }
        // Errors speak Russian: Cyrillic letters begin with the bytes D0 or D1.
        if (c.status == 1) {
            EXPECT_NE(run.err.find_first_of("\xD0\xD1"), std::string::npos) << run.err;
        }
    }
}

// The dual and the decomposition as explain prints them: the dual formula in
// the program's notation gives the dual vector, --decompose takes its
// variables in any order and decomposes by them in ascending order.
TEST(ExplainCommand, DualAndDecomposition) {
    // The function's vector is 01010001. Reversed it is 10001010, and negating that gives the
    // dual, 01110101. The two vectors first differ in the third place.
    const TCliRun run = RunTool({"explain", "3", "(x1>x2)^x3", "--decompose", "x3, x1", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json doc = Json::parse(run.out);
    ExpectSolutionKeys(doc);
    const Json& dual = doc["dual"];
    EXPECT_EQ(dual["vector"], "01110101");
    EXPECT_EQ(dual["reversed"], "10001010");
    EXPECT_EQ(dual["formula"], "(!x1^x2)vx3");
    EXPECT_EQ(dual["formula_text"], "(¬x1 ∧ x2) ∨ x3");
    EXPECT_EQ(dual["self_dual"], false);
    EXPECT_EQ(dual["differs"], 3);  // the set 010, counted from 1
    // Reads the printed dual formula back in and tabulates it, so the formula and the vector are
    // checked against each other and not only as fixed texts.
    EXPECT_EQ(PartialVectorText(TPartialFunction(FormulaFunction(3, dual["formula"].get<std::string>()))), "01110101");
    const Json& d = doc["decomposition"];
    EXPECT_EQ(d["variables"], Json({1, 3}));
    EXPECT_EQ(d["rest"], Json({2}));
    ASSERT_EQ(d["cofactors"].size(), 4u);
    // The last cofactor fixes x1 = 1 and x3 = 1, where (x1→x2)∧x3 reduces to x2, with the vector
    // 01.
    EXPECT_EQ(d["cofactors"][3], Json::parse(R"({"set": "11", "term": "x1x3", "vector": "01", "formula": "x2"})"));
    // Cofactors equal to 0 drop out, here those with x3 = 0, and a cofactor equal to 1 leaves its
    // term alone: ¬x1x3 comes from x1 = 0, x3 = 1.
    EXPECT_EQ(d["text"], "¬x1x3 ∨ x1x3 · x2");

    // By x1 unless told; a vector has no dual formula; the sections in every format.
    const Json majority = Json::parse(RunTool({"explain", "--vector", "00010111", "--format", "json"}).out);
    EXPECT_EQ(majority["decomposition"]["variables"], Json({1}));
    // 00010111 reversed and negated is itself. The function then differs from its dual nowhere, so
    // "differs" is null.
    EXPECT_EQ(majority["dual"]["self_dual"], true);
    EXPECT_TRUE(majority["dual"]["formula"].is_null());
    EXPECT_TRUE(majority["dual"]["differs"].is_null());
    for (const char* format : {"text", "markdown", "latex", "html"}) {
        const TCliRun doc2 = RunTool({"explain", "--vector", "00010111", "--decompose", "x1,x2", "--format", format});
        ASSERT_EQ(doc2.status, 0) << format << ": " << doc2.err;
        EXPECT_NE(doc2.out.find("Двойственная функция"), std::string::npos) << format;
        EXPECT_NE(doc2.out.find("Разложение по переменным"), std::string::npos) << format;
    }
}

// --width: the text within it (80 by default), a clear refusal out of range
// or with another format.
TEST(ExplainCommand, WidthOfTheText) {
    // Has 64 values, so six variables, the most explain takes; the vector itself is also longer
    // than the narrow widths below.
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
                // A line may pass the limit only if it has no space, meaning there was nowhere to
                // break it, as with a 64-digit vector at width 40. At most two such lines are
                // allowed in a document.
                EXPECT_EQ(line.find(' '), std::string::npos) << line;
                ++lone;
            }
        EXPECT_LE(lone, 2) << r.args.back();
    }
    struct TBad {
        std::vector<std::string> args;
        std::string message;
    };
    // 39 and 1001 lie just outside the limits, while 40 and 1000 are accepted in the runs above,
    // so both ends of the range are fixed. A width is refused with other formats even when the
    // number is good.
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
        // rfind from position 0 can match only at the start, so the error has to begin with the
        // program and the option.
        EXPECT_EQ(run.err.rfind("truthtable-cli: --width: ширина ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(b.message), std::string::npos) << run.err;
    }
}

// Gives each test an empty folder of its own, so that counting the entries afterwards shows
// whether a write left anything behind.
class ExplainOutput : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test processes running at the same time apart. Leftovers under
        // the same name are removed first, since they would spoil the counts of entries.
        dir_ = std::filesystem::temp_directory_path() / ("truthtable-explain-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // With an error code the calls report failure without throwing, which matters because only
        // one of the tests makes "locked".
        std::error_code ec;
        // The permissions have to come back before the removal: files cannot be deleted from a
        // folder that is not writable.
        std::filesystem::permissions(dir_ / "locked", std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    // Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened
    // reads as an empty string.
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path dir_;
};

TEST_F(ExplainOutput, WritesTheDocumentToTheFile) {
    const std::string file = (dir_ / "solution.html").string();
    // The file exists beforehand, so the test covers replacing old content and not only creating a
    // new file.
    std::ofstream(file) << "old";
    const TCliRun run = RunTool({"explain", "3", "x1>x2>x3", "--format", "html", "--output", file});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // The file has to match what the same command prints without --output, byte for byte.
    EXPECT_EQ(Read(file), RunTool({"explain", "3", "x1>x2>x3", "--format", "html"}).out);
    // Only the document is left in the folder, no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(ExplainOutput, AFailedWriteKeepsTheOldFile) {
    // A folder that cannot be written (not for root, who may write anywhere).
    const std::filesystem::path locked = dir_ / "locked";
    std::filesystem::create_directories(locked);
    // Written before the permissions change, since afterwards no file could be created there.
    std::ofstream(locked / "solution.md") << "old";
    chmod(locked.c_str(), 0555);
    // access asks whether this user may in fact write; for root it succeeds despite the mode, and
    // the block is skipped because the write would not fail.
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
    // The vectors may differ in length: 0001 and 0110 are functions of two variables, and 1 is a
    // constant without any. Each function is named by its vector.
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
    // "classes" lists the classes that hold the whole system, so for a complete one it is empty.
    EXPECT_EQ(doc["classes"], Json::array());
    EXPECT_EQ(doc["functions"][2]["T0"]["member"], false);
    EXPECT_EQ(doc["functions"][2]["T1"]["member"], true);
    // {∧, ⊕, 1} is its own only basis; {∧, ∨} has none; with ¬ and ↓ the bases
    // come by their numbers in the system, from 1, the smaller first.
    EXPECT_EQ(doc["bases"], Json::parse("[[1, 2, 3]]"));
    EXPECT_EQ(doc["all_bases"], true);
    const Json six =
        Json::parse(RunTool({"post", "2", "x1^x2", "x1+x2", "x1vx2", "!x1", "x1<x2", "x1>x2", "--format", "json"}).out);
    // The numbers stand for ∧, ⊕, ∨, ¬, ↓ and →. ↓ is enough alone. {∧, ⊕} is no basis, as both
    // preserve 0, and {∧, ⊕, →} is none either, as it contains [2, 6]. Within one size the lists
    // go in ascending order.
    EXPECT_EQ(six["bases"], Json::parse("[[5], [1, 4], [2, 6], [3, 4], [4, 6]]"));
    EXPECT_NE(RunTool({"post", "--vector", "0001", "0110", "1"}).out.find("полна"), std::string::npos);
    const Json classes = Json::parse(RunTool({"post", "--vector", "0001", "0111", "--format", "json"}).out)["classes"];
    // ∧ and ∨ both preserve 0, preserve 1 and are monotone, so three classes hold the system and
    // it has no basis.
    EXPECT_EQ(classes, Json({"T0", "T1", "M"}));
    EXPECT_EQ(Json::parse(RunTool({"post", "--vector", "0001", "0111", "--format", "json"}).out)["bases"],
              Json::array());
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
    // 011 is refused because three values are not a power of two, and 31 because it is above the
    // largest number of variables. The empty messages leave the wording open and fix the status
    // alone.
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
    // The reference comes straight from the formula, so the gates are checked against something
    // the circuit code did not produce.
    const TBitFunction f = FormulaFunction(3, formula);
    for (const char* form : {"dnf", "cnf", "zhegalkin", "formula"}) {
        const TCliRun run = RunTool({"explain", "3", formula, "--circuit", form, "--format", "json"});
        ASSERT_EQ(run.status, 0) << form << ": " << run.err;
        const Json c = Json::parse(run.out)["circuit"];
        EXPECT_EQ(c["form"], form);
        EXPECT_EQ(c["elements"], c["gates"].size()) << form;
        // Inputs that are not gates are never stored with a depth; operator[] gives them 0 on
        // first use, so a gate fed by variables alone has depth 1.
        std::map<std::string, int> depth;
        int deepest = 0;
        for (int64_t row = 0; row < 8; ++row) {
            // The constants are given values too, since a gate or the output may name them in
            // place of a variable.
            std::map<std::string, bool> value = {{"0", false}, {"1", true}};
            // x1 is the highest bit of the row number: row 4 is 100, so only x1 is true.
            for (int i = 1; i <= 3; ++i) value["x" + std::to_string(i)] = (row >> (3 - i)) & 1;
            for (const Json& g : c["gates"]) {
                std::vector<bool> in;
                int d = 0;
                for (const Json& name : g["inputs"]) {
                    // at() throws on an unknown name, so a gate listed before one of its inputs
                    // fails the test. The gates have to come in an order in which they can be
                    // evaluated one by one.
                    in.push_back(value.at(name.get<std::string>()));
                    d = std::max(d, depth[name.get<std::string>()]);
                }
                const std::string kind = g["kind"];
                // The number of true inputs settles the gates of several inputs: and needs all of
                // them, or at least one, xor an odd number.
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
        // The circuit's depth is that of the element the output names, so a circuit that outputs a
        // variable directly has depth 0.
        EXPECT_EQ(c["depth"], depth[c["output"].get<std::string>()]) << form;
    }
    // The text draws it and names the form.
    const TCliRun text = RunTool({"explain", "3", formula, "--circuit", "zhegalkin"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Схема для полинома Жегалкина"), std::string::npos);
    EXPECT_NE(text.out.find("┌y1─┐"), std::string::npos);
}

// explain's key "express" is what express --json prints for the same
// function and basis, between the decomposition and the circuit; with
// --circuit basis the circuit is the expression's, and the documents have
// the section.
TEST(ExplainCommand, ExpressKeyIsExpressJson) {
    // A formula of three variables and vectors of 16 and 64 values, that is of four and six
    // variables; each is tried with all seven bases.
    const std::vector<std::string> functions[] = {
        {"3", "x1^x2vx3"},
        {"--vector", "0110100110010111"},
        {"--vector", "0011001100111000100001011111101000101111111010101001100110101001"}};
    for (const std::vector<std::string>& function : functions)
        for (const char* basis : {"|", "<", "^!", "v!", ">!", ">0", "+^1"}) {
            SCOPED_TRACE(function.back() + " " + basis);
            std::vector<std::string> express{"express"}, explain{"explain"};
            express.insert(express.end(), function.begin(), function.end());
            explain.insert(explain.end(), function.begin(), function.end());
            // Both commands get the same basis, so the documents below can differ only by the
            // command itself.
            for (const char* option : {"--basis", basis}) {
                express.emplace_back(option);
                explain.emplace_back(option);
            }
            express.emplace_back("--json");
            const TCliRun alone = RunTool(express);
            ASSERT_EQ(alone.status, 0) << alone.err;
            for (const char* option : {"--format", "json", "--circuit", "basis"}) explain.emplace_back(option);
            const TCliRun run = RunTool(explain);
            ASSERT_EQ(run.status, 0) << run.err;
            const Json doc = Json::parse(run.out);
            EXPECT_EQ(doc["express"], Json::parse(alone.out));
            const Keys_ keys = Keys(doc);
            const auto at = std::find(keys.begin(), keys.end(), "express");
            // An ASSERT, because the neighbours of the key are read next and the end iterator must
            // not be dereferenced.
            ASSERT_NE(at, keys.end());
            EXPECT_EQ(*(at - 1), "decomposition");
            EXPECT_EQ(*(at + 1), "circuit");
            EXPECT_EQ(doc["circuit"]["form"], "basis");
            EXPECT_EQ(doc["circuit"]["elements"], doc["express"]["elements"]);
            EXPECT_EQ(doc["circuit"]["depth"], doc["express"]["depth"]);
        }
    // Without --basis, no key and no section.
    const TCliRun plain = RunTool({"explain", "3", "x1^x2vx3", "--format", "json"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_FALSE(Json::parse(plain.out).contains("express"));
    // The large width keeps the headings on one line; wrapped, they would not be found as whole
    // strings. No --circuit is given, so the circuit stays that of the minimal DNF even with a
    // basis.
    const TCliRun text = RunTool({"explain", "3", "x1^x2vx3", "--basis", ">0", "--width", "1000"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("11. Выражение в базисе {→, 0}"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("12. Схема из функциональных элементов"), std::string::npos);
    EXPECT_NE(text.out.find("Схема для минимальной ДНФ"), std::string::npos);
}

// The form has to exist for the function: "formula" needs a formula as input, and a vector with
// free values has no Zhegalkin polynomial. The first case is a name that is not known at all.
TEST(ExplainCommand, CircuitRefusesWhatTheFunctionLacks) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"explain", "3", "x1", "--circuit", "knf"}, "dnf, cnf, zhegalkin, formula или basis"},
        {{"explain", "--vector", "0110", "--circuit", "formula"}, "только для функции, заданной формулой"},
        {{"explain", "--vector", "01-0", "--circuit", "zhegalkin"}, "нет полинома Жегалкина"},
    };
    for (const auto& c : cases) {
        const TCliRun run = RunTool(c.args);
        // Only failure is required here, because an unknown form and a form the function lacks
        // need not share one status.
        EXPECT_NE(run.status, 0) << c.args.back();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

}  // namespace
}  // namespace truth::cli::test
