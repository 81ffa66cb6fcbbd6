#include "minimize/MultiOutputCover.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "minimize/CoverProblem.h"
#include "minimize/CoverSearch.h"
#include "minimize/CyclicCore.h"
#include "minimize/GreedyCover.h"
#include "minimize/IlpCover.h"
#include "minimize/LagrangianCover.h"
#include "minimize/PrimeLister.h"

namespace truth::minimize::detail {

namespace {

// Calls fn(row) for every row of the cube (k small enough to list them).
template <class Fn>
void ForCubeRows(int k, TCube c, Fn&& fn) {
    const uint32_t freeBits = ~c.fixed & static_cast<uint32_t>((uint64_t{1} << k) - 1);
    uint32_t sub = 0;
    do {
        fn(c.value | sub);
        sub = (sub - freeBits) & freeBits;
    } while (sub != 0);
}

bool HoldsOne(int k, const std::vector<uint64_t>& ones, TCube c) {
    return !ForCubeWords(k, c, [&](size_t i, uint64_t m) { return (ones[i] & m) == 0; });
}

// Whether the cube lies inside the allowed rows of every output of `tag`.
bool Inside(const TOutputs& f, TCube c, uint64_t tag) {
    for (int j = 0; j < f.Count(); ++j)
        if (((tag >> j) & 1) && !AllOnes(f.k, f.allowed[static_cast<size_t>(j)], c)) return false;
    return true;
}

uint64_t CubeKey(TCube c) { return uint64_t{c.fixed} << 32 | c.value; }

// The count of rows feeding each output that hold each cell, and the
// passes of ShareRows over it.
class TSharing {
public:
    TSharing(const TOutputs& f, std::vector<TOutputRow>& rows, const TBudget& budget)
        : f_(f), rows_(rows), budget_(budget), size_(size_t{1} << f.k), counts_(size_ * f.ones.size(), 0) {
        for (const TOutputRow& r : rows_) Count(r, r.tag, 1);
    }

    // Rows that every output of theirs can do without go, fewest outputs
    // first (a row feeding one output is the likeliest to be spare), then
    // the outputs a row need not feed.
    bool DropSpare() {
        bool changed = false;
        std::vector<size_t> order(rows_.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const int ta = std::popcount(rows_[a].tag), tb = std::popcount(rows_[b].tag);
            return ta != tb ? ta < tb : rows_[a].cube.Literals() > rows_[b].cube.Literals();
        });
        for (size_t i : order) {
            Step();
            TOutputRow& r = rows_[i];
            if (Spare(r.cube, r.tag)) {
                Count(r, r.tag, -1);
                r.tag = 0;
                changed = true;
            }
        }
        for (size_t i : order) {
            TOutputRow& r = rows_[i];
            for (int j = 0; j < f_.Count(); ++j) {
                const uint64_t bit = uint64_t{1} << j;
                if (!(r.tag & bit) || !Spare(r.cube, bit)) continue;
                Count(r, bit, -1);
                r.tag &= ~bit;
                changed = true;
            }
        }
        std::erase_if(rows_, [](const TOutputRow& r) { return r.tag == 0; });
        return changed;
    }

    // Each cube freed of every variable its outputs let it lose.
    bool Raise() {
        bool changed = false;
        for (TOutputRow& r : rows_) {
            Step();
            for (int b = 0; b < f_.k; ++b) {
                if (!((r.cube.fixed >> b) & 1)) continue;
                const TCube grown = Freed(r.cube, uint32_t{1} << b);
                if (!Inside(f_, grown, r.tag)) continue;
                Count(r, r.tag, -1);
                r.cube = grown;
                Count(r, r.tag, 1);
                changed = true;
            }
        }
        return changed;
    }

private:
    void Step() {
        if (++steps_ % 64 == 0) budget_.Report(0, 1);
    }
    int32_t& At(int j, uint32_t row) { return counts_[static_cast<size_t>(j) * size_ + row]; }
    void Count(const TOutputRow& r, uint64_t tag, int32_t by) {
        for (int j = 0; j < f_.Count(); ++j)
            if ((tag >> j) & 1) ForCubeRows(f_.k, r.cube, [&](uint32_t row) { At(j, row) += by; });
    }
    // Whether the other rows hold every one of the outputs `tag` in the cube.
    bool Spare(TCube c, uint64_t tag) {
        for (int j = 0; j < f_.Count(); ++j) {
            if (!((tag >> j) & 1)) continue;
            const std::vector<uint64_t>& ones = f_.ones[static_cast<size_t>(j)];
            bool spare = true;
            ForCubeRows(f_.k, c, [&](uint32_t row) {
                if (spare && ((ones[row >> 6] >> (row & 63)) & 1) && At(j, row) < 2) spare = false;
            });
            if (!spare) return false;
        }
        return true;
    }

