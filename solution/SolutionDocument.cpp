// The solution document, section by section, over the writer of its format
// (solution/DocumentWriter.h).
#include "solution/SolutionDocument.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "function/CircuitLayout.h"
#include "function/Notation.h"
#include "function/Texts.h"
#include "solution/DocumentWriter.h"
#include "solution/MethodsDocument.h"

namespace truth {
namespace {

using detail::CubeTerm;
using detail::Math;
using detail::TInline;
using detail::TRow;
using detail::TWriter;
using detail::Txt;
using detail::Verbatim;
using detail::Width;

// Picks the concrete writer once, so the section code below speaks to a single TWriter interface.
// The text format leaves the switch by break and its writer is built after it, which gives the
// function a return on the path past the switch too. Of the options, svgMap reaches the HTML
// writer and textWidth the text writer; Markdown and LaTeX take none.
std::unique_ptr<TWriter> MakeWriter(std::ostream& out, TDocumentFormat format, const TDocumentOptions& options) {
    switch (format) {
        case TDocumentFormat::Markdown: return detail::MakeMarkdownWriter(out);
        case TDocumentFormat::Latex: return detail::MakeLatexWriter(out);
        case TDocumentFormat::Html: return detail::MakeHtmlWriter(out, options.svgMap);
        case TDocumentFormat::Text: break;
    }
    return detail::MakeTextWriter(out, options.textWidth);
}

// Sets are numbered from 0 by their binary value, as courses number them.
std::string RowNumber(int64_t row) { return std::to_string(row); }

// "3 (011)": a set by its number and its values.
std::string NumberedSet(int n, int64_t row) { return RowNumber(row) + " (" + AssignmentText(n, row) + ")"; }

// "3 (011), 5 (101) и 6 (110)"
std::string NumberedSets(int n, const std::vector<int64_t>& rows) {
    // The first item is tested before the last one, so a single set gets no joiner at all, two
    // sets are joined by the conjunction alone, and commas appear from three sets on. An empty
    // list gives an empty string, so a caller that builds a sentence around it has to rule that
    // case out first.
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i)
        text += (i == 0 ? "" : i + 1 == rows.size() ? " и " : ", ") + NumberedSet(n, rows[i]);
    return text;
}

// "x1, x2, x3", or the original names of a restricted function's variables.
std::string VariableNames(const TSolution& s) {
    // An empty s.names means that the variables carry their own positions, x1 to xN. Otherwise
    // entry i holds the original number of the variable now in position i + 1: names {1, 4} makes
    // position 2 print as x4.
    std::vector<int> variables = s.names;
    if (variables.empty())
        for (int i = 1; i <= s.variables; ++i) variables.push_back(i);
    return VariableListText(variables);
}

// The values as printed: an unspecified one as the map shows it.
std::string ValuesText(std::string_view values) {
    // Works character by character on the raw vector, one character per value, and puts the mark
    // in place of each "-". The result may be longer in bytes than the input, so cutting or
    // counting values has to happen on the raw vector before this call, as Dual does with its
    // groups of eight.
    std::string text;
    for (char c : values) c == '-' ? text += kUnspecifiedMark : text += c;
    return text;
}

// "3 наборах", "1 наборе"
std::string RowsPrepositional(int64_t k) {
    // Two forms are enough here, because the Russian prepositional plural is the same after 2 and
    // after 5; RowsAccusative needs three.
    return std::to_string(k) + (PluralForm(k) == TPluralForm::One ? " наборе" : " наборах");
}

// "2 набора", "8 наборов"
std::string RowsAccusative(int64_t k) { return CountText(k, "набор", "набора", "наборов"); }

// Primes are held as zero-based indices into TQuineSolution::primes and printed from one: index 0
// is P1. The chart, the core, the covers and Petrick's factors use the same indices, so the name
// of a prime agrees across the tables.
std::string PrimeName(int p) { return "P" + std::to_string(p + 1); }

// The joiner goes between names only; no primes give an empty string.
std::string PrimeNames(const std::vector<int>& primes, std::string_view joiner) {
    std::string text;
    for (size_t i = 0; i < primes.size(); ++i) text += (i ? std::string(joiner) : "") + PrimeName(primes[i]);
    return text;
}

// The words of the method on the ones (implicants, DNF) and on the zeros
// (implicates, CNF).
struct TQuineWords {
    // The strings are filled by position in QuineWords, so a field added or moved here needs the
    // same change in both initialisers there. The fields differ in grammatical case and number,
    // because the sentences are glued together around them.
    const char* form;              // "ДНФ"
    const char* one;               // "импликанта"
    const char* many;              // "импликанты"
    const char* genitive;          // "импликант"
    const char* matrix;            // "Импликантная матрица"
    const char* matrixAccusative;  // "импликантную матрицу"
    const char* term;              // "конъюнкция"
    const char* termsGenitive;     // "конъюнкций"
    const char* termsHeader;       // "конъюнкций"
};

// Both sets of words are static, so the returned reference stays valid for the whole run and
// callers may keep it in a local reference.
const TQuineWords& QuineWords(bool cnf) {
    static const TQuineWords dnf{"ДНФ",
                                 "импликанта",
                                 "импликанты",
                                 "импликант",
                                 "Импликантная матрица",
                                 "импликантную матрицу",
                                 "конъюнкция",
                                 "конъюнкций",
                                 "конъюнкций"};
    static const TQuineWords knf{"КНФ",
                                 "имплицента",
                                 "имплиценты",
                                 "имплицент",
                                 "Имплицентная матрица",
                                 "имплицентную матрицу",
                                 "дизъюнкция",
                                 "дизъюнкций",
                                 "дизъюнкций"};
    return cnf ? knf : dnf;
}

// The tables of irredundant forms list at most this many.
constexpr size_t kMaxListedForms = 20;

// "P1P4"
std::string ProductText(const std::vector<int>& primes) {
    // Names are written side by side with no sign, which reads as a product: {0, 3} gives P1P4. An
    // empty product gives an empty string.
    std::string text;
    for (int p : primes) text += PrimeName(p);
    return text;
}

// "P1 ∨ P2P4"
std::string SumText(const std::vector<std::vector<int>>& products) {
    // The sign is added when text already holds something, so an empty first product would leave
    // no sign before the second one. Products are expected to have at least one name.
    std::string text;
    for (const auto& x : products) text += (text.empty() ? "" : " ∨ ") + ProductText(x);
    return text;
}

// "(P1 ∨ P2)"; a single name as it is.
std::string FactorText(const std::vector<int>& sum) {
    // Brackets are left off a single name, so that factors can be written one after another as a
    // product: {0, 1} followed by {2} reads (P1 ∨ P2)P3. An empty sum would give a pair of empty
    // brackets.
    return sum.size() == 1 ? PrimeName(sum[0]) : "(" + PrimeNames(sum, " ∨ ") + ")";
}

const char* Sign(bool member) { return member ? "+" : "−"; }

// "T0, T1, S, M, L"
std::string ClassList() {
    std::string text;
    for (TPostClass c : kPostClasses) text += (text.empty() ? "" : ", ") + std::string(PostClassText(c).name);
    return text;
}

// The condition of class c on f, as the course states it.
const char* ClassCondition(TPostClass c) {
    // L leaves the switch by break and gets the text after it, so the function returns a string on
    // that path as well.
    switch (c) {
        case TPostClass::T0: return "f(0, …, 0) = 0";
        case TPostClass::T1: return "f(1, …, 1) = 1";
        case TPostClass::S: return "f(¬x1, …, ¬xn) = ¬f(x1, …, xn)";
        case TPostClass::M: return "α ≤ β ⇒ f(α) ≤ f(β)";
        case TPostClass::L: break;
    }
    return "степень полинома Жегалкина ≤ 1";
}

// "(101)"
std::string SetName(int n, int64_t row) { return "(" + AssignmentText(n, row) + ")"; }

// The check of a member of S or M worked through, pair by pair: S's pairs
// of opposite sets in one paragraph, M's neighbouring pairs in one a variable.
void WritePostChecks(TWriter& w, const TPostSolution& p) {
    // Writes only for classes the function belongs to, and only when the engine supplied pairs.
    // For a function outside S or M nothing is added here; its reason is the witness text in the
    // caller's table. Both callers print that table first, so the pairs read as its continuation.
    const int n = p.variables;
    auto value = [](bool v) { return v ? "1" : "0"; };
    if (p.s.member && !p.s.pairs.empty()) {
        std::string pairs;
        for (const TPostPair& q : p.s.pairs)
            pairs += (pairs.empty() ? "" : "; ") + SetName(n, q.alpha) + " и " + SetName(n, q.beta) + ": " +
                     value(q.alphaValue) + " ≠ " + value(q.betaValue);
        w.Paragraph(Txt("Проверка самодвойственности: f(α) ≠ f(β) для каждой пары противоположных наборов α и β — " +
                        pairs + "."));
    }
    // The pairs must arrive grouped by variable, since a paragraph is closed whenever the variable
    // changes; mixed pairs would open several paragraphs for one variable. With two variables the
    // pairs (00) ≤ (10) and (01) ≤ (11) share the paragraph of x1, then (00) ≤ (01) and (10) ≤
    // (11) that of x2.
    if (p.m.member && !p.m.pairs.empty()) {
        w.Paragraph(
            Txt("Проверка монотонности: достаточно пар α ≤ β, отличающихся одной переменной (любые сравнимые наборы "
                "соединяет цепочка таких пар); на каждой f(α) ≤ f(β):"));
        std::string line;
        // Variables are numbered from 1, so 0 matches no pair and the first one opens a paragraph.
        int variable = 0;
        for (const TPostPair& q : p.m.pairs) {
            if (q.variable != variable) {
                // The line of the previous variable is written before it is overwritten; on the
                // first pair it is still empty and nothing is printed.
                if (!line.empty()) w.Paragraph(Txt(line + "."));
                variable = q.variable;
                line = "Наборы различаются в " + VariableName(variable) + ": ";
            } else {
                line += "; ";
            }
            line += SetName(n, q.alpha) + " ≤ " + SetName(n, q.beta) + ": " + value(q.alphaValue) + " ≤ " +
                    value(q.betaValue);
        }
        // No change of variable follows the last group, so its line is still waiting when the loop
        // ends.
        if (!line.empty()) w.Paragraph(Txt(line + "."));
    }
}

// A verdict as a sentence of the document: it ends with a full stop (the
// engine's verdicts, which JSON gives as they are, have none).
std::string Sentence(const std::string& text) { return text.ends_with('.') ? text : text + "."; }

// "Разбор функции f = (x1 ⊕ x2) ↓ x3 (в записи программы: (x1+x2)<x3)": the
// course's signs, whose brackets show how the program groups the formula.
// The program's text stays plain: it is what was typed.
TInline FormulaTitle(const std::string& formula) {
    // When no textbook form can be had, the title shows the program's text alone. When the two
    // texts are equal, the part in brackets is dropped, since it would repeat the formula letter
    // for letter.
    const std::optional<std::string> textbook = TextbookFormula(formula);
    if (!textbook) return Txt("Разбор функции f = ") + Verbatim(formula);
    TInline title = Txt("Разбор функции ") + Math("f = " + *textbook);
    if (*textbook != formula) title = title + Txt(" (в записи программы: ") + Verbatim(formula) + Txt(")");
    return title;
}

// A header longer than this many signs names its operands.
constexpr size_t kMaxHeader = 12;

// The table's headers, long labels shortened by naming sub-formulas, and
// the names' legend ("A = x1 ⊕ x2", each in terms of earlier names).
struct TColumnHeaders {
    // One header per column, in the order of the columns. A column's header is appended before the
    // next column is looked at, so texts[k] can be read for an operand k that stands earlier.
    std::vector<std::string> texts;
    // One entry per name given. Its size doubles as the index of the next name, so nothing else
    // may be appended here.
    std::vector<std::string> legend;
};

// "A", "B", ... without F, P, X (f, the primes P1, the variables) and I, O (1, 0), then "A2", ...
std::string SubformulaName(size_t k) {
    // There are 21 letters, so k = 0 gives A, k = 20 gives Z, and k = 21 starts the second round
    // with A2. The letters left out would clash with other names in the document.
    static constexpr std::string_view kLetters = "ABCDEGHJKLMNQRSTUVWYZ";
    const std::string letter(1, kLetters[k % kLetters.size()]);
    const size_t round = k / kLetters.size();
    return round ? letter + std::to_string(round + 1) : letter;
}

// One pass from left to right. A short label is kept as it is; for a long one the operands that
// are operations get names, and the header is composed from these. The pass relies on operands
// standing in earlier columns than the operation that reads them, because the legend reads their
// finished headers. For (x1 ⊕ x2) ↓ x3, 14 signs long, the column x1 ⊕ x2 becomes A, the legend
// gets A = x1 ⊕ x2, and the header is built from A, the sign and x3.
TColumnHeaders ColumnHeaders(const std::vector<TSolutionColumn>& columns) {
    TColumnHeaders out;
    // Parallel to columns; an empty string means that the column has no name yet. A name once
    // given is kept, so a sub-formula read by several long headers is defined once in the legend.
    std::vector<std::string> names(columns.size());
    // An operand as the header writes it: its name, or its label (bracketed
    // when it is a binary operation).
    auto operand = [&](const TSolutionColumn::TOperand& o) {
        // An operand that points at no column stands for itself, and its own text is used. The
        // lower bound is checked first, as the cast to size_t would turn a negative index into a
        // huge one.
        if (o.column < 0 || static_cast<size_t>(o.column) >= columns.size()) return o.text;
        const auto k = static_cast<size_t>(o.column);
        if (!names[k].empty()) return names[k];
        return columns[k].operands.size() == 2 ? "(" + columns[k].label + ")" : columns[k].label;
    };
    // With one operand the sign is a prefix, otherwise it stands between the two. It is called
    // only for columns with one or two operands, so the indices it reads exist.
    auto compose = [&](const TSolutionColumn& c) {
        return c.operands.size() == 1 ? c.sign + operand(c.operands[0])
                                      : operand(c.operands[0]) + c.sign + operand(c.operands[1]);
    };
    for (const TSolutionColumn& c : columns) {
        // A column with any other number of operands cannot be composed from parts, so its label
        // is kept however long it is.
        const bool operation = c.operands.size() == 1 || c.operands.size() == 2;
        // Width counts what the reader sees rather than bytes; the operation signs take several
        // bytes each in UTF-8 and would make size() overstate the length.
        if (!operation || Width(c.label) <= kMaxHeader) {
            out.texts.push_back(c.label);
            continue;
        }
        for (const TSolutionColumn::TOperand& o : c.operands) {
            if (o.column < 0 || static_cast<size_t>(o.column) >= columns.size()) continue;
            const auto k = static_cast<size_t>(o.column);
            // An operand that already has a name keeps it, and one that is not an operation needs
            // none: its label goes into the header directly.
            if (!names[k].empty() || columns[k].kind != TSolutionColumn::Operation) continue;
            // The legend's size is read before the new entry is pushed, so the first name gets
            // index 0, the letter A, and names follow the order of the legend.
            names[k] = SubformulaName(out.legend.size());
            // The name stands for the operand's header, itself short.
            out.legend.push_back(names[k] + " = " + out.texts[k]);
        }
        out.texts.push_back(compose(c));
    }
    return out;
}

// Walks one solution and sends it to the writer section by section; Write is the only entry and is
// meant to be called once per object. The solution is read and never changed. The sections up to
// the last Quine one have fixed numbers, and those after it get theirs from the section before, as
// their number depends on the methods asked for.
class TSolutionWriter {
public:
    // The text of the variable list and the flag for a partly defined function are worked out once
    // here, because many sections use them in their sentences.
    TSolutionWriter(TWriter& w, const TSolution& s)
        : w_(w), s_(s), n_(s.variables), names_(VariableNames(s)), partial_(!s.unspecified.empty()) {}

