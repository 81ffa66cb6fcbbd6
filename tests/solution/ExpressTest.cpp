// Expressions in a basis or a system of functions, checked against the
// truth tables through the program's own evaluator and through their
// circuit evaluated gate by gate, with the elements and the depth counted
// here again from the formula's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "FormulaGenerator.h"
#include "engine/FormulaSyntax.h"
#include "engine/TruthError.h"
#include "function/Analysis.h"
#include "solution/Express.h"

using namespace truth;

namespace {

constexpr std::string_view kZeroToken = "(x1+x1)", kOneToken = "(x1~x1)";

TBitFunction FunctionOfRow(int n, uint64_t values) {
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

// A fully bracketed formula read again: every operation's text once, and the
// deepest nesting of operations. The program's constants, (x1+x1) and
// (x1~x1), are inputs when their operator is none of the formula's own.
class TFormulaShape {
public:
    TFormulaShape(const std::string& s, std::string_view operators) : s_(s), operators_(operators) {
        depth = Expression().second;
        EXPECT_EQ(at_, s_.size()) << s_;
    }
    std::set<std::string> operations;
    int depth = 0;

private:
    using TPart = std::pair<std::string, int>;

    TPart Expression() {
        TPart left = Term();
        if (at_ < s_.size() && s_[at_] != ')') {
            const char op = s_[at_++];
            TPart right = Term();
            TPart whole{left.first + op + right.first, std::max(left.second, right.second) + 1};
            operations.insert(whole.first);
            return whole;
        }
        return left;
    }
    TPart Term() {
        if (at_ >= s_.size()) {
            ADD_FAILURE() << "cut short: " << s_;
            return {"", 0};
        }
        const char c = s_[at_];
        if (c == 'x') {
            size_t end = at_ + 1;
            while (end < s_.size() && truth::IsDigit(s_[end])) ++end;
            TPart var{s_.substr(at_, end - at_), 0};
            at_ = end;
            return var;
        }
        if (c == '!') {
            ++at_;
            TPart inner = Term();
            EXPECT_FALSE(inner.first.starts_with('!')) << "!! in " << s_;
            TPart whole{"!" + inner.first, inner.second + 1};
            operations.insert(whole.first);
            return whole;
        }
        EXPECT_EQ(c, '(') << s_ << " at " << at_;
        for (std::string_view token : {kZeroToken, kOneToken})
            if (s_.compare(at_, token.size(), token) == 0 && operators_.find(token[3]) == std::string_view::npos) {
                at_ += token.size();
                return {std::string(token), 0};
            }
        ++at_;
        TPart inner = Expression();
        EXPECT_LT(at_, s_.size()) << s_;
        ++at_;
        return {"(" + inner.first + ")", inner.second};
    }

    const std::string& s_;
    std::string_view operators_;
    size_t at_ = 0;
};

// The course text turned back into the formula language sign by sign.
std::string FormulaOfText(std::string text) {
    const std::pair<std::string, std::string> signs[] = {
        {"¬", "!"}, {" ∧ ", "^"}, {" ∨ ", "v"}, {" ⊕ ", "+"}, {" → ", ">"}, {" ↔ ", "~"}, {" | ", "|"}, {" ↓ ", "<"}};
    for (const auto& [from, to] : signs)
        for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool constant =
            (text[i] == '0' || text[i] == '1') && (i == 0 || (text[i - 1] != 'x' && !truth::IsDigit(text[i - 1])));
        if (constant) out += text[i] == '0' ? kZeroToken : kOneToken;
        else out += text[i];
    }
    return out;
}

// The formula without the program's constants uses only these characters.
void ExpectOnlyCharacters(const std::string& formula, std::string_view operators) {
    std::string rest = formula;
    for (std::string_view token : {kZeroToken, kOneToken})
        if (operators.find(token[3]) == std::string_view::npos)
            for (size_t at; (at = rest.find(token)) != std::string::npos;) rest.erase(at, token.size());
    for (char c : rest)
        EXPECT_TRUE(c == 'x' || c == '(' || c == ')' || truth::IsDigit(c) ||
                    operators.find(c) != std::string_view::npos)
            << "«" << c << "» in " << formula;
}

// The circuit computes f, and its elements and depth are those of the
// formula read again.
void CheckCircuit(const TBitFunction& f, const TExpression& e, std::string_view operators) {
    EXPECT_EQ(e.circuit.Function(), f) << e.formula;
    const TFormulaShape shape(e.formula, operators);
    EXPECT_EQ(e.circuit.Elements(), static_cast<int>(shape.operations.size())) << e.formula;
    EXPECT_EQ(e.circuit.Depth(), shape.depth) << e.formula;
    // The circuit model's own reading of the formula over the basis, its
    // constants as 0 and 1, counts the same.
    std::string basisFormula = e.formula;
    for (std::string_view token : {kZeroToken, kOneToken})
        if (operators.find(token[3]) == std::string_view::npos)
            for (size_t at; (at = basisFormula.find(token)) != std::string::npos;)
                basisFormula.replace(at, token.size(), token == kZeroToken ? "0" : "1");
    const TCircuit read = CircuitOfBasisFormula(basisFormula, f.Variables());
    EXPECT_EQ(read.Elements(), e.circuit.Elements()) << basisFormula;
    EXPECT_EQ(read.Depth(), e.circuit.Depth()) << basisFormula;
}

void CheckInBasis(const TBitFunction& f, const TBasisInfo& basis) {
    SCOPED_TRACE("basis " + std::string(basis.name) + ", f = " + VectorOf(f));
    const TExpression e = ExpressInBasis(f, basis.basis);
    EXPECT_EQ(FormulaFunction(f.Variables(), e.formula), f) << e.formula;
    ExpectOnlyCharacters(e.formula, basis.operators);
    EXPECT_EQ(FormulaOfText(e.text), e.formula) << e.text;
    CheckCircuit(f, e, basis.operators);
    // The circuit has the basis' elements, and of the constants its own alone.
    const std::vector<TGateKind> gates = BasisGates(basis.basis);
    for (const TCircuitNode& node : e.circuit.nodes) {
        if (node.IsGate()) EXPECT_NE(std::find(gates.begin(), gates.end(), node.kind), gates.end()) << e.formula;
        else if (node.kind == TGateKind::Constant)
            EXPECT_EQ(BasisConstant(basis.basis), std::optional<bool>(node.value)) << e.formula;
    }
}

TEST(ExpressInBasis, EveryFunctionOfUpToThreeVariables) {
    for (const TBasisInfo& basis : Bases())
        for (int n = 1; n <= 3; ++n)
            for (uint64_t v = 0; v < (uint64_t{1} << (1 << n)); ++v) CheckInBasis(FunctionOfRow(n, v), basis);
}

TEST(ExpressInBasis, RandomFunctionsOfFourToSixVariables) {
    std::mt19937 rng(20270103);
    for (const TBasisInfo& basis : Bases())
        for (int n = 4; n <= 6; ++n)
            for (int k = 0; k < 6; ++k) CheckInBasis(RandomFunction(n, rng), basis);
}

// Textbook answers, and the constants built in bases that have none.
TEST(ExpressInBasis, KnownExpressions) {
    struct TCase {
        const char* basis;
        const char* vector;
        const char* formula;
        int64_t elements;
        int depth;
    } cases[] = {
        {"|", "0001", "(x1|x2)|(x1|x2)", 2, 2},
        {"|", "0111", "(x1|x1)|(x2|x2)", 3, 2},
        {"|", "11", "x1|(x1|x1)", 2, 2},
        {"<", "00", "x1<(x1<x1)", 2, 2},
        {"^!", "10", "!x1", 1, 1},
        {"v!", "0001", "!(!x1v!x2)", 4, 3},
        {">!", "0111", "!x1>x2", 2, 2},
        {">0", "10", "x1>(x1+x1)", 1, 1},
        {">0", "11", "x1>x1", 1, 1},
        {"+^1", "10", "x1+(x1~x1)", 1, 1},
        {"+^1", "0110", "x1+x2", 1, 1},
        {"|", "01", "x1", 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.basis) + " " + c.vector);
        const TExpression e = ExpressInBasis(VectorFunction(c.vector), *BasisByName(c.basis));
        EXPECT_EQ(e.formula, c.formula);
        EXPECT_EQ(e.circuit.Elements(), c.elements);
        EXPECT_EQ(e.circuit.Depth(), c.depth);
    }
}

