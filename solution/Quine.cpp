#include "solution/Quine.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <optional>
#include <unordered_set>

#include "engine/TruthError.h"
#include "function/Texts.h"
#include "minimize/Minimize.h"

namespace truth {

namespace {

using TImplicant = TQuineSolution::TImplicant;
using TCandidate = TQuineSolution::TCandidate;

// The cost compared between covers: literals, then terms.
struct TCost {
    int64_t literals = 0;
    int64_t terms = 0;
    auto operator<=>(const TCost&) const = default;
};

// The search for the cheapest irredundant covers of the minterms the core
// leaves open (at most 64, so a set of them is one word), by depth-first
// branching on the open minterm with the fewest covers, bounded below by
// the cost of minterms that no prime shares.
class TCandidateSearch {
public:
    TCandidateSearch(std::vector<uint64_t> covers, std::vector<int> cost, uint64_t all)
        : covers_(std::move(covers)), cost_(std::move(cost)), all_(all), banned_(covers_.size(), 0) {
        for (int j = 0; j < 64; ++j) {
            if (!((all_ >> j) & 1)) continue;
            for (size_t p = 0; p < covers_.size(); ++p)
                if ((covers_[p] >> j) & 1) coveredBy_[j].push_back(static_cast<int>(p));
            // Cheaper primes first, then the wider ones: good covers come early.
            std::stable_sort(coveredBy_[j].begin(), coveredBy_[j].end(), [&](int a, int b) {
                if (cost_[a] != cost_[b]) return cost_[a] < cost_[b];
                return std::popcount(covers_[a]) > std::popcount(covers_[b]);
            });
        }
    }

    struct TFound {
        std::vector<int> primes;  // indices into the search's primes, ascending
        TCost cost;
    };

    // The `keep` cheapest irredundant covers, cheapest first, starting from
    // `seed` (a cover known, or none). With `optimum` (a proven least cost)
    // it ends as soon as `keep` covers of that cost are found. False when
    // more than `nodes` nodes were needed: the list is then what was found.
    bool Run(size_t keep, int64_t nodes, const std::optional<TFound>& seed, const std::optional<TCost>& optimum) {
        keep_ = keep;
        nodesLeft_ = nodes;
        optimum_ = optimum;
        found_.clear();
        if (seed) found_.push_back(*seed);
        chosen_.clear();
        std::fill(banned_.begin(), banned_.end(), 0);
        aborted_ = done_ = false;
        Visit(0, {});
        std::stable_sort(found_.begin(), found_.end(), [](const TFound& a, const TFound& b) {
            if (a.cost != b.cost) return a.cost < b.cost;
            return a.primes < b.primes;
        });
        return !aborted_;
    }

    const std::vector<TFound>& Found() const { return found_; }

private:
    // Whether every chosen prime still covers a minterm no other chosen one
    // does; adding primes only takes that away, so a failure prunes.
    bool Irredundant() const {
        for (size_t a = 0; a < chosen_.size(); ++a) {
            uint64_t others = 0;
            for (size_t b = 0; b < chosen_.size(); ++b)
                if (b != a) others |= covers_[static_cast<size_t>(chosen_[b])];
            if ((covers_[static_cast<size_t>(chosen_[a])] & ~others) == 0) return false;
        }
        return true;
    }

    bool Full() const { return found_.size() >= keep_; }
    const TCost& Worst() const { return found_.back().cost; }

    void Offer(const TCost& cost) {
        TFound f{chosen_, cost};
        std::sort(f.primes.begin(), f.primes.end());
        for (const TFound& x : found_)
            if (x.primes == f.primes) return;  // the seed again
        // found_ is kept sorted by cost, so its last is the bound.
        auto at = std::upper_bound(
            found_.begin(), found_.end(), cost, [](const TCost& c, const TFound& x) { return c < x.cost; });
        found_.insert(at, std::move(f));
        if (found_.size() > keep_) found_.pop_back();
        done_ = optimum_ && Full() && Worst() == *optimum_;
    }

