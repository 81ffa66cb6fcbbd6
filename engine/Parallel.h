// Work split over the cores. Every part has joined before ParallelFor
// returns, and what a part throws (std::bad_alloc, TCancelled, an error) is
// rethrown in the caller then, never lost in a thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace truth {

/// One part of the work: rows or words [from, to) of the whole.
struct TPart {
    int index = 0;  ///< 0 runs on the calling thread, and only it may report progress
    int64_t from = 0, to = 0;
    const std::atomic<bool>* failed = nullptr;
    /// Another part has thrown: this one may stop early, its result is not used.
    bool Stopped() const { return failed->load(std::memory_order_relaxed); }
};

/// The most threads one split uses.
inline constexpr int kMaxParts = 8;

/// How many parts ParallelFor makes of `total` with parts of at least `minPart`.
inline int ParallelParts(int64_t total, int64_t minPart) {
    const int64_t cores = std::min<int64_t>(std::max(1u, std::thread::hardware_concurrency()), kMaxParts);
    return static_cast<int>(std::clamp<int64_t>(minPart > 0 ? total / minPart : cores, 1, cores));
}

/// Runs fn(const TPart&) over [0, total) split at multiples of `align` into
/// `parts` parts (at least 1; a caller that prepares something for each part
/// gets the count from ParallelParts). A part whose thread cannot start runs
/// on the calling thread. The first exception of any part is rethrown once
/// all have joined; the others see Stopped() meanwhile.
template <class Fn>
void ParallelForParts(int parts, int64_t total, int64_t align, Fn&& fn) {
    parts = std::max(parts, 1);
    const int64_t per = parts == 1 ? total : (total / parts + align - 1) / align * align;
    std::atomic<bool> failed{false};
    std::exception_ptr first;
    std::mutex firstLock;
    auto run = [&](const TPart& part) {
        try {
            fn(part);
        } catch (...) {
            const std::lock_guard lock(firstLock);
            if (!first) first = std::current_exception();
            failed.store(true, std::memory_order_relaxed);
        }
    };
    std::vector<TPart> split;
    for (int k = 0; k < parts; ++k) {
        const int64_t a = std::min(total, k * per);
        const int64_t b = k + 1 == parts ? total : std::min(total, a + per);
        split.push_back({k, a, b, &failed});
    }
    {
        std::vector<std::jthread> threads;
        try {
            threads.reserve(split.size());
        } catch (const std::bad_alloc&) {
        }
        for (size_t k = 1; k < split.size(); ++k) {
            try {
                threads.emplace_back(run, split[k]);
            } catch (const std::system_error&) {
                run(split[k]);
            } catch (const std::bad_alloc&) {
                run(split[k]);
            }
        }
        run(split[0]);
    }  // the threads join here
    if (first) std::rethrow_exception(first);
}

/// ParallelForParts with ParallelParts(total, minPart) parts.
template <class Fn>
void ParallelFor(int64_t total, int64_t align, int64_t minPart, Fn&& fn) {
    ParallelForParts(ParallelParts(total, minPart), total, align, std::forward<Fn>(fn));
}

}  // namespace truth
