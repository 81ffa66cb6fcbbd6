#include "solution/Express.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <unordered_map>

#include "engine/BitWords.h"
#include "engine/Cp1251.h"
#include "engine/FormulaProgram.h"
#include "function/MinimalForm.h"
#include "function/NormalForms.h"
#include "function/Report.h"
#include "function/Texts.h"
#include "minimize/Minimize.h"

namespace truth {

namespace {

// Past this a circuit cannot be written within kMaxExpressionText: every
// element adds its sign and an operand to the formula.
constexpr size_t kMaxGates = size_t{1} << 19;

// The circuit grew past kMaxGates: the expression is too large to write.
class TCircuitTooLarge : public TruthError {
public:
    TCircuitTooLarge() : TruthError("Схема слишком велика") {}
};

char OperatorOf(TGateKind kind) {
    switch (kind) {
        case TGateKind::And: return '^';
        case TGateKind::Or: return 'v';
        case TGateKind::Xor: return '+';
        case TGateKind::Implies: return '>';
        case TGateKind::Equiv: return '~';
        case TGateKind::Nand: return '|';
        case TGateKind::Nor: return '<';
        default: return 0;
    }
}

// A circuit written out as one formula, nothing shared: every binary
// operation in brackets but the outermost, so that the program's pairwise
// reading of chains cannot regroup it; the operand of a negation a
// variable, a constant or a group ("!!" is no formula of the language,
// and the course text keeps the same brackets: ¬(¬x1)).
// The lengths come first, so that a text past the limit is never made.
template <class TNodes>
class TFormulaWriter {
public:
    TFormulaWriter(const TNodes& nodes, TNotation notation) : nodes_(nodes), notation_(notation) {}

    // Where a text stands: the whole formula, the operand of a negation, an
    // operand of a binary operation.
    enum TPlace { kTop = 0, kNegated = 1, kOperand = 2 };

    // The length of the text of `root`, at most kCap.
    uint64_t Length(int32_t root) {
        length_.assign(static_cast<size_t>(root) + 1, {});
        for (int32_t i = 0; i <= root; ++i) {
            const TCircuitNode& g = nodes_.Node(i);
            auto& out = length_[static_cast<size_t>(i)];
            for (int place = 0; place < 3; ++place) {
                uint64_t n = 0;
                if (g.kind == TGateKind::Input) n = 1 + std::to_string(g.variable).size();
                else if (g.kind == TGateKind::Constant) n = Constant(g.value).size();
                else if (g.kind == TGateKind::Not) {
                    const bool group = place == kNegated;
                    n = Sign(g.kind).size() + Of(g.inputs[0], kNegated) + (group ? 2 : 0);
                } else {
                    n = Of(g.inputs[0], kOperand);
                    for (size_t k = 1; k < g.inputs.size(); ++k)
                        n = Add(n, Add(Sign(g.kind).size() + (k > 1 ? 2 : 0), Of(g.inputs[k], kOperand)));
                    if (place != kTop) n += 2;
                }
                out[static_cast<size_t>(place)] = std::min(n, kCap);
            }
        }
        return length_[static_cast<size_t>(root)][kTop];
    }

    std::string Text(int32_t root) {
        std::string out;
        Write(out, root, kTop);
        return out;
    }

private:
    static constexpr uint64_t kCap = uint64_t{1} << 62;
    static uint64_t Add(uint64_t a, uint64_t b) { return std::min(a + b, kCap); }
    uint64_t Of(int32_t node, int place) const {
        return length_[static_cast<size_t>(node)][static_cast<size_t>(place)];
    }

    std::string_view Sign(TGateKind kind) const {
        if (kind == TGateKind::Not) return Tokens(notation_).negation;
        return OperationSign(notation_, OperatorOf(kind));
    }
    std::string_view Constant(bool value) const { return value ? Tokens(notation_).one : Tokens(notation_).zero; }

    void Write(std::string& out, int32_t node, TPlace place) const {
        const TCircuitNode& g = nodes_.Node(node);
        switch (g.kind) {
            case TGateKind::Input: out += "x" + std::to_string(g.variable); return;
            case TGateKind::Constant: out += Constant(g.value); return;
            case TGateKind::Not: {
                const bool group = place == kNegated;
                if (group) out += '(';
                out += Sign(g.kind);
                Write(out, g.inputs[0], kNegated);
                if (group) out += ')';
                return;
            }
            default: break;
        }
        if (place != kTop) out += '(';
        // More than two inputs (a gate of a form) go in pairs from the left.
        for (size_t k = 2; k < g.inputs.size(); ++k) out += '(';
        Write(out, g.inputs[0], kOperand);
        for (size_t k = 1; k < g.inputs.size(); ++k) {
            out += Sign(g.kind);
            Write(out, g.inputs[k], kOperand);
            if (k + 1 < g.inputs.size()) out += ')';
        }
        if (place != kTop) out += ')';
    }

