#include "function/PartialAnalysis.h"

#include <algorithm>
#include <bit>

#include "engine/BitWords.h"
#include "engine/Parallel.h"
#include "function/Report.h"

namespace truth {

using bits::kBitZero;
using bits::ValidMask;

namespace {

// Steps inside a block of 2^12 words (32 KB) are done block by block, so the
// block stays in cache between them, as in the Moebius transform.
constexpr int kBlockBits = 12;
// Word loops report this often.
constexpr size_t kReportWords = size_t{1} << 16;
// Work of fewer words is not worth a thread.
constexpr int64_t kPartMin = int64_t{1} << 15;

// Runs fn(from, to) over the words [0, words) split over the cores, in
// pieces of at most kReportWords; the calling thread's part reports.
template <class Fn>
void ForWords(size_t words, TProgress* progress, Fn&& fn) {
    ParallelFor(static_cast<int64_t>(words), 1, kPartMin, [&](const TPart& part) {
        const auto from = static_cast<size_t>(part.from), to = static_cast<size_t>(part.to);
        for (size_t i = from; i < to && !part.Stopped(); i += kReportWords) {
            if (part.index == 0)
                ReportProgress(progress, static_cast<int64_t>(i - from), static_cast<int64_t>(to - from));
            fn(i, std::min(to, i + kReportWords));
        }
    });
}

// The column's words, with the specified rows' word: every row of the table
// when the function is total.
struct TColumns {
    const uint64_t* values;
    const uint64_t* care;  // null when total
    size_t words;
    uint64_t valid;  // the rows of the last word
    uint64_t Care(size_t i) const { return care ? care[i] : (words == 1 ? valid : ~uint64_t{0}); }
};

TColumns ColumnsOf(const TPartialFunction& f) {
    const std::vector<uint64_t>& v = f.Values().Words();
    return {v.data(), f.Care() ? f.Care()->Words().data() : nullptr, v.size(), ValidMask(f.Variables())};
}

// Word i of the column read backwards: row r there is row 2^n - 1 - r of x,
// the row of the complement assignment.
uint64_t Reversed(const uint64_t* x, size_t words, int n, size_t i) {
    if (n < 6) return bits::ReverseBits(x[0]) >> (64 - (1 << n));
    return bits::ReverseBits(x[words - 1 - i]);
}

TClassCompletion Possible(TBitFunction completion) {
    TClassCompletion c;
    c.possible = true;
    c.completion = std::move(completion);
    return c;
}

TClassCompletion Forbidden(std::vector<int64_t> rows) {
    TClassCompletion c;
    std::sort(rows.begin(), rows.end());
    c.forbidding = std::move(rows);
    return c;
}

TClassCompletion SelfDualCompletion(const TPartialFunction& f, TProgress* progress) {
    const int n = f.Variables();
    const TColumns c = ColumnsOf(f);
    // The care column when total, so that both columns read alike.
    std::vector<uint64_t> all;
    const uint64_t* care = c.care;
    if (!care) {
        all.assign(c.words, n >= 6 ? ~uint64_t{0} : c.valid);
        care = all.data();
    }
    const uint64_t upper = n <= 6 ? ValidMask(n) & ~ValidMask(n - 1) : 0;
    TBitFunction g(n);
    // The first row of each piece of kReportWords words where both are
    // specified with equal values: no completion is self-dual then.
    std::vector<int64_t> firstBad((c.words + kReportWords - 1) / kReportWords, -1);
    g.ChangeWords([&](uint64_t* w, size_t words) {
        ForWords(words, progress, [&](size_t from, size_t to) {
            int64_t& bad = firstBad[from / kReportWords];
            for (size_t i = from; i < to; ++i) {
                const uint64_t v = c.values[i], k = care[i];
                const uint64_t rv = Reversed(c.values, words, n, i), rk = Reversed(care, words, n, i);
                const uint64_t equal = k & rk & ~(v ^ rv) & c.valid;
                if (equal && bad < 0) bad = static_cast<int64_t>(i * 64) + std::countr_zero(equal);
                // A row takes the negation of its complement's value; when
                // neither is specified, 0 below the middle and 1 above.
                const uint64_t high = n <= 6 ? upper : (i >= words / 2 ? ~uint64_t{0} : 0);
                w[i] = (v & k) | (~k & rk & ~rv) | (~k & ~rk & high);
            }
        });
    });
    std::optional<int64_t> bad;
    for (int64_t row : firstBad)
        if (row >= 0) {
            bad = row;
            break;
        }
    if (bad) return Forbidden({*bad, f.Rows() - 1 - *bad});
    return Possible(std::move(g));
}

TClassCompletion MonotoneCompletion(const TPartialFunction& f, TProgress* progress) {
    TBitFunction up = UpwardClosure(f.Values(), progress);
    const TColumns c = ColumnsOf(f);
    const std::vector<uint64_t>& u = up.Words();
    for (size_t i = 0; i < c.words; ++i) {
        const uint64_t bad = u[i] & c.Care(i) & ~c.values[i];
        if (!bad) continue;
        // A specified 0 above some one: go down from it to a least row of
        // the closure, which is a one of f (the closure of a row below it
        // would be below it too).
        const int64_t beta = static_cast<int64_t>(i * 64) + std::countr_zero(bad);
        int64_t alpha = beta;
        for (int b = 0; b < f.Variables(); ++b) {
            const int64_t lower = alpha & ~(int64_t{1} << b);
            if (lower != alpha && up.At(lower)) alpha = lower;
        }
        return Forbidden({alpha, beta});
    }
    return Possible(std::move(up));
}

// The affine hull of the specified rows, found in one pass: a row r0 and
// vectors in echelon form (one per leading row bit) whose combinations with
// r0 give every specified row. Each vector remembers which specified rows
// it sums. The rows outside the hull are told by its parity checks (the
// vectors orthogonal to it), a few word operations each.
class TAffineHull {
public:
    explicit TAffineHull(int n) : n_(n) {}