    void Visit(uint64_t covered, TCost cost) {
        if (aborted_ || done_) return;
        if (--nodesLeft_ < 0) {
            aborted_ = true;
            return;
        }
        if (!Irredundant()) return;
        if (covered == all_) {
            if (!Full() || cost < Worst()) Offer(cost);
            return;
        }
        // The open minterm with the fewest allowed covers, and the lower bound
        // from minterms pairwise sharing no allowed prime.
        int branch = -1;
        size_t fewest = SIZE_MAX;
        uint64_t shared = 0;
        TCost bound = cost;
        for (uint64_t m = all_ & ~covered; m != 0; m &= m - 1) {
            const int j = std::countr_zero(m);
            size_t allowed = 0;
            int cheapest = INT32_MAX;
            uint64_t reach = 0;
            for (int p : coveredBy_[j]) {
                if (banned_[static_cast<size_t>(p)]) continue;
                ++allowed;
                cheapest = std::min(cheapest, cost_[static_cast<size_t>(p)]);
                reach |= covers_[static_cast<size_t>(p)];
            }
            if (allowed == 0) return;
            if (allowed < fewest) fewest = allowed, branch = j;
            if (!((shared >> j) & 1)) {
                bound.literals += cheapest;
                bound.terms += 1;
                shared |= reach;
            }
        }
        if (Full() && !(bound < Worst())) return;
        std::vector<int> tried;
        for (int p : coveredBy_[branch]) {
            if (banned_[static_cast<size_t>(p)]) continue;
            chosen_.push_back(p);
            Visit(covered | covers_[static_cast<size_t>(p)],
                  {cost.literals + cost_[static_cast<size_t>(p)], cost.terms + 1});
            chosen_.pop_back();
            // The covers holding p are all found: the next branches go without it.
            banned_[static_cast<size_t>(p)] = 1;
            tried.push_back(p);
            if (aborted_ || done_) break;
        }
        for (int p : tried) banned_[static_cast<size_t>(p)] = 0;
    }

