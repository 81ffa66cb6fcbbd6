#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "DocumentChecks.h"
#include "SolutionFixture.h"
#include "engine/TruthError.h"
#include "function/Analysis.h"
#include "function/Partial.h"
#include "function/PostBases.h"
#include "solution/SolutionDocument.h"

namespace truth::test {
namespace {

// Renders into memory so that a test can search the whole document as one string; default options
// apply unless a test passes its own.
std::string Write(const TSolution& s, TDocumentFormat format, TDocumentOptions options = {}) {
    std::ostringstream out;
    WriteSolution(out, s, format, options);
    return out.str();
}

// The text unwrapped, for checks of whole sentences.
TDocumentOptions Unwrapped() {
    TDocumentOptions options;
    options.textWidth = kMaxTextWidth;
    return options;
}

std::string WritePost(const TPostSystem& system, const std::vector<std::string>& names, TDocumentFormat format,
                      TDocumentOptions options = {}) {
    std::ostringstream out;
    WritePostSystem(out, system, names, format, options);
    return out.str();
}

// Pairs a format with a printable name, which the loops put into failure messages to show which
// format broke.
struct TFormatCase {
    TDocumentFormat format;
    const char* name;
};
constexpr TFormatCase kFormats[] = {{TDocumentFormat::Text, "text"},
                                    {TDocumentFormat::Markdown, "markdown"},
                                    {TDocumentFormat::Latex, "latex"},
                                    {TDocumentFormat::Html, "html"}};

// Positions of the needles in order, each after the one before.
void ExpectInOrder(const std::string& doc, const std::vector<std::string>& needles, const char* format) {
    size_t at = 0;
    for (const std::string& n : needles) {
        // The search starts after the previous match, so a repeated word has to occur again:
        // «Ядро» takes the heading, and «Ядро пусто» must then be found further on.
        const size_t pos = doc.find(n, at);
        // A fatal assertion leaves this helper but not the test that called it, so the loop over
        // formats goes on and reports each failing format.
        ASSERT_NE(pos, std::string::npos) << format << ": «" << n << "» missing or out of order";
        at = pos + n.size();
    }
}

TEST(SolutionDocument, EveryFormatHasTheSectionsInOrder) {
    const TSolution s = CyclicSolution();
    for (const TFormatCase& f : kFormats) {
        const std::string doc = Write(s, f.format);
        // The order matters as much as the presence: «Простые импликанты» and «Ядро» must follow
        // the DNF heading, and the last needle must follow the CNF heading.
        ExpectInOrder(doc,
                      {"Таблица истинности",
                       "Вектор значений",
                       "01111110",
                       "СДНФ",
                       "СКНФ",
                       "Полином Жегалкина методом треугольника",
                       "Классы Поста",
                       "Функция входит в T0, поэтому одна она не образует полную систему.",
                       "Существенные и фиктивные переменные",
                       "Минимальная ДНФ методом Квайна",
                       "Простые импликанты",
                       "Импликантная матрица",
                       "Ядро",
                       "Ядро пусто",
                       "Оба варианта дают по 6 литералов; берём первый.",
                       "Карта Карно",
                       "Минимальная КНФ методом Квайна",
                       "Ядро покрывает все наборы"},
                      f.name);
    }
}

// The other methods: under the polynomial's section, each under its own
// heading when several; the сокращённая ДНФ's after the minimal CNF; in
// every format, and none of them unasked.
TEST(SolutionDocument, EveryFormatHasTheMethodsAskedFor) {
    const TSolutionMethods all{true, true, true, true, true};
    const TSolution s = SolveFormula(3, "(x1^x2)v(!x1^x3)", nullptr, {.methods = all});
    TSolutionMethods one;
    one.triangle = false;
    one.coefficients = true;
    one.nelson = true;
    const TSolution partial = SolveFunction(PartialVectorFunction("1-0-01-1"), nullptr, {}, {.methods = all});
    for (const TFormatCase& f : kFormats) {
        const std::string doc = Write(s, f.format, Unwrapped());
        ExpectInOrder(doc,
                      {"Полином Жегалкина",
                       "Метод треугольника",
                       "Метод неопределённых коэффициентов",
                       "коэффициент при нём",
                       "Равносильные преобразования СДНФ",
                       "Раскрываем скобки",
                       "Классы Поста",
                       "Минимальная КНФ методом Квайна",
                       "Сокращённая ДНФ методом Блейка",
                       "Это те же простые импликанты, что дал метод Квайна–Мак-Класки в разделе 7.",
                       "Сокращённая ДНФ методом Нельсона",
                       "Это те же простые импликанты, что дал метод Квайна–Мак-Класки в разделе 7."},
                      f.name);
        EXPECT_EQ(doc.find("Полином Жегалкина методом треугольника"), std::string::npos) << f.name;
        const std::string single = Write(SolveFormula(3, "(x1^x2)v(!x1^x3)", nullptr, {.methods = one}), f.format);
        ExpectInOrder(single,
                      {"Полином Жегалкина методом неопределённых коэффициентов",
                       "Классы Поста",
                       "Минимальная КНФ методом Квайна",
                       "9. Сокращённая ДНФ методом Нельсона"},
                      f.name);
        for (const char* absent : {"треугольник", "Равносильные преобразования", "методом Блейка"})
            EXPECT_EQ(single.find(absent), std::string::npos) << f.name << ": " << absent;
        const std::string plain = Write(SolveFormula(3, "(x1^x2)v(!x1^x3)"), f.format);
        for (const char* absent : {"неопределённых коэффициентов", "Равносильные", "Блейка", "Нельсона"})
            EXPECT_EQ(plain.find(absent), std::string::npos) << f.name << ": " << absent;
        // A partly defined function: the polynomial is not asked, the primes of the completion by ones are.
        const std::string p = Write(partial, f.format, Unwrapped());
        ExpectInOrder(p,
                      {"Минимальная КНФ методом Квайна",
                       "7. Сокращённая ДНФ методом Блейка",
                       "СДНФ доопределения единицами на неопределённых наборах",
                       "в разделе 5.",
                       "8. Сокращённая ДНФ методом Нельсона"},
                      f.name);
        EXPECT_EQ(p.find("неопределённых коэффициентов"), std::string::npos) << f.name;
        if (f.format == TDocumentFormat::Html) EXPECT_TRUE(HtmlBalanced(doc));
        if (f.format == TDocumentFormat::Latex) {
            EXPECT_TRUE(LatexBalanced(doc));
            EXPECT_TRUE(LatexCharactersSet(doc));
            // No sign left as the writer's "?" for what it cannot set: σ, τ and ≤ are math.
            EXPECT_EQ(doc.find('?'), std::string::npos);
            EXPECT_NE(doc.find("$\\tau \\le \\sigma$"), std::string::npos);
            // The coefficients with their subscripts.
            EXPECT_NE(doc.find("a_{0} \\oplus a_{1}x_{1}"), std::string::npos);
        }
        if (f.format == TDocumentFormat::Html)
            EXPECT_NE(doc.find("a<sub>0</sub> ⊕ a<sub>1</sub>x<sub>1</sub>"), std::string::npos);
    }
}

// A long line of the transformation is counted, not written; the result
// always is. Blake's and Nelson's long lists go by their counts.
TEST(SolutionDocument, LongLinesOfTheMethodsAreCounted) {
    const std::string vector = "0001011000111110011111000000100101111110110111111111010111111011";
    const TSolution s =
        SolveFunction(VectorFunction(vector), nullptr, {}, {.methods = {false, false, true, true, true}});
    const std::string doc = Write(s, TDocumentFormat::Text, Unwrapped());
    EXPECT_NE(doc.find("1. СДНФ: 41 конъюнкция, не выписываем."), std::string::npos) << doc;
    EXPECT_NE(doc.find("4. Раскрываем скобки: "), std::string::npos);
    EXPECT_NE(doc.find("P(x1, x2, x3, x4, x5, x6) = " + s.zhegalkin.text + "\n"), std::string::npos);
    EXPECT_NE(doc.find("Исходная ДНФ: 41 конъюнкция."), std::string::npos);
    EXPECT_NE(doc.find("Шаг 1. Дописываем 79 новых конъюнкций."), std::string::npos);
    EXPECT_NE(doc.find("Дальше конъюнкций столько, что выписываем только их число"), std::string::npos);
    // The short ones are written.
    EXPECT_NE(doc.find("1. (x1 ∨ x2 ∨ x3 ∨ x4 ∨ x5 ∨ x6) = x1 ∨ x2 ∨ x3 ∨ x4 ∨ x5 ∨ x6"), std::string::npos);
}

TEST(SolutionDocument, TextShowsEveryStepOfTheFixture) {
    const std::string doc = Write(CyclicSolution(), TDocumentFormat::Text, Unwrapped());
    // The table: all six columns headed by their labels, sets numbered from 0.
    EXPECT_NE(doc.find("(x1 ⊕ x2) ∨ (x2 ⊕ x3)"), std::string::npos);
    EXPECT_NE(doc.find("\n7  1   1   1   0        0        0"), std::string::npos) << doc;
    // The perfect forms: set numbers from 0, the terms and the forms.
    EXPECT_NE(doc.find("7         111               (¬x1 ∨ ¬x2 ∨ ¬x3)"), std::string::npos);
    EXPECT_NE(doc.find("f = ¬x1¬x2x3 ∨ ¬x1x2¬x3"), std::string::npos);
    // The triangle, line k indented by k, and its left edge.
    EXPECT_NE(doc.find("0 1 1 1 1 1 1 0\n 1 0 0 0 0 0 1\n  1 0 0 0 0 1\n"), std::string::npos) << doc;
    EXPECT_NE(doc.find("       0\n"), std::string::npos);
    EXPECT_NE(doc.find("01111110. Строки треугольника нумеруем с 0, как наборы"), std::string::npos);
    EXPECT_NE(doc.find("P(x1, x2, x3) = x1 ⊕ x2 ⊕ x3 ⊕ x1x2 ⊕ x1x3 ⊕ x2x3"), std::string::npos);
    // Post's classes: a sign and a witness for each.
    EXPECT_NE(doc.find("−       011 ≤ 111 (строки 4 и 8), но f(011) = 1 > f(111) = 0."), std::string::npos) << doc;
    // Gluing: stage 1 with its sources, the marks, the primes by name.
    EXPECT_NE(doc.find("0-1         001, 011    *"), std::string::npos) << doc;
    EXPECT_NE(doc.find("001    1         ✓"), std::string::npos) << doc;
    EXPECT_NE(doc.find("P6   1-0  x1¬x3"), std::string::npos) << doc;
    // Petrick's sums, the candidates and the cover.
    EXPECT_NE(doc.find("(P1 ∨ P3)(P2 ∨ P4)(P1 ∨ P2)(P5 ∨ P6)(P3 ∨ P5)(P4 ∨ P6) = 1"), std::string::npos);
    EXPECT_NE(doc.find("5  P2P3P6     3           6          да           ¬x1x2 ∨ ¬x2x3 ∨ x1¬x3"), std::string::npos)
        << doc;
    EXPECT_NE(doc.find("Покрытие: P1 ∨ P4 ∨ P5, литералов: 6."), std::string::npos);
    EXPECT_NE(doc.find("f = ¬x1x3 ∨ x2¬x3 ∨ x1¬x2"), std::string::npos);
    // The CNF's core, each prime alone covering its zero.
    EXPECT_NE(doc.find("P1 — единственная покрывает 000; P2 — единственная покрывает 111"), std::string::npos);
    // The map: values in Gray order, each group with its cells.
    EXPECT_NE(doc.find("x1\\x2x3 00 01 11 10\n0        0  1  1  1\n1        1  1  0  1\n"), std::string::npos) << doc;
    EXPECT_NE(doc.find("Группа 1: ¬x1x3, клетки (строка/столбец): 0/01 0/11"), std::string::npos);
    EXPECT_NE(doc.find("Группа 2: x2¬x3, клетки (строка/столбец): 0/10 1/10"), std::string::npos);
    // The CNF's map groups the zeros by its own clauses.
    EXPECT_NE(doc.find("Группа 1: (x1 ∨ x2 ∨ x3), клетки (строка/столбец): 0/00"), std::string::npos);
}

TEST(SolutionDocument, TextTablesAreAligned) {
    int tables = 0;
    EXPECT_TRUE(TextTablesAligned(Write(CyclicSolution(), TDocumentFormat::Text), tables));
    // Table, two perfect forms, monomials, Post, variables, 2+3 DNF stages,
    // primes, chart, candidates, the CNF's stage, primes and chart.
    EXPECT_GE(tables, 12);
    EXPECT_TRUE(
        TextTablesAligned(WritePost(CompletePostSystem(), {"x1^x2", "x1+x2+x3", "1"}, TDocumentFormat::Text), tables));
    // The same variable held at least 12 after the first document, so this exact count relies on
    // the checker setting its argument anew for each document.
    EXPECT_EQ(tables, 4);
}

TEST(SolutionDocument, MarkdownTablesKeepTheirColumns) {
    const std::string doc = Write(CyclicSolution(), TDocumentFormat::Markdown);
    std::istringstream in(doc);
    // A negative column count means that the scan is outside a table; the first line of a table
    // replaces it with the width that the other lines must match.
    int columns = -1, tables = 0;
    for (std::string line; std::getline(in, line);) {
        // Any line that does not begin with a bar ends the current table, so the next one may have
        // a different width.
        if (line.empty() || line[0] != '|') {
            columns = -1;
            continue;
        }
        // Counts the bars that separate cells. A bar after a backslash belongs to a cell's text: a
        // line such as "| x1 \| x2 | 1 |" has three separators, not four.
        int bars = 0;
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '|' && (i == 0 || line[i - 1] != '\\')) ++bars;
        // The first line of a table fixes the width and is then compared with itself, which
        // passes.
        if (columns < 0) {
            columns = bars;
            ++tables;
        }
        EXPECT_EQ(bars, columns) << line;
    }
    EXPECT_GE(tables, 12);
    // The mark of a prime is a star, written as \* because Markdown would otherwise be free to
    // read it as emphasis.
    EXPECT_NE(doc.find("| 1 | 0-1 | 001, 011 | \\* |"), std::string::npos) << doc;
}

TEST(SolutionDocument, HtmlIsOneWellFormedPage) {
    // The page has two forms: with the option on the maps are drawn inline as SVG, with it off the
    // page points to an image beside it.
    for (const bool svg : {true, false}) {
        const std::string doc = Write(CyclicSolution(), TDocumentFormat::Html, {svg});
        EXPECT_TRUE(HtmlBalanced(doc)) << "svg " << svg;
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this is a test for a prefix.
        EXPECT_EQ(doc.rfind("<!DOCTYPE html>", 0), 0u);
        EXPECT_NE(doc.find("<meta charset=\"utf-8\">"), std::string::npos);
        EXPECT_NE(doc.find("<style>"), std::string::npos);
        // Each of these would make the page depend on something outside itself: a script, a linked
        // style sheet, a remote image or a CSS resource.
        for (const char* external : {"<script", "<link", "src=\"http", "url("})
            EXPECT_EQ(doc.find(external), std::string::npos) << external;
        // Comparing the result of the search with the option checks both directions: the drawing
        // is present when asked for and absent otherwise.
        EXPECT_EQ(doc.find("<svg") != std::string::npos, svg);
        EXPECT_EQ(doc.find("<img src=\"karnaugh.png\" alt=\"Карта Карно") != std::string::npos, !svg);
        // Qt's rich text: no grid or flex layout.
        EXPECT_EQ(doc.find("display:"), std::string::npos);
        EXPECT_EQ(doc.find("display :"), std::string::npos);
    }
    // The three groups outlined, each in its own colour of the window's palette.
    const std::string svg = Write(CyclicSolution(), TDocumentFormat::Html);
    // The fixture's DNF cover has three primes, so its map has groups 0, 1 and 2.
    for (size_t g = 0; g < 3; ++g)
        EXPECT_NE(svg.find("<g stroke=\"" + GroupColour(g).Hex()), std::string::npos) << GroupColour(g).Hex();
}

// Past eight groups the colours come again with dashes, as the window draws
// them: the parity of five variables has sixteen single-cell groups.
TEST(SolutionDocument, HtmlGroupsPastEightAreDashed) {
    TBitFunction parity(5);
    // Two neighbouring cells differ in one variable and so in parity, which means that no two ones
    // can be joined. Half of the 32 rows are ones, which gives the sixteen groups.
    for (int64_t r = 0; r < parity.Rows(); ++r) parity.Set(r, std::popcount(static_cast<uint64_t>(r)) % 2 == 1);
    const std::string html = Write(SolveFunction(parity), TDocumentFormat::Html);
    EXPECT_TRUE(HtmlBalanced(html));
    // The text stops right after the stroke width, so the fill must follow at once in a match: a
    // dash attribute in between would make the search fail.
    const std::string first = "<g stroke=\"" + GroupColour(0).Hex() + "\" stroke-width=\"2\"";
    EXPECT_NE(html.find(first + " fill=\"none\">"), std::string::npos);
    // Index 8 is the ninth group, the first one past the eight plain colours.
    const std::string ninth = "<g stroke=\"" + GroupColour(8).Hex() + "\" stroke-width=\"2\"";
    EXPECT_NE(html.find(ninth + " stroke-dasharray=\"8 4\" fill=\"none\">"), std::string::npos);
    // Sixteen groups end at index 15, one short of the first dotted one, so any dotted outline
    // here would mean that the pattern changes too early.
    EXPECT_EQ(html.find("stroke-dasharray=\"2 4\""), std::string::npos) << "dots begin at the seventeenth group";
}

TEST(SolutionDocument, LatexIsAWholeDocument) {
    const std::string doc = Write(CyclicSolution(), TDocumentFormat::Latex);
    EXPECT_TRUE(LatexBalanced(doc));
    // Balanced braces and environments do not show that each character can be typeset, so the
    // characters are checked apart from the structure.
    EXPECT_TRUE(LatexCharactersSet(doc));
    for (const char* line : {"\\documentclass{article}",
                             "\\usepackage[T2A]{fontenc}",
                             "\\usepackage[utf8]{inputenc}",
                             "\\usepackage[russian]{babel}",
                             "\\begin{document}",
                             "\\begin{tabular}"})
        EXPECT_NE(doc.find(line), std::string::npos) << line;
    // In math mode the variables get subscripts and the signs become commands; the terms are those
    // of the text form ¬x1x3 ∨ x2¬x3 ∨ x1¬x2.
    EXPECT_NE(doc.find("$f = \\neg x_{1}x_{3} \\lor x_{2}\\neg x_{3} \\lor x_{1}\\neg x_{2}$"), std::string::npos)
        << doc;
    EXPECT_NE(doc.find("x_{1} \\oplus x_{2}"), std::string::npos);
    // The closing command has 14 characters and the newline makes 15, so nothing may be written
    // after the end of the document.
    EXPECT_EQ(doc.substr(doc.size() - 15), "\\end{document}\n");
}

// The widest overfull line pdflatex reports in `log`, in points, and
// whether a character was missing from a font.
struct TLatexLog {
    double overfull = 0;
    std::string overfullLine, missing;
};
TLatexLog ReadLatexLog(const std::filesystem::path& log) {
    TLatexLog result;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (const size_t at = line.find("Overfull \\hbox ("); at != std::string::npos) {
            const double pt = std::strtod(line.c_str() + at + 16, nullptr);
            if (pt > result.overfull) {
                result.overfull = pt;
                result.overfullLine = line;
            }
        }
        if (line.find("Missing character") != std::string::npos && result.missing.empty()) result.missing = line;
    }
    return result;
}