    void Write() {
        // For a function restricted to its essential variables, formula may be empty while
        // wholeFormula still holds what was given; the title then shows the latter. Table and Dual
        // look at formula alone, so such a function is described there by its values.
        const std::string& formula = s_.formula.empty() ? s_.wholeFormula : s_.formula;
        w_.Begin(formula.empty() ? Txt("Разбор функции, заданной вектором значений") : FormulaTitle(formula));
        if (s_.wholeVariables > n_)
            w_.Paragraph(Txt("Функция от " + std::to_string(s_.wholeVariables) + " переменных зависит только от " +
                             names_ + ": остальные переменные фиктивные, и разбор ведётся по " + names_ + "."));
        Table();
        // A refusal ends the document after the truth table. End is called on this path as well,
        // since a writer's output is finished by it.
        if (s_.refusal) {
            w_.Paragraph(Txt(*s_.refusal));
            w_.End();
            return;
        }
        Vector();
        Perfect();
        // Here one section numbered 4 replaces the three numbered 4 to 6, so the Quine sections
        // move from 7 and 8 to 5 and 6. The second argument of Reduced must follow the same shift:
        // it is the number of the DNF's Quine section, to which the other methods refer.
        if (s_.totalOnly) {
            w_.Heading(1, "4. Полином Жегалкина, классы Поста, существенные переменные");
            w_.Paragraph(Txt(*s_.totalOnly));
            Quine(s_.dnf, 5);
            Quine(s_.cnf, 6);
            // Reduced gives the first number it did not use. With both Blake and Nelson asked for
            // it takes 7 and 8 and returns 9, so the dual gets 9, the decomposition 10 and the
            // basis section 11.
            const int next = Reduced(7, 5);
            Dual(next);
            Decomposition(next + 1);
            // Express runs first as the argument, so its section is written before the circuit's,
            // and its result is the circuit's number: one more if there was a section, the same
            // number if not.
            Circuit(Express(next + 2));
        } else {
            Zhegalkin();
            Post();
            Variables();
            Quine(s_.dnf, 7);
            Quine(s_.cnf, 8);
            const int next = Reduced(9, 7);
            Dual(next);
            Decomposition(next + 1);
            Circuit(Express(next + 2));
        }
        w_.End();
    }

private:
    // The section of f in the chosen basis, numbered `number` when there is
    // one; the number of the section after it.
    int Express(int number) {
        // Without an expression nothing is written and the number is handed back unused, so the
        // circuit section takes it over.
        if (!s_.express) return number;
        const TExpression& e = s_.express->expression;
        const TBasisInfo& basis = BasisInfo(s_.express->basis);
        w_.Heading(1, std::to_string(number) + ". Выражение в базисе " + std::string(basis.text));
        w_.Paragraph(
            Txt("Функция выражается через операции базиса из одной из своих форм: минимальной ДНФ, "
                "минимальной КНФ или полинома Жегалкина; берётся та, что даёт схему с меньшим числом "
                "элементов, — здесь это " +
                std::string(ExpressFormName(e.form)) + ":"));
        w_.Paragraph(Math("f = " + e.formText));
        for (size_t i = 0; i < e.steps.size(); ++i) w_.Paragraph(Txt(std::to_string(i + 1) + ". " + e.steps[i]));
        w_.Paragraph(Txt("Результат:"));
        w_.Paragraph(Math("f = " + e.text));
        // On a paragraph of its own: a formula with no spaces would stretch the words before it.
        w_.Paragraph(Txt("В записи программы (её проверяет команда equiv):"));
        w_.Paragraph(Verbatim(e.formula));
        // The reference to the next section is made only if the circuit to be drawn is the one of
        // this expression. It may name number + 1 because Write passes this method's result
        // straight to Circuit; a section put between the two would make the reference wrong.
        const bool drawn = s_.circuit && s_.circuit->form == TCircuitForm::Basis;
        w_.Paragraph(Txt("Схема выражения: " + CountText(e.circuit.Elements(), "элемент", "элемента", "элементов") +
                         ", глубина " + std::to_string(e.circuit.Depth()) +
                         (drawn ? "; она нарисована в разделе " + std::to_string(number + 1) + "." : ".")));
        return number + 1;
    }

