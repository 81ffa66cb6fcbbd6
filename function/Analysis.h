// Analysis of a Boolean function given by its column of 2^N values: counts,
// essential and dummy variables, Post's classes, the Zhegalkin polynomial,
// equivalence. Every pass runs over the column 64 rows to a machine word, so
// that N = 30 (2^30 rows, 128 MB) stays a matter of seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Progress.h"
#include "engine/TextGrid.h"

namespace truth {

/// A function of x1..xN as its column: bit (r % 64) of word r / 64 is the
/// value in row r, and xi is bit N - i of r (x1 the most significant), as in
/// the filled table. Bits beyond 2^N rows (when N < 6) are always 0: every
/// way of changing the words keeps them so.
class TBitFunction {
public:
    /// The constant 0 of n variables, 1 <= n <= kMaxVariables.
    explicit TBitFunction(int n);
    /// Takes over the words of a column; `words` holds at least the 2^n bits.
    TBitFunction(int n, std::vector<uint64_t> words);

    int Variables() const { return n_; }
    int64_t Rows() const { return int64_t{1} << n_; }
    /// The value in `row`, 0 <= row < Rows().
    bool At(int64_t row) const { return (words_[static_cast<size_t>(row >> 6)] >> (row & 63)) & 1; }
    /// Sets the value in `row`; a row outside the table throws std::out_of_range.
    void Set(int64_t row, bool value);

    const std::vector<uint64_t>& Words() const { return words_; }
    /// Changes the words in place with fn(uint64_t* words, size_t count);
    /// bits past the rows are cleared afterwards, even when fn throws.
    template <class Fn>
    void ChangeWords(Fn&& fn) {
        struct TClear {
            TBitFunction& f;
            ~TClear() { f.ClearPastRows(); }
        } clear{*this};
        fn(words_.data(), words_.size());
    }

    bool operator==(const TBitFunction&) const = default;

private:
    void ClearPastRows();
    int n_;
    std::vector<uint64_t> words_;
};

/// The column of `formula` in a table filled for n variables, exactly as
/// TFormulaEvaluator::ComputeResults computes it, with its errors. Throws
/// TruthError when a result is not "0" or "1" (e.g. "!!x1"); a stop asked
/// through `progress` throws TCancelled.
TBitFunction FormulaFunction(int32_t n, std::string_view formula, TProgress* progress = nullptr);

/// Column `col` of a grid, rows [0, rows). `rows` must be a power of two
/// from 2 to 2^kMaxVariables; every cell must read exactly "0" or "1".
/// A stop asked through `progress` throws TCancelled.
TBitFunction ColumnFunction(const TTextGrid& grid, int32_t col, int64_t rows, TProgress* progress = nullptr);

/// A vector of values such as "01101011": its length a power of two, at least 2.
TBitFunction VectorFunction(std::string_view values);

/// Post's five closed classes, in the order they are always listed.
enum class TPostClass { T0, T1, S, M, L };
inline constexpr TPostClass kPostClasses[] = {
    TPostClass::T0, TPostClass::T1, TPostClass::S, TPostClass::M, TPostClass::L};

/// What the analysis finds. Variables are numbered from 1 (x1).
struct TFunctionFacts {
    int variables = 0;
    int64_t rows = 0, ones = 0, zeros = 0;
    std::vector<int> essential, dummy;  ///< ascending
    bool t0 = false;                    ///< f(0...0) = 0
    bool t1 = false;                    ///< f(1...1) = 1
    bool selfDual = false;              ///< f(!x) = !f(x) for every x
    bool monotone = false;              ///< x <= y implies f(x) <= f(y)
    bool linear = false;                ///< Zhegalkin degree at most 1
    int64_t zhegalkinTerms = 0;
    int degree = 0;  ///< the Zhegalkin degree; 0 for both constants
    /// Complete on its own: in none of Post's five classes.
    bool Complete() const { return !t0 && !t1 && !selfDual && !monotone && !linear; }
    /// Whether f is in class c.
    bool In(TPostClass c) const {
        switch (c) {
            case TPostClass::T0: return t0;
            case TPostClass::T1: return t1;
            case TPostClass::S: return selfDual;
            case TPostClass::M: return monotone;
            case TPostClass::L: return linear;
        }
        return false;
    }
};

/// The coefficients of the Zhegalkin polynomial (Moebius transform, in place):
/// bit r is the coefficient of the product of the variables whose bits are set
/// in r. A stop asked through `progress` throws TCancelled.
TBitFunction ZhegalkinCoefficients(TBitFunction f, TProgress* progress = nullptr);

/// A function together with its Zhegalkin coefficients, computed from it, so
/// that the two always belong together.
class TFunctionAndPolynomial {
public:
    explicit TFunctionAndPolynomial(TBitFunction f, TProgress* progress = nullptr)
        : polynomial_(ZhegalkinCoefficients(f, progress)), f_(std::move(f)) {}
    const TBitFunction& Function() const { return f_; }
    const TBitFunction& Polynomial() const { return polynomial_; }
    /// Gives both up, the function first.
    std::pair<TBitFunction, TBitFunction> Release() && { return {std::move(f_), std::move(polynomial_)}; }

private:
    TBitFunction polynomial_;
    TBitFunction f_;
};

/// Analyses a function; a stop asked through `progress` throws TCancelled.
TFunctionFacts AnalyzeFunction(const TFunctionAndPolynomial& function, TProgress* progress = nullptr);

/// The variables f depends on, ascending: those whose two cofactors differ.
std::vector<int> EssentialVariables(const TBitFunction& f, TProgress* progress = nullptr);

/// The first row α with x`variable` = 0 whose value differs from the value
/// at α with x`variable` set, or nothing when the variable is dummy: the
/// witness that it is essential. With `fallOnly`, the first α where f falls
/// from 1 to 0 as the variable is set: the witness that f is not monotone.
/// The same comparison of cofactors as EssentialVariables, stopped at its
/// first row.
std::optional<int64_t> FirstCofactorPair(const TBitFunction& f, int variable, bool fallOnly);

/// The first row where f and g differ, or nothing; both over the same N.
std::optional<int64_t> FirstDifference(const TBitFunction& f, const TBitFunction& g);

}  // namespace truth
