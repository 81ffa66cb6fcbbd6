// Covers of one cover problem found by searches side by side, merged: the
// primes of the best few of them, solved exactly by GLPK over those columns
// alone. The searches end in different local optima; a cover mixing them
// is often cheaper than each.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "minimize/Budget.h"
#include "minimize/CoverProblem.h"

namespace truth::minimize {

/// What the searches share: the cover each one holds now, the cheapest
/// distinct covers seen, and the cheapest merged cover. Safe to use from
/// several threads at once.
class TCoverPool {
public:
    /// For `searches` searches over the cells not `skip`, all starting from
    /// `start` (a cover of them).
    TCoverPool(const TCoverProblem& cover, const std::vector<char>& skip, int64_t scale, int searches,
               const std::vector<int32_t>& start);

    /// The cover search `search` holds now.
    void Offer(int search, const std::vector<int32_t>& chosen);
    /// A merged cover cheaper than `cost` that search `search` has not had
    /// yet: true when it filled `chosen` with it.
    bool Take(int search, int64_t cost, std::vector<int32_t>& chosen);
    /// What one merge made.
    struct TMerge {
        bool cheaper = false;  // than every cover of the pool; `Take` hands it out
        bool optimal = false;  // among its columns
    };
    /// One merge: GLPK over the primes of the covers held and seen and the
    /// columns `more`, until the budget ends, from the cheapest cover of the
    /// pool. A stop asked through the budget throws TCancelled.
    TMerge Merge(const std::vector<int32_t>& more, const TBudget& budget);
    /// The cheapest cover so far, and its cost.
    std::vector<int32_t> Best() const;
    int64_t BestCost() const;

private:
    // The columns of a merge: the union of these covers' primes.
    std::vector<int32_t> Union() const;
    void Remember(const std::vector<int32_t>& chosen, int64_t cost);

    const TCoverProblem& cover_;
    const std::vector<char>& skip_;
    const int64_t scale_;
    mutable std::mutex lock_;
    std::vector<std::vector<int32_t>> held_;                      // per search
    std::vector<std::pair<int64_t, std::vector<int32_t>>> seen_;  // the cheapest distinct, sorted primes
    std::vector<int32_t> best_, merged_;                          // the cheapest of all, and of the merges
    int64_t bestCost_ = 0, mergedCost_ = 0;
    uint64_t version_ = 0;         // of merged_: the merges that gained
    std::vector<uint64_t> taken_;  // per search, the version it had
};

/// Merges one after another, each of at most `each`, until the budget ends
/// or `quit` is set: over the pool's covers, the columns of least reduced
/// cost in the relaxation of the problem over `columns` (a fixed share of
/// them) and a share of the others drawn at random by `seed`, which grows
/// while GLPK proves the merges quickly. `gained` is called after each
/// merge that found a cover cheaper than the pool's. A stop asked through
/// the budget throws TCancelled.
void MergeRepeatedly(TCoverPool& pool, const std::vector<int32_t>& columns, const TCoverProblem& cover,
                     const std::vector<char>& skip, int64_t scale, const TBudget& budget,
                     std::chrono::milliseconds each, const std::atomic<bool>* quit, const std::function<void()>& gained,
                     uint32_t seed);

}  // namespace truth::minimize
