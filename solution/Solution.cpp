/*
 * Works a Boolean function of a few variables through the textbook methods and gathers the results
 * in one TSolution: perfect and minimal forms, Zhegalkin triangle, Post classes, dual,
 * decomposition, map and circuit. SolveFunction starts from values and SolveFormula from typed
 * text; both check their input, fill the table columns and hand over to SolveSections, which
 * computes whatever follows from the values. The sections are worked out over x1..xN and renamed
 * afterwards, so the optional methods and the basis come last and use the names stored in the
 * solution. A refused formula leaves a solution with a table and a refusal text, which the later
 * steps test first. SolvePostSystem reuses the Post witnesses for a set of functions.
 */
#include "solution/Solution.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <chrono>
#include <optional>
#include <utility>

#include "engine/BitWords.h"
#include "engine/Cp1251.h"
#include "engine/TruthError.h"
#include "function/Duality.h"
#include "function/Karnaugh.h"
#include "function/MinimalForm.h"
#include "function/NormalForms.h"
#include "function/Notation.h"
#include "function/PostBases.h"
#include "function/Texts.h"
#include "solution/Methods.h"
#include "solution/Quine.h"
#include "solution/SolutionColumns.h"

namespace truth {

namespace {

// Both entry points call this before they build anything, because the table and the lists of pairs
// grow as 2^n. It also rules out n = 0, on which CheckNames relies when it reads names[0].
void CheckSolutionVariables(int n) {
    if (n < 1 || n > kMaxSolutionVariables)
        throw TruthError("Решение по шагам пишется для функций от 1 до " + std::to_string(kMaxSolutionVariables) +
                         " переменных, а переменных " + std::to_string(n));
}

// "f(0,1,0,1) = 1"
std::string ValueAt(const TBitFunction& f, int64_t row) {
    return "f(" + AssignmentText(f.Variables(), row, ",") + ") = " + (f.At(row) ? "1" : "0");
}

// "(101)": a set named by its values, not by its row.
std::string SetText(int n, int64_t row) { return "(" + AssignmentText(n, row) + ")"; }

// Sets are numbered from 0 by their binary value, as courses number them.
std::string RowNumber(int64_t row) { return std::to_string(row); }

// AppendTerm adds to the string it is given, so the term starts from an empty one.
std::string Term(TFormKind kind, TTermLiterals literals) {
    std::string s;
    AppendTerm(s, kind, TNotation::Course, literals);
    return s;
}

// The first row r of the lower half whose opposite row has the same value.
std::optional<int64_t> EqualOpposites(const TBitFunction& f) {
    // Subtracting a row from the last one flips all its bits: for n = 3, row 1 (001) is opposite
    // to row 6 (110). The lower half therefore meets each pair once. An empty result means that
    // the function is self-dual.
    const int64_t rows = f.Rows();
    // Up to six variables the table fits in one word, so there is no pair of words to compare and
    // the rows are read one by one.
    if (f.Variables() <= 6) {
        for (int64_t r = 0; r < rows / 2; ++r)
            if (f.At(r) == f.At(rows - 1 - r)) return r;
        return std::nullopt;
    }
    // Bit j of the reversed word W-1-i is the row opposite to 64i + j.
    const std::vector<uint64_t>& w = f.Words();
    const size_t words = w.size();
    // The XOR has a 0 where opposite rows agree, so its complement has a 1 there, and the lowest
    // set bit is the first such row. For n = 7 this compares word 0 with word 1 reversed: bit 0
    // stands for the pair of rows 0 and 127.
    for (size_t i = 0; i < words / 2; ++i)
        if (const uint64_t same = ~(bits::ReverseBits(w[words - 1 - i]) ^ w[i]))
            return static_cast<int64_t>(i * 64) + std::countr_zero(same);
    return std::nullopt;
}

// The first coefficient of degree at least 2 of the polynomial.
std::optional<int64_t> NonlinearTerm(const TBitFunction& polynomial) {
    // The number of ones in a row number is the degree of its monomial. The scan goes by row
    // number, not by degree: with coefficients at rows 7 (degree 3) and 9 (degree 2) it returns 7.
    const std::vector<uint64_t>& z = polynomial.Words();
    for (size_t i = 0; i < z.size(); ++i) {
        if (z[i] == 0) continue;
        // The degree of a row: the bits of the word index plus those of the position.
        const int inIndex = std::popcount(i);
        // The mask drops the positions whose total degree stays below 2. With two or more ones in
        // the word index nothing is dropped; with one, only position 0; in word 0, position 0 and
        // the positions 1, 2, 4, 8, 16 and 32. A set bit 3 in word 0 passes, since 3 = 11 in
        // binary has degree 2.
        const uint64_t allowed = inIndex >= 2   ? ~uint64_t{0}
                                 : inIndex == 1 ? ~bits::kWeight[0]
                                                : ~(bits::kWeight[0] | bits::kWeight[1]);
        if (const uint64_t m = z[i] & allowed) return static_cast<int64_t>(i * 64) + std::countr_zero(m);
    }
    return std::nullopt;
}

// "на всех 4 парах", "на единственной паре"
std::string AllPairs(int64_t pairs, std::string_view what) {
    if (pairs == 1) return "на единственной паре " + std::string(what);
    return "на всех " + std::to_string(pairs) + " парах " + std::string(what);
}

// "функция сохраняет 0", "функция не монотонна"
std::string ClassVerdict(const TFunctionFacts& facts, TPostClass c) {
    return (facts.In(c) ? "функция " : "функция не ") + std::string(PostClassText(c).predicate);
}

// "в классе M", "в классах T0, T1 и M"
std::string InClasses(const std::vector<std::string>& classes) {
    // Expects at least one name, as an empty list would give just the preposition. Both callers
    // use it only on the branch where the function or system is not complete.
    std::string s = classes.size() == 1 ? "в классе " : "в классах ";
    for (size_t i = 0; i < classes.size(); ++i) {
        if (i > 0) s += i + 1 == classes.size() ? " и " : ", ";
        s += classes[i];
    }
    return s;
}

// Reads the membership flags of all five witnesses, so it has to run after PostWitnesses has set
// the last of them. The names come in the order of kPostClasses.
std::vector<std::string> ClassesOf(const TPostSolution& p) {
    std::vector<std::string> classes;
    for (TPostClass c : kPostClasses)
        if (p.Witness(c).member) classes.emplace_back(PostClassText(c).name);
    return classes;
}

// Post's five witnesses for one function of any number of variables, with
// membership as the analysis found it.
TPostSolution PostWitnesses(const TFunctionAndPolynomial& function, const TFunctionFacts& facts) {
    // SolvePostSystem calls this without a limit on the variables, so the lists of pairs below are
    // guarded by kMaxSolutionVariables, while the texts and the single counterexamples are given
    // for any size.
    const TBitFunction& f = function.Function();
    const int n = f.Variables();
    // The row where every variable is 1. It is also the mask that turns a row into its opposite:
    // last - r.
    const int64_t last = f.Rows() - 1;
    TPostSolution p;

    p.t0.member = facts.t0;
    p.t0.rows = {0};
    p.t0.text = ValueAt(f, 0) + ": " + ClassVerdict(facts, TPostClass::T0);

    p.t1.member = facts.t1;
    p.t1.rows = {last};
    p.t1.text = ValueAt(f, last) + ": " + ClassVerdict(facts, TPostClass::T1);

    p.variables = n;
    p.s.member = facts.selfDual;
    // The pairs are listed only as proof of membership; a function outside the class gets one
    // counterexample in `rows` instead. The last field is 0 because opposite sets differ in all
    // variables, so there is no single variable to name.
    if (facts.selfDual && n <= kMaxSolutionVariables)
        for (int64_t r = 0; r < f.Rows() / 2; ++r) p.s.pairs.push_back({r, last - r, f.At(r), f.At(last - r), 0});
    // Pairs that differ in one variable are enough to prove monotonicity: any α ≤ β are joined by
    // a chain that raises one variable at a time. There are n · 2^(n-1) of them, 12 for n = 3.
    if (facts.monotone && n <= kMaxSolutionVariables)
        for (int i = 1; i <= n; ++i) {
            // For n = 3 and x1 the bit is 4, so the pairs are rows 0–4, 1–5, 2–6 and 3–7. Skipping
            // the rows that already have the bit keeps each pair from being listed twice.
            const int64_t bit = int64_t{1} << bits::RowBitOf(n, i);
            for (int64_t r = 0; r < f.Rows(); ++r)
                if ((r & bit) == 0) p.m.pairs.push_back({r, r | bit, f.At(r), f.At(r | bit), i});
        }
    if (facts.selfDual) {
        p.s.text = AllPairs(f.Rows() / 2, "противоположных наборов") +
                   " значения различны: " + ClassVerdict(facts, TPostClass::S);
    } else if (const std::optional<int64_t> r = EqualOpposites(f)) {
        p.s.rows = {*r, last - *r};
        p.s.text = "наборы " + SetText(n, *r) + " и " + SetText(n, last - *r) + " противоположны, а f" +
                   SetText(n, *r) + " = f" + SetText(n, last - *r) + " = " + (f.At(*r) ? "1" : "0") + ": " +
                   ClassVerdict(facts, TPostClass::S);
    }

    p.m.member = facts.monotone;
    if (facts.monotone) {
        p.m.text = "ни на одной паре наборов α ≤ β, отличающихся одной переменной, значение не падает с 1 на 0: " +
                   ClassVerdict(facts, TPostClass::M);
    } else {
        // A function that is not monotone falls from 1 to 0 along at least one variable, so the
        // search stops at the first variable with such a pair. The flag `true` asks for a fall,
        // with 1 at alpha and 0 at beta; VariablesCheck passes `false` and accepts a difference
        // either way.
        for (int i = 1; i <= n; ++i) {
            const std::optional<int64_t> alpha = FirstCofactorPair(f, i, true);
            if (!alpha) continue;
            const int64_t beta = *alpha | (int64_t{1} << bits::RowBitOf(n, i));
            p.m.rows = {*alpha, beta};
            p.m.text = SetText(n, *alpha) + " ≤ " + SetText(n, beta) + " покомпонентно (наборы отличаются только " +
                       VariableName(i) + "), а f" + SetText(n, *alpha) + " = 1 > f" + SetText(n, beta) +
                       " = 0: " + ClassVerdict(facts, TPostClass::M);
            break;
        }
    }

    p.l.member = facts.linear;
    if (facts.linear) {
        p.l.text = "в полиноме Жегалкина нет слагаемых степени выше 1: " + ClassVerdict(facts, TPostClass::L);
    } else if (const std::optional<int64_t> r = NonlinearTerm(function.Polynomial())) {
        // The coefficient's row number doubles as the set of variables of its monomial, which is
        // why RowTerm can write the term and popcount below gives its degree.
        p.l.term = Term(TFormKind::Zhegalkin, RowTerm(TFormKind::Zhegalkin, n, *r));
        p.l.text = "в полиноме Жегалкина есть слагаемое " + p.l.term + " степени " +
                   std::to_string(std::popcount(static_cast<uint64_t>(*r))) + ": " + ClassVerdict(facts, TPostClass::L);
    }

    p.complete = facts.Complete();
    const std::vector<std::string> classes = ClassesOf(p);
    p.verdict = p.complete
                    ? "Функция не лежит ни в одном из классов T0, T1, S, M, L: по критерию Поста система {f} полна"
                    : "Функция лежит " + InClasses(classes) + ": по критерию Поста система {f} не полна";
    return p;
}

// The perfect form of the specified ones (zeros); unspecified rows are left
// out, so it is the form of the completion by zeros (by ones).
TPerfectSolution PerfectSolution(const TPartialFunction& f, TFormKind kind) {
    // Sdnf collects the ones and Sknf the zeros. For the values 1, unspecified, 0, 1 the SDNF has
    // rows 0 and 3 and the SKNF row 2.
    const bool value = kind == TFormKind::Sdnf;
    const int n = f.Variables();
    TPerfectSolution form;
    for (int64_t r = 0; r < f.Rows(); ++r)
        if (f.Specified(r) && f.At(r) == value)
            form.rows.push_back(TPerfectRow{r, AssignmentText(n, r), Term(kind, RowTerm(kind, n, r))});
    // Filling the gaps with the opposite value keeps them out of the form, so the text agrees with
    // the rows above. In the same example the SDNF is written from 1001 and the SKNF from 1101.
    form.text = FormText(kind, TNotation::Course, f.Completed(!value));
    return form;
}

// Each line holds the sums modulo 2 of neighbours in the line above, and the first digit of line k
// is the coefficient of the monomial of row k. The vector 0111 gives 0111, 100, 10, 1; the first
// digits 0, 1, 1, 1 leave x2, x1 and their product. The vector has to be fully specified, as any
// two unequal characters would count as a 1.
TTriangleSolution Triangle(const TFunctionAndPolynomial& function, const std::string& vector) {
    const int n = function.Function().Variables();
    TTriangleSolution t;
    t.lines.push_back(vector);
    while (t.lines.back().size() > 1) {
        // This reference points into t.lines and may dangle after push_back, so the next line is
        // finished in a string of its own before it is added.
        const std::string& line = t.lines.back();
        std::string next;
        for (size_t j = 0; j + 1 < line.size(); ++j) next += line[j] == line[j + 1] ? '0' : '1';
        t.lines.push_back(std::move(next));
    }
    for (size_t k = 0; k < t.lines.size(); ++k) {
        if (t.lines[k][0] != '1') continue;
        const auto row = static_cast<int64_t>(k);
        t.monomials.push_back(TTriangleSolution::TMonomial{
            row, AssignmentText(n, row), Term(TFormKind::Zhegalkin, RowTerm(TFormKind::Zhegalkin, n, row))});
    }
    t.text = FormText(TFormKind::Zhegalkin, TNotation::Course, function.Polynomial());
    return t;
}

std::vector<TVariableWitness> VariablesCheck(const TBitFunction& f) {
    const int n = f.Variables();
    std::vector<TVariableWitness> check;
    for (int i = 1; i <= n; ++i) {
        TVariableWitness v;
        v.variable = i;
        // Alpha has this variable at 0 and beta is the same set with it at 1. One pair with
        // different values proves that the variable is essential; an empty result means that no
        // pair differs, which makes it dummy.
        if (const std::optional<int64_t> alpha = FirstCofactorPair(f, i, false)) {
            const int64_t beta = *alpha | (int64_t{1} << bits::RowBitOf(n, i));
            v.rows = {*alpha, beta};
            v.text = ValueAt(f, *alpha) + " и " + ValueAt(f, beta) + " на наборах " + RowNumber(*alpha) + " и " +
                     RowNumber(beta) + ", отличающихся только " + VariableName(i) + ": " + VariableName(i) +
                     " — существенная переменная";
        } else {
            v.dummy = true;
            v.text = AllPairs(f.Rows() / 2, "наборов, отличающихся только " + VariableName(i)) +
                     ", значения равны: " + VariableName(i) + " — фиктивная переменная";
        }
        check.push_back(std::move(v));
    }
    return check;
}

// "3 (011)"
std::string NumberedSet(int n, int64_t row) { return RowNumber(row) + " " + SetText(n, row); }

// f* by the vector, its formula by the duality principle when f has one, and
// whether f* = f (for a partial function: on the sets where both are given).
}  // namespace

// The dual takes the negated value on the opposite set, so its vector is that of f read backwards
// and then inverted: 0111 becomes 1110, then 0001. `reversed` keeps the middle step for display,
// and `vector` is taken from the dual function itself.
TDualSolution SolveDual(const TPartialFunction& f, std::string_view formula) {
    const int n = f.Variables();
    const TPartialFunction dual = DualFunction(f);
    TDualSolution d;
    const std::string vector = PartialVectorText(f);
    d.reversed.assign(vector.rbegin(), vector.rend());
    d.vector = PartialVectorText(dual);
    // The formula is empty when the function was given by values. Even with a formula the duality
    // principle may yield nothing, and then `course` and `program` stay unset.
    if (!formula.empty())
        if (const std::optional<TDualFormula> written = DualFormula(formula)) {
            d.course = written->course;
            d.program = written->program;
        }
    // `differs` is an optional, so the loop condition tests whether a row was found, and row 0
    // counts as one. Rows where either value is unspecified prove nothing and are passed over.
    for (int64_t r = 0; r < f.Rows() && !d.differs; ++r)
        if (f.Specified(r) && dual.Specified(r) && f.At(r) != dual.At(r)) d.differs = r;
    d.selfDual = !d.differs;
    auto value = [](bool v) { return v ? "1" : "0"; };
    const std::string where = d.differs ? NumberedSet(n, *d.differs) : std::string();
    const std::string values =
        d.differs ? "f* = " + std::string(value(dual.At(*d.differs))) + ", а f = " + value(f.At(*d.differs))
                  : std::string();
    // For a partial f, no difference means that each fully given pair of opposite sets already has
    // unequal values. A pair with one gap can take the opposite value there, and a pair with two
    // gaps can take 0 and 1, so a self-dual completion exists. One differing row rules out every
    // completion.
    if (f.Total())
        d.text = d.selfDual ? "Векторы f* и f совпадают: f* = f, функция самодвойственна."
                            : "Векторы f* и f различаются на наборе " + where + ": " + values +
                                  ". Значит, f* ≠ f, функция не самодвойственна.";
    else
        d.text = d.selfDual ? "На всех наборах, где заданы и f*, и f, их значения совпадают: функцию можно "
                              "доопределить до самодвойственной (f* = f)."
                            : "На наборе " + where + " заданы оба значения и они различны: " + values +
                                  ". Ни одно доопределение функции не самодвойственно.";
    return d;
}

namespace {

// The time a cofactor's minimal DNF may take; a few variables take far less.
constexpr std::chrono::seconds kCofactorLimit{10};

// A cofactor's formula over `rest`: its minimal DNF, a constant when it is one.
std::string CofactorFormula(const std::string& vector, const std::vector<int>& rest) {
    // Unspecified rows count for neither test, so a gap next to zeros is read as 0 and a gap next
    // to ones as 1. The order matters for a cofactor with no specified row: it comes out as "0"
    // and adds no term to the decomposition.
    if (vector.find('1') == std::string::npos) return "0";
    if (vector.find('0') == std::string::npos) return "1";
    const TMinimalForm form = Minimize(PartialVectorFunction(vector), false, kCofactorLimit);
    // The minimal form numbers the cofactor's own variables from x1, so they are mapped back to
    // those left over. With `rest` {2, 4}, x1 becomes x2 and x2 becomes x4.
    return RenamedVariables(MinimalFormText(form, TNotation::Course), rest);
}

// term ∧ cofactor as the decomposition writes it: the cofactor bracketed
// when it is a disjunction, after a dot when a product; nothing when it is 0.
std::string DecompositionTerm(const std::string& term, const std::string& formula) {
    if (formula == "0") return {};
    if (formula == "1") return term;
    // A space is the sign of a disjunction here, so this depends on how the course notation spaces
    // its formulas. The constants have to be dealt with first, or a cofactor of 1 would be written
    // out as a factor.
    if (formula.find(' ') != std::string::npos) return term + "(" + formula + ")";
    return term + " · " + formula;
}

}  // namespace

// The list is taken by value because it is given a default and sorted here. An empty list passes
// the check and means decomposition by x1.
TDecompositionSolution SolveDecomposition(const TPartialFunction& f, std::vector<int> variables) {
    const int n = f.Variables();
    CheckDecomposition(variables, n);
    if (variables.empty()) variables = {1};
    // The binary search below needs sorted variables, and so does the reading of `set`, whose
    // leading bit belongs to the smallest variable.
    std::sort(variables.begin(), variables.end());
    TDecompositionSolution d;
    d.variables = variables;
    for (int i = 1; i <= n; ++i)
        if (!std::binary_search(variables.begin(), variables.end(), i)) d.rest.push_back(i);
    const auto k = static_cast<int>(variables.size());
    const auto m = static_cast<int>(d.rest.size());
    // One cofactor for each assignment of the k chosen variables. With variables {1, 3}, set 1
    // gives the assignment "01", that is x1 = 0 and x3 = 1.
    for (int64_t set = 0; set < (int64_t{1} << k); ++set) {
        TDecompositionSolution::TCofactor c;
        c.set = set;
        TTermLiterals literals;
        for (int j = 0; j < k; ++j) {
            const bool v = (set >> (k - 1 - j)) & 1;
            c.assignment += v ? '1' : '0';
            const int i = variables[static_cast<size_t>(j)];
            // Literal masks count from the low bit, with x1 at bit 0, while row numbers have x1 as
            // the highest bit. For x1 = 0 and x3 = 1 this makes care = 5 and positive = 4.
            literals.care |= uint32_t{1} << (i - 1);
            if (v) literals.positive |= uint32_t{1} << (i - 1);
        }
        c.term = Term(TFormKind::MinimalDnf, literals);
        c.vector = CofactorVector(f, variables, set);
        // When all variables are chosen the cofactor is a single value and there is nothing to
        // minimize. An unspecified value is then written as 0.
        c.formula = m == 0 ? (c.vector == "1" ? "1" : "0") : CofactorFormula(c.vector, d.rest);
        const std::string term = DecompositionTerm(c.term, c.formula);
        if (!term.empty()) d.text += (d.text.empty() ? "" : " ∨ ") + term;
        d.cofactors.push_back(std::move(c));
    }
    // Zero cofactors add no term, so an empty text means that all of them were 0.
    if (d.text.empty()) d.text = "0";
    return d;
}

namespace {

// The coarse steps of a solution's progress.
constexpr int64_t kSolutionSteps = 5;

// "на 3 наборах", "на 1 наборе"
std::string OnRows(int64_t k) {
    return "на " + std::to_string(k) + (PluralForm(k) == TPluralForm::One ? " наборе" : " наборах");
}

// Every section that follows from the function's values.
void SolveSections(TSolution& s, const TPartialFunction& f, TProgress* progress, const std::vector<int>& names,
                   const TSolveOptions& options, std::string_view formula = {}) {
    // The order of the sections matters: the map and the DNF circuit are built from the covers
    // that SolveQuine leaves in s.dnf and s.cnf, and the note for a partial function counts
    // s.unspecified. Progress is reported after each coarse step, the two Quine runs being a step
    // each.
    constexpr int64_t kSteps = kSolutionSteps;
    const int n = f.Variables();
    ReportProgress(progress, 0, kSteps);
    s.variables = n;
    s.vector = PartialVectorText(f);
    s.unspecified.clear();
    for (int64_t r = 0; r < f.Rows(); ++r)
        if (!f.Specified(r)) s.unspecified.push_back(r);
    s.sdnf = PerfectSolution(f, TFormKind::Sdnf);
    s.sknf = PerfectSolution(f, TFormKind::Sknf);
    ReportProgress(progress, 1, kSteps);

    // These sections need a value on every set. For a partial function they keep their defaults,
    // and `totalOnly` explains why; SolutionCircuit tests it before it draws the polynomial.
    if (f.Total()) {
        const TFunctionAndPolynomial function(f.Values());
        const TFunctionFacts facts = AnalyzeFunction(function);
        s.zhegalkin = Triangle(function, s.vector);
        s.post = PostWitnesses(function, facts);
        s.variablesCheck = VariablesCheck(f.Values());
    } else {
        s.totalOnly =
            "Полином Жегалкина, классы Поста, существенные и фиктивные переменные определены для всюду "
            "определённой функции, а эта не задана " +
            OnRows(static_cast<int64_t>(s.unspecified.size())) +
            ": у каждого её доопределения они свои. Каких классов Поста достигает хотя бы одно "
            "доопределение, сообщает команда analyze.";
    }
    ReportProgress(progress, 2, kSteps);

    s.dnf = SolveQuine(f, false);
    ReportProgress(progress, 3, kSteps);
    s.cnf = SolveQuine(f, true);
    ReportProgress(progress, 4, kSteps);

    // The maps get the names here, since RenameVariables does not touch them.
    s.map = TMapSolution{KarnaughModel(f, CoverForm(s.dnf, n), names), KarnaughModel(f, CoverForm(s.cnf, n), names)};
    s.dual = SolveDual(f, formula);
    s.decomposition = SolveDecomposition(f, options.decompose);
    // The circuit keeps x1..xN in its inputs; SolutionCircuitLayout puts the names on when the
    // drawing is laid out.
    s.circuit = SolutionCircuit(s, TCircuitForm::Dnf);
    ReportProgress(progress, kSteps, kSteps);
}

// Names have to be positive and strictly ascending, which also makes them distinct: for two
// variables {2, 5} passes, while {5, 2} and {2, 2} are refused. The size is compared first, so
// names[0] is read only when the list has n entries.
void CheckNames(const std::vector<int>& names, int n) {
    bool ascending = names.size() == static_cast<size_t>(n) && names[0] >= 1;
    for (size_t i = 1; ascending && i < names.size(); ++i) ascending = names[i - 1] < names[i];
    if (!ascending)
        throw TruthError("Номера переменных решения — по одному на каждую из " + std::to_string(n) +
                         " переменных, по возрастанию");
}

// Every text of the solution with x1..xN named as `names` says.
void RenameVariables(TSolution& s, const std::vector<int>& names) {
    auto rename = [&names](std::string& text) { text = RenamedVariables(text, names); };
    for (TSolutionColumn& c : s.columns) rename(c.label);
    for (TPerfectSolution* form : {&s.sdnf, &s.sknf}) {
        for (TPerfectRow& r : form->rows) rename(r.term);
        rename(form->text);
    }
    for (auto& m : s.zhegalkin.monomials) rename(m.term);
    rename(s.zhegalkin.text);
    for (TPostWitness* w : {&s.post.t0, &s.post.t1, &s.post.s, &s.post.m, &s.post.l}) {
        rename(w->term);
        rename(w->text);
    }
    // Variable numbers are replaced by lookup and not by text, with number i taking names[i - 1].
    // The whole function may run only once on a solution: with names {2, 3}, x1 becomes x2, and a
    // second pass would turn it into x3 and look up number 3 beyond the end of the list.
    for (TPostPair& pair : s.post.m.pairs) pair.variable = names[static_cast<size_t>(pair.variable - 1)];
    for (TVariableWitness& v : s.variablesCheck) {
        rename(v.text);
        v.variable = names[static_cast<size_t>(v.variable - 1)];
    }
    for (TQuineSolution* q : {&s.dnf, &s.cnf}) {
        rename(q->text);
        rename(q->choice);
    }
    if (s.dual.course) rename(*s.dual.course);
    if (s.dual.program) rename(*s.dual.program);
    TDecompositionSolution& d = s.decomposition;
    for (std::vector<int>* v : {&d.variables, &d.rest})
        for (int& i : *v) i = names[static_cast<size_t>(i - 1)];
    for (auto& c : d.cofactors) {
        rename(c.term);
        rename(c.formula);
    }
    rename(d.text);
    // Kept for results computed later: the optional methods, the basis expression and the circuit
    // labels are renamed from this list.
    s.names = names;
}

}  // namespace

// Accepts the variables in any order, and an empty list too; what it refuses is a number outside
// 1..n or a repeat. Each number is looked up among those before it, so in {1, 3, 1} the last one
// is caught.
void CheckDecomposition(const std::vector<int>& variables, int n) {
    for (size_t j = 0; j < variables.size(); ++j) {
        const int i = variables[j];
        if (i < 1 || i > n)
            throw TruthError("Переменной x" + std::to_string(i) + " у функции нет: разложение ведётся по её " +
                             "переменным x1–x" + std::to_string(n));
        if (std::find(variables.begin(), variables.begin() + static_cast<std::ptrdiff_t>(j), i) !=
            variables.begin() + static_cast<std::ptrdiff_t>(j))
            throw TruthError("Переменная x" + std::to_string(i) + " названа в разложении дважды");
    }
}

// Reads a list such as "x1, 3" into {1, 3}, in the order typed; the x is optional and spaces
// around an item are ignored. An empty text or a trailing comma leaves an empty item and is an
// error, not a request for the default variable.
std::vector<int> DecompositionVariables(std::string_view text, int n) {
    const auto quoted = [](std::string_view t) {
        // Long or unprintable input is not echoed in the message; the word «текст» stands in its
        // place.
        return t.size() <= 40 && PrintableText(t) ? "«" + std::string(t) + "»" : std::string("текст");
    };
    std::vector<int> variables;
    size_t from = 0;
    for (;;) {
        // After the last comma `find` returns npos, which is cut to the text's length, so the last
        // item runs to the end and the loop can recognise it.
        const size_t comma = std::min(text.find(',', from), text.size());
        std::string_view item = text.substr(from, comma - from);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (item.empty())
            throw TruthError("Переменные разложения перечисляются через запятую, например x1,x3, а введено " +
                             quoted(text));
        std::string_view digits = item.front() == 'x' ? item.substr(1) : item;
        int number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // from_chars accepts a minus sign and stops at the first character that is not a digit, so
        // both cases are tested: "x-1", "x1a" and a lone "x" are not variables. A number too large
        // for int still consumes all its digits and goes on to the next test, which reports it as
        // a variable the function lacks. Zero passes both and is refused by CheckDecomposition.
        if (digits.empty() || digits.front() == '-' || end != digits.data() + digits.size())
            throw TruthError(quoted(item) + " — не переменная: переменные разложения пишутся x1, x2, … через запятую");
        if (error != std::errc() || number > n)
            throw TruthError("Переменной " + std::string(item.front() == 'x' ? item : "x" + std::string(item)) +
                             " у функции нет: разложение ведётся по её переменным x1–x" + std::to_string(n));
        variables.push_back(number);
        if (comma == text.size()) break;
        from = comma + 1;
    }
    CheckDecomposition(variables, n);
    return variables;
}

// Can be called again on a finished solution with another choice of methods. It restarts from
// s.vector, which renaming leaves alone, and clears the old results first, so a method switched
// off disappears. A refused solution has no vector to start from.
void SetSolutionMethods(TSolution& s, const TSolutionMethods& methods) {
    if (s.refusal) return;
    s.methods = methods;
    const TPartialFunction f = PartialVectorFunction(s.vector);
    auto rename = [&s](std::string& text) { text = RenamedVariables(text, s.names); };
    s.coefficients.reset();
    s.transform.reset();
    if (f.Total() && methods.coefficients) {
        s.coefficients = detail::CoefficientsMethod(f.Values(), s.names);
        for (std::string& t : s.coefficients->terms) rename(t);
        rename(s.coefficients->text);
    }
    if (f.Total() && methods.transform) {
        s.transform = detail::TransformMethod(f.Values());
        TTransformSolution& t = *s.transform;
        for (TTransformSolution::TLine* line : {&t.sdnf, &t.exclusive, &t.substituted, &t.expanded, &t.reduced})
            rename(line->text);
        for (auto& c : t.counts) rename(c.term);
    }
    // A partly defined function's сокращённая ДНФ is that of its completion by ones, as Quine's.
    s.blake.reset();
    s.nelson.reset();
    if (methods.blake) s.blake = detail::BlakeMethod(f.Completed(true));
    if (methods.nelson) s.nelson = detail::NelsonMethod(f.Completed(true));
}

void SetSolutionBasis(TSolution& s, std::optional<TBasis> basis, TProgress* progress) {
    if (s.refusal) return;
    // Remembered before anything changes: if the circuit on show is that of the basis, it has to
    // follow the basis, falling back to the DNF when the basis is removed and being redrawn when
    // it changes. A circuit of another form is left as it is.
    const bool drawn = s.circuit && s.circuit->form == TCircuitForm::Basis;
    if (!basis) {
        s.express.reset();
        if (drawn) s.circuit = SolutionCircuit(s, TCircuitForm::Dnf);
        return;
    }
    // Thrown before s.express is touched, so on a partial function the solution stays as it was.
    if (!s.unspecified.empty())
        throw TruthError(
            "Функция задана не на всех наборах, а выразить в базисе можно только всюду определённую функцию");
    TExpression e = ExpressInBasis(PartialVectorFunction(s.vector).Values(), *basis, progress);
    auto rename = [&s](std::string& text) { text = RenamedVariables(text, s.names); };
    rename(e.formula);
    rename(e.text);
    rename(e.formText);
    for (std::string& step : e.steps) rename(step);
    // Has to precede the redrawing, because SolutionCircuit takes the basis circuit from
    // s.express. The circuit inside the expression is not renamed, only its texts are.
    s.express = TBasisSolution{*basis, std::move(e)};
    if (drawn) s.circuit = SolutionCircuit(s, TCircuitForm::Basis);
}

TSolution SolveFunction(const TBitFunction& f, TProgress* progress, const std::vector<int>& names,
                        const TSolveOptions& options) {
    return SolveFunction(TPartialFunction(f), progress, names, options);
}

TSolution SolveFunction(const TPartialFunction& f, TProgress* progress, const std::vector<int>& names,
                        const TSolveOptions& options) {
    CheckSolutionVariables(f.Variables());
    const int n = f.Variables();
    if (!names.empty()) CheckNames(names, n);
    // SolveDecomposition checks the list again, but only after both Quine runs; checking here
    // refuses a wrong list before that work.
    CheckDecomposition(options.decompose, n);
    TSolution s;
    for (int i = 1; i <= n; ++i) {
        TSolutionColumn c{TSolutionColumn::Variable, VariableName(i), {}, {}, {}};
        for (int64_t r = 0; r < f.Rows(); ++r) c.values.emplace_back(bits::VariableValue(n, r, i) ? "1" : "0");
        s.columns.push_back(std::move(c));
    }
    TSolutionColumn values{TSolutionColumn::Operation, "f", {}, {}, {}};
    for (int64_t r = 0; r < f.Rows(); ++r) values.values.emplace_back(1, ValueChar(f, r));
    s.columns.push_back(std::move(values));
    // The order of these four calls is fixed. RenameVariables works on the finished sections and
    // stores the names, and the methods and the basis rename their own texts from the stored
    // names. Without names s.names stays empty.
    SolveSections(s, f, progress, names, options);
    if (!names.empty()) RenameVariables(s, names);
    SetSolutionMethods(s, options.methods);
    SetSolutionBasis(s, options.basis, progress);
    return s;
}

TSolution SolveFormula(int32_t n, std::string_view formula, TProgress* progress, const TSolveOptions& options) {
    CheckSolutionVariables(n);
    CheckDecomposition(options.decompose, n);
    ReportProgress(progress, 0, kSolutionSteps);
    // The formula comes as typed (UTF-8); the table program reads Windows-1251.
    const std::string text = Utf8ToCp1251(formula);
    detail::TFormulaColumns table = detail::FormulaColumns(n, text);
    TSolution s;
    s.variables = n;
    s.formula = std::string(formula);
    // The columns are stored before the result is judged, so a refused formula still shows its
    // table.
    s.columns = std::move(table.columns);
    if (!table.zeroOne) {
        // The analysis refuses such a formula. The solution names the set as
        // its table does, from 0 by its binary value, with the result found.
        const std::vector<std::string>& results = s.columns.back().values;
        // Names the first row whose result is neither "0" nor "1"; an empty result gets a wording
        // of its own.
        for (size_t row = 0; row < results.size(); ++row)
            if (results[row] != "0" && results[row] != "1") {
                const std::string what = results[row].empty() ? "пуст" : "«" + results[row] + "»";
                s.refusal = "Анализ возможен, только когда каждый результат — «0» или «1», а на наборе " +
                            RowNumber(static_cast<int64_t>(row)) + " " + SetText(n, static_cast<int64_t>(row)) +
                            " результат " + what;
                return s;
            }
        // Reached when the column looks like zeros and ones although the table was not marked so;
        // the analysis is run for its reason. Handlers are tried in order, so a formula error or a
        // lack of memory goes on to the caller, and another TruthError becomes the refusal text.
        try {
            FormulaFunction(n, text);
        } catch (const FormulaError&) {
            throw;
        } catch (const OutOfMemoryError&) {
            throw;
        } catch (const TruthError& e) {
            s.refusal = e.what();
            return s;
        }
        throw TruthError("Столбец результата формулы разошёлся с анализом");  // never: both rewrite the same way
    }
    // A formula gets no names, hence the empty list. Its text is passed along so that SolveDual
    // can also write the dual by the duality principle.
    SolveSections(s, TPartialFunction(FormulaFunction(n, text)), progress, {}, options, text);
    SetSolutionMethods(s, options.methods);
    SetSolutionBasis(s, options.basis, progress);
    return s;
}

TPostSystem SolvePostSystem(const std::vector<TBitFunction>& functions) {
    TPostSystem system;
    // A flag stays true while every function so far lies in the class. For conjunction and
    // negation, the first lies in T0, T1 and M and the second in S and L, so no flag survives and
    // the system is complete.
    std::array<bool, 5> holdAll{true, true, true, true, true};
    for (const TBitFunction& f : functions) {
        const TFunctionAndPolynomial function(f);
        const TFunctionFacts facts = AnalyzeFunction(function);
        TPostSolution p = PostWitnesses(function, facts);
        system.outside.push_back(PostClassesOutside(facts));
        for (TPostClass c : kPostClasses)
            holdAll[static_cast<size_t>(c)] = holdAll[static_cast<size_t>(c)] && p.Witness(c).member;
        system.functions.push_back(std::move(p));
    }
    for (TPostClass c : kPostClasses)
        if (holdAll[static_cast<size_t>(c)]) system.containingClasses.emplace_back(PostClassText(c).name);
    // Post's criterion: the system is complete when no class contains it whole. An empty system
    // leaves all five flags true, so it is not complete, and it gets its own verdict below.
    system.complete = system.containingClasses.empty();
    TSystemBases bases = SystemBases(system.outside);
    system.bases = std::move(bases.bases);
    system.allBases = bases.all;
    if (functions.empty()) system.verdict = "В системе нет ни одной функции: по критерию Поста она не полна";
    else if (system.complete)
        system.verdict =
            "Для каждого из классов T0, T1, S, M, L в системе есть функция, которая в нём не лежит: "
            "по критерию Поста система полна";
    else
        system.verdict = (functions.size() == 1 ? "Функция системы лежит " : "Все функции системы лежат ") +
                         InClasses(system.containingClasses) + ": по критерию Поста система не полна";
    return system;
}

// Builds the circuit and returns it without changing the solution; the caller decides whether to
// store it. The sections it draws from must already be filled: the covers, the monomials, or the
// expression for the basis.
TCircuitSolution SolutionCircuit(const TSolution& s, TCircuitForm form) {
    if (s.refusal) throw TruthError(*s.refusal);
    switch (form) {
        case TCircuitForm::Dnf: return {form, CircuitOfForm(CoverForm(s.dnf, s.variables))};
        case TCircuitForm::Cnf: return {form, CircuitOfForm(CoverForm(s.cnf, s.variables))};
        case TCircuitForm::Zhegalkin: {
            if (s.totalOnly)
                throw TruthError("У не всюду определённой функции нет полинома Жегалкина, и схемы по нему нет");
            // The polynomial is handed over as the rows of its monomials; for the constant 0 the
            // list is empty.
            std::vector<int64_t> rows;
            for (const TTriangleSolution::TMonomial& m : s.zhegalkin.monomials) rows.push_back(m.row);
            return {form, CircuitOfPolynomial(s.variables, rows)};
        }
        case TCircuitForm::Formula:
            // A restriction names the variables of another table: its formula is not over these.
            if (s.formula.empty() || s.wholeVariables > s.variables)
                throw TruthError("Схема по формуле строится только для функции, заданной формулой");
            return {form, CircuitOfFormula(s.formula, s.variables)};
        case TCircuitForm::Basis:
            if (!s.express) throw TruthError("Схема выражения в базисе строится, только когда базис выбран");
            return {form, s.express->expression.circuit};
    }
    // Reached only by a value outside the enumeration, since each case above returns or throws.
    throw TruthError("Неизвестная форма для схемы");
}

TCircuitLayout SolutionCircuitLayout(const TSolution& s, const TCircuitMetrics& metrics) {
    if (!s.circuit) return {};
    TCircuitLayout layout = LayoutCircuit(s.circuit->circuit, metrics);
    // Only the boxes that are not gates carry variable names. The renaming is done on the layout,
    // so the stored circuit keeps x1..xN and can be laid out again with other metrics.
    for (TCircuitBox& b : layout.boxes)
        if (!b.gate) b.label = RenamedVariables(b.label, s.names);
    return layout;
}

// The names are in the genitive, ready to follow a noun such as «схема».
std::string CircuitFormName(TCircuitForm form) {
    switch (form) {
        case TCircuitForm::Dnf: return "минимальной ДНФ";
        case TCircuitForm::Cnf: return "минимальной КНФ";
        case TCircuitForm::Zhegalkin: return "полинома Жегалкина";
        case TCircuitForm::Formula: return "формулы";
        case TCircuitForm::Basis: return "выражения в базисе";
    }
    return {};
}

}  // namespace truth
