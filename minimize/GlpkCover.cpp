#include "minimize/GlpkCover.h"

#include <fcntl.h>
#include <glpk.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "minimize/OddCuts.h"

namespace truth::minimize {

namespace {

std::atomic<int> forcedFailures{0};

// Where GLPK's fatal errors go instead of abort(): back to the setjmp of the
// guarded call that is running.
struct TGuard {
    std::jmp_buf jump;
};

void OnGlpkError(void* info) { std::longjmp(static_cast<TGuard*>(info)->jump, 1); }

// Runs step(args) with GLPK's fatal errors turned into a return of false.
// After an error GLPK's environment must be freed, and every problem in it
// goes with it.
//
// A longjmp back to this setjmp skips every frame in between: this one,
// `step`, GLPK's own and our hooks it calls (OnPrint, OnStep). None of them
// may hold an object with a destructor (a string, a vector, a lock, a
// std::function) or anything else that must be released: skipping a
// non-trivial destructor is undefined behaviour. Plain data and pointers only.
template <class Args>
bool Guarded(void (*step)(Args*), Args* args) {
    TGuard guard;
    if (setjmp(guard.jump) != 0) {
        glp_free_env();
        return false;
    }
    glp_error_hook(OnGlpkError, &guard);
    step(args);
    glp_error_hook(nullptr, nullptr);
    return true;
}

// What GLPK calls during a search: must not throw through GLPK's frames.
struct TCallback {
    const std::function<bool()>* stop;
    const std::function<bool()>* cancel;                // null: GLPK prints nothing
    const std::function<bool(double, double)>* giveUp;  // null when not asked
    std::exception_ptr thrown;
    const std::vector<double>* start;  // 1-based values of a cover to beat, or null
    double bound;
    bool cancelled;  // at a print, ending the search as an error
    bool stopped;    // the same for a stop: the last cover found stays
    double* found;   // per column, the last cover GLPK found
    bool anyFound;
    const std::function<bool(std::vector<int>&)>* offer;  // null when not asked
    std::vector<int>* offered;                            // the columns of an offer
    std::vector<double>* offerValues;                     // the same, 1-based values
};

// The search running on this thread, for OnPrint.
thread_local TCallback* running = nullptr;

// Every print of GLPK (its error messages go to standard output) comes here
// and is not shown. The relaxations (the first one, those of the nodes and
// of the heuristics at the root) call back to nobody, some for hundreds of
// milliseconds, but print their progress every few when asked to: there the
// cancel is asked, and a cancel ends the search as an error would (GLPK has
// no other way out of a simplex). A longjmp may leave this frame: plain data
// only (see Guarded).
// The stop is asked there too: GLPK looks at its clock and at OnStep only
// between relaxations, which would keep it past the time limit.
int OnPrint(void*, const char*) {
    TCallback* cb = running;
    if (!cb || !cb->cancel || cb->cancelled || cb->stopped || glp_at_error()) return 1;
    bool cancel = true, stop = false;
    try {
        cancel = (*cb->cancel)();
        stop = !cancel && (*cb->stop)();
    } catch (...) {
        cb->thrown = std::current_exception();
    }
    if (cancel) {
        cb->cancelled = true;
        glp_error("%s\n", "cancelled");
    } else if (stop) {
        cb->stopped = true;
        glp_error("%s\n", "stopped");
    }
    return 1;
}

// Called by GLPK between the steps of its search. A longjmp may leave this
// frame: no object with a destructor lives here (see Guarded).
void OnStep(glp_tree* tree, void* info) {
    auto* cb = static_cast<TCallback*>(info);
    // The best bound of the open nodes bounds every cover still to be found.
    if (const int node = glp_ios_best_node(tree); node != 0)
        cb->bound = std::max(cb->bound, glp_ios_node_bound(tree, node));
    if (glp_ios_reason(tree) == GLP_IBINGO) {
        // Kept for a stop at a print, which ends the search as an error.
        glp_prob* lp = glp_ios_get_prob(tree);
        const int columns = glp_get_num_cols(lp);
        for (int j = 0; j < columns; ++j) cb->found[j] = glp_mip_col_val(lp, j + 1);
        cb->anyFound = true;
    }
    if (cb->start && glp_ios_reason(tree) == GLP_IHEUR) {
        glp_ios_heur_sol(tree, cb->start->data());
        cb->start = nullptr;
    }
    // A cover from elsewhere: the call ends before GLPK is called again, so
    // nothing it made lives in this frame then.
    bool offered = false;
    if (cb->offer && glp_ios_reason(tree) == GLP_IHEUR) {
        try {
            cb->offered->clear();
            offered = (*cb->offer)(*cb->offered);
        } catch (...) {
            cb->thrown = std::current_exception();
            glp_ios_terminate(tree);
            return;
        }
    }
    if (offered) {
        double* values = cb->offerValues->data();
        const size_t size = cb->offerValues->size();
        for (size_t j = 0; j < size; ++j) values[j] = 0.0;
        const int* columns = cb->offered->data();
        const size_t count = cb->offered->size();
        for (size_t i = 0; i < count; ++i)
            if (columns[i] >= 0 && static_cast<size_t>(columns[i]) + 1 < size)
                values[static_cast<size_t>(columns[i]) + 1] = 1.0;
        glp_ios_heur_sol(tree, values);
    }
    try {
        if ((cb->cancel && (*cb->cancel)()) || (*cb->stop)()) glp_ios_terminate(tree);
        else if (cb->giveUp) {
            glp_prob* lp = glp_ios_get_prob(tree);
            const int status = glp_mip_status(lp);
            const double best = status == GLP_FEAS || status == GLP_OPT ? glp_mip_obj_val(lp) : HUGE_VAL;
            if ((*cb->giveUp)(cb->bound, best)) glp_ios_terminate(tree);
        }
    } catch (...) {
        cb->thrown = std::current_exception();
        glp_ios_terminate(tree);
    }
}

struct TLoad {
    const TCoverProgram* program;
    const double* ones;
    int memoryCapMb;
    glp_prob* lp;
};

// The steps below run inside Guarded: plain data only in their frames.
void Load(TLoad* a) {
    const TCoverProgram& p = *a->program;
    glp_term_hook(OnPrint, nullptr);
    glp_term_out(GLP_ON);
    glp_mem_limit(a->memoryCapMb);
    a->lp = glp_create_prob();
    glp_set_obj_dir(a->lp, GLP_MIN);
    glp_add_rows(a->lp, p.rows);
    for (int i = 1; i <= p.rows; ++i) glp_set_row_bnds(a->lp, i, GLP_LO, 1.0, 0.0);
    const int columns = static_cast<int>(p.cost.size());
    glp_add_cols(a->lp, columns);
    for (int j = 0; j < columns; ++j) {
        glp_set_col_kind(a->lp, j + 1, GLP_BV);
        glp_set_obj_coef(a->lp, j + 1, p.cost[static_cast<size_t>(j)]);
    }
    glp_load_matrix(a->lp, static_cast<int>(p.entryRow.size()) - 1, p.entryRow.data(), p.entryColumn.data(), a->ones);
}

void Delete(glp_prob* lp) { glp_delete_prob(lp); }

struct TRestate {
    glp_prob* lp;
    const double* cost;        // per column, from index 0
    const int* columnNumbers;  // 1, 2, ... from index 1
    const double* ones;        // one per column, from index 1
    int maxColumns;
};

void RestateStep(TRestate* a) {
    const int columns = glp_get_num_cols(a->lp);
    for (int j = 0; j < columns; ++j) glp_set_obj_coef(a->lp, j + 1, a->cost[j]);
    if (a->maxColumns > 0 && columns > 0) {
        // One more row, the count of the chosen columns from above; it joins
        // the basis, which stays valid for a warm start.
        const int row = glp_add_rows(a->lp, 1);
        glp_set_row_bnds(a->lp, row, GLP_UP, 0.0, static_cast<double>(a->maxColumns));
        glp_set_mat_row(a->lp, row, columns, a->columnNumbers, a->ones);
    }
}

// How often GLPK prints, and so asks for a stop, in milliseconds.
constexpr int kPrintEveryMs = 5;

// The simplex's parameters for at most `milliseconds`, printing (so that
// OnPrint can ask the cancel and the stop) when `print`.
glp_smcp SimplexParameters(int milliseconds, bool print) {
    glp_smcp simplex;
    glp_init_smcp(&simplex);
    simplex.msg_lev = print ? GLP_MSG_ON : GLP_MSG_OFF;
    simplex.out_frq = kPrintEveryMs;
    simplex.out_dly = 0;
    simplex.tm_lim = milliseconds;
    return simplex;
}
// Rounds of odd cuts before a search, and cuts added in each at most.
constexpr int kCutRounds = 10;
constexpr size_t kCutsPerRound = 500;

struct TRoot {
    glp_prob* lp;
    double* values;  // one per column
    int milliseconds;
    bool print;  // for OnPrint to ask the cancel and the stop
    bool optimal;
    double value;
};

// The relaxation at its optimum (from the last basis), its point in `values`.
void SolveRoot(TRoot* a) {
    glp_smcp simplex = SimplexParameters(a->milliseconds, a->print);
    simplex.meth = GLP_DUALP;
    a->optimal = glp_simplex(a->lp, &simplex) == 0 && glp_get_status(a->lp) == GLP_OPT;
    if (!a->optimal) return;
    a->value = glp_get_obj_val(a->lp);
    const int columns = glp_get_num_cols(a->lp);
    for (int j = 0; j < columns; ++j) a->values[j] = glp_get_col_prim(a->lp, j + 1);
}

struct TAddCut {
    glp_prob* lp;
    int count;
    const int* columns;  // 1-based, from index 1
    const double* coefficients;
    double least;
};

void AddCut(TAddCut* a) {
    const int row = glp_add_rows(a->lp, 1);
    glp_set_row_bnds(a->lp, row, GLP_LO, a->least, 0.0);
    glp_set_mat_row(a->lp, row, a->count, a->columns, a->coefficients);
}

struct TSearch {
    glp_prob* lp;
    TCallback* callback;
    double* values;  // one per column
    int milliseconds;
    bool heuristics;
    bool mostFractional;
    TCoverProgram::TBranching branching;
    bool offered;  // covers come from elsewhere too
    bool fail;
    int status, mip;
    double objective;
};

void RunSearch(TSearch* a) {
    if (a->fail) glp_error("%s\n", "failure forced for a test");
    {
        // The search runs without GLPK's presolve: it starts from the
        // relaxation's optimal basis (warm after an earlier search).
        glp_smcp simplex = SimplexParameters(a->milliseconds, a->callback->cancel != nullptr);
        if (glp_simplex(a->lp, &simplex) != 0 || glp_get_status(a->lp) != GLP_OPT) {
            a->status = GLP_EFAIL;
            a->mip = GLP_UNDEF;
            return;
        }
    }
    glp_iocp parm;
    glp_init_iocp(&parm);
    // Printing, for OnPrint to ask the cancel.
    parm.msg_lev = a->callback->cancel ? GLP_MSG_ON : GLP_MSG_OFF;
    parm.out_frq = kPrintEveryMs;
    parm.out_dly = 0;
    // Without GLPK's presolve the search works on these very columns, so
    // that the cover to beat can be handed to it; the problem comes here
    // already reduced.
    parm.presolve = GLP_OFF;
    parm.cb_func = OnStep;
    parm.cb_info = a->callback;
    parm.tm_lim = a->milliseconds;
    // Branching on the most fractional column and backtracking to the node
    // of the best projection: on the cyclic cores of half-dense functions
    // they close the gap in half the time of the defaults. (Pseudocost
    // branching is as quick, but its first estimates solve relaxations that
    // call back to nobody, past the time limit.)
    if (a->mostFractional) {
        parm.br_tech = GLP_BR_MFV;
        // With covers offered from elsewhere the tree is there for its
        // bound: backtracking to the best local bound raises it fastest.
        parm.bt_tech = a->offered ? GLP_BT_BLB : GLP_BT_BPH;
    } else if (a->branching != TCoverProgram::GlpkDefault) {
        parm.br_tech = a->branching == TCoverProgram::FirstFractional ? GLP_BR_FFV : GLP_BR_LFV;
        // Preprocessing at the root only: at every node it cost more than it
        // pruned (square6 in 0.9 of the time, the others as quick).
        parm.pp_tech = GLP_PP_ROOT;
    }
    if (a->heuristics) {
        parm.fp_heur = GLP_ON;
        parm.ps_heur = GLP_ON;
        parm.ps_tm_lim = std::max(1, a->milliseconds / 4);
    }
    a->status = glp_intopt(a->lp, &parm);
    a->mip = glp_mip_status(a->lp);
    if (a->mip != GLP_OPT && a->mip != GLP_FEAS) return;
    a->objective = glp_mip_obj_val(a->lp);
    const int columns = glp_get_num_cols(a->lp);
    for (int j = 0; j < columns; ++j) a->values[j] = glp_mip_col_val(a->lp, j + 1);
}

struct TRelax {
    glp_prob* lp;
    TCallback* callback;
    double* reduced;  // one per column
    int milliseconds;
    bool optimal;
    double value;
};

// The relaxation alone, from its last basis, printing for the cancel as
// RunSearch does.
void RunRelax(TRelax* a) {
    const glp_smcp simplex = SimplexParameters(a->milliseconds, a->callback->cancel != nullptr);
    a->optimal = glp_simplex(a->lp, &simplex) == 0 && glp_get_status(a->lp) == GLP_OPT;
    if (!a->optimal) return;
    const int columns = glp_get_num_cols(a->lp);
    a->value = glp_get_obj_val(a->lp);
    for (int j = 0; j < columns; ++j) a->reduced[j] = glp_get_col_dual(a->lp, j + 1);
}

// A number from a /proc file: the field after `key` (in kB in meminfo), or
// the `field`-th number of a line such as /proc/self/statm; -1 when unread.
// Read with plain calls, nothing allocated.
int64_t ProcNumber(const char* path, const char* key, int field) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char text[4096];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return -1;
    text[got] = '\0';
    const char* at = text;
    if (key) {
        at = std::strstr(text, key);
        if (!at) return -1;
        at += std::strlen(key);
    } else {
        for (int i = 0; i < field; ++i) {
            at = std::strchr(at, ' ');
            if (!at) return -1;
            ++at;
        }
    }
    char* end = nullptr;
    const long long value = std::strtoll(at, &end, 10);
    return end == at ? -1 : value;
}

}  // namespace

