/*
 * Builds a normal form as a list of terms, prints such a form in either of two notations, and lays
 * out Karnaugh maps. A term is a pair of bit masks: care tells which variables occur, positive
 * which of them stand without negation. The printing relies on the form's own cnf flag and
 * variable count.
 */
#include "engine/Minimize.h"

#include <bit>
#include <stdexcept>

namespace truth {

int TTerm::Literals() const { return std::popcount(care); }

// Masks and rows number variables in opposite directions: variable i is bit i of a mask but bit
// n-1-i of a row. With n = 3, row 4 (binary 100) sets only x1.
bool TTerm::Covers(int n, int64_t row, bool cnf) const {
    for (int i = 0; i < n; ++i) {
        if (!((care >> i) & 1)) continue;
        const bool value = (row >> (n - 1 - i)) & 1;
        // A DNF term needs every literal true; a CNF term every literal false.
        if ((value == bool((positive >> i) & 1)) == cnf) return false;
    }
    return true;
}

// Placeholder until the minimiser lands: the perfect form, not proven minimal.
TMinimalForm Minimize(const TBitFunction& f, bool cnf, std::chrono::milliseconds, TProgress* progress) {
    TMinimalForm form;
    form.cnf = cnf;
    form.variables = f.Variables();
    const int n = f.Variables();
    for (int64_t row = 0; row < f.Rows(); ++row) {
        if (row % 4096 == 0) ReportProgress(progress, row, f.Rows());
        if (f.At(row) == cnf) {
            TTerm t;
            // Shifting a 32-bit value by 32 is undefined, so the full mask is chosen separately.
            t.care = (n == 32 ? ~0u : (1u << n) - 1);
            for (int i = 0; i < n; ++i)
                if (((row >> (n - 1 - i)) & 1) != cnf) t.positive |= 1u << i;
            form.terms.push_back(t);
            form.literals += n;
        }
    }
    return form;
}

std::string MinimalFormText(const TMinimalForm& form, TNotation notation) {
    const bool course = notation == TNotation::Course;
    // An empty disjunction is 0 and an empty conjunction is 1; outside the course notation these
    // constants are spelled as formulas over x1.
    if (form.terms.empty()) return form.cnf ? (course ? "1" : "(x1~x1)") : (course ? "0" : "(x1+x1)");
    std::string text;
    for (const TTerm& t : form.terms) {
        if (!text.empty()) text += form.cnf ? (course ? " ∧ " : "^") : (course ? " ∨ " : "v");
        std::string term;
        for (int i = 0; i < form.variables; ++i) {
            if (!((t.care >> i) & 1)) continue;
            if (!term.empty()) term += form.cnf ? (course ? " ∨ " : "v") : (course ? "" : "^");
            if (!((t.positive >> i) & 1)) term += course ? "¬" : "!";
            term += "x" + std::to_string(i + 1);
        }
        // A term without literals is the opposite constant: 1 in a DNF, 0 in a CNF.
        if (term.empty()) term = form.cnf ? (course ? "0" : "(x1+x1)") : (course ? "1" : "(x1~x1)");
        text += "(" + term + ")";
    }
    return text;
}

TKarnaughLayout KarnaughLayout(int n) {
    if (n < 1 || n > 6) throw std::invalid_argument("a Karnaugh map has 1 to 6 variables");
    TKarnaughLayout k;
    k.variables = n;
    // An odd variable goes to the columns: n = 5 gives 4 rows and 8 columns.
    k.rowVars = n / 2;
    k.colVars = n - k.rowVars;
    // Gray code: neighbouring codes, the last and first included, differ in one bit, as in 0, 1,
    // 3, 2.
    for (uint32_t i = 0; i < (1u << k.rowVars); ++i) k.rowCodes.push_back(i ^ (i >> 1));
    for (uint32_t i = 0; i < (1u << k.colVars); ++i) k.colCodes.push_back(i ^ (i >> 1));
    return k;
}

}  // namespace truth
