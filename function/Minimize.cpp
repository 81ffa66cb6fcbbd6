#include "function/Minimize.h"

#include <glpk.h>

#include <algorithm>
#include <bit>
#include <optional>
#include <queue>
#include <stdexcept>
#include <utility>

#include "engine/BitWords.h"
#include "engine/TruthError.h"

namespace truth {

using detail::kBitZero;
using detail::ValidMask;
using detail::WordCount;

int TTerm::Literals() const { return std::popcount(care); }

bool TTerm::Covers(int n, int64_t row, bool cnf) const {
    for (int i = 0; i < n; ++i) {
        if (!((care >> i) & 1)) continue;
        const bool value = (row >> (n - 1 - i)) & 1;
        // A DNF term needs every literal true; a CNF term every literal false.
        if ((value == bool((positive >> i) & 1)) == cnf) return false;
    }
    return true;
}

namespace {

using TClock = std::chrono::steady_clock;

// Prime implicants are listed, and the cover solved exactly, up to this many
// essential variables; past it the cover is built by expansion alone.
constexpr int kPrimeVariables = 16;
// Bounds of the exact route: more primes, or more prime-cell pairs, and the
// cover is left to the heuristic.
constexpr size_t kMaxPrimes = size_t{1} << 17;
constexpr int64_t kMaxIncidence = int64_t{1} << 23;
// GLPK is given at most this many matrix entries; a larger cover stays greedy.
constexpr int64_t kMaxIlpEntries = int64_t{1} << 21;

// A cube over the row bits of the reduced function: the bits in `fixed` have
// the values in `value`, the others are free.
struct TCube {
    uint32_t fixed = 0, value = 0;
    int Literals() const { return std::popcount(fixed); }
};

// The time limit and the cancel, checked together.
class TBudget {
public:
    TBudget(std::chrono::milliseconds limit, TProgress* progress)
        : end_(TClock::now() + std::min(limit, std::chrono::milliseconds(int64_t{1} << 40))), progress_(progress) {}
    bool Expired() const { return TClock::now() >= end_; }
    double SecondsLeft() const { return std::chrono::duration<double>(end_ - TClock::now()).count(); }
    void Report(int64_t done, int64_t total) const { ReportProgress(progress_, done, total); }
    /// For C callbacks, which must not throw: whether a stop was asked.
    bool StopAsked(int64_t done, int64_t total) const { return progress_ && !progress_->Step(done, total); }

private:
    TClock::time_point end_;
    TProgress* progress_;
};

// Calls fn(word, pattern) for each word that holds cells of the cube, with the
// mask of those cells in it; stops when fn returns false.
template <class Fn>
bool ForCubeWords(int k, TCube c, Fn&& fn) {
    uint64_t pattern = ValidMask(k);
    for (int b = 0; b < std::min(k, 6); ++b)
        if ((c.fixed >> b) & 1) pattern &= ((c.value >> b) & 1) ? ~kBitZero[b] : kBitZero[b];
    const uint32_t high = k > 6 ? ((uint32_t{1} << (k - 6)) - 1) : 0;
    const uint32_t freeHigh = ~(c.fixed >> 6) & high;
    const uint32_t base = (c.value >> 6) & (c.fixed >> 6) & high;
    uint32_t sub = 0;
    do {
        if (!fn(size_t{base | sub}, pattern)) return false;
        sub = (sub - freeHigh) & freeHigh;
    } while (sub != 0);
    return true;
}

bool AllOnes(int k, const std::vector<uint64_t>& w, TCube c) {
    return ForCubeWords(k, c, [&](size_t i, uint64_t m) { return (w[i] & m) == m; });
}

int64_t CountOnes(const std::vector<uint64_t>& w) {
    int64_t ones = 0;
    for (uint64_t x : w) ones += std::popcount(x);
    return ones;
}

// The function with the variables it depends on only, ones where the form
// must cover: f for a DNF, its negation for a CNF.
struct TReduced {
    int k = 0;
    std::vector<int> rowBit;  // bit j of a reduced row is bit rowBit[j] of an original row
    std::vector<uint64_t> words;
};

TReduced Reduce(const TBitFunction& f, bool cnf, const TBudget& budget) {
    const int n = f.Variables();
    const std::vector<uint64_t>& w = f.Words();
    const size_t words = w.size();
    TReduced r;
    for (int b = 0; b < n; ++b) {
        budget.Report(b, n);
        bool essential = false;
        if (b < 6) {
            const int s = 1 << b;
            for (size_t i = 0; i < words && !essential; ++i) essential = (((w[i] >> s) ^ w[i]) & kBitZero[b]) != 0;
        } else {
            const size_t k = size_t{1} << (b - 6);
            for (size_t base = 0; base < words && !essential; base += 2 * k)
                for (size_t j = 0; j < k && !essential; ++j) essential = w[base + j] != w[base + k + j];
        }
        if (essential) r.rowBit.push_back(b);
    }
    r.k = static_cast<int>(r.rowBit.size());
    const uint64_t flip = cnf ? ~uint64_t{0} : 0;
    if (r.k == n) {
        r.words.resize(words);
        for (size_t i = 0; i < words; ++i) r.words[i] = (w[i] ^ flip) & ValidMask(n);
        return r;
    }
    r.words.assign(WordCount(r.k), 0);
    const int64_t rows = int64_t{1} << r.k;
    for (int64_t row = 0; row < rows; ++row) {
        if ((row & 0xFFFFF) == 0) budget.Report(row, rows);
        int64_t original = 0;
        for (int j = 0; j < r.k; ++j) original |= ((row >> j) & 1) << r.rowBit[static_cast<size_t>(j)];
        if (f.At(original) != cnf) r.words[static_cast<size_t>(row >> 6)] |= uint64_t{1} << (row & 63);
    }
    return r;
}

// The vector with row bit b flipped: cell r takes the value of cell r ^ 2^b.
void FlipInto(const std::vector<uint64_t>& src, std::vector<uint64_t>& dst, int b) {
    const size_t words = src.size();
    dst.resize(words);
    if (b < 6) {
        const int s = 1 << b;
        for (size_t i = 0; i < words; ++i) dst[i] = ((src[i] >> s) & kBitZero[b]) | ((src[i] & kBitZero[b]) << s);
    } else {
        const size_t k = size_t{1} << (b - 6);
        for (size_t i = 0; i < words; ++i) dst[i] = src[i ^ k];
    }
}

// Lists the prime implicants word-parallel. For each set S of free bits, I(S)
// marks the cells whose cube with free bits S lies inside the function:
// I(S + b) = I(S) & I(S) flipped at b. A cube is prime when no I(S + b)
// contains it; each cube is read at its cell with the free bits 0.
class TPrimeLister {
public:
    TPrimeLister(int k, const TBudget& budget) : k_(k), budget_(budget) {}

