#include "solution/Quine.h"

#include <algorithm>
#include <array>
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
using TPetrickStep = TQuineSolution::TPetrickStep;
using TPrimeList = std::vector<int>;

// The cost compared between covers: literals, then terms.
struct TCost {
    int64_t literals = 0;
    int64_t terms = 0;
    auto operator<=>(const TCost&) const = default;
};

// A set of primes: one product of Petrick's method. Functions of up to six
// variables have far fewer primes than it holds (at most 92 cover a row).
class TPrimeSet {
public:
    static constexpr int kCapacity = 256;

    void Add(int p) { words_[static_cast<size_t>(p >> 6)] |= uint64_t{1} << (p & 63); }
    bool Has(int p) const { return (words_[static_cast<size_t>(p >> 6)] >> (p & 63)) & 1; }
    bool Meets(const TPrimeSet& o) const {
        for (size_t i = 0; i < kWords; ++i)
            if (words_[i] & o.words_[i]) return true;
        return false;
    }
    bool SubsetOf(const TPrimeSet& o) const {
        for (size_t i = 0; i < kWords; ++i)
            if (words_[i] & ~o.words_[i]) return false;
        return true;
    }
    TPrimeList List() const {
        TPrimeList list;
        for (size_t i = 0; i < kWords; ++i)
            for (uint64_t w = words_[i]; w != 0; w &= w - 1)
                list.push_back(static_cast<int>(i * 64) + std::countr_zero(w));
        return list;
    }
    TPrimeSet With(int p) const {
        TPrimeSet s = *this;
        s.Add(p);
        return s;
    }

private:
    static constexpr size_t kWords = kCapacity / 64;
    std::array<uint64_t, kWords> words_{};
};

TPrimeSet SetOf(const TPrimeList& primes) {
    TPrimeSet s;
    for (int p : primes) s.Add(p);
    return s;
}

// Products of one step of the expansion are listed (to print) up to this many.
constexpr size_t kMaxStepListed = 16;
// The expansion ends, not whole, at a step of more products than this.
constexpr size_t kMaxProducts = 2000;

// The products in the order they are written: each ascending, the products
// in ascending order of their primes.
std::vector<TPrimeSet> Sorted(std::vector<TPrimeSet> products) {
    std::vector<std::pair<TPrimeList, TPrimeSet>> keyed;
    keyed.reserve(products.size());
    for (const TPrimeSet& x : products) keyed.emplace_back(x.List(), x);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) products[i] = keyed[i].second;
    return products;
}

std::vector<TPrimeList> Lists(const std::vector<TPrimeSet>& products) {
    std::vector<TPrimeList> lists;
    for (const TPrimeSet& x : products) lists.push_back(x.List());
    return lists;
}

// Equal sums once, and a sum holding every prime of another left out, in the
// order the sums come.
std::vector<TPrimeList> AbsorbedFactors(const std::vector<TPrimeList>& sums) {
    std::vector<TPrimeList> unique;
    for (const TPrimeList& sum : sums)
        if (std::find(unique.begin(), unique.end(), sum) == unique.end()) unique.push_back(sum);
    std::vector<TPrimeSet> sets;
    for (const TPrimeList& sum : unique) sets.push_back(SetOf(sum));
    std::vector<TPrimeList> factors;
    for (size_t i = 0; i < unique.size(); ++i) {
        bool absorbed = false;
        for (size_t j = 0; j < unique.size() && !absorbed; ++j) absorbed = j != i && sets[j].SubsetOf(sets[i]);
        if (!absorbed) factors.push_back(unique[i]);
    }
    return factors;
}

struct TExpansion {
    std::vector<TPetrickStep> steps;
    std::vector<TPrimeSet> products;  // the last step's, when whole
    bool whole = true;
};

