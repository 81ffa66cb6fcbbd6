// Fill and compute against the cost of writing one byte per row (memset).
//   ./build/bench/bench_engine --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchFormulas.h"
#include "engine/FormulaEvaluator.h"
#include "engine/FormulaReference.h"
#include "engine/TruthWorkspace.h"

using namespace truth;

namespace {

using truth::bench::WideFormula;

// The baseline for the other timings: 2^range(0) bytes, so Arg(24) fills 16 MiB, one byte for each
// row of a 24-variable table. The vector is built before the timed loop, so its memory has already
// been written once when the first pass starts.
void BM_Memset(benchmark::State& state) {
    std::vector<char> buffer(size_t{1} << state.range(0), 1);
    for (auto _ : state) {
        std::memset(buffer.data(), static_cast<int>(state.iterations() & 1), buffer.size());
        // The pointer escapes here and the clobber below makes the compiler assume the bytes are
        // read; without the pair it could drop the memset as a dead store.
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_Memset)->Arg(24)->Unit(benchmark::kMillisecond);

// The workspace is created and destroyed inside the loop, so the time covers allocation, fill,
// compute and release. Reading one result cell gives the work an observable use.
void FillAndCompute(benchmark::State& state, const char* formula) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TTruthWorkspace ws;
        FillTable(ws, n);
        TFormulaEvaluator::ComputeResults(ws, formula);
        benchmark::DoNotOptimize(ws.StringGrid2.Cells(0, 0));
    }
    // Items are table rows: the shift multiplies the passes by 2^n, so 3 passes at n = 24 count as
    // 50,331,648.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) << n);
}

// Only two variables appear in the formula, but the table still has all 2^24 rows.
void BM_FillCompute_Example(benchmark::State& state) { FillAndCompute(state, "(x1^x2)~x1"); }
BENCHMARK(BM_FillCompute_Example)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime();

// The temporary string lives until the end of the full expression, so the pointer from c_str()
// stays valid throughout the call.
void BM_FillCompute_Wide(benchmark::State& state) {
    FillAndCompute(state, WideFormula(static_cast<int>(state.range(0))).c_str());
}
BENCHMARK(BM_FillCompute_Wide)->Arg(24)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// The literal rewriting, row by row, for scale.
void BM_ComputeLiteral_Wide(benchmark::State& state) {
    // The table is filled for 30 variables and then cut to range(0) rows, 16,384 here, so that the
    // slow path can finish while the formula still names x1 to x30.
    TTruthWorkspace ws;
    FillTable(ws, 30);
    ws.StringGrid1.SetRowCount(static_cast<int32_t>(state.range(0)));
    const std::string formula = WideFormula(30);
    for (auto _ : state) ComputeResultsReference(ws, formula);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ComputeLiteral_Wide)->Arg(1 << 14)->Unit(benchmark::kMillisecond);

// The summary of N = 30 for a thirty-operator formula, fully bracketed so
// that its meaning is plain, against the straightforward way to count it: one
// thread, 64 rows to a word, the formula written out in C++.
const char* const kThirtyOperators =
    "!(((((x1^x2)v(x3+x4))>((x5vx6)^(x7>x8)))~(((x9~x10)|(x11|x12))<((x13<x14)+(x15^x16))))+"
    "((((x17+x18)^(x19vx20))v((x21>x22)~(x23~x24)))^(((x25|x26)>(x27<x28))v(x29^x30))))";

