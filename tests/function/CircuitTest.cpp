// The circuit model against independent definitions: the engine's own
// evaluation of a formula, the function a form gives (FunctionOfForm), and
// the function itself for its Zhegalkin polynomial; its counts against
// circuits counted by hand; its layout against the rules of its geometry.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <tuple>

#include "FormulaGenerator.h"
#include "engine/FormulaErrors.h"
#include "engine/TruthError.h"
#include "function/Circuit.h"
#include "function/CircuitLayout.h"
#include "function/MinimalForm.h"

namespace truth {
namespace {

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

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
        // The program's constants, as a textbook 1 or 0 becomes them: inputs, no elements.
        {"(x1^(x1~x1))vx2", 2, 2, 2},  // x ∧ 1 ∨ y: ∧ over x1 and the constant 1, then ∨
        {"x1>(x1+x1)", 1, 1, 1},       // x → 0
        {"(x2^x3)+(x2^x3)", 3, 0, 0},  // an identical subformula is one, so this is 0 too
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

// A formula over a basis: constants stay constants and every operation is
// one gate of its operator, so the circuit means what the program computes
// with the constants written its way, and holds only the formula's operators.
std::string WithProgramConstants(const std::string& formula) {
    std::string out;
    for (size_t i = 0; i < formula.size(); ++i) {
        const bool variable = i > 0 && (formula[i - 1] == 'x' || IsDigitChar(formula[i - 1]));
        if (formula[i] == ' ') continue;
        if (!variable && formula[i] == '0') out += "(x1+x1)";
        else if (!variable && formula[i] == '1') out += "(x1~x1)";
        else out += formula[i];
    }
    return out;
}

TEST(CircuitTest, BasisFormulaMeansWhatTheProgramComputes) {
    testing::FormulaGenerator gen(5);
    std::mt19937 rng(9);
    int built = 0;
    for (int round = 0; round < 3000; ++round) {
        const int n = 1 + round % 6;
        std::string formula = gen.WellFormed(gen.Pick(1, 4), n);
        // Some variables become constants.
        for (size_t i = 0; i + 1 < formula.size(); ++i)
            if (formula[i] == 'x' && rng() % 4 == 0) {
                size_t j = i + 1;
                while (j < formula.size() && IsDigitChar(formula[j])) ++j;
                formula.replace(i, j - i, rng() % 2 ? "1" : "0");
            }
        std::optional<TBitFunction> expected;
        try {
            expected = FormulaFunction(n, WithProgramConstants(formula));
        } catch (const TruthError&) {
        }
        std::optional<TCircuit> c;
        try {
            c = CircuitOfBasisFormula(formula, n);
        } catch (const FormulaError& e) {
            // Only what reads an operator as an operand, which the table may still compute.
            EXPECT_NE(formula.find("!!"), std::string::npos) << formula << ": " << e.what();
            continue;
        }
        ASSERT_TRUE(expected) << formula;
        ExpectComputes(*c, *expected, formula);
        for (const TCircuitNode& g : c->nodes) {
            if (!g.IsGate()) continue;
            {
                const std::string sign(GateSign(g.kind));
                const char* ops[] = {"!", "^", "v", "+", ">", "~", "|", "<"};
                const char* signs[] = {"¬", "∧", "∨", "⊕", "→", "↔", "|", "↓"};
                for (size_t k = 0; k < 8; ++k)
                    if (sign == signs[k]) EXPECT_NE(formula.find(ops[k]), std::string::npos) << formula;
            }
        }
        ++built;
    }
    EXPECT_GT(built, 2000);
}

TEST(CircuitTest, ElementsAndDepthOfBasisFormulas) {
    const TCounted cases[] = {
        {"x1>0", 1, 1, 1},  // → over x1 and the constant 0
        {"0>0", 1, 1, 1},   // not folded to 1
        {"!0", 1, 1, 1},
        {"1", 1, 0, 0},
        {"x1|x1", 1, 1, 1},                 // ¬x1 in {|}
        {"(x1|x2)|(x1|x2)", 2, 2, 2},       // x1 ∧ x2: the inner stroke once
        {"((x1>0)>x2)>0", 2, 3, 3},         // ¬(¬x1 → x2)
        {"x1+x2+x3+x4", 4, 3, 2},           // in pairs, as the table reads it
        {"x1^x2+1", 2, 2, 2},               // ∧ before ⊕
        {"(x1<x2)<(x1<x2) < x3", 3, 3, 3},  // spaces skipped
    };
    for (const TCounted& c : cases) {
        const TCircuit circuit = CircuitOfBasisFormula(c.formula, c.n);
        EXPECT_EQ(circuit.Elements(), c.elements) << c.formula;
        EXPECT_EQ(circuit.Depth(), c.depth) << c.formula;
        ExpectComputes(circuit, FormulaFunction(c.n, WithProgramConstants(c.formula)), c.formula);
    }
    const TCircuit one = CircuitOfBasisFormula("x1>0", 1);
    ASSERT_EQ(one.nodes.size(), 3u);
    EXPECT_EQ(one.nodes[1].kind, TGateKind::Constant);
    EXPECT_FALSE(one.nodes[1].value);
    EXPECT_EQ(one.nodes[2].kind, TGateKind::Implies);
    EXPECT_EQ(one.nodes[2].inputs, (std::vector<int32_t>{0, 1}));  // x1 first
}

TEST(CircuitTest, BasisFormulaRefusesWithThePosition) {
    const std::pair<const char*, int> cases[] = {
        {"x1^3", 4},
        {"x1^x3", 4},
        {"x1^", 3},
        {"(x1", 1},
        {"x1)", 3},
        {"!!x1", 2},
        {"x1&x2", 3},
        {"x", 1},
        {"x100", 1},
        {"x0", 1},
        {"x1x2", 3},
        {"10", 1},
        {"x1∧x2", 3},
        {"x1^()", 4},
    };
    for (const auto& [formula, position] : cases) {
        try {
            CircuitOfBasisFormula(formula, 2);
            ADD_FAILURE() << formula << " accepted";
        } catch (const FormulaError& e) {
            EXPECT_EQ(e.Position(), position) << formula << ": " << e.what();
        }
    }
    EXPECT_THROW(CircuitOfBasisFormula("", 2), FormulaError);
    // Any text, bytes past ASCII too: a circuit of what the program computes, or a FormulaError.
    testing::FormulaGenerator gen(23);
    std::mt19937 rng(29);
    for (int round = 0; round < 3000; ++round) {
        std::string text = gen.Noise(gen.Pick(1, 16));
        if (round % 5 == 0) text.insert(rng() % (text.size() + 1), 1, static_cast<char>(0x80 + rng() % 0x80));
        if (round % 7 == 0) text.insert(rng() % (text.size() + 1), 1, ' ');
        try {
            const TCircuit c = CircuitOfBasisFormula(text, 3);
            ExpectComputes(c, FormulaFunction(3, WithProgramConstants(text)), text);
        } catch (const FormulaError&) {
        }
    }
    EXPECT_THROW(CircuitOfBasisFormula("x1", 0), TruthError);
    EXPECT_THROW(CircuitOfBasisFormula("x1", kMaxCircuitVariables + 1), TruthError);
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

// In pixels and in character cells alike: boxes apart and inside the
// picture, no wire through a gate, and wires of two signals never along one
// line (only crossing), for every form of every function of up to three
// variables and random ones up to six.
void ExpectCleanLayout(const TCircuit& c, const TCircuitMetrics& metrics, const std::string& what) {
    const TCircuitLayout layout = LayoutCircuit(c, metrics);
    ASSERT_EQ(layout.wires.size(), layout.wireNodes.size()) << what;
    for (size_t i = 0; i < layout.boxes.size(); ++i) {
        const TCircuitBox& a = layout.boxes[i];
        ASSERT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= layout.width && a.y + a.height <= layout.height) << what;
        for (size_t j = i + 1; j < layout.boxes.size(); ++j) {
            const TCircuitBox& b = layout.boxes[j];
            ASSERT_TRUE(a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y)
                << what << ": boxes " << i << " and " << j;
        }
    }
    struct TSegment {
        double x0, y0, x1, y1;  // x0 <= x1, y0 <= y1
        int32_t signal;
    };
    std::vector<TSegment> segments;
    for (size_t w = 0; w < layout.wires.size(); ++w)
        for (size_t k = 1; k < layout.wires[w].size(); ++k) {
            const TCircuitPoint p = layout.wires[w][k - 1], q = layout.wires[w][k];
            ASSERT_TRUE(p.x == q.x || p.y == q.y) << what;
            segments.push_back(
                {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y), layout.wireNodes[w]});
        }
    for (const TSegment& s : segments) {
        for (const TCircuitBox& b : layout.boxes)
            if (b.gate) {
                // Strictly inside: a wire may end on the box's side, at its pin.
                ASSERT_FALSE(s.x1 > b.x && s.x0 < b.x + b.width && s.y1 > b.y && s.y0 < b.y + b.height)
                    << what << ": a wire through a gate";
            }
        for (const TSegment& t : segments) {
            if (&s == &t || s.signal == t.signal) continue;
            const bool across = s.y0 == s.y1 && t.y0 == t.y1 && s.y0 == t.y0 && s.x0 < t.x1 && t.x0 < s.x1;
            const bool down = s.x0 == s.x1 && t.x0 == t.x1 && s.x0 == t.x0 && s.y0 < t.y1 && t.y0 < s.y1;
            ASSERT_FALSE(across || down) << what << ": signals " << s.signal << " and " << t.signal
                                         << " along one line at " << s.x0 << "," << s.y0;
        }
    }
}

TEST(CircuitTest, LayoutRunsNoTwoWiresAlongOneLine) {
    std::vector<std::pair<TCircuit, std::string>> circuits;
    for (int n = 1; n <= 3; ++n)
        for (uint64_t bits = 0; bits < (uint64_t{1} << (1 << n)); ++bits) {
            const TBitFunction f = FromBits(n, bits);
            const std::string what = "n=" + std::to_string(n) + " vector " + std::to_string(bits);
            circuits.emplace_back(CircuitOfForm(PerfectForm(f, false)), what + " DNF");
            circuits.emplace_back(CircuitOfForm(PerfectForm(f, true)), what + " CNF");
            circuits.emplace_back(CircuitOfPolynomial(ZhegalkinCoefficients(f)), what + " polynomial");
        }
    std::mt19937 rng(31);
    for (int k = 0; k < 200; ++k) {
        const TMinimalForm form = RandomForm(1 + k % 6, k % 2, rng);
        circuits.emplace_back(CircuitOfForm(form), "form " + MinimalFormText(form, TNotation::Formula));
        circuits.emplace_back(CircuitOfPolynomial(ZhegalkinCoefficients(Random(1 + k % 6, rng))), "polynomial");
    }
    for (const auto& [c, what] : circuits) {
        ExpectCleanLayout(c, kPixelMetrics, what + " in pixels");
        ExpectCleanLayout(c, kTextMetrics, what + " in text");
    }
}

// The text drawing read back as a circuit, by sight: the gates are the
// boxes "┌yK" with their sign, each input pin "┤" followed along its wire
// (straight on through a crossing ┼) to the one box "├" or input label it
// starts at, the output from "f". The function of what it shows must be the
// circuit's.
class TDrawingReader {
public:
    explicit TDrawingReader(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            std::vector<std::string> cells;
            for (size_t i = 0; i < line.size();) {
                size_t j = i + 1;
                while (j < line.size() && (static_cast<unsigned char>(line[j]) & 0xC0) == 0x80) ++j;
                cells.push_back(line.substr(i, j - i));
                i = j;
            }
            grid_.push_back(std::move(cells));
        }
        box_.assign(grid_.size(), {});
        for (size_t r = 0; r < grid_.size(); ++r) box_[r].assign(grid_[r].size(), -1);
        for (size_t r = 0; r < grid_.size(); ++r)
            for (size_t c = 0; c + 1 < grid_[r].size(); ++c)
                if (At(r, c) == "┌" && At(r, c + 1) == "y") {
                    TGate g{r, c, r, {}, ""};
                    while (At(g.bottom, c) != "└") {
                        ++g.bottom;
                        if (g.bottom >= grid_.size()) throw std::runtime_error("a box without a bottom");
                    }
                    for (size_t y = r; y <= g.bottom; ++y)
                        for (size_t x = c; x < c + 5; ++x) {
                            if (x >= grid_[y].size()) throw std::runtime_error("a box cut short");
                            if (box_[y][x] >= 0) throw std::runtime_error("boxes overlap");
                            box_[y][x] = static_cast<int>(gates_.size());
                        }
                    g.sign = At((r + g.bottom) / 2, c + 2);
                    gates_.push_back(g);
                }
    }