// The step of a basis states how it writes each operation it lacks: every
// identity holds, by the program's evaluator, and none is the basis' own
// operation written again ("¬x1 = ¬x1").
TEST(ExpressInBasis, StepsStateTrueIdentitiesOnly) {
    // A DNF, a CNF and a polynomial each win somewhere among these.
    const char* const vectors[] = {"0111", "0001", "0110", "10010110", "01101000"};
    for (const TBasisInfo& basis : Bases())
        for (const char* vector : vectors) {
            const TBitFunction f = VectorFunction(vector);
            const TExpression e = ExpressInBasis(f, basis.basis);
            SCOPED_TRACE(std::string(basis.name) + " " + vector);
            ASSERT_EQ(e.steps.size(), 1u);
            const std::string& step = e.steps[0];
            const size_t from = step.find(": "), to = step.find("; их подстановка");
            ASSERT_NE(from, std::string::npos) << step;
            ASSERT_NE(to, std::string::npos) << step;
            std::vector<std::string> identities;
            for (size_t at = from + 2; at < to;) {
                const size_t comma = std::min(step.find(", ", at), to);
                identities.push_back(step.substr(at, comma - at));
                at = comma + 2;
            }
            EXPECT_FALSE(identities.empty()) << step;
            for (const std::string& identity : identities) {
                const size_t equals = identity.find(" = ");
                ASSERT_NE(equals, std::string::npos) << identity;
                const std::string left = identity.substr(0, equals), right = identity.substr(equals + 3);
                EXPECT_NE(left, right) << step;
                EXPECT_EQ(FormulaFunction(2, FormulaOfText(right)), FormulaFunction(2, FormulaOfText(left)))
                    << identity;
            }
        }
}

