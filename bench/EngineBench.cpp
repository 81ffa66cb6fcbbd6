// Fill and compute against the cost of writing one byte per row (memset).
//   ./build/bench/bench_engine --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/FormulaEvaluator.h"
#include "engine/FormulaReference.h"
#include "engine/TruthWorkspace.h"

using namespace truth;

namespace {

// About thirty operators (fifteen pairs, fourteen joins, two negations) over
// the variables x1..xn in turn: for n = 30, "(x1^x2)v(x3+x4)>(x5~x6)|...".
std::string WideFormula(int n) {
    const std::string ops = "^+v>~|<";
    std::string f;
    for (int i = 0; i < 15; ++i) {
        if (i > 0) f += ops[static_cast<size_t>(i) % ops.size()];
        if (i % 5 == 4) f += "!";
        f += "(x" + std::to_string(2 * i % n + 1) + ops[static_cast<size_t>(i + 3) % ops.size()] + "x" +
             std::to_string((2 * i + 1) % n + 1) + ")";
    }
    return f;
}

void BM_Memset(benchmark::State& state) {
    std::vector<char> buffer(size_t{1} << state.range(0), 1);
    for (auto _ : state) {
        std::memset(buffer.data(), static_cast<int>(state.iterations() & 1), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_Memset)->Arg(24)->Unit(benchmark::kMillisecond);

void FillAndCompute(benchmark::State& state, const char* formula) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TTruthWorkspace ws;
        FillTable(ws, n);
        TFormulaEvaluator::ComputeResults(ws, formula);
        benchmark::DoNotOptimize(ws.StringGrid2.Cells(0, 0));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) << n);
}

void BM_FillCompute_Example(benchmark::State& state) { FillAndCompute(state, "(x1^x2)~x1"); }
BENCHMARK(BM_FillCompute_Example)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FillCompute_Wide(benchmark::State& state) {
    FillAndCompute(state, WideFormula(static_cast<int>(state.range(0))).c_str());
}
BENCHMARK(BM_FillCompute_Wide)->Arg(24)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// The literal rewriting, row by row, for scale.
void BM_ComputeLiteral_Wide(benchmark::State& state) {
    TTruthWorkspace ws;
    FillTable(ws, 30);
    ws.StringGrid1.SetRowCount(static_cast<int32_t>(state.range(0)));
    const std::string formula = WideFormula(30);
    for (auto _ : state) ComputeResultsReference(ws, formula);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ComputeLiteral_Wide)->Arg(1 << 14)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