    void Circuit(int number) {
        if (!s_.circuit) return;
        const TCircuit& c = s_.circuit->circuit;
        const TCircuitForm form = s_.circuit->form;
        // The name of the basis is read from s_.express, so the form alone is not enough: the
        // expression must be there before it is dereferenced below.
        const bool basis = form == TCircuitForm::Basis && s_.express;
        w_.Heading(1, std::to_string(number) + ". Схема из функциональных элементов");
        w_.Paragraph(Txt("Схема для " + CircuitFormName(form) +
                         (basis ? " " + std::string(BasisInfo(s_.express->basis).text) : std::string()) + ": " +
                         CountText(c.Elements(), "элемент", "элемента", "элементов") + ", глубина " +
                         std::to_string(c.Depth()) + "."));
        if (basis) {
            // The signs of the gates but the two the standard draws otherwise.
            bool conjunction = false, disjunction = false, constant = false;
            for (const TCircuitNode& g : c.nodes) {
                conjunction = conjunction || g.kind == TGateKind::And;
                disjunction = disjunction || g.kind == TGateKind::Or;
                constant = constant || g.kind == TGateKind::Constant;
            }
            w_.Paragraph(
                Txt("Каждая операция выражения — элемент с одним или двумя входами, одинаковые подформулы — "
                    "один элемент" +
                    std::string(constant ? ", константа базиса — вход схемы." : ".")));
            // The clause is put together so that its punctuation holds for each combination: the
            // semicolon comes if either sign occurs, the comma only if both do. With disjunction
            // alone the sentence ends in «1» — дизъюнкция, and with neither it stops after the
            // first clause.
            std::string signs = "Элемент подписан знаком своей операции";
            if (conjunction || disjunction) signs += "; ";
            if (conjunction) signs += "«&» — конъюнкция";
            if (conjunction && disjunction) signs += ", ";
            if (disjunction) signs += "«1» — дизъюнкция";
            w_.Paragraph(
                Txt("Сложность схемы — число её элементов, глубина — наибольшее число элементов на пути от "
                    "входа к выходу. " +
                    signs + "."));
        } else {
            w_.Paragraph(Txt(form == TCircuitForm::Formula
                                 ? "Каждая операция формулы — элемент с одним или двумя входами, одинаковые "
                                   "подформулы — один элемент."
                                 : "Каждый член формы — один элемент с любым числом входов, отрицание переменной — "
                                   "один элемент на все члены, что её читают."));
            w_.Paragraph(
                Txt("Сложность схемы — число её элементов, глубина — наибольшее число элементов на пути от "
                    "входа к выходу. Элемент «&» — конъюнкция, «1» — дизъюнкция."));
        }
        // A circuit too large for a picture is drawn in no format.
        const TCircuitLayout picture = SolutionCircuitLayout(s_);
        w_.Circuit(
            picture,
            picture.fits ? CircuitTextDrawing(SolutionCircuitLayout(s_, kTextMetrics)) : std::vector<std::string>());
        // The list of gates is written whether or not the picture fits, so a large circuit can
        // still be read. Formulas go through Named, which puts the original variable numbers in
        // place of x1..xN.
        std::vector<TRow> rows;
        for (const TCircuitLine& line : CircuitListing(c))
            rows.push_back({Math(line.name), Math(Named(line.formula)), Txt(std::to_string(line.depth))});
        w_.Table({Txt("Элемент"), Txt("Функция"), Txt("Глубина")}, rows);
    }

    void Table() {
        w_.Heading(1, "1. Таблица истинности");
        // The shift is done in 64 bits; n_ variables have 2 to the power n_ sets, 8 for three
        // variables.
        const int64_t rows = int64_t{1} << n_;
        if (s_.formula.empty())
            w_.Paragraph(Txt("Выписываем все " + RowsAccusative(rows) + " значений переменных " + names_ +
                             " по возрастанию их двоичных номеров и рядом — значение функции f."));
        else
            w_.Paragraph(Txt("Выписываем все " + RowsAccusative(rows) + " значений переменных " + names_ +
                             " по возрастанию их двоичных номеров. Затем вычисляем операции формулы в том порядке, "
                             "в каком их выполняет программа: каждая операция — свой столбец, последний столбец — "
                             "значение функции f."));
        if (partial_)
            w_.Paragraph(Txt("Функция определена не всюду: на " +
                             RowsPrepositional(static_cast<int64_t>(s_.unspecified.size())) + " из " +
                             std::to_string(rows) + " её значение не задано, в таблице там стоит «" +
                             std::string(kUnspecifiedMark) + "»."));
        // Headers keep the order and number of the columns, so with the set number put in front
        // each header stands over its own cells.
        const TColumnHeaders headers = ColumnHeaders(s_.columns);
        TRow header{Txt("№")};
        for (const std::string& h : headers.texts) header.push_back(Math(h));
        std::vector<TRow> body;
        // The row count is the length of the longest column, not 2 to the power n_. A shorter
        // column is filled up with empty cells, which keeps each row as wide as the header.
        size_t count = 0;
        for (const TSolutionColumn& c : s_.columns) count = std::max(count, c.values.size());
        for (size_t r = 0; r < count; ++r) {
            TRow row{Txt(RowNumber(static_cast<int64_t>(r)))};
            for (const TSolutionColumn& c : s_.columns) {
                // The conditional gives a temporary string in both cases, and binding it to a
                // const reference keeps it alive to the end of the loop body.
                const std::string& value = r < c.values.size() ? c.values[r] : std::string();
                // A function given by its values marks its unspecified rows with "-".
                row.push_back(Txt(s_.formula.empty() ? ValuesText(value) : value));
            }
            body.push_back(std::move(row));
        }
        w_.Table(header, body);
        // Without a long header no names were given, and the paragraph is left out.
        if (!headers.legend.empty()) {
            TInline legend = Txt("Обозначения в заголовках столбцов: ");
            for (size_t i = 0; i < headers.legend.size(); ++i)
                legend = legend + Txt(i ? "; " : "") + Math(headers.legend[i]);
            w_.Paragraph(legend + Txt("."));
        }
    }

    void Vector() {
        w_.Heading(1, "2. Вектор значений");
        // Zeros are counted on their own rather than as the rest, because a vector may also hold
        // "-". For 01-1 the sentence reports two ones, one zero and one unspecified value.
        const auto ones = std::count(s_.vector.begin(), s_.vector.end(), '1');
        const auto zeros = std::count(s_.vector.begin(), s_.vector.end(), '0');
        w_.Paragraph(Txt("Вектор значений — столбец f, прочитанный сверху вниз: ") +
                     Math("f = (" + ValuesText(s_.vector) + ")") +
                     Txt(". Единиц: " + std::to_string(ones) + ", нулей: " + std::to_string(zeros) +
                         (partial_ ? ", неопределённых («" + std::string(kUnspecifiedMark) +
                                         "»): " + std::to_string(s_.unspecified.size())
                                   : std::string()) +
                         "."));
    }

    void Perfect() {
        w_.Heading(1, "3. СДНФ и СКНФ");
        PerfectForm(s_.sdnf, false);
        PerfectForm(s_.sknf, true);
    }

    // One routine serves both forms, with cnf switching the words; form must be the matching
    // solution, as Perfect pairs them. For set 5 (101) the DNF term is x1 ¬x2 x3, which is 1 there
    // alone, and the CNF term is ¬x1 ∨ x2 ∨ ¬x3, which is 0 there alone.
    void PerfectForm(const TPerfectSolution& form, bool cnf) {
        w_.Heading(2, cnf ? "СКНФ" : "СДНФ");
        if (cnf)
            w_.Paragraph(
                Txt("Берём наборы, на которых f = 0. Для каждого записываем дизъюнкцию всех переменных: "
                    "переменная входит без отрицания, если на наборе она равна 0, и с отрицанием, если "
                    "равна 1. Такая дизъюнкция равна 0 только на своём наборе."));
        else
            w_.Paragraph(
                Txt("Берём наборы, на которых f = 1. Для каждого записываем конъюнкцию всех переменных: "
                    "переменная входит без отрицания, если на наборе она равна 1, и с отрицанием, если "
                    "равна 0. Такая конъюнкция равна 1 только на своём наборе."));
        // Leaving an unspecified set out of the ones is the same as giving it 0, and leaving it
        // out of the zeros the same as giving it 1. So the two perfect forms of a partly defined
        // function describe different functions, and the text says which.
        if (partial_)
            w_.Paragraph(Txt(std::string("Наборы, где значение не задано, не берём: это ") + (cnf ? "СКНФ" : "СДНФ") +
                             " доопределения " + (cnf ? "единицами" : "нулями") + " на них."));
        // Must come before the general empty case. With unspecified sets, having no ones does not
        // make f the constant 0, so the sentence says only that the form does not exist and leaves
        // the constant out.
        if (form.rows.empty() && partial_) {
            w_.Paragraph(Txt(std::string("Наборов, где f = ") + (cnf ? "0" : "1") + ", нет: " +
                             (cnf ? "СКНФ не существует (пустая конъюнкция равна 1)."
                                  : "СДНФ не существует (пустая дизъюнкция равна 0).")));
            return;
        }
        // Here the function is defined everywhere, so no ones means that f is 0 on all sets, and
        // no zeros that it is 1.
        if (form.rows.empty()) {
            w_.Paragraph(Txt(cnf ? "Наборов, где f = 0, нет: f — константа 1, СКНФ не существует (пустая "
                                   "конъюнкция равна 1)."
                                 : "Наборов, где f = 1, нет: f — константа 0, СДНФ не существует (пустая "
                                   "дизъюнкция равна 0)."));
            return;
        }
        std::vector<TRow> body;
        for (const TPerfectRow& r : form.rows) body.push_back({Txt(RowNumber(r.row)), Txt(r.assignment), Math(r.term)});
        w_.Table({Txt("№ строки"), Txt("набор " + names_), Txt(cnf ? "дизъюнкция" : "конъюнкция")}, body);
        w_.Paragraph(Txt(cnf ? "СКНФ — конъюнкция этих дизъюнкций:" : "СДНФ — дизъюнкция этих конъюнкций:"));
        w_.Paragraph(Math("f = " + form.text));
    }