    const TNodes& nodes_;
    TNotation notation_;
    std::vector<std::array<uint64_t, 3>> length_;
};

// The nodes of a finished circuit, as the writer reads them.
struct TCircuitNodes {
    const TCircuit& c;
    const TCircuitNode& Node(int32_t i) const { return c.nodes[static_cast<size_t>(i)]; }
};

std::string CircuitText(const TCircuit& c, TNotation notation) {
    return TFormulaWriter<TCircuitNodes>(TCircuitNodes{c}, notation).Text(c.output);
}
uint64_t CircuitTextLength(const TCircuit& c, TNotation notation) {
    return TFormulaWriter<TCircuitNodes>(TCircuitNodes{c}, notation).Length(c.output);
}

// How long each minimal form is sought; past it, the best found.
constexpr std::chrono::milliseconds kFormTimeLimit{10000};

// The variables a function of a system may have: its minimal DNF and its
// analysis stay a matter of moments.
constexpr int kMaxSystemVariables = 16;

const std::vector<TBasisInfo> kBases = {
    {TBasis::Sheffer, "|", "{|} (штрих Шеффера)", "|"},
    {TBasis::Peirce, "<", "{↓} (стрелка Пирса)", "<"},
    {TBasis::AndNot, "^!", "{∧, ¬}", "^!"},
    {TBasis::OrNot, "v!", "{∨, ¬}", "v!"},
    {TBasis::ImpNot, ">!", "{→, ¬}", ">!"},
    {TBasis::ImpZero, ">0", "{→, 0}", ">"},
    {TBasis::Zhegalkin, "+^1", "{⊕, ∧, 1} (полиномы Жегалкина)", "+^"},
};

// Negation, conjunction, disjunction and sum modulo 2 as a system builds
// them. A negation made once is remembered both ways, so ¬¬a is a again.
class TLogic {
public:
    explicit TLogic(TCircuitBuilder& builder) : c_(builder) {}
    virtual ~TLogic() = default;

    int32_t Var(int i) { return c_.Input(i); }
    int32_t Not(int32_t a) {
        if (const auto it = neg_.find(a); it != neg_.end()) return it->second;
        const int32_t n = MakeNot(a);
        neg_.emplace(a, n);
        neg_.emplace(n, a);
        return n;
    }
    int32_t And(int32_t a, int32_t b) { return a == b ? a : MakeAnd(a, b); }
    int32_t Or(int32_t a, int32_t b) { return a == b ? a : MakeOr(a, b); }
    int32_t Xor(int32_t a, int32_t b) { return a == b ? Zero() : MakeXor(a, b); }
    virtual int32_t Zero() = 0;
    virtual int32_t One() = 0;

protected:
    virtual int32_t MakeNot(int32_t a) = 0;
    virtual int32_t MakeAnd(int32_t a, int32_t b) = 0;
    virtual int32_t MakeOr(int32_t a, int32_t b) = 0;
    virtual int32_t MakeXor(int32_t a, int32_t b) = 0;

    // A gate of the circuit under way, within kMaxGates.
    int32_t Gate(TGateKind kind, std::vector<int32_t> inputs) {
        if (c_.Size() >= kMaxGates) throw TCircuitTooLarge();
        return c_.Gate(kind, std::move(inputs));
    }
    // The text of `node` in course notation, for the steps.
    std::string Course(int32_t node) const { return CircuitText(c_.Finish(node), TNotation::Course); }

    TCircuitBuilder& c_;

private:
    std::unordered_map<int32_t, int32_t> neg_;
};

// A standard basis: each operation by the classic identities, the operand
// negations cancelling where they meet.
class TBasisLogic final : public TLogic {
public:
    TBasisLogic(TCircuitBuilder& builder, TBasis basis) : TLogic(builder), basis_(basis) {}

    int32_t Zero() override {
        switch (basis_) {
            case TBasis::Peirce: return Op(TGateKind::Nor, Var(1), Not(Var(1)));  // x1 ↓ ¬x1
            case TBasis::AndNot: return Op(TGateKind::And, Var(1), Not(Var(1)));  // x1 ∧ ¬x1
            case TBasis::ImpZero: return Constant(false);
            case TBasis::Zhegalkin: return Op(TGateKind::Xor, Var(1), Var(1));  // x1 ⊕ x1
            default: return Not(One());
        }
    }
    int32_t One() override {
        switch (basis_) {
            case TBasis::Sheffer: return Op(TGateKind::Nand, Var(1), Not(Var(1)));  // x1 | ¬x1
            case TBasis::OrNot: return Op(TGateKind::Or, Var(1), Not(Var(1)));
            case TBasis::ImpNot:
            case TBasis::ImpZero: return Op(TGateKind::Implies, Var(1), Var(1));
            case TBasis::Zhegalkin: return Constant(true);
            default: return Not(Zero());
        }
    }

private:
    int32_t MakeNot(int32_t a) override {
        switch (basis_) {
            case TBasis::Sheffer: return Op(TGateKind::Nand, a, a);
            case TBasis::Peirce: return Op(TGateKind::Nor, a, a);
            case TBasis::ImpZero: return Op(TGateKind::Implies, a, Zero());
            case TBasis::Zhegalkin: return Op(TGateKind::Xor, a, One());
            default: return Negation(a);
        }
    }
    int32_t MakeAnd(int32_t a, int32_t b) override {
        switch (basis_) {
            case TBasis::Sheffer: return Not(Op(TGateKind::Nand, a, b));
            case TBasis::Peirce: return Op(TGateKind::Nor, Not(a), Not(b));
            case TBasis::OrNot: return Not(Op(TGateKind::Or, Not(a), Not(b)));
            case TBasis::ImpNot:
            case TBasis::ImpZero: return Not(Op(TGateKind::Implies, a, Not(b)));  // ¬(a → ¬b)
            default: return Op(TGateKind::And, a, b);
        }
    }
    int32_t MakeOr(int32_t a, int32_t b) override {
        switch (basis_) {
            case TBasis::Sheffer: return Op(TGateKind::Nand, Not(a), Not(b));
            case TBasis::Peirce: return Not(Op(TGateKind::Nor, a, b));
            case TBasis::AndNot: return Not(Op(TGateKind::And, Not(a), Not(b)));
            case TBasis::OrNot: return Op(TGateKind::Or, a, b);
            case TBasis::Zhegalkin: return Xor(Xor(a, b), And(a, b));
            default: return Op(TGateKind::Implies, Not(a), b);  // ¬a → b
        }
    }
    int32_t MakeXor(int32_t a, int32_t b) override {
        switch (basis_) {
            case TBasis::Sheffer: {
                const int32_t t = Op(TGateKind::Nand, a, b);
                return Op(TGateKind::Nand, Op(TGateKind::Nand, a, t), Op(TGateKind::Nand, b, t));
            }
            case TBasis::Peirce: return Op(TGateKind::Nor, And(a, b), Op(TGateKind::Nor, a, b));  // ¬(ab ∨ ¬a¬b)
            case TBasis::AndNot: return And(Or(a, b), Not(And(a, b)));
            case TBasis::OrNot: return Or(And(a, Not(b)), And(Not(a), b));
            case TBasis::Zhegalkin: return Op(TGateKind::Xor, a, b);
            default:
                return Op(TGateKind::Implies,
                          Op(TGateKind::Implies, a, b),
                          Not(Op(TGateKind::Implies, b, a)));  // (a → b) → ¬(b → a)
        }
    }

public:
    std::string Text(int32_t node) const { return Course(node); }

private:
    int32_t Op(TGateKind kind, int32_t a, int32_t b) { return Gate(kind, {a, b}); }
    int32_t Negation(int32_t a) { return Gate(TGateKind::Not, {a}); }
    int32_t Constant(bool value) { return c_.Constant(value); }

