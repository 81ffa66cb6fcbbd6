#include "minimize/ExactCover.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "minimize/CoverProblem.h"
#include "minimize/CyclicCore.h"
#include "minimize/GreedyCover.h"
#include "minimize/IlpCover.h"
#include "minimize/LagrangianCover.h"
#include "minimize/MergeCovers.h"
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

// Cells of the patch freed in each round of the search by patches, at first;
// the size then follows how quickly GLPK solves them.
constexpr size_t kFirstPatch = 48;
constexpr size_t kLeastPatch = 8, kMostPatch = 4096;
// A patch grows while GLPK solves it within kQuickSolve, or once this many
// rounds in a row have gained nothing; each solve may take an eighth of the
// time left, kLeastSolve at least.
constexpr std::chrono::milliseconds kQuickSolve{100}, kLeastSolve{50};
constexpr int64_t kIdlePatches = 32;
// Rounds in a row that gain nothing before a search that kicks does.
constexpr int64_t kKickAfter = 8;
constexpr uint32_t kPatchSeed = 20270104;
// Beside GLPK's tree, up to this many searches by patches run at once, each
// on a thread of its own from the same cover: where each one ends depends
// much on its patches, and the cheapest cover of them stays.
constexpr unsigned kMostPatchSearches = 3;
// Beside them, the merges of their covers (MergeCovers.h) on a thread of
// their own where the machine has this many cores, each merge solved by
// GLPK for up to kMergeTime.
constexpr unsigned kLeastCoresToMerge = 4;
constexpr std::chrono::milliseconds kMergeTime{1000};

// Threads told to end through `stop` and joined: when called, and at the
// latest on the way out of the scope, an exception's included.
struct TJoinOnExit {
    std::atomic<bool>& stop;
    std::vector<std::thread>& threads;
    void operator()() {
        stop = true;
        for (std::thread& t : threads)
            if (t.joinable()) t.join();
    }
    ~TJoinOnExit() { (*this)(); }
};

int PatchSearches() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, kMostPatchSearches));
}

// The merges run where the machine has a core for them beside the tree and
// two searches.
bool Merges() { return std::thread::hardware_concurrency() >= kLeastCoresToMerge; }

