/*
 * Combines the covers that several searches hold into cheaper ones. Offer puts a search's cover
 * into a pool guarded by one lock; Merge copies the pool's columns under that lock, solves over
 * them with the lock released, and publishes the result only if it beats the cheapest cover of
 * that moment. Take hands a published cover to a search at most once, by comparing version
 * numbers. MergeRepeatedly runs Merge in a loop, adds columns chosen by reduced cost and at
 * random, and adapts the number drawn to how quickly each merge is proven.
 */
#include "minimize/MergeCovers.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <unordered_map>
#include <utility>

#include "minimize/IlpCover.h"

namespace truth::minimize {

namespace {

// The cheapest distinct covers kept for the merges beside those the
// searches hold now.
constexpr size_t kSeenCovers = 4;
// Of the columns beyond the covers, in 1/1024: the share of least reduced
// cost always taken, and the share of the others drawn at first, at least
// and at most. The drawn share grows while GLPK proves a merge within a
// quarter of its time, and shrinks when it does not prove it.
constexpr uint32_t kLeastReducedShare = 350;
constexpr uint32_t kFirstDrawn = 512, kLeastDrawn = 64, kMostDrawn = 1024;
// The cut is no larger than kLeastDrawn: the subtraction is unsigned, and at the least share 64 -
// 64 gives 0, which the lower limit lifts back to 64, where a larger cut would wrap round.
constexpr uint32_t kDrawnGrowth = 32, kDrawnCut = 64;

// Equal sets of primes become equal vectors, which the duplicate check in Remember relies on.
std::vector<int32_t> Sorted(std::vector<int32_t> chosen) {
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

}  // namespace

// Keeps references to `cover` and `skip`, so both must outlive the pool. best_ is declared before
// bestCost_ and held_ before taken_, since each second one is initialised from the first.
TCoverPool::TCoverPool(const TCoverProblem& cover, const std::vector<char>& skip, int64_t scale, int searches,
                       const std::vector<int32_t>& start)
    : cover_(cover),
      skip_(skip),
      scale_(scale),
      held_(static_cast<size_t>(std::max(searches, 1)), Sorted(start)),
      best_(Sorted(start)),
      bestCost_(TotalCost(best_, cover, scale)),
      taken_(held_.size(), 0) {
    Remember(best_, bestCost_);
}

// The caller holds the lock (the constructor needs none) and passes sorted primes.
void TCoverPool::Remember(const std::vector<int32_t>& chosen, int64_t cost) {
    for (const auto& [_, other] : seen_)
        if (other == chosen) return;
    seen_.emplace_back(cost, chosen);
    std::stable_sort(seen_.begin(), seen_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The newcomer is in the list by now, so it may be the one to go: with costs 10, 12, 12, 15 a
    // new 12 pushes out the 15, while a new 15 sorts behind the old one and is dropped itself.
    if (seen_.size() > kSeenCovers) seen_.pop_back();
}

void TCoverPool::Offer(int search, const std::vector<int32_t>& chosen) {
    std::vector<int32_t> sorted = Sorted(chosen);
    const int64_t cost = TotalCost(sorted, cover_, scale_);
    const std::lock_guard guard(lock_);
    if (search < 0 || static_cast<size_t>(search) >= held_.size()) return;
    Remember(sorted, cost);
    if (cost < bestCost_) {
        best_ = sorted;
        bestCost_ = cost;
    }
    // Replaced even by a dearer cover, since a search may move uphill; best_ and seen_ keep the
    // cheaper ones.
    held_[static_cast<size_t>(search)] = std::move(sorted);
}

bool TCoverPool::Take(int search, int64_t cost, std::vector<int32_t>& chosen) {
    const std::lock_guard guard(lock_);
    if (search < 0 || static_cast<size_t>(search) >= taken_.size() || taken_[static_cast<size_t>(search)] == version_)
        return false;
    // Marked before the cost is compared: a search that already holds something as cheap is not
    // offered this version again, even if its own cost rises later.
    taken_[static_cast<size_t>(search)] = version_;
    if (version_ == 0 || mergedCost_ >= cost) return false;
    chosen = merged_;
    return true;
}

// Takes no lock itself: the mutex is not recursive and Merge already holds it here.
std::vector<int32_t> TCoverPool::Union() const {
    std::vector<int32_t> all;
    for (const std::vector<int32_t>& held : held_) all.insert(all.end(), held.begin(), held.end());
    for (const auto& [_, seen] : seen_) all.insert(all.end(), seen.begin(), seen.end());
    return Sorted(std::move(all));
}

TCoverPool::TMerge TCoverPool::Merge(const std::vector<int32_t>& more, const TBudget& budget) {
    TMerge merge;
    std::vector<int32_t> columns, from;
    int64_t fromCost = 0;
    {
        const std::lock_guard guard(lock_);
        columns = Union();
        columns.insert(columns.end(), more.begin(), more.end());
        columns = Sorted(std::move(columns));
        from = best_;
        fromCost = bestCost_;
    }
    std::unordered_map<int32_t, int> columnOf;
    for (size_t j = 0; j < columns.size(); ++j) columnOf.emplace(columns[j], static_cast<int>(j));
    // The cover to beat, as GLPK's columns: only a cover of every open cell
    // (GLPK does not check one handed to it).
    std::vector<int> start;
    std::vector<char> held(skip_);
    for (int32_t p : from) {
        // The lookup cannot fail: a new best_ is also remembered, and ties sort behind it, so it
        // stays first in seen_ and its primes are in the union.
        start.push_back(columnOf.at(p));
        for (int32_t c : cover_.cellsOf[static_cast<size_t>(p)]) held[static_cast<size_t>(c)] = 1;
    }
    if (std::count(held.begin(), held.end(), 0) != 0) start.clear();
    const TIlpResult ilp = SolveIlp(columns, cover_, skip_, scale_, start, budget, true);
    if (ilp.cancelled) throw TCancelled();
    // Set before the early returns, so that the caller learns of a proof even when nothing cheaper
    // came out.
    merge.optimal = ilp.optimal;
    if (ilp.chosen.empty()) return merge;
    std::vector<int32_t> chosen = Sorted(ilp.chosen);
    const int64_t cost = TotalCost(chosen, cover_, scale_);
    if (cost >= fromCost) return merge;
    const std::lock_guard guard(lock_);
    Remember(chosen, cost);
    // Compared again because an Offer may have lowered the best during the solve: from 100, a
    // merge of 95 is remembered for later unions but not published if a 93 arrived meanwhile.
    if (cost >= bestCost_) return merge;
    best_ = chosen;
    bestCost_ = cost;
    merged_ = std::move(chosen);
    mergedCost_ = cost;
    ++version_;
    merge.cheaper = true;
    return merge;
}

std::vector<int32_t> TCoverPool::Best() const {
    const std::lock_guard guard(lock_);
    return best_;
}

// Locked apart from Best, so between the two calls another thread may change the cover the cost
// belongs to.
int64_t TCoverPool::BestCost() const {
    const std::lock_guard guard(lock_);
    return bestCost_;
}

void MergeRepeatedly(TCoverPool& pool, const std::vector<int32_t>& columns, const TCoverProblem& cover,
                     const std::vector<char>& skip, int64_t scale, const TBudget& budget,
                     std::chrono::milliseconds each, const std::atomic<bool>* quit, const std::function<void()>& gained,
                     uint32_t seed) {
    using TClock = TBudget::TClock;
    const auto over = [&] { return budget.Expired() || (quit && quit->load()); };
    // The columns by their reduced cost in the relaxation, least first; in
    // their order when it is not solved in time.
    std::vector<int32_t> ranked = columns;
    // Stays 0 when the relaxation gives no reduced costs; every column is then left to the random
    // draw.
    size_t always = 0;
    const TRelaxation relaxed = SolveRelaxation(columns, cover, skip, scale, budget);
    if (budget.StopAsked(0, 1)) throw TCancelled();
    if (relaxed.reducedCost.size() == columns.size()) {
        std::vector<size_t> order(columns.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return relaxed.reducedCost[a] < relaxed.reducedCost[b];
        });
        for (size_t j = 0; j < order.size(); ++j) ranked[j] = columns[order[j]];
        // Rounded down: of 3000 columns, 3000 * 350 / 1024 gives the first 1025.
        always = columns.size() * kLeastReducedShare / 1024;
    }
    std::minstd_rand random(seed);
    uint32_t drawn = kFirstDrawn;
    std::vector<int32_t> more;
    while (!over()) {
        more.assign(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(always));
        for (size_t j = always; j < ranked.size(); ++j)
            if (random() % 1024 < drawn) more.push_back(ranked[j]);
        const auto began = TClock::now();
        const TCoverPool::TMerge merge = pool.Merge(more, budget.Until(began + each));
        if (merge.cheaper && gained) gained();
        // A merge proven in more than a quarter of its time leaves the share as it is.
        if (merge.optimal && TClock::now() - began < each / 4) drawn = std::min(kMostDrawn, drawn + kDrawnGrowth);
        else if (!merge.optimal) drawn = std::max(kLeastDrawn, drawn - kDrawnCut);
    }
}

}  // namespace truth::minimize
