/*
 * Turns the finished results of four methods into Russian prose, formulas and tables, sent block
 * by block to a TWriter; the solving itself is done before. The coefficient and transformation
 * sections get their own result structures, while the Blake and Nelson sections read theirs from
 * the whole solution, which must hold them. Those two also write their own headings, show
 * variables under the names in the solution, and end in a shared closing that compares their
 * primes with the Quine–McCluskey ones. Long intermediate lists give way to counts past
 * kMaxShownTerms, but final results are written in full.
 */
#include "solution/MethodsDocument.h"

#include <algorithm>

#include "function/Texts.h"

namespace truth::detail {
namespace {

// "(011)"
std::string SetName(int n, int64_t set) { return "(" + AssignmentText(n, set) + ")"; }

// The three words are the forms Russian needs after numbers such as 1, 2 and 5: "конъюнкция",
// "конъюнкции", "конъюнкций".
std::string Count(int64_t k, const char* one, const char* few, const char* many) {
    return CountText(k, one, few, many);
}

// The sum of the products as the document writes it, 0 when empty.
std::string DnfText(const std::vector<TQuineCube>& terms, const std::vector<int>& names) {
    // Terms are joined under their positional numbers and renamed once at the end, so callers must
    // pass cubes as computed and not rename the result again.
    std::string text;
    for (const TQuineCube& t : terms) text += (text.empty() ? "" : " ∨ ") + CubeTerm(t, false);
    return RenamedVariables(text.empty() ? "0" : text, names);
}

// "x1x2, ¬x1x3": each formula on its own, so that a long list breaks after its commas.
TInline MathList(const std::vector<std::string>& items) {
    // Commas are text pieces between math pieces; the first item gets an empty text piece in place
    // of a comma.
    TInline list;
    for (size_t i = 0; i < items.size(); ++i) list = list + Txt(i ? ", " : "") + Math(items[i]);
    return list;
}

// What a partly defined function's method starts from.
std::string OfCompletion(const TSolution& s) {
    // The leading space lets callers append this straight to "СДНФ" or "СКНФ"; for a total
    // function nothing is added.
    return s.unspecified.empty() ? "" : " доопределения единицами на неопределённых наборах";
}

// Where the perfect form the method starts from stands: the СКНФ of section
// 3 is also that of the completion by ones, the СДНФ only of a total function.
std::string Section3(const TSolution& s, bool cnf) { return cnf || s.unspecified.empty() ? " (раздел 3)" : ""; }

// The closing sentence: the primes found, and that they are Quine's.
void Result(TWriter& w, const TSolution& s, const std::vector<TQuineCube>& primes, int quine) {
    // The sentence has three wordings because the number of primes changes its grammar and sense.
    // No primes means the constant 0; the constant 1 has one prime, the product without literals,
    // and so takes the second wording.
    const std::string what = "Сокращённая ДНФ" + OfCompletion(s);
    if (primes.empty()) w.Paragraph(Txt("Простых импликант нет: f — константа 0, и " + what + " — 0:"));
    else if (primes.size() == 1) w.Paragraph(Txt(what + " — единственная простая импликанта:"));
    else
        w.Paragraph(Txt(
            what + " — дизъюнкция всех " +
            Count(static_cast<int64_t>(primes.size()), "простой импликанты", "простых импликант", "простых импликант") +
            ":"));
    // With no primes DnfText gives "0", so this line fits all three wordings.
    w.Paragraph(Math("f = " + DnfText(primes, s.names)));
    // Quine's primes are split between those kept in the minimal form and those dropped, so both
    // lists are joined, in a copy that leaves the solution unchanged.
    std::vector<TQuineCube> quinePrimes = s.dnf.primes;
    quinePrimes.insert(quinePrimes.end(), s.dnf.dropped.begin(), s.dnf.dropped.end());
    // The two lists may be in different orders. Equal sizes and each prime found in the other list
    // mean equal sets, provided neither list repeats a cube.
    const bool same =
        quinePrimes.size() == primes.size() && std::all_of(primes.begin(), primes.end(), [&](const TQuineCube& p) {
            return std::find(quinePrimes.begin(), quinePrimes.end(), p) != quinePrimes.end();
        });
    // On a mismatch the sentence is left out, and nothing is reported.
    if (same)
        w.Paragraph(Txt("Это те же простые импликанты, что дал метод Квайна–Мак-Класки в разделе " +
                        std::to_string(quine) + "."));
}

}  // namespace

// Names, terms, values and coefficients are indexed by the set's number, while c.order only gives
// the order of printing. The equations run through the sets by number, so that the coefficients
// below a set have been explained before it.
void WriteCoefficients(TWriter& w, const TCoefficientsSolution& c, int n, const std::string& variables) {
    const size_t sets = c.names.size();
    std::string general;
    for (const int64_t set : c.order) {
        const auto k = static_cast<size_t>(set);
        // The set of zeros has the constant monomial, so its coefficient stands without a factor.
        // For two variables the sum is a0 ⊕ a1x1 ⊕ a2x2 ⊕ a12x1x2.
        general += (general.empty() ? "" : " ⊕ ") + c.names[k] + (k ? c.terms[k] : std::string());
    }
    w.Paragraph(Txt("Записываем полином с неизвестными коэффициентами: при каждом мономе свой коэффициент, 0 или 1. "
                    "Мономы нумеруем наборами: набору σ отвечает произведение переменных, равных 1 на σ (набору "
                    "из нулей — константа 1), коэффициент при нём — ") +
                Math("a") + Txt(" с номерами этих переменных:"));
    w.Paragraph(Math("P(" + variables + ") = " + general));
    w.Paragraph(
        Txt("Моном равен 1 на наборе σ, только если все его переменные равны 1 на σ, то есть его набор τ ≤ σ "
            "покомпонентно. Поэтому f(σ) — сумма по модулю 2 коэффициентов наборов τ ≤ σ. Берём наборы по "
            "порядку, с 0: в уравнении набора σ неизвестен лишь коэффициент самого σ, остальные найдены раньше."));
    for (size_t k = 0; k < sets; ++k) {
        const auto set = static_cast<int64_t>(k);
        // The coefficients of the sets below σ, in the polynomial's order.
        std::string sum, known;
        // Counting starts at 1 for the coefficient of σ itself, while `ones` covers only those
        // already found. A set with d ones ends with 2^d terms: 4 for the set 11.
        int64_t terms = 1, ones = 0;
        // Going through c.order keeps the coefficients in the order of the general formula above;
        // the test leaves the sets whose ones are all among those of σ, without σ.
        for (const int64_t tau : c.order)
            if (tau != set && (tau & set) == tau) {
                const auto t = static_cast<size_t>(tau);
                sum += c.names[t] + " ⊕ ";
                known += std::string(c.coefficients[t] ? "1" : "0") + " ⊕ ";
                ++terms;
                ones += c.coefficients[t] ? 1 : 0;
            }
        const std::string value = c.values[k] ? "1" : "0", coefficient = c.coefficients[k] ? "1" : "0";
        const std::string at = "f" + SetName(n, set);
        // One term means the set of zeros, as any other set has that one below it. The equation
        // then already gives the coefficient, with nothing to substitute.
        if (terms == 1) {
            w.Paragraph(Math(at + " = " + c.names[k] + " = " + value) + Txt("."));
        } else if (terms > kMaxShownTerms) {
            // Too long to write: its sum of the known ones is enough.
            w.Paragraph(Math(at + " = " + value) +
                        Txt(": в сумме " + Count(terms, "коэффициент", "коэффициента", "коэффициентов") +
                            " наборов τ ≤ " + AssignmentText(n, set) + " (не выписываем), " +
                            std::to_string(terms - 1) + " из них найдены раньше, единиц среди них " +
                            std::to_string(ones) + ", откуда ") +
                        Math(c.names[k] + " = " + coefficient) + Txt("."));
        } else {
            // Both sums end in " ⊕ ", ready for the unknown. For f = x1 ∨ x2 and the set 11 this
            // reads f(11) = a0 ⊕ a1 ⊕ a2 ⊕ a12 = 1, then 0 ⊕ 1 ⊕ 1 ⊕ a12 = 1, hence a12 = 1.
            w.Paragraph(Math(at + " = " + sum + c.names[k] + " = " + value) + Txt(", то есть ") +
                        Math(known + c.names[k] + " = " + value) + Txt(", откуда ") +
                        Math(c.names[k] + " = " + coefficient) + Txt("."));
        }
    }
    // Listed in the order of the polynomial, so the names match its monomials one by one.
    std::vector<std::string> ones;
    for (const int64_t set : c.order)
        if (c.coefficients[static_cast<size_t>(set)]) ones.push_back(c.names[static_cast<size_t>(set)]);
    if (ones.empty()) w.Paragraph(Txt("Все коэффициенты равны 0: полином равен 0."));
    else w.Paragraph(Txt("Равны 1 коэффициенты ") + MathList(ones) + Txt(": в полином входят их мономы."));
    w.Paragraph(Math("P(" + variables + ") = " + c.text));
}

void WriteTransform(TWriter& w, const TTransformSolution& t, const std::string& variables) {
    w.Paragraph(Txt("Берём СДНФ (раздел 3). Её конъюнкции попарно ортогональны: на каждом наборе равна 1 не больше "
                    "одной из них, поэтому знак ∨ между ними можно заменить на ⊕ (") +
                Math("A ∨ B = A ⊕ B ⊕ AB") + Txt(", а ") + Math("AB = 0") +
                Txt("). Затем каждое отрицание заменяем по закону ") + Math("¬x = x ⊕ 1") +
                Txt(", раскрываем скобки по закону ") + Math("x(y ⊕ z) = xy ⊕ xz") +
                Txt(" и сокращаем равные мономы попарно: ") + Math("x ⊕ x = 0") +
                Txt(". Строку, в которой больше " + std::to_string(kMaxShownTerms) +
                    " слагаемых, не выписываем, а называем только их число."));
    // An empty СДНФ has no conjunctions to transform, so the numbered steps are skipped and the
    // answer follows at once.
    if (t.sdnf.terms == 0) {
        w.Paragraph(Txt("СДНФ пуста: f — константа 0, и полином равен 0."));
        w.Paragraph(Math("P(" + variables + ") = 0"));
        return;
    }
    auto line = [&w](const std::string& what,
                     const TTransformSolution::TLine& l,
                     const char* one,
                     const char* few,
                     const char* many) {
        // Empty text marks a line left unwritten for its length. It can't mean an empty sum, for
        // which TransformMethod stores "0".
        if (l.text.empty()) {
            w.Paragraph(Txt(what + ": " + Count(l.terms, one, few, many) + ", не выписываем."));
            return;
        }
        w.Paragraph(Txt(what + ":"));
        w.Paragraph(Math("f = " + l.text));
    };
    line("1. СДНФ", t.sdnf, "конъюнкция", "конъюнкции", "конъюнкций");
    line("2. Заменяем ∨ на ⊕", t.exclusive, "конъюнкция", "конъюнкции", "конъюнкций");
    line("3. Заменяем каждое ¬x на (x ⊕ 1)", t.substituted, "произведение", "произведения", "произведений");
    // This line may be too long though the earlier ones were written: a conjunction with z
    // negations opens into 2^z monomials, so ¬x1x2¬x3 alone gives 4.
    line("4. Раскрываем скобки", t.expanded, "моном", "монома", "мономов");
    // The counts hold only monomials that occurred, so without a count above 1 the expanded line
    // is already the polynomial and the table would say nothing.
    const bool repeated = std::any_of(
        t.counts.begin(), t.counts.end(), [](const TTransformSolution::TMonomialCount& c) { return c.times > 1; });
    if (!repeated) {
        w.Paragraph(Txt("5. Равных мономов нет, сокращать нечего."));
    } else {
        w.Paragraph(Txt("5. Считаем, сколько раз встретился каждый моном: чётное число раз сокращается (") +
                    Math("x ⊕ x = 0") + Txt("), нечётное оставляет один моном."));
        std::vector<TRow> body;
        // The last cell shows the parity: a monomial met 3 times gets "да", one met twice stays
        // blank because it cancels.
        for (const auto& c : t.counts)
            body.push_back({Math(c.term), Txt(std::to_string(c.times)), Txt(c.times % 2 ? "да" : "")});
        w.Table({Txt("моном"), Txt("раз"), Txt("остаётся")}, body);
    }
    w.Paragraph(Txt("Получаем полином:"));
    // TransformMethod fills this text whatever its length, so no check for an empty one is needed.
    w.Paragraph(Math("P(" + variables + ") = " + t.reduced.text));
}

// `number` is this section's own number, `quine` that of the section the closing sentence refers
// to. s.blake must be set, as it is dereferenced at once.
void WriteBlake(TWriter& w, const TSolution& s, int number, int quine) {
    const TBlakeSolution& b = *s.blake;
    w.Heading(1, std::to_string(number) + ". Сокращённая ДНФ методом Блейка");
    w.Paragraph(Txt("Метод Блейка (обобщённое склеивание) начинает с любой ДНФ функции; берём СДНФ" + OfCompletion(s) +
                    Section3(s, false) +
                    ". Если в двух конъюнкциях одна и только одна переменная входит с разными знаками, ") +
                Math("xA") + Txt(" и ") + Math("¬xB") + Txt(", к ним можно дописать их консенсус ") + Math("AB") +
                Txt(": ") + Math("xA ∨ ¬xB = xA ∨ ¬xB ∨ AB") +
                Txt(". Дописываем его, если его не поглощает ни одна из имеющихся конъюнкций, а после каждого шага "
                    "вычёркиваем поглощённые: ") +
                Math("X ∨ XY = X") +
                Txt(". Когда новых конъюнкций не появляется, остаются все простые импликанты. ДНФ и списки длиннее " +
                    std::to_string(kMaxShownTerms) + " конъюнкций не выписываем, только их число."));
    if (b.start.size() <= static_cast<size_t>(kMaxShownTerms)) {
        w.Paragraph(Txt("Исходная ДНФ:"));
        w.Paragraph(Math("f = " + DnfText(b.start, s.names)));
    } else {
        w.Paragraph(Txt("Исходная ДНФ: " +
                        Count(static_cast<int64_t>(b.start.size()), "конъюнкция", "конъюнкции", "конъюнкций") + "."));
    }
    auto named = [&s](const TQuineCube& c) { return RenamedVariables(CubeTerm(c, false), s.names); };
    // BlakeMethod stops after the first round that adds nothing and stores that round too, so the
    // last one here is the closing message.
    for (size_t k = 0; k < b.rounds.size(); ++k) {
        const TBlakeSolution::TRound& r = b.rounds[k];
        const std::string step = "Шаг " + std::to_string(k + 1) + ". ";
        // When this happens in the first round, no step changed the starting form, hence the
        // separate wording.
        if (r.added.empty()) {
            w.Paragraph(Txt(step + (k == 0 ? "Пар конъюнкций с одной переменной разных знаков, чей консенсус "
                                             "не поглощён, нет: ДНФ уже сокращённая."
                                           : "Новых конъюнкций нет: метод закончен.")));
            continue;
        }
        // The added, absorbed and remaining lists are checked against the limit separately, so one
        // step may give formulas for one and a bare number for another.
        const auto added = static_cast<int64_t>(r.added.size());
        if (added > kMaxShownTerms) {
            w.Paragraph(Txt(step + "Дописываем " +
                            Count(added, "новую конъюнкцию", "новые конъюнкции", "новых конъюнкций") + "."));
        } else {
            w.Paragraph(Txt(step + "Дописываем новые конъюнкции:"));
            std::vector<TRow> body;
            // For f = x1 of two variables the first step gives the row x1 with the pair x1¬x2,
            // x1x2; both are then struck out as absorbed by x1.
            for (const auto& c : r.added)
                body.push_back({Math(named(c.term)), MathList({named(c.left), named(c.right)})});
            w.Table({Txt("конъюнкция"), Txt("консенсус пары")}, body);
        }
        const auto absorbed = static_cast<int64_t>(r.absorbed.size());
        if (absorbed == 0) {
            w.Paragraph(Txt("Поглощённых нет."));
        } else if (absorbed > kMaxShownTerms) {
            w.Paragraph(Txt(
                "Вычёркиваем " +
                Count(absorbed, "поглощённую конъюнкцию", "поглощённые конъюнкции", "поглощённых конъюнкций") + "."));
        } else {
            std::vector<std::string> list;
            for (const TQuineCube& c : r.absorbed) list.push_back(named(c));
            w.Paragraph(Txt("Вычёркиваем поглощённые: ") + MathList(list) + Txt("."));
        }
        if (r.terms.size() <= static_cast<size_t>(kMaxShownTerms)) {
            w.Paragraph(Txt("Получаем:"));
            w.Paragraph(Math("f = " + DnfText(r.terms, s.names)));
        } else {
            w.Paragraph(Txt("В ДНФ " +
                            Count(static_cast<int64_t>(r.terms.size()), "конъюнкция", "конъюнкции", "конъюнкций") +
                            "."));
        }
    }
    // Passes the sorted primes, whose order may differ from that of the last step's formula.
    Result(w, s, b.primes, quine);
}

void WriteNelson(TWriter& w, const TSolution& s, int number, int quine) {
    const TNelsonSolution& nelson = *s.nelson;
    w.Heading(1, std::to_string(number) + ". Сокращённая ДНФ методом Нельсона");
    w.Paragraph(Txt("Метод Нельсона начинает с любой КНФ функции; берём СКНФ" + OfCompletion(s) + Section3(s, true) +
                    " и перемножаем её дизъюнкции по одной: ДНФ предыдущего шага умножаем на следующую "
                    "дизъюнкцию — каждую конъюнкцию на каждый литерал — с законами ") +
                Math("x¬x = 0") + Txt(" и ") + Math("xx = x") + Txt(", затем вычёркиваем повторы и поглощённые: ") +
                Math("X ∨ X = X") + Txt(", ") + Math("X ∨ XY = X") +
                Txt(". После последней дизъюнкции остаются все простые импликанты. Произведение до вычёркивания "
                    "выписываем, пока в нём не больше " +
                    std::to_string(kMaxShownTerms) +
                    " конъюнкций, а ДНФ шагов — пока и она, и предыдущая не "
                    "длиннее; дальше — только их число."));
    // Without zeros there are no steps. The primes are then the single empty product that
    // NelsonMethod starts from, so the closing still has one prime to write.
    if (nelson.clauses.empty()) {
        w.Paragraph(Txt("СКНФ пуста (нулей нет): f — константа 1, её сокращённая ДНФ — 1."));
        Result(w, s, nelson.primes, quine);
        return;
    }
    std::vector<TRow> counts;
    // Once set, this stays true: later steps go to the table even if their products become few
    // again, so formulas and table rows don't alternate.
    bool table = false;
    for (size_t k = 0; k < nelson.steps.size(); ++k) {
        const auto& step = nelson.steps[k];
        // Steps and clauses run in parallel, one step per clause. The cube of a zero of f is read
        // here as a disjunction, with the variable where the set has 0 and its negation where 1.
        const std::string clause = RenamedVariables(CubeTerm(nelson.clauses[k], true), s.names);
        // The left factor is the previous step's result; the first step has none and shows its
        // clause alone.
        const std::vector<TQuineCube>* before = k == 0 ? nullptr : &nelson.steps[k - 1].products;
        table = table || step.products.size() > static_cast<size_t>(kMaxShownTerms) ||
                (before && before->size() > static_cast<size_t>(kMaxShownTerms));
        if (!table) {
            std::string left;
            // A sum needs brackets before it is multiplied, a single product doesn't.
            if (before) left = before->size() == 1 ? DnfText(*before, s.names) : "(" + DnfText(*before, s.names) + ")";
            // The product multiplied out, when short and not yet the result.
            std::string middle;
            if (step.multiplied.size() <= static_cast<size_t>(kMaxShownTerms) && step.multiplied != step.products)
                middle = (step.multiplied.empty() ? "0" : DnfText(step.multiplied, s.names)) + " = ";
            // For f = x1 of two variables the second step reads (x1 ∨ x2)(x1 ∨ ¬x2) = x1 ∨ x1¬x2 ∨
            // x1x2 = x1. The middle part is dropped when it is too long or already equals the
            // result.
            w.Paragraph(Txt(std::to_string(k + 1) + ". ") +
                        Math(left + clause + " = " + middle + DnfText(step.products, s.names)));
            continue;
        }
        // The number of products includes those that vanish by x¬x = 0: the step (x1 ∨ x2)(x1 ∨
        // ¬x2) counts 4, though 3 are left to simplify.
        counts.push_back({Txt(std::to_string(k + 1)),
                          Math(clause),
                          Txt(std::to_string(step.expanded)),
                          Txt(std::to_string(step.products.size()))});
    }
    // Rows are collected during the loop and written after it, so they make one table below the
    // formulas.
    if (!counts.empty()) {
        w.Paragraph(Txt("Дальше конъюнкций столько, что выписываем только их число:"));
        w.Table({Txt("шаг"), Txt("умножаем на"), Txt("произведений"), Txt("после упрощения")}, counts);
    }
    Result(w, s, nelson.primes, quine);
}

}  // namespace truth::detail