    TBasis basis_;
};

// Several items combined pairwise in rounds, so a long form stays shallow.
template <class Combine>
int32_t Balanced(std::vector<int32_t> items, Combine combine) {
    while (items.size() > 1) {
        std::vector<int32_t> next;
        next.reserve(items.size() / 2 + 1);
        for (size_t i = 0; i + 1 < items.size(); i += 2) next.push_back(combine(items[i], items[i + 1]));
        if (items.size() % 2) next.push_back(items.back());
        items.swap(next);
    }
    return items.front();
}

int32_t TermGate(TLogic& logic, const TTerm& term, bool sum) {
    std::vector<int32_t> literals;
    for (uint32_t m = term.care; m != 0; m &= m - 1) {
        const int i = std::countr_zero(m);
        const int32_t x = logic.Var(i + 1);
        literals.push_back((term.positive >> i) & 1 ? x : logic.Not(x));
    }
    if (literals.empty()) return sum ? logic.Zero() : logic.One();
    return sum ? Balanced(literals, [&](int32_t a, int32_t b) { return logic.Or(a, b); })
               : Balanced(literals, [&](int32_t a, int32_t b) { return logic.And(a, b); });
}

// A minimal DNF or CNF: a disjunction of products, or a conjunction of sums.
int32_t FormGate(TLogic& logic, const TMinimalForm& form) {
    std::vector<int32_t> terms;
    for (const TTerm& term : form.terms) terms.push_back(TermGate(logic, term, form.cnf));
    if (terms.empty()) return form.cnf ? logic.One() : logic.Zero();
    return form.cnf ? Balanced(terms, [&](int32_t a, int32_t b) { return logic.And(a, b); })
                    : Balanced(terms, [&](int32_t a, int32_t b) { return logic.Or(a, b); });
}

// The polynomial, its terms by degree and x1 first as the report writes them;
// the constant term 1 negates the sum of the others.
int32_t PolynomialGate(TLogic& logic, const TBitFunction& coefficients) {
    const int n = coefficients.Variables();
    std::vector<int64_t> rows;
    bool one = false;
    for (int64_t r = 0; r < coefficients.Rows(); ++r) {
        if (!coefficients.At(r)) continue;
        if (r == 0) one = true;
        else rows.push_back(r);
    }
    std::stable_sort(rows.begin(), rows.end(), [](int64_t a, int64_t b) {
        const int da = std::popcount(static_cast<uint64_t>(a)), db = std::popcount(static_cast<uint64_t>(b));
        return da != db ? da < db : a > b;
    });
    std::vector<int32_t> terms;
    for (int64_t r : rows) {
        std::vector<int32_t> vars;
        for (int i = 1; i <= n; ++i)
            if (bits::VariableValue(n, r, i)) vars.push_back(logic.Var(i));
        terms.push_back(Balanced(vars, [&](int32_t a, int32_t b) { return logic.And(a, b); }));
    }
    if (terms.empty()) return one ? logic.One() : logic.Zero();
    const int32_t sum = Balanced(terms, [&](int32_t a, int32_t b) { return logic.Xor(a, b); });
    return one ? logic.Not(sum) : sum;
}

// The forms of f an expression may start from, each found once.
class TForms {
public:
    TForms(const TBitFunction& f, TProgress* progress) : f_(f), progress_(progress) {}

    int Variables() const { return f_.Variables(); }

