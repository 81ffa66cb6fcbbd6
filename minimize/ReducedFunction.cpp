/*
 * Builds the vector the minimiser works on by keeping the row bits of the essential variables and
 * reading the function where the dropped bits are 0. SetRowBits has to run first, as the copying
 * loops take k and rowBit from it. A total function gives one vector, borrowed or owned; a partial
 * one gives two, the rows to cover and the rows a cube may touch.
 */
#include "minimize/ReducedFunction.h"

#include "engine/BitWords.h"
#include "minimize/Cube.h"

namespace truth::minimize {

namespace {

// The row bits of the essential variables, ascending (ascending variables
// are descending row bits).
void SetRowBits(TReduced& r, int n, const std::vector<int>& essential) {
    for (auto v = essential.rbegin(); v != essential.rend(); ++v) r.rowBit.push_back(bits::RowBitOf(n, *v));
    r.k = static_cast<int>(r.rowBit.size());
}

// The reduced vector of `words` (n variables): cell `row` of it is the
// original row with the reduced bits from `row` and the others 0.
std::vector<uint64_t> Restricted(const TReduced& r, const std::vector<uint64_t>& words, const TBudget& budget) {
    std::vector<uint64_t> out(bits::WordCount(r.k), 0);
    const int64_t rows = int64_t{1} << r.k;
    for (int64_t row = 0; row < rows; ++row) {
        if ((row & 0xFFFFF) == 0) budget.Report(row, rows);
        int64_t original = 0;
        // Spreads the reduced bits to their original places: with rowBit {1, 4}, row 3 reads
        // original row 2 + 16 = 18.
        for (int j = 0; j < r.k; ++j) original |= ((row >> j) & 1) << r.rowBit[static_cast<size_t>(j)];
        if ((words[static_cast<size_t>(original >> 6)] >> (original & 63)) & 1)
            out[static_cast<size_t>(row >> 6)] |= uint64_t{1} << (row & 63);
    }
    return out;
}

}  // namespace

// A list passed as `essential` is used unchecked: a variable f depends on but missing from it
// would be read at 0 only. It must be ascending for rowBit to be so.
TReduced ReduceToEssentialVariables(const TBitFunction& f, bool cnf, const TBudget& budget,
                                    const std::vector<int>* essential) {
    const int n = f.Variables();
    const std::vector<uint64_t>& w = f.Words();
    const size_t words = w.size();
    TReduced r;
    budget.Report(0, n);
    SetRowBits(r, n, essential ? *essential : EssentialVariables(f, budget.Progress()));
    budget.Report(n, n);
    const uint64_t flip = cnf ? ~uint64_t{0} : 0;
    // Here the result only points at f, so f must outlive it. Below six variables the word is
    // copied, so that the bits past the last row can be masked off.
    if (r.k == n && !cnf && n >= 6) {
        r.same = &f;
        return r;
    }
    if (r.k == n) {
        r.own.resize(words);
        // The flip also sets the bits past the last row, so the mask comes after it: for n = 3,
        // 0xE8 becomes 0x17.
        for (size_t i = 0; i < words; ++i) r.own[i] = (w[i] ^ flip) & bits::ValidMask(n);
        return r;
    }
    r.own.assign(bits::WordCount(r.k), 0);
    const int64_t rows = int64_t{1} << r.k;
    for (int64_t row = 0; row < rows; ++row) {
        if ((row & 0xFFFFF) == 0) budget.Report(row, rows);
        int64_t original = 0;
        for (int j = 0; j < r.k; ++j) original |= ((row >> j) & 1) << r.rowBit[static_cast<size_t>(j)];
        // Keeps the ones for a DNF and the zeros for a CNF.
        if (f.At(original) != cnf) r.own[static_cast<size_t>(row >> 6)] |= uint64_t{1} << (row & 63);
    }
    return r;
}

TReduced ReduceToEssentialVariables(const TPartialFunction& f, bool cnf, const TBudget& budget,
                                    const std::vector<int>* essential) {
    if (f.Total()) return ReduceToEssentialVariables(f.Values(), cnf, budget, essential);
    const int n = f.Variables();
    TReduced r;
    budget.Report(0, n);
    SetRowBits(r, n, essential ? *essential : EssentialVariables(f, budget.Progress()));
    budget.Report(n, n);
    const std::vector<uint64_t>& care = f.Care()->Words();
    const std::vector<uint64_t>& values = f.Values().Words();
    // The ones to cover, and where a cube may lie: all but the other
    // specified rows.
    std::vector<uint64_t> ones(values.size()), allowed(values.size());
    const uint64_t valid = bits::ValidMask(n);
    for (size_t i = 0; i < values.size(); ++i) {
        // Relies on unspecified rows having value 0. With care 1011 and values 0010, a DNF gets
        // ones 0010 and allowed 0110, a CNF ones 1001 and allowed 1101; the unspecified row 2 is
        // allowed in both.
        ones[i] = (cnf ? care[i] & ~values[i] : values[i]) & valid;
        allowed[i] = (cnf ? ~values[i] : values[i] | ~care[i]) & valid;
    }
    if (r.k == n) {
        r.own = std::move(ones);
        r.allowed = std::move(allowed);
    } else {
        r.own = Restricted(r, ones, budget);
        r.allowed = Restricted(r, allowed, budget);
    }
    return r;
}

}  // namespace truth::minimize
