#include "engine/FormulaProgram.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "engine/BitWords.h"
#include "engine/FormulaErrors.h"
#include "engine/FormulaEvaluator.h"
#include "engine/Parallel.h"
#include "engine/Rewriting.h"

namespace truth::detail {

namespace {

// A character of the symbolic rewriting: a literal, or node >= 0, a value
// "0"/"1" computed by that node.
struct TSymChar {
    int32_t node;
    char lit;
    int32_t source;
};

struct TSymNode {
    uint8_t op;  // truth table over (a, b), or kInput
    int32_t a, b;
};
constexpr uint8_t kInput = 0xFF;

// Builds nodes as the rewriting combines characters. Each rule is applied to
// plain characters for every value a symbolic operand can take, so the rules
// are written once, in NegateChar and ApplyOperatorChar.
class TSymbolicOps {
public:
    std::vector<TSymNode> nodes;

    bool Is(const TSymChar& c, char ch) const { return c.node < 0 && c.lit == ch; }
    int32_t Source(const TSymChar& c) const { return c.source; }
    TSymChar At(TSymChar c, int32_t source) const {
        c.source = source;
        return c;
    }

    TSymChar Negate(const TSymChar& x) {
        if (x.node < 0) return Literal(NegateChar(x.lit), x.source);
        return Unary(x.node, NegateChar('0'), NegateChar('1'), x.source);
    }

    TSymChar Apply(char op, const TSymChar& l, const TSymChar& r) {
        if (l.node < 0 && r.node < 0) return Literal(ApplyOperatorChar(op, l.lit, r.lit), l.source);
        if (r.node < 0)
            return Unary(l.node, ApplyOperatorChar(op, '0', r.lit), ApplyOperatorChar(op, '1', r.lit), l.source);
        if (l.node < 0)
            return Unary(r.node, ApplyOperatorChar(op, l.lit, '0'), ApplyOperatorChar(op, l.lit, '1'), l.source);
        if (l.node == r.node)
            return Unary(l.node, ApplyOperatorChar(op, '0', '0'), ApplyOperatorChar(op, '1', '1'), l.source);
        uint8_t table = 0;
        for (int va = 0; va < 2; ++va)
            for (int vb = 0; vb < 2; ++vb)
                if (ApplyOperatorChar(op, va ? '1' : '0', vb ? '1' : '0') == '1') table |= 1 << (2 * va + vb);
        return Binary(table, l.node, r.node, l.source);
    }

    int32_t Input(int index) {
        nodes.push_back(TSymNode{kInput, index, index});
        return static_cast<int32_t>(nodes.size() - 1);
    }

private:
    static TSymChar Literal(char c, int32_t source) { return TSymChar{-1, c, source}; }

    TSymChar Unary(int32_t node, char at0, char at1, int32_t source) {
        if (at0 == at1) return Literal(at0, source);
        if (at1 == '1') return TSymChar{node, 0, source};
        if (IsNot(node)) return TSymChar{nodes[static_cast<size_t>(node)].a, 0, source};
        return Binary(0b0011, node, node, source);  // not a
    }

    TSymChar Binary(uint8_t table, int32_t a, int32_t b, int32_t source) {
        // An operand that is a negation is read through it: one operation fewer.
        if (a != b) {
            if (IsNot(a)) {
                a = nodes[static_cast<size_t>(a)].a;
                table = static_cast<uint8_t>(((table & 0b0011) << 2) | ((table & 0b1100) >> 2));
            }
            if (IsNot(b)) {
                b = nodes[static_cast<size_t>(b)].a;
                table = static_cast<uint8_t>(((table & 0b0101) << 1) | ((table & 0b1010) >> 1));
            }
            if (a == b) {  // both were the same value after all
                const int at0 = (table >> 0) & 1, at1 = (table >> 3) & 1;
                return Unary(a, at0 ? '1' : '0', at1 ? '1' : '0', source);
            }
        }
        auto bit = [table](int va, int vb) { return (table >> (2 * va + vb)) & 1; };
        const bool needsA = bit(0, 0) != bit(1, 0) || bit(0, 1) != bit(1, 1);
        const bool needsB = bit(0, 0) != bit(0, 1) || bit(1, 0) != bit(1, 1);
        if (!needsA && !needsB) return Literal(bit(0, 0) ? '1' : '0', source);
        if (!needsB) {
            if (bit(1, 0) && !bit(0, 0)) return TSymChar{a, 0, source};
            b = a;
            table = 0b0011;
        } else if (!needsA) {
            if (bit(0, 1) && !bit(0, 0)) return TSymChar{b, 0, source};
            a = b;
            table = 0b0011;
        }
        const uint64_t key = (uint64_t{table} << 56) ^ (uint64_t(uint32_t(a)) << 28) ^ uint64_t(uint32_t(b));
        auto [it, fresh] = seen_.try_emplace(key, static_cast<int32_t>(nodes.size()));
        if (fresh) nodes.push_back(TSymNode{table, a, b});
        return TSymChar{it->second, 0, source};
    }