    int Size() const { return size_; }
    int64_t Origin() const { return origin_; }
    int64_t Row(int k) const { return rows_[static_cast<size_t>(k)]; }

    void SetOrigin(int64_t r0) {
        origin_ = r0;
        Recheck();
    }

    // Reduces d over the vectors; returns the rest and which rows it used.
    std::pair<uint64_t, uint32_t> Reduce(uint64_t d) const {
        uint32_t used = 0;
        for (int b = n_ - 1; b >= 0; --b) {
            if (!((d >> b) & 1) || !vector_[static_cast<size_t>(b)]) continue;
            d ^= vector_[static_cast<size_t>(b)];
            used ^= rowsOf_[static_cast<size_t>(b)];
        }
        return {d, used};
    }

    // Takes a specified row outside the hull.
    void Add(int64_t row) {
        const auto [d, used] = Reduce(static_cast<uint64_t>(row ^ origin_));
        const int lead = 63 - std::countl_zero(d);
        vector_[static_cast<size_t>(lead)] = d;
        rowsOf_[static_cast<size_t>(lead)] = used ^ (uint32_t{1} << size_);
        rows_[static_cast<size_t>(size_++)] = row;
        Recheck();
    }

    // The rows of word i (rows 64 i ..) outside the hull: those where some
    // check h gives h·r other than h·r0.
    uint64_t Outside(size_t i) const {
        uint64_t out = 0;
        for (const TCheck& h : checks_) out |= ((std::popcount(h.high & i) & 1) != h.origin) ? ~h.low : h.low;
        return out;
    }

    // An affine function c ⊕ a·r taking the given values on the hull's rows:
    // a·(row_k ⊕ r0) = value_k ⊕ value_0, solved from the lowest lead up
    // (a vector's other bits are lower leads or free, and free bits are 0).
    std::pair<uint64_t, bool> Solve(const TBitFunction& values) const {
        const bool v0 = values.At(origin_);
        uint64_t a = 0;
        for (int b = 0; b < n_; ++b) {
            const uint64_t v = vector_[static_cast<size_t>(b)];
            if (!v) continue;
            bool target = false;
            for (uint32_t m = rowsOf_[static_cast<size_t>(b)]; m; m &= m - 1)
                target ^= values.At(rows_[static_cast<size_t>(std::countr_zero(m))]) != v0;
            const bool rest = std::popcount(a & v & ~(uint64_t{1} << b)) & 1;
            if (target != rest) a |= uint64_t{1} << b;
        }
        const bool c = v0 != static_cast<bool>(std::popcount(a & static_cast<uint64_t>(origin_)) & 1);
        return {a, c};
    }

private:
    // A parity check: its bits above the word, the rows of a word where its
    // bits within the word sum to 1, and its sum at r0.
    struct TCheck {
        uint64_t high, low;
        bool origin;
    };