    // The сокращённая ДНФ by the other methods asked for, in sections from
    // `number` on; `quine` is the section of Quine's primes. Gives the
    // number of the section after them.
    int Reduced(int number, int quine) {
        // The postfix increment hands the current number to the section and moves on only when
        // that section is written, so there is no gap if one of the methods was not asked for.
        if (s_.blake) detail::WriteBlake(w_, s_, number++, quine);
        if (s_.nelson) detail::WriteNelson(w_, s_, number++, quine);
        return number;
    }

    // The polynomial by the methods asked for: one of them under the
    // section's heading, several each under its own.
    void Zhegalkin() {
        // The triangle is also the default: it is shown when asked for, or when neither of the
        // other two methods has a result. So at least one method is written, and the section is
        // never empty.
        const bool triangle = s_.methods.triangle || (!s_.coefficients && !s_.transform);
        // The count decides the level of the headings. A single method is named in the section's
        // own heading; with two or three the section gets a common heading and each method one at
        // level 2.
        const int methods = (triangle ? 1 : 0) + (s_.coefficients ? 1 : 0) + (s_.transform ? 1 : 0);
        if (methods > 1) w_.Heading(1, "4. Полином Жегалкина");
        if (triangle) {
            if (methods > 1) w_.Heading(2, "Метод треугольника");
            else w_.Heading(1, "4. Полином Жегалкина методом треугольника");
            Triangle();
        }
        if (s_.coefficients) {
            if (methods > 1) w_.Heading(2, "Метод неопределённых коэффициентов");
            else w_.Heading(1, "4. Полином Жегалкина методом неопределённых коэффициентов");
            detail::WriteCoefficients(w_, *s_.coefficients, n_, names_);
        }
        if (s_.transform) {
            if (methods > 1) w_.Heading(2, "Равносильные преобразования СДНФ");
            else w_.Heading(1, "4. Полином Жегалкина равносильными преобразованиями СДНФ");
            detail::WriteTransform(w_, *s_.transform, names_);
        }
    }

    void Triangle() {
        const TTriangleSolution& z = s_.zhegalkin;
        w_.Paragraph(
            Txt("Первая строка треугольника — вектор значений. Каждая следующая строка — суммы по модулю 2 "
                "соседних значений предыдущей, поэтому она на одно значение короче; строку сдвигаем, чтобы "
                "каждое значение стояло между двумя, из которых получено."));
        w_.Triangle(z.lines);
        std::string edge;
        // The edge takes the first value of each line from top to bottom, so it has as many values
        // as the vector itself. An empty line is passed over, since line[0] would not be a value.
        for (const std::string& line : z.lines)
            if (!line.empty()) edge += line[0];
        w_.Paragraph(
            Txt("Левая сторона треугольника (первые значения строк сверху вниз): " + edge +
                ". Строки треугольника нумеруем с 0, как наборы: единица в строке k отвечает набору k — в моном "
                "входят переменные, равные 1 на нём (набору 0, из одних нулей, отвечает константа 1)."));
        // No monomials means that the left side holds no ones, that is, f is the constant 0; the
        // table would have a header and no rows. The sum below is still written, from the
        // solution's text.
        if (!z.monomials.empty()) {
            std::vector<TRow> body;
            for (const auto& m : z.monomials) body.push_back({Txt(RowNumber(m.row)), Txt(m.assignment), Math(m.term)});
            w_.Table({Txt("строка"), Txt("набор " + names_), Txt("моном")}, body);
        } else {
            w_.Paragraph(Txt("Единиц на левой стороне нет: полином равен 0."));
        }
        w_.Paragraph(Txt("Складываем мономы по модулю 2:"));
        w_.Paragraph(Math("P(" + names_ + ") = " + z.text));
    }

    void Post() {
        w_.Heading(1, "5. Классы Поста");
        std::string classes;
        for (TPostClass c : kPostClasses)
            classes += (classes.empty() ? "" : ", ") + std::string(PostClassText(c).name) + " — " +
                       std::string(PostClassText(c).plural);
        w_.Paragraph(Txt("Проверяем, входит ли функция в каждый из пяти замкнутых классов: " + classes + "."));
        const TPostSolution& p = s_.post;
        std::vector<TRow> body;
        // The rows go in the order of kPostClasses, the same as in the sentence above. Each one
        // takes its sign and its reason from one witness, so the two cannot come from different
        // classes.
        for (TPostClass c : kPostClasses)
            body.push_back({Txt(std::string(PostClassText(c).name)),
                            Txt(ClassCondition(c)),
                            Txt(Sign(p.Witness(c).member)),
                            Txt(p.Witness(c).text)});
        w_.Table({Txt("класс"), Txt("условие"), Txt("входит"), Txt("обоснование")}, body, true);
        WritePostChecks(w_, p);
        w_.Paragraph(Txt(Sentence(p.verdict)));
    }

    void Variables() {
        w_.Heading(1, "6. Существенные и фиктивные переменные");
        w_.Paragraph(
            Txt("Переменная существенная, если есть два набора, различающиеся только в ней, на которых "
                "значения f различны; иначе она фиктивная."));
        std::vector<TRow> body;
        for (const TVariableWitness& v : s_.variablesCheck)
            body.push_back({Math(VariableName(v.variable)), Txt(v.dummy ? "фиктивная" : "существенная"), Txt(v.text)});
        w_.Table({Txt("переменная"), Txt("вид"), Txt("обоснование")}, body, true);
    }

    void Dual(int number) {
        const TDualSolution& d = s_.dual;
        // No vector means that the solution has no dual function to show.
        if (d.vector.empty()) return;
        // Opposite sets differ in each bit, so their numbers add up to the number with all ones.
        // For three variables that is 7: set 2 (010) is opposite to 5 (101). Hence reading the
        // vector backwards puts the opposite set's value in place. For f = 0001 the reverse is
        // 1000, and negating each value gives 0111: the dual of conjunction is disjunction.
        const int64_t last = (int64_t{1} << n_) - 1;
        w_.Heading(1, std::to_string(number) + ". Двойственная функция");
        w_.Paragraph(Txt("Двойственная к f функция — ") + Math("f*(x1, …, xn) = ¬f(¬x1, …, ¬xn)") +
                     Txt(": на наборе α она равна отрицанию значения f на противоположном наборе. Номера "
                         "противоположных наборов в сумме дают " +
                         std::to_string(last) +
                         ", поэтому вектор f* получаем в два шага: записываем вектор f в обратном порядке и "
                         "заменяем каждое значение противоположным" +
                         (partial_ ? " (незаданное значение остаётся незаданным)." : ".")));
        // Values in groups of eight, so that the three vectors read side by side and break between groups.
        auto grouped = [](const std::string& values) {
            // The raw vector is cut first and the marks are put in afterwards, so a group is
            // always eight values and never breaks a mark in two. A vector shorter than eight
            // forms one group, as substr stops at the end.
            std::string text;
            for (size_t i = 0; i < values.size(); i += 8)
                text += (i ? " " : "") + ValuesText(std::string_view(values).substr(i, 8));
            return "(" + text + ")";
        };
        w_.Paragraph(Txt("Вектор f: " + grouped(s_.vector) + "."));
        w_.Paragraph(Txt("В обратном порядке: " + grouped(d.reversed) + "."));
        w_.Paragraph(Txt("Каждое значение заменено противоположным — вектор f*: " + grouped(d.vector) + "."));
        // d.program is dereferenced below without a check of its own, so the solution has to set
        // it whenever it sets d.course. The formula of f itself is shown only if a textbook form
        // of it can be had.
        if (d.course) {
            w_.Paragraph(Txt("По принципу двойственности формулу f* получаем из формулы f, заменив каждую операцию "
                             "двойственной: ") +
                         Math("∧") + Txt(" и ") + Math("∨") + Txt(", ") + Math("⊕") + Txt(" и ") + Math("↔") +
                         Txt(", ") + Math("|") + Txt(" и ") + Math("↓") +
                         Txt(" меняются местами, отрицание остаётся, а импликация ") + Math("A → B") +
                         Txt(" переходит в ") + Math("¬A ∧ B") + Txt(" (это ") + Math("¬(B → A)") + Txt(")."));
            if (const std::optional<std::string> textbook = TextbookFormula(s_.formula))
                w_.Paragraph(Math("f = " + *textbook));
            w_.Paragraph(Math("f* = " + *d.course) + Txt(" (в записи программы: ") + Verbatim(*d.program) + Txt(")."));
        }
        w_.Paragraph(Txt(d.text));
    }