// Petrick's product multiplied out factor by factor, absorbing after each step.
// A product X that meets the factor stays as it is (X·P = X for P in X, and
// absorbs every X·Q); one that does not becomes X·P for each P of the factor,
// and such an X·P can only be absorbed by a product kept whole that holds P.
TExpansion Expand(const std::vector<TPrimeList>& factors) {
    TExpansion e;
    std::vector<TPrimeSet> current;
    for (int p : factors.front()) current.push_back(TPrimeSet().With(p));
    {
        TPetrickStep first;
        first.expandedCount = first.count = static_cast<int64_t>(current.size());
        if (current.size() <= kMaxStepListed) first.products = first.expanded = Lists(current);
        e.steps.push_back(std::move(first));
    }
    for (size_t k = 1; k < factors.size(); ++k) {
        const TPrimeList& factor = factors[k];
        const TPrimeSet f = SetOf(factor);
        TPetrickStep step;
        step.expandedCount = static_cast<int64_t>(current.size() * factor.size());
        if (static_cast<size_t>(step.expandedCount) <= kMaxStepListed)
            for (const TPrimeSet& x : current)
                for (int p : factor) step.expanded.push_back(x.With(p).List());
        std::vector<TPrimeSet> next;
        std::vector<std::vector<size_t>> keptWith(TPrimeSet::kCapacity);
        for (const TPrimeSet& x : current)
            if (x.Meets(f)) {
                for (int p : factor)
                    if (x.Has(p)) keptWith[static_cast<size_t>(p)].push_back(next.size());
                next.push_back(x);
            }
        const size_t kept = next.size();
        for (const TPrimeSet& x : current) {
            if (x.Meets(f)) continue;
            for (int p : factor) {
                const TPrimeSet y = x.With(p);
                bool absorbed = false;
                for (size_t i : keptWith[static_cast<size_t>(p)])
                    if (next[i].SubsetOf(y)) {
                        absorbed = true;
                        break;
                    }
                if (!absorbed) next.push_back(y);
            }
            if (next.size() - kept > kMaxProducts) break;
        }
        step.count = static_cast<int64_t>(next.size());
        if (next.size() > kMaxProducts) {
            // Too many to go on: the count is where it stopped, at least this.
            e.steps.push_back(std::move(step));
            e.whole = false;
            return e;
        }
        current = Sorted(std::move(next));
        if (current.size() <= kMaxStepListed) step.products = Lists(current);
        e.steps.push_back(std::move(step));
    }
    e.products = std::move(current);
    return e;
}

// The search for the cheapest irredundant covers of the minterms the core
// leaves open (at most 64, so a set of them is one word), by depth-first
// branching on the open minterm with the fewest covers, bounded below by
// the cost of minterms that no prime shares. Each irredundant cover is met
// once: a branch that has tried a prime goes on without it.
class TCoverSearch {
public:
    TCoverSearch(std::vector<uint64_t> covers, std::vector<int> cost, uint64_t all)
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
        TPrimeList primes;  // indices into the search's primes, ascending
        TCost cost;
    };

    // The cheapest cover, from `seed` (a cover known, or none). False when
    // more than `nodes` nodes were needed: the best is then the best found.
    bool Cheapest(int64_t nodes, const std::optional<TFound>& seed) {
        enumerate_ = false;
        found_.clear();
        if (seed) found_.push_back(*seed);
        return Run(nodes);
    }

    // Every cover of `cost`, which none is cheaper than, up to `most` of
    // them, in ascending order of their primes. False when there are more,
    // or more than `nodes` nodes were needed.
    bool AllOfCost(const TCost& cost, size_t most, int64_t nodes) {
        enumerate_ = true;
        limit_ = cost;
        most_ = most;
        found_.clear();
        const bool whole = Run(nodes);
        std::sort(found_.begin(), found_.end(), [](const TFound& a, const TFound& b) { return a.primes < b.primes; });
        return whole;
    }

    const std::vector<TFound>& Found() const { return found_; }