    std::vector<uint64_t> covers_;
    std::vector<int> cost_;
    uint64_t all_;
    std::vector<int> coveredBy_[64];
    std::vector<char> banned_;
    std::vector<int> chosen_;
    std::vector<TFound> found_;
    size_t keep_ = 1;
    int64_t nodesLeft_ = 0;
    std::optional<TCost> optimum_;
    bool aborted_ = false;
    bool done_ = false;
};

// The most candidates shown when several covers cost the same.
constexpr size_t kMaxCandidates = 4;
// Nodes of the search for the candidates, and, when the minimiser did not
// prove its cover, for the cheapest cover alone.
constexpr int64_t kCandidateNodes = 200'000;
constexpr int64_t kCheapestNodes = 2'000'000;
// The minimiser proves its cover within this for up to six variables.
constexpr std::chrono::seconds kMinimizeLimit{10};
// Petrick's product and the open rows are written out up to this many.
constexpr size_t kMaxListed = 10;

std::string LiteralCount(int64_t k) { return CountText(k, "литерал", "литерала", "литералов"); }

std::string PrimeName(int p) { return "P" + std::to_string(p + 1); }

std::string ProductName(const std::vector<int>& primes) {
    std::string s;
    for (int p : primes) s += PrimeName(p);
    return s;
}

std::string RowList(const std::vector<int64_t>& rows) {
    std::string s;
    for (size_t i = 0; i < rows.size(); ++i) s += (i ? ", " : "") + std::to_string(rows[i] + 1);
    return s;
}

std::string ChoiceText(const TQuineSolution& q, const std::vector<int64_t>& open, bool compared) {
    const char* form = q.cnf ? "КНФ" : "ДНФ";
    if (q.minterms.empty())
        return q.cnf ? "Нулей у функции нет: минимальная КНФ равна 1."
                     : "Единиц у функции нет: минимальная ДНФ равна 0.";
    if (open.empty()) return std::string("Ядро покрывает все наборы: оно и есть минимальная ") + form + ".";
    std::string s;
    const bool listed = open.size() <= kMaxListed;
    if (q.core.empty())
        s = listed ? (open.size() == 1 ? "Ядро пусто, покрыть надо набор " : "Ядро пусто, покрыть надо наборы ") +
                         RowList(open) + "."
                   : "Ядро пусто, покрыть надо все " +
                         CountText(static_cast<int64_t>(open.size()), "набор", "набора", "наборов") + ".";
    else
        s = listed ? (open.size() == 1 ? "Ядро не покрывает набор " : "Ядро не покрывает наборы ") + RowList(open) + "."
                   : "Ядро не покрывает " + CountText(static_cast<int64_t>(open.size()), "набор", "набора", "наборов") +
                         ".";
    // Equal sums are one factor of the product.
    std::vector<std::vector<int>> sums;
    for (const auto& sum : q.petrick)
        if (std::find(sums.begin(), sums.end(), sum) == sums.end()) sums.push_back(sum);
    if (sums.size() <= kMaxListed) {
        s += " По методу Петрика: ";
        for (const auto& sum : sums) {
            if (sum.size() == 1) {
                s += PrimeName(sum[0]);
                continue;
            }
            s += "(";
            for (size_t i = 0; i < sum.size(); ++i) s += (i ? " ∨ " : "") + PrimeName(sum[i]);
            s += ")";
        }
        s += ".";
    } else {
        s += " По методу Петрика это произведение " +
             CountText(static_cast<int64_t>(sums.size()), "суммы", "сумм", "сумм") + ".";
    }
    const auto& c = q.candidates;
    const TCandidate& best = c.front();
    const std::string bestName = ProductName(best.primes);
    // Without the next cover to compare with, the best alone.
    if (!compared || c.size() == 1) return s + " Дешевле всего " + bestName + ": " + LiteralCount(best.literals) + ".";
    const TCandidate& next = c[1];
    if (next.literals == best.literals && next.primes.size() == best.primes.size()) {
        s += " Дешевле всего ";
        for (size_t i = 0; i < c.size(); ++i)
            s += (i == 0 ? "" : i + 1 == c.size() ? " и " : ", ") + ProductName(c[i].primes);
        const int64_t k = best.literals;
        const bool dative = PluralForm(k) == TPluralForm::One;
        s += ", по " + (dative ? std::to_string(k) + " литералу" : LiteralCount(k)) + "; берём " + bestName + ".";
        return s;
    }
    if (next.literals != best.literals)
        return s + " Дешевле всего " + bestName + ": " + LiteralCount(best.literals) + " против " +
               std::to_string(next.literals) + " у " + ProductName(next.primes) + ".";
    const char* one = q.cnf ? "дизъюнкция" : "конъюнкция";
    const char* few = q.cnf ? "дизъюнкции" : "конъюнкции";
    const char* many = q.cnf ? "дизъюнкций" : "конъюнкций";
    return s + " Дешевле всего " + bestName + ": " + LiteralCount(best.literals) + ", как у " +
           ProductName(next.primes) + ", но " + CountText(static_cast<int64_t>(best.primes.size()), one, few, many) +
           " против " + std::to_string(next.primes.size()) + ".";
}

}  // namespace

TMinimalForm CoverForm(const TQuineSolution& q, int n) {
    TMinimalForm form{q.cnf, n, {}, 0, true};
    for (int p : q.cover) {
        form.terms.push_back(q.primes.at(static_cast<size_t>(p)).Term(q.cnf));
        form.literals += form.terms.back().Literals();
    }
    return form;
}

TQuineSolution SolveQuine(const TBitFunction& f, bool cnf) { return SolveQuine(TPartialFunction(f), cnf); }

TQuineSolution SolveQuine(const TPartialFunction& f, bool cnf) {
    const int n = f.Variables();
    if (n < 1 || n > kMaxSolutionVariables)
        throw TruthError("Метод Квайна–Мак-Класки расписывается для функций от 1 до " +
                         std::to_string(kMaxSolutionVariables) + " переменных, а переменных " + std::to_string(n));
    TQuineSolution q;
    q.cnf = cnf;
    for (int64_t r = 0; r < f.Rows(); ++r) {
        if (!f.Specified(r)) q.dontCares.push_back(r);
        else if (f.At(r) != cnf) q.minterms.push_back(r);
    }
    const TMinimalForm empty{cnf, n, {}, 0, true};
    if (q.minterms.empty()) {
        q.choice = ChoiceText(q, {}, true);
        q.text = MinimalFormText(empty, TNotation::Course);
        return q;
    }

    // Stage 0: the minterms and the unspecified rows, grouped by their number of ones.
    {
        TQuineSolution::TStage stage;
        stage.groups.resize(static_cast<size_t>(n + 1));
        for (int64_t r = 0; r < f.Rows(); ++r) {
            const bool free = !f.Specified(r);
            if (!free && f.At(r) == cnf) continue;
            const TQuineCube c = TQuineCube::OfRow(n, r);
            stage.groups[static_cast<size_t>(c.Ones())].push_back({c, {}, false, free});
        }
        q.stages.push_back(std::move(stage));
    }
    // Each further stage glues the cubes of neighbouring groups that differ
    // in one fixed variable.
    for (int k = 1; k <= n; ++k) {
        auto& before = q.stages.back().groups;
        TQuineSolution::TStage stage;
        stage.groups.resize(static_cast<size_t>(n - k + 1));
        std::unordered_set<uint32_t> seen;
        bool any = false;
        for (size_t g = 0; g + 1 < before.size(); ++g) {
            for (TImplicant& a : before[g]) {
                for (TImplicant& b : before[g + 1]) {
                    const TQuineCube& x = a.cube;
                    const TQuineCube& y = b.cube;
                    const uint32_t diff = x.value ^ y.value;
                    if (x.care != y.care || !std::has_single_bit(diff)) continue;
                    a.glued = b.glued = true;
                    any = true;
                    const TQuineCube glued{n, x.care & ~diff, x.value & ~diff};
                    if (!seen.insert(glued.care << 8 | glued.value).second) continue;
                    stage.groups[g].push_back({glued, {x, y}, false, a.unspecified && b.unspecified});
                }
            }
        }
        if (!any) break;
        q.stages.push_back(std::move(stage));
    }

    // The primes, the chart and the core; a prime of unspecified rows only
    // covers nothing that must be covered.
    std::vector<TQuineCube>& primes = q.primes;
    for (const TQuineSolution::TStage& stage : q.stages)
        for (const auto& group : stage.groups)
            for (const TImplicant& imp : group)
                if (!imp.glued) (imp.unspecified ? q.dropped : primes).push_back(imp.cube);
    const size_t rows = q.minterms.size();
    q.chart.assign(primes.size(), std::vector<bool>(rows, false));
    for (size_t p = 0; p < primes.size(); ++p)
        for (size_t m = 0; m < rows; ++m) q.chart[p][m] = primes[p].Covers(q.minterms[m]);
    std::vector<bool> inCore(primes.size(), false);
    for (size_t m = 0; m < rows; ++m) {
        int only = -1, count = 0;
        for (size_t p = 0; p < primes.size(); ++p)
            if (q.chart[p][m]) ++count, only = static_cast<int>(p);
        if (count == 1) inCore[static_cast<size_t>(only)] = true;
    }
    for (size_t p = 0; p < primes.size(); ++p)
        if (inCore[p]) q.core.push_back(static_cast<int>(p));

    // What the core leaves open, and Petrick's sums over it.
    std::vector<int64_t> open;
    std::vector<size_t> openIndex;
    for (size_t m = 0; m < rows; ++m) {
        bool covered = false;
        for (int p : q.core) covered = covered || q.chart[static_cast<size_t>(p)][m];
        if (covered) continue;
        open.push_back(q.minterms[m]);
        openIndex.push_back(m);
        std::vector<int> sum;
        for (size_t p = 0; p < primes.size(); ++p)
            if (q.chart[p][m]) sum.push_back(static_cast<int>(p));
        q.petrick.push_back(std::move(sum));
    }

    bool compared = true;
    if (!open.empty()) {
        // The primes outside the core that cover an open minterm.
        std::vector<int> rest;
        std::vector<uint64_t> covers;
        std::vector<int> cost;
        uint64_t all = 0;
        for (size_t j = 0; j < openIndex.size(); ++j) all |= uint64_t{1} << j;
        for (size_t p = 0; p < primes.size(); ++p) {
            if (inCore[p]) continue;
            uint64_t mask = 0;
            for (size_t j = 0; j < openIndex.size(); ++j)
                if (q.chart[p][openIndex[j]]) mask |= uint64_t{1} << j;
            if (mask == 0) continue;
            rest.push_back(static_cast<int>(p));
            covers.push_back(mask);
            cost.push_back(primes[p].Literals());
        }
        // The minimiser's proven cover is where the search starts: its cost
        // bounds the search from the first node, and the search then ends
        // once enough covers of that cost are found.
        const TMinimalForm minimal = Minimize(f, cnf, kMinimizeLimit);
        std::optional<TCandidateSearch::TFound> seed = TCandidateSearch::TFound{};
        for (size_t i = 0; i < rest.size(); ++i) {
            const TTerm t = primes[static_cast<size_t>(rest[i])].Term(cnf);
            if (std::find(minimal.terms.begin(), minimal.terms.end(), t) == minimal.terms.end()) continue;
            seed->primes.push_back(static_cast<int>(i));
            seed->cost.literals += cost[i];
            seed->cost.terms += 1;
        }
        uint64_t seedCovers = 0;
        for (int i : seed->primes) seedCovers |= covers[static_cast<size_t>(i)];
        const bool seedExact =
            minimal.exact && seedCovers == all && seed->primes.size() + q.core.size() == minimal.terms.size();
        if (seedCovers != all) seed.reset();
        std::optional<TCost> optimum;
        if (seedExact) optimum = seed->cost;
        TCandidateSearch search(covers, cost, all);
        // Whether the list is whole: the cheapest covers, and the next one.
        const bool whole = search.Run(kMaxCandidates, kCandidateNodes, seed, optimum);
        if (!whole && !seedExact) search.Run(1, kCheapestNodes, seed, std::nullopt);
        const auto& found = search.Found();
        // Every cover as cheap as the best, or, when the search saw them all,
        // the best and the next one to compare with.
        for (const auto& x : found) {
            if (x.cost != found.front().cost) break;
            TCandidate c;
            for (int i : x.primes) c.primes.push_back(rest[static_cast<size_t>(i)]);
            c.literals = x.cost.literals;
            q.candidates.push_back(std::move(c));
        }
        compared = whole || q.candidates.size() > 1;
        if (q.candidates.size() == 1 && found.size() > 1 && whole) {
            TCandidate c;
            for (int i : found[1].primes) c.primes.push_back(rest[static_cast<size_t>(i)]);
            c.literals = found[1].cost.literals;
            q.candidates.push_back(std::move(c));
        }
    }

    q.cover = q.core;
    if (!q.candidates.empty())
        q.cover.insert(q.cover.end(), q.candidates[0].primes.begin(), q.candidates[0].primes.end());
    std::sort(q.cover.begin(), q.cover.end());
    TMinimalForm form = empty;
    for (int p : q.cover) {
        form.terms.push_back(primes[static_cast<size_t>(p)].Term(cnf));
        form.literals += primes[static_cast<size_t>(p)].Literals();
    }
    SortTerms(form.terms);
    q.literals = form.literals;
    q.text = MinimalFormText(form, TNotation::Course);
    q.choice = ChoiceText(q, open, compared);
    return q;
}

}  // namespace truth
