/*
 * Covers several outputs with one set of product rows, shared where possible. The functions become
 * bit tables of ones and allowed rows; each output is first minimised alone within a share of the
 * time, and ShareRows then lets those rows feed more outputs. If time is left, a cover built from
 * multi-output primes takes their place unless they are cheaper. The final rows are sorted and
 * turned back into terms. Cubes number variables by row bit and terms by variable index, so CubeOf
 * and TermOf convert on the way in and out.
 */
#include "minimize/MultiOutput.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "engine/BitWords.h"
#include "engine/TruthError.h"
#include "minimize/Budget.h"
#include "minimize/Minimize.h"
#include "minimize/MultiOutputCover.h"

namespace truth {

using minimize::TBudget;
using minimize::TCube;
using minimize::detail::TOutputRow;
using minimize::detail::TOutputs;
using minimize::detail::TRowsCost;

namespace {

// The share of the time limit the first cover (each output minimised
// alone) may take.
constexpr double kFirstShare = 0.25;

// Term bit i stands for x(i + 1), row bit n - 1 - i.
TCube CubeOf(const TTerm& t, int n) {
    TCube c;
    for (int i = 0; i < n; ++i) {
        if (!((t.care >> i) & 1)) continue;
        const uint32_t bit = uint32_t{1} << bits::RowBitOf(n, i + 1);
        // For n = 3, care 101 and positive 001 (x1 and not x3) give fixed 101 and value 100, as x1
        // is row bit 2 and x3 row bit 0. A value bit is set only where the fixed bit is.
        c.fixed |= bit;
        if ((t.positive >> i) & 1) c.value |= bit;
    }
    return c;
}

// The inverse of CubeOf: it brings such a cube back to the same care and positive bits.
TTerm TermOf(TCube c, int n) {
    TTerm t;
    for (int i = 0; i < n; ++i) {
        const int b = bits::RowBitOf(n, i + 1);
        if (!((c.fixed >> b) & 1)) continue;
        t.care |= uint32_t{1} << i;
        if ((c.value >> b) & 1) t.positive |= uint32_t{1} << i;
    }
    return t;
}

TOutputs OutputsOf(const TMultiOutputFunction& f) {
    if (f.outputs.empty()) throw TruthError("Минимизация нескольких функций: не задано ни одной функции");
    // The outputs a row feeds are the bits of one 64-bit tag, so the limit cannot grow without a
    // wider tag.
    if (f.outputs.size() > kMaxMultiOutputs)
        throw TruthError("Минимизация нескольких функций: их больше " + std::to_string(kMaxMultiOutputs));
    TOutputs g;
    g.k = f.outputs.front().Variables();
    for (const TPartialFunction& out : f.outputs) {
        if (out.Variables() != g.k)
            throw TruthError("Минимизация нескольких функций: у функций разное число переменных");
        g.ones.push_back(out.Values().Words());
        std::vector<uint64_t> allowed = out.Values().Words();
        if (out.Care()) {
            const std::vector<uint64_t>& care = out.Care()->Words();
            // Unspecified rows become allowed. With k = 2, ones 0001 and care 0111 this gives 1001
            // in the low four bits and ones in all the higher bits, which the mask below clears.
            for (size_t i = 0; i < allowed.size(); ++i) allowed[i] |= ~care[i];
        }
        // Only the rows of the table: the words past them stay clear.
        if (g.k < 6) allowed[0] &= bits::ValidMask(g.k);
        g.allowed.push_back(std::move(allowed));
    }
    return g;
}

// Each output minimised alone, its terms as rows feeding it.
std::vector<TOutputRow> SeparateRows(const TMultiOutputFunction& f, const TBudget& budget,
                                     const std::atomic<bool>* enough) {
    const auto left = std::chrono::duration<double>(budget.End() - TBudget::TClock::now());
    // With 8 seconds left and 4 outputs each gets 8 * 0.25 / 4 = 0.5 seconds. Once the time is up
    // the remainder is negative, and the floor of one microsecond applies.
    const auto each = std::chrono::microseconds(
        static_cast<int64_t>(std::max(1.0, left.count() * 1e6 * kFirstShare / static_cast<double>(f.outputs.size()))));
    std::vector<TOutputRow> rows;
    const int n = f.outputs.front().Variables();
    for (size_t j = 0; j < f.outputs.size(); ++j) {
        budget.Report(static_cast<int64_t>(j), static_cast<int64_t>(f.outputs.size()));
        const TMinimalForm form = Minimize(f.outputs[j], false, each, budget.Progress(), enough);
        // An output without ones adds no row; one that is constantly true adds a single row whose
        // cube fixes nothing.
        for (const TTerm& t : form.terms) rows.push_back({CubeOf(t, n), uint64_t{1} << j});
    }
    return rows;
}

}  // namespace

TMultiOutputCover MinimizeMultiOutput(const TMultiOutputFunction& f, TMultiOutputCost cost,
                                      std::chrono::microseconds timeLimit, TProgress* progress,
                                      const std::atomic<bool>* enough) {
    // Checks the functions before any other step, as SeparateRows divides by the number of outputs
    // and reads the first one.
    const TOutputs g = OutputsOf(f);
    const TBudget budget(timeLimit, progress, enough);
    const bool products = cost == TMultiOutputCost::Products;
    std::vector<TOutputRow> rows = SeparateRows(f, budget, enough);
    minimize::detail::ShareRows(g, rows, budget);
    TMultiOutputCover result;
    if (rows.empty()) result.exact = true;  // no output has a one
    else if (!budget.Expired())
        if (auto cover = minimize::detail::PrimeOutputCover(g, products, rows, budget)) {
            if (!minimize::detail::Cheaper(RowsCost(rows), RowsCost(cover->rows), products)) {
                rows = std::move(cover->rows);
                result.exact = cover->exact;
                result.gap = cover->gap;
            } else if (cover->gap >= 0) {
                // The bound holds for any cover: the one kept is nearer.
                const TRowsCost kept = RowsCost(rows), found = RowsCost(cover->rows);
                // The bound is the found cover's cost less its gap: 12 rows with gap 3 mean at
                // least 9, so 10 kept rows are at most 3 - (12 - 10) = 1 above the minimum.
                result.gap = std::max<int64_t>(
                    0, cover->gap - (products ? found.rows - kept.rows : found.literals - kept.literals));
            }
        }
    // With no rows at all the gap would otherwise still be -1, which stands for unknown.
    if (result.exact) result.gap = 0;
    if (rows.size() > kMaxMinimalTerms)
        throw TruthError("Минимальная форма не строится: в ней больше " + std::to_string(kMaxMinimalTerms) + " членов");
    // Every field of a row takes part in the comparison, so the same set of rows comes out in the
    // same order however it was found.
    std::sort(rows.begin(), rows.end(), [](const TOutputRow& a, const TOutputRow& b) {
        return std::tuple(a.cube.Literals(), a.cube.fixed, a.cube.value, a.tag) <
               std::tuple(b.cube.Literals(), b.cube.fixed, b.cube.value, b.tag);
    });
    const int n = g.k, m = g.Count();
    for (const TOutputRow& r : rows) {
        TMultiOutputTerm term;
        term.term = TermOf(r.cube, n);
        for (int j = 0; j < m; ++j) term.outputs.push_back(((r.tag >> j) & 1) != 0);
        result.terms.push_back(std::move(term));
    }
    result.literals = RowsCost(rows).literals;
    return result;
}

}  // namespace truth
