// The text format within its width: paragraphs and formulas wrapped at
// their words and signs, tables split into blocks of columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "DocumentChecks.h"
#include "SolutionFixture.h"
#include "solution/DocumentWriter.h"
#include "solution/SolutionDocument.h"

namespace truth::test {
namespace {

using detail::Math;
using detail::TRow;
using detail::Txt;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string NoSpaces(const std::string& text) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\n') s += c;
    return s;
}

// The document's prose: the blocks between blank lines that are no table
// (a rule of dashes before the last line), no Karnaugh grid and no triangle,
// with the headings' underlines dropped; nor the circuit's drawing and the
// sentence after it, or the one in its place, which the width decides.
std::string Prose(const std::string& doc) {
    std::string prose;
    std::vector<std::string> block;
    auto take = [&] {
        bool table = false, grid = false, triangle = true;
        for (size_t i = 0; i < block.size(); ++i) {
            const std::string& l = block[i];
            if (i + 1 < block.size() && !l.empty() && l.find_first_not_of("- ") == std::string::npos) table = true;
            if (l.find('\\') != std::string::npos) grid = true;
            if (l.find_first_not_of("01 ") != std::string::npos) triangle = false;
        }
        const bool drawing =
            !block.empty() &&
            (std::any_of(
                 block.begin(), block.end(), [](const std::string& l) { return l.find("─") != std::string::npos; }) ||
             block.front().starts_with("Рисунок схемы") || block.front().starts_with("Провода соединяются"));
        if (!table && !grid && !triangle && !drawing)
            for (const std::string& l : block)
                if (l.find_first_not_of("=-") != std::string::npos) prose += l + "\n";
        block.clear();
    };
    for (const std::string& line : Lines(doc)) {
        if (line.empty()) take();
        else block.push_back(line);
    }
    take();
    return prose;
}

struct TDocCase {
    const char* name;
    TSolution solution;
};

std::vector<TDocCase> Solutions() {
    return {
        {"3 variables, formula", CyclicSolution()},
        {"4 variables, vector", SolveFunction(VectorFunction("0110100110010110"))},
        {"6 variables, vector",
         SolveFunction(VectorFunction("0110100110010110100101101001011001101001100101101001"
                                      "011001101001"))},
        {"6 variables, one set", SolveFunction(VectorFunction(std::string(64, '0').replace(37, 1, "1")))},
        {"6 variables, formula", SolveFormula(6, "(x1^x2)|(x3+x4)>(x5~!x6)v(x1^x3^x5)")},
        {"partly defined", SolveFunction(PartialVectorFunction("1-0-01-1"))},
    };
}

std::string Write(const TSolution& s, size_t width) {
    std::ostringstream out;
    TDocumentOptions options;
    options.textWidth = width;
    WriteSolution(out, s, TDocumentFormat::Text, options);
    return out.str();
}

// Every line within the width; past it only a lone word (a vector of 64
// values at 40 columns), and seldom.
void ExpectFits(const std::string& doc, size_t width) {
    int lone = 0;
    for (const std::string& line : Lines(doc)) {
        if (DisplayWidth(line) <= width) continue;
        EXPECT_EQ(line.find(' '), std::string::npos) << "wider than " << width << ": " << line;
        ++lone;
    }
    EXPECT_LE(lone, 2) << "lone words past the width " << width;
    int tables = 0;
    EXPECT_TRUE(TextTablesAligned(doc, tables));
}

TEST(TextWidth, EveryLineFitsAndTheProseKeepsItsWords) {
    for (const TDocCase& c : Solutions()) {
        SCOPED_TRACE(c.name);
        const std::string wide = Write(c.solution, kMaxTextWidth);
        for (const size_t width : {size_t{40}, size_t{80}, size_t{200}}) {
            SCOPED_TRACE(width);
            const std::string doc = Write(c.solution, width);
            ExpectFits(doc, width);
            EXPECT_EQ(NoSpaces(Prose(doc)), NoSpaces(Prose(wide)));
        }
        // Narrower than the CLI takes, the library still writes (under the
        // sanitizers: within bounds) every heading.
        for (const size_t width : {size_t{0}, size_t{1}, size_t{9}})
            EXPECT_NE(Write(c.solution, width).find("Таблица"), std::string::npos) << width;
        // A wide width changes nothing that already fits.
        EXPECT_EQ(Write(c.solution, 1000), wide);
    }
    // The default is 80 columns.
    std::ostringstream out;
    WriteSolution(out, CyclicSolution(), TDocumentFormat::Text);
    EXPECT_EQ(out.str(), Write(CyclicSolution(), 80));

    // Post's table of a system with a long name.
    const std::vector<std::string> names = {"x1^x2", "x1+x2+x3", std::string(64, '1')};
    for (const size_t width : {size_t{40}, size_t{80}}) {
        std::ostringstream post;
        TDocumentOptions options;
        options.textWidth = width;
        WritePostSystem(post, CompletePostSystem(), names, TDocumentFormat::Text, options);
        SCOPED_TRACE(post.str());
        ExpectFits(post.str(), width);
    }
}

std::string WriteWith(size_t width, const std::function<void(detail::TWriter&)>& write) {
    std::ostringstream out;
    const auto w = detail::MakeTextWriter(out, width);
    write(*w);
    return out.str();
}

TEST(TextWidth, FormulasBreakAfterASignAndContinueIndented) {
    std::string dnf = "f = ¬x1¬x2x3";
    for (int i = 0; i < 12; ++i) dnf += " ∨ x1¬x2x" + std::to_string(i);
    std::string cnf = "f = (x1 ∨ ¬x2 ∨ x3 ∨ x4)";
    for (int i = 0; i < 8; ++i) cnf += " ∧ (¬x1 ∨ x2 ∨ x3 ∨ ¬x" + std::to_string(i) + ")";
    // Shannon's decomposition: a product "x1x3 · x4" is one term, kept on one line.
    const std::string decomposition =
        "f = ¬x1¬x3(¬x2 ∨ ¬x4) ∨ ¬x1x3(¬x2 ∨ x4) ∨ x1¬x3 · ¬x4 ∨ x1x3 · x4 ∨ ¬x1x2 · x4 ∨ x2x3 · ¬x4";
    for (const std::string& formula : {dnf, cnf, decomposition}) {
        const std::string text = WriteWith(40, [&](detail::TWriter& w) { w.Paragraph(Math(formula)); });
        const std::vector<std::string> lines = Lines(text);
        ASSERT_GT(lines.size(), 3u) << text;
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            const std::string& l = lines[i];
            if (l.empty()) continue;
            EXPECT_LE(DisplayWidth(l), 40u) << text;
            if (i > 0) EXPECT_EQ(l.rfind("    ", 0), 0u) << "continues under the right side: " << text;
            // Each line but the last ends with the sign it broke after, never
            // inside a clause.
            if (i + 2 < lines.size()) EXPECT_TRUE(l.ends_with(" ∨") || l.ends_with(" ∧")) << l;
            if (formula == cnf) EXPECT_TRUE(l.ends_with(") ∧") || i + 2 == lines.size()) << l;
        }
        EXPECT_EQ(NoSpaces(text), NoSpaces(formula));
    }
    // A long formula without spaces, in a heading, breaks after an operator.
    const std::string typed = "(x1^x2)|(x2^x3)|(x3^x4)|(x4^x5)|(x5^x6)|(x1^x6)";
    const std::string heading = WriteWith(40, [&](detail::TWriter& w) { w.Heading(0, "Разбор функции f = " + typed); });
    for (const std::string& l : Lines(heading)) {
        EXPECT_LE(DisplayWidth(l), 40u) << heading;
        if (!l.empty() && l.find_first_not_of('=') != std::string::npos && !l.ends_with(typed.substr(typed.size() - 3)))
            EXPECT_TRUE(l.ends_with("|") || l.ends_with("^") || l.ends_with("=")) << l;
    }
    EXPECT_EQ(NoSpaces(heading).find(typed), NoSpaces(heading).find('(')) << heading;
}