    // "f(0, x2, 1)": f with the decomposed variables set as in σ.
    std::string Cofactor(const TDecompositionSolution::TCofactor& c) const {
        // Goes through the arguments by position but compares by name, as d.variables holds the
        // solution's own variable numbers. A variable that is found gives the digit at the same
        // place in c.assignment, so the two lists must run in parallel. With three variables,
        // decomposed by x1 and x3, the assignment 01 gives f(0, x2, 1).
        const TDecompositionSolution& d = s_.decomposition;
        std::string text = "f(";
        for (int p = 1; p <= n_; ++p) {
            const int name = s_.names.empty() ? p : s_.names[static_cast<size_t>(p - 1)];
            const auto at = std::find(d.variables.begin(), d.variables.end(), name);
            text +=
                (p > 1 ? ", " : "") +
                (at == d.variables.end() ? VariableName(name)
                                         : std::string(1, c.assignment[static_cast<size_t>(at - d.variables.begin())]));
        }
        return text + ")";
    }

    void Decomposition(int number) {
        const TDecompositionSolution& d = s_.decomposition;
        // No cofactors means that no decomposition was asked for or made, and the section is left
        // out.
        if (d.cofactors.empty()) return;
        const bool one = d.variables.size() == 1;
        const std::string by = VariableListText(d.variables);
        const std::string rest = d.rest.empty() ? std::string() : VariableListText(d.rest);
        w_.Heading(1, std::to_string(number) + ". Разложение по " + (one ? "переменной " : "переменным ") + by);
        std::string general;
        // One term for each cofactor. By x1 alone, for two variables, the sum is ¬x1 · f(0, x2) ∨
        // x1 · f(1, x2).
        for (const auto& c : d.cofactors) general += (general.empty() ? "" : " ∨ ") + c.term + " · " + Cofactor(c);
        // The number of terms doubles with each variable. Up to two variables give at most four
        // terms and the formula is written out; three would already give eight, so from there on
        // the rule is told in words and the terms appear only as rows of the table.
        if (d.variables.size() <= 2) {
            w_.Paragraph(Txt("Разложение Шеннона: ") + Math("f(" + names_ + ") = " + general) +
                         Txt(one ? ". В каждом слагаемом " + by + " стоит без отрицания, если в подфункции " + by +
                                       " = 1, и с отрицанием, если " + by + " = 0."
                                 : ". В каждом слагаемом переменные " + by +
                                       " стоят без отрицания там, где в подфункции они равны 1, и с отрицанием, "
                                       "где 0."));
        } else {
            w_.Paragraph(Txt("Разложение Шеннона: f — дизъюнкция по всем наборам σ значений " + by + " (их " +
                             std::to_string(d.cofactors.size()) +
                             ") конъюнкций, в которые каждая из этих переменных входит без отрицания, если в σ она "
                             "равна 1, и с отрицанием, если 0, умноженных на подфункцию f при значениях σ."));
        }
        // When f is decomposed by all its variables, each cofactor is a single value of f and
        // nothing is left to minimise.
        if (rest.empty())
            w_.Paragraph(Txt("Других переменных нет: подфункции — значения f на наборах, а разложение — СДНФ."));
        else
            w_.Paragraph(Txt("Подфункция — функция от " + rest + ": её вектор — значения f на наборах с данными " +
                             "значениями " + by + " в порядке возрастания наборов " + rest +
                             ", формула — её минимальная ДНФ или константа." +
                             (partial_ ? " Где f не задана, не задана и подфункция («" + std::string(kUnspecifiedMark) +
                                             "»); её минимальная ДНФ берёт там выгодные значения, поэтому разложение "
                                             "даёт одно из доопределений f."
                                       : "")));
        std::vector<TRow> body;
        for (const auto& c : d.cofactors)
            body.push_back(
                {Txt(c.assignment), Math(c.term), Math(Cofactor(c)), Txt(ValuesText(c.vector)), Math(c.formula)});
        w_.Table(
            {Txt("значения " + by), Txt("конъюнкция"), Txt("подфункция"), Txt("вектор"), Txt("формула")}, body, true);
        w_.Paragraph(Txt("Подставляем подфункции (слагаемые с подфункцией 0 пропадают):"));
        w_.Paragraph(Math("f = " + d.text));
    }

    // Writes the whole method for one of the two forms, in the order of the work: gluing by
    // stages, primes, chart, core, choice of the rest, result, map. The CNF goes through the same
    // steps on the zeros; q.cnf selects the words, the signs and the terms made from cubes. In
    // q.minterms are the sets to be covered: the ones for the DNF, the zeros for the CNF.
    void Quine(const TQuineSolution& q, int number) {
        const bool cnf = q.cnf;
        const TQuineWords& words = QuineWords(cnf);
        const char* form = words.form;
        const char* value = cnf ? "0" : "1";
        w_.Heading(1, std::to_string(number) + ". Минимальная " + form + " методом Квайна–Мак-Класки");
        if (cnf)
            w_.Paragraph(Txt("Метод тот же, что для ДНФ, но на нулях функции. Кубу отвечает дизъюнкция: переменная "
                             "входит без отрицания, где в кубе 0, и с отрицанием, где 1. Дизъюнкция, которая равна 0 "
                             "только там, где f = 0, — имплицента функции; склеиваются имплиценты по закону ") +
                         Math("(A ∨ x)(A ∨ ¬x) = A") + Txt(", а КНФ из простых имплицент — их конъюнкция."));
        // With nothing to cover there are no stages and no chart, so the section ends with the
        // constant form from q.text; the map is left out too.
        if (q.minterms.empty()) {
            w_.Paragraph(
                Txt(std::string("Наборов, где f = ") + value + ", нет: минимальная " + form + " — " + q.text + "."));
            return;
        }
        const bool one = q.minterms.size() == 1;
        const std::string sets = std::string(one ? "Набор, где f = " : "Наборы, где f = ") + value + ": " +
                                 NumberedSets(n_, q.minterms) + ".";
        if (q.dontCares.empty()) {
            w_.Paragraph(Txt(sets + (one ? " Группируем наборы" : " Группируем их") +
                             " по числу единиц: склеиваться могут только наборы из соседних групп."));
        } else {
            // Two counts steer the grammar of the sentence: one is about the sets to be covered,
            // oneFree about the unspecified ones. The pronouns after «вместе с» follow the former,
            // the others the latter.
            const bool oneFree = q.dontCares.size() == 1;
            w_.Paragraph(Txt(sets + (oneFree ? " Неопределённый набор " : " Неопределённые наборы ") +
                             NumberedSets(n_, q.dontCares) + " берём в склеивание вместе с " + (one ? "ним" : "ними") +
                             ": значение на " + (oneFree ? "нём" : "них") +
                             " можно выбрать, как выгодно, но покрывать " + (oneFree ? "его" : "их") +
                             " не обязательно. Группируем наборы по числу единиц: склеиваться могут только наборы "
                             "из соседних групп."));
        }
        for (size_t k = 0; k < q.stages.size(); ++k) Stage(q, k);
        w_.Paragraph(Txt(std::string("Отметка ✓ — ") + words.one +
                         " склеилась дальше; * — не склеилась ни с одной, это простая " + words.one +
                         (q.dontCares.empty()
                              ? "."
                              : "; «" + std::string(kUnspecifiedMark) + "» — в ней одни неопределённые наборы.")));

        w_.Heading(2, std::string("Простые ") + words.many);
        std::vector<TRow> body;
        // Collects the terms of the reduced form as the table is filled. The primes in q.dropped
        // are added further down, because the reduced form consists of all primes, including those
        // the minimal form has no use for.
        std::string reduced;
        for (size_t p = 0; p < q.primes.size(); ++p) {
            const std::string t = Named(CubeTerm(q.primes[p], cnf));
            body.push_back({Math(PrimeName(static_cast<int>(p))), Txt(q.primes[p].Text()), Math(t)});
            reduced += (p ? (cnf ? " ∧ " : " ∨ ") : "") + t;
        }
        w_.Table({Txt("имя"), Txt("куб"), Txt(words.term)}, body);
        // A prime that covers only unspecified sets would be an empty row in the chart. Such
        // primes are kept apart in q.dropped and get no P name, so they take part in the reduced
        // form but not in the chart or the covers.
        if (!q.dropped.empty()) {
            std::string cubes;
            for (const TQuineCube& c : q.dropped) {
                const std::string t = Named(CubeTerm(c, cnf));
                cubes += (cubes.empty() ? "" : ", ") + t + " (куб " + c.Text() + ")";
                reduced += (reduced.empty() ? "" : (cnf ? " ∧ " : " ∨ ")) + t;
            }
            // Counts the dropped primes and hides the outer variable of the same name, which
            // counts the sets to be covered.
            const bool one = q.dropped.size() == 1;
            w_.Paragraph(
                Txt((one ? std::string("Простая ") + words.one + " " : std::string("Простые ") + words.many + " ") +
                    cubes + (one ? " покрывает" : " покрывают") + " только неопределённые наборы: в " +
                    words.matrixAccusative + " " + (one ? "её" : "их") + " не берём, в минимальной " + form +
                    (one ? " она не нужна." : " они не нужны.")));
        }
        // In gluing, unspecified sets act like the sets to be covered, so the reduced DNF is that
        // of f completed with ones, and the reduced CNF that of f completed with zeros. That is
        // the opposite of the perfect forms, which leave those sets out. If no terms were
        // collected, the solution's own text stands in.
        if (q.dontCares.empty())
            w_.Paragraph(Txt(std::string("Сокращённая ") + form + " — " + (cnf ? "конъюнкция" : "дизъюнкция") +
                             " всех простых " + words.genitive + ": ") +
                         Math(reduced.empty() ? q.text : reduced));
        else
            w_.Paragraph(Txt(std::string("Сокращённая ") + form + " доопределения " + (cnf ? "нулями" : "единицами") +
                             " на неопределённых наборах — " + (cnf ? "конъюнкция" : "дизъюнкция") + " всех простых " +
                             words.genitive + ": ") +
                         Math(reduced.empty() ? q.text : reduced));

        w_.Heading(2, words.matrix);
        w_.Paragraph(Txt(std::string("Строки — простые ") + words.many + ", столбцы — наборы, где f = " + value +
                         (q.dontCares.empty() ? "" : " (неопределённые покрывать не нужно, их столбцов нет)") +
                         "; знак × — " + words.one + " покрывает набор."));
        TRow header{Txt("")};
        // Columns are the sets to be covered only. An unspecified set has no column, so it can
        // neither demand a prime nor make one part of the core.
        for (int64_t m : q.minterms) header.push_back(Txt(AssignmentText(n_, m)));
        // The rows of the primes table are still in body and would otherwise come first in the
        // chart.
        body.clear();
        for (size_t p = 0; p < q.primes.size(); ++p) {
            TRow row{Math(PrimeName(static_cast<int>(p)))};
            for (size_t m = 0; m < q.minterms.size(); ++m) {
                // The chart is read by prime, then by set, in the order of q.primes and
                // q.minterms. A row or cell that is not there counts as not covered, so the table
                // keeps its full shape.
                const bool mark = p < q.chart.size() && m < q.chart[p].size() && q.chart[p][m];
                row.push_back(Txt(mark ? "×" : ""));
            }
            body.push_back(std::move(row));
        }
        w_.Table(header, body);

        w_.Heading(2, "Ядро");
        if (q.core.empty()) {
            w_.Paragraph(
                Txt(std::string("Ядро пусто: каждый набор покрывают хотя бы две простые ") + words.many + "."));
        } else {
            std::string why;
            for (int p : q.core) {
                why += (why.empty() ? "" : "; ") + PrimeName(p);
                // The sets that make the prime indispensable are worked out anew from the chart.
                // If none are found, the prime is listed by its name alone.
                const std::string only = OnlyCovered(q, p);
                if (!only.empty()) why += " — единственная покрывает " + only;
            }
            w_.Paragraph(Txt(std::string("Ядро — простые ") + words.many +
                             ", без которых не обойтись, потому что только они покрывают некоторый набор: " + why +
                             "."));
        }
        // The order of the tests matters. If sets remain after the core and Petrick's product was
        // built, that section also prints q.choice at its end, so it must not be printed here.
        // Otherwise the choice is explained in one paragraph, and with neither the core alone is
        // the cover.
        if (!q.petrick.empty()) Petrick(q);
        else if (!q.choice.empty()) w_.Paragraph(Txt(q.choice));
        else w_.Paragraph(Txt(std::string("Ядро покрывает все наборы: минимальная ") + form + " состоит из ядра."));

        w_.Heading(2, std::string("Минимальная ") + form);
        w_.Paragraph(Txt("Покрытие: ") + Math(PrimeNames(q.cover, cnf ? " ∧ " : " ∨ ")) +
                     Txt(", литералов: " + std::to_string(q.literals) + "."));
        w_.Paragraph(Math("f = " + q.text));
        // Comes last, since its rectangles are described as the terms of the minimal form given
        // just above.
        Map(q);
    }