    const TMinimalForm* Minimal(bool cnf) {
        std::optional<TMinimalForm>& form = cnf ? cnf_ : dnf_;
        bool& failed = cnf ? cnfFailed_ : dnfFailed_;
        if (!form && !failed) {
            TStageProgress stage(progress_, cnf ? 1 : 0, cnf ? 2 : 1, 3);
            try {
                form = Minimize(f_, cnf, kFormTimeLimit, stage.Get());
            } catch (const TCancelled&) {
                throw;
            } catch (const TruthError&) {
                failed = true;  // too many terms: this form gives no expression within the limit
            }
        }
        return form ? &*form : nullptr;
    }
    const TBitFunction* Polynomial() {
        if (!polynomial_) {
            TStageProgress stage(progress_, 2, 3, 3);
            polynomial_ = ZhegalkinCoefficients(f_, stage.Get());
        }
        return &*polynomial_;
    }
    std::string Text(TExpressForm form) {
        switch (form) {
            case TExpressForm::MinimalDnf: return MinimalFormText(*Minimal(false), TNotation::Course);
            case TExpressForm::MinimalCnf: return MinimalFormText(*Minimal(true), TNotation::Course);
            case TExpressForm::Zhegalkin: return FormText(TFormKind::Zhegalkin, TNotation::Course, *Polynomial());
        }
        return {};
    }

private:
    const TBitFunction& f_;
    TProgress* progress_;
    std::optional<TMinimalForm> dnf_, cnf_;
    bool dnfFailed_ = false, cnfFailed_ = false;
    std::optional<TBitFunction> polynomial_;
};

// One way of writing f: its circuit, what it was made from, and the steps.
struct TCandidate {
    TCircuit circuit;
    TExpressForm form = TExpressForm::MinimalDnf;
    std::vector<std::string> steps;
    uint64_t length = 0;  // of the formula
};

// Builds f from `form` through the logic `makeLogic(circuit)` gives; null when
// it does not fit within the limits.
template <class MakeLogic, class Steps>
std::unique_ptr<TCandidate> BuildCandidate(TForms& forms, TExpressForm form, MakeLogic makeLogic, Steps steps) {
    auto candidate = std::make_unique<TCandidate>();
    candidate->form = form;
    TCircuitBuilder builder(forms.Variables());
    int32_t root = -1;
    try {
        auto logic = makeLogic(builder);
        if (form == TExpressForm::Zhegalkin) {
            const TBitFunction& p = *forms.Polynomial();
            int64_t terms = 0;
            for (uint64_t w : p.Words()) terms += std::popcount(w);
            if (static_cast<size_t>(terms) > kMaxGates) return nullptr;
            root = PolynomialGate(*logic, p);
        } else {
            const TMinimalForm* minimal = forms.Minimal(form == TExpressForm::MinimalCnf);
            if (!minimal) return nullptr;
            root = FormGate(*logic, *minimal);
        }
        candidate->steps = steps(*logic, form);
    } catch (const TCircuitTooLarge&) {
        return nullptr;
    }
    candidate->circuit = builder.Finish(root);
    const TCircuit& c = candidate->circuit;
    candidate->length = CircuitTextLength(c, TNotation::Formula);
    if (candidate->length > kMaxExpressionText || CircuitTextLength(c, TNotation::Course) > kMaxExpressionText)
        return nullptr;
    return candidate;
}

// The fewest elements, then the shorter formula, then the shallower circuit.
bool Better(const TCandidate& a, const TCandidate& b) {
    const int ea = a.circuit.Elements(), eb = b.circuit.Elements();
    if (ea != eb) return ea < eb;
    if (a.length != b.length) return a.length < b.length;
    return a.circuit.Depth() < b.circuit.Depth();
}

template <class MakeLogic, class Steps>
TExpression Express(const TBitFunction& f, TProgress* progress, std::string_view where, MakeLogic makeLogic,
                    Steps steps) {
    TForms forms(f, progress);
    std::unique_ptr<TCandidate> best;
    for (TExpressForm form : {TExpressForm::MinimalDnf, TExpressForm::MinimalCnf, TExpressForm::Zhegalkin}) {
        std::unique_ptr<TCandidate> candidate = BuildCandidate(forms, form, makeLogic, steps);
        if (candidate && (!best || Better(*candidate, *best))) best = std::move(candidate);
    }
    if (!best)
        throw TruthError("Формула функции в " + std::string(where) + " длиннее " + std::to_string(kMaxExpressionText) +
                         " байт, и ни минимальная ДНФ, ни минимальная КНФ, ни полином Жегалкина не дают короче; "
                         "построение остановлено");
    TExpression e;
    e.formula = CircuitText(best->circuit, TNotation::Formula);
    e.text = CircuitText(best->circuit, TNotation::Course);
    e.circuit = std::move(best->circuit);
    e.form = best->form;
    e.formText = forms.Text(best->form);
    e.steps = std::move(best->steps);
    return e;
}

}  // namespace

std::string_view ExpressFormName(TExpressForm form) {
    switch (form) {
        case TExpressForm::MinimalDnf: return "минимальная ДНФ";
        case TExpressForm::MinimalCnf: return "минимальная КНФ";
        case TExpressForm::Zhegalkin: return "полином Жегалкина";
    }
    return {};
}

namespace {

std::string_view FormGenitive(TExpressForm form) {
    switch (form) {
        case TExpressForm::MinimalDnf: return "минимальную ДНФ";
        case TExpressForm::MinimalCnf: return "минимальную КНФ";
        case TExpressForm::Zhegalkin: return "полином Жегалкина";
    }
    return {};
}

// ---- functions of a system ----

TCircuit ConstantCircuit(bool value) {
    TCircuitBuilder b(1);
    return b.Finish(b.Constant(value));
}

bool IsConstant(const TBitFunction& f) {
    const int64_t ones = [&] {
        int64_t k = 0;
        for (uint64_t w : f.Words()) k += std::popcount(w);
        return k;
    }();
    return ones == 0 || ones == f.Rows();
}

// What stands in an argument of a function of the system when it gives a
// derived operation of x1 (and x2).
enum class TSlot : uint8_t { X, NotX, Y, NotY, Zero, One };

std::string_view SlotText(TSlot slot) {
    switch (slot) {
        case TSlot::X: return "x1";
        case TSlot::NotX: return "¬x1";
        case TSlot::Y: return "x2";
        case TSlot::NotY: return "¬x2";
        case TSlot::Zero: return "0";
        case TSlot::One: return "1";
    }
    return {};
}

// A function of the system with what stands in each argument, its value
// negated or not.
struct TGadget {
    size_t function = 0;
    std::vector<TSlot> slots;
    bool negated = false;
};

std::string FunctionName(size_t index) { return "f" + std::to_string(index + 1); }

// "f2(x1, ¬x2, 1)", "¬f2(...)", "f3" for a function without arguments.
std::string CallText(const TGadget& g) {
    std::string s = g.negated ? "¬" : "";
    s += FunctionName(g.function);
    if (g.slots.empty()) return s;
    s += '(';
    for (size_t i = 0; i < g.slots.size(); ++i) {
        if (i > 0) s += ", ";
        s += SlotText(g.slots[i]);
    }
    return s + ')';
}

// The system's negation, constants and conjunction as in the proof of Post's
// theorem, each built once in the circuit, and the sentences that tell how.
class TSystemLogic final : public TLogic {
public:
    TSystemLogic(TCircuitBuilder& builder, const std::vector<TSystemFunction>& system,
                 const std::vector<TFunctionAndPolynomial>& polynomials, const std::vector<TFunctionFacts>& facts)
        : TLogic(builder), system_(system) {
        const size_t f0 = Outside(facts, TPostClass::T0), f1 = Outside(facts, TPostClass::T1);
        // f0(x1, ..., x1) is 1 at x1 = 0: either ¬x1 or the constant 1.
        const TGadget phi{f0, Same(f0, TSlot::X)};
        if (!Value(f0, true)) {
            not_ = phi;
            steps_.push_back("Функция " + FunctionName(f0) + " не сохраняет 0, и " + CallText(phi) +
                             " = ¬x1: отрицание ¬x1 = " + Course(Not(Var(1))) + ".");
            ConstantsFromS(facts);
        } else {
            one_ = Instantiate(phi, -1, -1);
            steps_.push_back("Функция " + FunctionName(f0) + " не сохраняет 0, и " + CallText(phi) +
                             " = 1: константа 1 = " + Course(one_) + ".");
            const TGadget psi{f1, Same(f1, TSlot::X)};
            if (Value(f1, false)) {
                not_ = psi;
                zero_ = Not(one_);
                steps_.push_back("Функция " + FunctionName(f1) + " не сохраняет 1, и " + CallText(psi) +
                                 " = ¬x1: отрицание ¬x1 = " + Course(Not(Var(1))) +
                                 ", а константа 0 = ¬1 = " + Course(zero_) + ".");
            } else {
                zero_ = Instantiate(psi, -1, -1);
                steps_.push_back("Функция " + FunctionName(f1) + " не сохраняет 1, и " + CallText(psi) +
                                 " = 0: константа 0 = " + Course(zero_) + ".");
                NotFromM(facts);
            }
        }
        AndFromL(facts, polynomials);
    }

