// The analysis of a function of N variables, step by step and as the
// analyze command runs it, for a formula of about thirty operators.
//   ./build/bench/bench_analysis --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchFormulas.h"
#include "function/Analysis.h"
#include "function/NormalForms.h"
#include "function/PartialAnalysis.h"

using namespace truth;

namespace {

using truth::bench::WideFormula;

void BM_FormulaFunction(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string formula = WideFormula(n);
    for (auto _ : state) benchmark::DoNotOptimize(FormulaFunction(n, formula).Words().data());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) << n);
}
BENCHMARK(BM_FormulaFunction)->Arg(24)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Zhegalkin(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const TBitFunction f = FormulaFunction(n, WideFormula(n));
    for (auto _ : state) benchmark::DoNotOptimize(ZhegalkinCoefficients(f).Words().data());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) << n);
}
BENCHMARK(BM_Zhegalkin)->Arg(24)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// Counts, variables, Post's classes, the degree, once the polynomial is known.
void BM_AnalyzeFacts(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const TFunctionAndPolynomial fp(FormulaFunction(n, WideFormula(n)));
    for (auto _ : state) benchmark::DoNotOptimize(AnalyzeFunction(fp).ones);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) << n);
}
BENCHMARK(BM_AnalyzeFacts)->Arg(24)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// A monotone function with every variable essential: each cofactor pass runs to the end.
void BM_AnalyzeFacts_Monotone(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string formula = "x1";
    for (int i = 2; i <= n; ++i) formula += "vx" + std::to_string(i);
    const TFunctionAndPolynomial fp(FormulaFunction(n, formula));
    for (auto _ : state) benchmark::DoNotOptimize(AnalyzeFunction(fp).ones);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) << n);
}
BENCHMARK(BM_AnalyzeFacts_Monotone)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// What `analyze N F --json` computes before it prints.
void BM_AnalyzeFormula(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string formula = WideFormula(n);
    for (auto _ : state) {
        const TFunctionAndPolynomial fp(FormulaFunction(n, formula));
        benchmark::DoNotOptimize(AnalyzeFunction(fp).ones);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) << n);
}
BENCHMARK(BM_AnalyzeFormula)->Arg(24)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// The analysis of a partly defined function: the formula's values where a
// second formula is 1 (about half the rows), and what the total analysis of
// the same values costs, as the baseline in the same run.
TPartialFunction HalfSpecified(int n) {
    TBitFunction care = FormulaFunction(n, "(x1+x" + std::to_string(n) + ")v(x2^x3)");
    return TPartialFunction(FormulaFunction(n, WideFormula(n)), std::move(care));
}

void BM_AnalyzePartial(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const TPartialFunction f = HalfSpecified(n);
    for (auto _ : state) benchmark::DoNotOptimize(AnalyzePartialFunction(f).ones);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) << n);
}
BENCHMARK(BM_AnalyzePartial)->Arg(24)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// The total analysis of the same values, the polynomial included, as the report runs it.
void BM_AnalyzePartial_TotalBaseline(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const TBitFunction f = HalfSpecified(n).Values();
    for (auto _ : state) {
        const TFunctionAndPolynomial fp(f);
        benchmark::DoNotOptimize(AnalyzeFunction(fp).ones);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) << n);
}
BENCHMARK(BM_AnalyzePartial_TotalBaseline)->Arg(24)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// Specified on a subspace only (x1 = x2): the affine hull never fills, so
// the linear check scans the whole column.
void BM_AnalyzePartial_Subspace(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const TPartialFunction f(FormulaFunction(n, "x3+x" + std::to_string(n)), FormulaFunction(n, "x1~x2"));
    for (auto _ : state) benchmark::DoNotOptimize(AnalyzePartialFunction(f).ones);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) << n);
}
BENCHMARK(BM_AnalyzePartial_Subspace)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstDifference(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const TBitFunction f = FormulaFunction(n, WideFormula(n));
    const TBitFunction g = f;
    for (auto _ : state) benchmark::DoNotOptimize(FirstDifference(f, g));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) << n);
}
BENCHMARK(BM_FirstDifference)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// The perfect DNF of a function with 2^20 - 1 ones, in the formula language.
void BM_WriteSdnf(benchmark::State& state) {
    const int n = 20;
    std::string formula = "x1";
    for (int i = 2; i <= n; ++i) formula += "vx" + std::to_string(i);
    const TBitFunction f = FormulaFunction(n, formula);
    for (auto _ : state) {
        size_t bytes = 0;
        WriteForm(TFormKind::Sdnf, TNotation::Formula, f, [&](std::string_view piece) { bytes += piece.size(); });
        benchmark::DoNotOptimize(bytes);
        state.SetBytesProcessed(static_cast<int64_t>(bytes));
    }
}
BENCHMARK(BM_WriteSdnf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