    // Petrick's method over the rows the core leaves open: the product, its
    // factors absorbed, the product multiplied out step by step, the
    // irredundant forms with their cost, the minimal ones marked.
    void Petrick(const TQuineSolution& q) {
        const bool cnf = q.cnf;
        const TQuineWords& words = QuineWords(cnf);
        w_.Heading(2, "Метод Петрика");
        std::string sums;
        // Each inner list holds the primes that cover one open set. If one set is covered by P1
        // and P2 and another by P1 and P3, the product reads (P1 ∨ P2)(P1 ∨ P3) = 1.
        for (const auto& sum : q.petrick) sums += FactorText(sum);
        w_.Paragraph(
            Txt(std::string(q.core.empty() ? "Ядро пусто, покрыть надо все наборы" : "Ядро покрывает не все наборы") +
                ". Каждый непокрытый набор должна покрыть хотя бы одна из покрывающих его " + words.genitive +
                ": для набора пишем дизъюнкцию их имён (Pi = 1 — " + words.one +
                " Pi входит в форму), а дизъюнкции всех наборов соединяем конъюнкцией:") +
            Math(" " + sums + " = 1") + Txt("."));
        // Keeps the first of each group of equal factors. Lists are compared element by element,
        // so equal factors are recognised only if they name their primes in the same order.
        std::vector<std::vector<int>> unique;
        for (const auto& sum : q.petrick)
            if (std::find(unique.begin(), unique.end(), sum) == unique.end()) unique.push_back(sum);
        // Tells apart the two ways in which q.factors may be shorter than q.petrick. From (P1 ∨
        // P2), (P1 ∨ P2) and (P1 ∨ P2 ∨ P3) two distinct factors remain, so equal holds; q.factors
        // has just (P1 ∨ P2), one fewer, so absorbed holds too.
        const bool equal = unique.size() < q.petrick.size(), absorbed = q.factors.size() < unique.size();
        if (equal || absorbed) {
            std::string factors;
            for (const auto& sum : q.factors) factors += FactorText(sum);
            detail::TInline text;
            if (equal) text = Txt("Одинаковые скобки оставляем по одной, ") + Math("XX = X");
            // Continues the sentence begun under equal, or begins it in an otherwise empty text;
            // the first words of the clause are chosen accordingly.
            if (absorbed)
                text = text +
                       Txt(std::string(equal ? ", а скобку" : "Скобку") +
                           ", в которую входят все имена другой скобки, вычёркиваем по закону поглощения ") +
                       Math("X(X ∨ Y) = X") + Txt(", например ") + Math("(A ∨ B)(A ∨ B ∨ C) = A ∨ B");
            w_.Paragraph(text + Txt(". Остаётся:") + Math(" " + factors + " = 1") + Txt("."));
        }
        // With a single factor there is nothing to multiply: each name in it completes the core to
        // a cover.
        if (q.factors.size() == 1) {
            w_.Paragraph(Txt("Скобка одна: каждое её имя — своё покрытие."));
        } else if (!q.expansion.empty()) {
            w_.Paragraph(Txt("Раскрываем скобки по одной, слева направо: сумму, полученную на предыдущем шаге, "
                             "умножаем на следующую скобку — каждое произведение на каждое имя, ") +
                         Math("PP = P") + Txt(", — и сразу вычёркиваем поглощённые произведения: ") +
                         Math("X ∨ X = X") + Txt(", ") + Math("X ∨ XY = X") + Txt("."));
            Expansion(q);
        }
        if (!q.expansionWhole) {
            // expansion[0] stands for the first factor before any multiplication, so its size is
            // also the number of the last factor multiplied in: three entries mean that the third
            // factor was the last. The count of that step is given as a lower bound, because the
            // work was cut short there.
            if (q.expansion.size() > 1) {
                const auto& last = q.expansion.back();
                w_.Paragraph(Txt("После умножения на " + std::to_string(q.expansion.size()) +
                                 "-ю скобку произведений уже не меньше " + std::to_string(last.count) +
                                 ": раскрытие растёт слишком быстро, дальше его не ведём, и все тупиковые " +
                                 words.form + " не выписываем."));
            } else {
                w_.Paragraph(Txt(std::string("Раскрывать скобки вручную здесь слишком долго: все тупиковые ") +
                                 words.form + " не выписываем."));
            }
            w_.Paragraph(Txt(std::string("Минимальные ") + words.form +
                             " находим перебором покрытий с отсечением: ветвь перебора бросаем, как только в ней "
                             "литералов заведомо больше, чем в уже найденном покрытии."));
            // The irredundant forms were not all found, so there is no full list to take numbers
            // from, and the rows are simply numbered from 1.
            FormTable(q, q.minimal, false);
        } else {
            // The expansion was completed, so its addends are the irredundant forms. Up to
            // kMaxListedForms of them are listed in full with the minimal ones marked; with more,
            // only the minimal ones are shown, and they keep the numbers they have in the full
            // list.
            const auto k = static_cast<int64_t>(q.irredundant.size());
            std::string sentence = std::string("Каждое слагаемое — тупиковая ") + words.form +
                                   (q.core.empty() ? "" : std::string(": к ядру добавляем его ") + words.many) +
                                   ". Минимальные из них — с наименьшим числом литералов, а при равенстве — " +
                                   words.termsGenitive + ".";
            if (static_cast<size_t>(k) > kMaxListedForms)
                sentence += " Тупиковых " + std::string(words.form) + " " + std::to_string(k) +
                            ", все не выписываем — вот минимальные:";
            w_.Paragraph(Txt(sentence));
            FormTable(q, static_cast<size_t>(k) > kMaxListedForms ? q.minimal : q.irredundant, true);
        }
        if (!q.choice.empty()) w_.Paragraph(Txt(q.choice));
    }

