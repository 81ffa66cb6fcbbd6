#include "minimize/Minimize.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "engine/BitWords.h"
#include "engine/TruthError.h"
#include "minimize/Budget.h"
#include "minimize/Cover.h"
#include "minimize/Cube.h"
#include "minimize/CubeRefine.h"
#include "minimize/Refine.h"

namespace truth {

using bits::ValidMask;
using bits::WordCount;
using detail::TBudget;
using detail::TCube;
using detail::TCubes;

namespace {

// Prime implicants are listed, and the cover solved exactly, up to this many
// essential variables; past it the cover is built by expansion alone.
constexpr int kPrimeVariables = 16;

int64_t CountOnes(const std::vector<uint64_t>& w) { return bits::CountOnes(w.data(), w.size()); }

// The function with the variables it depends on only, ones where the form
// must cover: f for a DNF, its negation for a CNF.
struct TReduced {
    int k = 0;
    std::vector<int> rowBit;  // bit j of a reduced row is bit rowBit[j] of an original row, ascending
    // The function's own words when they will do (a DNF over every variable),
    // so that the largest vectors are not held twice.
    const TBitFunction* same = nullptr;
    std::vector<uint64_t> own;
    const std::vector<uint64_t>& Words() const { return same ? same->Words() : own; }
};

TReduced Reduce(const TBitFunction& f, bool cnf, const TBudget& budget) {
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
        r.same = &f;
        return r;
    }
    if (r.k == n) {
        r.own.resize(words);
        for (size_t i = 0; i < words; ++i) r.own[i] = (w[i] ^ flip) & bits::ValidMask(n);
        return r;
    }
    r.own.assign(bits::WordCount(r.k), 0);
    const int64_t rows = int64_t{1} << r.k;
    for (int64_t row = 0; row < rows; ++row) {
        if ((row & 0xFFFFF) == 0) budget.Report(row, rows);
        int64_t original = 0;
        for (int j = 0; j < r.k; ++j) original |= ((row >> j) & 1) << r.rowBit[static_cast<size_t>(j)];
        if (f.At(original) != cnf) r.own[static_cast<size_t>(row >> 6)] |= uint64_t{1} << (row & 63);
    }
    return r;
}

// The heuristic route for functions too large to list the primes of: each
// cell not yet covered is grown into a prime, first towards cells not yet
// covered, then any way that stays inside the function.
TCubes ExpandCover(const TReduced& g, const TBudget& budget) {
    const int k = g.k;
    std::vector<uint64_t> open = g.Words();
    const int64_t total = CountOnes(open);
    int64_t covered = 0;
    TCubes result;
    for (size_t i = 0; i < open.size(); ++i) {
        while (open[i] != 0) {
            if (result.cubes.size() >= kMaxMinimalTerms)
                throw TruthError("Минимальная форма не строится: в ней больше " + std::to_string(kMaxMinimalTerms) +
                                 " членов");
            if (result.cubes.size() % 1024 == 0) budget.Report(covered, total);
            const uint32_t cell = static_cast<uint32_t>(i * 64) + static_cast<uint32_t>(std::countr_zero(open[i]));
            TCube c{k == 32 ? ~0u : (uint32_t{1} << k) - 1, cell};
            for (int pass = 0; pass < 2; ++pass) {
                for (int b = 0; b < k; ++b) {
                    if (!((c.fixed >> b) & 1)) continue;
                    const uint32_t neighbour = cell ^ (uint32_t{1} << b);
                    if (pass == 0 && !((open[neighbour >> 6] >> (neighbour & 63)) & 1)) continue;
                    const TCube other{c.fixed, c.value ^ (uint32_t{1} << b)};
                    if (!detail::AllOnes(k, g.Words(), other)) continue;
                    c.fixed &= ~(uint32_t{1} << b);
                    c.value &= c.fixed;
                }
            }
            detail::ForCubeWords(k, c, [&](size_t w, uint64_t m) {
                covered += std::popcount(open[w] & m);
                open[w] &= ~m;
                return true;
            });
            result.cubes.push_back(c);
        }
    }
    return result;
}

// Which reshaping loop suits a cover: the one with a count per cell does work
// in proportion to the cells the cubes hold, the one on cubes alone to the
// square of their number (each cube against the others). The latter also
// needs no memory per cell, so it is the only one past kMaxRefineVariables.
bool PerCell(int k, const std::vector<TCube>& cubes) {
    if (k > detail::kMaxRefineVariables) return false;
    double cells = 0;
    for (const TCube& c : cubes) cells += std::ldexp(1.0, k - c.Literals());
    const double n = static_cast<double>(cubes.size());
    return n * n >= cells;
}

// Essential primes are told by their cells while the cells are few, else by
// consensus (each cube against every other) for covers of at most this many.
constexpr size_t kMaxConsensusCheck = size_t{1} << 14;
constexpr double kMaxCellWords = double(int64_t{1} << 28);

// Proves a cover minimal, or bounds its gap, by its essential primes.
void ProveByEssentials(TCubes& cover, const TReduced& g, const TBudget& budget) {
    const size_t n = cover.cubes.size();
    if (cover.exact || n == 0) return;
    double cellWords = 0;
    for (const TCube& c : cover.cubes) cellWords += std::ldexp(1.0, std::max(0, g.k - c.Literals() - 6)) * g.k;
    const double pairs = double(n) * double(n);
    int64_t polls = 0;
    const detail::TPoll poll = [&] { budget.Report(std::min<int64_t>(++polls, int64_t(n)), int64_t(n)); };
    if (cellWords <= kMaxCellWords && cellWords <= pairs) {
        budget.Report(0, 1);
        detail::ProveByEssentials(cover, detail::EssentialPrimesByCells(g.k, g.Words(), cover.cubes), false);
    } else if (n <= kMaxConsensusCheck) {
        detail::ProveByEssentials(cover, detail::EssentialPrimes(cover.cubes, poll), true, poll);
    }
}

TTerm TermOf(const TCube& c, const TReduced& g, int n, bool cnf) {
    TTerm t;
    for (int j = 0; j < g.k; ++j) {
        if (!((c.fixed >> j) & 1)) continue;
        // Term bit i stands for x(i + 1).
        const int variable = bits::RowBitOf(n, g.rowBit[static_cast<size_t>(j)]) - 1;
        t.care |= uint32_t{1} << variable;
        if ((((c.value >> j) & 1) != 0) != cnf) t.positive |= uint32_t{1} << variable;
    }
    return t;
}

}  // namespace