    bool IsNot(int32_t n) const {
        const TSymNode& node = nodes[static_cast<size_t>(n)];
        return node.op == 0b0011 && node.a == node.b;
    }

    std::unordered_map<uint64_t, int32_t> seen_;
};

constexpr size_t kBatchWords = TFormulaProgram::kBatchWords;

}  // namespace

TFormulaTemplate MakeTemplate(std::string_view formula) {
    TFormulaTemplate t;
    t.text.reserve(formula.size());
    t.source.reserve(formula.size());
    for (size_t i = 0; i < formula.size(); ++i) {
        if (formula[i] == 'x') continue;
        t.text += formula[i];
        // A variable number stands where its "x" stands.
        const bool afterX = i > 0 && formula[i - 1] == 'x' && IsDigit(formula[i]);
        t.source.push_back(static_cast<int32_t>(afterX ? i : i + 1));
    }
    return t;
}

void CheckTemplate(const TFormulaTemplate& templ) {
    const std::string& s = templ.text;
    std::vector<size_t> open;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '(') {
            open.push_back(i);
        } else if (s[i] == ')') {
            if (open.empty()) throw StrayBracketError(templ.source[i]);
            open.pop_back();
        }
    }
    if (!open.empty()) throw UnclosedBracketError(templ.source[open.back()]);
    for (size_t i = 0; i < s.size();) {
        if (!IsDigit(s[i])) {
            ++i;
            continue;
        }
        const bool two = i + 1 < s.size() && IsDigit(s[i + 1]);
        if (two && i + 2 < s.size() && IsDigit(s[i + 2])) throw TooManyDigitsError(templ.source[i]);
        const int number = two ? (s[i] - '0') * 10 + (s[i + 1] - '0') : s[i] - '0';
        if (number == 0) throw VariableZeroError(templ.source[i]);
        i += two ? 2 : 1;
    }
}

TFormulaProgram TFormulaProgram::Compile(const TFormulaTemplate& templ) {
    TFormulaProgram program;
    TSymbolicOps ops;

    // Substitution: each variable number becomes its input.
    std::vector<TSymChar> expr;
    std::vector<int32_t> inputOf(100, -1);
    const std::string& s = templ.text;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!IsDigit(s[i])) {
            expr.push_back(TSymChar{-1, s[i], templ.source[i]});
            continue;
        }
        int number = s[i] - '0';
        const int32_t source = templ.source[i];
        if (i + 1 < s.size() && IsDigit(s[i + 1])) number = number * 10 + (s[++i] - '0');
        if (inputOf[number] < 0) {
            inputOf[number] = ops.Input(static_cast<int>(program.variables_.size()));
            program.variables_.push_back(TVariableUse{number, source});
        }
        expr.push_back(TSymChar{inputOf[number], 0, source});
    }

    std::vector<TSymChar> result;
    try {
        result = ReduceExpressionGeneric(ops, expr);
    } catch (const FormulaError& e) {
        program.error_ = e;
        return program;
    }

    // The result pattern: literal characters, and a slot for each computed one.
    for (const TSymChar& c : result) {
        if (c.node < 0) {
            program.pattern_ += c.lit;
            continue;
        }
        program.slotPos_.push_back(program.pattern_.size());
        program.pattern_ += '0';
        program.slotNode_.push_back(c.node);
    }
    program.nodes_.reserve(ops.nodes.size());
    for (const TSymNode& n : ops.nodes) program.nodes_.push_back({n.op == kInput ? kInputNode : n.op, n.a, n.b});
    program.Emit(program.slotNode_);
    return program;
}

TFormulaProgram TFormulaProgram::KeepSlot(size_t slot) const {
    TFormulaProgram kept;
    kept.error_ = error_;
    kept.variables_ = variables_;
    kept.pattern_ = pattern_;
    kept.slotPos_ = slotPos_;
    kept.nodes_ = nodes_;
    kept.slotNode_ = slotNode_;
    kept.Emit({slotNode_.at(slot)});
    return kept;
}

