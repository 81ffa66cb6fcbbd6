// ParallelFor: every index once, and what a part throws reaches the caller
// only after every part has finished.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <vector>

#include "engine/Parallel.h"
#include "engine/Progress.h"

using namespace truth;

namespace {

using TClock = std::chrono::steady_clock;

// Waits until the part is told to stop; false after ten seconds without.
bool WaitForStop(const TPart& part) {
    // The deadline turns a stop that never arrives into a failed check instead of a test that
    // hangs.
    const auto deadline = TClock::now() + std::chrono::seconds(10);
    while (!part.Stopped()) {
        if (TClock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Parts enough to have one besides part 0 (the machine may have one core).
constexpr int64_t kTotal = 1 << 20;
// Uses the same minimum part size as the ParallelFor calls below, so parts - 1 really is the index
// of their last part.
int PartsOf(int64_t total) { return ParallelParts(total, 1); }

TEST(ParallelFor, OutOfMemoryInAnotherPartReachesTheCallerAfterEveryPartHasFinished) {
    const int parts = PartsOf(kTotal);
    if (parts < 2) GTEST_SKIP() << "one core: there is no part but part 0";
    std::atomic<int> finished{0};
    std::atomic<bool> allSawStop{true};
    try {
        ParallelFor(kTotal, 1, 1, [&](const TPart& part) {
            // The last part throws, so with two parts or more the exception arises outside part 0.
            // It counts itself as finished first, because nothing after the throw runs.
            if (part.index == parts - 1) {
                ++finished;
                throw std::bad_alloc();
            }
            if (!WaitForStop(part)) allSawStop = false;
            // Still at work when the caller would have it back, were it not waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++finished;
        });
        ADD_FAILURE() << "no exception";
    } catch (const std::bad_alloc&) {
        // Compared at the moment the exception arrives. Had ParallelFor returned early, the parts
        // still in their 20 ms sleep would be missing from the count.
        EXPECT_EQ(finished.load(), parts);
    }
    EXPECT_TRUE(allSawStop.load());
}

TEST(ParallelFor, CancelInPartZeroStopsTheOthersAndReachesTheCaller) {
    // No skip is needed on one core: with a single part, part 0 throws, none is stopped and one
    // has finished.
    const int parts = PartsOf(kTotal);
    std::atomic<int> stopped{0}, finished{0};
    EXPECT_THROW(ParallelFor(kTotal,
                             1,
                             1,
                             [&](const TPart& part) {
                                 if (part.index == 0) {
                                     ++finished;
                                     throw TCancelled();
                                 }
                                 if (WaitForStop(part)) ++stopped;
                                 ++finished;
                             }),
                 TCancelled);
    EXPECT_EQ(stopped.load(), parts - 1);
    EXPECT_EQ(finished.load(), parts);
}

TEST(ParallelFor, NoPartIsStoppedWhenNoneThrows) {
    std::atomic<int> stopped{0};
    ParallelFor(kTotal, 64, 1, [&](const TPart& part) { stopped += part.Stopped(); });
    EXPECT_EQ(stopped.load(), 0);
}

struct TSplitCase {
    int64_t total, align, minPart;
};

class ParallelSplit : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(ParallelSplit, CoversEveryIndexOnceAtMultiplesOfTheAlignment) {
    const auto [total, align, minPart] = GetParam();
    // One atomic counter per index, starting at zero, so an index handled by two parts shows as 2
    // and a missed one as 0.
    std::vector<std::atomic<int>> seen(static_cast<size_t>(total));
    std::atomic<int> calls{0};
    std::vector<std::atomic<int>> indexes(kMaxParts);
    ParallelFor(total, align, minPart, [&](const TPart& part) {
        ++calls;
        ++indexes[static_cast<size_t>(part.index)];
        EXPECT_LE(part.from, part.to);
        // Parts begin at multiples of the alignment, or at the total when nothing is left for
        // them. For total 10 and alignment 8 the possible starts are 0, 8 and 10, and a part from
        // 10 to 10 is empty.
        EXPECT_TRUE(part.from % align == 0 || part.from == total) << part.from;
        for (int64_t i = part.from; i < part.to; ++i) ++seen[static_cast<size_t>(i)];
    });
    const int parts = ParallelParts(total, minPart);
    EXPECT_EQ(calls.load(), parts);
    // Part numbers run from 0 without gaps, each used once, and those from parts upwards are not
    // used at all.
    for (int k = 0; k < kMaxParts; ++k) EXPECT_EQ(indexes[static_cast<size_t>(k)].load(), k < parts ? 1 : 0) << k;
    for (int64_t i = 0; i < total; ++i) ASSERT_EQ(seen[static_cast<size_t>(i)].load(), 1) << "index " << i;
}

// The cases include an empty range, totals that aren't a multiple of the alignment, such as 65539
// = 512 * 128 + 3, and a minimum part larger than the whole range.
INSTANTIATE_TEST_SUITE_P(Cases, ParallelSplit,
                         ::testing::Values(TSplitCase{0, 1, 1}, TSplitCase{1, 1, 1}, TSplitCase{7, 1, 1},
                                           TSplitCase{10, 8, 1}, TSplitCase{100, 64, 1}, TSplitCase{1000, 7, 1},
                                           TSplitCase{1000, 128, 100}, TSplitCase{1000, 1, 5000},
                                           TSplitCase{(1 << 16) + 3, 128, 1 << 12},
                                           TSplitCase{1 << 20, 4096, 1 << 15}));

}  // namespace