private:
    bool Run(int64_t nodes) {
        nodesLeft_ = nodes;
        chosen_.clear();
        std::fill(banned_.begin(), banned_.end(), 0);
        stopped_ = false;
        Visit(0, {});
        return !stopped_;
    }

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

    void Offer(const TCost& cost) {
        TFound f{chosen_, cost};
        std::sort(f.primes.begin(), f.primes.end());
        if (enumerate_) {
            if (cost != limit_) return;
            found_.push_back(std::move(f));
            if (found_.size() > most_) {
                found_.pop_back();
                stopped_ = true;
            }
            return;
        }
        if (found_.empty() || cost < found_.front().cost) found_.assign(1, std::move(f));
    }

    void Visit(uint64_t covered, TCost cost) {
        if (stopped_) return;
        if (--nodesLeft_ < 0) {
            stopped_ = true;
            return;
        }
        if (!Irredundant()) return;
        if (covered == all_) {
            Offer(cost);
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
        if (enumerate_ ? limit_ < bound : !found_.empty() && !(bound < found_.front().cost)) return;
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
            if (stopped_) break;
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
    bool enumerate_ = false;
    TCost limit_;
    size_t most_ = 0;
    int64_t nodesLeft_ = 0;
    bool stopped_ = false;
};

// Nodes of the search for the cheapest cover and for all covers of its cost,
// when the expansion is not whole.
constexpr int64_t kCheapestNodes = 2'000'000;
constexpr int64_t kAllNodes = 200'000;
// The most minimal forms kept when the expansion is not whole.
constexpr size_t kMaxMinimal = 1000;
// The minimiser proves its cover within this for up to six variables.
constexpr std::chrono::seconds kMinimizeLimit{10};
// The most forms a sentence names.
constexpr size_t kMaxNamed = 12;

std::string LiteralCount(int64_t k) { return CountText(k, "литерал", "литерала", "литералов"); }

// After "по": "по 1 литералу", "по 2 литерала", "по 5 литералов".
std::string LiteralsEach(int64_t k) {
    return PluralForm(k) == TPluralForm::One ? std::to_string(k) + " литералу" : LiteralCount(k);
}

std::string TermsEach(int64_t k, bool cnf) {
    return cnf ? CountText(k, "дизъюнкции", "дизъюнкции", "дизъюнкций")
               : CountText(k, "конъюнкции", "конъюнкции", "конъюнкций");
}

std::string PrimeName(int p) { return "P" + std::to_string(p + 1); }

std::string ProductName(const TPrimeList& primes) {
    std::string s;
    for (int p : primes) s += PrimeName(p);
    return s;
}

// The cover less the core: the product of Petrick's method it came from.
TPrimeList Product(const TPrimeList& cover, const TPrimeList& core) {
    TPrimeList rest;
    for (int p : cover)
        if (!std::binary_search(core.begin(), core.end(), p)) rest.push_back(p);
    return rest;
}

// "A, B и C", at most kMaxNamed of them, then how many more.
std::string NameList(const std::vector<TPrimeList>& covers, const TPrimeList& core) {
    std::string s;
    const size_t named = std::min(covers.size(), kMaxNamed);
    for (size_t i = 0; i < named; ++i) {
        const bool last = i + 1 == named && named == covers.size();
        s += (i == 0 ? "" : last ? " и " : ", ") + ProductName(Product(covers[i], core));
    }
    if (named < covers.size()) s += " и ещё " + std::to_string(covers.size() - named);
    return s;
}

TCost CostOf(const std::vector<TQuineCube>& primes, const TPrimeList& cover) {
    TCost c;
    for (int p : cover) c.literals += primes[static_cast<size_t>(p)].Literals();
    c.terms = static_cast<int64_t>(cover.size());
    return c;
}

std::string ChoiceText(const TQuineSolution& q) {
    const char* form = q.cnf ? "КНФ" : "ДНФ";
    if (q.minterms.empty())
        return q.cnf ? "Нулей у функции нет: минимальная КНФ равна 1."
                     : "Единиц у функции нет: минимальная ДНФ равна 0.";
    if (q.petrick.empty())
        return std::string("Ядро покрывает все наборы: тупиковая ") + form +
               " одна — само ядро, она и есть минимальная.";
    const TCost cost = CostOf(q.primes, q.minimal.front());
    // Whether some irredundant form as short in literals has more terms.
    bool byTerms = false;
    for (const TPrimeList& c : q.irredundant) {
        const TCost other = CostOf(q.primes, c);
        byTerms = byTerms || (other.literals == cost.literals && other.terms > cost.terms);
    }
    const size_t m = q.minimal.size();
    const std::string each =
        (m > 1 || !q.minimalWhole ? "по " + LiteralsEach(cost.literals) : LiteralCount(cost.literals)) +
        (byTerms ? " и " + TermsEach(cost.terms, q.cnf) : "");
    const std::string chosen = ProductName(Product(q.cover, q.core));
    std::string s;
    if (q.expansionWhole) {
        const auto k = static_cast<int64_t>(q.irredundant.size());
        s = "Получили " + CountText(k,
                                    std::string("тупиковую ") + form,
                                    std::string("тупиковые ") + form,
                                    std::string("тупиковых ") + form);
        if (k == 1) return s + ", она и есть минимальная (" + each + ").";
        if (static_cast<int64_t>(m) == k) s += ", и все они минимальные (" + each + ")";
        else
            s += ", из них " + CountText(static_cast<int64_t>(m), "минимальная", "минимальные", "минимальных") + " (" +
                 each + "): " + NameList(q.minimal, q.core);
    } else {
        if (q.minimalWhole)
            s = "Перебор покрытий даёт " +
                CountText(static_cast<int64_t>(m),
                          std::string("минимальную ") + form,
                          std::string("минимальные ") + form,
                          std::string("минимальных ") + form) +
                " (" + each + "): " + NameList(q.minimal, q.core);
        else
            s = std::string("Минимальных ") + form + " перебор нашёл " + std::to_string(m) + " (" + each +
                "), но закончить его не успел, и могут быть другие: " + NameList(q.minimal, q.core);
    }
    if (m == 1 && q.minimalWhole) return s + ".";
    return s + ". Годится любая минимальная, берём " + chosen + ".";
}

// Whether the cover's terms are the form's.
bool SameTerms(const TQuineSolution& q, const TPrimeList& cover, const TMinimalForm& form) {
    if (cover.size() != form.terms.size()) return false;
    for (int p : cover) {
        const TTerm t = q.primes[static_cast<size_t>(p)].Term(q.cnf);
        if (std::find(form.terms.begin(), form.terms.end(), t) == form.terms.end()) return false;
    }
    return true;
}

// The minimal forms when the expansion is not whole: the cheapest cover of
// the open minterms (Minimize's, when it proves it), then every cover of
// its cost, by the search.
void SearchMinimal(TQuineSolution& q, const TMinimalForm& minimal, const std::vector<bool>& inCore,
                   const std::vector<size_t>& openIndex) {
    // The primes outside the core that cover an open minterm.
    std::vector<int> rest;
    std::vector<uint64_t> covers;
    std::vector<int> cost;
    uint64_t all = 0;
    for (size_t j = 0; j < openIndex.size(); ++j) all |= uint64_t{1} << j;
    for (size_t p = 0; p < q.primes.size(); ++p) {
        if (inCore[p]) continue;
        uint64_t mask = 0;
        for (size_t j = 0; j < openIndex.size(); ++j)
            if (q.chart[p][openIndex[j]]) mask |= uint64_t{1} << j;
        if (mask == 0) continue;
        rest.push_back(static_cast<int>(p));
        covers.push_back(mask);
        cost.push_back(q.primes[p].Literals());
    }
    TCoverSearch::TFound seed;
    uint64_t seedCovers = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        const TTerm t = q.primes[static_cast<size_t>(rest[i])].Term(q.cnf);
        if (std::find(minimal.terms.begin(), minimal.terms.end(), t) == minimal.terms.end()) continue;
        seed.primes.push_back(static_cast<int>(i));
        seed.cost.literals += cost[i];
        seed.cost.terms += 1;
        seedCovers |= covers[i];
    }
    const bool seedCovering = seedCovers == all;
    const bool seedExact = minimal.exact && seedCovering && seed.primes.size() + q.core.size() == minimal.terms.size();
    TCoverSearch search(covers, cost, all);
    std::optional<TCost> optimum;
    std::optional<TCoverSearch::TFound> best;
    if (seedCovering) best = seed;
    if (seedExact) {
        optimum = seed.cost;
    } else {
        const bool proven = search.Cheapest(kCheapestNodes, best);
        if (!search.Found().empty()) best = search.Found().front();
        if (proven && best) optimum = best->cost;
    }
    auto toCover = [&](const TPrimeList& local) {
        TPrimeList cover = q.core;
        for (int i : local) cover.push_back(rest[static_cast<size_t>(i)]);
        std::sort(cover.begin(), cover.end());
        return cover;
    };
    q.minimalWhole = false;
    if (optimum) {
        q.minimalWhole = search.AllOfCost(*optimum, kMaxMinimal, kAllNodes);
        for (const auto& x : search.Found()) q.minimal.push_back(toCover(x.primes));
    }
    if (q.minimal.empty() && best) q.minimal.push_back(toCover(best->primes));
}