void TFormulaProgram::Emit(const std::vector<int32_t>& roots) {
    code_.clear();
    slotReg_.clear();
    registers_ = 0;
    // Only the nodes the roots read are kept.
    const auto& nodes = nodes_;
    std::vector<char> live(nodes.size(), 0);
    std::vector<size_t> lastUse(nodes.size(), 0);
    const size_t kForever = SIZE_MAX;
    for (int32_t root : roots) {
        live[static_cast<size_t>(root)] = 1;
        lastUse[static_cast<size_t>(root)] = kForever;
    }
    for (size_t n = nodes.size(); n-- > 0;) {
        if (!live[n] || nodes[n].op == kInputNode) continue;
        for (int32_t arg : {nodes[n].a, nodes[n].b}) {
            live[static_cast<size_t>(arg)] = 1;
            lastUse[static_cast<size_t>(arg)] = std::max(lastUse[static_cast<size_t>(arg)], n);
        }
    }

    // Registers are reused once their value is read for the last time; an
    // operation may write over its own operands, since it works word by word.
    std::vector<uint32_t> regOf(nodes.size(), 0);
    std::vector<uint32_t> free;
    auto allocate = [&]() -> uint32_t {
        if (!free.empty()) {
            uint32_t r = free.back();
            free.pop_back();
            return r;
        }
        return static_cast<uint32_t>(registers_++);
    };
    // Inputs are loaded just before their first use, so that few are live at once.
    std::vector<char> loaded(nodes.size(), 0);
    auto load = [&](size_t n) {
        if (nodes[n].op != kInputNode || loaded[n]) return;
        loaded[n] = 1;
        regOf[n] = allocate();
        code_.push_back(TInstr{kLoad, regOf[n], static_cast<uint32_t>(nodes[n].a), 0});
    };
    for (size_t n = 0; n < nodes.size(); ++n) {
        if (!live[n] || nodes[n].op == kInputNode) continue;
        const TNode& node = nodes[n];
        const auto a = static_cast<size_t>(node.a), b = static_cast<size_t>(node.b);
        load(a);
        load(b);
        if (lastUse[a] == n) free.push_back(regOf[a]);
        if (b != a && lastUse[b] == n) free.push_back(regOf[b]);
        regOf[n] = allocate();
        code_.push_back(TInstr{node.op, regOf[n], regOf[a], regOf[b]});
    }
    for (int32_t root : roots) load(static_cast<size_t>(root));
    for (int32_t root : roots) slotReg_.push_back(regOf[static_cast<size_t>(root)]);
}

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
                words_[bit][i] = bit < 6 ? ~kBitZero[bit] : uint64_t{0} - ((i >> (bit - 6)) & 1);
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

namespace {

// Slot 0 of `program` for rows [0, rows) into out[0 .. (rows + 63) / 64).
void RunSlotWordsInto(const TFormulaProgram& program, const std::vector<int>& inputBits, int64_t rows, uint64_t* out) {
    const int64_t totalWords = (rows + 63) / 64;
    ParallelFor(totalWords, kBatchWords, int64_t{1} << 14, [&](const TPart& part) {
        TFormulaProgram::TScratch scratch;
        for (int64_t w = part.from; w < part.to && !part.Stopped(); w += kBatchWords) {
            const auto words = static_cast<size_t>(std::min<int64_t>(kBatchWords, part.to - w));
            const uint64_t* bits = nullptr;
            program.RunRows(inputBits.data(), static_cast<size_t>(w), words, scratch, &bits);
            std::copy(bits, bits + words, out + w);
        }
    });
    if (rows % 64) out[totalWords - 1] &= (uint64_t{1} << (rows % 64)) - 1;
}

}  // namespace

std::vector<uint64_t> RunSlotWords(const TFormulaProgram& program, const std::vector<int>& inputBits, int64_t rows) {
    std::vector<uint64_t> out(static_cast<size_t>((rows + 63) / 64));
    RunSlotWordsInto(program, inputBits, rows, out.data());
    return out;
}

bool TProgramColumn::Bits(int64_t rows, uint64_t* out) const {
    // Every row reads "0" or "1" only when the text is the one computed character.
    if (program_.Pattern().size() != 1 || !first_ || rows > rows_) return false;
    RunSlotWordsInto(*first_, inputBits_, rows, out);
    return true;
}

TProgramColumn::TProgramColumn(TFormulaProgram program, std::vector<int> inputBits, int64_t rows)
    : program_(std::move(program)), inputBits_(std::move(inputBits)), rows_(rows) {
    const auto& pos = program_.SlotPositions();
    if (!pos.empty() && pos[0] == 0) first_ = program_.KeepSlot(0);
}

