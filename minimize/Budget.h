// The time budget of a minimisation: the time limit, the cancel and a
// request to end early, checked together by every step of the minimiser.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>

#include "engine/Progress.h"

namespace truth::minimize {

/// The time limit and the cancel, checked together; and a request to end
/// early with the best found so far, which counts as the time being up.
class TBudget {
public:
    using TClock = std::chrono::steady_clock;
    TBudget(std::chrono::microseconds limit, TProgress* progress, const std::atomic<bool>* enough = nullptr)
        : end_(TClock::now() + std::min(limit, std::chrono::microseconds(int64_t{1} << 50))),
          progress_(progress),
          enough_(enough) {}
    bool Enough() const { return enough_ && enough_->load(std::memory_order_relaxed); }
    bool Expired() const { return Enough() || TClock::now() >= end_; }
    double SecondsLeft() const { return std::chrono::duration<double>(end_ - TClock::now()).count(); }
    TClock::time_point End() const { return end_; }
    /// The same budget, ending no later than `end`.
    TBudget Until(TClock::time_point end) const {
        TBudget sooner = *this;
        sooner.end_ = std::min(end, end_);
        return sooner;
    }
    /// Throws TCancelled when a stop is asked.
    void Report(int64_t done, int64_t total) const { ReportProgress(progress_, done, total); }
    /// The report itself, for work that reports on its own.
    TProgress* Progress() const { return progress_; }
    /// For C callbacks, which must not throw: whether a stop was asked.
    bool StopAsked(int64_t done, int64_t total) const { return progress_ && !progress_->Step(done, total); }

private:
    TClock::time_point end_;
    TProgress* progress_;
    const std::atomic<bool>* enough_;
};

}  // namespace truth::minimize