TEST(ExpressInBasis, UnknownBasisNames) {
    for (const char* name : {"", "!", "^", "v", "!^", "+^", "|<", "> 0"}) EXPECT_FALSE(BasisByName(name)) << name;
}

std::vector<TSystemFunction> System(std::initializer_list<const char*> given) {
    std::vector<TSystemFunction> system;
    for (const char* g : given) system.emplace_back(g);
    return system;
}

// The characters the functions' own formulas are written with.
std::string SystemOperators(const std::vector<TSystemFunction>& system) {
    std::string ops;
    for (const TSystemFunction& s : system)
        for (char c : s.formula)
            if (c != 'x' && c != '(' && c != ')' && !truth::IsDigit(c)) ops += c;
    return ops;
}

TEST(ExpressInSystem, CompleteSystemsGiveEveryFunctionOfUpToThreeVariables) {
    const std::vector<std::vector<TSystemFunction>> systems = {
        System({"x1>x2", "0"}),
        System({"x1^x2", "x1+x2", "1"}),
        System({"1110"}),
        System({"10", "0001"}),
        System({"x1>x2>x3", "!x1"}),
        System({"(x1^x2)v(x1^x3)v(x2^x3)", "!x1", "0"}),
        System({"x1|x2"}),
        System({"x1<x2"}),
        System({"01101001", "x1^x2", "!x1"}),
    };
    for (const auto& system : systems) {
        const std::string ops = SystemOperators(system);
        for (int n = 1; n <= 3; ++n)
            for (uint64_t v = 0; v < (uint64_t{1} << (1 << n)); ++v) {
                const TBitFunction f = FunctionOfRow(n, v);
                SCOPED_TRACE(SystemFunctionText(system, 0) + ", f = " + VectorOf(f));
                const TExpression e = ExpressInSystem(f, system);
                EXPECT_EQ(FormulaFunction(n, e.formula), f) << e.formula;
                ExpectOnlyCharacters(e.formula, ops);
                EXPECT_EQ(FormulaOfText(e.text), e.formula) << e.text;
                CheckCircuit(f, e, ops);
                EXPECT_FALSE(e.steps.empty());
            }
    }
}

// The majority with the constant 0 gives x1 ∧ x2 = maj(0, x1, x2): the
// gates of its formula that the 0 decides are left out, so no constant is
// left in a circuit of a function that is not one.
TEST(ExpressInSystem, SubstitutedConstantsLeaveNoIdleElements) {
    const auto system = System({"(x1^x2)v(x1^x3)v(x2^x3)", "!x1", "0"});
    for (uint64_t v = 1; v + 1 < 256; ++v) {
        const TBitFunction f = FunctionOfRow(3, v);
        const TExpression e = ExpressInSystem(f, system);
        for (const TCircuitNode& node : e.circuit.nodes)
            EXPECT_NE(node.kind, TGateKind::Constant) << VectorOf(f) << ": " << e.formula;
    }
}

