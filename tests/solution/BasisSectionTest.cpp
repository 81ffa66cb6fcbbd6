// The section of f in a chosen basis: the formula the document prints is f
// by the program's own evaluator and has only the basis' operators; the
// section stands before the circuit, which can be the expression's, in
// every format; choosing no basis again gives back the document without it.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "DocumentChecks.h"
#include "engine/TruthError.h"
#include "function/Analysis.h"
#include "function/Partial.h"
#include "solution/SolutionDocument.h"

namespace truth::test {
namespace {

std::string Write(const TSolution& s, TDocumentFormat format, size_t width = kMaxTextWidth) {
    std::ostringstream out;
    TDocumentOptions options;
    options.textWidth = width;
    WriteSolution(out, s, format, options);
    return out.str();
}

TBitFunction FunctionOfValues(int n, uint64_t values) {
    TBitFunction f(n);
    for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, (values >> r) & 1);
    return f;
}

TBitFunction RandomFunction(int n, std::mt19937& rng) {
    TBitFunction f(n);
    for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, rng() & 1);
    return f;
}

std::string VectorOf(const TBitFunction& f) {
    std::string s;
    for (int64_t r = 0; r < f.Rows(); ++r) s += f.At(r) ? '1' : '0';
    return s;
}

// The formula of the paragraph after "В записи программы ...:" in the text:
// a formula past the width of the widest text is wrapped, with no spaces,
// and has none itself.
std::optional<std::string> ProgramFormula(const std::string& text) {
    constexpr std::string_view kStart = "В записи программы (её проверяет команда equiv):";
    const size_t at = text.find("\n" + std::string(kStart));
    if (at == std::string::npos) return std::nullopt;
    const size_t from = text.find_first_not_of('\n', at + 1 + kStart.size()), end = text.find("\n\n", from);
    std::string formula;
    for (char c : text.substr(from, end - from))
        if (c != '\n' && c != ' ') formula += c;
    return formula;
}

// The program writes a constant the basis lacks as (x1+x1) or (x1~x1); with
// those taken out, a formula in the basis has only variables, brackets and
// the basis' own characters.
bool OnlyBasisCharacters(std::string formula, std::string_view operators) {
    for (std::string_view constant : {"(x1+x1)", "(x1~x1)"})
        if (operators.find(constant[3]) == std::string_view::npos)
            for (size_t at; (at = formula.find(constant)) != std::string::npos;) formula.erase(at, constant.size());
    for (char c : formula)
        if (!(c == 'x' || c == '(' || c == ')' || (c >= '0' && c <= '9') ||
              operators.find(c) != std::string_view::npos))
            return false;
    return true;
}

void CheckSection(const TBitFunction& f, const TBasisInfo& basis) {
    SCOPED_TRACE("basis " + std::string(basis.name) + ", f = " + VectorOf(f));
    const TSolution s = SolveFunction(f, nullptr, {}, {.basis = basis.basis});
    const std::string text = Write(s, TDocumentFormat::Text);
    EXPECT_NE(text.find(". Выражение в базисе " + std::string(basis.text) + "\n"), std::string::npos);
    const std::optional<std::string> formula = ProgramFormula(text);
    ASSERT_TRUE(formula) << text;
    EXPECT_EQ(FormulaFunction(f.Variables(), *formula), f) << *formula;
    EXPECT_TRUE(OnlyBasisCharacters(*formula, basis.operators)) << *formula;
    // Its circuit, evaluated gate by gate, is f too.
    EXPECT_EQ(SolutionCircuit(s, TCircuitForm::Basis).circuit.Function(), f);
}

TEST(BasisSection, EveryFunctionOfUpToThreeVariables) {
    for (const TBasisInfo& basis : Bases())
        for (int n = 1; n <= 3; ++n)
            for (uint64_t v = 0; v < (uint64_t{1} << (1 << n)); ++v) CheckSection(FunctionOfValues(n, v), basis);
}

TEST(BasisSection, RandomFunctionsOfFourToSixVariables) {
    std::mt19937 rng(20270103);
    for (const TBasisInfo& basis : Bases())
        for (int n = 4; n <= 6; ++n)
            for (int k = 0; k < 4; ++k) CheckSection(RandomFunction(n, rng), basis);
}

