#include "solution/Methods.h"

#include <algorithm>
#include <bit>
#include <string>

#include "engine/BitWords.h"
#include "function/NormalForms.h"
#include "function/Notation.h"

namespace truth::detail {
namespace {

std::string Monomial(int n, int64_t set) {
    std::string s;
    AppendTerm(s, TFormKind::Zhegalkin, TNotation::Course, RowTerm(TFormKind::Zhegalkin, n, set));
    return s;
}

// "a0", "a23"; original numbers past 9 are parted by commas: "a3,12".
std::string CoefficientName(int n, int64_t set, const std::vector<int>& names) {
    const bool wide = !names.empty() && names.back() > 9;
    std::string s = "a";
    for (int i = 1; i <= n; ++i)
        if (bits::VariableValue(n, set, i)) {
            if (wide && s.size() > 1) s += ',';
            s += std::to_string(names.empty() ? i : names[static_cast<size_t>(i - 1)]);
        }
    return s.size() == 1 ? "a0" : s;
}

// The sets in the order a polynomial writes its monomials: by degree, and
// within a degree x1 before x2 (the sets falling).
std::vector<int64_t> PolynomialOrder(int n) {
    std::vector<int64_t> order;
    const int64_t rows = int64_t{1} << n;
    for (int d = 0; d <= n; ++d)
        for (int64_t set = rows - 1; set >= 0; --set)
            if (std::popcount(static_cast<uint64_t>(set)) == d) order.push_back(set);
    return order;
}

// The polynomial of the monomials of the sets marked, as the report writes it.
std::string PolynomialText(const std::vector<bool>& sets) {
    std::string vector;
    for (bool b : sets) vector += b ? '1' : '0';
    return FormText(TFormKind::Zhegalkin, TNotation::Course, VectorFunction(vector));
}

// A line of terms, written only when short enough.
TTransformSolution::TLine Line(const std::vector<std::string>& terms, std::string_view joiner) {
    TTransformSolution::TLine line;
    line.terms = static_cast<int64_t>(terms.size());
    if (line.terms > kMaxShownTerms) return line;
    for (const std::string& t : terms) line.text += (line.text.empty() ? "" : std::string(joiner)) + t;
    if (line.text.empty()) line.text = "0";
    return line;
}

// Whether the product `a` absorbs `b`: its literals are among b's.
bool Absorbs(const TQuineCube& a, const TQuineCube& b) {
    return (a.care & ~b.care) == 0 && ((a.value ^ b.value) & a.care) == 0;
}

// The terms none of the others absorbs, each once, in their order.
std::vector<TQuineCube> Unabsorbed(const std::vector<TQuineCube>& terms) {
    // Seen products by (care, value): a term is absorbed when one of its
    // sub-products was kept; fewer literals are tried first.
    std::vector<size_t> order(terms.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(
        order.begin(), order.end(), [&](size_t a, size_t b) { return terms[a].Literals() < terms[b].Literals(); });
    const int n = terms.empty() ? 0 : terms[0].variables;
    std::vector<bool> kept(size_t{1} << (2 * n)), keep(terms.size());
    auto key = [n](uint32_t care, uint32_t value) { return (size_t{care} << n) | value; };
    for (size_t i : order) {
        const TQuineCube& t = terms[i];
        bool absorbed = false;
        for (uint32_t sub = t.care;; sub = (sub - 1) & t.care) {
            if (kept[key(sub, t.value & sub)]) {
                absorbed = true;
                break;
            }
            if (sub == 0) break;
        }
        if (absorbed) continue;
        kept[key(t.care, t.value)] = true;
        keep[i] = true;
    }
    std::vector<TQuineCube> out;
    for (size_t i = 0; i < terms.size(); ++i)
        if (keep[i]) out.push_back(terms[i]);
    return out;
}

// The primes in the order the document lists them: fewer literals first, then as cubes.
std::vector<TQuineCube> Sorted(std::vector<TQuineCube> terms) {
    std::sort(terms.begin(), terms.end(), [](const TQuineCube& a, const TQuineCube& b) {
        if (a.Literals() != b.Literals()) return a.Literals() < b.Literals();
        return a.Text() > b.Text();
    });
    return terms;
}

}  // namespace

TCoefficientsSolution CoefficientsMethod(const TBitFunction& f, const std::vector<int>& names) {
    const int n = f.Variables();
    const int64_t rows = f.Rows();
    TCoefficientsSolution c;
    for (int64_t set = 0; set < rows; ++set) {
        c.names.push_back(CoefficientName(n, set, names));
        c.terms.push_back(Monomial(n, set));
        c.values.push_back(f.At(set));
        // f(σ) = ⊕ a_τ over τ ≤ σ: every a_τ with τ < σ is known by now.
        bool sum = f.At(set);
        for (int64_t below = (set - 1) & set; below != set; below = (below - 1) & set) {
            sum ^= c.coefficients[static_cast<size_t>(below)];
            if (below == 0) break;
        }
        c.coefficients.push_back(sum);
    }
    c.order = PolynomialOrder(n);
    c.text = PolynomialText(c.coefficients);
    return c;
}

TTransformSolution TransformMethod(const TBitFunction& f) {
    const int n = f.Variables();
    const int64_t rows = f.Rows();
    std::vector<std::string> minterms, substituted, expanded;
    std::vector<int64_t> times(static_cast<size_t>(rows));
    for (int64_t r = 0; r < rows; ++r) {
        if (!f.At(r)) continue;
        std::string term;
        AppendTerm(term, TFormKind::Sdnf, TNotation::Course, RowTerm(TFormKind::Sdnf, n, r));
        minterms.push_back(term);
        std::string product;
        for (int i = 1; i <= n; ++i)
            product += bits::VariableValue(n, r, i) ? "x" + std::to_string(i) : "(x" + std::to_string(i) + " ⊕ 1)";
        substituted.push_back(product);
        // (x1 ⊕ 1)x2(x3 ⊕ 1) = x1x2x3 ⊕ x1x2 ⊕ x2x3 ⊕ x2: left to right, x
        // before 1 in each bracket, so the sets go down from r | zeros.
        const int64_t zeros = (rows - 1) & ~r;
        for (int64_t s = zeros;; s = (s - 1) & zeros) {
            expanded.push_back(Monomial(n, r | s));
            ++times[static_cast<size_t>(r | s)];
            if (s == 0) break;
        }
    }
    TTransformSolution t;
    t.sdnf = Line(minterms, " ∨ ");
    t.exclusive = Line(minterms, " ⊕ ");
    t.substituted = Line(substituted, " ⊕ ");
    t.expanded = Line(expanded, " ⊕ ");
    std::vector<bool> odd(static_cast<size_t>(rows));
    for (int64_t set : PolynomialOrder(n)) {
        const int64_t k = times[static_cast<size_t>(set)];
        if (k == 0) continue;
        t.counts.push_back({Monomial(n, set), k});
        odd[static_cast<size_t>(set)] = k % 2 == 1;
        t.reduced.terms += k % 2;
    }
    // The result is written whatever its length, as the triangle's.
    t.reduced.text = PolynomialText(odd);
    return t;
}

TBlakeSolution BlakeMethod(const TBitFunction& f) {
    const int n = f.Variables();
    TBlakeSolution b;
    for (int64_t r = 0; r < f.Rows(); ++r)
        if (f.At(r)) b.start.push_back(TQuineCube::OfRow(n, r));
    std::vector<TQuineCube> terms = b.start;
    for (;;) {
        TBlakeSolution::TRound round;
        std::vector<TQuineCube> all = terms;
        for (size_t i = 0; i < terms.size(); ++i)
            for (size_t j = i + 1; j < terms.size(); ++j) {
                const TQuineCube &x = terms[i], &y = terms[j];
                const uint32_t opposite = x.care & y.care & (x.value ^ y.value);
                if (std::popcount(opposite) != 1) continue;
                TQuineCube c{n, (x.care | y.care) & ~opposite, (x.value | y.value) & ~opposite};
                if (std::any_of(all.begin(), all.end(), [&](const TQuineCube& t) { return Absorbs(t, c); })) continue;
                all.push_back(c);
                round.added.push_back({c, x, y});
            }
        const std::vector<TQuineCube> kept = Unabsorbed(all);
        for (const TQuineCube& t : all)
            if (std::find(kept.begin(), kept.end(), t) == kept.end()) round.absorbed.push_back(t);
        round.terms = kept;
        terms = kept;
        const bool done = round.added.empty();
        b.rounds.push_back(std::move(round));
        if (done) break;
    }
    b.primes = Sorted(terms);
    return b;
}

TNelsonSolution NelsonMethod(const TBitFunction& f) {
    const int n = f.Variables();
    TNelsonSolution s;
    for (int64_t r = 0; r < f.Rows(); ++r)
        if (!f.At(r)) s.clauses.push_back(TQuineCube::OfRow(n, r));
    // The empty product is 1: the term without literals.
    std::vector<TQuineCube> products{TQuineCube{n, 0, 0}};
    for (const TQuineCube& clause : s.clauses) {
        TNelsonSolution::TStep step;
        std::vector<TQuineCube> next;
        for (const TQuineCube& p : products)
            for (int i = 0; i < n; ++i) {
                // The clause's literal of x(i+1): the variable where the set has 0, its negation where 1.
                const uint32_t bit = uint32_t{1} << i;
                const uint32_t value = (clause.value & bit) ^ bit;
                ++step.expanded;
                if ((p.care & bit) && (p.value & bit) != value) continue;  // x¬x = 0
                next.push_back(TQuineCube{n, p.care | bit, p.value | value});
            }
        step.multiplied = next;
        products = Unabsorbed(next);
        step.products = products;
        s.steps.push_back(std::move(step));
    }
    s.primes = Sorted(products);
    return s;
}

}  // namespace truth::detail
