// The circuit model against independent definitions: the engine's own
// evaluation of a formula, the function a form gives (FunctionOfForm), and
// the function itself for its Zhegalkin polynomial; its counts against
// circuits counted by hand; its layout against the rules of its geometry.
#include <gtest/gtest.h>

#include <random>

#include "FormulaGenerator.h"
#include "engine/FormulaErrors.h"
#include "engine/TruthError.h"
#include "function/Circuit.h"
#include "function/CircuitLayout.h"
#include "function/MinimalForm.h"

namespace truth {
namespace {

TBitFunction FromBits(int n, uint64_t bits) {
    TBitFunction f(n);
    for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, (bits >> r) & 1);
    return f;
}

TBitFunction Random(int n, std::mt19937& rng) {
    TBitFunction f(n);
    for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, rng() & 1);
    return f;
}

// Every term of a form the circuit reads appears where it stands, so the
// same gate evaluation must give the form's own function.
TMinimalForm RandomForm(int n, bool cnf, std::mt19937& rng) {
    TMinimalForm form;
    form.cnf = cnf;
    form.variables = n;
    const int terms = static_cast<int>(rng() % 9);
    for (int t = 0; t < terms; ++t) {
        const uint32_t care = static_cast<uint32_t>(rng()) & ((1u << n) - 1);
        form.terms.push_back(TTerm{care, static_cast<uint32_t>(rng()) & care});
    }
    return form;
}

TMinimalForm PerfectForm(const TBitFunction& f, bool cnf) {
    TMinimalForm form;
    form.cnf = cnf;
    form.variables = f.Variables();
    const int n = f.Variables();
    for (int64_t r = 0; r < f.Rows(); ++r) {
        if (f.At(r) == cnf) continue;
        uint32_t value = 0;
        for (int i = 0; i < n; ++i)
            if ((r >> (n - 1 - i)) & 1) value |= 1u << i;
        // A product is 1 on its row; a sum is 0 on its row.
        form.terms.push_back(TTerm{(1u << n) - 1, cnf ? ~value & ((1u << n) - 1) : value});
    }
    return form;
}

void ExpectComputes(const TCircuit& c, const TBitFunction& f, const std::string& what) {
    ASSERT_EQ(c.Function(), f) << what;
    // Topological, with one output that everything leads to.
    for (size_t i = 0; i < c.nodes.size(); ++i)
        for (int32_t in : c.nodes[i].inputs) ASSERT_LT(static_cast<size_t>(in), i) << what;
}

TEST(CircuitTest, EveryFunctionOfUpToThreeVariablesByEveryForm) {
    for (int n = 1; n <= 3; ++n) {
        for (uint64_t bits = 0; bits < (uint64_t{1} << (1 << n)); ++bits) {
            const TBitFunction f = FromBits(n, bits);
            const std::string what = "n=" + std::to_string(n) + " vector " + std::to_string(bits);
            ExpectComputes(CircuitOfForm(PerfectForm(f, false)), f, what + " DNF");
            ExpectComputes(CircuitOfForm(PerfectForm(f, true)), f, what + " CNF");
            ExpectComputes(CircuitOfPolynomial(ZhegalkinCoefficients(f)), f, what + " polynomial");
            const std::string formula = MinimalFormText(PerfectForm(f, false), TNotation::Formula);
            ExpectComputes(CircuitOfFormula(formula, n), f, what + " formula " + formula);
        }
    }
}

TEST(CircuitTest, RandomFormsUpToSixVariables) {
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        const int n = 1 + round % 6;
        const bool cnf = round % 2;
        const TMinimalForm form = RandomForm(n, cnf, rng);
        ExpectComputes(CircuitOfForm(form), FunctionOfForm(form), "form " + MinimalFormText(form, TNotation::Formula));
        const TBitFunction f = Random(n, rng);
        ExpectComputes(CircuitOfPolynomial(ZhegalkinCoefficients(f)), f, "polynomial");
        const std::string text = MinimalFormText(form, TNotation::Formula);
        ExpectComputes(CircuitOfFormula(text, n), FunctionOfForm(form), "formula " + text);
    }
}

