// The minimiser when things go wrong: GLPK failing inside (its memory cap, an
// internal error), a stop or an exception while GLPK searches, the process
// short of memory. A form is always a correct cover, only not proven minimal;
// nothing ends the process.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <new>
#include <random>

#include "engine/TruthError.h"
#include "minimize/GlpkCover.h"
#include "minimize/Minimize.h"

using namespace truth;

namespace {

constexpr std::chrono::milliseconds kLimit{10000};

TBitFunction RandomFunction(int n, std::mt19937_64& rng) {
    TBitFunction f(n);
    for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, rng() & 1);
    return f;
}

// Empty when the terms cover exactly the rows the form must (the ones of f
// for a DNF, its zeros for a CNF); otherwise the first fault found. Each
// term's rows are enumerated, so 14 variables stay fast.
std::string CoverFault(const TBitFunction& f, const TMinimalForm& form) {
    const int n = f.Variables();
    std::vector<char> covered(static_cast<size_t>(f.Rows()), 0);
    int64_t literals = 0;
    for (const TTerm& t : form.terms) {
        literals += t.Literals();
        // The term's fixed row bits and their values: x(i+1) is row bit n-1-i.
        uint64_t fixed = 0, value = 0;
        for (int i = 0; i < n; ++i) {
            if (!((t.care >> i) & 1)) continue;
            fixed |= uint64_t{1} << (n - 1 - i);
            // A DNF term is 1 where its literals are true, a CNF term 0 where they are false.
            if (bool((t.positive >> i) & 1) != form.cnf) value |= uint64_t{1} << (n - 1 - i);
        }
        const uint64_t freeBits = ~fixed & (uint64_t(f.Rows()) - 1);
        uint64_t sub = 0;
        do {
            const int64_t row = static_cast<int64_t>(value | sub);
            if (f.At(row) == form.cnf) return "a term covers row " + std::to_string(row) + ", outside the function";
            covered[static_cast<size_t>(row)] = 1;
            sub = (sub - freeBits) & freeBits;
        } while (sub != 0);
    }
    for (int64_t r = 0; r < f.Rows(); ++r)
        if (f.At(r) != form.cnf && !covered[static_cast<size_t>(r)]) return "row " + std::to_string(r) + " not covered";
    if (literals != form.literals) return "the literal count is wrong";
    return "";
}

// GLPK fails on every search: the greedy cover stays, correct and not
// proven; the next call, GLPK whole again, is exact and the same as before.
TEST(MinimizeFailure, GlpkFailureKeepsACorrectCoverAndRecovers) {
    std::mt19937_64 rng(29);
    for (int n : {8, 9, 10}) {
        const TBitFunction f = RandomFunction(n, rng);
        for (bool cnf : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (cnf ? " cnf" : " dnf"));
            const TMinimalForm exact = Minimize(f, cnf, kLimit);
            ASSERT_TRUE(exact.exact);
            EXPECT_EQ(CoverFault(f, exact), "");

            minimize::FailNextGlpkSearches(1000);
            const TMinimalForm failed = Minimize(f, cnf, kLimit);
            minimize::FailNextGlpkSearches(0);
            EXPECT_FALSE(failed.exact);
            EXPECT_EQ(CoverFault(f, failed), "");
            EXPECT_GE(failed.literals, exact.literals);
            // Without GLPK the bound comes from cells that share no prime:
            // it must hold for the true minimum.
            EXPECT_GE(failed.gap, 0);
            EXPECT_LE(failed.literals - failed.gap, exact.literals);

            const TMinimalForm again = Minimize(f, cnf, kLimit);
            EXPECT_TRUE(again.exact);
            EXPECT_EQ(again.terms, exact.terms);
        }
    }
}

// A progress that acts on its n-th call with (0, 1): the first comes once
// the primes are listed, the next ones from inside GLPK's search.
class TActInSolver final : public TProgress {
public:
    TActInSolver(int at, std::function<bool()> act) : at_(at), act_(std::move(act)) {}
    bool Step(int64_t done, int64_t total) override {
        if (done == 0 && total == 1 && ++calls_ == at_) return act_();
        return true;
    }

private:
    int at_, calls_ = 0;
    std::function<bool()> act_;
};

// A stop asked while GLPK searches is a cancel, and what the progress
// throws there comes out as it was; GLPK is left whole for the next call.
TEST(MinimizeFailure, StopAndErrorsInsideTheSearchComeOut) {
    std::mt19937_64 rng(31);
    const TBitFunction f = RandomFunction(10, rng);
    {
        TActInSolver stop(2, [] { return false; });
        EXPECT_THROW(Minimize(f, false, kLimit, &stop), TCancelled);
    }
    {
        TActInSolver error(2, []() -> bool { throw std::bad_alloc(); });
        EXPECT_THROW(Minimize(f, false, kLimit, &error), std::bad_alloc);
    }
    {
        TActInSolver error(2, []() -> bool { throw TruthError("в середине поиска"); });
        EXPECT_THROW(Minimize(f, false, kLimit, &error), TruthError);
    }
    const TMinimalForm form = Minimize(f, false, kLimit);
    EXPECT_TRUE(form.exact);
    EXPECT_EQ(CoverFault(f, form), "");
}