// The 6-variable function of the course's hardest exercise: 0110 sixteen times.
std::string Repeated(const std::string& part, int times) {
    std::string s;
    for (int k = 0; k < times; ++k) s += part;
    return s;
}

// A function of six variables with every section the document has: all
// the methods, the decomposition by two variables, f in {↓} (whose formula is
// the longest of the bases) and its circuit.
TSolution EverySection() {
    TSolution s =
        SolveFunction(VectorFunction("0011001100111000100001011111101000101111111010101001100110101001"),
                      nullptr,
                      {},
                      {.decompose = {1, 2}, .methods = {true, true, true, true, true}, .basis = TBasis::Peirce});
    s.circuit = SolutionCircuit(s, TCircuitForm::Basis);
    return s;
}

// Documents of 3, 4 and 6 variables, by vector and by formula, and a
// system, and one with every section: each compiles, no line runs more than a few points past the
// margin (a table cut off at the page's edge would) and every character
// is in the fonts.
TEST(SolutionDocument, LatexCompilesWhenPdflatexIsInstalled) {
    if (std::system("command -v pdflatex > /dev/null 2>&1") != 0) GTEST_SKIP() << "pdflatex is not installed";
    // A folder of this run's own: another build may run the test meanwhile.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("truthtable-latex-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::pair<const char*, std::string> documents[] = {
        {"solution", Write(CyclicSolution(), TDocumentFormat::Latex)},
        {"post", WritePost(CompletePostSystem(), {"x1^x2", "x1+x2+x3", "1"}, TDocumentFormat::Latex)},
        {"four", Write(SolveFunction(VectorFunction("0110100110010110")), TDocumentFormat::Latex)},
        {"four-formula", Write(SolveFormula(4, "(x1^x2)~!x3|x4<x1"), TDocumentFormat::Latex)},
        // Six minimal forms named in one sentence, which must break between them.
        {"four-petrick", Write(SolveFunction(VectorFunction("1111001111011111")), TDocumentFormat::Latex)},
        {"six", Write(SolveFunction(VectorFunction(Repeated("0110", 16))), TDocumentFormat::Latex)},
        {"six-formula", Write(SolveFormula(6, "(x1^x2)~!x3|x4<x1+x5>x6"), TDocumentFormat::Latex)},
        {"six-partial", Write(SolveFunction(PartialVectorFunction(Repeated("01-1", 16))), TDocumentFormat::Latex)},
        {"methods-three",
         Write(SolveFormula(3, "(x1^x2)v(!x1^x3)", nullptr, {.methods = {true, true, true, true, true}}),
               TDocumentFormat::Latex)},
        {"methods-five",
         Write(SolveFunction(VectorFunction("01101110100101111001011001101101"),
                             nullptr,
                             {},
                             {.methods = {true, true, true, true, true}}),
               TDocumentFormat::Latex)},
        {"methods-six-partial",
         Write(
             SolveFunction(
                 PartialVectorFunction(Repeated("01-1", 16)), nullptr, {}, {.methods = {true, true, true, true, true}}),
             TDocumentFormat::Latex)},
        {"methods-six-named",
         Write(SolveFunction(VectorFunction(Repeated("0110", 16)),
                             nullptr,
                             {2, 5, 9, 10, 11, 12},
                             {.methods = {true, true, true, true, true}}),
               TDocumentFormat::Latex)},
        {"six-every-section", Write(EverySection(), TDocumentFormat::Latex)},
    };
    for (const auto& [name, tex] : documents) {
        SCOPED_TRACE(name);
        std::ofstream(dir / (std::string(name) + ".tex")) << tex;
        const std::string command = "cd '" + dir.string() + "' && pdflatex -interaction=nonstopmode -halt-on-error " +
                                    name + ".tex > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << name << ".tex in " << dir;
        const TLatexLog log = ReadLatexLog(dir / (std::string(name) + ".log"));
        EXPECT_LE(log.overfull, 3.0) << log.overfullLine;
        EXPECT_EQ(log.missing, "");
    }
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

