#include "function/Cover.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "function/GlpkCover.h"
#include "function/PrimeLister.h"
#include "function/Refine.h"

namespace truth::detail {

namespace {

// More prime-cell pairs than this, and the cover is left to expansion.
constexpr int64_t kMaxIncidence = int64_t{1} << 23;
// Up to this many matrix entries GLPK runs on the calling thread: it is done
// before a cancel could wait for it, and a thread would cost more than the solve.
constexpr int64_t kInlineEntries = int64_t{1} << 12;
// GLPK is given at most this many matrix entries; a larger cover stays greedy.
constexpr int64_t kMaxIlpEntries = int64_t{1} << 21;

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
std::vector<TCoverSearch> Search(const TCoverProgram& program, TBudget::TClock::time_point end,
                                 const std::function<bool()>& stop) {
    using TClock = TBudget::TClock;
    TGlpkCover solver(program);
    const auto over = [&] { return stop() || TClock::now() >= end; };
    std::vector<TCoverSearch> searches;
    for (int round = 0; round < 2 && !over(); ++round) {
        // GLPK looks at its clock between steps, and proximity search not at
        // the callback: both get less than what is left, so the whole stays in time.
        const double left = std::chrono::duration<double>(end - TClock::now()).count();
        const int ms = static_cast<int>(std::clamp(left * 1000.0 * (round == 0 ? 0.5 : 0.8), 1.0, 1e9));
        searches.push_back(solver.Search(ms, round == 1, over));
        if (searches.back().outcome == TCoverSearch::Failed || searches.back().outcome == TCoverSearch::Optimal) break;
    }
    return searches;
}

struct TIlpResult {
    std::vector<int32_t> chosen;  // the best cover GLPK found, empty if none
    bool optimal = false;
    bool cancelled = false;
};

// The exact cover as a 0-1 program: minimum total cost, each open cell
// covered at least once. When GLPK fails the best cover it found before
// stays, not optimal.
TIlpResult SolveIlp(const std::vector<int32_t>& columns, const TCover& cover, const std::vector<char>& done,
                    int64_t scale, const TBudget& budget) {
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
            if (search.outcome == TCoverSearch::NotFound) continue;
            std::vector<int32_t> chosen;
            for (int j : search.columns) chosen.push_back(columns[static_cast<size_t>(j)]);
            if (result.chosen.empty() || TotalCost(chosen, cover, scale) < TotalCost(result.chosen, cover, scale))
                result.chosen = std::move(chosen);
            result.optimal = search.outcome == TCoverSearch::Optimal;
        }
    };
    if (static_cast<int64_t>(program.entryRow.size()) <= kInlineEntries) {
        const std::vector<TCoverSearch> searches = Search(program, budget.End(), [&] {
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
        TBudget::TClock::time_point end;
        std::vector<TCoverSearch> searches;
        std::exception_ptr error;
    };
    auto shared = std::make_shared<TShared>();
    shared->program = std::move(program);
    shared->end = budget.End();
    auto run = [shared] {
        try {
            shared->searches = Search(shared->program, shared->end, [&] { return shared->stop.load(); });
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
        for (;;) {
            if (budget.StopAsked(0, 1)) {
                abandon();
                result.cancelled = true;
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
    int64_t entries = 0;
    for (int32_t p = 0; p < static_cast<int32_t>(cover.primes.size()); ++p) {
        if (taken[static_cast<size_t>(p)]) continue;
        const auto& cells = cover.cellsOf[static_cast<size_t>(p)];
        const auto open =
            std::count_if(cells.begin(), cells.end(), [&](int32_t c) { return !done[static_cast<size_t>(c)]; });
        if (open > 0) columns.push_back(p);
        entries += open;
    }
    const int64_t scale = static_cast<int64_t>(cover.primes.size()) + 1;
    std::vector<int32_t> chosen = GreedyCover(cover, done, scale, budget);
    // The greedy cover reshaped by reduce / expand / irredundant: its cubes
    // stay primes, so each is one of the list.
    if (!columns.empty()) {
        std::vector<TCube> start;
        for (int32_t p : essential) start.push_back(cover.primes[static_cast<size_t>(p)]);
        for (int32_t p : chosen) start.push_back(cover.primes[static_cast<size_t>(p)]);
        // It may take up to 40 % of the time left; GLPK has the rest.
        const auto now = TBudget::TClock::now();
        const auto stopAt = now + (budget.End() - now) * 2 / 5;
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
    bool exact = columns.empty();
    if (!columns.empty() && entries <= kMaxIlpEntries && !budget.Expired()) {
        const TIlpResult ilp = SolveIlp(columns, cover, done, scale, budget);
        if (ilp.cancelled) throw TCancelled();
        if (!ilp.chosen.empty() && TotalCost(ilp.chosen, cover, scale) <= TotalCost(chosen, cover, scale)) {
            chosen = ilp.chosen;
            exact = ilp.optimal;
        }
    }
    TCubes result;
    result.exact = exact;
    for (int32_t p : essential) result.cubes.push_back(cover.primes[static_cast<size_t>(p)]);
    for (int32_t p : chosen) result.cubes.push_back(cover.primes[static_cast<size_t>(p)]);
    return result;
}

}  // namespace truth::detail