std::string TProgramColumn::Text(int64_t row) const {
    std::string text = program_.Pattern();
    const size_t slots = program_.SlotCount();
    if (slots == 0) return text;
    const int64_t word = row / 64;
    if (word != cachedWord_) {
        cachedWord_ = -1;
        std::vector<const uint64_t*> out(slots);
        program_.RunRows(inputBits_.data(), static_cast<size_t>(word), 1, textScratch_, out.data());
        cachedSlots_.resize(slots);
        for (size_t s = 0; s < slots; ++s) cachedSlots_[s] = *out[s];
        cachedWord_ = word;
    }
    const auto& pos = program_.SlotPositions();
    for (size_t s = 0; s < slots; ++s) text[pos[s]] = (cachedSlots_[s] >> (row % 64)) & 1 ? '1' : '0';
    return text;
}

template <class Fn>
void TProgramColumn::ForEachBatch(int64_t r0, int64_t r1, TFormulaProgram::TScratch& scratch, Fn&& fn) const {
    const int64_t totalWords = (rows_ + 63) / 64;
    int64_t w = r0 / 64 / int64_t{kBatchWords} * int64_t{kBatchWords};
    while (w * 64 < r1) {
        const auto words = static_cast<size_t>(std::min<int64_t>(kBatchWords, totalWords - w));
        const uint64_t* bits = nullptr;
        first_->RunRows(inputBits_.data(), static_cast<size_t>(w), words, scratch, &bits);
        const int64_t from = std::max(r0, w * 64);
        const int64_t to = std::min(r1, (w + static_cast<int64_t>(words)) * 64);
        fn(from, to, bits + (from / 64 - w), from % 64);
        w += static_cast<int64_t>(kBatchWords);
    }
}

void TProgramColumn::Codes(int64_t r0, int64_t r1, int16_t* out) const {
    const std::string& pattern = program_.Pattern();
    if (pattern.empty()) {
        std::fill(out, out + (r1 - r0), kEmptyCell);
        return;
    }
    const int16_t more = pattern.size() > 1 ? kMoreChars : 0;
    if (!first_) {
        std::fill(out, out + (r1 - r0), static_cast<int16_t>(static_cast<unsigned char>(pattern[0]) | more));
        return;
    }
    TFormulaProgram::TScratch scratch;
    ForEachBatch(r0, r1, scratch, [&](int64_t from, int64_t to, const uint64_t* bits, int64_t bit0) {
        for (int64_t r = from, i = bit0; r < to; ++r, ++i)
            *out++ = static_cast<int16_t>((((bits[i / 64] >> (i % 64)) & 1) ? '1' : '0') | more);
    });
}

TColumnTally TProgramColumn::Tally(int64_t r0, int64_t r1) const {
    TColumnTally t;
    const std::string& pattern = program_.Pattern();
    if (pattern.size() != 1) {
        t.other = r1 - r0;
        return t;
    }
    if (!first_) {
        if (pattern == "1") t.ones = r1 - r0;
        else if (pattern == "0") t.zeros = r1 - r0;
        else t.other = r1 - r0;
        return t;
    }
    // Counts the ones of rows [a, b), one batch at a time.
    auto count = [this](int64_t a, int64_t b) {
        TFormulaProgram::TScratch scratch;
        int64_t ones = 0;
        ForEachBatch(a, b, scratch, [&](int64_t from, int64_t to, const uint64_t* bits, int64_t bit0) {
            int64_t i = bit0, end = bit0 + (to - from);
            // Ragged ends bit by bit, whole words at once.
            for (; i < end && i % 64 != 0; ++i) ones += (bits[i / 64] >> (i % 64)) & 1;
            const int64_t whole = (end - i) / 64;
            ones += CountOnes(bits + i / 64, static_cast<size_t>(whole));
            for (i += whole * 64; i < end; ++i) ones += (bits[i / 64] >> (i % 64)) & 1;
        });
        return ones;
    };

    // Large ranges are split between the cores at batch boundaries.
    std::vector<int64_t> ones(kMaxParts, 0);
    ParallelFor(r1 - r0, int64_t{kBatchWords} * 64, int64_t{1} << 20, [&](const TPart& part) {
        ones[static_cast<size_t>(part.index)] = count(r0 + part.from, r0 + part.to);
    });
    for (int64_t part : ones) t.ones += part;
    t.zeros = (r1 - r0) - t.ones;
    return t;
}

}  // namespace truth::detail