// The formula's circuit means what the table computes, and fails where the
// table fails, with the same message: chains without brackets, all eight
// operators, constants, odd shapes and noise.
TEST(CircuitTest, FormulaMeansWhatTheTableComputes) {
    testing::FormulaGenerator gen(11);
    int built = 0;
    for (int round = 0; round < 3000; ++round) {
        const int n = 1 + round % 6;
        std::string formula = round % 3 == 2 ? gen.Noise(gen.Pick(1, 14)) : gen.WellFormed(gen.Pick(1, 4), n);
        std::optional<TBitFunction> expected;
        std::string error;
        bool formulaError = false;
        try {
            expected = FormulaFunction(n, formula);
        } catch (const FormulaError& e) {
            error = e.what();
            formulaError = true;
        } catch (const TruthError& e) {
            error = e.what();
        }
        try {
            const TCircuit c = CircuitOfFormula(formula, n);
            ASSERT_TRUE(expected) << formula << " should fail: " << error;
            ExpectComputes(c, *expected, formula);
            ++built;
        } catch (const FormulaError& e) {
            ASSERT_TRUE(formulaError) << formula << ": " << e.what();
            EXPECT_EQ(error, e.what()) << formula;
        } catch (const TruthError& e) {
            ASSERT_FALSE(expected) << formula << ": " << e.what();
            ASSERT_FALSE(formulaError) << formula << ": " << e.what() << " instead of " << error;
        }
    }
    EXPECT_GT(built, 1000);  // the comparison above was not made on failures alone
}

struct TCounted {
    const char* formula;
    int n, elements, depth;
};

TEST(CircuitTest, ElementsAndDepthOfFormulas) {
    const TCounted cases[] = {
        {"x1", 1, 0, 0},
        {"!x1", 1, 1, 1},
        {"x1^1", 1, 1, 1},         // a digit alone is a variable: x1 ∧ x1
        {"(x1vx2)^!x3", 3, 3, 2},  // ∨ and ¬ side by side, then ∧
        {"x1^x2vx1^x2", 2, 2, 2},  // x1 ∧ x2 once, read twice by ∨
        {"x1^x2vx2^x1", 2, 2, 2},  // the same product in the other order
        {"x1>x2vx2>x1", 2, 3, 3},  // v first: (x1 → (x2 ∨ x2)) → x1
        {"x1+x2+x3+x4", 4, 3, 2},  // a chain goes in pairs: (x1 ⊕ x2) ⊕ (x3 ⊕ x4)
        {"!(x1|x2)<(x3~x4)", 4, 4, 3},
        {"!x1^!x1", 1, 2, 2},  // one ¬ for both
        {"((x1))", 1, 0, 0},
    };
    for (const TCounted& c : cases) {
        const TCircuit circuit = CircuitOfFormula(c.formula, c.n);
        EXPECT_EQ(circuit.Elements(), c.elements) << c.formula;
        EXPECT_EQ(circuit.Depth(), c.depth) << c.formula;
        ExpectComputes(circuit, FormulaFunction(c.n, c.formula), c.formula);
    }
}

TEST(CircuitTest, ElementsAndDepthOfForms) {
    TMinimalForm xorDnf{false, 2, {{3, 1}, {3, 2}}};  // x1¬x2 ∨ ¬x1x2
    EXPECT_EQ(CircuitOfForm(xorDnf).Elements(), 5);   // two ¬, two ∧, one ∨
    EXPECT_EQ(CircuitOfForm(xorDnf).Depth(), 3);
    TMinimalForm one{false, 3, {{0, 0}}};
    EXPECT_EQ(CircuitOfForm(one).Elements(), 0);
    EXPECT_EQ(CircuitOfForm(one).Function(), FromBits(3, 0xff));
    TMinimalForm zeroDnf{false, 3, {}}, literal{false, 3, {{4, 0}}};
    EXPECT_EQ(CircuitOfForm(zeroDnf).Elements(), 0);
    EXPECT_EQ(CircuitOfForm(literal).Elements(), 1);  // ¬x3 alone
    // (x1 ∨ x2)(¬x1 ∨ x3)(x2 ∨ x3): one ∨ a sum with ¬x1 shared, one ∧ of three inputs.
    TMinimalForm cnf{true, 3, {{3, 3}, {5, 4}, {6, 6}}};
    EXPECT_EQ(CircuitOfForm(cnf).Elements(), 5);
    EXPECT_EQ(CircuitOfForm(cnf).Depth(), 3);
    // 1 ⊕ x1 ⊕ x1x2 over rows 000 (1), 100 (x1), 110 (x1x2).
    const TCircuit p = CircuitOfPolynomial(3, {0, 4, 6});
    EXPECT_EQ(p.Elements(), 2);
    EXPECT_EQ(p.Depth(), 2);
    EXPECT_EQ(CircuitOfPolynomial(3, {}).Elements(), 0);
}

TEST(CircuitTest, RefusesWhatTheTableRefuses) {
    EXPECT_THROW(CircuitOfFormula("!!x1", 1), TruthError);  // "00": no one value
    EXPECT_THROW(CircuitOfFormula("x1^", 1), FormulaError);
    EXPECT_THROW(CircuitOfFormula("x1^x3", 2), FormulaError);
    EXPECT_THROW(CircuitOfFormula("(x1", 1), FormulaError);
    EXPECT_THROW(CircuitOfFormula("x1", 0), TruthError);
    EXPECT_THROW(CircuitOfFormula("x1", kMaxCircuitVariables + 1), TruthError);
}