    int32_t Zero() override { return zero_; }
    int32_t One() override { return one_; }

    std::vector<std::string> Steps(TExpressForm form) {
        std::vector<std::string> steps = steps_;
        const int32_t x = Var(1), y = Var(2);
        std::string last = "Дизъюнкция — через них: x1 ∨ x2 = ¬(¬x1 ∧ ¬x2) = " + Course(Or(x, y));
        if (form == TExpressForm::Zhegalkin)
            last += ", сумма по модулю 2 — x1 ⊕ x2 = (x1 ∧ ¬x2) ∨ (¬x1 ∧ x2) = " + Course(Xor(x, y));
        steps.push_back(last + "; остаётся подставить всё это в " + std::string(FormGenitive(form)) + " функции.");
        return steps;
    }

private:
    int32_t MakeNot(int32_t a) override { return Instantiate(not_, a, -1); }
    int32_t MakeAnd(int32_t a, int32_t b) override {
        TGadget g = and_;
        const bool negated = g.negated;
        g.negated = false;
        const int32_t r = Instantiate(g, a, b);
        return negated ? Not(r) : r;
    }
    int32_t MakeOr(int32_t a, int32_t b) override { return Not(And(Not(a), Not(b))); }
    int32_t MakeXor(int32_t a, int32_t b) override { return Or(And(a, Not(b)), And(Not(a), b)); }

    // Of the functions outside class c, the one of fewest variables (the first of them).
    static size_t Outside(const std::vector<TFunctionFacts>& facts, TPostClass c) {
        size_t best = facts.size();
        for (size_t i = 0; i < facts.size(); ++i)
            if (!facts[i].In(c) && (best == facts.size() || facts[i].variables < facts[best].variables)) best = i;
        return best;
    }

    const TBitFunction& F(size_t i) const { return system_[i].function; }
    int Arity(size_t i) const { return system_[i].arity; }

