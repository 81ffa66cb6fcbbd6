#include "engine/FormulaProgram.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/FormulaErrors.h"
#include "engine/FormulaEvaluator.h"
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

struct TNode {
    uint8_t op;  // truth table over (a, b), or kInput
    int32_t a, b;
};
constexpr uint8_t kInput = 0xFF;

// Builds nodes as the rewriting combines characters. Each rule is applied to
// plain characters for every value a symbolic operand can take, so the rules
// are written once, in NegateChar and ApplyOperatorChar.
class TSymbolicOps {
public:
    std::vector<TNode> nodes;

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
        nodes.push_back(TNode{kInput, index, index});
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
        if (fresh) nodes.push_back(TNode{table, a, b});
        return TSymChar{it->second, 0, source};
    }

    bool IsNot(int32_t n) const {
        const TNode& node = nodes[static_cast<size_t>(n)];
        return node.op == 0b0011 && node.a == node.b;
    }

    std::unordered_map<uint64_t, int32_t> seen_;
};

constexpr size_t kBatchWords = 128;

constexpr uint64_t kLowBitPatterns[6] = {0xAAAAAAAAAAAAAAAAull,
                                         0xCCCCCCCCCCCCCCCCull,
                                         0xF0F0F0F0F0F0F0F0ull,
                                         0xFF00FF00FF00FF00ull,
                                         0xFFFF0000FFFF0000ull,
                                         0xFFFFFFFF00000000ull};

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

    // Only the nodes the result reads are kept.
    const auto& nodes = ops.nodes;
    std::vector<char> live(nodes.size(), 0);
    std::vector<size_t> lastUse(nodes.size(), 0);
    const size_t kForever = SIZE_MAX;
    for (const TSymChar& c : result) {
        if (c.node < 0) {
            program.pattern_ += c.lit;
            continue;
        }
        program.slotPos_.push_back(program.pattern_.size());
        program.pattern_ += '0';
        live[static_cast<size_t>(c.node)] = 1;
        lastUse[static_cast<size_t>(c.node)] = kForever;
    }
    for (size_t n = nodes.size(); n-- > 0;) {
        if (!live[n] || nodes[n].op == kInput) continue;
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
        return static_cast<uint32_t>(program.registers_++);
    };
    // Inputs are loaded just before their first use, so that few are live at once.
    std::vector<char> loaded(nodes.size(), 0);
    auto load = [&](size_t n) {
        if (nodes[n].op != kInput || loaded[n]) return;
        loaded[n] = 1;
        regOf[n] = allocate();
        program.code_.push_back(TInstr{kLoad, regOf[n], static_cast<uint32_t>(nodes[n].a), 0});
    };
    for (size_t n = 0; n < nodes.size(); ++n) {
        if (!live[n] || nodes[n].op == kInput) continue;
        const TNode& node = nodes[n];
        const auto a = static_cast<size_t>(node.a), b = static_cast<size_t>(node.b);
        load(a);
        load(b);
        if (lastUse[a] == n) free.push_back(regOf[a]);
        if (b != a && lastUse[b] == n) free.push_back(regOf[b]);
        regOf[n] = allocate();
        program.code_.push_back(TInstr{node.op, regOf[n], regOf[a], regOf[b]});
    }
    for (const TSymChar& c : result)
        if (c.node >= 0) load(static_cast<size_t>(c.node));
    for (const TSymChar& c : result)
        if (c.node >= 0) program.slotReg_.push_back(regOf[static_cast<size_t>(c.node)]);
    return program;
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

// The words of every bit of the row number within one batch. A batch starts
// at a multiple of kBatchWords, so bits 0..12 look the same in every batch and
// each higher bit is all zeros or all ones throughout it.
class TRowBitWords {
public:
    TRowBitWords() {
        for (int bit = 0; bit < kVarying; ++bit)
            for (size_t i = 0; i < kBatchWords; ++i)
                words_[bit][i] = bit < 6 ? kLowBitPatterns[bit] : uint64_t{0} - ((i >> (bit - 6)) & 1);
        std::fill(std::begin(words_[kVarying]), std::end(words_[kVarying]), uint64_t{0});
        std::fill(std::begin(words_[kVarying + 1]), std::end(words_[kVarying + 1]), ~uint64_t{0});
    }
    const uint64_t* Get(int bit, size_t word0) const {
        if (bit < kVarying) return words_[bit];
        return words_[kVarying + ((word0 >> (bit - 6)) & 1)];
    }

private:
    static constexpr int kVarying = 13;  // 2^(13 - 6) == kBatchWords
    static_assert(size_t{1} << (kVarying - 6) == kBatchWords);
    uint64_t words_[kVarying + 2][kBatchWords];
};