    /// False when the primes are too many to list.
    bool List(const std::vector<uint64_t>& ones, std::vector<TCube>& primes) {
        primes_ = &primes;
        return Visit(ones, 0, 0);
    }

private:
    bool Visit(const std::vector<uint64_t>& in, uint32_t freeBits, int from) {
        if (budget_.Expired()) return false;
        budget_.Report(static_cast<int64_t>(primes_->size()), static_cast<int64_t>(kMaxPrimes));
        const size_t words = in.size();
        std::vector<uint64_t> covered(words, 0), flipped;
        std::vector<std::pair<int, std::vector<uint64_t>>> children;
        for (int b = 0; b < k_; ++b) {
            if ((freeBits >> b) & 1) continue;
            FlipInto(in, flipped, b);
            bool any = false;
            for (size_t i = 0; i < words; ++i) {
                flipped[i] &= in[i];
                covered[i] |= flipped[i];
                any |= flipped[i] != 0;
            }
            if (any && b >= from) children.emplace_back(b, flipped);
        }
        // Cells with the free bits 0 stand for their cube.
        uint64_t canonical = ValidMask(k_);
        uint32_t highFree = 0;
        for (int b = 0; b < k_; ++b) {
            if (!((freeBits >> b) & 1)) continue;
            if (b < 6) canonical &= kBitZero[b];
            else highFree |= uint32_t{1} << (b - 6);
        }
        const uint32_t fixedMask = ~freeBits & ((k_ == 32 ? 0u : (uint32_t{1} << k_)) - 1);
        for (size_t i = 0; i < words; ++i) {
            if (i & highFree) continue;
            for (uint64_t m = in[i] & ~covered[i] & canonical; m != 0; m &= m - 1) {
                if (primes_->size() >= kMaxPrimes) return false;
                const uint32_t cell = static_cast<uint32_t>(i * 64) + static_cast<uint32_t>(std::countr_zero(m));
                primes_->push_back({fixedMask, cell & fixedMask});
            }
        }
        covered.clear();
        covered.shrink_to_fit();
        for (auto& [b, child] : children)
            if (!Visit(child, freeBits | (uint32_t{1} << b), b + 1)) return false;
        return true;
    }