    const TOutputs& f_;
    std::vector<TOutputRow>& rows_;
    const TBudget& budget_;
    size_t size_;
    std::vector<int32_t> counts_;
    int64_t steps_ = 0;
};

// The multi-output primes cannot be listed past this many variables, primes
// or sets of outputs, nor their cover solved past this many prime-cell pairs
// (as for one function). Each prime is a column for every set of its outputs
// while they are few; past kMaxColumns only for all of them.
constexpr int kPrimeVariables = 16;
constexpr int64_t kMaxSubsets = 4096;
// The most primes listed over all sets (past kMaxPrimes only with the time
// for them): those of sets of several outputs let a row feed them all.
constexpr size_t kMaxListed = 4 * kMaxPrimes;
// The primes past kMaxPrimes are listed only with this many times the
// listing's time still left.
constexpr double kListingsLeft = 4.0;
// The most of the time left the listing takes.
constexpr double kListingShare = 0.5;
constexpr int64_t kMaxIncidence = int64_t{1} << 23;
// About what each column costs to free, taken off the time of the work on them.
constexpr int64_t kFreeNanosPerColumn = 400;
constexpr double kMaxFreeShare = 0.1;
constexpr int64_t kMaxColumns = int64_t{1} << 17;
constexpr int kMaxSplitOutputs = 8;
constexpr int64_t kMaxCoreEntries = int64_t{1} << 21;
constexpr int64_t kMaxIlpEntries = int64_t{1} << 15;
// The local search gets at most this share of the time left, and ends after
// this many steps in a row (per chosen column, at least kMinPatience)
// without a cheaper cover.
constexpr double kSearchShare = 0.9;
constexpr int64_t kPatiencePerColumn = 20, kMinPatience = 2000;
// The relaxation on the core, from a feasible dual: 300 steps at most, or
// until 40 without a better bound, the factor 1 halved at every eighth
// without; a cover filled in at each better bound and every fourth step
// (the cover comes before and GLPK after), at every eighth by cost per open
// cell (dearer to find). Its callers allow for the floating error.
constexpr TLagrangianRule kCoreRule{.ownCosts = true,
                                    .rowsAsMet = true,
                                    .dualStart = true,
                                    .firstStep = 1.0,
                                    .patience = 40,
                                    .maxSteps = 300,
                                    .suggestEvery = 4,
                                    .suggestAtGain = true,
                                    .fill = true,
                                    .byCellsEvery = 8,
                                    .shake = false,
                                    .keep = false,
                                    .slack = 0};
// Over the columns feeding all of a prime's outputs, before the core: this
// share of the time left, at most this many steps, a cover at every step
// (the cover a short limit ends with).
constexpr double kWholeLagrangianShare = 0.5;
constexpr int kWholeLagrangianRounds = 60;
// Before GLPK on a core of more entries than this, a search with this share
// of the time and patience.
constexpr int64_t kQuickSearchEntries = int64_t{1} << 12;
constexpr double kQuickSearchShare = 0.1;
constexpr int64_t kQuickPatiencePerColumn = 4;
constexpr double kEarlySearchShare = 0.2, kEarlySearchTimes = 8.0;

// The primes of the allowed rows of every set of outputs whose rows keep a
// one of each of them; false when they are too many or the time runs out.
class TPrimeOutputs {
public:
    // The listing ends with `budget`; `whole` is the time of all the work.
    TPrimeOutputs(const TOutputs& f, const TBudget& budget, const TBudget& whole)
        : f_(f), budget_(budget), whole_(whole) {}