    // The function shown, over n variables.
    TBitFunction Function(int n) {
        for (TGate& g : gates_)
            for (size_t y = g.top + 1; y < g.bottom; ++y)
                if (At(y, g.left) == "┤") g.inputs.push_back(Source(y, g.left - 1, kLeftward));
        std::string source;
        for (size_t r = 0; r < grid_.size(); ++r)
            for (size_t c = 1; c < grid_[r].size(); ++c)
                if (At(r, c) == "f" && At(r, c - 1) == " ") source = Source(r, c - 2, kLeftward);
        if (source.empty()) throw std::runtime_error("no output");
        TBitFunction f(n);
        for (int64_t row = 0; row < f.Rows(); ++row) {
            std::map<std::string, bool> memo;
            f.Set(row, Value(source, n, row, memo));
        }
        return f;
    }
    size_t Gates() const { return gates_.size(); }

private:
    enum { kLeftward, kRightward, kUpward, kDownward };
    struct TGate {
        size_t top, left, bottom;
        std::vector<std::string> inputs;  // "g3" or an input's label, top pin first
        std::string sign;
    };

    std::string At(size_t r, size_t c) const {
        return r < grid_.size() && c < grid_[r].size() ? grid_[r][c] : std::string(" ");
    }
    static unsigned Ways(const std::string& s) {  // 1 left, 2 right, 4 up, 8 down
        static const std::map<std::string, unsigned> kWays = {{"─", 3},
                                                              {"│", 12},
                                                              {"┌", 10},
                                                              {"┐", 9},
                                                              {"└", 6},
                                                              {"┘", 5},
                                                              {"┬", 11},
                                                              {"┴", 7},
                                                              {"├", 14},
                                                              {"┤", 13},
                                                              {"●", 15},
                                                              {"┼", 15}};
        const auto it = kWays.find(s);
        return it == kWays.end() ? 0 : it->second;
    }