    int k_;
    const TBudget& budget_;
    std::vector<TCube>* primes_ = nullptr;
};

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

// The exact cover as a 0-1 program for GLPK: minimum total cost, each open
// cell covered at least once.
struct TIlpResult {
    std::vector<int32_t> chosen;
    bool optimal = false;
    bool cancelled = false;
};

struct TIlpCallbackData {
    const TBudget* budget;
    bool cancelled = false;
};

void IlpCallback(glp_tree* tree, void* info) {
    auto* data = static_cast<TIlpCallbackData*>(info);
    if (data->budget->StopAsked(0, 1)) {
        data->cancelled = true;
        glp_ios_terminate(tree);
        return;
    }
    if (data->budget->Expired()) glp_ios_terminate(tree);
}

TIlpResult SolveIlp(const std::vector<int32_t>& columns, const TCover& cover, const std::vector<char>& done,
                    int64_t scale, const TBudget& budget) {
    TIlpResult result;
    std::vector<int32_t> rowOf(static_cast<size_t>(cover.cells), 0);
    int rows = 0;
    for (int32_t c = 0; c < cover.cells; ++c)
        if (!done[static_cast<size_t>(c)]) rowOf[static_cast<size_t>(c)] = ++rows;

    glp_term_out(GLP_OFF);
    glp_prob* lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MIN);
    glp_add_rows(lp, rows);
    for (int i = 1; i <= rows; ++i) glp_set_row_bnds(lp, i, GLP_LO, 1.0, 0.0);
    const int ncols = static_cast<int>(columns.size());
    glp_add_cols(lp, ncols);
    std::vector<int> ia{0}, ja{0};
    std::vector<double> ar{0.0};
    for (int j = 0; j < ncols; ++j) {
        const int32_t p = columns[static_cast<size_t>(j)];
        glp_set_col_kind(lp, j + 1, GLP_BV);
        glp_set_obj_coef(lp, j + 1, static_cast<double>(Cost(cover.primes[static_cast<size_t>(p)], scale)));
        for (int32_t c : cover.cellsOf[static_cast<size_t>(p)]) {
            if (done[static_cast<size_t>(c)]) continue;
            ia.push_back(rowOf[static_cast<size_t>(c)]);
            ja.push_back(j + 1);
            ar.push_back(1.0);
        }
    }
    glp_load_matrix(lp, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());

    TIlpCallbackData data{&budget};
    // First the plain search, which proves most covers soon; if it does not
    // finish in half the time, a second run with the feasibility pump and
    // proximity search, which find good covers where the proof is out of reach.
    for (int round = 0; round < 2 && !result.optimal && !data.cancelled && !budget.Expired(); ++round) {
        glp_iocp parm;
        glp_init_iocp(&parm);
        parm.msg_lev = GLP_MSG_OFF;
        parm.presolve = GLP_ON;
        parm.cb_func = IlpCallback;
        parm.cb_info = &data;
        // GLPK looks at its clock between steps, and proximity search not at
        // the callback: both get less than what is left, so the whole stays in time.
        const double share = round == 0 ? 0.5 : 0.8;
        parm.tm_lim = static_cast<int>(std::clamp(budget.SecondsLeft() * 1000.0 * share, 1.0, 1e9));
        if (round == 1) {
            parm.fp_heur = GLP_ON;
            parm.ps_heur = GLP_ON;
            parm.ps_tm_lim = std::max(1, parm.tm_lim / 4);
        }
        const int status = glp_intopt(lp, &parm);
        const int mip = glp_mip_status(lp);
        if (mip != GLP_OPT && mip != GLP_FEAS) continue;
        std::vector<int32_t> chosen;
        for (int j = 0; j < ncols; ++j)
            if (glp_mip_col_val(lp, j + 1) > 0.5) chosen.push_back(columns[static_cast<size_t>(j)]);
        if (result.chosen.empty() || TotalCost(chosen, cover, scale) < TotalCost(result.chosen, cover, scale))
            result.chosen = std::move(chosen);
        result.optimal = status == 0 && mip == GLP_OPT;
    }
    result.cancelled = data.cancelled;
    glp_delete_prob(lp);
    // GLPK keeps an environment per thread; free it so a worker thread leaves nothing behind.
    glp_free_env();
    return result;
}

struct TCubes {
    std::vector<TCube> cubes;
    bool exact = false;
};

// The exact route: all primes, essential ones taken, the rest by GLPK.
// Returns nothing when the primes or the table are too large.
std::optional<TCubes> ExactCover(const TReduced& g, const TBudget& budget) {
    TCover cover;
    if (!TPrimeLister(g.k, budget).List(g.words, cover.primes)) return std::nullopt;
    // Cells numbered in row order.
    const size_t rows = size_t{1} << g.k;
    std::vector<int32_t> cellOf(rows, -1);
    for (size_t r = 0; r < rows; ++r)
        if ((g.words[r >> 6] >> (r & 63)) & 1) cellOf[r] = cover.cells++;
    int64_t incidence = 0;
    for (const TCube& c : cover.primes) incidence += int64_t{1} << (g.k - c.Literals());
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

// The heuristic route for functions too large to list the primes of: each
// cell not yet covered is grown into a prime, first towards cells not yet
// covered, then any way that stays inside the function.
TCubes ExpandCover(const TReduced& g, const TBudget& budget) {
    const int k = g.k;
    std::vector<uint64_t> open = g.words;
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
                    if (!AllOnes(k, g.words, other)) continue;
                    c.fixed &= ~(uint32_t{1} << b);
                    c.value &= c.fixed;
                }
            }
            ForCubeWords(k, c, [&](size_t w, uint64_t m) {
                covered += std::popcount(open[w] & m);
                open[w] &= ~m;
                return true;
            });
            result.cubes.push_back(c);
        }
    }
    return result;
}

