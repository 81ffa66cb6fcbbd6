// A function written in a basis and in a system of one's own, against the
// minimal DNF and CNF it starts from (the baseline of the same run), for
// random functions of 4 to 6 variables.
//   ./build/bench/bench_express --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "minimize/Minimize.h"
#include "solution/Express.h"

using namespace truth;

namespace {

TBitFunction RandomFunction(int n) {
    std::mt19937 rng(static_cast<unsigned>(n) * 7919u);
    TBitFunction f(n);
    for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, rng() & 1);
    return f;
}

// The baseline: what every expression finds first.
void BM_MinimalForms(benchmark::State& state) {
    const TBitFunction f = RandomFunction(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Minimize(f, false, std::chrono::milliseconds(10000)).terms.data());
        benchmark::DoNotOptimize(Minimize(f, true, std::chrono::milliseconds(10000)).terms.data());
    }
}
BENCHMARK(BM_MinimalForms)->DenseRange(4, 6)->Unit(benchmark::kMicrosecond)->UseRealTime();

// range(1): the basis, as Bases() lists them.
void BM_ExpressInBasis(benchmark::State& state) {
    const TBitFunction f = RandomFunction(static_cast<int>(state.range(0)));
    const TBasis basis = Bases()[static_cast<size_t>(state.range(1))].basis;
    for (auto _ : state) benchmark::DoNotOptimize(ExpressInBasis(f, basis).formula.data());
}
BENCHMARK(BM_ExpressInBasis)
    ->ArgsProduct({{4, 6}, {0, 1, 2, 3, 4, 5, 6}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_ExpressInSystem(benchmark::State& state) {
    const TBitFunction f = RandomFunction(static_cast<int>(state.range(0)));
    const std::vector<TSystemFunction> system = {
        TSystemFunction("(x1^x2)v(x1^x3)v(x2^x3)"), TSystemFunction("!x1"), TSystemFunction("0")};
    for (auto _ : state) benchmark::DoNotOptimize(ExpressInSystem(f, system).formula.data());
}
BENCHMARK(BM_ExpressInSystem)->DenseRange(4, 6)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