    // The checks of the hull as it is: from the vectors in reduced form,
    // one per free bit f: f itself and the leads whose vectors hold f.
    void Recheck() {
        std::array<uint64_t, 64> v = vector_;
        for (int c = 0; c < n_; ++c)
            for (int b = 0; b < c; ++b)
                if (v[static_cast<size_t>(b)] && ((v[static_cast<size_t>(c)] >> b) & 1))
                    v[static_cast<size_t>(c)] ^= v[static_cast<size_t>(b)];
        checks_.clear();
        for (int f = 0; f < n_; ++f) {
            if (v[static_cast<size_t>(f)]) continue;
            uint64_t h = uint64_t{1} << f;
            for (int b = f + 1; b < n_; ++b)
                if ((v[static_cast<size_t>(b)] >> f) & 1) h |= uint64_t{1} << b;
            uint64_t low = 0;
            for (int j = 0; j < 6; ++j)
                if ((h >> j) & 1) low ^= ~kBitZero[j];
            checks_.push_back({h >> 6, low, (std::popcount(h & static_cast<uint64_t>(origin_)) & 1) != 0});
        }
    }

    int n_;
    int size_ = 0;
    int64_t origin_ = 0;
    std::array<uint64_t, 64> vector_{};
    std::array<uint32_t, 64> rowsOf_{};
    std::array<int64_t, 32> rows_{};
    std::vector<TCheck> checks_;
};

// The column of c ⊕ a·r over n variables.
TBitFunction AffineColumn(int n, uint64_t a, bool c) {
    uint64_t low = 0;
    for (int j = 0; j < std::min(n, 6); ++j)
        if ((a >> j) & 1) low ^= ~kBitZero[j];
    const uint64_t high = a >> 6;
    TBitFunction g(n);
    g.ChangeWords([&](uint64_t* w, size_t words) {
        ForWords(words, nullptr, [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) {
                const bool one = c != static_cast<bool>(std::popcount(high & i) & 1);
                w[i] = one ? ~low : low;
            }
        });
    });
    return g;
}

TClassCompletion LinearCompletion(const TPartialFunction& f, TProgress* progress) {
    const int n = f.Variables();
    const TColumns c = ColumnsOf(f);
    TAffineHull hull(n);
    bool any = false;
    for (size_t i = 0; i < c.words && hull.Size() < n; ++i) {
        if (i % kReportWords == 0) ReportProgress(progress, static_cast<int64_t>(i), static_cast<int64_t>(c.words));
        uint64_t outside = c.Care(i);
        if (!outside) continue;
        if (!any) {
            any = true;
            hull.SetOrigin(static_cast<int64_t>(i * 64) + std::countr_zero(outside));
        }
        while ((outside &= hull.Outside(i)) != 0 && hull.Size() < n)
            hull.Add(static_cast<int64_t>(i * 64) + std::countr_zero(outside));
    }
    const auto [a, constant] = hull.Solve(f.Values());
    TBitFunction g = AffineColumn(n, a, constant);
    // Where g differs on a specified row z, z and the hull's rows that sum
    // to it forbid every affine function; of the first few such z, the
    // fewest rows.
    constexpr int kTried = 64;
    std::vector<int64_t> best;
    int tried = 0;
    const std::vector<uint64_t>& gw = g.Words();
    for (size_t i = 0; i < c.words && tried < kTried; ++i) {
        for (uint64_t m = (gw[i] ^ c.values[i]) & c.Care(i); m && tried < kTried; m &= m - 1, ++tried) {
            const int64_t z = static_cast<int64_t>(i * 64) + std::countr_zero(m);
            const uint32_t used = hull.Reduce(static_cast<uint64_t>(z ^ hull.Origin())).second;
            std::vector<int64_t> rows{z};
            for (uint32_t u = used; u; u &= u - 1) rows.push_back(hull.Row(std::countr_zero(u)));
            // An odd number of hull rows sums with r0 to z: r0 counts once more.
            if (std::popcount(used) % 2 == 0) rows.push_back(hull.Origin());
            if (best.empty() || rows.size() < best.size()) best = std::move(rows);
        }
    }
    if (!best.empty()) return Forbidden(std::move(best));
    return Possible(std::move(g));
}

}  // namespace