    // Sets of outputs by their size, so that a listing cut short by a limit
    // still holds the primes of the smaller sets: false when it was cut
    // short, and then `singles` says whether every output's own are in.
    bool List() {
        struct TSet {
            uint64_t set;
            int last;
            std::vector<uint64_t> allowed;
        };
        const auto started = TBudget::TClock::now();
        std::vector<TSet> level;
        level.push_back({0, -1, std::vector<uint64_t>(f_.allowed[0].size(), ~uint64_t{0})});
        for (int size = 1; !level.empty(); ++size) {
            std::vector<TSet> grownLevel;
            for (const TSet& from : level)
                for (int j = from.last + 1; j < f_.Count(); ++j) {
                    std::vector<uint64_t> next(from.allowed);
                    const std::vector<uint64_t>& own = f_.allowed[static_cast<size_t>(j)];
                    for (size_t i = 0; i < next.size(); ++i) next[i] &= own[i];
                    const uint64_t grown = from.set | uint64_t{1} << j;
                    if (!KeepsOnes(grown, next)) continue;
                    if (++subsets_ > kMaxSubsets || budget_.Expired()) return false;
                    std::vector<TCube> listed;
                    if (!ListPrimes(f_.k, next, budget_, listed)) return false;
                    for (const TCube& c : listed)
                        if (seen_.emplace(CubeKey(c), primes.size()).second) primes.push_back(c);
                    if (primes.size() > (size == 1 || Roomy(started) ? kMaxListed : kMaxPrimes)) return false;
                    grownLevel.push_back({grown, j, std::move(next)});
                }
            if (size == 1) singles = true;
            level = std::move(grownLevel);
        }
        return true;
    }
    std::vector<TCube> primes;
    bool singles = false;

private:
    // Whether the time left is enough for the columns of more primes: their
    // cover takes about as long again as their listing, a few times over.
    bool Roomy(TBudget::TClock::time_point started) const {
        return whole_.SecondsLeft() >
               kListingsLeft * std::chrono::duration<double>(TBudget::TClock::now() - started).count();
    }

    // Whether the rows keep a one of each output of the set.
    bool KeepsOnes(uint64_t set, const std::vector<uint64_t>& allowed) const {
        for (int i = 0; i < f_.Count(); ++i) {
            if (!((set >> i) & 1)) continue;
            const std::vector<uint64_t>& ones = f_.ones[static_cast<size_t>(i)];
            bool kept = false;
            for (size_t w = 0; w < allowed.size() && !kept; ++w) kept = (allowed[w] & ones[w]) != 0;
            if (!kept) return false;
        }
        return true;
    }

    const TOutputs& f_;
    const TBudget &budget_, &whole_;
    std::unordered_map<uint64_t, size_t> seen_;
    int64_t subsets_ = 0;
};

}  // namespace

void ShareRows(const TOutputs& f, std::vector<TOutputRow>& rows, const TBudget& budget) {
    std::unordered_map<uint64_t, size_t> at;
    std::vector<TOutputRow> merged;
    for (const TOutputRow& r : rows) {
        const auto [it, fresh] = at.emplace(CubeKey(r.cube), merged.size());
        if (fresh) merged.push_back(r);
        else merged[it->second].tag |= r.tag;
    }
    rows = std::move(merged);
    if (f.k > kMaxShareVariables || (int64_t{1} << f.k) * f.Count() > kMaxShareCells) return;
    for (TOutputRow& r : rows)
        for (int j = 0; j < f.Count(); ++j)
            if (HoldsOne(f.k, f.ones[static_cast<size_t>(j)], r.cube) &&
                AllOnes(f.k, f.allowed[static_cast<size_t>(j)], r.cube))
                r.tag |= uint64_t{1} << j;
    // Ends with a growth, so that each cube is a prime of its outputs.
    TSharing sharing(f, rows, budget);
    for (int round = 0; round < 4; ++round) {
        const bool dropped = sharing.DropSpare();
        if (!sharing.Raise() && !dropped) break;
    }
}

