#include "minimize/IlpCover.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "minimize/GlpkCover.h"

namespace truth::minimize {

namespace {

// Up to this many matrix entries GLPK runs on the calling thread: it is done
// before a cancel could wait for it, and a thread would cost more than the solve.
constexpr int64_t kInlineEntries = int64_t{1} << 12;
// How long past the time limit GLPK is left to end by its own clock before
// it is asked to stop.
constexpr std::chrono::milliseconds kOverrun{200};

// GLPK's search of one cover program until `end`, its clock set to the
// time left; `stop` and `cancel` as in TGlpkCover::Search. (GLPK's own
// heuristics, the feasibility pump and proximity search, are left out: they
// call back to nobody and would keep it past the time limit; the covers to
// beat come from the Lagrangian relaxation instead.)
std::vector<TGlpkSearch> Search(const TCoverProgram& program, const std::vector<int>& start,
                                TBudget::TClock::time_point end, const std::function<bool()>& stop,
                                const std::function<bool()>& cancel = {}, double columnWeight = 0) {
    using TClock = TBudget::TClock;
    const auto over = [&] { return stop() || (cancel && cancel()) || TClock::now() >= end; };
    std::vector<TGlpkSearch> searches;
    if (over()) return searches;
    auto search = [&](TGlpkCover& solver, const std::vector<int>& first) {
        const double left = std::chrono::duration<double>(end - TClock::now()).count();
        const int ms = static_cast<int>(std::clamp(left * 1000.0, 1.0, 1e9));
        return solver.Search(ms, false, over, first, cancel);
    };
    if (!(columnWeight > 0) || program.rows == 0) {
        TGlpkCover solver(program);
        searches.push_back(search(solver, start));
        return searches;
    }
    // The fewest columns first, each at cost 1, then the least rest of the
    // costs among covers of no more columns than that: the relaxation of the
    // weighted costs is weak, GLPK's tree over them deep. The second step
    // starts from the first one's basis. Branching on the first fractional
    // column for the count and on the last for the rest: on the multipliers,
    // the squares and the random PLA of 8 inputs proven they take 0.6 to 0.9
    // of the time of GLPK's default branching over the weighted costs.
    TCoverProgram count;
    count.rows = program.rows;
    count.cost.assign(program.cost.size(), 1.0);
    count.entryRow = program.entryRow;
    count.entryColumn = program.entryColumn;
    count.branching = TCoverProgram::FirstFractional;
    TGlpkCover solver(count);
    TGlpkSearch fewest = search(solver, start);
    // In the weighted costs: every cover has at least that many columns.
    fewest.bound = std::ceil(fewest.bound - 1e-6) * columnWeight;
    // Only the second step proves the whole cost.
    const bool counted = fewest.outcome == TGlpkSearch::Optimal;
    if (counted) fewest.outcome = TGlpkSearch::Feasible;
    const std::vector<int> first = fewest.columns;
    searches.push_back(std::move(fewest));
    if (!counted || first.empty() || over()) return searches;
    std::vector<double> rest(program.cost.size());
    for (size_t j = 0; j < rest.size(); ++j) rest[j] = program.cost[j] - columnWeight;
    solver.Restate(rest, static_cast<int>(first.size()), TCoverProgram::LastFractional);
    // The first step's cover has no more columns than the count allows.
    TGlpkSearch least = search(solver, first);
    // A cover of more columns costs at least a weight more.
    const double columns = static_cast<double>(first.size());
    least.bound = std::min(columns * columnWeight + least.bound, (columns + 1) * columnWeight);
    searches.push_back(std::move(least));
    return searches;
}

// The open cells' rows over `columns`, at their costs.
TCoverProgram Program(const std::vector<int32_t>& columns, const TCoverProblem& cover, const std::vector<char>& done,
                      int64_t scale) {
    TCoverProgram program;
    std::vector<int32_t> rowOf(static_cast<size_t>(cover.cells), 0);
    for (int32_t c = 0; c < cover.cells; ++c)
        if (!done[static_cast<size_t>(c)]) rowOf[static_cast<size_t>(c)] = ++program.rows;
    for (size_t j = 0; j < columns.size(); ++j) {
        const int32_t p = columns[j];
        program.cost.push_back(static_cast<double>(ColumnCost(cover, p, scale)));
        for (int32_t c : cover.cellsOf[static_cast<size_t>(p)]) {
            if (done[static_cast<size_t>(c)]) continue;
            program.entryRow.push_back(rowOf[static_cast<size_t>(c)]);
            program.entryColumn.push_back(static_cast<int>(j) + 1);
        }
    }
    return program;
}

}  // namespace

TRelaxation SolveRelaxation(const std::vector<int32_t>& columns, const TCoverProblem& cover,
                            const std::vector<char>& done, int64_t scale, const TBudget& budget) {
    TRelaxation result;
    const double left = std::chrono::duration<double>(budget.End() - TBudget::TClock::now()).count();
    if (left <= 0 || budget.Enough()) return result;
    TGlpkCover solver(Program(columns, cover, done, scale));
    const auto over = [&] {
        return budget.Enough() || TBudget::TClock::now() >= budget.End() || budget.StopAsked(0, 1);
    };
    result.reducedCost =
        solver.ReducedCosts(static_cast<int>(std::clamp(left * 1000.0, 1.0, 1e9)), over, &result.value);
    if (result.reducedCost.empty()) result.value = 0;
    return result;
}

TIlpResult SolveIlp(const std::vector<int32_t>& columns, const TCoverProblem& cover, const std::vector<char>& done,
                    int64_t scale, const std::vector<int>& start, const TBudget& budget, bool mostFractional,
                    const std::function<bool(double bound, double best)>& giveUp,
                    const std::function<bool(std::vector<int32_t>& chosen)>& offer, int64_t columnWeight) {
    TIlpResult result;
    // The two steps by the columns' count take neither hook.
    const double weight = giveUp || offer ? 0.0 : static_cast<double>(columnWeight);
    TCoverProgram program = Program(columns, cover, done, scale);
    program.mostFractional = mostFractional;
    program.giveUp = giveUp;
    // The tree of a large core beside the searches by patches is there for
    // its bound: rows of three halved raise it above the relaxation's.
    program.oddCuts = mostFractional && offer && static_cast<int64_t>(program.entryRow.size()) > kInlineEntries;
    if (offer) {
        // The offered primes as GLPK's columns, taken only when they cover
        // every open cell (GLPK checks no row of a cover handed to it).
        std::unordered_map<int32_t, int> columnOf;
        for (size_t j = 0; j < columns.size(); ++j) columnOf.emplace(columns[j], static_cast<int>(j));
        std::vector<std::vector<int>> rowsOf(columns.size());
        for (size_t e = 1; e < program.entryRow.size(); ++e)
            rowsOf[static_cast<size_t>(program.entryColumn[e] - 1)].push_back(program.entryRow[e]);
        program.offer = [offer,
                         columnOf = std::move(columnOf),
                         rowsOf = std::move(rowsOf),
                         rows = program.rows,
                         primes = std::vector<int32_t>{},
                         held = std::vector<char>{}](std::vector<int>& chosen) mutable {
            primes.clear();
            if (!offer(primes)) return false;
            held.assign(static_cast<size_t>(rows) + 1, 0);
            int open = rows;
            for (int32_t p : primes) {
                const auto at = columnOf.find(p);
                if (at == columnOf.end()) return false;
                chosen.push_back(at->second);
                for (int r : rowsOf[static_cast<size_t>(at->second)])
                    if (!held[static_cast<size_t>(r)]) {
                        held[static_cast<size_t>(r)] = 1;
                        --open;
                    }
            }
            return open == 0;
        };
    }
    // The cheapest cover GLPK found, and whether it is proven optimal.
    auto Choose = [&](const std::vector<TGlpkSearch>& searches) {
        for (const TGlpkSearch& search : searches) {
            if (search.outcome == TGlpkSearch::Failed) break;
            result.bound = std::max(result.bound, search.bound);
            if (search.outcome == TGlpkSearch::NotFound) continue;
            std::vector<int32_t> chosen;
            for (int j : search.columns) chosen.push_back(columns[static_cast<size_t>(j)]);
            if (result.chosen.empty() || TotalCost(chosen, cover, scale) < TotalCost(result.chosen, cover, scale))
                result.chosen = std::move(chosen);
            result.optimal = search.outcome == TGlpkSearch::Optimal;
        }
    };
    if (static_cast<int64_t>(program.entryRow.size()) <= kInlineEntries) {
        const std::vector<TGlpkSearch> searches = Search(
            program,
            start,
            budget.End(),
            [&] {
                if (budget.Enough()) return true;
                if (!budget.StopAsked(0, 1)) return false;
                result.cancelled = true;
                return true;
            },
            {},
            weight);
        if (!result.cancelled) Choose(searches);
        return result;
    }
    // GLPK runs on a thread of its own: its presolve and first relaxation
    // call back to nobody, for seconds on a large cover, so the progress is
    // asked here meanwhile. Every way out of the wait (a cancel, the time
    // limit, an early end, an exception from the progress) asks GLPK to stop
    // and joins its thread: nothing of the search outlives this call.
    struct TShared {
        std::mutex lock;
        std::condition_variable ended;
        bool finished = false;
        std::atomic<bool> stop{false}, cancel{false};
        std::vector<TGlpkSearch> searches;
        std::exception_ptr error;
    } shared;
    const TBudget::TClock::time_point end = budget.End();
    auto run = [&] {
        try {
            shared.searches = Search(
                program, start, end, [&] { return shared.stop.load(); }, [&] { return shared.cancel.load(); }, weight);
        } catch (...) {
            shared.error = std::current_exception();
        }
        const std::lock_guard guard(shared.lock);
        shared.finished = true;
        shared.ended.notify_all();
    };
    std::thread solver;
    try {
        solver = std::thread(run);
    } catch (const std::system_error&) {
        run();  // no thread to be had: GLPK runs here
    }
    auto finish = [&] {
        shared.stop = true;
        if (solver.joinable()) solver.join();
    };
    try {
        for (;;) {
            if (budget.StopAsked(0, 1)) {
                shared.cancel = true;
                finish();
                result.cancelled = true;
                return result;
            }
            // Asked to end early, or past the time limit (GLPK looks at its
            // clock only between steps): GLPK stops at its next step. A step
            // still running at twice the overrun is cut short as by a cancel;
            // the covers of the rounds before it stay.
            const auto now = TBudget::TClock::now();
            if (budget.Enough() || now > end + kOverrun) shared.stop = true;
            if (now > end + 2 * kOverrun) shared.cancel = true;
            std::unique_lock wait(shared.lock);
            if (shared.ended.wait_for(wait, std::chrono::milliseconds(20), [&] { return shared.finished; })) break;
        }
    } catch (...) {
        shared.cancel = true;
        finish();
        throw;
    }
    finish();
    if (shared.error) std::rethrow_exception(shared.error);
    Choose(shared.searches);
    return result;
}

}  // namespace truth::minimize
