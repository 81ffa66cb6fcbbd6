#include "minimize/ExactCover.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <utility>

#include "minimize/CoverProblem.h"
#include "minimize/CyclicCore.h"
#include "minimize/GreedyCover.h"
#include "minimize/IlpCover.h"
#include "minimize/LagrangianCover.h"
#include "minimize/PrimeLister.h"
#include "minimize/Reshape.h"

namespace truth::minimize {

namespace {

// More prime-cell pairs than this, and the cover is left to expansion.
constexpr int64_t kMaxIncidence = int64_t{1} << 23;
// Cover problems of up to this many matrix entries are reduced to their
// cyclic core; GLPK is given a core of at most kMaxIlpEntries: beyond it
// even its relaxation takes seconds, and the reshaped cover stays.
constexpr int64_t kMaxCoreEntries = int64_t{1} << 21;
constexpr int64_t kMaxIlpEntries = int64_t{1} << 15;
// A core of up to this many entries goes to GLPK as it is: it proves it in
// milliseconds, and the relaxation would only pick among equal covers.
constexpr int64_t kSmallCoreEntries = int64_t{1} << 12;
// The share of a cover's primes dropped in each round of the search around it.
constexpr uint32_t kDroppedPercent = 5;
// Rounds in a row that gain nothing before the search ends ahead of GLPK.
constexpr int64_t kIdleRounds = 16;
constexpr std::chrono::milliseconds kLeastSearch{10};

}  // namespace

std::optional<TCover> ExactCover(int k, const std::vector<uint64_t>& ones, const std::vector<uint64_t>& allowed,
                                 const TBudget& budget) {
    TCoverProblem cover;
    if (!ListPrimes(k, allowed, budget, cover.primes)) return std::nullopt;
    // A prime of unspecified rows alone is in no minimal cover.
    if (&allowed != &ones)
        std::erase_if(cover.primes, [&](const TCube& c) {
            return ForCubeWords(k, c, [&](size_t i, uint64_t m) { return (ones[i] & m) == 0; });
        });
    // Cells numbered in row order.
    const size_t rows = size_t{1} << k;
    std::vector<int32_t> cellOf(rows, -1);
    for (size_t r = 0; r < rows; ++r)
        if ((ones[r >> 6] >> (r & 63)) & 1) cellOf[r] = cover.cells++;
    int64_t incidence = 0;
    for (const TCube& c : cover.primes) incidence += int64_t{1} << (k - c.Literals());
    if (incidence > kMaxIncidence) return std::nullopt;
    cover.cellsOf.resize(cover.primes.size());
    std::vector<int32_t> coveredBy(static_cast<size_t>(cover.cells), 0),
        onlyPrime(static_cast<size_t>(cover.cells), -1);
    for (size_t p = 0; p < cover.primes.size(); ++p) {
        const TCube c = cover.primes[p];
        const uint32_t freeBits = ~c.fixed & static_cast<uint32_t>(rows - 1);
        uint32_t sub = 0;
        do {
            const int32_t cell = cellOf[c.value | sub];
            sub = (sub - freeBits) & freeBits;
            if (cell < 0) continue;
            cover.cellsOf[p].push_back(cell);
            ++coveredBy[static_cast<size_t>(cell)];
            onlyPrime[static_cast<size_t>(cell)] = static_cast<int32_t>(p);
        } while (sub != 0);
    }
    budget.Report(0, 1);
    // Essential primes: the only cover of some cell.
    std::vector<char> done(static_cast<size_t>(cover.cells), 0), taken(cover.primes.size(), 0);
    std::vector<int32_t> essential;
    for (int32_t cell = 0; cell < cover.cells; ++cell) {
        const int32_t p = onlyPrime[static_cast<size_t>(cell)];
        if (coveredBy[static_cast<size_t>(cell)] != 1 || taken[static_cast<size_t>(p)]) continue;
        taken[static_cast<size_t>(p)] = 1;
        essential.push_back(p);
        for (int32_t c : cover.cellsOf[static_cast<size_t>(p)]) done[static_cast<size_t>(c)] = 1;
    }
    std::vector<int32_t> columns;
    for (int32_t p = 0; p < static_cast<int32_t>(cover.primes.size()); ++p) {
        if (taken[static_cast<size_t>(p)]) continue;
        const auto& cells = cover.cellsOf[static_cast<size_t>(p)];
        if (std::any_of(cells.begin(), cells.end(), [&](int32_t c) { return !done[static_cast<size_t>(c)]; }))
            columns.push_back(p);
    }
    const int64_t scale = static_cast<int64_t>(cover.primes.size()) + 1;
    std::vector<int32_t> chosen = GreedyCover(cover, done, scale, budget);
    bool exact = columns.empty();
    // The cyclic core, unless the problem is too large to reduce; GLPK only
    // for a core small enough that its relaxation solves in time.
    int64_t entries = 0;
    for (int32_t p : columns)
        for (int32_t c : cover.cellsOf[static_cast<size_t>(p)]) entries += !done[static_cast<size_t>(c)];
    std::optional<TCore> core;
    if (!exact && entries <= kMaxCoreEntries) core = ReduceToCore(cover, scale, done, columns, budget);
    const bool searchCore = core && !core->columns.empty();
    std::unordered_map<uint64_t, int32_t> index;
    // A cover (primes beyond the essential ones) reshaped by reduce / expand
    // / irredundant until `stopAt`: its cubes stay primes, so each is one of
    // the list; empty if not.
    auto reshape = [&](const std::vector<int32_t>& from, TBudget::TClock::time_point stopAt) {
        std::vector<TCube> start;
        for (int32_t p : essential) start.push_back(cover.primes[static_cast<size_t>(p)]);
        for (int32_t p : from) start.push_back(cover.primes[static_cast<size_t>(p)]);
        const std::vector<TCube> refined = ReshapeByCells(k, ones, allowed, std::move(start), budget, stopAt);
        if (index.empty()) {
            index.reserve(cover.primes.size());
            for (size_t p = 0; p < cover.primes.size(); ++p)
                index.emplace(uint64_t{cover.primes[p].fixed} << 32 | cover.primes[p].value, static_cast<int32_t>(p));
        }
        std::vector<int32_t> other;
        for (const TCube& c : refined) {
            const auto at = index.find(uint64_t{c.fixed} << 32 | c.value);
            if (at == index.end()) return std::vector<int32_t>{};
            if (!taken[static_cast<size_t>(at->second)]) other.push_back(at->second);
        }
        return other;
    };
    // A search around a cover (primes beyond the essential ones) until
    // `stopAt`: a few of its primes dropped at random, the cells left open
    // covered again greedily, the whole reshaped, and kept when cheaper. A
    // round starts only while the time left is twice the last one's, and
    // while fewer than `idle` rounds in a row have gained nothing.
    std::minstd_rand random(20270103);
    auto improve = [&](std::vector<int32_t>& from, TBudget::TClock::time_point stopAt, int64_t idle) {
        using TClock = TBudget::TClock;
        TClock::duration last{};
        int64_t since = 0;
        for (auto now = TClock::now(); now + 2 * last < stopAt && since < idle && !budget.Expired();
             now = TClock::now(), ++since) {
            std::vector<char> held(done);
            std::vector<int32_t> next;
            for (int32_t p : from) {
                if (random() % 100 < kDroppedPercent) continue;
                next.push_back(p);
                for (int32_t c : cover.cellsOf[static_cast<size_t>(p)]) held[static_cast<size_t>(c)] = 1;
            }
            const std::vector<int32_t> fill = GreedyCover(cover, held, scale, budget);
            next.insert(next.end(), fill.begin(), fill.end());
            next = reshape(next, stopAt);
            if (!next.empty() && TotalCost(next, cover, scale) < TotalCost(from, cover, scale)) {
                from = std::move(next);
                since = -1;
            }
            last = TClock::now() - now;
        }
    };
    // The greedy cover reshaped, then searched around. They may take 40 %
    // and 2 % of the time left (10 ms at least, for a short time limit) when
    // the core is searched, all of it when the problem is too large for a core.
    if (!exact) {
        const auto now = TBudget::TClock::now();
        std::vector<int32_t> other = reshape(chosen, searchCore ? now + (budget.End() - now) * 2 / 5 : budget.End());
        if (!other.empty() && TotalCost(other, cover, scale) < TotalCost(chosen, cover, scale))
            chosen = std::move(other);
        // Not when the core is solved by its reduction alone.
        const auto then = TBudget::TClock::now();
        using TDuration = TBudget::TClock::duration;
        const TDuration left = budget.End() - then;
        if (searchCore && core->entries > kSmallCoreEntries)
            improve(chosen,
                    then + std::max<TDuration>(left / 50, std::min<TDuration>(kLeastSearch, left / 2)),
                    kIdleRounds);
        else if (!core) improve(chosen, budget.End(), INT64_MAX);
    }
    // What any cover costs at least, beyond the essential primes.
    double bound = exact ? static_cast<double>(TotalCost(chosen, cover, scale)) : 0.0;
    if (core) {
        const int64_t forcedCost = TotalCost(core->forced, cover, scale);
        bound = static_cast<double>(forcedCost) + core->independentBound;
        // A whole cover from the core: what it forced and what GLPK chose.
        std::optional<std::vector<int32_t>> best;
        bool solved = false;
        if (core->columns.empty()) {
            best = core->forced;
            solved = true;
        } else if (core->entries <= kSmallCoreEntries && !budget.Expired()) {
            // The reshaped cover, within the core and made whole there, is
            // the cover GLPK must beat.
            const TIlpResult ilp =
                SolveIlp(core->columns, cover, core->skip, scale, CoreStart(cover, *core, chosen), budget, true);
            if (ilp.cancelled) throw TCancelled();
            bound = std::max(bound, static_cast<double>(forcedCost) + ilp.bound);
            if (!ilp.chosen.empty()) {
                best = core->forced;
                best->insert(best->end(), ilp.chosen.begin(), ilp.chosen.end());
                solved = ilp.optimal;
            }
        } else if (!budget.Expired()) {
            // The same cover to beat, on a larger core. The Lagrangian
            // relaxation bounds the core and drops the columns no cheaper
            // cover holds; GLPK then searches what is left, when it is small
            // enough, with the rest of the time; otherwise the search goes on
            // around the cheapest cover so far.
            std::vector<int32_t> start;
            for (int j : CoreStart(cover, *core, chosen)) start.push_back(core->columns[static_cast<size_t>(j)]);
            const auto now = TBudget::TClock::now();
            const auto settleBy = now + (budget.End() - now) / 5;
            TLagrangian relaxed =
                LagrangianCover(core->columns, cover, core->skip, scale, start, budget, settleBy, false);
            bound = std::max(bound, static_cast<double>(forcedCost) + relaxed.bound);
            best = core->forced;
            best->insert(best->end(), relaxed.chosen.begin(), relaxed.chosen.end());
            solved = relaxed.optimal;
            int64_t keptEntries = 0;
            for (int32_t p : relaxed.kept)
                for (int32_t c : cover.cellsOf[static_cast<size_t>(p)])
                    keptEntries += !core->skip[static_cast<size_t>(c)];
            if (!solved && !budget.Expired() && keptEntries <= kMaxIlpEntries) {
                std::unordered_map<int32_t, int> columnOf;
                for (size_t j = 0; j < relaxed.kept.size(); ++j) columnOf.emplace(relaxed.kept[j], static_cast<int>(j));
                std::vector<int> ilpStart;
                for (int32_t p : relaxed.chosen) ilpStart.push_back(columnOf.at(p));
                std::sort(ilpStart.begin(), ilpStart.end());
                const TIlpResult ilp = SolveIlp(relaxed.kept, cover, core->skip, scale, ilpStart, budget, true);
                if (ilp.cancelled) throw TCancelled();
                // No cover holding a dropped column is cheaper than the
                // relaxation's, which GLPK had: its bound holds for all.
                bound = std::max(bound, static_cast<double>(forcedCost) + ilp.bound);
                if (!ilp.chosen.empty() && TotalCost(ilp.chosen, cover, scale) <= relaxed.cost) {
                    best = core->forced;
                    best->insert(best->end(), ilp.chosen.begin(), ilp.chosen.end());
                    solved = ilp.optimal;
                }
            } else if (!solved && !budget.Expired()) {
                if (TotalCost(chosen, cover, scale) < TotalCost(*best, cover, scale)) best = chosen;
                improve(*best, budget.End(), INT64_MAX);
            }
        }
        if (best && TotalCost(*best, cover, scale) <= TotalCost(chosen, cover, scale)) {
            chosen = std::move(*best);
            exact = solved;
        }
    }
    TCover result;
    result.exact = exact;
    if (!exact && core) {
        // Literals of any cover: cost = literals * scale + terms. A cheapest
        // cover has no more literals than this one, so no more terms than
        // those over the fewest literals a prime has (and fewer than scale).
        int64_t literals = 0, fewest = k;
        for (int32_t p : chosen) literals += cover.primes[static_cast<size_t>(p)].Literals();
        for (const TCube& c : cover.primes) fewest = std::min<int64_t>(fewest, c.Literals());
        const int64_t terms = std::min<int64_t>(scale - 1, literals / std::max<int64_t>(1, fewest));
        int64_t lowest = static_cast<int64_t>(std::ceil(bound - 1e-6)) - terms;
        lowest = lowest <= 0 ? 0 : (lowest + scale - 1) / scale;
        result.gap = std::max<int64_t>(0, literals - lowest);
    }
    for (int32_t p : essential) result.cubes.push_back(cover.primes[static_cast<size_t>(p)]);
    for (int32_t p : chosen) result.cubes.push_back(cover.primes[static_cast<size_t>(p)]);
    return result;
}

}  // namespace truth::minimize