    // The value of function i on all zeros or all ones.
    bool Value(size_t i, bool ones) const { return F(i).At(ones && Arity(i) > 0 ? F(i).Rows() - 1 : 0); }

    std::vector<TSlot> Same(size_t i, TSlot slot) const {
        return std::vector<TSlot>(static_cast<size_t>(Arity(i)), slot);
    }

    // The function of `g` applied: a copy of its circuit over the arguments.
    int32_t Instantiate(const TGadget& g, int32_t a, int32_t b) {
        std::vector<int32_t> args;
        {
            for (TSlot slot : g.slots) {
                switch (slot) {
                    case TSlot::X: args.push_back(a < 0 ? Var(1) : a); break;
                    case TSlot::NotX: args.push_back(Not(a < 0 ? Var(1) : a)); break;
                    case TSlot::Y: args.push_back(b); break;
                    case TSlot::NotY: args.push_back(Not(b)); break;
                    case TSlot::Zero: args.push_back(zero_); break;
                    case TSlot::One: args.push_back(one_); break;
                }
            }
        }
        const TCircuit& pattern = system_[g.function].circuit;
        std::vector<int32_t> copy(pattern.nodes.size());
        for (size_t i = 0; i < pattern.nodes.size(); ++i) {
            const TCircuitNode& node = pattern.nodes[i];
            if (node.kind == TGateKind::Input) copy[i] = args[static_cast<size_t>(node.variable - 1)];
            else if (node.kind == TGateKind::Constant) copy[i] = c_.Constant(node.value);
            else {
                std::vector<int32_t> inputs;
                for (int32_t in : node.inputs) inputs.push_back(copy[static_cast<size_t>(in)]);
                copy[i] = Reduced(node.kind, inputs);  // a copy: the gate may still need them all
                if (copy[i] < 0) copy[i] = Gate(node.kind, std::move(inputs));
            }
        }
        const int32_t r = copy[static_cast<size_t>(pattern.output)];
        return g.negated ? Not(r) : r;
    }

    // A gate whose value is one of its inputs, where a constant stands in
    // the function's formula (x1 ∧ 0 is 0, x1 ∨ 0 is x1): that input, so
    // that the substitution leaves no idle element; -1 for any other. No
    // new element or constant is made, so the system's own operations stay
    // the only ones.
    int32_t Reduced(TGateKind kind, std::vector<int32_t> inputs) const {
        auto constant = [&](int32_t node, bool value) {
            const TCircuitNode& g = c_.Node(node);
            return g.kind == TGateKind::Constant && g.value == value;
        };
        const bool binary = inputs.size() == 2;
        switch (kind) {
            case TGateKind::Not:  // ¬¬a is a
                if (c_.Node(inputs[0]).kind == TGateKind::Not) return c_.Node(inputs[0]).inputs[0];
                return -1;
            case TGateKind::And:
            case TGateKind::Or: {
                const bool absorbing = kind == TGateKind::Or;
                for (int32_t in : inputs)
                    if (constant(in, absorbing)) return in;
                const std::vector<int32_t> all = inputs;
                std::erase_if(inputs, [&](int32_t in) { return constant(in, !absorbing); });
                if (inputs.empty()) return all[0];  // 0 ∧ 0 = 0, 1 ∨ 1 = 1: any of them
                if (std::all_of(inputs.begin(), inputs.end(), [&](int32_t in) { return in == inputs[0]; }))
                    return inputs[0];
                return -1;
            }
            case TGateKind::Xor:
                std::erase_if(inputs, [&](int32_t in) { return constant(in, false); });
                return inputs.size() == 1 ? inputs[0] : -1;
            case TGateKind::Implies:
                if (binary && (constant(inputs[0], true) || constant(inputs[1], true))) return inputs[1];
                return -1;
            case TGateKind::Equiv:
                if (binary && constant(inputs[0], true)) return inputs[1];
                if (binary && constant(inputs[1], true)) return inputs[0];
                return -1;
            default: return -1;
        }
    }

    // With ¬ at hand, a non-self-dual function on opposite sets with one value,
    // x1 where the set has 1 and ¬x1 where it has 0, is a constant.
    void ConstantsFromS(const std::vector<TFunctionFacts>& facts) {
        const size_t s = Outside(facts, TPostClass::S);
        const int k = Arity(s);
        const int64_t rows = int64_t{1} << k;
        // From the top, so that x1 stands where it can rather than ¬x1.
        int64_t alpha = rows - 1;
        while (k > 0 && F(s).At(alpha) != F(s).At(rows - 1 - alpha)) --alpha;
        TGadget g{s, {}};
        for (int i = 1; i <= k; ++i) g.slots.push_back(bits::VariableValue(k, alpha, i) ? TSlot::X : TSlot::NotX);
        const bool c = F(s).At(alpha);
        const int32_t constant = Instantiate(g, -1, -1);
        (c ? one_ : zero_) = constant;
        (c ? zero_ : one_) = Not(constant);
        const std::string value = c ? "1" : "0", other = c ? "0" : "1";
        std::string sentence = "Функция " + FunctionName(s) + " не самодвойственна";
        if (k > 0)
            sentence += ": на противоположных наборах " + AssignmentText(k, alpha) + " и " +
                        AssignmentText(k, rows - 1 - alpha) + " она равна " + value;
        steps_.push_back(sentence + ", и " + CallText(g) + " = " + value + ": константа " + value + " = " +
                         Course(constant) + ", а константа " + other + " = ¬" + value + " = " +
                         Course(c ? zero_ : one_) + ".");
    }