// Each word carries 64 consecutive rows, bit b of word w being row 64w + b, so 2^24 words cover
// the 2^30 rows. x[0] stays unset because variables count from 1.
int64_t PlainLoopOnes(uint64_t words) {
    // Entry b has bit r set exactly when bit b of r is set. These are the six fastest variables,
    // x30 (entry 0) to x25 (entry 5), whose pattern is the same in each word.
    constexpr uint64_t kLow[6] = {0xAAAAAAAAAAAAAAAAull,
                                  0xCCCCCCCCCCCCCCCCull,
                                  0xF0F0F0F0F0F0F0F0ull,
                                  0xFF00FF00FF00FF00ull,
                                  0xFFFF0000FFFF0000ull,
                                  0xFFFFFFFF00000000ull};
    // The formula language's >, ~, | and < in this order. Its ^ is the C++ & and its + is the C++
    // ^, which matters when comparing the lines below with kThirtyOperators.
    auto imp = [](uint64_t a, uint64_t b) { return ~a | b; };
    auto eqv = [](uint64_t a, uint64_t b) { return ~(a ^ b); };
    auto nand = [](uint64_t a, uint64_t b) { return ~(a & b); };
    auto nor = [](uint64_t a, uint64_t b) { return ~(a | b); };
    int64_t ones = 0;
    uint64_t x[31];
    for (uint64_t w = 0; w < words; ++w) {
        for (int k = 1; k <= 30; ++k) {
            const int bit = 30 - k;
            // A slower variable is constant within a word, and 0 - 1 wraps to all ones while 0 - 0
            // stays zero. For x24, bit is 6 and the lowest bit of w decides; for x1, bit is 29 and
            // bit 23 of w does.
            x[k] = bit < 6 ? kLow[bit] : uint64_t{0} - ((w >> (bit - 6)) & 1);
        }
        const uint64_t q1 = (x[1] & x[2]) | (x[3] ^ x[4]);
        const uint64_t q2 = (x[5] | x[6]) & imp(x[7], x[8]);
        const uint64_t q3 = nand(eqv(x[9], x[10]), nand(x[11], x[12]));
        const uint64_t q4 = nor(x[13], x[14]) ^ (x[15] & x[16]);
        const uint64_t q5 = (x[17] ^ x[18]) & (x[19] | x[20]);
        const uint64_t q6 = eqv(imp(x[21], x[22]), eqv(x[23], x[24]));
        const uint64_t q7 = imp(nand(x[25], x[26]), nor(x[27], x[28]));
        const uint64_t s1 = eqv(imp(q1, q2), nor(q3, q4));
        const uint64_t s2 = (q5 | q6) & (q7 | (x[29] & x[30]));
        // The complement is the formula's outer negation, and s1 ^ s2 its last +.
        ones += std::popcount(~(s1 ^ s2));
    }
    return ones;
}

int64_t EngineOnes(const char* formula) {
    TTruthWorkspace ws;
    FillTable(ws, 30);
    TFormulaEvaluator::ComputeResults(ws, formula);
    return ws.StringGrid2.TallyColumn(0, 0, int64_t{1} << 30).ones;
}

void BM_Summary30_PlainLoop(benchmark::State& state) {
    for (auto _ : state) {
        uint64_t words = uint64_t{1} << 24;
        // Hides the constant from the compiler, which could otherwise specialise the count or move
        // it out of the loop.
        benchmark::DoNotOptimize(words);
        benchmark::DoNotOptimize(PlainLoopOnes(words));
    }
}
BENCHMARK(BM_Summary30_PlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Summary30_Engine(benchmark::State& state) {
    // Both counts are compared once, outside the timing. After SkipWithError the loop below runs
    // no pass, so a wrong engine result yields an error and not a time.
    if (EngineOnes(kThirtyOperators) != PlainLoopOnes(uint64_t{1} << 24)) state.SkipWithError("the two counts differ");
    for (auto _ : state) benchmark::DoNotOptimize(EngineOnes(kThirtyOperators));
}
BENCHMARK(BM_Summary30_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 252-character formula whose result keeps 126 computed characters:
// compute, then the summary and the last screenful of cells.
void BM_Compute30_TwoHundredFiftyTwoCharacters(benchmark::State& state) {
    // Two characters a step: 126 copies of "!1" make 252.
    std::string formula;
    while (formula.size() < 252) formula += "!1";
    for (auto _ : state) {
        TTruthWorkspace ws;
        FillTable(ws, 30);
        TFormulaEvaluator::ComputeResults(ws, formula);
        benchmark::DoNotOptimize(ws.StringGrid2.TallyColumn(0, 0, int64_t{1} << 30));
        for (int32_t r = (1 << 30) - 20; r < (1 << 30); ++r) benchmark::DoNotOptimize(ws.StringGrid2.Cells(0, r));
    }
}
BENCHMARK(BM_Compute30_TwoHundredFiftyTwoCharacters)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
