// The program's texts: Russian number agreement, assignments, variable
// lists, Post's classes and the signs of operations.
#include <gtest/gtest.h>

#include <set>

#include "function/MinimalForm.h"
#include "function/Notation.h"
#include "function/Texts.h"

using namespace truth;

namespace {

TEST(Texts, NounsAgreeWithNumbers) {
    const struct {
        int64_t k;
        const char* text;
    } cases[] = {
        {0, "0 литералов"},
        {1, "1 литерал"},
        {2, "2 литерала"},
        {4, "4 литерала"},
        {5, "5 литералов"},
        {11, "11 литералов"},
        {12, "12 литералов"},
        {14, "14 литералов"},
        {21, "21 литерал"},
        {22, "22 литерала"},
        {104, "104 литерала"},
        {111, "111 литералов"},
        {112, "112 литералов"},
        {121, "121 литерал"},
        {1001, "1001 литерал"},
    };
    for (const auto& c : cases) EXPECT_EQ(CountText(c.k, "литерал", "литерала", "литералов"), c.text);
    EXPECT_EQ(GapText(21), "Не более чем на 21 литерал больше минимума");
}

TEST(Texts, Assignments) {
    // x1 is the most significant bit of the row number.
    EXPECT_EQ(AssignmentText(4, 5), "0101");
    EXPECT_EQ(AssignmentText(4, 5, ","), "0,1,0,1");
    EXPECT_EQ(AssignmentText(1, 1), "1");
    EXPECT_EQ(NamedAssignmentText(3, 6), "x1 = 1, x2 = 1, x3 = 0");
    EXPECT_EQ(VariableListText({}), "нет");
    EXPECT_EQ(VariableListText({1, 3, 12}), "x1, x3, x12");
}

// Variables renamed by their original numbers: each x<j> once, whole
// numbers only, what is not a variable of the list kept.
TEST(Texts, RenamedVariables) {
    const std::vector<int> numbers = {1, 2, 23, 24};
    const struct {
        const char* text;
        const char* renamed;
    } cases[] = {
        {"¬x1x3 ∨ x2¬x4", "¬x1x23 ∨ x2¬x24"},
        {"(x3 ∨ ¬x4)", "(x23 ∨ ¬x24)"},
        {"x12 и x0, x", "x12 и x0, x"},
        {"только x4: x4 — существенная", "только x24: x24 — существенная"},
        {"P3, строка 4", "P3, строка 4"},
        {"x99999999999999999999", "x99999999999999999999"},
    };
    for (const auto& c : cases) EXPECT_EQ(RenamedVariables(c.text, numbers), c.renamed) << c.text;
    EXPECT_EQ(RenamedVariables("x3x4", {}), "x3x4");
}

TEST(Texts, PostClasses) {
    std::set<std::string_view> names;
    for (TPostClass c : kPostClasses) {
        // Each class in exactly its own field of the facts.
        TFunctionFacts facts;
        facts.t0 = c == TPostClass::T0;
        facts.t1 = c == TPostClass::T1;
        facts.selfDual = c == TPostClass::S;
        facts.monotone = c == TPostClass::M;
        facts.linear = c == TPostClass::L;
        for (TPostClass d : kPostClasses) EXPECT_EQ(facts.In(d), c == d);
        names.insert(PostClassText(c).name);
    }
    EXPECT_EQ(names, (std::set<std::string_view>{"T0", "T1", "S", "M", "L"}));
    EXPECT_EQ(PostClassText(TPostClass::T1).subscript, "T₁");
    EXPECT_EQ(PostClassText(TPostClass::S).predicate, "самодвойственна");
}

TEST(Texts, SignsOfOperations) {
    // In the formula language an operation is written as its own character.
    for (char op : std::string_view("^v+>~|<")) EXPECT_EQ(OperationSign(TNotation::Formula, op), std::string(1, op));
    EXPECT_EQ(OperationSign(TNotation::Course, '>'), " → ");
    EXPECT_EQ(OperationSign(TNotation::Course, 'v'), Tokens(TNotation::Course).disjunction);
    EXPECT_EQ(OperationSign(TNotation::Course, '!'), "");
    EXPECT_EQ(OperationSign(TNotation::Formula, 'x'), "");
}

}  // namespace

// How far an unproven form may be from the minimum, in words.
TEST(MinimalForm, GapText) {
    const std::pair<int64_t, const char*> cases[] = {
        {1, "Не более чем на 1 литерал больше минимума"},
        {3, "Не более чем на 3 литерала больше минимума"},
        {12, "Не более чем на 12 литералов больше минимума"},
        {21, "Не более чем на 21 литерал больше минимума"},
        {139, "Не более чем на 139 литералов больше минимума"},
    };
    for (const auto& [gap, text] : cases) EXPECT_EQ(GapText(gap), text);
    EXPECT_TRUE(GapText(0).starts_with("Литералов в ней не больше минимума"));
}