    // Where the wire through (r, c), entered moving `way`, starts.
    std::string Source(size_t r, size_t c, int way) {
        std::set<std::tuple<size_t, size_t, int>> seen;
        std::set<std::string> found;
        Follow(r, c, way, seen, found);
        if (found.size() != 1) throw std::runtime_error("a net with " + std::to_string(found.size()) + " sources");
        return *found.begin();
    }
    void Follow(size_t r, size_t c, int way, std::set<std::tuple<size_t, size_t, int>>& seen,
                std::set<std::string>& found) {
        if (!seen.insert({r, c, At(r, c) == "┼" ? way : 0}).second) return;
        if (box_[r][c] >= 0) {
            // A gate's output when entered from its right; another pin of the net otherwise.
            if (way == kLeftward && At(r, c) == "├") found.insert("g" + std::to_string(box_[r][c]));
            return;
        }
        const unsigned ways = Ways(At(r, c));
        if (ways == 0) {
            // The blank before an input's wire: the label left of it.
            std::string label;
            for (size_t x = 0; x < c; ++x)
                if (At(r, x) != " ") label += At(r, x);
            if (way == kLeftward && !label.empty()) found.insert(label);
            return;
        }
        const unsigned arrive[] = {2, 1, 8, 4};  // the side a move enters by
        if (!(ways & arrive[way])) throw std::runtime_error("a wire ends loose");
        auto step = [&](int w) {
            if (w == kLeftward && c > 0) Follow(r, c - 1, w, seen, found);
            if (w == kRightward) Follow(r, c + 1, w, seen, found);
            if (w == kUpward && r > 0) Follow(r - 1, c, w, seen, found);
            if (w == kDownward && r + 1 < grid_.size()) Follow(r + 1, c, w, seen, found);
        };
        if (At(r, c) == "┼") return step(way);
        const unsigned leave[] = {1, 2, 4, 8};
        for (int w = 0; w < 4; ++w)
            if ((ways & leave[w]) && leave[w] != arrive[way]) step(w);
    }

