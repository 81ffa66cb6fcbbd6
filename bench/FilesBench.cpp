// Saving and opening the table of 20 variables (1,048,577 records, 222 MB),
// against copying a file of the same size in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/FormulaEvaluator.h"
#include "engine/TruthWorkspace.h"
#include "files/TableFile.h"

namespace {

using namespace truth;

constexpr int32_t kVars = 20;
// Names all of x1 to x20. BM_Save22 uses it too, where x21 and x22 add rows without appearing in
// the formula.
const char* const kFormula = "((x1^x2)v(x3~x4))>(x5|x6)+(x7<x8)^x9vx10~x11^x12+x13vx14>x15~x16|x17<x18^x19vx20";

// What the benchmarks share: a temporary directory, a computed workspace to save from, and
// table.tabl, which is written once and then opened and copied.
struct TFixture {
    std::string dir;
    TTruthWorkspace ws;
    TFixture() {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal. dir must be set before Path is used below.
        char templ[] = "/tmp/tabl-bench-XXXXXX";
        if (!mkdtemp(templ)) std::abort();
        dir = templ;
        FillTable(ws, kVars);
        TFormulaEvaluator::ComputeResults(ws, kFormula);
        SaveTableFile(Path("table.tabl"), kFormula, kVars, ws);
    }
    ~TFixture() { std::filesystem::remove_all(dir); }
    std::string Path(const char* name) const { return dir + "/" + name; }
};

// Built by the first benchmark that asks for it, outside that benchmark's timed loop, and
// destroyed at normal exit, which removes the directory with everything saved in it.
TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}

void BM_SaveTable(benchmark::State& state) {
    TFixture& f = Fixture();
    // Each pass writes to the same path, so at most one saved copy takes up disk space.
    for (auto _ : state) SaveTableFile(f.Path("saved.tabl"), kFormula, kVars, f.ws);
    // The file holds one record more than the table has rows: 2^20 + 1 = 1,048,577.
    state.SetBytesProcessed(state.iterations() * int64_t{TTableFileRecord::kSize} * ((1 << kVars) + 1));
}
BENCHMARK(BM_SaveTable)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenTable(benchmark::State& state) {
    TFixture& f = Fixture();
    for (auto _ : state) {
        // A fresh workspace for each pass keeps one opening from reusing what the last one loaded;
        // its construction and release are part of the time.
        TTruthWorkspace ws;
        benchmark::DoNotOptimize(OpenTableFile(f.Path("table.tabl"), ws));
    }
    state.SetBytesProcessed(state.iterations() * int64_t{TTableFileRecord::kSize} * ((1 << kVars) + 1));
}
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same file copied in 1 MiB reads and writes, flushed to
// disk like a save (Arg 1) or not (Arg 0).
void BM_CopyFile(benchmark::State& state) {
    TFixture& f = Fixture();
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        const int in = open(f.Path("table.tabl").c_str(), O_RDONLY);
        const int out = open(f.Path("copy.tabl").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) state.SkipWithError("cannot open");
        ssize_t n;
        // The last read before the end may be short, so the write takes n bytes and not the
        // buffer's size; a read of 0 ends the loop.
        while ((n = read(in, buffer.data(), buffer.size())) > 0)
            if (write(out, buffer.data(), static_cast<size_t>(n)) != n) state.SkipWithError("short write");
        // Inside the timed loop on purpose: with Arg 1 the flush is part of what is compared with
        // a save.
        if (state.range(0)) fsync(out);
        close(in);
        close(out);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{TTableFileRecord::kSize} * ((1 << kVars) + 1));
}
BENCHMARK(BM_CopyFile)->Arg(1)->Arg(0)->ArgName("sync")->Unit(benchmark::kMillisecond)->UseRealTime();

// Saving N = 22 (4,194,305 records, 889 MB) without a progress report and
// with one that is asked at every block, as the window and the CLI ask.
class TCountingProgress final : public TProgress {
public:
    // Returning true lets the save go on; false would ask it to stop. DoNotOptimize keeps the
    // arguments in use.
    bool Step(int64_t done, int64_t total) override {
        benchmark::DoNotOptimize(done + total);
        ++steps;
        return true;
    }
    int64_t steps = 0;
};

void BM_Save22(benchmark::State& state) {
    TFixture& f = Fixture();
    // A workspace of its own, because the fixture's is filled for 20 variables and is shared with
    // the other benchmarks.
    TTruthWorkspace ws;
    FillTable(ws, 22);
    TFormulaEvaluator::ComputeResults(ws, kFormula);
    TCountingProgress progress;
    // Arg 0 passes a null progress, so the two runs differ only in the reporting.
    for (auto _ : state) SaveTableFile(f.Path("saved22.tabl"), kFormula, 22, ws, state.range(0) ? &progress : nullptr);
    // Removed at once so that this large file does not occupy the disk while later benchmarks run.
    std::filesystem::remove(f.Path("saved22.tabl"));
    state.SetBytesProcessed(state.iterations() * int64_t{TTableFileRecord::kSize} * ((1 << 22) + 1));
}
BENCHMARK(BM_Save22)->Arg(0)->Arg(1)->ArgName("progress")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
