/*
 * Improves a set cover by repeated small changes: a step drops a random chosen column and its
 * neighbours, covers the opened cells again greedily, sheds columns made spare, then keeps or
 * undoes the lot by its change in cost. The driver repeats such steps and copies the choice
 * whenever the search's cost falls below the best so far. The steps share cover counts and list
 * positions that match the chosen list only while each change goes through Add and Remove. The
 * starting choice must already cover the cells not done, because a step repairs only cells it
 * opened itself.
 */
#include "minimize/CoverSearch.h"

#include <algorithm>
#include <random>

namespace truth::minimize {

namespace {

class TCoverSearch {
public:
    TCoverSearch(const TCoverProblem& cover, const std::vector<char>& done, int64_t scale, std::vector<int32_t> chosen)
        : cover_(cover),
          scale_(scale),
          columnsOf_(static_cast<size_t>(cover.cells)),
          times_(static_cast<size_t>(cover.cells), 0),
          at_(cover.primes.size(), -1),
          stamp_(cover.primes.size(), 0),
          cellStamp_(static_cast<size_t>(cover.cells), 0) {
        // Each column's open cells, once: the steps read them many times.
        if (std::any_of(done.begin(), done.end(), [](char d) { return d != 0; })) {
            open_.resize(cover.primes.size());
            for (size_t p = 0; p < cover.primes.size(); ++p)
                for (int32_t c : cover.cellsOf[p])
                    if (!done[static_cast<size_t>(c)]) open_[p].push_back(c);
            cells_ = &open_;
        } else {
            // With nothing done the problem's own lists serve as they are, which saves a copy.
            cells_ = &cover.cellsOf;
        }
        for (size_t p = 0; p < cover.primes.size(); ++p)
            for (int32_t c : cover.cellsOf[p])
                if (!done[static_cast<size_t>(c)])
                    columnsOf_[static_cast<size_t>(c)].push_back(static_cast<int32_t>(p));
        // A column listed twice in the start is entered once; a second entry would count its cells
        // twice and leave a stale place in chosen_.
        for (int32_t p : chosen)
            if (at_[static_cast<size_t>(p)] < 0) Add(p);
    }

    // One ruin and repair; whether it was kept.
    bool Step() {
        if (chosen_.empty()) return false;
        const int32_t first = chosen_[random_() % chosen_.size()];
        // The column and its chosen neighbours, now and then theirs too.
        std::vector<int32_t> ruined{first};
        ++stamp;
        stamp_[static_cast<size_t>(first)] = stamp;
        // One step in four, on average, takes the second ring.
        const size_t rings = random_() % 4 == 0 ? 2 : 1;
        for (size_t ring = 0, from = 0; ring < rings; ++ring) {
            const size_t to = ruined.size();
            // `from` carries over between rings, so the second ring starts at the columns the
            // first one added; `to` is fixed beforehand so that a ring does not run on into its
            // own finds.
            for (; from < to; ++from)
                for (int32_t c : Cells(ruined[from]))
                    for (int32_t p : columnsOf_[static_cast<size_t>(c)])
                        if (at_[static_cast<size_t>(p)] >= 0 && stamp_[static_cast<size_t>(p)] != stamp) {
                            stamp_[static_cast<size_t>(p)] = stamp;
                            ruined.push_back(p);
                        }
        }
        int64_t delta = 0;
        for (int32_t p : ruined) {
            Remove(p);
            delta -= ColumnCost(cover_, p, scale_);
        }
        // The open cells, covered again.
        std::vector<int32_t> open;
        // This waits until all ruined columns are out: only then does a zero count mean that no
        // remaining column holds the cell. The stamp keeps a cell shared by two ruined columns
        // from being listed twice.
        ++stamp;
        for (int32_t p : ruined)
            for (int32_t c : Cells(p))
                if (times_[static_cast<size_t>(c)] == 0 && cellStamp_[static_cast<size_t>(c)] != stamp) {
                    cellStamp_[static_cast<size_t>(c)] = stamp;
                    open.push_back(c);
                }
        std::vector<int32_t> added;
        // The factor settles near ties only. With scale 100, four new cells for two literals rate
        // 4/201 = 0.01990 and two for one literal 2/101 = 0.01980; that gap of 0.5% is beyond the
        // 0.1% jitter.
        std::uniform_real_distribution<double> jitter(1.0, 1.001);
        while (true) {
            std::erase_if(open, [&](int32_t c) { return times_[static_cast<size_t>(c)] > 0; });
            if (open.empty()) break;
            int32_t best = -1;
            double bestRate = 0;
            ++stamp;
            for (int32_t c : open)
                for (int32_t p : columnsOf_[static_cast<size_t>(c)]) {
                    // A column turns up once for each open cell it holds, but its gain already
                    // counts them all, so it is rated once a round.
                    if (stamp_[static_cast<size_t>(p)] == stamp) continue;
                    stamp_[static_cast<size_t>(p)] = stamp;
                    int64_t gain = 0;
                    for (int32_t d : Cells(p)) gain += times_[static_cast<size_t>(d)] == 0;
                    const double rate = static_cast<double>(gain) / static_cast<double>(ColumnCost(cover_, p, scale_)) *
                                        jitter(random_);
                    if (rate > bestRate) bestRate = rate, best = p;
                }
            if (best < 0) break;  // a cell no column holds: nothing to repair
            Add(best);
            added.push_back(best);
            delta += ColumnCost(cover_, best, scale_);
        }
        // The columns made spare, dearest first: the new ones and those
        // sharing a cell with them.
        std::vector<int32_t> near(added);
        ++stamp;
        for (int32_t p : added) stamp_[static_cast<size_t>(p)] = stamp;
        for (int32_t p : added)
            for (int32_t c : Cells(p))
                for (int32_t q : columnsOf_[static_cast<size_t>(c)])
                    if (at_[static_cast<size_t>(q)] >= 0 && stamp_[static_cast<size_t>(q)] != stamp) {
                        stamp_[static_cast<size_t>(q)] = stamp;
                        near.push_back(q);
                    }
        std::sort(near.begin(), near.end(), [&](int32_t a, int32_t b) {
            return ColumnCost(cover_, a, scale_) > ColumnCost(cover_, b, scale_);
        });
        std::vector<int32_t> spare;
        for (int32_t p : near) {
            const auto& cells = Cells(p);
            // The counts are read afresh for each column, since a removal can make the next one
            // needed: of two columns that are the only holders of a cell, the first may go, which
            // drops the count to 1 and keeps the second.
            if (!std::all_of(cells.begin(), cells.end(), [&](int32_t c) { return times_[static_cast<size_t>(c)] > 1; }))
                continue;
            Remove(p);
            spare.push_back(p);
            delta -= ColumnCost(cover_, p, scale_);
        }
        // Equal cost is accepted too, which lets the search drift between covers of the same
        // price.
        if (delta <= 0) {
            cost_ += delta;
            return true;
        }
        // Undone in reverse: a spare column may be one of the added, so it returns before the
        // added go. The added go before the ruined return, as a column can be in both and would
        // otherwise be entered twice. The set is restored, though its order in chosen_ may differ.
        for (int32_t p : spare) Add(p);
        for (int32_t p : added)
            if (at_[static_cast<size_t>(p)] >= 0) Remove(p);
        for (int32_t p : ruined) Add(p);
        return false;
    }