std::optional<TOutputCover> PrimeOutputCover(const TOutputs& f, bool products, const std::vector<TOutputRow>& start,
                                             const TBudget& budget) {
    const auto began = TBudget::TClock::now();
    const int k = f.k, m = f.Count();
    if (k > kPrimeVariables) return std::nullopt;
    // The listing takes at most a share of the time: cut short, the primes
    // of the smaller sets still give a cover in the time left.
    const TBudget listingBudget = budget.Until(
        began + std::chrono::duration_cast<TBudget::TClock::duration>((budget.End() - began) * kListingShare));
    TPrimeOutputs listing(f, listingBudget, budget);
    // Cut short, the primes of the smaller sets still give a cover, though
    // neither a proof nor a bound.
    const bool complete = listing.List();
    if (!complete && (!listing.singles || budget.Expired())) return std::nullopt;
    budget.Report(0, 1);
    // Each prime with the outputs it holds a one of, and its ones per output.
    struct TPrime {
        TCube cube;
        uint64_t outputs = 0;
    };
    std::vector<TPrime> primes;
    int64_t splitColumns = 0, splitIncidence = 0, wholeIncidence = 0;
    int widest = 0;
    for (const TCube& c : listing.primes) {
        TPrime p{c, 0};
        int64_t ones = 0;
        for (int j = 0; j < m; ++j) {
            const std::vector<uint64_t>& own = f.ones[static_cast<size_t>(j)];
            if (!AllOnes(k, f.allowed[static_cast<size_t>(j)], c)) continue;
            int64_t held = 0;
            ForCubeWords(k, c, [&](size_t i, uint64_t mask) {
                held += std::popcount(own[i] & mask);
                return true;
            });
            if (held == 0) continue;
            p.outputs |= uint64_t{1} << j;
            ones += held;
        }
        if (p.outputs == 0) continue;
        const int width = std::popcount(p.outputs);
        widest = std::max(widest, width);
        wholeIncidence += ones;
        if (width <= kMaxSplitOutputs) {
            splitColumns += (int64_t{1} << width) - 1;
            splitIncidence += ones << (width - 1);
        }
        primes.push_back(p);
    }
    if (wholeIncidence > kMaxIncidence) return std::nullopt;
    // Columns for every set of a prime's outputs make the cover's cost the
    // real one, so that its minimum is the minimum; otherwise a column costs
    // as if it fed one output, which bounds the minimum from below.
    const bool split =
        complete && widest <= kMaxSplitOutputs && splitColumns <= kMaxColumns && splitIncidence <= kMaxIncidence;
    const size_t size = size_t{1} << k;
    std::vector<int32_t> cellOf(size * static_cast<size_t>(m), -1);
    TCoverProblem cover;
    for (int j = 0; j < m; ++j)
        for (size_t r = 0; r < size; ++r)
            if ((f.ones[static_cast<size_t>(j)][r >> 6] >> (r & 63)) & 1)
                cellOf[static_cast<size_t>(j) * size + r] = cover.cells++;
    // Products: a row outweighs the literals of any cover with no more rows
    // than `start`; literals: a literal outweighs the rows of any cover with
    // no more literals than it.
    const TRowsCost yardstick = RowsCost(start);
    const int64_t rowWeight = yardstick.rows * (k + m) + 1, literalWeight = yardstick.literals + 1;
    std::vector<uint64_t> tagOf;
    std::unordered_map<uint64_t, std::vector<int32_t>> columnsOfCube;
    std::vector<int32_t> wholeOf;  // per column: the column of its prime feeding all the prime's outputs
    auto addColumn = [&](const TPrime& p, uint64_t tag) {
        wholeOf.push_back(tag == p.outputs  ? static_cast<int32_t>(cover.primes.size())
                          : wholeOf.empty() ? 0
                                            : wholeOf.back());
        const int64_t literals = p.cube.Literals() + (split ? std::popcount(tag) : 1);
        cover.primes.push_back(p.cube);
        cover.costs.push_back(products ? rowWeight + literals : literals * literalWeight + 1);
        tagOf.push_back(tag);
        std::vector<int32_t>& cells = cover.cellsOf.emplace_back();
        for (int j = 0; j < m; ++j)
            if ((tag >> j) & 1)
                ForCubeRows(k, p.cube, [&](uint32_t r) {
                    if (const int32_t c = cellOf[static_cast<size_t>(j) * size + r]; c >= 0) cells.push_back(c);
                });
        columnsOfCube[CubeKey(p.cube)].push_back(static_cast<int32_t>(cover.primes.size() - 1));
    };
    for (size_t i = 0; i < primes.size(); ++i) {
        const TPrime& p = primes[i];
        // Many primes take a while: past the limit, the rows given stand.
        if (i % 1024 == 0) {
            budget.Report(0, 1);
            if (budget.Expired()) return std::nullopt;
        }
        if (!split) {
            addColumn(p, p.outputs);
            continue;
        }
        // Every nonempty subset of its outputs.
        for (uint64_t sub = p.outputs; sub != 0; sub = (sub - 1) & p.outputs) addColumn(p, sub);
        budget.Report(0, 1);
    }
    // Freeing the columns takes a while after the end: the work ends sooner
    // by as much, though by no more than a share of the time left (a few
    // thousand columns are freed in far less than that, and a short limit
    // would have left no time at all for them).
    const auto freeing = std::min(
        std::chrono::duration_cast<TBudget::TClock::duration>(
            std::chrono::nanoseconds(kFreeNanosPerColumn * static_cast<int64_t>(cover.primes.size()))),
        std::chrono::duration_cast<TBudget::TClock::duration>((budget.End() - TBudget::TClock::now()) * kMaxFreeShare));
    const TBudget inner = budget.Until(budget.End() - freeing);
    const int64_t scale = 1;
    const std::vector<char> none(static_cast<size_t>(cover.cells), 0);
    std::vector<int32_t> all(cover.primes.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int32_t>(i);
    // Rows first: the covers the multipliers suggest over the columns that
    // feed all of a prime's outputs, far fewer than all, before the greedy
    // choice over all and the core, which take longer. Rows fewer than the
    // greedy choice's are kept (their spare outputs are dropped after); a
    // short time limit then still ends with them.
    std::vector<int32_t> suggested;
    if (products && !start.empty()) {
        std::vector<int32_t> wholeColumns;
        for (size_t c = 0; c < cover.primes.size(); ++c)
            if (!split || wholeOf[c] == static_cast<int32_t>(c)) wholeColumns.push_back(static_cast<int32_t>(c));
        const auto now = TBudget::TClock::now();
        const TBudget quick = inner.Until(
            now + std::chrono::duration_cast<TBudget::TClock::duration>((inner.End() - now) * kWholeLagrangianShare));
        TLagrangianRule rule = kCoreRule;
        rule.maxSteps = kWholeLagrangianRounds;
        rule.suggestEvery = 1;
        rule.beat = static_cast<int64_t>(start.size() + 1) * rowWeight;
        suggested = LagrangianCover(wholeColumns, cover, none, scale, {}, quick, quick.End(), false, rule).chosen;
    }
    std::vector<int32_t> chosen = GreedyCover(cover, none, scale, inner);
    // The start as columns, when each of its rows is one (a grown row is a
    // prime of its outputs): the cover the search must beat.
    {
        std::vector<int32_t> mapped;
        bool whole = true;
        for (const TOutputRow& r : start) {
            const auto it = columnsOfCube.find(CubeKey(r.cube));
            int32_t found = -1;
            if (it != columnsOfCube.end())
                for (int32_t c : it->second)
                    if (split ? tagOf[static_cast<size_t>(c)] == r.tag
                              : (tagOf[static_cast<size_t>(c)] & r.tag) == r.tag)
                        found = c;
            if (found < 0) {
                whole = false;
                break;
            }
            mapped.push_back(found);
        }
        if (whole && TotalCost(mapped, cover, scale) < TotalCost(chosen, cover, scale)) chosen = std::move(mapped);
    }
    if (!suggested.empty() && suggested.size() < chosen.size()) chosen = std::move(suggested);
    // Ruin and repair on the whole problem, until it stops paying (`perColumn`
    // steps per chosen column in a row without a cheaper cover) or the share
    // of the time left is spent.
    auto search = [&](double share, int64_t perColumn) {
        const auto now = TBudget::TClock::now();
        const auto stopAt = now + std::chrono::duration_cast<TBudget::TClock::duration>((inner.End() - now) * share);
        const auto patience = std::max<int64_t>(kMinPatience, perColumn * static_cast<int64_t>(chosen.size()));
        if (products && split) {
            // Rows first: a column feeding all of its prime's outputs holds
            // every cell of the others for one output literal more, so the
            // search runs over those alone, far fewer, and the outputs a row
            // need not feed are dropped after.
            TCoverProblem whole;
            whole.cells = cover.cells;
            std::vector<int32_t> columnOf, at(cover.primes.size(), -1);
            for (size_t c = 0; c < cover.primes.size(); ++c) {
                if (wholeOf[c] != static_cast<int32_t>(c)) continue;
                at[c] = static_cast<int32_t>(columnOf.size());
                columnOf.push_back(static_cast<int32_t>(c));
                whole.primes.push_back(cover.primes[c]);
                whole.cellsOf.push_back(cover.cellsOf[c]);
                whole.costs.push_back(cover.costs[c]);
            }
            std::vector<int32_t> start;
            for (int32_t c : chosen) {
                const int32_t w = at[static_cast<size_t>(wholeOf[static_cast<size_t>(c)])];
                if (std::find(start.begin(), start.end(), w) == start.end()) start.push_back(w);
            }
            chosen.clear();
            for (int32_t w : SearchCover(whole, none, scale, std::move(start), inner, stopAt, patience))
                chosen.push_back(columnOf[static_cast<size_t>(w)]);
        } else {
            chosen = SearchCover(cover, none, scale, std::move(chosen), inner, stopAt, patience);
        }
    };
    int64_t entries = 0;
    for (const auto& cells : cover.cellsOf) entries += static_cast<int64_t>(cells.size());
    // Too large for GLPK (its core seldom much smaller) and too little time
    // left for the core, its bound and a search after them (they take a few
    // times as long as the listing and the columns did): a short search
    // first, so that the limit still ends with a searched cover. With the
    // time, the search does better from the core's suggested cover.
    const double sofar = std::chrono::duration<double>(TBudget::TClock::now() - began).count();
    if (entries > kMaxIlpEntries && !inner.Expired() && inner.SecondsLeft() < kEarlySearchTimes * sofar)
        search(kEarlySearchShare, kQuickPatiencePerColumn);
    bool solved = cover.cells == 0;
    double bound = solved ? 0.0 : -1.0;
    if (!solved && complete && entries <= kMaxCoreEntries && !inner.Expired()) {
        const TCore core = ReduceToCore(cover, scale, none, all, inner);
        const int64_t forcedCost = TotalCost(core.forced, cover, scale);
        TLagrangianRule rule = kCoreRule;
        rule.beat = TotalCost(chosen, cover, scale) - forcedCost;
        const TLagrangian relaxed =
            LagrangianCover(core.columns, cover, core.skip, scale, {}, inner, inner.End(), false, rule);
        bound = static_cast<double>(forcedCost) + std::max(core.independentBound, relaxed.bound);
        const std::vector<int32_t>& found = relaxed.chosen;
        if (!found.empty()) {
            chosen = core.forced;
            chosen.insert(chosen.end(), found.begin(), found.end());
        }
        std::optional<std::vector<int32_t>> best;
        bool optimal = false;
        if (core.columns.empty()) {
            best = core.forced;
            optimal = true;
        } else if (static_cast<double>(TotalCost(chosen, cover, scale)) <= std::ceil(bound - 1e-6)) {
            // The bound meets the cover: nothing for GLPK to prove.
            best = chosen;
            optimal = true;
        } else if (core.entries <= kMaxIlpEntries && !inner.Expired()) {
            // A core GLPK may not prove soon: a short search first, so that
            // a short limit still ends with a good cover.
            if (core.entries > kQuickSearchEntries) search(kQuickSearchShare, kQuickPatiencePerColumn);
            const std::vector<int> first = CoreStart(cover, core, chosen);
            // With the cost products GLPK proves the fewest rows first,
            // then the literals.
            const TIlpResult ilp =
                SolveIlp(core.columns, cover, core.skip, scale, first, inner, false, {}, {}, products ? rowWeight : 0);
            if (ilp.cancelled) throw TCancelled();
            bound = std::max(bound, static_cast<double>(forcedCost) + ilp.bound);
            if (!ilp.chosen.empty()) {
                best = core.forced;
                best->insert(best->end(), ilp.chosen.begin(), ilp.chosen.end());
                optimal = ilp.optimal;
            }
        }
        if (best && TotalCost(*best, cover, scale) <= TotalCost(chosen, cover, scale)) {
            chosen = std::move(*best);
            solved = optimal;
        }
    }
    // Unproven (GLPK, when it ran, had the time up to the limit): the search
    // gets most of the time left.
    if (!solved && !inner.Expired()) search(kSearchShare, kPatiencePerColumn);
    TOutputCover result;
    for (int32_t c : chosen)
        result.rows.push_back({cover.primes[static_cast<size_t>(c)], tagOf[static_cast<size_t>(c)]});
    // The model's minimum is the real one only with every set of outputs a
    // column; otherwise the rows it chose are thinned and grown as any others.
    result.exact = solved && split;
    if (!result.exact) ShareRows(f, result.rows, inner);
    if (!result.exact && bound >= 0) {
        const TRowsCost got = RowsCost(result.rows);
        // The model's costs are no more than the real ones: a cover of r
        // rows costs under (r + 1) row weights, one of l literals under
        // (l + 1) literal weights.
        const double lowest = std::floor((bound + 1e-6) / static_cast<double>(products ? rowWeight : literalWeight));
        result.gap = std::max<int64_t>(0, (products ? got.rows : got.literals) - static_cast<int64_t>(lowest));
    }
    return result;
}

}  // namespace truth::minimize::detail