// The threads of this process.
int Threads() {
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return -1;
    int count = 0;
    while (const dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
    closedir(dir);
    return count;
}

// A progress that, once `after` has passed since its first call, asks a stop
// (or sets `enough`, as Ctrl+C does); and the most threads it saw at the
// calls the minimiser makes while GLPK searches on a thread of its own.
class TActAfter final : public TProgress {
public:
    TActAfter(std::chrono::milliseconds after, std::atomic<bool>* enough) : after_(after), enough_(enough) {}
    bool Step(int64_t done, int64_t total) override {
        const auto now = std::chrono::steady_clock::now();
        if (!started_) started_ = true, start_ = now;
        if (done == 0 && total == 1) most = std::max(most, Threads());
        if (now - start_ < after_) return true;
        if (!enough_) return false;
        enough_->store(true);
        return true;
    }
    int most = 0;

private:
    std::chrono::milliseconds after_;
    std::atomic<bool>* enough_;
    bool started_ = false;
    std::chrono::steady_clock::time_point start_;
};

// GLPK's search of a 12-variable function runs on a thread of its own, for
// the whole time limit: a cancel, the time limit, an early end and a failure
// inside GLPK all end it, and no thread is left behind.
TEST(MinimizeFailure, NoThreadOutlivesTheSearch) {
    using std::chrono::milliseconds;
    std::mt19937_64 rng(41);
    const TBitFunction f = RandomFunction(12, rng);
    const int before = Threads();
    ASSERT_GT(before, 0);
    struct Case {
        const char* name;
        milliseconds limit, actAfter;
        bool enough, glpkFails;
    } cases[] = {
        {"cancel", milliseconds(3000), milliseconds(1800), false, false},
        {"time limit", milliseconds(1500), milliseconds(100000), false, false},
        {"enough", milliseconds(10000), milliseconds(1800), true, false},
        {"GLPK fails", milliseconds(3000), milliseconds(100000), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> enough{false};
        TActAfter progress(c.actAfter, c.enough ? &enough : nullptr);
        if (c.glpkFails) minimize::FailNextGlpkSearches(1000);
        const auto start = std::chrono::steady_clock::now();
        bool cancelled = false;
        try {
            const TMinimalForm form = Minimize(f, false, c.limit, &progress, &enough);
            EXPECT_EQ(CoverFault(f, form), "");
        } catch (const TCancelled&) {
            cancelled = true;
        }
        const auto took = std::chrono::steady_clock::now() - start;
        minimize::FailNextGlpkSearches(0);
        EXPECT_EQ(Threads(), before);
        EXPECT_EQ(cancelled, std::string(c.name) == "cancel");
        // Within a second of the limit or of the act, whichever comes first.
        EXPECT_LT(took, std::min(c.limit, c.actAfter) + std::chrono::seconds(1));
        if (!c.glpkFails) {
            EXPECT_GT(progress.most, before) << "GLPK did not run on a thread of its own";
        }
    }
}

// The memory cap GLPK gets stays below what an address-space limit leaves.
TEST(MinimizeFailure, GlpkCapFollowsTheAddressSpaceLimit) {
    EXPECT_GE(minimize::GlpkMemoryCapMb(), 1);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const rlimit cap{rlim_t{512} << 20, rlim_t{512} << 20};
        setrlimit(RLIMIT_AS, &cap);
        const int mb = minimize::GlpkMemoryCapMb();
        const ssize_t ignored = write(fds[1], &mb, sizeof mb);
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    int mb = 0;
    EXPECT_EQ(read(fds[0], &mb, sizeof mb), static_cast<ssize_t>(sizeof mb));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    EXPECT_GE(mb, 1);
    EXPECT_LE(mb, 256);
}

#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNDER_ADDRESS_SANITIZER() GTEST_SKIP() << "the address sanitizer reserves more than the cap"
#else
#define SKIP_UNDER_ADDRESS_SANITIZER()
#endif

// How a child ended: its exit code, or 128 + the signal that killed it.
enum TEnd { kResult = 0, kOutOfMemory = 1, kError = 2, kWrongResult = 3, kOther = 4 };

// Runs fn in a child whose address space is capped `extraMib` above what it
// already uses.
int UnderMemoryCap(size_t extraMib, const std::function<void()>& fn) {
    const pid_t pid = fork();
    if (pid == 0) {
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        const rlim_t bytes = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                             (static_cast<rlim_t>(extraMib) << 20);
        const rlimit cap{bytes, bytes};
        setrlimit(RLIMIT_AS, &cap);
        try {
            fn();
        } catch (const std::bad_alloc&) {
            _exit(kOutOfMemory);
        } catch (const TruthError&) {
            _exit(kError);
        } catch (...) {
            _exit(kOther);
        }
        _exit(kResult);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// 14 variables under caps from tight to roomy: the memory runs out in the
// prime listing, the cover or GLPK. Each run ends with a correct form or an
// exception, never a signal.
TEST(MinimizeFailure, OutOfMemoryEndsWithAFormOrAnException) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    std::mt19937_64 rng(37);
    const TBitFunction f = RandomFunction(14, rng);
    for (size_t mib : {1, 2, 4, 8, 16, 32}) {
        const int end = UnderMemoryCap(mib, [&] {
            const TMinimalForm form = Minimize(f, false, std::chrono::milliseconds(2000));
            if (!CoverFault(f, form).empty()) _exit(kWrongResult);
        });
        EXPECT_TRUE(end == kResult || end == kOutOfMemory || end == kError) << mib << " MiB: ended with " << end;
    }
}

}  // namespace