    // The steps of the expansion: as formulas while they are short, then a
    // table of how many products each step makes.
    void Expansion(const TQuineSolution& q) {
        std::vector<TRow> counts;
        bool table = false;
        // Step k multiplies the sum from step k - 1 by factor k, so the loop starts at 1, and both
        // lists must reach k.
        for (size_t k = 1; k < q.expansion.size() && k < q.factors.size(); ++k) {
            const auto& before = q.expansion[k - 1];
            const auto& step = q.expansion[k];
            const bool last = k + 1 == q.expansion.size();
            // Once set, the flag stays set, so formulas are never resumed after the table has
            // begun. The table takes over when a sum was not stored, before or after the
            // multiplication, or when the last step was cut short and its sum would be incomplete.
            table = table || before.products.empty() || step.expanded.empty() || (last && !q.expansionWhole);
            if (!table) {
                // The bracket is left off a sum of one product. For (P1 ∨ P2)(P1 ∨ P3) the
                // expanded sum consists of P1, P1P3, P1P2 and P2P3, and absorption leaves P1 ∨
                // P2P3.
                std::string text = (before.products.size() == 1 ? ProductText(before.products[0])
                                                                : "(" + SumText(before.products) + ")") +
                                   FactorText(q.factors[k]) + " = " + SumText(step.expanded);
                // The second equality is written only if absorption removed something; otherwise
                // it would repeat the first.
                if (step.products != step.expanded) text += " = " + SumText(step.products);
                w_.Paragraph(Txt(std::to_string(k) + ". ") + Math(text));
                continue;
            }
            counts.push_back({Txt(std::to_string(k)),
                              Math(FactorText(q.factors[k])),
                              Txt(std::to_string(step.expandedCount)),
                              Txt((last && !q.expansionWhole ? "≥ " : "") + std::to_string(step.count))});
        }
        // No counted steps means that each one was written as a formula, and the final sum has
        // already been seen.
        if (counts.empty()) return;
        w_.Paragraph(Txt("Дальше произведений столько, что выписываем только их число:"));
        w_.Table({Txt("шаг"), Txt("умножаем на"), Txt("произведений"), Txt("после поглощения")}, counts);
        const auto& last = q.expansion.back();
        // The table gives numbers only, so the result itself is added, provided that the expansion
        // was completed and its last sum was stored.
        if (q.expansionWhole && !last.products.empty())
            w_.Paragraph(Txt("Получилось: ") + Math(SumText(last.products) + " = 1") + Txt("."));
    }

    // The forms as a table: their product, cost, whether minimal, and the form.
    void FormTable(const TQuineSolution& q, const std::vector<std::vector<int>>& covers, bool numbered) {
        const TQuineWords& words = QuineWords(q.cnf);
        std::vector<TRow> body;
        // At most kMaxListedForms rows are built; the note at the end tells how many there are in
        // all.
        for (size_t i = 0; i < covers.size() && i < kMaxListedForms; ++i) {
            const std::vector<int>& cover = covers[i];
            int64_t literals = 0;
            std::string text;
            for (int p : cover) {
                literals += q.primes[static_cast<size_t>(p)].Literals();
                std::string t = Named(CubeTerm(q.primes[static_cast<size_t>(p)], q.cnf));
                text += (text.empty() ? "" : (q.cnf ? " ∧ " : " ∨ ")) + t;
            }
            // The core belongs to each cover, so it is taken out and what is left is the addend
            // from the expansion: with core P1, the cover P1, P3, P5 shows P3P5. The binary search
            // needs q.core in ascending order. The costs and the form beside it still count the
            // whole cover.
            std::vector<int> product;
            for (int p : cover)
                if (!std::binary_search(q.core.begin(), q.core.end(), p)) product.push_back(p);
            // A cover is recognised by equality of the lists, so q.minimal and q.irredundant must
            // name the primes of a cover in the same order.
            const bool minimal = std::find(q.minimal.begin(), q.minimal.end(), cover) != q.minimal.end();
            size_t number = i + 1;
            // Takes the number from the cover's place in the full list, so a minimal form shown
            // without its neighbours can still be traced to it. It is valid only for covers that
            // occur in q.irredundant.
            if (numbered)
                number = static_cast<size_t>(std::find(q.irredundant.begin(), q.irredundant.end(), cover) -
                                             q.irredundant.begin()) +
                         1;
            // An empty cover has no terms; the empty conjunction is 1 and the empty disjunction 0.
            body.push_back({Txt(std::to_string(number)),
                            Math(ProductText(product)),
                            Txt(std::to_string(cover.size())),
                            Txt(std::to_string(literals)),
                            Txt(minimal ? "да" : ""),
                            Math(text.empty() ? (q.cnf ? "1" : "0") : text)});
        }
        w_.Table(
            {Txt("№"), Txt("слагаемое"), Txt(words.termsHeader), Txt("литералов"), Txt("минимальная"), Txt(words.form)},
            body,
            true);
        // Whether the list is that of minimal forms is told by its address, so callers must pass
        // q.minimal itself and not a copy. The words for "at least" appear only for that list, and
        // only if the search did not find all minimal forms.
        if (covers.size() > kMaxListedForms)
            w_.Paragraph(Txt("Выписаны первые " + std::to_string(kMaxListedForms) + " из " +
                             (q.minimalWhole || &covers != &q.minimal ? "" : "не меньше ") +
                             std::to_string(covers.size()) + "."));
    }

    // One row for each cube, with the group number first; the group is the number of ones in the
    // cube. The further cells depend on the stage: at stage 0 the number of the set, later the
    // cubes it was glued from. The headers at the end are chosen by the same conditions and have
    // to be changed together with the cells.
    void Stage(const TQuineSolution& q, size_t k) {
        const TQuineWords& words = QuineWords(q.cnf);
        const TQuineSolution::TStage& stage = q.stages[k];
        std::vector<TRow> body;
        for (size_t g = 0; g < stage.groups.size(); ++g)
            for (const auto& imp : stage.groups[g]) {
                TRow row{Txt(std::to_string(g)), Txt(imp.cube.Text())};
                if (k == 0) {
                    row.push_back(Txt(RowNumber(imp.cube.Row())));
                    // The column of values exists only when there are unspecified sets; without
                    // them each set here has the same value, and the column would say nothing.
                    if (!q.dontCares.empty())
                        row.push_back(Txt(imp.unspecified ? std::string(kUnspecifiedMark) : q.cnf ? "0" : "1"));
                } else {
                    std::string from;
                    for (const TQuineCube& f : imp.from) from += (from.empty() ? "" : ", ") + f.Text();
                    row.push_back(Txt(from));
                }
                // At stage 0 an unspecified set is already shown by its value column. Later stages
                // have no such column, so the mark for a cube made of unspecified sets alone is
                // put beside the gluing mark.
                row.push_back(Txt(std::string(imp.glued ? "✓" : "*") +
                                  (k > 0 && imp.unspecified ? " " + std::string(kUnspecifiedMark) : "")));
                body.push_back(std::move(row));
            }
        if (k == 0) {
            w_.Heading(2, "Этап 0: наборы по группам");
            if (q.dontCares.empty()) w_.Table({Txt("единиц"), Txt("набор"), Txt("№ строки"), Txt("отметка")}, body);
            else w_.Table({Txt("единиц"), Txt("набор"), Txt("№ строки"), Txt("f"), Txt("отметка")}, body);
        } else {
            w_.Heading(2, "Этап " + std::to_string(k) + ": склеивание");
            w_.Paragraph(
                Txt(std::string("Склеиваем ") + words.many + " соседних групп, различающиеся в одной позиции (") +
                Math(q.cnf ? "(A ∨ x)(A ∨ ¬x) = A" : "Ax ∨ A¬x = A") + Txt("): на её место ставим «-»."));
            // An empty stage is reported in words: no two cubes of neighbouring groups could be
            // glued.
            if (body.empty()) w_.Paragraph(Txt("Склеить нечего."));
            else w_.Table({Txt("единиц"), Txt(words.one), Txt("склеена из"), Txt("отметка")}, body);
        }
    }

    // The minterms prime p alone covers, as their assignments.
    std::string OnlyCovered(const TQuineSolution& q, int p) const {
        // For each set, counts the primes that cover it and notes whether p is among them; the set
        // is listed if the count is 1 and p is that one. If only P2 has a mark in the column of
        // 011, then 011 is listed for P2 and for no other prime.
        std::string text;
        for (size_t m = 0; m < q.minterms.size(); ++m) {
            int covering = 0;
            bool byP = false;
            for (size_t i = 0; i < q.chart.size(); ++i)
                if (m < q.chart[i].size() && q.chart[i][m]) {
                    ++covering;
                    byP = byP || static_cast<int>(i) == p;
                }
            if (byP && covering == 1) text += (text.empty() ? "" : ", ") + AssignmentText(n_, q.minterms[m]);
        }
        return text;
    }

