/*
 * Builds the vector the minimiser covers, without the variables f ignores and inverted for a CNF:
 * f's own words are borrowed if they fit, else copied or gathered row by row.
 */
#include "minimize/ReducedFunction.h"

#include "engine/BitWords.h"
#include "minimize/Cube.h"

namespace truth::minimize {

TReduced ReduceToEssentialVariables(const TBitFunction& f, bool cnf, const TBudget& budget) {
    const int n = f.Variables();
    const std::vector<uint64_t>& w = f.Words();
    const size_t words = w.size();
    TReduced r;
    budget.Report(0, n);
    // Ascending variables are descending row bits.
    const std::vector<int> essential = EssentialVariables(f, budget.Progress());
    for (auto v = essential.rbegin(); v != essential.rend(); ++v) r.rowBit.push_back(bits::RowBitOf(n, *v));
    budget.Report(n, n);
    r.k = static_cast<int>(r.rowBit.size());
    const uint64_t flip = cnf ? ~uint64_t{0} : 0;
    if (r.k == n && !cnf && n >= 6) {
        // Only a pointer is kept, so f must outlive the result.
        r.same = &f;
        return r;
    }
    if (r.k == n) {
        r.own.resize(words);
        // The mask clears bits past the last row, which the flip would turn into ones when n < 6.
        for (size_t i = 0; i < words; ++i) r.own[i] = (w[i] ^ flip) & bits::ValidMask(n);
        return r;
    }
    r.own.assign(bits::WordCount(r.k), 0);
    const int64_t rows = int64_t{1} << r.k;
    for (int64_t row = 0; row < rows; ++row) {
        if ((row & 0xFFFFF) == 0) budget.Report(row, rows);
        int64_t original = 0;
        // With rowBit {0, 2}, row 3 reads original row 5; dropped variables stay 0, as their value
        // changes nothing.
        for (int j = 0; j < r.k; ++j) original |= ((row >> j) & 1) << r.rowBit[static_cast<size_t>(j)];
        if (f.At(original) != cnf) r.own[static_cast<size_t>(row >> 6)] |= uint64_t{1} << (row & 63);
    }
    return r;
}

}  // namespace truth::minimize