// The cells of text tables: each block's header row and its rows, sliced at
// the columns its rule shows.
struct TBlock {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

std::vector<TBlock> Blocks(const std::string& text) {
    std::vector<TBlock> blocks;
    const std::vector<std::string> lines = Lines(text);
    for (size_t r = 1; r < lines.size(); ++r) {
        const std::string& rule = lines[r];
        if (rule.empty() || rule[0] != '-' || rule.find_first_not_of("- ") != std::string::npos) continue;
        std::vector<size_t> starts;
        for (size_t i = 0; i < rule.size(); ++i)
            if (rule[i] == '-' && (i == 0 || rule[i - 1] == ' ')) starts.push_back(i);
        auto cells = [&starts](const std::string& line) {
            std::vector<std::string> out;
            for (size_t k = 0; k < starts.size(); ++k) {
                std::string cell;
                for (size_t col = starts[k]; k + 1 == starts.size() ? col < DisplayWidth(line) : col < starts[k + 1];
                     ++col)
                    cell += CharAt(line, col);
                while (!cell.empty() && cell.back() == ' ') cell.pop_back();
                out.push_back(cell);
            }
            return out;
        };
        TBlock b;
        b.header = cells(lines[r - 1]);
        for (size_t k = r + 1; k < lines.size() && !lines[k].empty(); ++k) b.rows.push_back(cells(lines[k]));
        blocks.push_back(b);
    }
    return blocks;
}

TEST(TextWidth, TablesSplitIntoBlocksThatRepeatTheFirstColumn) {
    // 20 columns of sets of six values, each cell unique.
    TRow header{Txt("№")};
    for (int c = 0; c < 20; ++c) header.push_back(Txt("набор " + std::to_string(c)));
    std::vector<TRow> rows;
    for (int r = 0; r < 5; ++r) {
        TRow row{Math("P" + std::to_string(r + 1))};
        for (int c = 0; c < 20; ++c) row.push_back(Txt(std::to_string(r) + "×" + std::to_string(c) + "0101"));
        rows.push_back(row);
    }
    for (const size_t width : {size_t{40}, size_t{80}, size_t{200}}) {
        SCOPED_TRACE(width);
        const std::string text = WriteWith(width, [&](detail::TWriter& w) { w.Table(header, rows); });
        for (const std::string& l : Lines(text)) EXPECT_LE(DisplayWidth(l), width) << l;
        const std::vector<TBlock> blocks = Blocks(text);
        ASSERT_GT(blocks.size(), width < 200 ? 1u : 0u) << text;
        std::map<std::pair<std::string, std::string>, std::string> seen;
        for (const TBlock& b : blocks) {
            ASSERT_EQ(b.header[0], "№");
            ASSERT_EQ(b.rows.size(), rows.size());
            for (size_t r = 0; r < b.rows.size(); ++r) {
                EXPECT_EQ(b.rows[r][0], "P" + std::to_string(r + 1)) << "the row's name in every block";
                for (size_t c = 1; c < b.header.size(); ++c)
                    EXPECT_TRUE(seen.emplace(std::pair(b.rows[r][0], b.header[c]), b.rows[r][c]).second)
                        << "a cell twice: " << b.header[c];
            }
        }
        ASSERT_EQ(seen.size(), 5u * 20u);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 20; ++c)
                EXPECT_EQ((seen[{"P" + std::to_string(r + 1), "набор " + std::to_string(c)}]),
                          std::to_string(r) + "×" + std::to_string(c) + "0101");
    }
    // A column wider than the width wraps inside its cells, the others beside it.
    std::string witness;
    for (int i = 0; i < 30; ++i) witness += "слово" + std::to_string(i) + " ";
    const std::string text = WriteWith(40, [&](detail::TWriter& w) {
        w.Table({Txt("класс"), Txt("обоснование")}, {{Txt("T0"), Txt(witness)}, {Txt("M"), Txt("коротко")}}, true);
    });
    for (const std::string& l : Lines(text)) EXPECT_LE(DisplayWidth(l), 40u) << text;
    EXPECT_EQ(Blocks(text).size(), 1u) << text;
    std::string cells = NoSpaces(text);
    std::erase(cells, '-');
    EXPECT_EQ(cells, NoSpaces("класс обоснование T0" + witness + "M коротко")) << text;
}

}  // namespace
}  // namespace truth::test
