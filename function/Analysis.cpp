#include "function/Analysis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "engine/BitWords.h"
#include "engine/CompiledFormula.h"
#include "engine/Cp1251.h"
#include "engine/FormulaErrors.h"
#include "engine/Parallel.h"
#include "engine/TruthError.h"
#include "engine/TruthWorkspace.h"
#include "function/Texts.h"

namespace truth {

using bits::kBitZero;
using bits::kWeight;
using bits::ValidMask;
using bits::WordCount;

namespace {

// Steps whose word pairs lie inside one block of 2^12 words (32 KB) are done
// block by block, so the block stays in cache between them.
constexpr int kBlockBits = 12;
// Steps across blocks stop early in chunks of this many word pairs.
constexpr size_t kChunk = size_t{1} << 12;
// Work of fewer words is not worth a thread.
constexpr int64_t kPartMin = int64_t{1} << 15;
// Steps across blocks run this many groups between reports.
constexpr size_t kGroupChunk = size_t{1} << 14;

// Progress of work done in passes over the column, each reported by how far
// it has come. At N = 30 no pass takes long, so a stop is seen soon.
class TPassProgress {
public:
    TPassProgress(TProgress* progress, int64_t passes) : progress_(progress), passes_(passes) {}
    void Report(int64_t pass, int64_t done = 0, int64_t total = 1) const {
        constexpr int64_t kUnit = 1024;
        if (progress_)
            ReportProgress(progress_, pass * kUnit + (total > 0 ? done * kUnit / total : 0), passes_ * kUnit);
    }

private:
    TProgress* progress_;
    int64_t passes_;
};

void CheckVariables(int n) {
    if (n < 1 || n > kMaxVariables)
        throw TruthError("Количество переменных должно быть от 1 до " + std::to_string(kMaxVariables) + ", а введено " +
                         std::to_string(n));
}

TruthError NotZeroOneError(int64_t row, const std::string& text) {
    const std::string what = text.empty() ? "пуст" : "«" + Cp1251ToUtf8(text) + "»";
    return TruthError("Анализ возможен, только когда каждый результат — «0» или «1», а в строке " +
                      std::to_string(row + 1) + " результат " + what);
}

// The bits of four cell codes read as one little-endian word, code j in
// bits 16j..16j+15; `bad` is set unless each is exactly '0' or '1'.
uint64_t FourCodeBits(const int16_t* codes, bool& bad) {
    constexpr uint64_t kLowBits = 0x0001000100010001, kZeros = 0x0030003000300030;
    uint64_t v;
    std::memcpy(&v, codes, sizeof v);
    bad |= (v & ~kLowBits) != kZeros;
    // The multiplier moves the four low bits, at 0, 16, 32 and 48, to 45..48
    // without carries: every partial product lands on a bit of its own.
    return ((v & kLowBits) * 0x0000200040008001 >> 45) & 0xF;
}

// The two cofactors of one variable: rows where they differ, and rows where
// f falls from 1 (variable 0) to 0 (variable 1).
struct TCofactors {
    uint64_t differ = 0, fall = 0;
    bool needFall = true;  // false: only whether they differ is asked
    bool Decided() const { return differ != 0 && (fall != 0 || !needFall); }
};

// Compares the cofactors of row bit b < 6 over words [from, to).
void CompareInWord(const uint64_t* w, size_t from, size_t to, int b, TCofactors& acc) {
    const int s = 1 << b;
    const uint64_t low = kBitZero[b];
    uint64_t differ = 0, fall = 0;
    for (size_t i = from; i < to; ++i) {
        const uint64_t lo = w[i] & low, hi = (w[i] >> s) & low;
        differ |= lo ^ hi;
        fall |= lo & ~hi;
    }
    acc.differ |= differ;
    acc.fall |= fall;
}

// Compares `count` words at lo with the words at hi.
void CompareWords(const uint64_t* lo, const uint64_t* hi, size_t count, TCofactors& acc) {
    uint64_t differ = 0, fall = 0;
    for (size_t j = 0; j < count; ++j) {
        differ |= lo[j] ^ hi[j];
        fall |= lo[j] & ~hi[j];
    }
    acc.differ |= differ;
    acc.fall |= fall;
}

// Compares the cofactors of row bit b >= 6 (stride k = 2^(b-6) words) over
// words [from, to), a whole number of 2k-word spans; stops once decided.
void CompareAcross(const uint64_t* w, size_t from, size_t to, int b, TCofactors& acc) {
    const size_t k = size_t{1} << (b - 6);
    for (size_t base = from; base < to; base += 2 * k) {
        for (size_t j = 0; j < k; j += kChunk) {
            CompareWords(w + base + j, w + base + k + j, std::min(kChunk, k - j), acc);
            if (acc.Decided()) return;
        }
    }
}

}  // namespace

std::optional<int64_t> FirstCofactorPair(const TBitFunction& f, int variable, bool fallOnly) {
    const int b = bits::RowBitOf(f.Variables(), variable);
    const std::vector<uint64_t>& w = f.Words();
    auto first = [fallOnly](size_t word, uint64_t lo, uint64_t hi) -> std::optional<int64_t> {
        const uint64_t m = fallOnly ? lo & ~hi : lo ^ hi;
        if (!m) return std::nullopt;
        return static_cast<int64_t>(word * 64) + std::countr_zero(m);
    };
    if (b < 6) {
        // Bits past the rows are 0, and a row with bit b clear has its partner inside the table.
        const int s = 1 << b;
        for (size_t i = 0; i < w.size(); ++i)
            if (auto r = first(i, w[i] & kBitZero[b], (w[i] >> s) & kBitZero[b])) return r;
        return std::nullopt;
    }
    const size_t k = size_t{1} << (b - 6);
    for (size_t base = 0; base < w.size(); base += 2 * k)
        for (size_t j = 0; j < k; ++j)
            if (auto r = first(base + j, w[base + j], w[base + k + j])) return r;
    return std::nullopt;
}

namespace {

// The passes CompareAllCofactors makes over a column of n variables.
int64_t CofactorPasses(int n) { return 1 + std::max(0, n - (6 + kBlockBits)); }

// Reports as passes first .. first + CofactorPasses(n) - 1 of `passes`.
std::vector<TCofactors> CompareAllCofactors(const TBitFunction& f, bool needFall, const TPassProgress& passes,
                                            int64_t first) {
    const int n = f.Variables();
    const uint64_t* w = f.Words().data();
    const size_t words = f.Words().size();
    std::vector<TCofactors> acc(static_cast<size_t>(n));  // by row bit
    for (TCofactors& a : acc) a.needFall = needFall;
    const int inBlock = std::min(n, 6 + kBlockBits);
    const size_t block = std::min(words, size_t{1} << kBlockBits);
    for (size_t from = 0; from < words; from += block) {
        passes.Report(first, static_cast<int64_t>(from), static_cast<int64_t>(words));
        bool open = false;
        for (int b = 0; b < inBlock; ++b) {
            TCofactors& a = acc[static_cast<size_t>(b)];
            if (a.Decided()) continue;
            open = true;
            if (b < 6) CompareInWord(w, from, from + block, b, a);
            else CompareAcross(w, from, from + block, b, a);
        }
        if (!open) break;
    }
    for (int b = inBlock; b < n; ++b) {
        passes.Report(first + 1 + (b - inBlock));
        CompareAcross(w, 0, words, b, acc[static_cast<size_t>(b)]);
    }
    return acc;
}

bool IsSelfDual(const TBitFunction& f) {
    const int n = f.Variables();
    const std::vector<uint64_t>& w = f.Words();
    // Row r pairs with row 2^n - 1 - r: the column reversed is the column negated.
    if (n <= 6) return (bits::ReverseBits(w[0]) >> (64 - (1 << n))) == (~w[0] & ValidMask(n));
    const size_t words = w.size();
    for (size_t i = 0; i < words / 2; ++i)
        if (bits::ReverseBits(w[words - 1 - i]) != ~w[i]) return false;
    return true;
}

// One Moebius step for row bit b over words [from, to): every row with the
// bit set takes the sum of itself and its partner without it.
void MoebiusStep(uint64_t* w, size_t from, size_t to, int b) {
    if (b < 6) {
        const int s = 1 << b;
        const uint64_t low = kBitZero[b];
        for (size_t i = from; i < to; ++i) w[i] ^= (w[i] & low) << s;
        return;
    }
    const size_t k = size_t{1} << (b - 6);
    for (size_t base = from; base < to; base += 2 * k) {
        uint64_t* lo = w + base;
        uint64_t* hi = lo + k;
        for (size_t j = 0; j < k; ++j) hi[j] ^= lo[j];
    }
}

// The Moebius steps of g row bits on `count` groups of 2^g words: group j is
// the words first[j + t k], t < 2^g.
template <int g>
void MoebiusGroup(uint64_t* first, size_t k, size_t count) {
    constexpr int m = 1 << g;
    uint64_t* at[m];
    for (int t = 0; t < m; ++t) at[t] = first + static_cast<size_t>(t) * k;
    for (size_t j = 0; j < count; ++j) {
        uint64_t v[m];
        for (int t = 0; t < m; ++t) v[t] = at[t][j];
        for (int s = 0; s < g; ++s)
            for (int t = 0; t < m; ++t)
                if (t >> s & 1) v[t] ^= v[t ^ (1 << s)];
        for (int t = 1; t < m; ++t) at[t][j] = v[t];
    }
}

}  // namespace

// The Moebius transform of a column of n variables in place.
static void MoebiusTransform(int n, uint64_t* w, size_t words, TProgress* progress);

TBitFunction::TBitFunction(int n) : n_(n) {
    CheckVariables(n);
    words_.assign(WordCount(n), 0);
}

TBitFunction::TBitFunction(int n, std::vector<uint64_t> words) : n_(n), words_(std::move(words)) {
    CheckVariables(n);
    words_.resize(WordCount(n));
    ClearPastRows();
}

void TBitFunction::ClearPastRows() { words_[0] &= ValidMask(n_); }

void TBitFunction::Set(int64_t row, bool value) {
    if (row < 0 || row >= Rows()) throw std::out_of_range("row " + std::to_string(row) + " outside the table");
    uint64_t& word = words_[static_cast<size_t>(row >> 6)];
    const uint64_t bit = uint64_t{1} << (row & 63);
    word = value ? word | bit : word & ~bit;
}

TBitFunction FormulaFunction(int32_t n, std::string_view formula, TProgress* progress) {
    // The same table, checks and order of errors as ComputeResults.
    TTruthWorkspace ws;
    FillTable(ws, n);
    const int32_t rows = ws.StringGrid1.RowCount();
    const TCompiledFormula compiled = CompileOverTable(formula, ws.StringGrid1, rows);
    // A variable the table has no column for has no value in the first row.
    if (const TVariableUse* v = compiled.FirstUnread()) throw NoValueError(v->number, v->position, 0);
    const TFormulaProgram& program = compiled.program;
    const std::vector<int>& bits = compiled.inputBits;

    const std::string& pattern = program.Pattern();
    const size_t slots = program.SlotPositions().size();
    if (pattern.size() == 1 && slots == 1) {
        return TBitFunction(n, SlotWords(compiled, rows, progress));
    }
    if (slots == 0 && (pattern == "0" || pattern == "1")) {
        TBitFunction f(n);
        if (pattern == "1") f.ChangeWords([](uint64_t* w, size_t count) { std::fill(w, w + count, ~uint64_t{0}); });
        return f;
    }
    // Every row's text has the pattern's length, so the first row already fails.
    TFormulaProgram::TScratch scratch;
    std::vector<const uint64_t*> firstWord(slots);
    program.RunRows(bits.data(), 0, 1, scratch, firstWord.data());
    std::string text = pattern;
    for (size_t s = 0; s < slots; ++s) text[program.SlotPositions()[s]] = (*firstWord[s] & 1) ? '1' : '0';
    throw NotZeroOneError(0, text);
}

TBitFunction ColumnFunction(const TTextGrid& grid, int32_t col, int64_t rows, TProgress* progress) {
    if (rows < 2 || rows > (int64_t{1} << kMaxVariables) || !std::has_single_bit(static_cast<uint64_t>(rows)))
        throw TruthError("Строк в таблице: " + std::to_string(rows) +
                         ", а разобрать можно только таблицу из 2^N строк, N от 1 до " + std::to_string(kMaxVariables));
    const int n = std::countr_zero(static_cast<uint64_t>(rows));
    std::vector<uint64_t> words(WordCount(n), 0);
    // A computed column of 0/1 gives its bits straight from the formula.
    if (grid.ReadColumnBits(col, rows, words.data(), progress)) return TBitFunction(n, std::move(words));
    constexpr int32_t kRead = int32_t{1} << 16;
    std::vector<int16_t> codes(static_cast<size_t>(std::min<int64_t>(rows, kRead)));
    for (int64_t row0 = 0; row0 < rows; row0 += kRead) {
        ReportProgress(progress, row0, rows);
        const int32_t count = static_cast<int32_t>(std::min<int64_t>(kRead, rows - row0));
        grid.ReadColumnCodes(col, static_cast<int32_t>(row0), count, codes.data());
        // A word of 64 rows at a time (row0 is a multiple of 64 past the first word).
        for (int32_t i0 = 0; i0 < count; i0 += 64) {
            const int32_t end = std::min(count, i0 + 64);
            uint64_t word = 0;
            bool bad = false;
            const int16_t* c = codes.data() + i0;
            if (end - i0 == 64 && std::endian::native == std::endian::little) {
                for (int j = 0; j < 64; j += 4) word |= FourCodeBits(c + j, bad) << j;
            } else {
                for (int j = 0; j < end - i0; ++j) {
                    word |= static_cast<uint64_t>(c[j] == '1') << j;
                    bad |= (c[j] | 1) != '1';
                }
            }
            if (bad) {
                for (int32_t i = i0; i < end; ++i) {
                    const int16_t code = codes[static_cast<size_t>(i)];
                    if (code != '0' && code != '1')
                        throw NotZeroOneError(row0 + i, grid.Cells(col, static_cast<int32_t>(row0 + i)));
                }
            }
            words[static_cast<size_t>((row0 + i0) >> 6)] = word;
        }
    }
    return TBitFunction(n, std::move(words));
}

TBitFunction VectorFunction(std::string_view values) {
    for (size_t i = 0, chars = 0; i < values.size(); ++i) {
        if (values[i] == '0' || values[i] == '1') {
            ++chars;
            continue;
        }
        throw TruthError("В векторе значений допустимы только 0 и 1, а на месте " + std::to_string(chars + 1) +
                         " стоит " + CharacterText(values, i));
    }
    const uint64_t length = values.size();
    if (length < 2 || length > (uint64_t{1} << kMaxVariables) || !std::has_single_bit(length))
        throw TruthError("Длина вектора значений: " + std::to_string(length) +
                         ", а нужна степень двойки: 2, 4, 8, ... до 2^" + std::to_string(kMaxVariables));
    TBitFunction f(std::countr_zero(length));
    for (size_t r = 0; r < values.size(); ++r)
        if (values[r] == '1') f.Set(static_cast<int64_t>(r), true);
    return f;
}

TBitFunction ZhegalkinCoefficients(TBitFunction f, TProgress* progress) {
    f.ChangeWords([&](uint64_t* w, size_t words) { MoebiusTransform(f.Variables(), w, words, progress); });
    return f;
}

static void MoebiusTransform(int n, uint64_t* w, size_t words, TProgress* progress) {
    const int inBlock = std::min(n, 6 + kBlockBits);
    const size_t block = std::min(words, size_t{1} << kBlockBits);
    const TPassProgress passes(progress, 1 + (n - inBlock + 2) / 3);
    // The steps commute: first every step inside a block, block by block,
    // then the steps across blocks. Each thread takes whole blocks; the first
    // reports, the others stop when it does.
    ParallelFor(static_cast<int64_t>(words), static_cast<int64_t>(block), kPartMin, [&](const TPart& part) {
        const auto from = static_cast<size_t>(part.from), to = static_cast<size_t>(part.to);
        for (size_t b0 = from; b0 < to && !part.Stopped(); b0 += block) {
            if (part.index == 0) passes.Report(0, static_cast<int64_t>(b0 - from), static_cast<int64_t>(to - from));
            for (int b = 0; b < inBlock; ++b) MoebiusStep(w, b0, b0 + block, b);
        }
    });
    // Across blocks the column is far larger than the cache: three steps per
    // pass over it, on groups of eight words.
    for (int b = inBlock; b < n; b += 3) {
        const int g = std::min(3, n - b);
        const size_t k = size_t{1} << (b - 6);
        // Group p is the words base + j + t k, t < 2^g, with base = 2^g k (p / k), j = p % k.
        const int64_t pass = 1 + (b - inBlock) / 3;
        ParallelFor(static_cast<int64_t>(words >> g), 1, kPartMin, [&](const TPart& part) {
            const auto from = static_cast<size_t>(part.from), to = static_cast<size_t>(part.to);
            for (size_t p = from; p < to && !part.Stopped();) {
                if (part.index == 0)
                    passes.Report(pass, static_cast<int64_t>(p - from), static_cast<int64_t>(to - from));
                uint64_t* first = w + (p / k << g) * k + p % k;
                const size_t count = std::min({k - p % k, to - p, kGroupChunk});
                switch (g) {
                    case 1: MoebiusGroup<1>(first, k, count); break;
                    case 2: MoebiusGroup<2>(first, k, count); break;
                    default: MoebiusGroup<3>(first, k, count);
                }
                p += count;
            }
        });
    }
}

TFunctionFacts AnalyzeFunction(const TFunctionAndPolynomial& function, TProgress* progress) {
    const TBitFunction& f = function.Function();
    const TBitFunction& zhegalkin = function.Polynomial();
    const int n = f.Variables();
    // Passes: the ones, the cofactors, self-duality, the polynomial's terms.
    const TPassProgress passes(progress, 3 + CofactorPasses(n));
    TFunctionFacts facts;
    facts.variables = n;
    facts.rows = f.Rows();
    passes.Report(0);
    facts.ones = bits::CountOnes(f.Words().data(), f.Words().size());
    facts.zeros = facts.rows - facts.ones;

    const std::vector<TCofactors> cof = CompareAllCofactors(f, true, passes, 1);
    facts.monotone = true;
    for (int i = 1; i <= n; ++i) {
        const TCofactors& c = cof[static_cast<size_t>(bits::RowBitOf(n, i))];
        (c.differ ? facts.essential : facts.dummy).push_back(i);
        if (c.fall) facts.monotone = false;
    }
    facts.t0 = !f.At(0);
    facts.t1 = f.At(facts.rows - 1);
    passes.Report(1 + CofactorPasses(n));
    facts.selfDual = IsSelfDual(f);

    passes.Report(2 + CofactorPasses(n));
    const std::vector<uint64_t>& z = zhegalkin.Words();
    for (size_t i = 0; i < z.size(); ++i) {
        if (z[i] == 0) continue;
        facts.zhegalkinTerms += std::popcount(z[i]);
        // Degree of a row: the bits of the word index plus those of the position.
        int inWord = 6;
        while ((z[i] & kWeight[static_cast<size_t>(inWord)]) == 0) --inWord;
        facts.degree = std::max(facts.degree, std::popcount(i) + inWord);
    }
    facts.linear = facts.degree <= 1;
    return facts;
}

std::vector<int> EssentialVariables(const TBitFunction& f, TProgress* progress) {
    const int n = f.Variables();
    const std::vector<TCofactors> cof = CompareAllCofactors(f, false, TPassProgress(progress, CofactorPasses(n)), 0);
    std::vector<int> essential;
    for (int i = 1; i <= n; ++i)
        if (cof[static_cast<size_t>(bits::RowBitOf(n, i))].differ) essential.push_back(i);
    return essential;
}

std::optional<int64_t> FirstDifference(const TBitFunction& f, const TBitFunction& g) {
    if (f.Variables() != g.Variables()) throw TruthError("Функции от разного числа переменных не сравниваются");
    const std::vector<uint64_t>&a = f.Words(), &b = g.Words();
    for (size_t i = 0; i < a.size(); ++i)
        if (const uint64_t x = a[i] ^ b[i]) return static_cast<int64_t>(i * 64) + std::countr_zero(x);
    return std::nullopt;
}

}  // namespace truth
