// The compiled fast path against the literal rewriting, on random formulas.
#include <gtest/gtest.h>

#include <random>

#include "engine/FormulaEvaluator.h"
#include "engine/FormulaProgram.h"
#include "engine/FormulaReference.h"
#include "engine/TruthError.h"

using namespace truth;
using truth::detail::MakeTemplate;
using truth::detail::TFormulaProgram;

namespace {

class FormulaGenerator {
public:
    explicit FormulaGenerator(uint32_t seed) : rng_(seed) {}

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // A well-formed formula over x1..x(maxVar), sometimes with odd shapes the
    // rewriting still accepts ("!!", a variable next to a group).
    std::string WellFormed(int depth, int maxVar) {
        const int kind = depth <= 0 ? 0 : Pick(0, 5);
        switch (kind) {
            case 0: return "x" + std::to_string(Pick(1, maxVar));
            case 1: return "!" + WellFormed(depth - 1, maxVar);
            case 2: return "(" + WellFormed(depth - 1, maxVar) + ")";
            default: {
                std::string s = WellFormed(depth - 1, maxVar);
                const int terms = Pick(1, 3);
                for (int i = 0; i < terms; ++i) s += Op() + WellFormed(depth - 1, maxVar);
                return s;
            }
        }
    }

    // Any text over the characters the formula field accepts.
    std::string Noise(int length) {
        static const std::string kChars = "!()+<>^vx|~0123456789xxxx1122";
        std::string s;
        for (int i = 0; i < length; ++i) s += kChars[static_cast<size_t>(Pick(0, int(kChars.size()) - 1))];
        return s;
    }

    // A well-formed formula with a few characters changed, dropped or added.
    std::string Mutated(int maxVar) {
        std::string s = WellFormed(Pick(1, 4), maxVar);
        static const std::string kChars = "!()+<>^vx|~12";
        for (int k = Pick(1, 2); k > 0 && !s.empty(); --k) {
            const size_t at = static_cast<size_t>(Pick(0, int(s.size()) - 1));
            const char c = kChars[static_cast<size_t>(Pick(0, int(kChars.size()) - 1))];
            switch (Pick(0, 2)) {
                case 0: s[at] = c; break;
                case 1: s.erase(at, 1); break;
                default: s.insert(at, 1, c); break;
            }
        }
        return s;
    }

private:
    std::string Op() { return std::string(1, "!^+v>~|<"[Pick(1, 7)]); }
    std::mt19937 rng_;
};

// What a computation leaves: the result column, or the error message.
std::vector<std::string> Outcome(TTruthWorkspace& ws, const std::string& formula, bool literal) {
    try {
        if (literal) ComputeResultsReference(ws, formula);
        else TFormulaEvaluator::ComputeResults(ws, formula);
    } catch (const FormulaError& e) {
        return {std::string("error: ") + e.what()};
    }
    std::vector<std::string> out;
    for (int r = 0; r < ws.StringGrid1.RowCount(); ++r) out.push_back(ws.StringGrid2.Cells(0, r));
    return out;
}

TEST(FastPath, AgreesWithLiteralRewritingOnRandomFormulas) {
    FormulaGenerator gen(20261215);
    int errors = 0, multi = 0;
    for (int i = 0; i < 6000; ++i) {
        const int n = gen.Pick(1, 7);
        std::string formula;
        switch (i % 3) {
            case 0: formula = gen.WellFormed(gen.Pick(1, 5), n); break;
            case 1: formula = gen.Mutated(n + 1); break;
            default: formula = gen.Noise(gen.Pick(1, 24)); break;
        }
        TTruthWorkspace fast, literal;
        FillTable(fast, n);
        FillTable(literal, n);
        const auto a = Outcome(fast, formula, false);
        const auto b = Outcome(literal, formula, true);
        ASSERT_EQ(a, b) << "formula " << formula << " with N = " << n;
        errors += a.size() == 1 && a[0].rfind("error", 0) == 0;
        multi += a.size() > 1 && a[0].size() != 1;
    }
    // The corpus must exercise both outcomes, or it proves little.
    EXPECT_GT(errors, 500);
    EXPECT_LT(errors, 5500);
    EXPECT_GT(multi, 10);
}

// Cells that no fill wrote (cleared, or odd text) take the row-by-row path.
TEST(FastPath, AgreesWithLiteralRewritingOnHandWrittenCells) {
    FormulaGenerator gen(7);
    const char* odd[] = {"", "1", "0", "a", "^", "(", "10", "01", "!"};
    for (int i = 0; i < 1500; ++i) {
        const int n = gen.Pick(1, 5);
        const std::string formula = i % 2 ? gen.WellFormed(gen.Pick(1, 4), n) : gen.Mutated(n);
        TTruthWorkspace fast, literal;
        for (TTruthWorkspace* ws : {&fast, &literal}) FillTable(*ws, n);
        for (int k = gen.Pick(1, 3); k > 0; --k) {
            const int col = gen.Pick(0, n - 1), row = gen.Pick(0, (1 << n) - 1);
            const char* text = odd[gen.Pick(0, 8)];
            fast.StringGrid1.SetCells(col, row, text);
            literal.StringGrid1.SetCells(col, row, text);
        }
        ASSERT_EQ(Outcome(fast, formula, false), Outcome(literal, formula, true)) << "formula " << formula;
    }
}

TEST(FastPath, CompilesToAFewOperationsPerOperator) {
    const auto program = TFormulaProgram::Compile(MakeTemplate("(x1^x2)~x1"));
    ASSERT_FALSE(program.Error());
    EXPECT_EQ(program.Pattern(), "0");
    EXPECT_LE(program.InstructionCount(), 4u);  // two loads, "^", "~"
    // A deep formula keeps few values alive at once.
    std::string deep = "x1";
    for (int i = 2; i <= 30; ++i) deep = "(" + deep + (i % 2 ? "v" : "^") + "x" + std::to_string(i) + ")";
    const auto big = TFormulaProgram::Compile(MakeTemplate(deep));
    EXPECT_LE(big.RegisterCount(), 3u);
}

}  // namespace