// The preamble makes a searchable PDF (cmap before the T2A encoding); the
// heading shows the formula's ^ ~ | < as the program's characters, not as
// accents; the witnesses' formulas are in math mode; the map is drawn with
// its groups in their colours.
TEST(SolutionDocument, LatexIsSearchableWithFormulasInMath) {
    const std::string tex = Write(SolveFormula(4, "(x1^x2)~!x3|x4<x1"), TDocumentFormat::Latex);
    EXPECT_TRUE(LatexBalanced(tex));
    EXPECT_TRUE(LatexCharactersSet(tex));
    const size_t cmap = tex.find("\\usepackage{cmap}"), fontenc = tex.find("\\usepackage[T2A]{fontenc}");
    ASSERT_NE(cmap, std::string::npos);
    ASSERT_NE(fontenc, std::string::npos);
    EXPECT_LT(cmap, fontenc);
    const size_t heading = tex.find("\\section*{");
    ASSERT_NE(heading, std::string::npos);
    const std::string title = tex.substr(heading, tex.find('\n', heading) - heading);
    EXPECT_EQ(title,
              "\\section*{Разбор функции $f = (((x_{1} \\land x_{2}) \\leftrightarrow \\neg x_{3}) \\mid x_{4}) "
              "\\downarrow x_{1}$ (в записи программы: "
              "(x1\\textasciicircum{}x2)\\allowbreak{}\\textasciitilde{}!x3\\textbar{}x4\\textless{}x1)}");
    EXPECT_EQ(tex.find("\\^{}"), std::string::npos);
    for (const char* witness : {"$f(0,0,0,0) = 0$: функция сохраняет 0",
                                "$x_{1}$ — существенная переменная",
                                "$\\alpha \\le \\beta \\Rightarrow f(\\alpha) \\le f(\\beta)$"})
        EXPECT_NE(tex.find(witness), std::string::npos) << witness;
    const std::string six = Write(SolveFunction(VectorFunction(Repeated("0110", 16))), TDocumentFormat::Latex);
    EXPECT_NE(six.find("\\begin{picture}"), std::string::npos);
    for (size_t g = 0; g < 2; ++g) {
        std::string hex = GroupColour(g).Hex().substr(1);
        for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(six.find("{\\color[HTML]{" + hex + "}\n\\put("), std::string::npos) << hex;
        EXPECT_NE(six.find("\\textcolor[HTML]{" + hex + "}{\\rule{1.2ex}{1.2ex}}~Группа " + std::to_string(g + 1)),
                  std::string::npos);
    }
}