    // With both constants at hand, a non-monotone function falls from 1 to 0
    // as one variable rises: with the others fixed, that is ¬x.
    void NotFromM(const std::vector<TFunctionFacts>& facts) {
        const size_t m = Outside(facts, TPostClass::M);
        const int k = Arity(m);
        for (int var = 1; var <= k; ++var) {
            const std::optional<int64_t> alpha = FirstCofactorPair(F(m), var, true);
            if (!alpha) continue;
            const int64_t beta = *alpha | (int64_t{1} << (k - var));
            TGadget g{m, {}};
            for (int i = 1; i <= k; ++i)
                g.slots.push_back(i == var ? TSlot::X : (bits::VariableValue(k, *alpha, i) ? TSlot::One : TSlot::Zero));
            not_ = g;
            steps_.push_back("Функция " + FunctionName(m) + " не монотонна: " + AssignmentText(k, *alpha) + " ≤ " +
                             AssignmentText(k, beta) + ", а " + FunctionName(m) + "(" +
                             AssignmentText(k, *alpha, ", ") + ") = 1, " + FunctionName(m) + "(" +
                             AssignmentText(k, beta, ", ") + ") = 0, и " + CallText(g) +
                             " = ¬x1: отрицание ¬x1 = " + Course(Not(Var(1))) + ".");
            return;
        }
    }

    // A non-linear function: its term K of least degree >= 2 holds xi and xj;
    // with the other variables of K set to 1 and the rest to 0 it is
    // xi xj ⊕ a xi ⊕ b xj ⊕ c, so xi ∧ xj = f(xi ⊕ b, xj ⊕ a) ⊕ ab ⊕ c.
    void AndFromL(const std::vector<TFunctionFacts>& facts, const std::vector<TFunctionAndPolynomial>& polynomials) {
        const size_t l = Outside(facts, TPostClass::L);
        const int k = Arity(l);
        const TBitFunction& p = polynomials[l].Polynomial();
        int64_t term = -1;
        for (int64_t r = 0; r < p.Rows(); ++r)
            if (p.At(r) && std::popcount(static_cast<uint64_t>(r)) >= 2 &&
                (term < 0 || std::popcount(static_cast<uint64_t>(r)) < std::popcount(static_cast<uint64_t>(term))))
                term = r;
        std::vector<int> vars;
        for (int i = 1; i <= k; ++i)
            if (bits::VariableValue(k, term, i)) vars.push_back(i);
        const int xi = vars[0], xj = vars[1];
        auto row = [&](bool x, bool y) {
            int64_t r = 0;
            for (int v : vars)
                if ((v != xi && v != xj) || (v == xi && x) || (v == xj && y)) r |= int64_t{1} << (k - v);
            return F(l).At(r);
        };
        const bool c = row(false, false), a = c != row(true, false), b = c != row(false, true);
        TGadget g{l, {}, (a && b) != c};
        for (int i = 1; i <= k; ++i) {
            if (i == xi) g.slots.push_back(b ? TSlot::NotX : TSlot::X);
            else if (i == xj) g.slots.push_back(a ? TSlot::NotY : TSlot::Y);
            else g.slots.push_back(bits::VariableValue(k, term, i) ? TSlot::One : TSlot::Zero);
        }
        and_ = g;
        std::string monomial;
        for (int v : vars) monomial += VariableName(v);
        steps_.push_back("Функция " + FunctionName(l) + " не линейна: в её полиноме Жегалкина есть член " + monomial +
                         ", и x1 ∧ x2 = " + CallText(g) + ": конъюнкция x1 ∧ x2 = " + Course(And(Var(1), Var(2))) +
                         ".");
    }