TEST(ExpressInSystem, RandomFunctionsOfSixVariables) {
    std::mt19937 rng(7);
    const auto system = System({"x1>x2", "0"});
    for (int k = 0; k < 4; ++k) {
        const TBitFunction f = RandomFunction(6, rng);
        const TExpression e = ExpressInSystem(f, system);
        EXPECT_EQ(FormulaFunction(6, e.formula), f) << e.formula;
        CheckCircuit(f, e, ">");
    }
}

// The steps name the classic constructions: ¬x = x → 0 from {→, 0}.
TEST(ExpressInSystem, StepsOfImplicationAndZero) {
    const auto system = System({"x1>x2", "0"});
    const TExpression e = ExpressInSystem(VectorFunction("0001"), system);
    std::string all;
    for (const std::string& s : e.steps) all += s + "\n";
    EXPECT_NE(all.find("константа 0 = 0"), std::string::npos) << all;
    EXPECT_NE(all.find("¬x1 = x1 → 0"), std::string::npos) << all;
    EXPECT_NE(all.find("f1"), std::string::npos) << all;
    EXPECT_EQ(SystemFunctionText(system, 0), "f1(x1, x2) = x1 → x2");
    EXPECT_EQ(SystemFunctionText(system, 1), "f2 = 0");
}

TEST(ExpressInSystem, IncompleteSystemsNameTheClass) {
    struct TCase {
        std::vector<TSystemFunction> system;
        std::vector<std::string> classes;
    } cases[] = {
        {System({"(x1^x2)v(x1^x3)v(x2^x3)", "!x1"}), {"S"}},
        {System({"x1^x2", "x1vx2"}), {"T0", "T1", "M"}},
        {System({"x1+x2", "1"}), {"L"}},
        {System({"0111"}), {"T0", "T1", "M"}},
        {System({"x1>x2"}), {"T1"}},
    };
    for (const TCase& c : cases) {
        try {
            ExpressInSystem(VectorFunction("0110"), c.system);
            ADD_FAILURE() << "complete: " << SystemFunctionText(c.system, 0);
        } catch (const TruthError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("не полна"), std::string::npos) << message;
            for (const std::string& name : c.classes) EXPECT_NE(message.find(name), std::string::npos) << message;
        }
    }
}

TEST(ExpressInSystem, BadFunctionsOfTheSystem) {
    for (const char* given : {"011", "x1^", "x17", "(x1", "x1x2x3", ""}) {
        EXPECT_THROW(TSystemFunction{given}, TruthError) << given;
    }
}

// A function written by a long formula nests it in itself: past the limit
// the expression stops with a message, without writing the text. (x1 | x2
// written so that no operand is idle: every use of it copies each argument
// four times.)
TEST(ExpressInSystem, TooLongStopsWithAMessage) {
    const auto system = System({"((x1vx2)^(x1v!x2))|((x2vx1)^(x2v!x1))"});
    try {
        ExpressInSystem(VectorFunction("01101001100101101001011001101001"), system);
        ADD_FAILURE() << "no limit";
    } catch (const TruthError& e) {
        EXPECT_NE(std::string(e.what()).find("длиннее"), std::string::npos) << e.what();
    }
}

// A function of the system by any formula, odd shapes of the rewriting
// ("!!" in brackets, chains in pairs) included, is copied into the
// expression with the meaning its formula has.
TEST(ExpressInSystem, RandomFormulasKeepTheirMeaning) {
    truth::testing::FormulaGenerator gen(11);
    int checked = 0;
    for (int k = 0; k < 600; ++k) {
        const std::string formula = gen.WellFormed(gen.Pick(1, 4), 4);
        TBitFunction f(4);
        try {
            f = FormulaFunction(4, formula);
        } catch (const TruthError&) {
            continue;
        }
        // x1 | x2 makes the system complete; f, as a function of x1..x4, is
        // expressed through its own formula wherever that is shorter.
        std::vector<TSystemFunction> system;
        try {
            system = System({formula.c_str(), "x1|x2"});
        } catch (const TruthError&) {
            continue;  // no variable past x4 in it
        }
        const TBitFunction& g = system[0].function;
        const TExpression e = ExpressInSystem(g, system);
        EXPECT_EQ(FormulaFunction(g.Variables(), e.formula), g) << formula << " written " << e.formula;
        EXPECT_EQ(system[0].circuit.Function(), g) << formula;
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