// A search around a cover of the cells not `skip` by the primes `columns`
// (`chosen` among them, a cover) until `stopAt`. Each round a patch of
// cells: those of a random subcube through a random cell (`cellRow` gives
// the row of each cell of the k variables), grown through the columns that
// hold them up to the patch's size. The chosen columns holding a cell of it
// are freed, and what they leave open covered anew by GLPK's exact cover
// over every column, the rest of the cover held. A cover no dearer is kept.
// Ends early once `quit` is set; `gained`, when given, has each cheaper cover. The
// patches are drawn by `seed`. `adopt`, when given, is asked before each
// round with the cost of the cover now: true when it filled its argument
// with a cheaper cover from elsewhere, which the search then goes on from
// (when it covers every cell, else it is ignored). With `kicks`, once
// kKickAfter rounds in a row have gained nothing, a patch's cells are
// covered anew without the primes that held them, whatever it costs, and
// the search goes on from there; each kick starts from the cheapest cover
// so far, which is the one the search ends with.
void SearchByPatches(int k, const std::vector<uint32_t>& cellRow, const std::vector<int32_t>& columns,
                     const TCoverProblem& cover, const std::vector<char>& skip, int64_t scale,
                     std::vector<int32_t>& chosen, const TBudget& budget, TBudget::TClock::time_point stopAt,
                     const std::atomic<bool>* quit = nullptr,
                     const std::function<void(const std::vector<int32_t>&)>& gained = {}, uint32_t seed = kPatchSeed,
                     const std::function<bool(int64_t cost, std::vector<int32_t>& other)>& adopt = {},
                     bool kicks = false) {
    using TClock = TBudget::TClock;
    std::vector<int32_t> rowOf(static_cast<size_t>(cover.cells), -1), cellOf;
    for (int32_t c = 0; c < cover.cells; ++c)
        if (!skip[static_cast<size_t>(c)]) {
            rowOf[static_cast<size_t>(c)] = static_cast<int32_t>(cellOf.size());
            cellOf.push_back(c);
        }
    const size_t rows = cellOf.size();
    if (rows == 0 || columns.empty()) return;
    std::vector<std::vector<int32_t>> colRows(columns.size()), rowCols(rows);
    std::unordered_map<int32_t, int32_t> localOf;
    for (size_t j = 0; j < columns.size(); ++j) {
        localOf.emplace(columns[j], static_cast<int32_t>(j));
        for (int32_t c : cover.cellsOf[static_cast<size_t>(columns[j])])
            if (const int32_t r = rowOf[static_cast<size_t>(c)]; r >= 0) {
                colRows[j].push_back(r);
                rowCols[static_cast<size_t>(r)].push_back(static_cast<int32_t>(j));
            }
    }
    std::vector<char> in(columns.size(), 0);
    std::vector<int32_t> covers(rows, 0);
    for (int32_t p : chosen) {
        const auto at = localOf.find(p);
        if (at == localOf.end() || in[static_cast<size_t>(at->second)]) continue;
        in[static_cast<size_t>(at->second)] = 1;
        for (int32_t r : colRows[static_cast<size_t>(at->second)]) ++covers[static_cast<size_t>(r)];
    }
    if (std::count(covers.begin(), covers.end(), 0) != 0) return;
    std::minstd_rand random(seed);
    size_t patch = kFirstPatch;
    int64_t idle = 0;
    std::vector<uint32_t> rowSeen(rows, 0), colSeen(columns.size(), 0);
    uint32_t stamp = 0;
    std::vector<char> done(static_cast<size_t>(cover.cells), 1);
    int64_t cost = 0;
    for (size_t j = 0; j < columns.size(); ++j)
        if (in[j]) cost += ColumnCost(cover, columns[j], scale);
    std::vector<int32_t> other;
    std::vector<int32_t> otherCovers(rows, 0);
    std::vector<char> bestIn = in;
    int64_t bestCost = cost;
    while (TClock::now() < stopAt && !budget.Expired() && !(quit && quit->load())) {
        budget.Report(0, 1);
        other.clear();
        if (adopt && adopt(cost, other)) {
            // Taken only when it covers every cell with columns of the search.
            std::vector<char> otherIn(columns.size(), 0);
            std::fill(otherCovers.begin(), otherCovers.end(), 0);
            int64_t otherCost = 0;
            bool known = true;
            for (int32_t p : other) {
                const auto at = localOf.find(p);
                if (at == localOf.end()) {
                    known = false;
                    break;
                }
                if (otherIn[static_cast<size_t>(at->second)]) continue;
                otherIn[static_cast<size_t>(at->second)] = 1;
                otherCost += ColumnCost(cover, p, scale);
                for (int32_t r : colRows[static_cast<size_t>(at->second)]) ++otherCovers[static_cast<size_t>(r)];
            }
            if (known && otherCost < cost && std::count(otherCovers.begin(), otherCovers.end(), 0) == 0) {
                in = std::move(otherIn);
                covers.swap(otherCovers);
                cost = otherCost;
                idle = 0;
                if (cost < bestCost) {
                    bestCost = cost;
                    bestIn = in;
                }
            }
        }
        ++stamp;
        // The subcube: as many free variables as keep its cells (at the
        // core's density) within the patch's size.
        const int32_t first = static_cast<int32_t>(random() % rows);
        const uint32_t centre = cellRow[static_cast<size_t>(cellOf[static_cast<size_t>(first)])];
        int dimension = 0;
        while (dimension < k && (size_t{1} << (dimension + 1)) * rows <= patch << k) ++dimension;
        uint32_t fixed = static_cast<uint32_t>((uint64_t{1} << k) - 1);
        for (int freed = 0; freed < dimension;) {
            const uint32_t bit = uint32_t{1} << (random() % static_cast<uint32_t>(k));
            if (fixed & bit) {
                fixed &= ~bit;
                ++freed;
            }
        }
        std::vector<int32_t> patchRows;
        for (size_t r = 0; r < rows; ++r)
            if (((cellRow[static_cast<size_t>(cellOf[r])] ^ centre) & fixed) == 0) {
                rowSeen[r] = stamp;
                patchRows.push_back(static_cast<int32_t>(r));
            }
        for (size_t at = 0; at < patchRows.size() && patchRows.size() < patch; ++at)
            for (int32_t j : rowCols[static_cast<size_t>(patchRows[at])])
                for (int32_t r : colRows[static_cast<size_t>(j)])
                    if (rowSeen[static_cast<size_t>(r)] != stamp && patchRows.size() < patch) {
                        rowSeen[static_cast<size_t>(r)] = stamp;
                        patchRows.push_back(r);
                    }
        const bool kick = kicks && idle > kKickAfter;
        if (kick && cost > bestCost) {
            // Back to the best before the next kick.
            in = bestIn;
            std::fill(covers.begin(), covers.end(), 0);
            for (size_t j = 0; j < columns.size(); ++j)
                if (in[j])
                    for (int32_t r : colRows[j]) ++covers[static_cast<size_t>(r)];
            cost = bestCost;
        }
        // Freed: the chosen columns holding a cell of the patch.
        std::vector<int32_t> freed;
        int64_t freedCost = 0;
        for (int32_t r : patchRows)
            for (int32_t j : rowCols[static_cast<size_t>(r)])
                if (in[static_cast<size_t>(j)] && colSeen[static_cast<size_t>(j)] != stamp) {
                    colSeen[static_cast<size_t>(j)] = stamp;
                    freed.push_back(j);
                    freedCost += ColumnCost(cover, columns[static_cast<size_t>(j)], scale);
                }
        for (int32_t j : freed) {
            in[static_cast<size_t>(j)] = 0;
            for (int32_t r : colRows[static_cast<size_t>(j)]) --covers[static_cast<size_t>(r)];
        }
        // The cells left open, and every column holding one.
        std::vector<int32_t> open, sub;
        std::vector<int> start;
        for (int32_t j : freed)
            for (int32_t r : colRows[static_cast<size_t>(j)])
                if (const size_t c = static_cast<size_t>(cellOf[static_cast<size_t>(r)]);
                    covers[static_cast<size_t>(r)] == 0 && done[c]) {
                    done[c] = 0;
                    open.push_back(r);
                }
        ++stamp;
        for (int32_t r : open)
            for (int32_t j : rowCols[static_cast<size_t>(r)])
                if (colSeen[static_cast<size_t>(j)] != stamp) {
                    colSeen[static_cast<size_t>(j)] = stamp;
                    const bool wasIn = std::find(freed.begin(), freed.end(), j) != freed.end();
                    if (kick && wasIn) continue;
                    if (wasIn) start.push_back(static_cast<int>(sub.size()));
                    sub.push_back(columns[static_cast<size_t>(j)]);
                }
        const auto began = TClock::now();
        TIlpResult ilp;
        if (!open.empty())
            ilp = SolveIlp(sub,
                           cover,
                           done,
                           scale,
                           start,
                           budget.Until(began + std::max<TClock::duration>(kLeastSolve, (stopAt - began) / 8)),
                           true);
        if (ilp.cancelled) throw TCancelled();
        const auto took = TClock::now() - began;
        for (int32_t r : open) done[static_cast<size_t>(cellOf[static_cast<size_t>(r)])] = 1;
        // The freed columns back, unless GLPK covered their cells for no more.
        std::vector<int32_t> next;
        bool cheaper = open.empty();
        if (kick && !ilp.chosen.empty()) {
            for (int32_t p : ilp.chosen) next.push_back(localOf.at(p));
            cost += TotalCost(ilp.chosen, cover, scale) - freedCost;
            idle = -1;
        } else if (!open.empty() && !ilp.chosen.empty() && TotalCost(ilp.chosen, cover, scale) <= freedCost) {
            cheaper = TotalCost(ilp.chosen, cover, scale) < freedCost;
            for (int32_t p : ilp.chosen) next.push_back(localOf.at(p));
        } else if (!open.empty()) {
            next = freed;
        }
        for (int32_t j : next) {
            if (in[static_cast<size_t>(j)]) continue;
            in[static_cast<size_t>(j)] = 1;
            for (int32_t r : colRows[static_cast<size_t>(j)]) ++covers[static_cast<size_t>(r)];
        }
        idle = cheaper ? 0 : idle + 1;
        if (cheaper) cost += TotalCost(ilp.chosen, cover, scale) - freedCost;
        if (cost < bestCost) {
            bestCost = cost;
            bestIn = in;
        }
        if (cheaper && gained) {
            std::vector<int32_t> now;
            for (size_t j = 0; j < columns.size(); ++j)
                if (in[j]) now.push_back(columns[j]);
            gained(now);
        }
        if (ilp.optimal && (took < kQuickSolve || idle > kIdlePatches))
            patch = std::min(kMostPatch, patch + patch / 8 + 1);
        else if (!open.empty() && !ilp.optimal) patch = std::max(kLeastPatch, patch * 3 / 4);
    }
    if (cost > bestCost) {
        in = bestIn;
        cost = bestCost;
    }
    chosen.clear();
    for (size_t j = 0; j < columns.size(); ++j)
        if (in[j]) chosen.push_back(columns[j]);
}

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
    std::vector<uint32_t> cellRow;
    for (size_t r = 0; r < rows; ++r)
        if ((ones[r >> 6] >> (r & 63)) & 1) {
            cellOf[r] = cover.cells++;
            cellRow.push_back(static_cast<uint32_t>(r));
        }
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
            // enough, with the rest of the time, beside searches by patches
            // of the cover and the merges of their covers (GLPK's tree bounds
            // the core at its relaxation and hardly more, the time goes to
            // the cover too). Otherwise the
            // search goes on around the cheapest cover so far.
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
                // GLPK's tree on a thread of its own, for the bound and a
                // proof, while the search by patches goes on here until the
                // limit: each cover it gains is offered to GLPK, which prunes
                // by it. A proof ends the search. (GLPK's tree hardly raises
                // the bound of such a core: the time goes to the cover too.)
                struct TOffer {
                    std::mutex lock;
                    std::vector<int32_t> cover;
                    int64_t cost = 0;
                    uint64_t version = 0;
                } latest;
                std::atomic<bool> proven{false}, stopTree{false};
                TIlpResult ilp;
                std::exception_ptr treeError;
                // No progress there: it is asked here, by the patches.
                const TBudget treeBudget =
                    TBudget(std::chrono::milliseconds(int64_t{1} << 40), nullptr, &stopTree).Until(budget.End());
                auto searchTree = [&] {
                    uint64_t offered = 0;
                    try {
                        ilp = SolveIlp(relaxed.kept,
                                       cover,
                                       core->skip,
                                       scale,
                                       ilpStart,
                                       treeBudget,
                                       true,
                                       {},
                                       [&](std::vector<int32_t>& columns) {
                                           const std::lock_guard guard(latest.lock);
                                           if (latest.version == offered) return false;
                                           offered = latest.version;
                                           columns = latest.cover;
                                           return true;
                                       });
                        if (ilp.optimal) proven = true;
                    } catch (...) {
                        treeError = std::current_exception();
                    }
                };
                std::vector<std::thread> tree;
                try {
                    tree.emplace_back(searchTree);
                } catch (const std::system_error&) {
                    searchTree();  // no thread to be had: GLPK first, then the patches
                }
                // Whichever way the patches end, the tree ends with them.
                TJoinOnExit join{stopTree, tree};
                // The searches by patches: this thread's asks the progress,
                // the others end with it.
                const int searches = PatchSearches();
                std::vector<std::vector<int32_t>> patchedCovers(static_cast<size_t>(searches), relaxed.chosen);
                std::vector<std::exception_ptr> patchErrors(static_cast<size_t>(searches) + 1);
                std::vector<std::thread> helpers;
                std::atomic<bool> helpersEnd{false};
                const TBudget helperBudget =
                    TBudget(std::chrono::milliseconds(int64_t{1} << 40), nullptr, &helpersEnd).Until(budget.End());
                TCoverPool pool(cover, core->skip, scale, searches, relaxed.chosen);
                // Each cheaper cover of any of them goes to GLPK.
                const auto offer = [&](const std::vector<int32_t>& now) {
                    const int64_t cost = TotalCost(now, cover, scale);
                    const std::lock_guard guard(latest.lock);
                    if (latest.version != 0 && cost >= latest.cost) return;
                    latest.cover = now;
                    latest.cost = cost;
                    ++latest.version;
                };
                auto search = [&](int w, const TBudget& within) {
                    SearchByPatches(
                        k,
                        cellRow,
                        relaxed.kept,
                        cover,
                        core->skip,
                        scale,
                        patchedCovers[static_cast<size_t>(w)],
                        within,
                        budget.End(),
                        &proven,
                        [&, w](const std::vector<int32_t>& now) {
                            pool.Offer(w, now);
                            offer(now);
                        },
                        kPatchSeed + static_cast<uint32_t>(w),
                        [&, w](int64_t cost, std::vector<int32_t>& other) { return pool.Take(w, cost, other); },
                        w > 0);
                };
                // The merges of the searches' covers, on a thread of their
                // own; each cheaper cover they find goes to the searches
                // (through the pool) and to GLPK.
                auto merge = [&] {
                    try {
                        MergeRepeatedly(
                            pool,
                            relaxed.kept,
                            cover,
                            core->skip,
                            scale,
                            helperBudget,
                            kMergeTime,
                            &proven,
                            [&] { offer(pool.Best()); },
                            kPatchSeed + static_cast<uint32_t>(searches));
                    } catch (...) {
                        patchErrors.back() = std::current_exception();
                    }
                };
                TJoinOnExit joinHelpers{helpersEnd, helpers};
                for (int w = 1; w < searches; ++w) {
                    try {
                        helpers.emplace_back([&, w] {
                            try {
                                search(w, helperBudget);
                            } catch (...) {
                                patchErrors[static_cast<size_t>(w)] = std::current_exception();
                            }
                        });
                    } catch (const std::system_error&) {
                        patchedCovers.resize(helpers.size() + 1);  // fewer threads to be had: fewer searches
                        break;
                    }
                }
                if (Merges()) {
                    try {
                        helpers.emplace_back(merge);
                    } catch (const std::system_error&) {
                        // no thread to be had: no merges
                    }
                }
                search(0, budget);
                joinHelpers();
                for (const std::exception_ptr& error : patchErrors)
                    if (error) std::rethrow_exception(error);
                std::vector<int32_t> inCore = pool.Best();
                for (const std::vector<int32_t>& patched : patchedCovers)
                    if (TotalCost(patched, cover, scale) < TotalCost(inCore, cover, scale)) inCore = patched;
                join();
                if (treeError) std::rethrow_exception(treeError);
                // No cover holding a dropped column is cheaper than the
                // relaxation's, which GLPK had: its bound holds for all.
                bound = std::max(bound, static_cast<double>(forcedCost) + ilp.bound);
                if (TotalCost(inCore, cover, scale) < relaxed.cost) {
                    best = core->forced;
                    best->insert(best->end(), inCore.begin(), inCore.end());
                }
                if (!ilp.chosen.empty() &&
                    forcedCost + TotalCost(ilp.chosen, cover, scale) <= TotalCost(*best, cover, scale)) {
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