    // Does nothing unless a map was asked for and the model for this form has values. The layout
    // is explained before the drawing, since the neighbourhood of cells depends on how the map is
    // arranged.
    void Map(const TQuineSolution& q) {
        if (!s_.map) return;
        const TKarnaughModel& map = q.cnf ? s_.map->cnf : s_.map->dnf;
        if (map.values.empty()) return;
        const std::string rowNames = map.RowNames();
        const std::string term = q.cnf ? "дизъюнкция минимальной КНФ" : "конъюнкция минимальной ДНФ";
        const std::string filled = q.cnf ? "из нулей" : "из единиц";
        std::string layout;
        // Only a writer that draws the map in parts is asked for halves. An empty list, whether
        // from the writer or from the model, leads to the description of one whole map.
        if (const std::vector<TMapHalf> halves = w_.MapInParts() ? map.Halves() : std::vector<TMapHalf>{};
            !halves.empty()) {
            // Five and six variables: four-variable parts, one for each x1 (x1x2).
            const TKarnaughModel& part = halves.front().map;
            // The part of the heading before the first space names the variables that are fixed in
            // a part. The parts share their row and column names, so the first one can speak for
            // all of them.
            const std::string fixed = halves.front().heading.substr(0, halves.front().heading.find(' '));
            // The wording knows two cases, two parts or four: with two there is a single fixed
            // variable and the parts are neighbours; with four, neighbours are those whose codes
            // differ in one digit.
            layout = "Карта разбита на " + std::string(halves.size() == 2 ? "две части" : "четыре части") +
                     " по значению " + fixed + ", у каждой свой заголовок. В каждой части строки — значения " +
                     part.RowNames() + ", столбцы — " + part.ColNames() +
                     ", и те и другие в коде Грея: соседние клетки различаются в одной переменной, края части "
                     "тоже соседние. " +
                     (halves.size() == 2 ? std::string()
                                         : "Части соседние, если их коды " + fixed + " различаются в одном разряде. ") +
                     "Каждая " + term + " — прямоугольник " + filled +
                     " в одной части или один и тот же прямоугольник " +
                     (halves.size() == 2 ? "в обеих частях" : "в двух соседних частях либо во всех четырёх") +
                     ", число клеток в нём — степень двойки.";
        } else {
            layout = "Строки карты — значения " + (rowNames.empty() ? std::string("—") : rowNames) + ", столбцы — " +
                     map.ColNames() +
                     ", и те и другие в коде Грея: соседние клетки различаются в одной переменной, края карты "
                     "тоже соседние. Каждая " +
                     term + " — прямоугольник " + filled + ", число клеток в нём — степень двойки.";
            // The whole map of five or six variables, as the window draws it.
            if (map.rowMirror || map.colMirror)
                layout +=
                    " На оси из трёх переменных соседние и клетки, симметричные относительно её середины "
                    "(линии на карте): прямоугольник может состоять из таких симметричных частей.";
        }
        w_.Heading(2, "Карта Карно");
        w_.Paragraph(Txt(layout + (map.unspecified.empty()
                                       ? std::string()
                                       : " Клетки «" + std::string(kUnspecifiedMark) +
                                             "» не определены: прямоугольник может их захватить, если так он больше, "
                                             "но покрывать их не обязательно.")));
        // The writer gets the whole model even when the text above spoke of parts.
        w_.Map(map);
    }

    // A text over x1..xN with the solution's own names.
    std::string Named(const std::string& text) const { return RenamedVariables(text, s_.names); }

    // Neither the writer nor the solution is owned, and both must outlive this object.
    // WriteSolution uses it as a temporary within one statement, while both are alive.
    TWriter& w_;
    const TSolution& s_;
    const int n_;
    // The joined list, for sentences and headings only; code that needs single variables reads
    // s_.names.
    const std::string names_;
    const bool partial_;
};

}  // namespace

// The writer chosen for the format is kept until the document has been written, and is released on
// leaving the function. Sections go out through it as they are produced, so an exception on the
// way may leave a partial document in the stream.
void WriteSolution(std::ostream& out, const TSolution& solution, TDocumentFormat format,
                   const TDocumentOptions& options) {
    const auto writer = MakeWriter(out, format, options);
    TSolutionWriter(*writer, solution).Write();
}

namespace {

// "f1, f3": the functions of a basis by their numbers in the system.
std::string BasisFunctions(const std::vector<size_t>& basis, uint32_t only, const std::vector<uint32_t>& outside) {
    // Bit c of outside[i] is set when function i is not in class c. With a mask of one bit the
    // text lists the basis functions outside that class. With all bits set it lists the whole
    // basis, because each function in a basis lies outside at least one class. Functions are
    // printed from one: index 2 is f3.
    std::string text;
    for (size_t i : basis)
        if (outside[i] & only) text += (text.empty() ? "" : ", ") + ("f" + std::to_string(i + 1));
    return text;
}

// A function's name as the list of numbers gives it: a long one (a vector
// of 64 values, say) by its ends, so that the sentence can wrap.
std::string ShortName(const std::string& name) {
    constexpr size_t kEnd = 10;
    // Holds the byte offset at which each code point begins. In UTF-8 a continuation byte has the
    // form 10xxxxxx, so masking with 0xC0 gives 0x80 for it; cutting at these offsets never splits
    // a character.
    std::vector<size_t> starts;  // of the code points
    for (size_t i = 0; i < name.size(); ++i)
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) starts.push_back(i);
    // Up to 24 signs the name is kept, since the shortened form has 21 itself and would save next
    // to nothing. A vector of 64 values becomes its first ten, the ellipsis and its last ten.
    if (starts.size() <= 2 * kEnd + 4) return name;
    return name.substr(0, starts[kEnd]) + "…" + name.substr(starts[starts.size() - kEnd]);
}

// The bases: each with the functions outside each class, so that both
// completeness (no empty cell) and minimality (each function alone in some
// cell) can be read off.
template <typename TName>
void WritePostBases(TWriter& w, const TPostSystem& system, const TName& name) {
    // The name argument is any callable that turns an index into a function's name, the same one
    // that headed the tables before, so the numbered list here agrees with them.
    w.Heading(1, "Базисы");
    // Without a basis the system is not complete, and the table would have no rows, so the
    // definition and the reason are given instead.
    if (system.bases.empty()) {
        w.Paragraph(
            Txt("Базис — полная подсистема, из которой нельзя убрать ни одной функции без потери полноты. "
                "Каждая подсистема лежит во всех классах, в которых лежит вся система, поэтому базисов нет."));
        return;
    }
    w.Paragraph(
        Txt("Базис — полная подсистема, из которой нельзя убрать ни одной функции без потери полноты. По "
            "критерию Поста подсистема полна, когда для каждого класса в ней есть функция вне его; значит, "
            "в базисе каждая функция — единственная вне какого-то класса, и функций в нём не больше пяти. "
            "Перебираем подсистемы по числу функций, от одной до пяти, и оставляем полные, в которых "
            "каждая функция необходима."));
    TInline numbers = Txt("Функции обозначены номерами в порядке таблицы: ");
    for (size_t i = 0; i < system.functions.size(); ++i)
        numbers =
            std::move(numbers) + Txt((i ? ", f" : "f") + std::to_string(i + 1) + " — ") + Verbatim(ShortName(name(i)));
    w.Paragraph(std::move(numbers) + Txt("."));
    std::vector<TRow> body;
    for (const std::vector<size_t>& basis : system.bases) {
        TRow row{Txt("{" + BasisFunctions(basis, ~uint32_t{0}, system.outside) + "}")};
        // The bit is the value of the class in its enumeration, so system.outside must be filled
        // with the same numbering. The cells follow kPostClasses, as do the headers below.
        for (TPostClass c : kPostClasses)
            row.push_back(Txt(BasisFunctions(basis, uint32_t{1} << static_cast<unsigned>(c), system.outside)));
        body.push_back(std::move(row));
    }
    TRow header{Txt("базис")};
    for (TPostClass c : kPostClasses) header.push_back(Txt("вне " + std::string(PostClassText(c).name)));
    w.Table(header, body);
    // If the search for bases was not carried to the end, the count is only that of the bases
    // shown, and the sentence says that the system has more.
    const size_t count = system.bases.size();
    w.Paragraph(
        Txt("В клетке — функции базиса, не входящие в класс: пустых клеток нет, поэтому базис полон, а "
            "функция, которая стоит одна в какой-то клетке, необходима: без неё у этого класса не "
            "осталось бы функции вне его. " +
            (system.allBases
                 ? (count == 1 ? std::string("Базис у системы один.") : "Всего базисов: " + std::to_string(count) + ".")
                 : "Показаны первые " + std::to_string(count) + " базисов (меньшие первыми); у системы их больше.")));
}

}  // namespace

void WritePostSystem(std::ostream& out, const TPostSystem& system, const std::vector<std::string>& names,
                     TDocumentFormat format, const TDocumentOptions& options) {
    // Lays out a system of functions: first one table of signs for all of them, then a section for
    // each with its reasons, then the verdict and the bases. The functions are addressed by index
    // throughout, in the order of system.functions.
    const auto w = MakeWriter(out, format, options);
    w->Begin(Txt("Полнота системы функций"));
    w->Paragraph(
        Txt("Критерий Поста: система функций полна тогда и только тогда, когда для каждого из пяти "
            "классов " +
            ClassList() +
            " в ней есть функция, не входящая в этот класс. Знак + — функция "
            "входит в класс, − — не входит."));
    // Names may be fewer than functions; one without a name is called by its number, counted from
    // one. The lambda refers to the caller's vector, which outlives it, and is handed on to
    // WritePostBases.
    auto name = [&names](size_t i) { return i < names.size() ? names[i] : "f" + std::to_string(i + 1); };
    std::vector<TRow> body;
    for (size_t i = 0; i < system.functions.size(); ++i) {
        const TPostSolution& p = system.functions[i];
        TRow row{Txt(name(i))};
        for (TPostClass c : kPostClasses) row.push_back(Txt(Sign(p.Witness(c).member)));
        body.push_back(std::move(row));
    }
    TRow header{Txt("функция")};
    for (TPostClass c : kPostClasses) header.push_back(Txt(std::string(PostClassText(c).name)));
    w->Table(header, body);
    for (size_t i = 0; i < system.functions.size(); ++i) {
        const TPostSolution& p = system.functions[i];
        w->Heading(1, name(i));
        std::vector<TRow> witnesses;
        for (TPostClass c : kPostClasses)
            witnesses.push_back(
                {Txt(std::string(PostClassText(c).name)), Txt(Sign(p.Witness(c).member)), Txt(p.Witness(c).text)});
        w->Table({Txt("класс"), Txt("входит"), Txt("обоснование")}, witnesses, true);
        // Adds the pairs checked for S and M when the function belongs to these classes, under the
        // function's own heading.
        WritePostChecks(*w, p);
    }
    w->Heading(1, "Вывод");
    // The verdict names the classes that hold every function: said once.
    w->Paragraph(Txt(system.verdict.empty() ? (system.complete ? "Система полна." : "Система не полна.")
                                            : Sentence(system.verdict)));
    WritePostBases(*w, system, name);
    w->End();
}

}  // namespace truth
