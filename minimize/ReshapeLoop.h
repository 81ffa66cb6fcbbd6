// The reduce / expand / irredundant loop, written once over a way of testing
// containment. Used by ReshapeByCells.cpp and ReshapeByCubes.cpp only.
#pragma once

#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "minimize/Budget.h"
#include "minimize/Cube.h"
#include "minimize/CubeCalculus.h"

namespace truth::minimize {

/// What a way of testing containment gives the loop. `cubes` is the cover
/// as it stands, with dead cubes (kDeadCube) in it during a pass; `self` is
/// the index of the cube worked on. The poll may be called from long steps.
///   void Add(TCube), Remove(TCube): the cover gains or loses a cube.
///   bool Redundant(cubes, self, poll): the other cubes hold every one of it.
///   std::optional<TCube> Reduced(cubes, self, poll): the smallest cube
///       around the ones no other cube holds; none when there are none.
///   TCube Expanded(cubes, c, self): c (standing for cube self) grown into
///       a prime inside the allowed cells (the ones and the don't-cares).
///   kStepsPerReport: the steps between two reports of progress.
///   kStopsWithinRound: whether the time is checked at every step (for
///       steps that take long), or only between rounds.
template <class TContainment>
class TReshapeLoop {
public:
    TReshapeLoop(TContainment& test, const TBudget& budget, TBudget::TClock::time_point stopAt)
        : test_(test), budget_(budget), stopAt_(stopAt), poll_([this] { Check(current_); }) {}

    /// The cheapest cover seen, from `start` on.
    std::vector<TCube> Run(std::vector<TCube> start) {
        best_ = start;
        bestCost_ = CoverCost(best_);
        for (const TCube& c : start) test_.Add(c);
        cubes_ = std::move(start);
        try {
            // The first round makes every cube prime: its expansion runs whole.
            ExpandAll(false);
            timed_ = true;
            Irredundant();
            Keep();
            // Shrinking each cube to the cells only it holds frees the others
            // to grow in new directions. When a round gains nothing, the last
            // gasp: each cube shrunk on its own and regrown, the new primes
            // added and the redundant dropped; then rounds in a shuffled
            // order, until several in a row gain nothing.
            int idle = 0;
            while (idle < kIdleRounds && !Over()) {
                if (idle == 1) LastGasp();
                ReduceAll();
                ExpandAll(idle >= 2);
                Irredundant();
                idle = Keep() ? 0 : idle + 1;
            }
        } catch (const TOutOfTime&) {
            // Between two steps the cubes cover the function; they are all
            // primes outside a reduce and the expansion after it.
            if (prime_) {
                Compact();
                Keep();
            }
        }
        return std::move(best_);
    }

private:
    // Thrown at a step once the time is up, to end the loop with the best cover.
    struct TOutOfTime {};

    bool Over() const { return budget_.Expired() || TBudget::TClock::now() >= stopAt_; }

    // Keeps the cover when it is the cheapest yet.
    bool Keep() {
        Compact();
        const TCoverCost cost = CoverCost(cubes_);
        if (!(cost < bestCost_)) return false;
        best_ = cubes_;
        bestCost_ = cost;
        return true;
    }

    void Replace(size_t i, TCube c) {
        test_.Remove(cubes_[i]);
        test_.Add(c);
        cubes_[i] = c;
    }

    void ExpandAll(bool shuffled) {
        for (size_t i : ExpansionOrder(cubes_, shuffled, random_)) {
            if (Dead(i)) continue;
            Check(i);
            const TCube grown = test_.Expanded(cubes_, cubes_[i], i);
            if (!SameCube(grown, cubes_[i])) Replace(i, grown);
        }
        prime_ = true;
    }

    // Drops the cubes the others cover, dearest first.
    void Irredundant() {
        for (size_t i : CubesByLiterals(cubes_, true)) {
            if (Dead(i)) continue;
            Check(i);
            if (!test_.Redundant(cubes_, i, poll_)) continue;
            test_.Remove(cubes_[i]);
            Kill(i);
        }
        Compact();
    }

    // Shrinks each cube in turn to the cells only it holds; a cube without
    // such cells goes. Large cubes first, as they hold most.
    void ReduceAll() {
        prime_ = false;
        for (size_t i : CubesByLiterals(cubes_, false)) {
            if (Dead(i)) continue;
            Check(i);
            const std::optional<TCube> shrunk = test_.Reduced(cubes_, i, poll_);
            if (shrunk) {
                Replace(i, *shrunk);
            } else {
                test_.Remove(cubes_[i]);
                Kill(i);
            }
        }
        Compact();
    }

    // Every cube shrunk on its own against the whole cover and grown again:
    // the new primes are added, and the next irredundant keeps the cheapest.
    void LastGasp() {
        std::vector<TCube> added;
        for (size_t i = 0; i < cubes_.size(); ++i) {
            Check(i);
            const std::optional<TCube> shrunk = test_.Reduced(cubes_, i, poll_);
            if (!shrunk) continue;
            const TCube grown = test_.Expanded(cubes_, *shrunk, i);
            if (!SameCube(grown, cubes_[i])) added.push_back(grown);
        }
        SortUniqueCubes(added);
        for (const TCube& c : added) {
            test_.Add(c);
            cubes_.push_back(c);
        }
        Irredundant();
    }

    void Check(size_t i) {
        current_ = i;
        if (++steps_ % TContainment::kStepsPerReport == 0)
            budget_.Report(static_cast<int64_t>(i), static_cast<int64_t>(cubes_.size()));
        if (TContainment::kStopsWithinRound && timed_ && Over()) throw TOutOfTime{};
    }

    bool Dead(size_t i) const { return SameCube(cubes_[i], kDeadCube); }
    void Kill(size_t i) { cubes_[i] = kDeadCube; }
    void Compact() { DropDeadCubes(cubes_); }

    static constexpr int kIdleRounds = 6;

    TContainment& test_;
    const TBudget& budget_;
    TBudget::TClock::time_point stopAt_;
    std::vector<TCube> cubes_, best_;
    TCoverCost bestCost_;
    bool timed_ = false, prime_ = false;
    size_t current_ = 0;  // the cube being worked on, for the progress
    int64_t steps_ = 0;
    TPoll poll_;
    std::minstd_rand random_{20261215};
};

}  // namespace truth::minimize
