// How soon a Cancel stops each stage of the analysis: the work runs on a
// worker thread, as the analysis window runs it, the stop is asked a set time
// into the stage, and the time is taken from the ask to the worker's
// TCancelled. N = 30 for the column read, the Zhegalkin transform and the
// properties; for the minimal form a random function of 12 variables, whose
// proof runs for the whole ten seconds. The argument is how far into the
// stage, in percent of its whole time, the stop is asked.
//   ./build/bench/bench_cancel --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "bench/BenchFormulas.h"
#include "engine/FormulaEvaluator.h"
#include "function/Report.h"
#include "minimize/Minimize.h"

using namespace truth;

namespace {

using TClock = std::chrono::steady_clock;

class TStopFlag final : public TProgress {
public:
    bool Step(int64_t, int64_t) override { return !stop.load(std::memory_order_relaxed); }
    std::atomic<bool> stop{false};
};

// Runs work(progress) on a thread, asks it to stop after `delay`, and
// returns the seconds from the ask to its end; a negative value when the
// work ended before the ask or without TCancelled.
double CancelLatency(const std::function<void(TProgress*)>& work, std::chrono::milliseconds delay) {
    TStopFlag flag;
    std::atomic<bool> cancelled{false};
    TClock::time_point ended;
    std::jthread worker([&] {
        try {
            work(&flag);
        } catch (const TCancelled&) {
            cancelled = true;
        }
        ended = TClock::now();
    });
    std::this_thread::sleep_for(delay);
    const TClock::time_point asked = TClock::now();
    flag.stop = true;
    worker.join();
    if (!cancelled) return -1;
    return std::chrono::duration<double>(ended - asked).count();
}

// Measures the cancel at range(0) percent of the stage's whole time, taken first.
void Measure(benchmark::State& state, const std::function<void(TProgress*)>& work) {
    const TClock::time_point start = TClock::now();
    work(nullptr);
    const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start);
    const auto delay = whole * state.range(0) / 100;
    state.counters["stage_ms"] = static_cast<double>(whole.count());
    for (auto _ : state) {
        const double seconds = CancelLatency(work, delay);
        if (seconds < 0) {
            state.SkipWithError("the stage ended before the cancel");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

const TTruthWorkspace& Table30() {
    static TTruthWorkspace ws;
    if (ws.StringGrid1.RowCount() < 2) {
        FillTable(ws, 30);
        TFormulaEvaluator::ComputeResults(ws, bench::WideFormula(30));
    }
    return ws;
}

const TBitFunction& Function30() {
    static const TBitFunction f = FormulaFunction(30, bench::WideFormula(30));
    return f;
}

void BM_CancelColumnRead(benchmark::State& state) {
    const TTextGrid& results = Table30().StringGrid2;
    Measure(state,
            [&](TProgress* p) { benchmark::DoNotOptimize(ColumnFunction(results, 0, results.RowCount(), p).Rows()); });
}
BENCHMARK(BM_CancelColumnRead)->Arg(50)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CancelZhegalkin(benchmark::State& state) {
    Measure(state, [&](TProgress* p) { benchmark::DoNotOptimize(ZhegalkinCoefficients(Function30(), p).Rows()); });
}
// Inside the steps within blocks, and inside the steps across them.
BENCHMARK(BM_CancelZhegalkin)->Arg(25)->Arg(75)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CancelProperties(benchmark::State& state) {
    static const TFunctionAndPolynomial fp(Function30());
    Measure(state, [&](TProgress* p) { benchmark::DoNotOptimize(AnalyzeFunction(fp, p).ones); });
}
BENCHMARK(BM_CancelProperties)->Arg(50)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CancelMinimize(benchmark::State& state) {
    static const TBitFunction f = [] {
        std::mt19937_64 rng(12);
        TBitFunction g(12);
        for (int64_t r = 0; r < g.Rows(); ++r) g.Set(r, rng() & 1);
        return g;
    }();
    Measure(state,
            [&](TProgress* p) { benchmark::DoNotOptimize(Minimize(f, false, std::chrono::seconds(10), p).literals); });
}
BENCHMARK(BM_CancelMinimize)->Arg(10)->Arg(50)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