// The picture: a box per gate and per input it reads, none overlapping, every
// wire straight across or straight down, everything inside the picture.
// A builder keeps what it made for other outputs; Finish leaves it out,
// however long a chain of such gates reads the output's own, and every
// node still stands after its inputs.
TEST(CircuitTest, BuilderFinishesOneOutputAmongOthers) {
    TCircuitBuilder b(2);
    const int32_t x1 = b.Input(1), x2 = b.Input(2);
    const int32_t nx1 = b.Gate(TGateKind::Not, {x1});
    const int32_t inner = b.Gate(TGateKind::Nand, {nx1, x2});
    int32_t chain = inner;
    for (int k = 0; k < 6; ++k) chain = b.Gate(TGateKind::Not, {chain});  // read by nothing that counts
    const int32_t output = b.Gate(TGateKind::Or, {inner, x1});
    b.Gate(TGateKind::And, {chain, output});  // made after the output, past it
    const TCircuit c = b.Finish(output);
    EXPECT_EQ(c.Elements(), 3);
    EXPECT_EQ(c.Depth(), 3);
    EXPECT_EQ(c.Function(), FromBits(2, 0b1101));  // (¬x1 | x2) ∨ x1 = x1 ∨ ¬x2
    for (size_t i = 0; i < c.nodes.size(); ++i)
        for (int32_t in : c.nodes[i].inputs) EXPECT_TRUE(in >= 0 && static_cast<size_t>(in) < i) << i;
    // The same kind over the same inputs, in either order where that does not matter, is one node.
    EXPECT_EQ(b.Gate(TGateKind::Nand, {x2, nx1}), inner);
    EXPECT_NE(b.Gate(TGateKind::Implies, {x2, x1}), b.Gate(TGateKind::Implies, {x1, x2}));
}

TEST(CircuitTest, LayoutKeepsBoxesApartAndWiresOrthogonal) {
    std::mt19937 rng(3);
    std::vector<TCircuit> circuits = {
        CircuitOfFormula("(x1vx2)^!x3", 3), CircuitOfFormula("x1", 1), CircuitOfFormula("!(x1|x2)<(x3~x4)>x1^x5", 5)};
    for (int k = 0; k < 30; ++k) circuits.push_back(CircuitOfForm(RandomForm(1 + k % 6, k % 2, rng)));
    for (const TCircuit& c : circuits) {
        const TCircuitLayout layout = LayoutCircuit(c);
        int gates = 0;
        for (const TCircuitBox& b : layout.boxes) gates += b.gate;
        EXPECT_EQ(gates, c.Elements());
        EXPECT_EQ(layout.boxes.size(), c.nodes.size());
        for (size_t i = 0; i < layout.boxes.size(); ++i) {
            const TCircuitBox& a = layout.boxes[i];
            EXPECT_GE(a.x, 0);
            EXPECT_GE(a.y, 0);
            EXPECT_LE(a.x + a.width, layout.width);
            EXPECT_LE(a.y + a.height, layout.height);
            for (size_t j = i + 1; j < layout.boxes.size(); ++j) {
                const TCircuitBox& b = layout.boxes[j];
                const bool apart =
                    a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << "boxes " << i << " and " << j;
            }
        }
        for (const auto& wire : layout.wires) {
            ASSERT_GE(wire.size(), 2u);
            for (size_t k = 1; k < wire.size(); ++k)
                EXPECT_TRUE(wire[k].x == wire[k - 1].x || wire[k].y == wire[k - 1].y);
            for (const TCircuitPoint& p : wire) {
                EXPECT_LE(p.x, layout.width);
                EXPECT_LE(p.y, layout.height);
            }
        }
    }
}

TEST(CircuitTest, ListingNamesEachGateOnce) {
    const std::vector<TCircuitLine> lines = CircuitListing(CircuitOfFormula("(x1vx2)^!x3", 3));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].name + " = " + lines[0].formula, "y1 = x1 ∨ x2");
    EXPECT_EQ(lines[1].name + " = " + lines[1].formula, "y2 = ¬x3");
    EXPECT_EQ(lines[2].name + " = " + lines[2].formula, "y3 = y1 ∧ y2");
    EXPECT_EQ(lines[2].depth, 2);
    EXPECT_EQ(lines[3].name + " = " + lines[3].formula, "f = y3");
}

}  // namespace
}  // namespace truth
