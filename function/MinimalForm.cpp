/*
 * Tests, orders and prints the terms of a minimal form, each held as two bit masks.
 * MinimalFormText pulls the terms through WriteMinimalTerms into a joining writer, so both give a
 * term the same text. The form's cnf flag picks product or sum and must match its terms.
 */
#include "function/MinimalForm.h"

#include <algorithm>
#include <bit>

#include "engine/BitWords.h"
#include "function/Texts.h"

namespace truth {

int TTerm::Literals() const { return std::popcount(care); }

bool TTerm::Covers(int n, int64_t row, bool cnf) const {
    for (int i = 0; i < n; ++i) {
        // A variable without its care bit does not matter, so an empty term covers every row, in a
        // CNF too, where a sum of no literals is 0.
        if (!((care >> i) & 1)) continue;
        const bool value = detail::VariableValue(n, row, i + 1);
        // A DNF term needs every literal true; a CNF term every literal false.
        if ((value == bool((positive >> i) & 1)) == cnf) return false;
    }
    return true;
}

void SortTerms(std::vector<TTerm>& terms) {
    // By their literals, x1 before ¬x1 before x2.
    std::sort(terms.begin(), terms.end(), [](const TTerm& a, const TTerm& b) {
        for (int i = 0; i < 32; ++i) {
            const bool ca = (a.care >> i) & 1, cb = (b.care >> i) & 1;
            // The term that has the variable goes first, so x1x2 comes before x1.
            if (ca != cb) return ca;
            if (!ca) continue;
            const bool pa = (a.positive >> i) & 1, pb = (b.positive >> i) & 1;
            if (pa != pb) return pa;
        }
        return false;
    });
}

// Call with a known gap: -1 would get the text for 0.
std::string GapText(int64_t gap) {
    if (gap <= 0)
        return "Литералов в ней не больше минимума; не доказано лишь, что нельзя обойтись меньшим числом членов";
    return "Не более чем на " + CountText(gap, "литерал", "литерала", "литералов") + " больше минимума";
}

void WriteMinimalTerms(const TMinimalForm& form, TNotation notation, const TTermSink& sink) {
    const TFormKind kind = form.cnf ? TFormKind::MinimalCnf : TFormKind::MinimalDnf;
    std::string term;
    for (const TTerm& t : form.terms) {
        // One buffer serves all terms, so a sink must copy what it keeps.
        term.clear();
        AppendTerm(term, kind, notation, {t.care, t.positive});
        if (!sink(term)) return;
    }
}

std::string MinimalFormText(const TMinimalForm& form, TNotation notation) {
    std::string text;
    TJoinedWriter writer(form.cnf ? TFormKind::MinimalCnf : TFormKind::MinimalDnf,
                         notation,
                         [&](std::string_view piece) { text += piece; });
    WriteMinimalTerms(form, notation, [&](std::string_view term) {
        writer.Term(term);
        return true;
    });
    writer.Finish();
    return text;
}

}  // namespace truth