    const std::vector<TSystemFunction>& system_;
    TGadget not_, and_;
    int32_t zero_ = -1, one_ = -1;
    std::vector<std::string> steps_;
};

// The steps of a standard basis: how it writes ¬, ∧ and ∨ (and ⊕ for the
// polynomial), one sentence; an operation of the basis itself, which would
// read "¬x1 = ¬x1", is left out.
std::vector<std::string> BasisSteps(TBasisLogic& logic, TBasis basis, TExpressForm form) {
    const int32_t x = logic.Var(1), y = logic.Var(2);
    std::string s = "В базисе " + std::string(BasisInfo(basis).text) + ": ";
    bool first = true;
    auto identity = [&](const std::string& operation, int32_t gate) {
        const std::string text = logic.Text(gate);
        if (text == operation) return;
        s += (first ? "" : ", ") + operation + " = " + text;
        first = false;
    };
    identity("¬x1", logic.Not(x));
    identity("x1 ∧ x2", logic.And(x, y));
    identity("x1 ∨ x2", logic.Or(x, y));
    if (form == TExpressForm::Zhegalkin) identity("x1 ⊕ x2", logic.Xor(x, y));
    return {s + "; их подстановка в " + std::string(FormGenitive(form)) + " функции даёт формулу."};
}

}  // namespace

const std::vector<TBasisInfo>& Bases() { return kBases; }

std::vector<TGateKind> BasisGates(TBasis basis) {
    switch (basis) {
        case TBasis::Sheffer: return {TGateKind::Nand};
        case TBasis::Peirce: return {TGateKind::Nor};
        case TBasis::AndNot: return {TGateKind::And, TGateKind::Not};
        case TBasis::OrNot: return {TGateKind::Or, TGateKind::Not};
        case TBasis::ImpNot: return {TGateKind::Implies, TGateKind::Not};
        case TBasis::ImpZero: return {TGateKind::Implies};
        case TBasis::Zhegalkin: return {TGateKind::Xor, TGateKind::And};
    }
    return {};
}

std::optional<bool> BasisConstant(TBasis basis) {
    if (basis == TBasis::ImpZero) return false;
    if (basis == TBasis::Zhegalkin) return true;
    return std::nullopt;
}

std::string BasisNames() {
    std::string names;
    for (const TBasisInfo& b : Bases()) names += (names.empty() ? "" : ", ") + std::string(b.name);
    return names;
}

std::optional<TBasis> BasisByName(std::string_view name) {
    for (const TBasisInfo& b : kBases)
        if (b.name == name) return b.basis;
    return std::nullopt;
}

const TBasisInfo& BasisInfo(TBasis basis) {
    for (const TBasisInfo& b : kBases)
        if (b.basis == basis) return b;
    return kBases.front();
}

TExpression ExpressInBasis(const TBitFunction& f, TBasis basis, TProgress* progress) {
    return Express(
        f,
        progress,
        "этом базисе",
        [basis](TCircuitBuilder& c) { return std::make_unique<TBasisLogic>(c, basis); },
        [basis](TBasisLogic& logic, TExpressForm form) { return BasisSteps(logic, basis, form); });
}

TSystemFunction::TSystemFunction(std::string text) : given(std::move(text)) {
    byVector = !given.empty() && given.find_first_not_of("01") == std::string::npos;
    if (byVector) {
        const size_t length = given.size();
        if (length == 1) {
            function = VectorFunction(given + given);  // a constant, over one dummy variable
            circuit = ConstantCircuit(given == "1");
            return;
        }
        if (length > (size_t{1} << kMaxSystemVariables) && std::has_single_bit(length))
            throw TruthError("Функция системы задана вектором длины " + std::to_string(length) +
                             ", а функции системы берутся не более чем от " + std::to_string(kMaxSystemVariables) +
                             " переменных");
        function = VectorFunction(given);
        arity = function.Variables();
        if (IsConstant(function)) {
            circuit = ConstantCircuit(function.At(0));
        } else {
            const TMinimalForm dnf = Minimize(function, false, kFormTimeLimit);
            formula = MinimalFormText(dnf, TNotation::Formula);
            circuit = CircuitOfFormula(formula, arity);
        }
        return;
    }
    formula = Utf8ToCp1251(given);
    const TFormulaTemplate templ = MakeTemplate(formula);
    CheckTemplate(templ);
    const TFormulaProgram program = TFormulaProgram::Compile(templ);
    for (const TVariableUse& v : program.Variables()) {
        if (v.number > kMaxSystemVariables)
            throw TruthError("Формула называет переменную x" + std::to_string(v.number) + " (позиция " +
                             std::to_string(v.position) + "), а функции системы берутся не более чем от " +
                             std::to_string(kMaxSystemVariables) + " переменных");
        arity = std::max(arity, v.number);
    }
    function = FormulaFunction(std::max(arity, 1), formula);
    circuit = CircuitOfFormula(given, std::max(arity, 1));
}

TExpression ExpressInSystem(const TBitFunction& f, const std::vector<TSystemFunction>& system, TProgress* progress) {
    std::vector<TFunctionAndPolynomial> polynomials;
    std::vector<TFunctionFacts> facts;
    for (const TSystemFunction& s : system) {
        polynomials.emplace_back(s.function);
        facts.push_back(AnalyzeFunction(polynomials.back()));
        facts.back().variables = s.arity;
    }
    std::vector<std::string> holding;
    for (TPostClass c : kPostClasses)
        if (std::all_of(facts.begin(), facts.end(), [c](const TFunctionFacts& x) { return x.In(c); })) {
            const TPostClassText& t = PostClassText(c);
            holding.push_back(std::string(t.name) + " (" + std::string(t.plural) + " функции)");
        }
    if (!holding.empty()) {
        const bool one = system.size() == 1;
        std::string message = one ? "Система не полна: её функция лежит " : "Система не полна: все её функции лежат ";
        message += holding.size() == 1 ? "в классе " : "в классах ";
        for (size_t i = 0; i < holding.size(); ++i) {
            if (i > 0) message += i + 1 == holding.size() ? " и " : ", ";
            message += holding[i];
        }
        throw TruthError(message + ", и по критерию Поста через " + (one ? "неё" : "них") +
                         " выражается не всякая функция");
    }
    return Express(
        f,
        progress,
        "этой системе",
        [&](TCircuitBuilder& c) { return std::make_unique<TSystemLogic>(c, system, polynomials, facts); },
        [&](TSystemLogic& logic, TExpressForm form) { return logic.Steps(form); });
}

std::string SystemFunctionText(const std::vector<TSystemFunction>& system, size_t index) {
    const TSystemFunction& s = system[index];
    std::string name = FunctionName(index);
    if (s.arity > 0) {
        name += '(';
        for (int i = 1; i <= s.arity; ++i) name += (i > 1 ? ", " : "") + VariableName(i);
        name += ')';
    }
    std::string text = name + " = " + CircuitText(s.circuit, TNotation::Course);
    if (s.byVector && s.arity > 0) text += " (вектор " + s.given + ")";
    return text;
}

}  // namespace truth
