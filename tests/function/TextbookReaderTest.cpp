#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/TruthError.h"
#include "function/Analysis.h"
#include "function/TextbookReader.h"

namespace truth::test {
namespace {

// The vector of a read formula as the program's engine computes it.
std::string EngineVector(const TTextbookFormulas& read, size_t which = 0) {
    const TBitFunction f = FormulaFunction(read.variables, read.program.at(which));
    std::string v;
    for (int64_t r = 0; r < f.Rows(); ++r) v += f.At(r) ? '1' : '0';
    return v;
}

TTextbookFormulas Read(const std::string& text) { return ReadTextbookFormulas({text}); }

// Priorities, associativity and every spelling, against vectors worked out
// by hand from the textbook's definitions (rows 00.., x1 the highest bit).
TEST(TextbookReader, GivesTheTextbooksFunction) {
    struct TCase {
        const char* formula;
        const char* vector;
    };
    const TCase cases[] = {
        {"x ∧ y", "0001"},
        {"x & y", "0001"},
        {"x · y", "0001"},
        {"x*y", "0001"},
        {"xy", "0001"},
        {"x ∨ y", "0111"},
        {"x v y", "0111"},
        {"x ⊕ y", "0110"},
        {"x + y", "0110"},
        {"x → y", "1101"},
        {"x -> y", "1101"},
        {"x => y", "1101"},
        {"x ↔ y", "1001"},
        {"x ≡ y", "1001"},
        {"x <-> y", "1001"},
        {"x ~ y", "1001"},
        {"x | y", "1110"},
        {"x ↑ y", "1110"},
        {"x ↓ y", "1000"},
        {"¬x", "10"},
        {"!x", "10"},
        {"x'", "10"},
        {"¬¬x", "01"},
        {"x''", "01"},
        {"x’", "10"},
        {"x′ ∧ y", "0100"},
        // A bar over the operand, pasted as a combining overline or macron.
        {"x\u0305 ∨ y", "1101"},
        {"(x ∨ y)\u0304", "1000"},
        {"(x ∨ y)'", "1000"},
        {"1", "11"},
        {"0", "00"},
        {"x ∧ 1", "01"},
        {"¬0 ∧ x", "01"},
        // ¬ binds tighter than ∧: ¬x ∧ y, not ¬(x ∧ y).
        {"¬x ∧ y", "0100"},
        {"¬xy", "0100"},
        {"x¬y", "0010"},
        // ∧ before ⊕ before ∨.
        {"x ∨ y ∧ z", "00011111"},
        {"x ⊕ y ∧ z", "00011110"},
        {"x ∨ y ⊕ z", "01101111"},
        {"x ⊕ y ∨ z", "01111101"},
        // ∨ before → before ≡.
        {"x → y ∨ z", "11110111"},
        {"x ∨ y → z", "11010101"},
        {"x → y ≡ z", "01011001"},
        {"x ≡ y → z", "00101101"},
        // → goes from the right: x → (y → z).
        {"x → y → z", "11111101"},
        {"(x → y) → z", "01011101"},
        // ≡ before | before ↓.
        {"x | y ≡ z", "11110110"},
        {"x ↓ y | z", "00010000"},
        // The task as it is written.
        {"f = (x ∨ y) → ¬z ⊕ x", "11100101"},
        {"f(x, y, z) = (x ∨ y) → ¬z ⊕ x", "11100101"},
        // The list fixes the order: here z is the first variable.
        {"f(z, y, x) = (x ∨ y) → ¬z ⊕ x", "10101101"},
        {"x(y ∨ z)", "00000111"},
        {"(x ∨ y)(x ∨ z)", "00011111"},
        {"x1 ∧ ¬x2", "0010"},
        {"x₁ ∨ x₂x₃", "00011111"},
        {"x_1 ⊕ x_2", "0110"},
        {"x1x2", "0001"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(EngineVector(Read(c.formula)), c.vector) << Read(c.formula).program[0];
    }
}

// Every pair of binary signs in "x A y B z" and "¬x A y", against the
// grouping the priorities give: the higher one first, the same one from the
// left but → from the right; a chain of | or of ↓ is refused.
TEST(TextbookReader, EveryPairOfSignsGroupsByPriority) {
    struct TSign {
        const char* text;
        int level;  // higher binds tighter
        bool (*apply)(bool, bool);
    };
    const TSign signs[] = {
        {"∧", 6, [](bool a, bool b) { return a && b; }},
        {"⊕", 5, [](bool a, bool b) { return a != b; }},
        {"∨", 4, [](bool a, bool b) { return a || b; }},
        {"→", 3, [](bool a, bool b) { return !a || b; }},
        {"≡", 2, [](bool a, bool b) { return a == b; }},
        {"|", 1, [](bool a, bool b) { return !(a && b); }},
        {"↓", 0, [](bool a, bool b) { return !(a || b); }},
    };
    for (const TSign& a : signs) {
        for (const TSign& b : signs) {
            const std::string text = std::string("x ") + a.text + " y " + b.text + " z";
            SCOPED_TRACE(text);
            if (&a == &b && a.level <= 1) {
                EXPECT_THROW(Read(text), FormulaError);
                continue;
            }
            const bool leftFirst = a.level > b.level || (a.level == b.level && a.level != 3);
            std::string expected;
            for (int row = 0; row < 8; ++row) {
                const bool x = row & 4, y = row & 2, z = row & 1;
                expected += (leftFirst ? b.apply(a.apply(x, y), z) : a.apply(x, b.apply(y, z))) ? '1' : '0';
            }
            EXPECT_EQ(EngineVector(Read(text)), expected) << Read(text).program[0];
        }
        const std::string negated = std::string("¬x ") + a.text + " y";
        std::string expected;
        for (int row = 0; row < 4; ++row) expected += a.apply(!(row & 2), row & 1) ? '1' : '0';
        EXPECT_EQ(EngineVector(Read(negated)), expected) << negated;
    }
}

// The text written is fully bracketed, the outer pair left out, in the program's signs.
TEST(TextbookReader, WritesTheProgramsLanguage) {
    struct TCase {
        const char* formula;
        const char* program;
        int variables;
        const char* names;
    };
    const TCase cases[] = {
        {"(x ∨ y) → ¬z ⊕ x", "(x1vx2)>(!x3+x1)", 3, "x → x1, y → x2, z → x3"},
        {"x → y → z → t", "x1>(x2>(x3>x4))", 4, "x → x1, y → x2, z → x3, t → x4"},
        {"a ∧ b ∧ c", "(x1^x2)^x3", 3, "a → x1, b → x2, c → x3"},
        {"¬¬x1", "!(!x1)", 1, ""},
        {"1", "(x1~x1)", 1, ""},
        {"x1 ∨ 0", "x1v(x1+x1)", 1, ""},
        // Numbered x keep their numbers, a gap included.
        {"x1 ∧ x3", "x1^x3", 3, ""},
        {"x₂", "x2", 2, ""},
        {"f(x, y, z, w) = y", "x2", 4, "x → x1, y → x2, z → x3, w → x4"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.formula);
        const TTextbookFormulas r = Read(c.formula);
        EXPECT_EQ(r.program[0], c.program);
        EXPECT_EQ(r.variables, c.variables);
        EXPECT_EQ(r.NamesText(), c.names);
    }
}

// Without a list, each kind of names in its own order: x, y, z, t, u, w;
// the other letters by the alphabet; one letter's numbers rising (x0 among
// them shifts the rest).
TEST(TextbookReader, NumbersVariablesInTheCoursesOrder) {
    struct TCase {
        const char* formula;
        const char* names;
    };
    const TCase cases[] = {
        {"t ∨ z ∨ y ∨ x", "x → x1, y → x2, z → x3, t → x4"},
        {"w u t", "t → x1, u → x2, w → x3"},
        {"c ∨ a ∨ b", "a → x1, b → x2, c → x3"},
        {"q ∨ p ∨ r", "p → x1, q → x2, r → x3"},
        {"T ∨ Y ∨ X", "X → x1, Y → x2, T → x3"},
        {"B ∨ A", "A → x1, B → x2"},
        {"x0 ∨ x1", "x0 → x1, x1 → x2"},
        {"y2 ∨ y1", "y1 → x1, y2 → x2"},
        {"x2 ∨ x10", ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(Read(c.formula).NamesText(), c.names) << c.formula;
    // A list orders names of any kinds.
    EXPECT_EQ(Read("f(a, x, x1, B) = x ∨ a ∨ B ∨ x1").NamesText(), "a → x1, x → x2, x1 → x3, B → x4");
}

// Names of two kinds without a list: which one is x1 is not the reader's to guess.
TEST(TextbookReader, RefusesNamesOfTwoKindsWithoutAList) {
    struct TCase {
        std::vector<std::string> formulas;
        int position;
        const char* message;
    };
    const TCase cases[] = {
        {{"a ∨ x"},
         5,
         "Переменные «a» (позиция 1) и «x» (позиция 5) названы по-разному: a, b, c… и x, y, z…; какая из них x1, не "
         "ясно — задайте порядок списком в начале: f(a, x) = …"},
        {{"x ∧ x1"},
         5,
         "Переменные «x» (позиция 1) и «x1» (позиция 5) названы по-разному: x, y, z… и x1, x2, x3…; какая из них x1, "
         "не ясно — задайте порядок списком в начале: f(x, x1) = …"},
        {{"x1 ∨ y2"},
         6,
         "Переменные «x1» (позиция 1) и «y2» (позиция 6) названы по-разному: x1, x2, x3… и y1, y2, y3…"},
        {{"b ∨ B"}, 5, "Переменные «b» (позиция 1) и «B» (позиция 5) названы по-разному: a, b, c… и A, B, C…"},
        {{"X ∨ y"}, 5, "Переменные «X» (позиция 1) и «y» (позиция 5) названы по-разному: X, Y, Z… и x, y, z…"},
        {{"¬(x₁ ∨ x_2) ∧ y"}, 15, "Переменные «x1» (позиция 3) и «y» (позиция 15)"},
        // Formulas read together: the place names the formula.
        {{"x ∧ y", "x1"}, 1, "Переменные «x» (формула 1, позиция 1) и «x1» (формула 2, позиция 1) названы по-разному"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.formulas.back());
        try {
            ReadTextbookFormulas(c.formulas);
            ADD_FAILURE() << "read";
        } catch (const FormulaError& e) {
            EXPECT_EQ(e.Position(), c.position);
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
        }
    }
}

// Formulas read together share one numbering: y is x2 in both.
TEST(TextbookReader, FormulasReadTogetherShareTheVariables) {
    const TTextbookFormulas r = ReadTextbookFormulas({"x ∧ y", "y"});
    EXPECT_EQ(r.variables, 2);
    EXPECT_EQ(EngineVector(r, 0), "0001");
    EXPECT_EQ(EngineVector(r, 1), "0101");
    const TTextbookFormulas listed = ReadTextbookFormulas({"y", "f(y, x) = x"});
    EXPECT_EQ(EngineVector(listed, 0), "0011");
    EXPECT_EQ(EngineVector(listed, 1), "0101");
}

// Every fault is named at its character, counted from 1 with blanks.
TEST(TextbookReader, ErrorsNameThePosition) {
    struct TCase {
        std::vector<std::string> formulas;
        int position;
        const char* message;
    };
    const TCase cases[] = {
        {{"x ж y"}, 3, "«ж» в позиции 3 не входит в запись формул: ни в запись из учебника, ни в запись программы"},
        // Counted in characters: ¬, ∧, ⊕ and ₁ are one each.
        {{"¬x ∧ y ⊕ ж"},
         10,
         "«ж» в позиции 10 не входит в запись формул: ни в запись из учебника, ни в запись программы"},
        {{"x₁ ∨ x₂ ∧"}, 10, "Формула оборвана: в позиции 10 нужен операнд"},
        {{"x₁ → (y"}, 6, "Скобка «(» в позиции 6 не закрыта"},
        {{"x ∧"}, 4, "Формула оборвана: в позиции 4 нужен операнд"},
        {{"∧ x"}, 1, "Знаку операции в позиции 1 не хватает операнда слева"},
        {{"(x ∨ y"}, 1, "Скобка «(» в позиции 1 не закрыта"},
        {{"x ∨ y)"}, 6, "Скобка «)» в позиции 6 не была открыта или закрывает пустое"},
        {{"x ∧ ()"}, 5, "Пустые скобки «()» в позиции 5"},
        {{"x | y | z"}, 7, "Цепочка «|» без скобок в позиции 7 неоднозначна: расставьте скобки, например (x | y) | z"},
        {{"x ↓ y ↓ z"}, 7, "Цепочка «↓» без скобок в позиции 7 неоднозначна: расставьте скобки, например (x ↓ y) ↓ z"},
        {{"x = y = z"}, 7, "Знак «=» в позиции 7 — только после имени функции в начале, как в «f(x, y) = x ∨ y»"},
        {{"x, y"}, 2, "Запятая в позиции 2 — только в списке переменных функции: f(x, y) ="},
        {{"2 ∧ x"}, 1, "Цифра «2» в позиции 1 без буквы: константы — 0 и 1, переменная с номером пишется x2"},
        {{"x123"}, 2, "Номер переменной в позиции 2 длиннее двух цифр: номера — от 0 до 99"},
        {{"x_ ∧ y"}, 2, "После «_» в позиции 2 нужен номер переменной"},
        {{"f(x, x) = x"}, 6, "Переменная «x» в позиции 6 уже есть в списке переменных функции"},
        {{"f(x, y) = x ∧ z"}, 15, "Переменной «z» в позиции 15 нет в списке переменных функции (x, y)"},
        {{"f = "}, 5, "Формула пуста после «=»"},
        {{""}, 1, "Формула пуста"},
        {{"'x"}, 1, "Штрих «'» в позиции 1 ставится после операнда: x'"},
        {{"x\xff"}, 2, "байт с кодом 0xFF в позиции 2: это не знак UTF-8"},
        {{"f(x) = x", "g(y) = y"}, 3, "Список переменных (y) в позиции 3 не тот, что у первой формулы: (x)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.formulas.back());
        try {
            ReadTextbookFormulas(c.formulas);
            ADD_FAILURE() << "read";
        } catch (const FormulaError& e) {
            EXPECT_EQ(e.Position(), c.position);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Deep nesting is refused, never a stack overflow.
TEST(TextbookReader, RefusesTooDeepFormulas) {
    for (const std::string& text :
         {std::string(100000, '(') + "x" + std::string(100000, ')'), std::string(100000, '!') + "x", [] {
              std::string s = "x";
              for (int i = 0; i < 100000; ++i) s += "→x";
              return s;
          }()}) {
        EXPECT_THROW(Read(text), FormulaError);
    }
    EXPECT_EQ(EngineVector(Read(std::string(400, '(') + "x" + std::string(400, ')'))), "01");
    // A long product is nested as deep in the text written, which reads back the same.
    EXPECT_THROW(Read(std::string(100000, 'x')), FormulaError);
    const std::string written = Read(std::string(480, 'x')).program[0];
    EXPECT_EQ(written.substr(0, 3), "(((");
    EXPECT_EQ(Read(written).program[0], written);
    // A chain of → groups from the right: each step is a bracket and a right
    // operand in the text written, which still reads back.
    std::string chain = "x";
    for (int i = 0; i < 480; ++i) chain += "→x";
    const std::string arrows = Read(chain).program[0];
    EXPECT_EQ(arrows.substr(0, 5), "x1>(x");
    EXPECT_EQ(Read(arrows).program[0], arrows);
    // A constant is written as an operation, one level deeper than itself.
    std::string constants = "x";
    for (int i = 0; i < 499; ++i) constants += "∧1";
    EXPECT_THROW(Read(constants), FormulaError);
    constants.resize(constants.size() - std::string("∧1").size());
    const std::string ones = Read(constants).program[0];
    EXPECT_EQ(Read(ones).program[0], ones);
}

// Random formulas, written with only the brackets the priorities need and a
// random spelling of each sign, against the values of their own tree.
class TRandomFormula {
public:
    explicit TRandomFormula(unsigned seed) : rng_(seed) {}

    struct TNode {
        char op;  // 'x' variable, 'c' constant, '!' negation, else a binary: ^ + V > ~ | <
        int var = 0;
        bool value = false;
        std::vector<TNode> kids;
    };

    // Six names of one kind, each spelt one of a few ways.
    static constexpr int kNames = 6;
    static constexpr int kKinds = 3;
    static constexpr const char* kCanonical[kKinds][kNames] = {
        {"x", "y", "z", "t", "u", "w"}, {"a", "b", "c", "d", "e", "g"}, {"x1", "x2", "x3", "x4", "x5", "x6"}};
    int kind = 0;

    TNode Make(int depth) {
        const int pick = Pick(depth <= 0 ? 3 : 12);
        if (pick < 2) return TNode{'x', Pick(kNames), false, {}};
        if (pick == 2) return TNode{'c', 0, Pick(2) == 1, {}};
        if (pick == 3) return TNode{'!', 0, false, {Make(depth - 1)}};
        static constexpr char kOps[] = {'^', '+', 'V', '>', '~', '|', '<'};
        const char op = kOps[Pick(7)];
        TNode a = Make(depth - 1), b = Make(depth - 1);
        return TNode{op, 0, false, {std::move(a), std::move(b)}};
    }

    // vars[k]: the value of name k.
    static bool Eval(const TNode& n, const std::vector<bool>& vars) {
        switch (n.op) {
            case 'x': return vars[static_cast<size_t>(n.var)];
            case 'c': return n.value;
            case '!': return !Eval(n.kids[0], vars);
            default: break;
        }
        const bool a = Eval(n.kids[0], vars), b = Eval(n.kids[1], vars);
        switch (n.op) {
            case '^': return a && b;
            case '+': return a != b;
            case 'V': return a || b;
            case '>': return !a || b;
            case '~': return a == b;
            case '|': return !(a && b);
            default: return !(a || b);
        }
    }

    std::string Write(const TNode& n) {
        switch (n.op) {
            case 'x': {
                const std::string name = kCanonical[kind][n.var];
                if (kind != 2) return name;
                // x1, x₁ or x_1.
                const int spelling = Pick(3);
                if (spelling == 0) return name;
                if (spelling == 1) return "x_" + name.substr(1);
                return "x" + std::string("\xE2\x82") + static_cast<char>(0x80 + (name[1] - '0'));
            }
            case 'c': return n.value ? "1" : "0";
            case '!': {
                const TNode& kid = n.kids[0];
                const std::string inner = Level(kid) == kLeaf ? Write(kid) : "(" + Write(kid) + ")";
                // x' after a variable or a bracket (not after a constant: 1' reads oddly but would do).
                if (Pick(3) == 0 && kid.op != '!') return inner + "'";
                return std::string(Pick(2) ? "¬" : "!") + inner;
            }
            default: break;
        }
        const int level = Level(n);
        const TNode &a = n.kids[0], &b = n.kids[1];
        // Same level: the associative ones need no brackets, → only on the left,
        // | and ↓ always (a chain of them is refused).
        const bool associative = n.op == '^' || n.op == '+' || n.op == 'V' || n.op == '~';
        const bool bracketA = Level(a) < level || (Level(a) == level && !associative);
        const bool bracketB = Level(b) < level || (Level(b) == level && !associative && n.op != '>');
        std::string left = Write(a), right = Write(b);
        if (bracketA) left = "(" + left + ")";
        if (bracketB) right = "(" + right + ")";
        return left + Sign(n.op) + right;
    }

private:
    static constexpr int kLeaf = 9;

    // Higher binds tighter; a leaf and a negation above every binary.
    static int Level(const TNode& n) {
        switch (n.op) {
            case '^': return 6;
            case '+': return 5;
            case 'V': return 4;
            case '>': return 3;
            case '~': return 2;
            case '|': return 1;
            case '<': return 0;
            default: return kLeaf;
        }
    }

    std::string Sign(char op) {
        switch (op) {
            // Juxtaposition with a blank, so that a 1 after x stays a constant.
            case '^': {
                static constexpr const char* kSigns[] = {" ∧ ", "&", " · ", "*", " ", "^"};
                return kSigns[Pick(6)];
            }
            case '+': return Pick(2) ? " ⊕ " : "+";
            case 'V': return Pick(2) ? " ∨ " : " v ";
            case '>': return Pick(2) ? " → " : "->";
            case '~': return Pick(3) == 0 ? " ≡ " : Pick(2) ? "<->" : " ↔ ";
            case '|': return Pick(2) ? " | " : "↑";
            default: return " ↓ ";
        }
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    std::mt19937 rng_;
};

TEST(TextbookReader, RandomFormulasKeepTheirMeaning) {
    TRandomFormula random(20270103);
    for (int round = 0; round < 600; ++round) {
        random.kind = round % TRandomFormula::kKinds;
        const TRandomFormula::TNode tree = random.Make(1 + round % 6);
        const std::string text = random.Write(tree);
        SCOPED_TRACE(text);
        TTextbookFormulas read;
        ASSERT_NO_THROW(read = Read(text));
        // Which number each name got: by their names in the result.
        const char* const* names = TRandomFormula::kCanonical[random.kind];
        std::vector<int> number(TRandomFormula::kNames, 0);
        for (const TTextbookVariable& v : read.names)
            for (int k = 0; k < TRandomFormula::kNames; ++k)
                if (v.name == names[k]) number[static_cast<size_t>(k)] = v.number;
        const TBitFunction f = FormulaFunction(read.variables, read.program[0]);
        for (int64_t row = 0; row < f.Rows(); ++row) {
            std::vector<bool> vars(TRandomFormula::kNames, false);
            for (int k = 0; k < TRandomFormula::kNames; ++k)
                if (const int m = number[static_cast<size_t>(k)]; m > 0)
                    vars[static_cast<size_t>(k)] = (row >> (read.variables - m)) & 1;
            ASSERT_EQ(f.At(row), TRandomFormula::Eval(tree, vars)) << read.program[0] << ", row " << row + 1;
        }
    }
}

// Automatically: the program's language as it is, anything else the textbook's.
TEST(TextbookReader, DetectsTheNotation) {
    for (const char* program : {"x1^x2", "(x1vx2)>!x3", "x1 x2", "!!x1", "", "x12<x3|x1~x2+x1", "x1(x1)", "^"})
        EXPECT_EQ(DetectNotation(program), TFormulaNotation::Program) << program;
    for (const char* textbook : {"x ∧ y", "x1 & x2", "xy", "x", "x1vx", "a", "x1 -> x2", "f = x1", "x₁", "ж", "x1'"})
        EXPECT_EQ(DetectNotation(textbook), TFormulaNotation::Textbook) << textbook;
}

TEST(TextbookReader, ProgramCharactersAreChecked) {
    EXPECT_NO_THROW(CheckProgramCharacters("(x1 v x2)>!x3~x4|x5<x6+x7^x8"));
    struct TCase {
        const char* formula;
        int position;
        const char* named;
    };
    const TCase cases[] = {
        {"x1 ж x2", 4, "«ж»"}, {"x1&x2", 3, "«&»"}, {"x1∧x2", 3, "«∧»"}, {"x1\tx2\x01", 6, "символ с кодом 1"}};
    for (const TCase& c : cases) {
        try {
            CheckProgramCharacters(c.formula);
            ADD_FAILURE() << c.formula;
        } catch (const FormulaError& e) {
            EXPECT_EQ(e.Position(), c.position) << c.formula;
            EXPECT_EQ(std::string(e.what()),
                      std::string(c.named) + " в позиции " + std::to_string(c.position) +
                          " не входит в запись формул программы: x1..xN, операции ! ^ + v > ~ | < и скобки");
        }
    }
}

// One formula of either notation with its N: the textbook's as read, the
// program's by its highest variable.
TEST(TextbookReader, ReadsAFormulaOfEitherNotation) {
    struct TCase {
        const char* formula;
        TFormulaNotation notation;
        const char* program;
        int variables;
    };
    const TCase cases[] = {
        {"x1 ^ x5", TFormulaNotation::Program, "x1^x5", 5},
        {"!!x1", TFormulaNotation::Program, "!!x1", 1},
        {"x ∧ y", TFormulaNotation::Textbook, "x1^x2", 2},
        {"x1 ∧ x5", TFormulaNotation::Textbook, "x1^x5", 5},
    };
    for (const TCase& c : cases) {
        const TFormulaText text = ReadFormulaText(c.formula);
        EXPECT_EQ(text.notation, c.notation) << c.formula;
        EXPECT_EQ(text.program, c.program) << c.formula;
        EXPECT_EQ(text.variables, c.variables) << c.formula;
    }
    // The program's faults count without the blanks, as its other messages do.
    try {
        ReadFormulaText("x1 ^ (x2");
        ADD_FAILURE();
    } catch (const FormulaError& e) {
        EXPECT_EQ(e.Position(), 4);
    }
}

}  // namespace
}  // namespace truth::test