// GLPK may take half of what the process can still get, so that its own
// failure comes first and leaves room for the greedy cover and the rest of
// the program: half the physical memory available (MemAvailable, which
// counts the page cache that can be given back), and, under an address-space
// or data limit, half the room left below it. Past the cap GLPK fails like on
// any internal error and the cover stays the greedy one, unproven.
int GlpkMemoryCapMb() {
    const int64_t page = sysconf(_SC_PAGESIZE);
    int64_t room = INT64_MAX;
    if (const int64_t kb = ProcNumber("/proc/meminfo", "MemAvailable:", 0); kb >= 0) room = kb * 1024;
    else if (const int64_t pages = sysconf(_SC_AVPHYS_PAGES); pages > 0) room = pages * page;
    // statm: size (the address space) is field 0, data (heap and stacks) field 5, in pages.
    const struct { int resource, field; } limits[] = {{RLIMIT_AS, 0}, {RLIMIT_DATA, 5}};
    for (const auto& [resource, field] : limits) {
        rlimit limit{};
        if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) continue;
        const int64_t used = ProcNumber("/proc/self/statm", nullptr, field);
        const int64_t cap = static_cast<int64_t>(std::min<rlim_t>(limit.rlim_cur, INT64_MAX));
        room = std::min(room, used < 0 ? cap : std::max<int64_t>(0, cap - used * page));
    }
    return static_cast<int>(std::clamp<int64_t>(room / 2 >> 20, 1, INT_MAX));
}

