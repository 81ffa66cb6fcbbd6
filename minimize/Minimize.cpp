#include "minimize/Minimize.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/BitWords.h"
#include "engine/TruthError.h"
#include "minimize/Budget.h"
#include "minimize/Cube.h"
#include "minimize/ExactCover.h"
#include "minimize/ExpansionCover.h"
#include "minimize/ProveByEssentials.h"
#include "minimize/ReducedFunction.h"
#include "minimize/Reshape.h"

namespace truth {

using minimize::TBudget;
using minimize::TCover;
using minimize::TCube;
using minimize::TReduced;

namespace {

// Prime implicants are listed, and the cover solved exactly, up to this many
// essential variables; past it the cover is built by expansion alone.
constexpr int kPrimeVariables = 16;

// Which reshaping loop suits a cover: the one with a count per cell does work
// in proportion to the cells the cubes hold, the one on cubes alone to the
// square of their number (each cube against the others). The latter also
// needs no memory per cell, so it is the only one past kMaxCellCountVariables.
bool PerCell(int k, const std::vector<TCube>& cubes) {
    if (k > minimize::kMaxCellCountVariables) return false;
    double cells = 0;
    for (const TCube& c : cubes) cells += std::ldexp(1.0, k - c.Literals());
    const double n = static_cast<double>(cubes.size());
    return n * n >= cells;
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

namespace {

// Both entries after the reduction: the ones of g covered inside its allowed
// cells, at least cost.
TMinimalForm MinimizeReduced(const TReduced& g, int n, bool cnf, const TBudget& budget) {
    TMinimalForm form;
    form.cnf = cnf;
    form.variables = n;
    const std::vector<uint64_t>& ones = g.Words();
    const std::vector<uint64_t>& allowed = g.Allowed();
    const int64_t count = bits::CountOnes(ones.data(), ones.size());
    if (count == 0 || g.k == 0) {
        // A constant: no term, or one empty term.
        if (count != 0) form.terms.push_back({});
        form.exact = true;
        return form;
    }
    std::optional<TCover> cubes;
    if (g.k <= kPrimeVariables) cubes = minimize::ExactCover(g.k, ones, allowed, budget);
    if (!cubes) {
        cubes = minimize::ExpansionCover(g, budget);
        cubes->cubes =
            PerCell(g.k, cubes->cubes)
                ? minimize::ReshapeByCells(g.k, ones, allowed, std::move(cubes->cubes), budget, budget.End())
                : minimize::ReshapeByCubes(g.k, ones, allowed, std::move(cubes->cubes), budget, budget.End());
        minimize::ProveByEssentials(*cubes, g.k, ones, allowed, budget);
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

}  // namespace

TMinimalForm Minimize(const TBitFunction& f, bool cnf, std::chrono::microseconds timeLimit, TProgress* progress,
                      const std::atomic<bool>* enough, const std::vector<int>* essential) {
    const TBudget budget(timeLimit, progress, enough);
    return MinimizeReduced(minimize::ReduceToEssentialVariables(f, cnf, budget, essential), f.Variables(), cnf, budget);
}

TMinimalForm Minimize(const TPartialFunction& f, bool cnf, std::chrono::microseconds timeLimit, TProgress* progress,
                      const std::atomic<bool>* enough, const std::vector<int>* essential) {
    if (f.Total()) return Minimize(f.Values(), cnf, timeLimit, progress, enough, essential);
    const TBudget budget(timeLimit, progress, enough);
    return MinimizeReduced(minimize::ReduceToEssentialVariables(f, cnf, budget, essential), f.Variables(), cnf, budget);
}

}  // namespace truth