    bool Value(const std::string& source, int n, int64_t row, std::map<std::string, bool>& memo) {
        if (const auto it = memo.find(source); it != memo.end()) return it->second;
        bool v = false;
        if (source == "0" || source == "1") {
            v = source == "1";
        } else if (source[0] == 'x') {
            v = (row >> (n - std::stoi(source.substr(1)))) & 1;
        } else {
            const TGate& g = gates_[static_cast<size_t>(std::stoi(source.substr(1)))];
            std::vector<bool> in;
            for (const std::string& s : g.inputs) in.push_back(Value(s, n, row, memo));
            if (in.empty()) throw std::runtime_error("a gate without inputs");
            const auto count = static_cast<size_t>(std::count(in.begin(), in.end(), true));
            if (g.sign == "¬") v = !in[0];
            else if (g.sign == "&") v = count == in.size();
            else if (g.sign == "1") v = count > 0;
            else if (g.sign == "⊕") v = count % 2;
            else if (g.sign == "→") v = !in[0] || in[1];
            else if (g.sign == "↔") v = in[0] == in[1];
            else if (g.sign == "|") v = !(in[0] && in[1]);
            else if (g.sign == "↓") v = !(in[0] || in[1]);
            else throw std::runtime_error("a gate signed " + g.sign);
        }
        return memo[source] = v;
    }

