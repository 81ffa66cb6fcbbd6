/*
 * Tests, sorts, evaluates and writes the terms of a minimal form, each a pair of masks. To get the
 * function back, each term becomes a cube of table rows, filled in word by word. For text, terms
 * go one at a time to a sink, and the whole-form string joins that same stream.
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
        if (!((care >> i) & 1)) continue;
        const bool value = bits::VariableValue(n, row, i + 1);
        // A DNF term needs every literal true; a CNF term every literal false.
        if ((value == bool((positive >> i) & 1)) == cnf) return false;
    }
    // An empty term skips every variable, so it covers every row.
    return true;
}

void SortTerms(std::vector<TTerm>& terms) {
    // By their literals, x1 before ¬x1 before x2.
    std::sort(terms.begin(), terms.end(), [](const TTerm& a, const TTerm& b) {
        for (int i = 0; i < 32; ++i) {
            const bool ca = (a.care >> i) & 1, cb = (b.care >> i) & 1;
            // A term with the variable goes before one without: x1x2 precedes x1, and an empty
            // term comes last.
            if (ca != cb) return ca;
            if (!ca) continue;
            const bool pa = (a.positive >> i) & 1, pb = (b.positive >> i) & 1;
            if (pa != pb) return pa;
        }
        return false;
    });
}

TBitFunction FunctionOfForm(const TMinimalForm& form) {
    const int n = form.variables;
    TBitFunction f(n);
    f.ChangeWords([&](uint64_t* w, size_t words) {
        for (const TTerm& t : form.terms) {
            // The term's cube by row bits: a DNF product is 1 where each
            // literal is, a CNF sum 0 where each is 0.
            uint64_t fixed = 0, value = 0;
            for (int i = 0; i < n; ++i) {
                if (!((t.care >> i) & 1)) continue;
                const int b = bits::RowBitOf(n, i + 1);
                fixed |= uint64_t{1} << b;
                // A CNF literal is 0 when its variable has the opposite value: with n = 2, x1 ∨
                // ¬x2 vanishes only at x1 = 0, x2 = 1, so fixed = 3 and value = 1.
                if ((((t.positive >> i) & 1) != 0) != form.cnf) value |= uint64_t{1} << b;
            }
            uint64_t low = ~uint64_t{0};
            for (int b = 0; b < 6; ++b)
                if ((fixed >> b) & 1) low &= ((value >> b) & 1) ? ~bits::kBitZero[b] : bits::kBitZero[b];
            // Every word whose index agrees with the fixed high bits.
            const uint64_t free = ~(fixed >> 6) & (words - 1), base = value >> 6;
            uint64_t s = 0;
            // The subtraction steps s through the subsets of free and back to 0: for free = 5 it
            // takes 0, 1, 4, 5. With free = 0 the body still runs once.
            do {
                w[base | s] |= low;
                s = (s - free) & free;
            } while (s != 0);
        }
        // For a CNF the loop has marked the rows where some sum is 0, so the function is the
        // complement.
        if (form.cnf)
            for (size_t i = 0; i < words; ++i) w[i] = ~w[i];
    });
    return f;
}

std::string GapText(int64_t gap) {
    if (gap <= 0)
        return "Литералов в ней не больше минимума; не доказано лишь, что нельзя обойтись меньшим числом членов";
    return "Не более чем на " + CountText(gap, "литерал", "литерала", "литералов") + " больше минимума";
}

void WriteMinimalTerms(const TMinimalForm& form, TNotation notation, const TTermSink& sink) {
    const TFormKind kind = form.cnf ? TFormKind::MinimalCnf : TFormKind::MinimalDnf;
    std::string term;
    for (const TTerm& t : form.terms) {
        // The buffer is reused, so a sink that keeps a term must copy it.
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