// A 6-variable chart of 32 columns goes in blocks, each with the primes'
// names first, that fit a printed page; so does the triangle; the rows of
// the tables never break across pages.
TEST(SolutionDocument, HtmlWideTablesFitThePrintedPage) {
    const TSolution s = SolveFunction(VectorFunction(Repeated("0110", 16)));
    for (const bool svg : {true, false}) {
        SCOPED_TRACE(svg);
        const std::string html = Write(s, TDocumentFormat::Html, {svg});
        EXPECT_TRUE(HtmlBalanced(html));
        EXPECT_NE(html.find("tr { page-break-inside: avoid; break-inside: avoid; }"), std::string::npos);
        // The truth table of 64 rows may break between rows, below its header
        // row printed again on each page; a short table is kept whole.
        const size_t truth = html.find("<table");
        EXPECT_EQ(html.compare(truth, 14, "<table border="), 0);
        EXPECT_EQ(html.compare(html.find('\n', truth) + 1, 11, "<thead><tr>"), 0);
        EXPECT_NE(html.find("<table class=\"whole\""), std::string::npos);
        const size_t chart = html.find("Импликантная матрица");
        ASSERT_NE(chart, std::string::npos);
        const size_t end = html.find("<h", chart + 1);
        // Every block of the chart: its header row's columns.
        size_t columns = 0, blocks = 0;
        for (size_t at = html.find("<table", chart); at < end; at = html.find("<table", at + 1)) {
            const size_t row = html.find("</tr>", at);
            size_t count = 0;
            for (size_t th = html.find("<th>", at); th < row; th = html.find("<th>", th + 1)) ++count;
            // The names and at most 9 sets of six digits (8 in Qt's wider print).
            EXPECT_LE(count, svg ? 10u : 9u) << "block " << blocks;
            EXPECT_EQ(html.compare(html.find("<tr><td>", at), 17, "<tr><td>P<sub>1</"), 0);
            columns += count - 1;
            ++blocks;
        }
        EXPECT_EQ(columns, s.dnf.minterms.size());
        EXPECT_GE(blocks, 4u);
    }
    // The triangle's 64 values in a font small enough for 17 cm.
    EXPECT_NE(Write(s, TDocumentFormat::Html).find("<pre style=\"font-size: 6pt\">"), std::string::npos);
    EXPECT_NE(Write(CyclicSolution(), TDocumentFormat::Html).find("<pre style=\"font-size: 12pt\">"),
              std::string::npos);
}

