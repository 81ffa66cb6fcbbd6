// The word kernels of the fast path: the two-input operations on words (with
// an AVX2 clone), the words of the row number's bits, and the runs of a
// compiled program over a batch of words or one word.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/BitWords.h"
#include "engine/FormulaProgram.h"

namespace truth {

namespace {
constexpr size_t kBatchWords = TFormulaProgram::kBatchWords;
}  // namespace

// An AVX2 clone of the word loops where the compiler can make one; elsewhere
// (ARM, other compilers) the plain loops, which still vectorise.
#if defined(__x86_64__) && defined(__GNUC__)
#define TRUTH_WORD_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TRUTH_WORD_CLONES
#endif

// The two-input operations, one loop per truth table so that each vectorises.
// An output may be one of its own inputs: every word is read before it is written.
TRUTH_WORD_CLONES static void ApplyTable(uint8_t table, const uint64_t* a, const uint64_t* b, uint64_t* o,
                                         size_t words) {
    switch (table) {
#define TRUTH_OP(TABLE, EXPR)                             \
    case TABLE:                                           \
        for (size_t i = 0; i < words; ++i) o[i] = (EXPR); \
        break;
        TRUTH_OP(0, 0)
        TRUTH_OP(1, ~(a[i] | b[i]))
        TRUTH_OP(2, ~a[i] & b[i])
        TRUTH_OP(3, ~a[i])
        TRUTH_OP(4, a[i] & ~b[i])
        TRUTH_OP(5, ~b[i])
        TRUTH_OP(6, a[i] ^ b[i])
        TRUTH_OP(7, ~(a[i] & b[i]))
        TRUTH_OP(8, a[i] & b[i])
        TRUTH_OP(9, ~(a[i] ^ b[i]))
        TRUTH_OP(10, b[i])
        TRUTH_OP(11, ~a[i] | b[i])
        TRUTH_OP(12, a[i])
        TRUTH_OP(13, a[i] | ~b[i])
        TRUTH_OP(14, a[i] | b[i])
        TRUTH_OP(15, ~uint64_t{0})
#undef TRUTH_OP
    }
}

namespace {

// The words of bits 0..12 of the row number within one batch. A batch starts
// at a multiple of kBatchWords, so these bits look the same in every batch
// and each higher bit is all zeros or all ones throughout it.
class TRowBitWords {
public:
    static constexpr int kVarying = 13;  // 2^(13 - 6) == kBatchWords
    static_assert(size_t{1} << (kVarying - 6) == kBatchWords);

    TRowBitWords() {
        for (int bit = 0; bit < kVarying; ++bit)
            for (size_t i = 0; i < kBatchWords; ++i)
                words_[bit][i] = bit < 6 ? ~bits::kBitZero[bit] : uint64_t{0} - ((i >> (bit - 6)) & 1);
        std::fill(std::begin(words_[kVarying]), std::end(words_[kVarying]), uint64_t{0});
        std::fill(std::begin(words_[kVarying + 1]), std::end(words_[kVarying + 1]), ~uint64_t{0});
    }
    const uint64_t* Varying(int bit) const { return words_[bit]; }
    const uint64_t* Constant(bool one) const { return words_[kVarying + (one ? 1 : 0)]; }

private:
    uint64_t words_[kVarying + 2][kBatchWords];
};

const TRowBitWords& RowBitWords() {
    static const TRowBitWords words;
    return words;
}

// What a register holds within one batch: the same bit in every row, or words.
enum TKind : uint8_t { kZeros, kOnes, kWords };

}  // namespace

void TFormulaProgram::SizeScratch(TScratch& scratch) const {
    scratch.regs.resize(std::max<size_t>(registers_, 1) * kBatchWords);
    scratch.from.resize(registers_);
    scratch.kind.resize(registers_);
}

void TFormulaProgram::RunRows(const int* inputBits, size_t word0, size_t words, TScratch& scratch,
                              const uint64_t** slotWords) const {
    // A value that is the same throughout the batch (a variable above the
    // batch's varying bits, or anything computed from such values alone) is
    // kept as one bit: operations on it cost nothing, and an operation with
    // one such operand is at most a copy or a negation of the other.
    const TRowBitWords& rowBits = RowBitWords();
    const int varying = words == 1 ? 6 : TRowBitWords::kVarying;
    scratch.regs.resize(std::max<size_t>(registers_, 1) * kBatchWords);
    scratch.from.assign(registers_, nullptr);
    scratch.kind.assign(registers_, kZeros);
    uint64_t* regs = scratch.regs.data();
    const uint64_t** from = scratch.from.data();
    uint8_t* kind = scratch.kind.data();
    auto constant = [&](uint32_t r, bool one) {
        kind[r] = one ? kOnes : kZeros;
        from[r] = rowBits.Constant(one);
    };
    for (const TInstr& in : code_) {
        if (in.op == kLoad) {
            const int bit = inputBits[in.a];
            if (bit < varying) {
                kind[in.out] = kWords;
                from[in.out] = rowBits.Varying(bit);
            } else {
                constant(in.out, bit < 63 && ((word0 >> (bit - 6)) & 1));
            }
            continue;
        }
        const auto bitOf = [&in](int va, int vb) { return ((in.op >> (2 * va + vb)) & 1) != 0; };
        const uint8_t ka = kind[in.a], kb = kind[in.b];
        uint64_t* o = regs + in.out * kBatchWords;
        if (ka != kWords && kb != kWords) {
            constant(in.out, bitOf(ka == kOnes, kb == kOnes));
            continue;
        }
        if (ka != kWords || kb != kWords) {
            // One operand is constant: the operation is a function of the other.
            const bool aConst = ka != kWords;
            const bool v = (aConst ? ka : kb) == kOnes;
            const bool at0 = aConst ? bitOf(v, 0) : bitOf(0, v);
            const bool at1 = aConst ? bitOf(v, 1) : bitOf(1, v);
            const uint64_t* x = from[aConst ? in.b : in.a];
            if (at0 == at1) {
                constant(in.out, at0);
                continue;
            }
            // A copy keeps the value in the output's own register, which no
            // later operation writes while it is live.
            ApplyTable(at1 ? 0b1100 : 0b0011, x, x, o, words);
        } else {
            ApplyTable(in.op, from[in.a], from[in.b], o, words);
        }
        kind[in.out] = kWords;
        from[in.out] = o;
    }
    for (size_t s = 0; s < slotReg_.size(); ++s) slotWords[s] = from[slotReg_[s]];
}

void TFormulaProgram::RunWord(const uint64_t* inputs, uint64_t* slots) const {
    std::vector<uint64_t> regs(std::max<size_t>(registers_, 1));
    std::vector<const uint64_t*> from(registers_);
    for (const TInstr& in : code_) {
        if (in.op == kLoad) {
            from[in.out] = inputs + in.a;
            continue;
        }
        ApplyTable(in.op, from[in.a], from[in.b], &regs[in.out], 1);
        from[in.out] = &regs[in.out];
    }
    for (size_t s = 0; s < slotReg_.size(); ++s) slots[s] = *from[slotReg_[s]];
}

}  // namespace truth