TTerm TermOf(const TCube& c, const TReduced& g, int n, bool cnf) {
    TTerm t;
    for (int j = 0; j < g.k; ++j) {
        if (!((c.fixed >> j) & 1)) continue;
        const int variable = n - 1 - g.rowBit[static_cast<size_t>(j)];
        t.care |= uint32_t{1} << variable;
        if ((((c.value >> j) & 1) != 0) != cnf) t.positive |= uint32_t{1} << variable;
    }
    return t;
}

// Terms in reading order: by their literals, x1 before ¬x1 before x2.
bool ReadsBefore(const TTerm& a, const TTerm& b) {
    for (int i = 0; i < 32; ++i) {
        const bool ca = (a.care >> i) & 1, cb = (b.care >> i) & 1;
        if (ca != cb) return ca;
        if (!ca) continue;
        const bool pa = (a.positive >> i) & 1, pb = (b.positive >> i) & 1;
        if (pa != pb) return pa;
    }
    return false;
}

}  // namespace

TMinimalForm Minimize(const TBitFunction& f, bool cnf, std::chrono::milliseconds timeLimit, TProgress* progress) {
    const TBudget budget(timeLimit, progress);
    const int n = f.Variables();
    TMinimalForm form;
    form.cnf = cnf;
    form.variables = n;
    const TReduced g = Reduce(f, cnf, budget);
    const int64_t ones = CountOnes(g.words);
    if (ones == 0 || g.k == 0) {
        // A constant: no term, or one empty term.
        if (ones != 0) form.terms.push_back({});
        form.exact = true;
        return form;
    }
    std::optional<TCubes> cubes;
    if (g.k <= kPrimeVariables) cubes = ExactCover(g, budget);
    if (!cubes) cubes = ExpandCover(g, budget);
    if (cubes->cubes.size() > kMaxMinimalTerms)
        throw TruthError("Минимальная форма не строится: в ней больше " + std::to_string(kMaxMinimalTerms) + " членов");
    for (const TCube& c : cubes->cubes) {
        form.terms.push_back(TermOf(c, g, n, cnf));
        form.literals += c.Literals();
    }
    std::sort(form.terms.begin(), form.terms.end(), ReadsBefore);
    form.exact = cubes->exact;
    return form;
}

std::string MinimalFormText(const TMinimalForm& form, TNotation notation) {
    const bool course = notation == TNotation::Course;
    // A DNF of no term is 0; a CNF of no term is 1. An empty term is the other constant.
    const char* none = form.cnf ? (course ? "1" : "(x1~x1)") : (course ? "0" : "(x1+x1)");
    const char* empty = form.cnf ? (course ? "0" : "(x1+x1)") : (course ? "1" : "(x1~x1)");
    if (form.terms.empty()) return none;
    const char* join = form.cnf ? (course ? " ∧ " : "^") : (course ? " ∨ " : "v");
    const char* inner = form.cnf ? (course ? " ∨ " : "v") : (course ? "" : "^");
    std::string text;
    for (const TTerm& t : form.terms) {
        if (!text.empty()) text += join;
        if (t.care == 0) {
            text += empty;
            continue;
        }
        // The formula brackets every term; the course notation only sums of several literals.
        const bool bracket = !course || (form.cnf && t.Literals() > 1);
        if (bracket) text += "(";
        bool first = true;
        for (int i = 0; i < form.variables; ++i) {
            if (!((t.care >> i) & 1)) continue;
            if (!first) text += inner;
            first = false;
            if (!((t.positive >> i) & 1)) text += course ? "¬" : "!";
            text += 'x';
            text += std::to_string(i + 1);
        }
        if (bracket) text += ")";
    }
    return text;
}

TKarnaughLayout KarnaughLayout(int n) {
    if (n < 1 || n > 6) throw std::invalid_argument("a Karnaugh map has 1 to 6 variables");
    TKarnaughLayout k;
    k.variables = n;
    k.rowVars = n / 2;
    k.colVars = n - k.rowVars;
    for (uint32_t i = 0; i < (1u << k.rowVars); ++i) k.rowCodes.push_back(i ^ (i >> 1));
    for (uint32_t i = 0; i < (1u << k.colVars); ++i) k.colCodes.push_back(i ^ (i >> 1));
    return k;
}

}  // namespace truth