// The section comes after the decomposition and before the circuit, which
// is the expression's when asked; each format is well formed and the text
// keeps its width even with the long formulas of six variables.
TEST(BasisSection, EveryFormatBeforeTheCircuit) {
    std::mt19937 rng(7);
    for (const TBitFunction& f : {FunctionOfValues(3, 0b10010110), RandomFunction(6, rng)})
        for (TBasis basis : {TBasis::Peirce, TBasis::ImpZero, TBasis::Zhegalkin}) {
            SCOPED_TRACE(std::string(BasisInfo(basis).name) + " " + VectorOf(f));
            TSolution s = SolveFunction(f, nullptr, {}, {.basis = basis});
            ASSERT_TRUE(s.express);
            EXPECT_EQ(s.circuit->form, TCircuitForm::Dnf);
            s.circuit = SolutionCircuit(s, TCircuitForm::Basis);
            EXPECT_EQ(s.circuit->circuit.Elements(), s.express->expression.circuit.Elements());
            for (TDocumentFormat format :
                 {TDocumentFormat::Text, TDocumentFormat::Markdown, TDocumentFormat::Latex, TDocumentFormat::Html}) {
                const std::string doc = Write(s, format);
                const size_t decomposition = doc.find("Разложение по переменной"),
                             section = doc.find("Выражение в базисе"),
                             circuit = doc.find("Схема из функциональных элементов");
                ASSERT_NE(section, std::string::npos) << doc;
                EXPECT_LT(decomposition, section);
                EXPECT_LT(section, circuit);
                EXPECT_NE(doc.find("Схема для выражения в базисе", circuit), std::string::npos);
                if (format == TDocumentFormat::Latex) {
                    EXPECT_TRUE(LatexBalanced(doc));
                    EXPECT_TRUE(LatexCharactersSet(doc));
                }
                if (format == TDocumentFormat::Html) EXPECT_TRUE(HtmlBalanced(doc));
            }
            std::istringstream lines(Write(s, TDocumentFormat::Text, kDefaultTextWidth));
            for (std::string line; std::getline(lines, line);) EXPECT_LE(DisplayWidth(line), kDefaultTextWidth) << line;
        }
}

// A basis set and taken away again leaves the document as it was, the
// circuit back with the minimal DNF; a partly defined function has none.
TEST(BasisSection, ChosenAndTakenAway) {
    const TBitFunction f = FunctionOfValues(4, 0x6ac3);
    const std::string plain = Write(SolveFunction(f), TDocumentFormat::Text);
    TSolution s = SolveFunction(f);
    SetSolutionBasis(s, TBasis::AndNot);
    s.circuit = SolutionCircuit(s, TCircuitForm::Basis);
    SetSolutionBasis(s, TBasis::ImpNot);
    // The circuit follows the basis.
    EXPECT_EQ(s.circuit->circuit.Elements(), s.express->expression.circuit.Elements());
    EXPECT_EQ(FormulaFunction(4, s.express->expression.formula), f);
    EXPECT_NE(Write(s, TDocumentFormat::Text).find("{→, ¬}"), std::string::npos);
    SetSolutionBasis(s, std::nullopt);
    EXPECT_FALSE(s.express);
    EXPECT_EQ(Write(s, TDocumentFormat::Text), plain);
    EXPECT_THROW(SolutionCircuit(s, TCircuitForm::Basis), TruthError);

    TSolution partial = SolveFunction(PartialVectorFunction("01-1"));
    EXPECT_THROW(SetSolutionBasis(partial, TBasis::Sheffer), TruthError);
    EXPECT_THROW(SolveFunction(PartialVectorFunction("01-1"), nullptr, {}, {.basis = TBasis::Sheffer}), TruthError);
}

// A restricted function's expression names its variables by their numbers,
// and still computes it over them.
TEST(BasisSection, VariablesByTheirOriginalNumbers) {
    const TBitFunction f = FunctionOfValues(3, 0b01101000);
    const TSolution s = SolveFunction(f, nullptr, {2, 5, 7}, {.basis = TBasis::Zhegalkin});
    const std::string& formula = s.express->expression.formula;
    const TBitFunction whole = FormulaFunction(7, formula);
    for (int64_t r = 0; r < whole.Rows(); ++r) {
        // Row r of x1..x7 sets f's row from x2, x5, x7.
        const auto bit = [r](int i) { return (r >> (7 - i)) & 1; };
        ASSERT_EQ(whole.At(r), f.At(bit(2) * 4 + bit(5) * 2 + bit(7))) << formula << " row " << r;
    }
    const std::string text = Write(s, TDocumentFormat::Text);
    EXPECT_EQ(text.find("x1", text.find("Выражение в базисе")), std::string::npos);
}

}  // namespace
}  // namespace truth::test