namespace {

// The cap as of the last second, taken anew when the limits change: reading
// /proc costs more than a small cover problem takes to solve.
int CurrentMemoryCapMb() {
    struct TCached {
        int mb = 0;
        rlim_t as = 0, data = 0;
        std::chrono::steady_clock::time_point at;
    };
    thread_local TCached cached;
    rlimit as{}, data{};
    getrlimit(RLIMIT_AS, &as);
    getrlimit(RLIMIT_DATA, &data);
    const auto now = std::chrono::steady_clock::now();
    if (cached.mb == 0 || cached.as != as.rlim_cur || cached.data != data.rlim_cur ||
        now - cached.at > std::chrono::seconds(1))
        cached = {GlpkMemoryCapMb(), as.rlim_cur, data.rlim_cur, now};
    return cached.mb;
}

}  // namespace

void FailNextGlpkSearches(int count) { forcedFailures.store(count); }

TGlpkCover::TGlpkCover(const TCoverProgram& program)
    : columns_(static_cast<int>(program.cost.size())),
      mostFractional_(program.mostFractional),
      branching_(program.branching),
      giveUp_(program.giveUp),
      offer_(program.offer) {
    if (program.oddCuts) {
        rows_ = program.rows;
        rowsOf_.resize(static_cast<size_t>(columns_));
        for (size_t e = 1; e < program.entryRow.size() && e < program.entryColumn.size(); ++e) {
            const int j = program.entryColumn[e] - 1;
            if (j >= 0 && j < columns_) rowsOf_[static_cast<size_t>(j)].push_back(program.entryRow[e] - 1);
        }
    }
    // An environment that cannot be made would abort() in GLPK's next call.
    // This call and glp_free_env stay outside the guard: the error hook
    // lives in the environment they make and free.
    if (const int init = glp_init_env(); init != 0 && init != 1) return;
    const std::vector<double> ones(program.entryRow.size(), 1.0);
    TLoad load{&program, ones.data(), CurrentMemoryCapMb(), nullptr};
    if (Guarded(Load, &load)) lp_ = load.lp;
}