    std::vector<std::vector<std::string>> grid_;
    std::vector<std::vector<int>> box_;
    std::vector<TGate> gates_;
};

void ExpectDrawn(const TCircuit& c, const std::string& what) {
    const std::vector<std::string> drawing = CircuitTextDrawing(LayoutCircuit(c, kTextMetrics));
    ASSERT_FALSE(drawing.empty()) << what;
    std::string text;
    for (const std::string& line : drawing) text += line + "\n";
    try {
        TDrawingReader reader(drawing);
        EXPECT_EQ(reader.Gates(), static_cast<size_t>(c.Elements())) << what << "\n" << text;
        EXPECT_EQ(reader.Function(c.variables), c.Function()) << what << "\n" << text;
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": " << e.what() << "\n" << text;
    }
}

TEST(CircuitTest, TextDrawingShowsTheCircuit) {
    for (int n = 1; n <= 3; ++n)
        for (uint64_t bits = 0; bits < (uint64_t{1} << (1 << n)); ++bits) {
            const TBitFunction f = FromBits(n, bits);
            const std::string what = "n=" + std::to_string(n) + " vector " + std::to_string(bits);
            ExpectDrawn(CircuitOfForm(PerfectForm(f, false)), what + " DNF");
            ExpectDrawn(CircuitOfForm(PerfectForm(f, true)), what + " CNF");
            ExpectDrawn(CircuitOfPolynomial(ZhegalkinCoefficients(f)), what + " polynomial");
        }
    std::mt19937 rng(21);
    testing::FormulaGenerator gen(17);
    for (int round = 0; round < 300; ++round) {
        const int n = 1 + round % 6;
        const TMinimalForm form = RandomForm(n, round % 2, rng);
        ExpectDrawn(CircuitOfForm(form), "form " + MinimalFormText(form, TNotation::Formula));
        ExpectDrawn(CircuitOfPolynomial(ZhegalkinCoefficients(Random(n, rng))), "polynomial");
        const std::string formula = gen.WellFormed(gen.Pick(1, 4), n);
        try {
            ExpectDrawn(CircuitOfFormula(formula, n), formula);
        } catch (const TruthError&) {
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