TMinimalForm Minimize(const TBitFunction& f, bool cnf, std::chrono::milliseconds timeLimit, TProgress* progress,
                      const std::atomic<bool>* enough) {
    const TBudget budget(timeLimit, progress, enough);
    const int n = f.Variables();
    TMinimalForm form;
    form.cnf = cnf;
    form.variables = n;
    const TReduced g = Reduce(f, cnf, budget);
    const int64_t ones = CountOnes(g.Words());
    if (ones == 0 || g.k == 0) {
        // A constant: no term, or one empty term.
        if (ones != 0) form.terms.push_back({});
        form.exact = true;
        return form;
    }
    std::optional<TCubes> cubes;
    if (g.k <= kPrimeVariables) cubes = detail::ExactCover(g.k, g.Words(), budget);
    if (!cubes) {
        cubes = ExpandCover(g, budget);
        cubes->cubes = PerCell(g.k, cubes->cubes)
                           ? detail::RefineCover(g.k, g.Words(), std::move(cubes->cubes), budget, budget.End())
                           : detail::RefineCubeCover(g.k, g.Words(), std::move(cubes->cubes), budget, budget.End());
        ProveByEssentials(*cubes, g, budget);
    }
    if (cubes->cubes.size() > kMaxMinimalTerms)
        throw TruthError("Минимальная форма не строится: в ней больше " + std::to_string(kMaxMinimalTerms) + " членов");
    for (const TCube& c : cubes->cubes) {
        form.terms.push_back(TermOf(c, g, n, cnf));
        form.literals += c.Literals();
    }
    SortTerms(form.terms);
    form.exact = cubes->exact;
    form.gap = form.exact ? 0 : cubes->gap;
    return form;
}

}  // namespace truth
