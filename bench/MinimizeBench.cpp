// Minimal DNF of random functions (each value 0 or 1 with equal odds): eight
// variables (always exact), ten, and twelve under a limit of two seconds;
// of unions of random cubes over 24 to 30 variables, past the exact route;
// and of random functions with a quarter of the rows unspecified, beside
// their completions by zeros in the same run; and several outputs at once:
// a 4 x 4 multiplier and random functions of 12 inputs and 6 outputs and of
// 16 inputs and 8 outputs.
//   ./build/bench/bench_minimize --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "function/Analysis.h"
#include "function/Partial.h"
#include "minimize/Minimize.h"
#include "minimize/MultiOutput.h"

using namespace truth;

namespace {

std::vector<TBitFunction> RandomFunctions(int n, int count) {
    std::mt19937_64 rng(static_cast<uint64_t>(n) * 1000 + 1);
    std::vector<TBitFunction> functions;
    for (int k = 0; k < count; ++k) {
        TBitFunction f(n);
        for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, rng() & 1);
        functions.push_back(std::move(f));
    }
    return functions;
}

// Each iteration minimises a fixed set of 16 functions, so the time is for
// all of them; the counters are the median time of one function, the share of
// exact results and the mean number of literals.
void BM_MinimizeRandom(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::chrono::milliseconds limit(state.range(1));
    const std::vector<TBitFunction> functions = RandomFunctions(n, 16);
    std::vector<double> ms;
    int64_t exact = 0, literals = 0, runs = 0;
    for (auto _ : state) {
        for (const TBitFunction& f : functions) {
            const auto start = std::chrono::steady_clock::now();
            const TMinimalForm form = Minimize(f, false, limit);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            exact += form.exact;
            literals += form.literals;
            ++runs;
        }
    }
    std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
    state.counters["fn_median_ms"] = ms[ms.size() / 2];
    state.counters["exact"] = static_cast<double>(exact) / static_cast<double>(runs);
    state.counters["literals"] = static_cast<double>(literals) / static_cast<double>(runs);
}
BENCHMARK(BM_MinimizeRandom)->Args({8, 10000})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MinimizeRandom)->Args({10, 10000})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_MinimizeRandom)->Args({12, 2000})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Random functions with each row unspecified at the odds `freePercent` / 100,
// the others 0 or 1 with equal odds.
std::vector<TPartialFunction> RandomPartialFunctions(int n, int count, int freePercent) {
    std::mt19937_64 rng(static_cast<uint64_t>(n) * 1000 + 7);
    std::vector<TPartialFunction> functions;
    for (int k = 0; k < count; ++k) {
        TBitFunction values(n), care(n);
        for (int64_t r = 0; r < values.Rows(); ++r) {
            values.Set(r, rng() & 1);
            care.Set(r, static_cast<int>(rng() % 100) >= freePercent);
        }
        functions.emplace_back(std::move(values), std::move(care));
    }
    return functions;
}

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Each iteration minimises a fixed set of functions with a quarter of the
// rows unspecified, then the completion of each by zeros. Counters: the
// median time of one function and of one completion, the mean literals of
// both, and the share of exact results.
void BM_MinimizePartial(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::chrono::milliseconds limit(state.range(1));
    const std::vector<TPartialFunction> functions =
        RandomPartialFunctions(n, static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
    std::vector<double> ms, completedMs;
    int64_t exact = 0, literals = 0, completedLiterals = 0, runs = 0;
    for (auto _ : state) {
        for (const TPartialFunction& f : functions) {
            auto start = std::chrono::steady_clock::now();
            const TMinimalForm form = Minimize(f, false, limit);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            const TBitFunction completion = f.Completed(false);
            start = std::chrono::steady_clock::now();
            const TMinimalForm completed = Minimize(completion, false, limit);
            completedMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            exact += form.exact;
            literals += form.literals;
            completedLiterals += completed.literals;
            ++runs;
        }
    }
    state.counters["fn_median_ms"] = Median(ms);
    state.counters["completed_median_ms"] = Median(completedMs);
    state.counters["exact"] = static_cast<double>(exact) / static_cast<double>(runs);
    state.counters["literals"] = static_cast<double>(literals) / static_cast<double>(runs);
    state.counters["completed_literals"] = static_cast<double>(completedLiterals) / static_cast<double>(runs);
}
BENCHMARK(BM_MinimizePartial)->Args({8, 10000, 16, 25})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MinimizePartial)->Args({12, 2000, 8, 25})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_MinimizePartial)->Args({16, 2000, 4, 25})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A union of `cubes` random cubes of lo..hi literals over n variables, as a
// formula, with the literals it is written with.
std::pair<std::string, int64_t> RandomUnion(int n, int cubes, int lo, int hi, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::string formula;
    int64_t literals = 0;
    std::vector<int> vars(static_cast<size_t>(n));
    for (int i = 0; i < cubes; ++i) {
        for (int v = 0; v < n; ++v) vars[static_cast<size_t>(v)] = v + 1;
        std::shuffle(vars.begin(), vars.end(), rng);
        const int count = lo + static_cast<int>(rng() % static_cast<uint64_t>(hi - lo + 1));
        formula += formula.empty() ? "(" : "v(";
        for (int j = 0; j < count; ++j)
            formula +=
                std::string(j ? "^" : "") + (rng() & 1 ? "!" : "") + "x" + std::to_string(vars[static_cast<size_t>(j)]);
        formula += ")";
        literals += count;
    }
    return {formula, literals};
}

