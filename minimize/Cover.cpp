#include "minimize/Cover.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "minimize/GlpkCover.h"
#include "minimize/PrimeLister.h"
#include "minimize/Refine.h"

namespace truth::detail {

namespace {

// More prime-cell pairs than this, and the cover is left to expansion.
constexpr int64_t kMaxIncidence = int64_t{1} << 23;
// Up to this many matrix entries GLPK runs on the calling thread: it is done
// before a cancel could wait for it, and a thread would cost more than the solve.
constexpr int64_t kInlineEntries = int64_t{1} << 12;
// Cover problems of up to this many matrix entries are reduced to their
// cyclic core; GLPK is given a core of at most kMaxIlpEntries: beyond it
// even its relaxation takes seconds, and the reshaped cover stays.
constexpr int64_t kMaxCoreEntries = int64_t{1} << 21;
constexpr int64_t kMaxIlpEntries = int64_t{1} << 15;
// How long past the time limit a running GLPK is waited for.
constexpr std::chrono::milliseconds kOverrun{200};

// Cost of a term: literals first, then one for the term itself. `scale` is
// more than the number of terms any irredundant cover can have.
int64_t Cost(const TCube& c, int64_t scale) { return c.Literals() * scale + 1; }

// The set-cover problem over the primes: which cells each prime covers.
struct TCover {
    std::vector<TCube> primes;
    std::vector<std::vector<int32_t>> cellsOf;  // prime -> cell indices
    int32_t cells = 0;
};

// Chvatal's greedy choice (most new cells per cost, lazily re-rated), then
// the terms that others cover in full dropped, dearest first.
std::vector<int32_t> GreedyCover(const TCover& cover, const std::vector<char>& done, int64_t scale,
                                 const TBudget& budget) {
    std::vector<char> covered(done);
    int64_t open = std::count(covered.begin(), covered.end(), 0);
    const int64_t total = open;
    auto gain = [&](int32_t p) {
        int64_t g = 0;
        for (int32_t c : cover.cellsOf[static_cast<size_t>(p)]) g += !covered[static_cast<size_t>(c)];
        return g;
    };
    auto rate = [&](int32_t p, int64_t g) {
        return static_cast<double>(g) / static_cast<double>(Cost(cover.primes[static_cast<size_t>(p)], scale));
    };
    std::priority_queue<std::pair<double, int32_t>> queue;
    for (int32_t p = 0; p < static_cast<int32_t>(cover.primes.size()); ++p)
        if (const int64_t g = gain(p); g > 0) queue.push({rate(p, g), p});
    std::vector<int32_t> chosen;
    while (open > 0 && !queue.empty()) {
        const auto [stale, p] = queue.top();
        queue.pop();
        const int64_t g = gain(p);
        if (g == 0) continue;
        const double now = rate(p, g);
        if (!queue.empty() && now < queue.top().first) {
            queue.push({now, p});
            continue;
        }
        chosen.push_back(p);
        for (int32_t c : cover.cellsOf[static_cast<size_t>(p)]) covered[static_cast<size_t>(c)] = 1;
        open -= g;
        if (chosen.size() % 256 == 0) budget.Report(total - open, total);
    }
    // Irredundant: count how often each cell is covered, drop dear terms first.
    std::vector<int32_t> times(static_cast<size_t>(cover.cells), 0);
    for (int32_t p : chosen)
        for (int32_t c : cover.cellsOf[static_cast<size_t>(p)]) ++times[static_cast<size_t>(c)];
    std::sort(chosen.begin(), chosen.end(), [&](int32_t a, int32_t b) {
        return cover.primes[static_cast<size_t>(a)].Literals() > cover.primes[static_cast<size_t>(b)].Literals();
    });
    std::vector<int32_t> kept;
    for (int32_t p : chosen) {
        const auto& cells = cover.cellsOf[static_cast<size_t>(p)];
        const bool redundant = std::all_of(cells.begin(), cells.end(), [&](int32_t c) {
            return done[static_cast<size_t>(c)] || times[static_cast<size_t>(c)] > 1;
        });
        if (redundant)
            for (int32_t c : cells) --times[static_cast<size_t>(c)];
        else kept.push_back(p);
    }
    return kept;
}

int64_t TotalCost(const std::vector<int32_t>& chosen, const TCover& cover, int64_t scale) {
    int64_t cost = 0;
    for (int32_t p : chosen) cost += Cost(cover.primes[static_cast<size_t>(p)], scale);
    return cost;
}

// GLPK's searches of one cover program until `end`: first the plain search,
// which proves most covers soon; if it does not finish in half the time, a
// second run with the feasibility pump and proximity search, which find good
// covers where the proof is out of reach. `stop` is asked between GLPK's steps.
std::vector<TCoverSearch> Search(const TCoverProgram& program, const std::vector<int>& start,
                                 TBudget::TClock::time_point end, const std::function<bool()>& stop) {
    using TClock = TBudget::TClock;
    TGlpkCover solver(program);
    const auto over = [&] { return stop() || TClock::now() >= end; };
    std::vector<TCoverSearch> searches;
    for (int round = 0; round < 2 && !over(); ++round) {
        // GLPK looks at its clock between steps, and proximity search not at
        // the callback: both get less than what is left, so the whole stays in time.
        const double left = std::chrono::duration<double>(end - TClock::now()).count();
        const int ms = static_cast<int>(std::clamp(left * 1000.0 * (round == 0 ? 0.5 : 0.8), 1.0, 1e9));
        searches.push_back(solver.Search(ms, round == 1, over, start));
        if (searches.back().outcome == TCoverSearch::Failed || searches.back().outcome == TCoverSearch::Optimal) break;
    }
    return searches;
}

struct TIlpResult {
    std::vector<int32_t> chosen;  // the best cover GLPK found, empty if none
    bool optimal = false;
    bool cancelled = false;
    double bound = 0;  // no cover of the open cells costs less
};

// The exact cover as a 0-1 program: minimum total cost, each open cell
// covered at least once. When GLPK fails the best cover it found before
// stays, not optimal.
TIlpResult SolveIlp(const std::vector<int32_t>& columns, const TCover& cover, const std::vector<char>& done,
                    int64_t scale, const std::vector<int>& start, const TBudget& budget) {
    TIlpResult result;
    std::vector<int32_t> rowOf(static_cast<size_t>(cover.cells), 0);
    TCoverProgram program;
    for (int32_t c = 0; c < cover.cells; ++c)
        if (!done[static_cast<size_t>(c)]) rowOf[static_cast<size_t>(c)] = ++program.rows;
    for (size_t j = 0; j < columns.size(); ++j) {
        const int32_t p = columns[j];
        program.cost.push_back(static_cast<double>(Cost(cover.primes[static_cast<size_t>(p)], scale)));
        for (int32_t c : cover.cellsOf[static_cast<size_t>(p)]) {
            if (done[static_cast<size_t>(c)]) continue;
            program.entryRow.push_back(rowOf[static_cast<size_t>(c)]);
            program.entryColumn.push_back(static_cast<int>(j) + 1);
        }
    }
    // The cheapest cover GLPK found, and whether it is proven optimal.
    auto Choose = [&](const std::vector<TCoverSearch>& searches) {
        for (const TCoverSearch& search : searches) {
            if (search.outcome == TCoverSearch::Failed) break;
            result.bound = std::max(result.bound, search.bound);
            if (search.outcome == TCoverSearch::NotFound) continue;
            std::vector<int32_t> chosen;
            for (int j : search.columns) chosen.push_back(columns[static_cast<size_t>(j)]);
            if (result.chosen.empty() || TotalCost(chosen, cover, scale) < TotalCost(result.chosen, cover, scale))
                result.chosen = std::move(chosen);
            result.optimal = search.outcome == TCoverSearch::Optimal;
        }
    };
    if (static_cast<int64_t>(program.entryRow.size()) <= kInlineEntries) {
        const std::vector<TCoverSearch> searches = Search(program, start, budget.End(), [&] {
            if (budget.Enough()) return true;
            if (!budget.StopAsked(0, 1)) return false;
            result.cancelled = true;
            return true;
        });
        if (!result.cancelled) Choose(searches);
        return result;
    }
    // GLPK runs on a thread of its own: its presolve and first relaxation
    // call back to nobody, for seconds on a large cover, so a cancel here
    // cannot wait for them. On a cancel that thread is left to end by itself
    // (at its next step, or its time limit at the latest) with everything it
    // uses in its own hands.
    struct TShared {
        std::mutex lock;
        std::condition_variable ended;
        bool finished = false;
        std::atomic<bool> stop{false};
        TCoverProgram program;
        std::vector<int> start;
        TBudget::TClock::time_point end;
        std::vector<TCoverSearch> searches;
        std::exception_ptr error;
    };
    auto shared = std::make_shared<TShared>();
    shared->program = std::move(program);
    shared->start = start;
    shared->end = budget.End();
    auto run = [shared] {
        try {
            shared->searches = Search(shared->program, shared->start, shared->end, [&] { return shared->stop.load(); });
        } catch (...) {
            shared->error = std::current_exception();
        }
        const std::lock_guard guard(shared->lock);
        shared->finished = true;
        shared->ended.notify_all();
    };
    std::thread solver;
    try {
        solver = std::thread(run);
    } catch (const std::system_error&) {
        run();  // no thread to be had: GLPK runs here
    }
    // Whatever ends the wait here (a cancel, an exception from the progress)
    // leaves the solver to end by itself.
    auto abandon = [&] {
        shared->stop = true;
        if (solver.joinable()) solver.detach();
    };
    try {
        std::optional<TBudget::TClock::time_point> enoughAt;
        for (;;) {
            if (budget.StopAsked(0, 1)) {
                abandon();
                result.cancelled = true;
                return result;
            }
            // GLPK looks at its clock only between steps, and some steps
            // (the relaxation, the feasibility pump) run long: past the time
            // limit it is left behind and the cover found so far stays.
            if (TBudget::TClock::now() > budget.End() + kOverrun) {
                abandon();
                return result;
            }
            // Asked to end early: GLPK stops at its next step with its best.
            if (budget.Enough() && !enoughAt) {
                shared->stop = true;
                enoughAt = TBudget::TClock::now();
            }
            if (enoughAt && TBudget::TClock::now() > *enoughAt + kOverrun) {
                abandon();
                return result;
            }
            std::unique_lock wait(shared->lock);
            if (shared->ended.wait_for(wait, std::chrono::milliseconds(20), [&] { return shared->finished; })) break;
        }
    } catch (...) {
        abandon();
        throw;
    }
    if (solver.joinable()) solver.join();
    if (shared->error) std::rethrow_exception(shared->error);
    Choose(shared->searches);
    return result;
}

// The cover problem once essential primes and dominance have done all they
// can (its cyclic core): the columns left, the cells that still need a
// constraint, the primes it forced beyond the essential ones, and a bound
// from cells no two of which share a prime.
struct TCore {
    std::vector<int32_t> columns;
    std::vector<int32_t> forced;
    std::vector<char> skip;  // per cell: covered, or implied by another cell's constraint
    int64_t entries = 0;
    double independentBound = 0;  // the core's cells cost at least this to cover
};

TCore ReduceToCore(const TCover& cover, int64_t scale, const std::vector<char>& done,
                   const std::vector<int32_t>& candidates, const TBudget& budget) {
    TCore core;
    core.skip = done;
    // Rows are the open cells, columns the candidate primes, numbered here.
    std::vector<int32_t> rowCell, rowOfCell(static_cast<size_t>(cover.cells), -1);
    for (int32_t c = 0; c < cover.cells; ++c)
        if (!done[static_cast<size_t>(c)]) {
            rowOfCell[static_cast<size_t>(c)] = static_cast<int32_t>(rowCell.size());
            rowCell.push_back(c);
        }
    const size_t rows = rowCell.size(), columns = candidates.size();
    std::vector<std::vector<int32_t>> colRows(columns), rowCols(rows);
    std::vector<int64_t> cost(columns);
    for (size_t j = 0; j < columns; ++j) {
        const size_t p = static_cast<size_t>(candidates[j]);
        cost[j] = Cost(cover.primes[p], scale);
        for (int32_t c : cover.cellsOf[p]) {
            const int32_t r = rowOfCell[static_cast<size_t>(c)];
            if (r < 0) continue;
            colRows[j].push_back(r);
            rowCols[static_cast<size_t>(r)].push_back(static_cast<int32_t>(j));
        }
    }
    std::vector<char> rowAlive(rows, 1), colAlive(columns, 1);
    std::vector<uint32_t> rowStamp(rows, 0), colStamp(columns, 0);
    uint32_t stamp = 0;
    std::vector<int32_t> live;
    int64_t steps = 0;
    auto step = [&] {
        if (++steps % 1024 == 0) budget.Report(0, 2);
    };
    for (bool changed = true; changed && !budget.Expired();) {
        changed = false;
        // A row left with one column: that column is in every cover.
        for (size_t r = 0; r < rows; ++r) {
            if (!rowAlive[r]) continue;
            int32_t only = -1, count = 0;
            for (int32_t j : rowCols[r])
                if (colAlive[static_cast<size_t>(j)] && (only = j, ++count > 1)) break;
            if (count != 1) continue;
            colAlive[static_cast<size_t>(only)] = 0;
            core.forced.push_back(candidates[static_cast<size_t>(only)]);
            for (int32_t q : colRows[static_cast<size_t>(only)])
                if (rowAlive[static_cast<size_t>(q)]) {
                    rowAlive[static_cast<size_t>(q)] = 0;
                    core.skip[static_cast<size_t>(rowCell[static_cast<size_t>(q)])] = 1;
                }
            changed = true;
        }
        // A column whose rows another column holds at no more cost goes (of
        // two equal ones, the later).
        for (size_t j = 0; j < columns; ++j) {
            if (!colAlive[j]) continue;
            step();
            live.clear();
            int32_t rarest = -1;
            size_t fewest = SIZE_MAX;
            for (int32_t r : colRows[j]) {
                if (!rowAlive[static_cast<size_t>(r)]) continue;
                live.push_back(r);
                if (rowCols[static_cast<size_t>(r)].size() < fewest)
                    fewest = rowCols[static_cast<size_t>(r)].size(), rarest = r;
            }
            if (live.empty()) {
                colAlive[j] = 0;
                changed = true;
                continue;
            }
            ++stamp;
            for (int32_t r : live) rowStamp[static_cast<size_t>(r)] = stamp;
            for (int32_t i : rowCols[static_cast<size_t>(rarest)]) {
                const size_t ii = static_cast<size_t>(i);
                if (ii == j || !colAlive[ii] || cost[ii] > cost[j]) continue;
                size_t hits = 0, rowsOfI = 0;
                for (int32_t r : colRows[ii]) {
                    if (!rowAlive[static_cast<size_t>(r)]) continue;
                    ++rowsOfI;
                    hits += rowStamp[static_cast<size_t>(r)] == stamp;
                }
                if (hits != live.size() || (cost[ii] == cost[j] && rowsOfI == live.size() && ii > j)) continue;
                colAlive[j] = 0;
                changed = true;
                break;
            }
        }
        // A row whose columns include all of another row's is covered with
        // it (of two equal ones, the later goes).
        for (size_t r = 0; r < rows; ++r) {
            if (!rowAlive[r]) continue;
            step();
            ++stamp;
            size_t own = 0;
            for (int32_t j : rowCols[r])
                if (colAlive[static_cast<size_t>(j)]) colStamp[static_cast<size_t>(j)] = stamp, ++own;
            bool implied = false;
            for (int32_t c : rowCols[r]) {
                if (!colAlive[static_cast<size_t>(c)]) continue;
                for (int32_t s : colRows[static_cast<size_t>(c)]) {
                    const size_t ss = static_cast<size_t>(s);
                    if (ss == r || !rowAlive[ss]) continue;
                    size_t theirs = 0;
                    bool inside = true;
                    for (int32_t j : rowCols[ss]) {
                        if (!colAlive[static_cast<size_t>(j)]) continue;
                        ++theirs;
                        if (colStamp[static_cast<size_t>(j)] != stamp) {
                            inside = false;
                            break;
                        }
                    }
                    if (!inside || (theirs == own && ss > r)) continue;
                    implied = true;
                    break;
                }
                if (implied) break;
            }
            if (!implied) continue;
            rowAlive[r] = 0;
            core.skip[static_cast<size_t>(rowCell[r])] = 1;
            changed = true;
        }
    }
    // Rows that share no column need a column each: the cheapest of each
    // bounds the cost. Rows with fewest columns first.
    std::vector<size_t> order;
    for (size_t r = 0; r < rows; ++r)
        if (rowAlive[r]) order.push_back(r);
    auto alive = [&](size_t r) {
        return std::count_if(
            rowCols[r].begin(), rowCols[r].end(), [&](int32_t j) { return colAlive[static_cast<size_t>(j)] != 0; });
    };
    std::vector<std::pair<int64_t, size_t>> byColumns;
    for (size_t r : order) byColumns.push_back({alive(r), r});
    std::sort(byColumns.begin(), byColumns.end());
    std::vector<char> used(columns, 0);
    for (const auto& [count, r] : byColumns) {
        bool free = true;
        int64_t cheapest = INT64_MAX;
        for (int32_t j : rowCols[r]) {
            if (!colAlive[static_cast<size_t>(j)]) continue;
            free &= !used[static_cast<size_t>(j)];
            cheapest = std::min(cheapest, cost[static_cast<size_t>(j)]);
        }
        if (!free || cheapest == INT64_MAX) continue;
        for (int32_t j : rowCols[r]) used[static_cast<size_t>(j)] = 1;
        core.independentBound += static_cast<double>(cheapest);
    }
    for (size_t j = 0; j < columns; ++j) {
        if (!colAlive[j]) continue;
        core.columns.push_back(candidates[j]);
        for (int32_t r : colRows[j]) core.entries += rowAlive[static_cast<size_t>(r)];
    }
    return core;
}

// The cover to beat in the core: the primes of `chosen` that are core
// columns, each core cell they leave open given the cheapest column holding
// it. As indices into core.columns.
std::vector<int> CoreStart(const TCover& cover, const TCore& core, const std::vector<int32_t>& chosen) {
    std::unordered_map<int32_t, int> columnOf;
    for (size_t j = 0; j < core.columns.size(); ++j) columnOf.emplace(core.columns[j], static_cast<int>(j));
    std::vector<char> covered(core.skip);
    std::vector<int> start;
    auto take = [&](int j) {
        start.push_back(j);
        for (int32_t c : cover.cellsOf[static_cast<size_t>(core.columns[static_cast<size_t>(j)])])
            covered[static_cast<size_t>(c)] = 1;
    };
    for (int32_t p : chosen)
        if (const auto at = columnOf.find(p); at != columnOf.end()) take(at->second);
    std::vector<std::vector<int>> holders(static_cast<size_t>(cover.cells));
    for (size_t j = 0; j < core.columns.size(); ++j)
        for (int32_t c : cover.cellsOf[static_cast<size_t>(core.columns[j])])
            if (!covered[static_cast<size_t>(c)]) holders[static_cast<size_t>(c)].push_back(static_cast<int>(j));
    for (int32_t c = 0; c < cover.cells; ++c) {
        if (covered[static_cast<size_t>(c)] || holders[static_cast<size_t>(c)].empty()) continue;
        const auto& h = holders[static_cast<size_t>(c)];
        take(*std::min_element(h.begin(), h.end(), [&](int a, int b) {
            return cover.primes[static_cast<size_t>(core.columns[static_cast<size_t>(a)])].Literals() <
                   cover.primes[static_cast<size_t>(core.columns[static_cast<size_t>(b)])].Literals();
        }));
    }
    std::sort(start.begin(), start.end());
    start.erase(std::unique(start.begin(), start.end()), start.end());
    return start;
}

}  // namespace

std::optional<TCubes> ExactCover(int k, const std::vector<uint64_t>& ones, const TBudget& budget) {
    TCover cover;
    if (!ListPrimes(k, ones, budget, cover.primes)) return std::nullopt;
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
            cover.cellsOf[p].push_back(cell);
            ++coveredBy[static_cast<size_t>(cell)];
            onlyPrime[static_cast<size_t>(cell)] = static_cast<int32_t>(p);
            sub = (sub - freeBits) & freeBits;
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
    const bool searchCore = core && !core->columns.empty() && core->entries <= kMaxIlpEntries;
    // The greedy cover reshaped by reduce / expand / irredundant: its cubes
    // stay primes, so each is one of the list. It may take 40 % of the time
    // left when GLPK follows, all of it otherwise.
    if (!exact) {
        std::vector<TCube> start;
        for (int32_t p : essential) start.push_back(cover.primes[static_cast<size_t>(p)]);
        for (int32_t p : chosen) start.push_back(cover.primes[static_cast<size_t>(p)]);
        const auto now = TBudget::TClock::now();
        const auto stopAt = searchCore ? now + (budget.End() - now) * 2 / 5 : budget.End();
        const std::vector<TCube> refined = RefineCover(k, ones, std::move(start), budget, stopAt);
        std::unordered_map<uint64_t, int32_t> index;
        index.reserve(cover.primes.size());
        for (size_t p = 0; p < cover.primes.size(); ++p)
            index.emplace(uint64_t{cover.primes[p].fixed} << 32 | cover.primes[p].value, static_cast<int32_t>(p));
        std::vector<int32_t> other;
        bool primes = true;
        for (const TCube& c : refined) {
            const auto at = index.find(uint64_t{c.fixed} << 32 | c.value);
            if (at == index.end()) {
                primes = false;
                break;
            }
            if (!taken[static_cast<size_t>(at->second)]) other.push_back(at->second);
        }
        if (primes && TotalCost(other, cover, scale) < TotalCost(chosen, cover, scale)) chosen = std::move(other);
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
        } else if (searchCore && !budget.Expired()) {
            // The reshaped cover, within the core and made whole there, is
            // the cover GLPK must beat.
            const std::vector<int> start = CoreStart(cover, *core, chosen);
            const TIlpResult ilp = SolveIlp(core->columns, cover, core->skip, scale, start, budget);
            if (ilp.cancelled) throw TCancelled();
            bound = std::max(bound, static_cast<double>(forcedCost) + ilp.bound);
            if (!ilp.chosen.empty()) {
                best = core->forced;
                best->insert(best->end(), ilp.chosen.begin(), ilp.chosen.end());
                solved = ilp.optimal;
            }
        }
        if (best && TotalCost(*best, cover, scale) <= TotalCost(chosen, cover, scale)) {
            chosen = std::move(*best);
            exact = solved;
        }
    }
    TCubes result;
    result.exact = exact;
    if (!exact && core) {
        // Literals of any cover: cost = literals * scale + terms, terms < scale.
        int64_t lowest = static_cast<int64_t>(std::ceil(bound - 1e-6)) - (scale - 1);
        lowest = lowest <= 0 ? 0 : (lowest + scale - 1) / scale;
        int64_t literals = 0;
        for (int32_t p : chosen) literals += cover.primes[static_cast<size_t>(p)].Literals();
        result.gap = std::max<int64_t>(0, literals - lowest);
    }
    for (int32_t p : essential) result.cubes.push_back(cover.primes[static_cast<size_t>(p)]);
    for (int32_t p : chosen) result.cubes.push_back(cover.primes[static_cast<size_t>(p)]);
    return result;
}

}  // namespace truth::detail