TBitFunction UpwardClosure(TBitFunction f, TProgress* progress) {
    const int n = f.Variables();
    f.ChangeWords([&](uint64_t* w, size_t words) {
        const int inBlock = std::min(n, 6 + kBlockBits);
        const size_t block = std::min(words, size_t{1} << kBlockBits);
        const int64_t passes = 1 + (n - inBlock);
        auto report = [&](int64_t pass, size_t done) {
            ReportProgress(progress, pass * 1024 + static_cast<int64_t>(done * 1024 / words), passes * 1024);
        };
        // Every row with bit b set takes the ones of its partner without it.
        auto step = [&](size_t from, size_t to, int b) {
            if (b < 6) {
                const int s = 1 << b;
                for (size_t i = from; i < to; ++i) w[i] |= (w[i] & kBitZero[b]) << s;
                return;
            }
            const size_t k = size_t{1} << (b - 6);
            for (size_t base = from; base < to; base += 2 * k)
                for (size_t j = 0; j < k; ++j) w[base + k + j] |= w[base + j];
        };
        // Steps inside a block, block by block; each thread takes whole blocks.
        ParallelFor(static_cast<int64_t>(words), static_cast<int64_t>(block), kPartMin, [&](const TPart& part) {
            const auto from = static_cast<size_t>(part.from), to = static_cast<size_t>(part.to);
            for (size_t b0 = from; b0 < to && !part.Stopped(); b0 += block) {
                if (part.index == 0 && (b0 - from) % kReportWords == 0) report(0, (b0 - from) * words / (to - from));
                for (int b = 0; b < inBlock; ++b) step(b0, b0 + block, b);
            }
        });
        // Across blocks: the pairs of words k apart, split over the cores.
        for (int b = inBlock; b < n; ++b) {
            const size_t k = size_t{1} << (b - 6);
            ParallelFor(static_cast<int64_t>(words / 2), 1, kPartMin, [&](const TPart& part) {
                for (auto p = static_cast<size_t>(part.from); p < static_cast<size_t>(part.to) && !part.Stopped();) {
                    if (part.index == 0) report(1 + (b - inBlock), (p - static_cast<size_t>(part.from)) * 2);
                    const size_t end = std::min(static_cast<size_t>(part.to), p + kReportWords);
                    for (; p < end; ++p) {
                        const size_t lo = ((p >> (b - 6)) << (b - 5)) | (p & (k - 1));
                        w[lo + k] |= w[lo];
                    }
                }
            });
        }
    });
    return f;
}

TPartialFacts AnalyzePartialFunction(const TPartialFunction& f, TProgress* progress) {
    // Stages: the essential variables, S, M (two shares), L.
    constexpr int64_t kStages = 5;
    TPartialFacts facts;
    facts.variables = f.Variables();
    facts.rows = f.Rows();
    facts.ones = f.Ones();
    facts.unspecified = f.UnspecifiedCount();
    facts.zeros = facts.rows - facts.ones - facts.unspecified;
    {
        TStageProgress p(progress, 0, 1, kStages);
        facts.essential = EssentialVariables(f, p.Get());
    }
    const int64_t last = f.Rows() - 1;
    auto& t0 = facts.classes[static_cast<size_t>(TPostClass::T0)];
    t0 = f.Specified(0) && f.At(0) ? Forbidden({0}) : Possible(f.Completed(false));
    auto& t1 = facts.classes[static_cast<size_t>(TPostClass::T1)];
    t1 = f.Specified(last) && !f.At(last) ? Forbidden({last}) : Possible(f.Completed(true));
    {
        TStageProgress p(progress, 1, 2, kStages);
        facts.classes[static_cast<size_t>(TPostClass::S)] = SelfDualCompletion(f, p.Get());
    }
    {
        TStageProgress p(progress, 2, 4, kStages);
        facts.classes[static_cast<size_t>(TPostClass::M)] = MonotoneCompletion(f, p.Get());
    }
    {
        TStageProgress p(progress, 4, 5, kStages);
        facts.classes[static_cast<size_t>(TPostClass::L)] = LinearCompletion(f, p.Get());
    }
    ReportProgress(progress, kStages, kStages);
    return facts;
}

}  // namespace truth