// One function per iteration; counters: the form's literals against those
// the union was written with, and whether it was proven minimal.
void BM_MinimizeWideUnion(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0)), cubes = static_cast<int>(state.range(1));
    const auto [formula, written] = RandomUnion(n,
                                                cubes,
                                                static_cast<int>(state.range(2)),
                                                static_cast<int>(state.range(3)),
                                                static_cast<uint64_t>(n * 7 + cubes));
    const TBitFunction f = FormulaFunction(n, formula);
    TMinimalForm form;
    for (auto _ : state) form = Minimize(f, false, std::chrono::seconds(10));
    state.counters["literals"] = static_cast<double>(form.literals);
    state.counters["written"] = static_cast<double>(written);
    state.counters["exact"] = form.exact;
}
BENCHMARK(BM_MinimizeWideUnion)->Args({24, 400, 6, 10})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MinimizeWideUnion)->Args({26, 300, 5, 10})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MinimizeWideUnion)->Args({30, 100, 4, 7})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The outputs of a family: 0 the product of two 4-bit numbers (x1..x4 times
// x5..x8, 8 outputs); 1 random functions of 12 inputs and 6 outputs; 2 of 16
// inputs and 8 outputs (each row 0 or 1 with equal odds).
TMultiOutputFunction OutputFamily(int family) {
    TMultiOutputFunction f;
    if (family == 0) {
        std::vector<TBitFunction> bits(8, TBitFunction(8));
        for (int64_t r = 0; r < 256; ++r) {
            const int64_t product = (r >> 4) * (r & 15);
            for (int j = 0; j < 8; ++j) bits[static_cast<size_t>(j)].Set(r, (product >> (7 - j)) & 1);
        }
        for (TBitFunction& b : bits) f.outputs.emplace_back(std::move(b));
        return f;
    }
    const int n = family == 1 ? 12 : 16, m = family == 1 ? 6 : 8;
    std::mt19937_64 rng(static_cast<uint64_t>(n) * 100 + static_cast<uint64_t>(m));
    for (int j = 0; j < m; ++j) {
        TBitFunction values(n);
        for (int64_t r = 0; r < values.Rows(); ++r) values.Set(r, rng() & 1);
        f.outputs.emplace_back(std::move(values));
    }
    return f;
}

// One family, the cost (0 products first, 1 literals first) and the time
// limit: the median time, the rows, literals, whether proven and the gap.
void BM_MinimizeMultiOutput(benchmark::State& state) {
    const TMultiOutputFunction f = OutputFamily(static_cast<int>(state.range(0)));
    const TMultiOutputCost cost = state.range(1) == 0 ? TMultiOutputCost::Products : TMultiOutputCost::Literals;
    const std::chrono::milliseconds limit(state.range(2));
    std::vector<double> ms;
    TMultiOutputCover cover;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        cover = MinimizeMultiOutput(f, cost, limit);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["rows"] = static_cast<double>(cover.terms.size());
    state.counters["literals"] = static_cast<double>(cover.literals);
    state.counters["exact"] = cover.exact;
    state.counters["gap"] = static_cast<double>(cover.gap);
}
BENCHMARK(BM_MinimizeMultiOutput)->Args({0, 0, 10000})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MinimizeMultiOutput)->Args({0, 1, 10000})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MinimizeMultiOutput)->Args({1, 0, 2000})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MinimizeMultiOutput)->Args({1, 1, 2000})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MinimizeMultiOutput)->Args({2, 0, 1000})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MinimizeMultiOutput)->Args({2, 0, 10000})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