// f = (1-0- 01-1) in every format: the unspecified rows as "–" in the
// table, the vector and the maps, the sentence on them, the one section
// for what needs a total function, the unspecified rows in the stages and
// the dropped prime.
TEST(SolutionDocument, PartlyDefinedFunctionInEveryFormat) {
    const TSolution s = SolveFunction(PartialVectorFunction("1-0-01-1"));
    struct TCase {
        TDocumentFormat format;
        const char* name;
        std::vector<std::string> needles;
    };
    const TCase cases[] = {
        {TDocumentFormat::Text,
         "text",
         {"1  0   0   1   –\n",
          "f = (1–0–01–1)",
          "0        1  –  –  0\n1        0  1  1  –\n",
          "001    1         –  ✓\n",
          "0-1         001, 011    * –\n"}},
        {TDocumentFormat::Markdown,
         "markdown",
         {"| 1 | 0 | 0 | 1 | – |", "f = (1–0–01–1)", "| 1 | 001 | 1 | – | ✓ |", "0        1  –  –  0\n"}},
        {TDocumentFormat::Latex,
         "latex",
         {"1 & 0 & 0 & 1 & – \\\\",
          "$f = (1\\text{–}0\\text{–}01\\text{–}1)$",
          "\\framebox(22,22){\\textcolor{gray}{–}}"}},
        {TDocumentFormat::Html,
         "html",
         {"<td>1</td><td>0</td><td>0</td><td>1</td><td>–</td>",
          "f = (1–0–01–1)",
          "fill=\"#ececec\" stroke=\"#555\"/>\n<text x=\"120\" y=\"66\" font-size=\"16\" font-family=\"serif\" "
          "text-anchor=\"middle\">–</text>"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string doc = Write(s, c.format, Unwrapped());
        for (const std::string& needle : c.needles) EXPECT_NE(doc.find(needle), std::string::npos) << needle;
        ExpectInOrder(
            doc,
            {"Функция определена не всюду: на 3 наборах из 8 её значение не задано",
             "неопределённых («–»): 3",
             "Наборы, где значение не задано, не берём: это СДНФ доопределения нулями",
             "это СКНФ доопределения единицами",
             "4. Полином Жегалкина, классы Поста, существенные переменные",
             *s.totalOnly,
             "5. Минимальная ДНФ",
             "Неопределённые наборы 1 (001), 3 (011) и 6 (110) берём в склеивание",
             c.format == TDocumentFormat::Latex ? "столбцы — наборы, где $f = 1$ (неопределённые покрывать не нужно"
                                                : "столбцы — наборы, где f = 1 (неопределённые покрывать не нужно",
             "Клетки «–» не определены",
             "6. Минимальная КНФ",
             "покрывает только неопределённые наборы: в имплицентную матрицу её не берём"},
            c.name);
        for (const char* gone : {"Полином Жегалкина методом треугольника", "5. Классы Поста", "фиктивная"})
            EXPECT_EQ(doc.find(gone), std::string::npos) << gone;
        if (c.format == TDocumentFormat::Html) {
            EXPECT_TRUE(HtmlBalanced(doc));
        }
        if (c.format == TDocumentFormat::Latex) {
            EXPECT_TRUE(LatexBalanced(doc));
            EXPECT_TRUE(LatexCharactersSet(doc));
        }
        if (c.format == TDocumentFormat::Text) {
            int tables = 0;
            EXPECT_TRUE(TextTablesAligned(doc, tables));
            EXPECT_GT(tables, 8);
        }
    }
}

// A restricted function's document names its variables as the original.
TEST(SolutionDocument, VariablesNamedByTheirOriginalNumbers) {
    const TSolution s = SolveFunction(VectorFunction("0110111101101111"), nullptr, {1, 2, 23, 24});
    for (const TFormatCase& f : kFormats) {
        const std::string doc = Write(s, f.format);
        if (f.format == TDocumentFormat::Text) {
            ExpectInOrder(doc,
                          {"переменных x1, x2, x23, x24",
                           "№   x1  x2  x23  x24  f",
                           "набор x1, x2, x23, x24",
                           "P(x1, x2, x23, x24) = ",
                           "x23         существенная",
                           "x1x2\\x23x24"},
                          f.name);
            EXPECT_EQ(doc.find("x3"), std::string::npos);
            EXPECT_EQ(doc.find("x4"), std::string::npos);
        }
        if (f.format == TDocumentFormat::Latex) {
            EXPECT_NE(doc.find("x_{23}"), std::string::npos);
            EXPECT_EQ(doc.find("x_{3}"), std::string::npos);
        }
        if (f.format == TDocumentFormat::Html) {
            EXPECT_NE(doc.find("x<sub>24</sub>"), std::string::npos);
            EXPECT_EQ(doc.find("x<sub>4</sub>"), std::string::npos);
        }
    }
}

// Signs of every language in a formula, a label and a message.
TEST(SolutionDocument, EveryFormatEscapesItsSpecialCharacters) {
    // Just the table and the refusal are filled. The refusal makes the writers stop after the
    // table, so the empty sections are not needed.
    TSolution s;
    s.variables = 2;
    s.formula = "x1<x2&x1|x2 #5%_$";
    TSolutionColumn a{TSolutionColumn::Variable, "x1", {"0", "0", "1", "1"}};
    TSolutionColumn b{TSolutionColumn::Variable, "x2", {"0", "1", "0", "1"}};
    // The label carries a bar, which Markdown uses between cells, and the values carry an HTML tag
    // and LaTeX's own braces and backslash. No real result looks like this; the point is that
    // cells are escaped too.
    TSolutionColumn r{TSolutionColumn::Operation, "x1 ↓ x2 | x1 ↔ ¬x2", {"00", "<b>", "1", "{\\}"}};
    s.columns = {a, b, r};
    s.refusal = "Результат в строке 1 — «00», а не 0 или 1: 100% _нельзя_ & <решать>.";
    const std::string html = Write(s, TDocumentFormat::Html);
    EXPECT_TRUE(HtmlBalanced(html));
    EXPECT_NE(html.find("&lt;b&gt;"), std::string::npos);
    // HTML needs < and & replaced, while #, %, _ and $ have no meaning there and must come through
    // unchanged.
    EXPECT_NE(html.find("f = x1&lt;x2&amp;x1|x2 #5%_$</h1>"), std::string::npos) << html;
    const std::string tex = Write(s, TDocumentFormat::Latex);
    EXPECT_TRUE(LatexBalanced(tex));
    EXPECT_TRUE(LatexCharactersSet(tex));
    EXPECT_NE(tex.find("\\downarrow"), std::string::npos);
    EXPECT_NE(tex.find("\\leftrightarrow \\neg x_{2}"), std::string::npos);
    // The refusal is prose outside math mode, so %, _ and & get a backslash and the angle brackets
    // become text commands; the empty braces end each command before the next letter.
    EXPECT_NE(tex.find("100\\% \\_нельзя\\_ \\& \\textless{}решать\\textgreater{}"), std::string::npos) << tex;
    const std::string md = Write(s, TDocumentFormat::Markdown);
    // An unescaped bar in this label would split its cell and shift the columns of the whole
    // table.
    EXPECT_NE(md.find("x1 ↓ x2 \\| x1 ↔ ¬x2"), std::string::npos) << md;
    EXPECT_NE(md.find("\\<b\\>"), std::string::npos);
}

TEST(SolutionDocument, RefusalKeepsOnlyTheTable) {
    TSolution s;
    s.variables = 1;
    s.formula = "!!x1";
    s.columns = {{TSolutionColumn::Variable, "x1", {"0", "1"}}, {TSolutionColumn::Operation, "¬¬x1", {"00", "01"}}};
    s.refusal = "Результат в строке 1 — «00», а не 0 или 1: решение по шагам не строится.";
    for (const TFormatCase& f : kFormats) {
        const std::string doc = Write(s, f.format);
        EXPECT_NE(doc.find("Таблица истинности"), std::string::npos) << f.name;
        EXPECT_NE(doc.find("решение по шагам не строится"), std::string::npos) << f.name;
        for (const char* section : {"Вектор значений", "СДНФ", "Жегалкина", "Поста", "Квайна"})
            EXPECT_EQ(doc.find(section), std::string::npos) << f.name << ": " << section;
    }
    EXPECT_NE(Write(s, TDocumentFormat::Text).find("1  1   01"), std::string::npos);
}

// The count of the table's sets agrees with its noun for 1 to 6 variables,
// by a function's values and by a formula.
TEST(SolutionDocument, TheTableCountsItsSetsInRussian) {
    const char* const sets[] = {"2 набора", "4 набора", "8 наборов", "16 наборов", "32 набора", "64 набора"};
    for (int n = 1; n <= kMaxSolutionVariables; ++n) {
        const std::string expected = std::string("Выписываем все ") + sets[n - 1] + " значений переменных";
        TBitFunction f(n);
        f.Set(1, true);
        for (const TSolution& s : {SolveFunction(f), SolveFormula(n, "x1")}) {
            const std::string doc = Write(s, TDocumentFormat::Text);
            EXPECT_NE(doc.find(expected), std::string::npos) << n << ": " << doc.substr(0, 400);
        }
    }
}

// The checks of S and M are worked through in every format, in the solution
// and in Post's table; a non-member gets its witness alone.
TEST(SolutionDocument, MembersOfSAndMShowTheirChecks) {
    const TSolution majority = SolveFunction(VectorFunction("00010111"));
    TPostSystem system;
    system.functions = {majority.post};
    for (const TFormatCase& f : kFormats)
        for (const std::string& doc :
             {Write(majority, f.format, Unwrapped()), WritePost(system, {"00010111"}, f.format, Unwrapped())}) {
            const bool latex = f.format == TDocumentFormat::Latex, html = f.format == TDocumentFormat::Html;
            ExpectInOrder(doc,
                          {"Проверка самодвойственности",
                           latex ? "(011) и (100): $1 \\ne 0$." : "(011) и (100): 1 ≠ 0.",
                           "Проверка монотонности",
                           latex  ? "Наборы различаются в $x_{2}$: (000) $\\le (010)$: $0 \\le 0$"
                           : html ? "Наборы различаются в x<sub>2</sub>: (000) ≤ (010): 0 ≤ 0"
                                  : "Наборы различаются в x2: (000) ≤ (010): 0 ≤ 0",
                           latex  ? "Наборы различаются в $x_{3}$"
                           : html ? "Наборы различаются в x<sub>3</sub>"
                                  : "Наборы различаются в x3"},
                          f.name);
        }
    const std::string xor3 = Write(SolveFunction(VectorFunction("01101001")), TDocumentFormat::Text);
    EXPECT_NE(xor3.find("Проверка самодвойственности"), std::string::npos);
    EXPECT_EQ(xor3.find("Проверка монотонности"), std::string::npos);
}

TEST(SolutionDocument, ConstantsWriteNoEmptySteps) {
    // f = 0: no ones, so no SDNF and no DNF steps; the CNF has one zero cube per row.
    TSolution s;
    s.variables = 1;
    s.vector = "00";
    s.columns = {{TSolutionColumn::Variable, "x1", {"0", "1"}}, {TSolutionColumn::Operation, "f", {"0", "0"}}};
    s.sdnf.text = "0";
    s.zhegalkin.lines = {"00", "0"};
    s.zhegalkin.text = "0";
    s.dnf.text = "0";
    s.cnf.cnf = true;
    s.cnf.minterms = {0, 1};
    s.cnf.stages.resize(2);
    s.cnf.stages[0].groups = {{{Cube("0"), {}, true}}, {{Cube("1"), {}, true}}};
    s.cnf.stages[1].groups = {{{Cube("-"), {Cube("0"), Cube("1")}, false}}};
    s.cnf.primes = {Cube("-")};
    s.cnf.chart = {{true, true}};
    s.cnf.core = {0};
    s.cnf.cover = {0};
    s.cnf.text = "0";
    s.map = Maps(s);
    for (const TFormatCase& f : kFormats) {
        const std::string doc = Write(s, f.format);
        EXPECT_NE(doc.find("константа 0, СДНФ не существует"), std::string::npos) << f.name;
        EXPECT_NE(doc.find(f.format == TDocumentFormat::Latex ? "Наборов, где $f = 1$, нет: минимальная ДНФ — 0."
                                                              : "Наборов, где f = 1, нет: минимальная ДНФ — 0."),
                  std::string::npos)
            << f.name;
        EXPECT_NE(doc.find("Единиц на левой стороне нет"), std::string::npos) << f.name;
        if (f.format == TDocumentFormat::Html) {
            EXPECT_TRUE(HtmlBalanced(doc));
        }
        if (f.format == TDocumentFormat::Latex) {
            EXPECT_TRUE(LatexBalanced(doc));
        }
    }
    int tables = 0;
    EXPECT_TRUE(TextTablesAligned(Write(s, TDocumentFormat::Text), tables));
}

TEST(PostSystemDocument, EveryFormatHasTheTableWitnessesAndVerdict) {
    const std::vector<std::string> names = {"x1^x2", "x1+x2+x3", "1"};
    for (const TFormatCase& f : kFormats) {
        const std::string doc = WritePost(CompletePostSystem(), names, f.format);
        ExpectInOrder(doc, {"Критерий Поста", "T0", "T1", "S", "M", "L"}, f.name);
        EXPECT_NE(doc.find("Для каждого класса есть функция вне его: система полна."), std::string::npos) << f.name;
        EXPECT_NE(doc.find("Константа монотонна."), std::string::npos) << f.name;
        if (f.format == TDocumentFormat::Html) {
            EXPECT_TRUE(HtmlBalanced(doc));
        }
        if (f.format == TDocumentFormat::Latex) {
            EXPECT_TRUE(LatexBalanced(doc));
            EXPECT_TRUE(LatexCharactersSet(doc));
        }
    }
    const std::string text = WritePost(CompletePostSystem(), names, TDocumentFormat::Text);
    ExpectInOrder(
        text, {"x1^x2     +   +   −  +  −", "x1+x2+x3  +   +   +  −  +", "1         −   +   −  +  +"}, "text");
    // An incomplete system: the conclusion is the verdict, said once.
    TPostSystem incomplete;
    incomplete.functions = {CompletePostSystem().functions[0]};
    incomplete.containingClasses = {"T0", "T1", "M"};
    incomplete.verdict = "Все функции лежат в классах T0, T1 и M: система не полна.";
    const std::string md = WritePost(incomplete, {"x1^x2"}, TDocumentFormat::Markdown);
    const size_t verdict = md.find(incomplete.verdict);
    EXPECT_NE(verdict, std::string::npos) << md;
    EXPECT_EQ(md.find("не полна", verdict + incomplete.verdict.size()), std::string::npos) << md;
    EXPECT_EQ(md.find("входят в класс"), std::string::npos) << md;
    // The engine's verdicts, without a full stop, end their sentence in the document.
    incomplete.verdict = "Все функции системы лежат в классах T0, T1 и M: по критерию Поста система не полна";
    EXPECT_NE(WritePost(incomplete, {"x1^x2"}, TDocumentFormat::Markdown).find(incomplete.verdict + ".\n"),
              std::string::npos);
    std::ostringstream solution;
    WriteSolution(solution, SolveFunction(VectorFunction("0001")), TDocumentFormat::Markdown);
    EXPECT_NE(solution.str().find("по критерию Поста система {f} не полна.\n"), std::string::npos);
}

// The bases of {∧, ⊕, 1, ∨, ¬, ↓}: each with the functions outside each
// class, the smaller first, in every format; none for an incomplete system,
// and a word when the list is cut.
TEST(PostSystemDocument, BasesWithTheFunctionsOutsideEachClass) {
    const std::vector<std::string> names = {"0001", "0110", "1", "0111", "10", "1000"};
    std::vector<TBitFunction> functions;
    for (const std::string& v : names) functions.push_back(VectorFunction(v == "1" ? "11" : v));
    const TPostSystem system = SolvePostSystem(functions);
    for (const TFormatCase& f : kFormats) {
        const std::string raw = WritePost(system, names, f.format, Unwrapped());
        // f6 as each format sets it: f<sub>6</sub>, \{$f_{6}$\}.
        std::string doc = std::regex_replace(raw, std::regex("<sub>([0-9]+)</sub>|_\\{([0-9]+)\\}"), "$1$2");
        doc = std::regex_replace(doc, std::regex("\\$|\\\\(?=[{}])"), "");
        ExpectInOrder(doc,
                      {"Базисы",
                       "в порядке таблицы: f1 — 0001",
                       "f6 — 1000",
                       "{f6}",
                       "{f1, f5}",
                       "{f4, f5}",
                       "{f1, f2, f3}",
                       "{f2, f3, f4}",
                       "Всего базисов: 5."},
                      f.name);
        EXPECT_EQ(doc.find("{f1, f4"), std::string::npos) << f.name;
        if (f.format == TDocumentFormat::Html) {
            EXPECT_TRUE(HtmlBalanced(raw));
        }
        if (f.format == TDocumentFormat::Latex) {
            EXPECT_TRUE(LatexBalanced(raw));
            EXPECT_TRUE(LatexCharactersSet(raw));
        }
    }
    // The row of {∧, ¬}: ¬ alone outside T0, T1 and M, ∧ alone outside S and L.
    const std::string text = WritePost(system, names, TDocumentFormat::Text);
    ExpectInOrder(text, {"{f1, f5}      f5      f5      f1          f5     f1"}, "text");
    int tables = 0;
    EXPECT_TRUE(TextTablesAligned(text, tables));

    const std::string none = WritePost(
        SolvePostSystem({VectorFunction("0001"), VectorFunction("0111")}), {"0001", "0111"}, TDocumentFormat::Markdown);
    EXPECT_NE(none.find("поэтому базисов нет"), std::string::npos) << none;
    const std::vector<TBitFunction> many(kMaxListedBases + 1, VectorFunction("1000"));
    const std::string cut =
        WritePost(SolvePostSystem(many), std::vector<std::string>(many.size(), "1000"), TDocumentFormat::Markdown);
    EXPECT_NE(cut.find("Показаны первые 1000 базисов"), std::string::npos);
}

// What the numbering check of a text document saw, by kind of place.
struct TNumbering {
    int tableRows = 0, perfectRows = 0, stageRows = 0, namedSets = 0, witnesses = 0;
};

int64_t SetValue(const std::string& bits) {
    int64_t v = 0;
    for (char c : bits)
        if (c == '0' || c == '1') v = v * 2 + (c - '0');
    return v;
}

// Every set number of the text document is the binary value of the set
// beside it: the truth table's rows (the first table, from 0), the rows of
// the perfect forms and of the triangle's monomials, the Quine stage 0 rows,
// "3 (011)" in sentences and the pairs of the essential variables.
TNumbering CheckNumbering(const std::string& doc, int n, const std::string& what) {
    SCOPED_TRACE(what);
    TNumbering seen;
    std::istringstream lines(doc);
    std::string line;
    const std::string set = "([01]{" + std::to_string(n) + "})";
    const std::regex perfect("^(\\d+)\\s+" + set + "\\s+(?:[¬x(]|1$)");
    const std::regex stage("^(\\d+)\\s+" + set + "\\s+(\\d+)\\s+(?:[01–]\\s+)?[✓*]");
    const std::regex named("(\\d+) \\(" + set + "\\)");
    const std::regex witness("f\\(([01,]+)\\) = [01] и f\\(([01,]+)\\) = [01] на наборах (\\d+) и (\\d+)");
    enum { Before, Rule, Rows, After } table = Before;
    while (std::getline(lines, line)) {
        if (table == Before && line.rfind("№", 0) == 0) table = Rule;
        else if (table == Rule) table = Rows;
        else if (table == Rows && line.empty()) table = After;
        else if (table == Rows) {
            std::istringstream cells(line);
            std::string number, bits, cell;
            cells >> number;
            for (int i = 0; i < n && cells >> cell; ++i) bits += cell;
            if (seen.tableRows == 0) EXPECT_EQ(number, "0") << line;
            EXPECT_EQ(number, std::to_string(seen.tableRows)) << line;
            EXPECT_EQ(number, std::to_string(SetValue(bits))) << line;
            ++seen.tableRows;
            continue;
        }
        std::smatch m;
        if (std::regex_search(line, m, perfect)) {
            EXPECT_EQ(std::stoll(m[1]), SetValue(m[2])) << line;
            ++seen.perfectRows;
        } else if (std::regex_search(line, m, stage)) {
            EXPECT_EQ(std::stoll(m[1]), std::popcount(static_cast<uint64_t>(SetValue(m[2])))) << line;
            EXPECT_EQ(std::stoll(m[3]), SetValue(m[2])) << line;
            ++seen.stageRows;
        }
        for (auto it = std::sregex_iterator(line.begin(), line.end(), named); it != std::sregex_iterator(); ++it) {
            EXPECT_EQ(std::stoll((*it)[1]), SetValue((*it)[2])) << line;
            ++seen.namedSets;
        }
        for (auto it = std::sregex_iterator(line.begin(), line.end(), witness); it != std::sregex_iterator(); ++it) {
            EXPECT_EQ(std::stoll((*it)[3]), SetValue((*it)[1])) << line;
            EXPECT_EQ(std::stoll((*it)[4]), SetValue((*it)[2])) << line;
            ++seen.witnesses;
        }
    }
    EXPECT_EQ(seen.tableRows, int64_t{1} << n);
    return seen;
}

// Sets are numbered from 0 by their binary value wherever the text names
// them: every function of 3 variables, some partly defined, and one of 6.
TEST(SolutionDocument, SetNumbersAreTheirBinaryValues) {
    std::vector<std::string> vectors;
    for (int v = 0; v < 256; ++v) {
        std::string bits;
        for (int r = 0; r < 8; ++r) bits += (v >> (7 - r)) & 1 ? '1' : '0';
        vectors.push_back(bits);
    }
    for (const char* partial : {"1-0-01-1", "0-01-11*", "-0000000", "1111111-", "--1-0---"}) vectors.push_back(partial);
    std::string wide;
    for (int r = 0; r < 64; ++r) wide += std::popcount(static_cast<unsigned>(r * 37 + 11)) % 3 == 0 ? '1' : '0';
    vectors.push_back(wide);
    TNumbering total;
    for (const std::string& vector : vectors) {
        const TPartialFunction f = PartialVectorFunction(vector);
        const std::string doc = Write(SolveFunction(f), TDocumentFormat::Text, Unwrapped());
        const TNumbering seen = CheckNumbering(doc, f.Variables(), vector);
        // Every one and zero is in its perfect form's table and in stage 0 and
        // the list of its Quine section, each specified set once.
        int64_t ones = 0, zeros = 0;
        for (int64_t r = 0; r < f.Rows(); ++r)
            if (f.Specified(r)) ++(f.At(r) ? ones : zeros);
        const int64_t free = f.Rows() - ones - zeros;
        const int64_t listed = (ones ? ones + free : 0) + (zeros ? zeros + free : 0);
        EXPECT_EQ(seen.stageRows, listed) << vector;
        EXPECT_GE(seen.namedSets, listed) << vector;
        EXPECT_GE(seen.perfectRows, ones + zeros) << vector;
        total.perfectRows += seen.perfectRows;
        total.witnesses += seen.witnesses;
    }
    EXPECT_GT(total.perfectRows, 256 * 8);
    EXPECT_GT(total.witnesses, 256);
}

}  // namespace
}  // namespace truth::test