const TRowBitWords& RowBitWords() {
    static const TRowBitWords words;
    return words;
}

void TFormulaProgram::Execute(const TInputs& inputs, size_t words, uint64_t* regs, size_t stride,
                              uint64_t* const* slotOut) const {
    // A register reads from its own words, or, once loaded, straight from the
    // input's words: loading copies nothing.
    std::vector<const uint64_t*> from(registers_);
    for (const TInstr& in : code_) {
        if (in.op == kLoad) {
            from[in.out] = inputs.bits ? RowBitWords().Get(inputs.bits[in.a], inputs.word0) : inputs.words[in.a];
            continue;
        }
        uint64_t* o = regs + in.out * stride;
        ApplyTable(in.op, from[in.a], from[in.b], o, words);
        from[in.out] = o;
    }
    for (size_t s = 0; s < slotReg_.size(); ++s) std::copy(from[slotReg_[s]], from[slotReg_[s]] + words, slotOut[s]);
}

void TFormulaProgram::RunWord(const uint64_t* inputs, uint64_t* slots) const {
    std::vector<const uint64_t*> in(variables_.size());
    for (size_t i = 0; i < in.size(); ++i) in[i] = inputs + i;
    std::vector<uint64_t*> out(slotReg_.size());
    for (size_t s = 0; s < out.size(); ++s) out[s] = slots + s;
    std::vector<uint64_t> regs(std::max<size_t>(registers_, 1));
    Execute(TInputs{in.data(), nullptr, 0}, 1, regs.data(), 1, out.data());
}

TBitPatternColumn TFormulaProgram::RunRowBits(const std::vector<int>& inputBits, int64_t rows) const {
    TBitPatternColumn column;
    column.pattern = pattern_;
    column.slotPos = slotPos_;
    const size_t totalWords = static_cast<size_t>((rows + 63) / 64);
    column.planes.resize(slotReg_.size());
    for (auto& plane : column.planes) plane.resize(totalWords);
    if (slotReg_.empty()) return column;

    auto work = [&](size_t from, size_t to) {
        std::vector<uint64_t> regs(std::max<size_t>(registers_, 1) * kBatchWords);
        std::vector<uint64_t*> out(slotReg_.size());
        for (size_t w0 = from; w0 < to; w0 += kBatchWords) {  // from is a multiple of kBatchWords
            const size_t words = std::min(kBatchWords, to - w0);
            for (size_t s = 0; s < out.size(); ++s) out[s] = column.planes[s].data() + w0;
            Execute(TInputs{nullptr, inputBits.data(), w0}, words, regs.data(), kBatchWords, out.data());
        }
    };

    // Large tables are split between the cores; each part writes its own words.
    const size_t kWordsPerThread = size_t{1} << 14;
    size_t threads = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 8);
    threads = std::min(threads, std::max<size_t>(1, totalWords / kWordsPerThread));
    if (threads <= 1) {
        work(0, totalWords);
        return column;
    }
    // A part whose thread cannot be started runs here instead; jthreads join
    // when the pool goes, whatever happens.
    std::vector<std::jthread> pool;
    pool.reserve(threads);
    const size_t per = (totalWords / threads + kBatchWords - 1) / kBatchWords * kBatchWords;
    for (size_t t = 0; t < threads; ++t) {
        const size_t from = std::min(totalWords, t * per);
        const size_t to = t + 1 == threads ? totalWords : std::min(totalWords, from + per);
        if (t + 1 == threads) {
            work(from, to);
            break;
        }
        try {
            pool.emplace_back(work, from, to);
        } catch (const std::system_error&) {
            work(from, to);
        }
    }
    return column;
}

}  // namespace truth::detail
