// The solution's heading in course notation and the table's named headers,
// in every format.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "DocumentChecks.h"
#include "function/Analysis.h"
#include "function/Notation.h"
#include "solution/Solution.h"
#include "solution/SolutionDocument.h"

namespace truth::test {
namespace {

std::string Write(const TSolution& s, TDocumentFormat format) {
    TDocumentOptions options;
    options.textWidth = 100000;
    std::ostringstream out;
    WriteSolution(out, s, format, options);
    return out.str();
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

std::string Line(const std::string& doc, const std::string& start) {
    const size_t at = doc.find(start);
    if (at == std::string::npos) return "";
    return doc.substr(at, doc.find('\n', at) - at);
}

// x12 as HTML and LaTeX set a variable.
std::string Subscripts(const std::string& s, const char* open, const char* close) {
    return std::regex_replace(s, std::regex("x([0-9]+)"), std::string("x") + open + "$1" + close);
}

// For each operator, a chain of it (which the program groups in pairs) and
// a negation: the heading shows the course's signs with the brackets of that
// grouping, and the program's text beside it, in every format.
TEST(SolutionHeading, CourseNotationBesideTheProgramsText) {
    struct TSign {
        char op;
        const char* course;
        const char* tex;
    };
    const TSign signs[] = {{'^', "∧", "\\land"},
                           {'v', "∨", "\\lor"},
                           {'+', "⊕", "\\oplus"},
                           {'>', "→", "\\to"},
                           {'~', "↔", "\\leftrightarrow"},
                           {'|', "|", "\\mid"},
                           {'<', "↓", "\\downarrow"},
                           {'!', "¬", "\\neg"}};
    for (const TSign& sign : signs) {
        const bool negation = sign.op == '!';
        const std::string op(1, sign.op);
        const std::string formula = negation ? "!(x1^x2)v!x3" : "x1" + op + "x2" + op + "x3" + op + "x1";
        const std::string course = std::string(" ") + sign.course + " ";
        const std::string textbook =
            negation ? "¬(x1 ∧ x2) ∨ ¬x3" : "(x1" + course + "x2)" + course + "(x3" + course + "x1)";
        const TSolution s = SolveFormula(3, formula);
        // The heading's formula is the table's last column: the program's own order.
        EXPECT_EQ(s.columns.back().label, textbook) << formula;
        const std::string aside = " (в записи программы: " + formula + ")";

        EXPECT_EQ(Line(Write(s, TDocumentFormat::Text), "Разбор"), "Разбор функции f = " + textbook + aside);
        EXPECT_EQ(Replace(Line(Write(s, TDocumentFormat::Markdown), "# Разбор"), "\\", ""),
                  "# Разбор функции f = " + textbook + aside)
            << formula;

        const std::string html = Write(s, TDocumentFormat::Html);
        EXPECT_TRUE(HtmlBalanced(html));
        std::string h1 = Line(html, "<h1>");
        for (const auto& [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
            h1 = Replace(h1, from, to);
        EXPECT_EQ(h1, "<h1>Разбор функции f = " + Subscripts(textbook, "<sub>", "</sub>") + aside + "</h1>");

        const std::string tex = Write(s, TDocumentFormat::Latex);
        EXPECT_TRUE(LatexBalanced(tex));
        EXPECT_TRUE(LatexCharactersSet(tex));
        std::string math = Subscripts(textbook, "_{", "}");
        for (const TSign& other : signs) math = Replace(math, other.course, other.tex);
        math = Replace(math, "\\negx", "\\neg x");
        const std::string section = Line(tex, "\\section*{");
        EXPECT_NE(section.find("\\section*{Разбор функции $f = " + math + "$ (в записи программы: "), std::string::npos)
            << section;
    }
}

// The headers of a formula of 46 operations stay within twelve signs: a
// longer label names its operands, and the legend under the table gives
// each name, so that every header resolves back to its column's full label.
TEST(SolutionHeading, LongHeadersNameTheirOperands) {
    const std::string formula =
        "((x1^x2)v(x3^x4))+((x1vx3)^(x2vx4))>((x1~x2)|(x3<x4))v((x1^!x2)v(!x3^x4))+((x1>x2)^(x3>x4))";
    const TSolution s = SolveFormula(4, formula);
    const std::string text = Write(s, TDocumentFormat::Text);

    // The header row of the truth table, its cells apart by two spaces or more.
    const std::string row = Line(text, "№ ");
    std::vector<std::string> headers;
    const std::regex gap(" {2,}");
    for (std::sregex_token_iterator it(row.begin(), row.end(), gap, -1), end; it != end; ++it) headers.push_back(*it);
    ASSERT_EQ(headers.size(), s.columns.size() + 1) << row;
    headers.erase(headers.begin());
    for (const std::string& h : headers) EXPECT_LE(DisplayWidth(h), 12u) << h;

    // "Обозначения ...: A = x1 ∧ x2; B = ...; T = Q ∨ R."
    const std::string legend = Line(text, "Обозначения в заголовках столбцов: ");
    ASSERT_FALSE(legend.empty());
    std::map<std::string, std::string> names;
    const std::string list = legend.substr(legend.find(": ") + 2, legend.size() - legend.find(": ") - 3);
    const std::regex entry("([A-Z][0-9]*) = ([^;]+)"), name("\\b[A-Z][0-9]*\\b");
    for (std::sregex_iterator it(list.begin(), list.end(), entry), end; it != end; ++it) {
        const std::string n = (*it)[1];
        EXPECT_EQ(names.count(n), 0u) << n;
        EXPECT_NE(n, "F");
        EXPECT_NE(n, "X");
        names[n] = (*it)[2];
    }
    EXPECT_GE(names.size(), 10u);
    // A name stands for a binary operation bracketed, a negation as it is.
    std::function<std::string(const std::string&)> resolve = [&](const std::string& h) {
        std::string out;
        std::smatch m;
        std::string rest = h;
        while (std::regex_search(rest, m, name)) {
            out += m.prefix();
            const auto def = names.find(m.str());
            EXPECT_NE(def, names.end()) << m.str();
            if (def == names.end()) return h;
            const std::string full = resolve(def->second);
            out += def->second.find(' ') != std::string::npos ? "(" + full + ")" : full;
            rest = m.suffix();
        }
        return out + rest;
    };
    for (size_t i = 0; i < headers.size(); ++i) EXPECT_EQ(resolve(headers[i]), s.columns[i].label) << headers[i];
    EXPECT_EQ(s.columns.back().label, TextbookFormula(formula).value_or(""));

    // The other formats print the same short headers and the legend.
    const std::string html = Write(s, TDocumentFormat::Html);
    EXPECT_NE(html.find("<th>" + headers.back() + "</th>"), std::string::npos) << headers.back();
    EXPECT_NE(html.find("<p>Обозначения в заголовках столбцов: A = x<sub>1</sub>"), std::string::npos);
    const std::string tex = Write(s, TDocumentFormat::Latex);
    EXPECT_TRUE(LatexBalanced(tex));
    EXPECT_NE(tex.find("Обозначения в заголовках столбцов: $A = x_{1}"), std::string::npos);
    const std::string md = Write(s, TDocumentFormat::Markdown);
    EXPECT_NE(md.find("| " + headers.back() + " |"), std::string::npos) << headers.back();
    EXPECT_NE(md.find("Обозначения в заголовках столбцов: A = x1"), std::string::npos);

    // A short label keeps its header, and then there is no legend.
    const std::string small = Write(SolveFormula(2, "x1^!x2"), TDocumentFormat::Text);
    EXPECT_NE(small.find("  x1 ∧ ¬x2\n"), std::string::npos);
    EXPECT_EQ(small.find("Обозначения"), std::string::npos);
}

// One notation per format over the whole document: HTML and LaTeX set every
// variable with its number as a subscript (headings, sentences, witnesses,
// tables, the map), text and Markdown write x1 everywhere. Only the
// program's formulas (the typed one beside the heading, the dual one beside
// its course form), and HTML's <title>, keep x1.
TEST(SolutionHeading, OneNotationPerFormat) {
    const std::string formula = "((x1^x2)v(x3^x4))+((x1vx3)^(x2vx4))>((x1~x2)|(x3<x4))v(x1^!x2)";
    const std::vector<TSolution> solutions = {SolveFormula(4, formula),
                                              SolveFormula(3, "(x1+x2)<x3"),
                                              SolveFunction(VectorFunction("0111111111111110")),
                                              SolveFunction(VectorFunction("00010111"))};
    const std::regex plain("[xP][0-9]"), subscript("x₁|x₂|x_\\{|<sub>");
    for (const TSolution& s : solutions) {
        SCOPED_TRACE(s.formula.empty() ? s.vector : s.formula);
        const std::string aside = s.formula.empty() ? "" : "(в записи программы: " + s.formula + ")";
        const std::string dualAside = s.dual.program ? "(в записи программы: " + *s.dual.program + ")" : "";
        for (TDocumentFormat format : {TDocumentFormat::Text, TDocumentFormat::Markdown}) {
            const std::string doc = Write(s, format);
            EXPECT_FALSE(std::regex_search(doc, subscript)) << static_cast<int>(format);
            EXPECT_NE(doc.find("x1"), std::string::npos);
        }
        std::string html = Write(s, TDocumentFormat::Html);
        html.erase(html.find("<title>"), html.find("</title>") - html.find("<title>"));
        html = Replace(Replace(html, "&lt;", "<"), "&gt;", ">");
        if (!aside.empty()) html = Replace(html, aside, "");
        if (!dualAside.empty()) html = Replace(html, dualAside, "");
        // The map's drawing: its coordinates x1, x2 are no variables.
        html = std::regex_replace(html, std::regex("<(line|rect|path|polyline|polygon|circle|svg|text)\\b[^>]*>"), "");
        std::smatch m;
        EXPECT_FALSE(std::regex_search(html, m, plain))
            << m.prefix().str().substr(m.prefix().length() > 80 ? m.prefix().length() - 80 : 0);
        EXPECT_NE(html.find("x<sub>1</sub>"), std::string::npos);

        std::string tex = Write(s, TDocumentFormat::Latex);
        tex = std::regex_replace(tex, std::regex("\\$[^$]*\\$"), "$");
        for (size_t program = tex.find("(в записи программы: "); program != std::string::npos;
             program = tex.find("(в записи программы: ", program))
            tex.erase(program, tex.find('\n', program) - program);
        EXPECT_FALSE(std::regex_search(tex, m, plain))
            << m.prefix().str().substr(m.prefix().length() > 80 ? m.prefix().length() - 80 : 0);
    }
}

}  // namespace
}  // namespace truth::test
