#include <gtest/gtest.h>

#include "function/Notation.h"

namespace truth::test {
namespace {

// The program's formula in course notation, bracketed as the rewriting
// groups it: the signs, negation before everything, chains in pairs.
TEST(TextbookFormula, WritesTheProgramsGrouping) {
    struct TCase {
        const char* formula;
        const char* textbook;
    };
    const TCase cases[] = {
        {"(x1+x2)<x3", "(x1 ⊕ x2) ↓ x3"},
        {"x1^x2", "x1 ∧ x2"},
        {"x1vx2", "x1 ∨ x2"},
        {"x1>x2", "x1 → x2"},
        {"x1~x2", "x1 ↔ x2"},
        {"x1|x2", "x1 | x2"},
        {"!(x1^x12)", "¬(x1 ∧ x12)"},
        {"!(!x1)", "¬¬x1"},
        {"x1", "x1"},
        {"((x3))", "x3"},
        {"x1^0", "x1 ∧ 0"},
        {"x1+x2+x3+x4", "(x1 ⊕ x2) ⊕ (x3 ⊕ x4)"},
        {"!x1^x2vx3", "(¬x1 ∧ x2) ∨ x3"},
        // The program's constants, as a textbook 1 and 0 become them.
        {"(x1^(x1~x1))vx2", "(x1 ∧ 1) ∨ x2"},
        {"x1>(x2+x2)", "x1 → 0"},
    };
    for (const TCase& c : cases) EXPECT_EQ(TextbookFormula(c.formula).value_or("—"), c.textbook) << c.formula;
}

// What is not a formula of the language, one the rewriting refuses, or one
// whose result is no single value (the program reads "!!x1" as "!" applied
// to "!") has no such text.
TEST(TextbookFormula, RefusesWhatIsNoFormula) {
    for (const char* formula : {"!!x1", "", "x1^", "(x1", "x1)", ")(", "x1 ^ x2", "x1&x2", "()", "y1", "x1x2", "^"})
        EXPECT_FALSE(TextbookFormula(formula).has_value()) << formula;
}

}  // namespace
}  // namespace truth::test