// The irredundant forms from Petrick's product multiplied out, the minimal
// ones among them, and the one taken.
void ChooseByPetrick(TQuineSolution& q, const TPartialFunction& f, const std::vector<bool>& inCore,
                     const std::vector<size_t>& openIndex) {
    q.factors = AbsorbedFactors(q.petrick);
    std::optional<TMinimalForm> minimized;
    auto minimal = [&]() -> const TMinimalForm& {
        if (!minimized) minimized = Minimize(f, q.cnf, kMinimizeLimit);
        return *minimized;
    };
    TExpansion e;
    if (q.primes.size() <= static_cast<size_t>(TPrimeSet::kCapacity)) e = Expand(q.factors);
    else e.whole = false;
    q.expansion = std::move(e.steps);
    q.expansionWhole = e.whole;
    if (e.whole) {
        for (const TPrimeSet& x : e.products) {
            TPrimeList cover = q.core;
            for (int p : x.List()) cover.push_back(p);
            std::sort(cover.begin(), cover.end());
            q.irredundant.push_back(std::move(cover));
        }
        TCost least = CostOf(q.primes, q.irredundant.front());
        for (const TPrimeList& c : q.irredundant) least = std::min(least, CostOf(q.primes, c));
        for (const TPrimeList& c : q.irredundant)
            if (CostOf(q.primes, c) == least) q.minimal.push_back(c);
    } else {
        SearchMinimal(q, minimal(), inCore, openIndex);
    }
    // The one Minimize gives, which the window and `minimize` show; else the first.
    size_t chosen = 0;
    if (q.minimal.size() > 1)
        for (size_t i = 0; i < q.minimal.size(); ++i)
            if (SameTerms(q, q.minimal[i], minimal())) {
                chosen = i;
                break;
            }
    q.cover = q.minimal[chosen];
    auto candidate = [&](const TPrimeList& cover) {
        TCandidate c;
        c.primes = Product(cover, q.core);
        c.literals = CostOf(q.primes, c.primes).literals;
        return c;
    };
    q.candidates.push_back(candidate(q.cover));
    for (size_t i = 0; i < q.minimal.size(); ++i)
        if (i != chosen) q.candidates.push_back(candidate(q.minimal[i]));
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
        // The empty form: the one irredundant form.
        q.irredundant = q.minimal = {{}};
        q.choice = ChoiceText(q);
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

    if (open.empty()) {
        // The core alone: the one irredundant form.
        q.irredundant = {q.core};
        q.minimal = {q.core};
        q.cover = q.core;
    } else {
        ChooseByPetrick(q, f, inCore, openIndex);
    }

    TMinimalForm form = empty;
    for (int p : q.cover) {
        form.terms.push_back(primes[static_cast<size_t>(p)].Term(cnf));
        form.literals += primes[static_cast<size_t>(p)].Literals();
    }
    q.literals = form.literals;
    q.text = MinimalFormText(form, TNotation::Course);
    q.choice = ChoiceText(q);
    return q;
}

}  // namespace truth