namespace truth::test {
namespace {

// Five and six variables: the map as four-variable parts under their
// headings in every format, the sentence telling how a group lies on them,
// and ¬x3¬x5 the same rectangle (the corners) in both parts of x1.
TEST(SolutionDocument, MapsOfFiveAndSixVariablesAreDrawnAsParts) {
    struct TCase {
        TDocumentFormat format;
        std::vector<std::string> five, six;  // in order, up to the DNF's group list
    };
    const std::string fiveGroup =
        "клетки (x1: строка/столбец): 0:00/00 0:00/10 0:10/00 0:10/10 1:00/00 1:00/10 1:10/00 1:10/10";
    const std::string fiveSentence =
        "Карта разбита на две части по значению x1, у каждой свой заголовок. В каждой части строки — значения x2x3, "
        "столбцы — x4x5";
    const std::string rectangle = "прямоугольник из единиц в одной части или один и тот же прямоугольник в ";
    const std::string sixSentence = "Части соседние, если их коды x1x2 различаются в одном разряде.";
    // LaTeX and HTML write the variables with subscripts.
    const std::string fiveLatex =
        "Карта разбита на две части по значению $x_{1}$, у каждой свой заголовок. В каждой части строки — значения "
        "$x_{2}x_{3}$, столбцы — $x_{4}x_{5}$";
    const std::string sixLatex = "Части соседние, если их коды $x_{1}x_{2}$ различаются в одном разряде.";
    const std::string fiveHtml =
        "Карта разбита на две части по значению x<sub>1</sub>, у каждой свой заголовок. В каждой части строки — "
        "значения x<sub>2</sub>x<sub>3</sub>, столбцы — x<sub>4</sub>x<sub>5</sub>";
    const std::string sixHtml = "Части соседние, если их коды x<sub>1</sub>x<sub>2</sub> различаются в одном разряде.";
    const std::string fiveGroupLatex =
        "клетки ($x_{1}$: строка/столбец): 0:00/00 0:00/10 0:10/00 0:10/10 1:00/00 1:00/10 1:10/00 1:10/10";
    const std::string sixGroupLatex = "клетки ($x_{1}x_{2}$: строка/столбец): 00:00/01 00:01/01";
    const std::string fiveGroupHtml =
        "клетки (x<sub>1</sub>: строка/столбец): 0:00/00 0:00/10 0:10/00 0:10/10 1:00/00 1:00/10 1:10/00 1:10/10";
    const std::string sixGroupHtml = "клетки (x<sub>1</sub>x<sub>2</sub>: строка/столбец): 00:00/01 00:01/01";
    const std::string sixGroup = "клетки (x1x2: строка/столбец): 00:00/01 00:01/01";
    const TCase cases[] = {
        {TDocumentFormat::Text,
         {fiveSentence,
          rectangle + "обеих частях",
          "x1 = 0                   x1 = 1\n",
          "x2x3\\x4x5 00 01 11 10    x2x3\\x4x5 00 01 11 10\n00         1  0  0  1    00         1  0  0  1\n",
          "Группа 1: ¬x3¬x5, " + fiveGroup},
         {sixSentence,
          rectangle + "двух соседних частях либо во всех четырёх",
          "x1x2 = 00                x1x2 = 01\n",
          "x1x2 = 10                x1x2 = 11\n",
          sixGroup}},
        {TDocumentFormat::Markdown,
         {fiveSentence, "```\nx1 = 0                   x1 = 1\n", "Группа 1: ¬x3¬x5, " + fiveGroup},
         {sixSentence, "x1x2 = 00                x1x2 = 01\n", "x1x2 = 10                x1x2 = 11\n", sixGroup}},
        {TDocumentFormat::Latex,
         {fiveLatex,
          "{@{}l@{}}$x_{1} = 0$\\\\\n\\setlength{\\unitlength}{1pt}\n\\begin{picture}",
          "$x_{1} = 1$",
          "$x_{2}x_{3} \\backslash x_{4}x_{5}$",
          "Группа 1: $\\neg x_{3}\\neg x_{5}$, " + fiveGroupLatex},
         {sixLatex, "$x_{1}x_{2} = 00$", "$x_{1}x_{2} = 01$", "$x_{1}x_{2} = 10$", "$x_{1}x_{2} = 11$", sixGroupLatex}},
        {TDocumentFormat::Html,
         {fiveHtml,
          "<table class=\"map-parts\">\n<tr>\n",
          "x<sub>1</sub> = 0</p>\n<svg",
          "font-size=\"9\">3</tspan> \\ x<tspan baseline-shift=\"sub\" font-size=\"9\">4</tspan>",
          "x<sub>1</sub> = 1</p>\n<svg",
          "</tr>\n</table>",
          fiveGroupHtml},
         {sixHtml,
          "x<sub>1</sub>x<sub>2</sub> = 00</p>",
          "x<sub>1</sub>x<sub>2</sub> = 01</p>",
          "</tr>\n<tr>\n",
          "x<sub>1</sub>x<sub>2</sub> = 10</p>",
          "x<sub>1</sub>x<sub>2</sub> = 11</p>",
          sixGroupHtml}},
    };
    const TSolution five = SolveFormula(5, "!x3^!x5");
    const TSolution six = SolveFunction(VectorFunction(Repeated("0110", 16)));
    for (const TCase& c : cases) {
        const std::string name = std::to_string(static_cast<int>(c.format));
        const std::string fiveDoc = Write(five, c.format, Unwrapped());
        const std::string sixDoc = Write(six, c.format, Unwrapped());
        ExpectInOrder(fiveDoc, c.five, ("five, format " + name).c_str());
        ExpectInOrder(sixDoc, c.six, ("six, format " + name).c_str());
        // The plain map's sentence is gone.
        EXPECT_EQ(fiveDoc.find("Строки карты"), std::string::npos) << name;
        EXPECT_EQ(sixDoc.find("Строки карты"), std::string::npos) << name;
        if (c.format == TDocumentFormat::Html) {
            // A picture a part, for the DNF's map and the CNF's (the circuit's picture apart).
            auto count = [](const std::string& doc) {
                size_t n = 0;
                for (size_t at = doc.find("<svg"); at != std::string::npos; at = doc.find("<svg", at + 1)) ++n;
                return n - (doc.find("<svg class=\"circuit\"") != std::string::npos);
            };
            EXPECT_EQ(count(fiveDoc), 4u);
            EXPECT_EQ(count(sixDoc), 8u);
            EXPECT_TRUE(HtmlBalanced(fiveDoc));
            EXPECT_TRUE(HtmlBalanced(sixDoc));
            // The outline of the first group in the first part: ¬x3¬x5's
            // corners open towards the edges (two sides a cell), ¬x5x6's
            // column closed at the top and bottom, where it takes the whole
            // column (two sides a cell and its two ends).
            auto lines = [](const std::string& doc) {
                const size_t from = doc.find("<g stroke=\"" + GroupColour(0).Hex());
                const size_t to = doc.find("</g>", from);
                size_t n = 0;
                for (size_t at = doc.find("<line", from); at < to; at = doc.find("<line", at + 1)) ++n;
                return n;
            };
            EXPECT_EQ(lines(fiveDoc), 8u);
            EXPECT_EQ(lines(sixDoc), 10u);
        }
    }
    // Qt's rich text shows the window's picture of the whole map with its
    // mirror axes: the sentence and the cells read that map.
    TDocumentOptions qt;
    qt.svgMap = false;
    const std::string whole = Write(five, TDocumentFormat::Html, qt);
    EXPECT_EQ(whole.find("Карта разбита"), std::string::npos);
    ExpectInOrder(
        whole,
        {"Строки карты — значения x<sub>1</sub>x<sub>2</sub>, столбцы — x<sub>3</sub>x<sub>4</sub>x<sub>5</sub>",
         "симметричные относительно её середины",
         "<img src=\"karnaugh.png\"",
         "клетки (строка/столбец): 00/000 00/010 01/000"},
        "html for Qt");
}

}  // namespace
}  // namespace truth::test