    const std::vector<int32_t>& Chosen() const { return chosen_; }
    int64_t Cost() const { return cost_; }

private:
    // The open cells of column p (those not done).
    const std::vector<int32_t>& Cells(int32_t p) const { return (*cells_)[static_cast<size_t>(p)]; }
    void Add(int32_t p) {
        cost_ += ColumnCost(cover_, p, scale_);
        at_[static_cast<size_t>(p)] = static_cast<int32_t>(chosen_.size());
        chosen_.push_back(p);
        for (int32_t c : Cells(p)) ++times_[static_cast<size_t>(c)];
    }
    // Constant-time removal from the list: the last column moves into the gap. From {5, 8, 2},
    // removing 5 leaves {2, 8} with at_[2] = 0. Column p must be chosen.
    void Remove(int32_t p) {
        const int32_t i = at_[static_cast<size_t>(p)];
        const int32_t last = chosen_.back();
        chosen_[static_cast<size_t>(i)] = last;
        at_[static_cast<size_t>(last)] = i;
        chosen_.pop_back();
        // Cleared after the move above, because p may itself be the last column and would then be
        // marked as chosen again.
        at_[static_cast<size_t>(p)] = -1;
        cost_ -= ColumnCost(cover_, p, scale_);
        for (int32_t c : Cells(p)) --times_[static_cast<size_t>(c)];
    }

    const TCoverProblem& cover_;
    int64_t scale_;
    std::vector<std::vector<int32_t>> columnsOf_, open_;
    const std::vector<std::vector<int32_t>>* cells_ = nullptr;
    // For each cell, how many chosen columns hold it; for each column, its place in chosen_, or -1
    // when not chosen.
    std::vector<int32_t> times_, at_, chosen_;
    // Marks equal to the current `stamp` mean visited; raising `stamp` clears them all without a
    // pass over the arrays.
    std::vector<uint32_t> stamp_, cellStamp_;
    uint32_t stamp = 0;
    int64_t cost_ = 0;
    // The fixed seed repeats the same draws on each run, but a stop by the clock can still end
    // runs at different steps.
    std::minstd_rand random_{12345};
};

}  // namespace

std::vector<int32_t> SearchCover(const TCoverProblem& cover, const std::vector<char>& done, int64_t scale,
                                 std::vector<int32_t> chosen, const TBudget& budget, TBudget::TClock::time_point stopAt,
                                 int64_t patience) {
    TCoverSearch search(cover, done, scale, std::move(chosen));
    int64_t best = search.Cost(), since = 0;
    std::vector<int32_t> kept = search.Chosen();
    for (int64_t step = 0; patience <= 0 || since < patience; ++step, ++since) {
        // Step 0 checks as well, so a time limit already past returns the starting choice.
        if (step % 16 == 0) {
            budget.Report(0, 1);
            if (budget.Expired() || TBudget::TClock::now() >= stopAt) break;
        }
        search.Step();
        if (search.Cost() < best) {
            best = search.Cost();
            // A copy, as Chosen() refers to the live list that later steps go on changing.
            kept = search.Chosen();
            since = 0;
        }
    }
    return kept;
}

}  // namespace truth::minimize
