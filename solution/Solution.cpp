#include "solution/Solution.h"

#include <array>
#include <bit>
#include <optional>
#include <utility>

#include "engine/BitWords.h"
#include "engine/Cp1251.h"
#include "engine/TruthError.h"
#include "function/Karnaugh.h"
#include "function/NormalForms.h"
#include "function/Notation.h"
#include "function/Texts.h"
#include "solution/Quine.h"
#include "solution/SolutionColumns.h"

namespace truth {

namespace {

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

std::string Term(TFormKind kind, TTermLiterals literals) {
    std::string s;
    AppendTerm(s, kind, TNotation::Course, literals);
    return s;
}

// The first row r of the lower half whose opposite row has the same value.
std::optional<int64_t> EqualOpposites(const TBitFunction& f) {
    const int64_t rows = f.Rows();
    if (f.Variables() <= 6) {
        for (int64_t r = 0; r < rows / 2; ++r)
            if (f.At(r) == f.At(rows - 1 - r)) return r;
        return std::nullopt;
    }
    // Bit j of the reversed word W-1-i is the row opposite to 64i + j.
    const std::vector<uint64_t>& w = f.Words();
    const size_t words = w.size();
    for (size_t i = 0; i < words / 2; ++i)
        if (const uint64_t same = ~(bits::ReverseBits(w[words - 1 - i]) ^ w[i]))
            return static_cast<int64_t>(i * 64) + std::countr_zero(same);
    return std::nullopt;
}

// The first coefficient of degree at least 2 of the polynomial.
std::optional<int64_t> NonlinearTerm(const TBitFunction& polynomial) {
    const std::vector<uint64_t>& z = polynomial.Words();
    for (size_t i = 0; i < z.size(); ++i) {
        if (z[i] == 0) continue;
        // The degree of a row: the bits of the word index plus those of the position.
        const int inIndex = std::popcount(i);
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
    std::string s = classes.size() == 1 ? "в классе " : "в классах ";
    for (size_t i = 0; i < classes.size(); ++i) {
        if (i > 0) s += i + 1 == classes.size() ? " и " : ", ";
        s += classes[i];
    }
    return s;
}

std::vector<std::string> ClassesOf(const TPostSolution& p) {
    std::vector<std::string> classes;
    for (TPostClass c : kPostClasses)
        if (p.Witness(c).member) classes.emplace_back(PostClassText(c).name);
    return classes;
}

// Post's five witnesses for one function of any number of variables, with
// membership as the analysis found it.
TPostSolution PostWitnesses(const TFunctionAndPolynomial& function, const TFunctionFacts& facts) {
    const TBitFunction& f = function.Function();
    const int n = f.Variables();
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
    if (facts.selfDual && n <= kMaxSolutionVariables)
        for (int64_t r = 0; r < f.Rows() / 2; ++r) p.s.pairs.push_back({r, last - r, f.At(r), f.At(last - r), 0});
    if (facts.monotone && n <= kMaxSolutionVariables)
        for (int i = 1; i <= n; ++i) {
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
    const bool value = kind == TFormKind::Sdnf;
    const int n = f.Variables();
    TPerfectSolution form;
    for (int64_t r = 0; r < f.Rows(); ++r)
        if (f.Specified(r) && f.At(r) == value)
            form.rows.push_back(TPerfectRow{r, AssignmentText(n, r), Term(kind, RowTerm(kind, n, r))});
    form.text = FormText(kind, TNotation::Course, f.Completed(!value));
    return form;
}

TTriangleSolution Triangle(const TFunctionAndPolynomial& function, const std::string& vector) {
    const int n = function.Function().Variables();
    TTriangleSolution t;
    t.lines.push_back(vector);
    while (t.lines.back().size() > 1) {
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

// The coarse steps of a solution's progress.
constexpr int64_t kSolutionSteps = 5;

// "на 3 наборах", "на 1 наборе"
std::string OnRows(int64_t k) {
    return "на " + std::to_string(k) + (PluralForm(k) == TPluralForm::One ? " наборе" : " наборах");
}

// Every section that follows from the function's values.
void SolveSections(TSolution& s, const TPartialFunction& f, TProgress* progress, const std::vector<int>& names = {}) {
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

    s.map = TMapSolution{KarnaughModel(f, CoverForm(s.dnf, n), names), KarnaughModel(f, CoverForm(s.cnf, n), names)};
    s.circuit = SolutionCircuit(s, TCircuitForm::Dnf);
    ReportProgress(progress, kSteps, kSteps);
}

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
    for (TPostPair& pair : s.post.m.pairs) pair.variable = names[static_cast<size_t>(pair.variable - 1)];
    for (TVariableWitness& v : s.variablesCheck) {
        rename(v.text);
        v.variable = names[static_cast<size_t>(v.variable - 1)];
    }
    for (TQuineSolution* q : {&s.dnf, &s.cnf}) {
        rename(q->text);
        rename(q->choice);
    }
    s.names = names;
}

}  // namespace

TSolution SolveFunction(const TBitFunction& f, TProgress* progress, const std::vector<int>& names) {
    return SolveFunction(TPartialFunction(f), progress, names);
}

TSolution SolveFunction(const TPartialFunction& f, TProgress* progress, const std::vector<int>& names) {
    CheckSolutionVariables(f.Variables());
    const int n = f.Variables();
    if (!names.empty()) CheckNames(names, n);
    TSolution s;
    for (int i = 1; i <= n; ++i) {
        TSolutionColumn c{TSolutionColumn::Variable, VariableName(i), {}, {}, {}};
        for (int64_t r = 0; r < f.Rows(); ++r) c.values.emplace_back(bits::VariableValue(n, r, i) ? "1" : "0");
        s.columns.push_back(std::move(c));
    }
    TSolutionColumn values{TSolutionColumn::Operation, "f", {}, {}, {}};
    for (int64_t r = 0; r < f.Rows(); ++r) values.values.emplace_back(1, ValueChar(f, r));
    s.columns.push_back(std::move(values));
    SolveSections(s, f, progress, names);
    if (!names.empty()) RenameVariables(s, names);
    return s;
}

TSolution SolveFormula(int32_t n, std::string_view formula, TProgress* progress) {
    CheckSolutionVariables(n);
    ReportProgress(progress, 0, kSolutionSteps);
    // The formula comes as typed (UTF-8); the table program reads Windows-1251.
    const std::string text = Utf8ToCp1251(formula);
    detail::TFormulaColumns table = detail::FormulaColumns(n, text);
    TSolution s;
    s.variables = n;
    s.formula = std::string(formula);
    s.columns = std::move(table.columns);
    if (!table.zeroOne) {
        // The analysis refuses such a formula. The solution names the set as
        // its table does, from 0 by its binary value, with the result found.
        const std::vector<std::string>& results = s.columns.back().values;
        for (size_t row = 0; row < results.size(); ++row)
            if (results[row] != "0" && results[row] != "1") {
                const std::string what = results[row].empty() ? "пуст" : "«" + results[row] + "»";
                s.refusal = "Анализ возможен, только когда каждый результат — «0» или «1», а на наборе " +
                            RowNumber(static_cast<int64_t>(row)) + " " + SetText(n, static_cast<int64_t>(row)) +
                            " результат " + what;
                return s;
            }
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
    SolveSections(s, TPartialFunction(FormulaFunction(n, text)), progress);
    return s;
}

TPostSystem SolvePostSystem(const std::vector<TBitFunction>& functions) {
    TPostSystem system;
    std::array<bool, 5> holdAll{true, true, true, true, true};
    for (const TBitFunction& f : functions) {
        const TFunctionAndPolynomial function(f);
        const TFunctionFacts facts = AnalyzeFunction(function);
        TPostSolution p = PostWitnesses(function, facts);
        for (TPostClass c : kPostClasses)
            holdAll[static_cast<size_t>(c)] = holdAll[static_cast<size_t>(c)] && p.Witness(c).member;
        system.functions.push_back(std::move(p));
    }
    for (TPostClass c : kPostClasses)
        if (holdAll[static_cast<size_t>(c)]) system.containingClasses.emplace_back(PostClassText(c).name);
    system.complete = system.containingClasses.empty();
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

TCircuitSolution SolutionCircuit(const TSolution& s, TCircuitForm form) {
    if (s.refusal) throw TruthError(*s.refusal);
    switch (form) {
        case TCircuitForm::Dnf: return {form, CircuitOfForm(CoverForm(s.dnf, s.variables))};
        case TCircuitForm::Cnf: return {form, CircuitOfForm(CoverForm(s.cnf, s.variables))};
        case TCircuitForm::Zhegalkin: {
            if (s.totalOnly)
                throw TruthError("У не всюду определённой функции нет полинома Жегалкина, и схемы по нему нет");
            std::vector<int64_t> rows;
            for (const TTriangleSolution::TMonomial& m : s.zhegalkin.monomials) rows.push_back(m.row);
            return {form, CircuitOfPolynomial(s.variables, rows)};
        }
        case TCircuitForm::Formula:
            // A restriction names the variables of another table: its formula is not over these.
            if (s.formula.empty() || s.wholeVariables > s.variables)
                throw TruthError("Схема по формуле строится только для функции, заданной формулой");
            return {form, CircuitOfFormula(s.formula, s.variables)};
    }
    throw TruthError("Неизвестная форма для схемы");
}

TCircuitLayout SolutionCircuitLayout(const TSolution& s, const TCircuitMetrics& metrics) {
    if (!s.circuit) return {};
    TCircuitLayout layout = LayoutCircuit(s.circuit->circuit, metrics);
    for (TCircuitBox& b : layout.boxes)
        if (!b.gate) b.label = RenamedVariables(b.label, s.names);
    return layout;
}

std::string CircuitFormName(TCircuitForm form) {
    switch (form) {
        case TCircuitForm::Dnf: return "минимальной ДНФ";
        case TCircuitForm::Cnf: return "минимальной КНФ";
        case TCircuitForm::Zhegalkin: return "полинома Жегалкина";
        case TCircuitForm::Formula: return "формулы";
    }
    return {};
}

}  // namespace truth