namespace truth::test {
namespace {

size_t Occurrences(const std::string& doc, const std::string& what) {
    size_t n = 0;
    for (size_t at = doc.find(what); at != std::string::npos; at = doc.find(what, at + 1)) ++n;
    return n;
}

// The circuit's section: its counts, its picture in the format's own way
// (a drawing in text and Markdown, SVG in HTML, TikZ in LaTeX; a box a
// gate), and its listing.
TEST(SolutionDocument, CircuitSectionInEveryFormat) {
    TSolution s = SolveFormula(2, "(x1vx2)^!x1");  // x1 branches
    s.circuit = SolutionCircuit(s, TCircuitForm::Formula);
    const std::string text = Write(s, TDocumentFormat::Text, Unwrapped());
    ExpectInOrder(text,
                  {"11. Схема из функциональных элементов",
                   "Схема для формулы: 3 элемента, глубина 2.",
                   "┌y1─┐",
                   "┌y3─┐",
                   "f\n",
                   "Провода соединяются",
                   "Элемент",
                   "x1 ∨ x2",
                   "y3",
                   "∧",
                   "2"},
                  "text");
    EXPECT_EQ(Occurrences(text, "└───┘"), 3u);
    // Too narrow for the drawing: the sentence says so, the listing stays.
    TDocumentOptions narrow;
    narrow.textWidth = 20;
    const std::string cut = Write(s, TDocumentFormat::Text, narrow);
    EXPECT_EQ(cut.find("┌y1"), std::string::npos);
    EXPECT_NE(cut.find("Рисунок схемы шире"), std::string::npos);
    EXPECT_NE(cut.find("x1 ∨ x2"), std::string::npos);

    const std::string md = Write(s, TDocumentFormat::Markdown);
    EXPECT_NE(md.find("```\n"), std::string::npos);
    EXPECT_EQ(Occurrences(md, "└───┘"), 3u);
    const std::string html = Write(s, TDocumentFormat::Html);
    EXPECT_EQ(Occurrences(html, "<svg class=\"circuit\""), 1u);
    // Set within the printed page however wide it is.
    EXPECT_NE(html.find("style=\"max-width: 100%; height: auto\">\n<title>Схема"), std::string::npos);
    EXPECT_EQ(Occurrences(html, "<rect class=\"gate\""), 3u);
    EXPECT_TRUE(HtmlBalanced(html));
    const std::string tex = Write(s, TDocumentFormat::Latex);
    EXPECT_NE(tex.find("\\usepackage{tikz}"), std::string::npos);
    EXPECT_EQ(Occurrences(tex, "\\begin{tikzpicture}"), 1u);
    EXPECT_EQ(Occurrences(tex, ") rectangle ("), 3u);
}

// Every form --circuit names gives a circuit of the solved function; a form
// the solution lacks is refused in words.
TEST(SolutionDocument, CircuitOfEachForm) {
    const TBitFunction f = VectorFunction("01101011");
    const TSolution byVector = SolveFunction(f);
    const TSolution byFormula = SolveFormula(3, "x1+x2>x3^!x1");
    const TBitFunction g = FormulaFunction(3, "x1+x2>x3^!x1");
    for (const TCircuitForm form : {TCircuitForm::Dnf, TCircuitForm::Cnf, TCircuitForm::Zhegalkin}) {
        EXPECT_EQ(SolutionCircuit(byVector, form).circuit.Function(), f) << CircuitFormName(form);
        EXPECT_EQ(SolutionCircuit(byFormula, form).circuit.Function(), g) << CircuitFormName(form);
    }
    EXPECT_EQ(SolutionCircuit(byFormula, TCircuitForm::Formula).circuit.Function(), g);
    EXPECT_THROW(SolutionCircuit(byVector, TCircuitForm::Formula), TruthError);
    const TSolution partial = SolveFunction(PartialVectorFunction("1-0-01-1"));
    EXPECT_THROW(SolutionCircuit(partial, TCircuitForm::Zhegalkin), TruthError);
    // The partial function's forms agree with it where it is specified.
    for (const TCircuitForm form : {TCircuitForm::Dnf, TCircuitForm::Cnf}) {
        const TBitFunction c = SolutionCircuit(partial, form).circuit.Function();
        const std::string v = "1-0-01-1";
        for (int64_t r = 0; r < 8; ++r)
            if (v[static_cast<size_t>(r)] != '-') EXPECT_EQ(c.At(r), v[static_cast<size_t>(r)] == '1') << r;
    }
}

}  // namespace
}  // namespace truth::test