void TGlpkCover::Restate(const std::vector<double>& cost, int maxColumns, TCoverProgram::TBranching branching) {
    branching_ = branching;
    if (!lp_ || cost.size() != static_cast<size_t>(columns_)) return;
    const std::vector<double> ones(cost.size() + 1, 1.0);
    std::vector<int> columnNumbers(cost.size() + 1, 0);
    for (size_t j = 1; j < columnNumbers.size(); ++j) columnNumbers[j] = static_cast<int>(j);
    TRestate restate{lp_, cost.data(), columnNumbers.data(), ones.data(), maxColumns};
    if (!Guarded(RestateStep, &restate)) lp_ = nullptr;
}

TGlpkCover::~TGlpkCover() {
    if (lp_) Guarded(Delete, lp_);
    // Nothing of GLPK outlives the adapter, whichever thread it ran on.
    glp_free_env();
}

TGlpkSearch TGlpkCover::Search(int milliseconds, bool heuristics, const std::function<bool()>& stop,
                               const std::vector<int>& start, const std::function<bool()>& cancel) {
    TGlpkSearch result;
    if (!lp_) {
        result.outcome = TGlpkSearch::Failed;
        return result;
    }
    // The cover to beat as GLPK takes it: a value per column, from index 1.
    std::vector<double> startValues;
    if (!start.empty()) {
        startValues.assign(static_cast<size_t>(columns_) + 1, 0.0);
        for (int j : start)
            if (j >= 0 && j < columns_) startValues[static_cast<size_t>(j) + 1] = 1.0;
    }
    std::vector<double> values(static_cast<size_t>(columns_), 0.0), found(static_cast<size_t>(columns_), 0.0);
    std::vector<int> offered;
    std::vector<double> offerValues(offer_ ? static_cast<size_t>(columns_) + 1 : 0, 0.0);
    TCallback callback{&stop,
                       cancel ? &cancel : nullptr,
                       giveUp_ ? &giveUp_ : nullptr,
                       nullptr,
                       startValues.empty() ? nullptr : &startValues,
                       0.0,
                       false,
                       false,
                       found.data(),
                       false,
                       offer_ ? &offer_ : nullptr,
                       &offered,
                       &offerValues};
    int forced = forcedFailures.load();
    while (forced > 0 && !forcedFailures.compare_exchange_weak(forced, forced - 1)) {
    }
    TSearch search{lp_,
                   &callback,
                   values.data(),
                   milliseconds,
                   heuristics,
                   mostFractional_,
                   branching_,
                   offer_ != nullptr,
                   forced > 0,
                   0,
                   0,
                   0.0};
    running = &callback;
    bool ran = true;
    if (!rowsOf_.empty() && !cut_) {
        // Rounds of cuts while the relaxation violates some; every one holds
        // for every cover, so its optimum bounds them all.
        cut_ = true;
        const auto began = std::chrono::steady_clock::now();
        for (int round = 0; ran && round < kCutRounds; ++round) {
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
            const int left = milliseconds - static_cast<int>(spent.count());
            if (left <= 0) break;
            TRoot root{lp_, values.data(), left, cancel != nullptr, false, 0.0};
            ran = Guarded(SolveRoot, &root);
            if (!ran || !root.optimal) break;
            callback.bound = std::max(callback.bound, root.value);
            std::vector<TOddCut> cuts;
            try {
                if (!(*callback.stop)()) cuts = OddCuts(rows_, rowsOf_, values, kCutsPerRound);
            } catch (...) {
                callback.thrown = std::current_exception();
                break;
            }
            if (cuts.empty()) break;
            for (const TOddCut& cut : cuts) {
                std::vector<int> columns{0};
                for (int j : cut.columns) columns.push_back(j + 1);
                std::vector<double> coefficients{0.0};
                coefficients.insert(coefficients.end(), cut.coefficients.begin(), cut.coefficients.end());
                TAddCut add{lp_, static_cast<int>(cut.columns.size()), columns.data(), coefficients.data(), cut.least};
                if (!(ran = Guarded(AddCut, &add))) break;
            }
        }
        std::fill(values.begin(), values.end(), 0.0);
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
        search.milliseconds = std::max(1, milliseconds - static_cast<int>(spent.count()));
    }
    if (ran && !callback.thrown) ran = Guarded(RunSearch, &search);
    running = nullptr;
    result.bound = callback.bound;
    if (callback.thrown) {
        if (!ran) lp_ = nullptr;
        std::rethrow_exception(callback.thrown);
    }
    if (!ran) {
        // GLPK is gone, with what it held; after a stop, the last cover it
        // found stays.
        lp_ = nullptr;
        if (callback.stopped && callback.anyFound) {
            for (int j = 0; j < columns_; ++j)
                if (found[static_cast<size_t>(j)] > 0.5) result.columns.push_back(j);
            result.outcome = TGlpkSearch::Feasible;
        } else if (!callback.cancelled && !callback.stopped) {
            result.outcome = TGlpkSearch::Failed;
        }
        return result;
    }
    if (search.mip != GLP_OPT && search.mip != GLP_FEAS) return result;
    for (int j = 0; j < columns_; ++j)
        if (values[static_cast<size_t>(j)] > 0.5) result.columns.push_back(j);
    result.outcome = search.status == 0 && search.mip == GLP_OPT ? TGlpkSearch::Optimal : TGlpkSearch::Feasible;
    if (result.outcome == TGlpkSearch::Optimal) result.bound = search.objective;
    return result;
}

std::vector<double> TGlpkCover::ReducedCosts(int milliseconds, const std::function<bool()>& cancel, double* value) {
    if (!lp_) return {};
    const std::function<bool()> never = [] { return false; };
    TCallback callback{&never,
                       cancel ? &cancel : nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       0.0,
                       false,
                       false,
                       nullptr,
                       false,
                       nullptr,
                       nullptr,
                       nullptr};
    std::vector<double> reduced(static_cast<size_t>(columns_), 0.0);
    TRelax relax{lp_, &callback, reduced.data(), std::max(1, milliseconds), false, 0.0};
    running = &callback;
    const bool ran = Guarded(RunRelax, &relax);
    running = nullptr;
    if (!ran) lp_ = nullptr;
    if (!ran || !relax.optimal || callback.thrown) return {};
    if (value) *value = relax.value;
    return reduced;
}

}  // namespace truth::minimize
