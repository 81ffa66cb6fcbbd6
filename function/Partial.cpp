/*
 * Keeps a function with unspecified rows as two bit columns, row r at bit r % 64 of word r / 64,
 * and answers most questions by combining whole words. The two-column constructor sets the rules
 * the other methods lean on: the care column exists only when some row is free, and the values are
 * 0 on free rows. Parsing a vector and dropping variables both build their results through the
 * constructors, so they keep these rules too.
 */
#include "function/Partial.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <stdexcept>

#include "engine/BitWords.h"
#include "engine/TruthError.h"
#include "engine/TruthWorkspace.h"
#include "function/Texts.h"

namespace truth {

namespace {

bool AllRows(const TBitFunction& care) {
    const std::vector<uint64_t>& w = care.Words();
    const uint64_t valid = bits::ValidMask(care.Variables());
    for (uint64_t word : w)
        if (word != valid) return false;
    return true;
}

}  // namespace

TPartialFunction::TPartialFunction(TBitFunction values, TBitFunction care) : values_(std::move(values)) {
    if (care.Variables() != values_.Variables())
        throw std::invalid_argument("values and specified rows over different N");
    // Leaving care_ empty here is what makes Total() true, and it lets a function given with a
    // full care column compare equal to the same one given without it.
    if (AllRows(care)) return;
    const std::vector<uint64_t>& c = care.Words();
    // Ones() counts the values without looking at the care column, and equality compares them as
    // they are, so stray ones on free rows must go.
    values_.ChangeWords([&](uint64_t* w, size_t words) {
        for (size_t i = 0; i < words; ++i) w[i] &= c[i];
    });
    care_ = std::move(care);
}

TBitFunction TPartialFunction::Zeros() const {
    // With the free rows filled by 1, the only zeros left are the specified ones, and inverting
    // picks them out: "01-1" becomes 0111, then 1000.
    TBitFunction zeros = Completed(true);
    zeros.ChangeWords([](uint64_t* w, size_t words) {
        for (size_t i = 0; i < words; ++i) w[i] = ~w[i];
    });
    return zeros;
}

TBitFunction TPartialFunction::Unspecified() const {
    TBitFunction free(Variables());
    if (!care_) return free;
    const std::vector<uint64_t>& c = care_->Words();
    free.ChangeWords([&](uint64_t* w, size_t words) {
        for (size_t i = 0; i < words; ++i) w[i] = ~c[i];
    });
    return free;
}

int64_t TPartialFunction::Ones() const { return bits::CountOnes(values_.Words().data(), values_.Words().size()); }

int64_t TPartialFunction::UnspecifiedCount() const {
    return care_ ? Rows() - bits::CountOnes(care_->Words().data(), care_->Words().size()) : 0;
}

TBitFunction TPartialFunction::Completed(bool fill) const {
    TBitFunction f = values_;
    // The values already read 0 on free rows, so only a fill of 1 needs work: "01-1" gives 0101 or
    // 0111.
    if (!care_ || !fill) return f;
    const std::vector<uint64_t>& c = care_->Words();
    f.ChangeWords([&](uint64_t* w, size_t words) {
        for (size_t i = 0; i < words; ++i) w[i] |= ~c[i];
    });
    return f;
}

std::optional<int64_t> TPartialFunction::FirstDisagreement(const TBitFunction& f) const {
    if (f.Variables() != Variables()) throw TruthError("Функции от разного числа переменных не сравниваются");
    const std::vector<uint64_t>&a = values_.Words(), &b = f.Words();
    for (size_t i = 0; i < a.size(); ++i) {
        uint64_t x = a[i] ^ b[i];
        // Free rows are stored as 0, so a 1 of f there would otherwise count as a difference.
        if (care_) x &= care_->Words()[i];
        // Words go in rising order and the lowest bit is taken, so this is the smallest such row:
        // bit 3 of word 1 is row 67.
        if (x) return static_cast<int64_t>(i * 64) + std::countr_zero(x);
    }
    return std::nullopt;
}

bool TPartialFunction::Admits(const TBitFunction& f) const { return !FirstDisagreement(f); }

TPartialFunction PartialVectorFunction(std::string_view values) {
    bool partial = false;
    for (size_t i = 0, chars = 0; i < values.size(); ++i, ++chars) {
        const char c = values[i];
        if (c == '0' || c == '1') continue;
        if (c == '-' || c == '*') {
            partial = true;
            continue;
        }
        throw TruthError("В векторе значений допустимы только 0, 1 и - (или *) для неопределённых, а на месте " +
                         std::to_string(chars + 1) + " стоит " + CharacterText(values, i));
    }
    const uint64_t length = values.size();
    // A length of 1 is a power of two as well, hence the separate lower bound. The upper bound is
    // checked before the columns are allocated.
    if (length < 2 || length > (uint64_t{1} << kMaxVariables) || !std::has_single_bit(length))
        throw TruthError("Длина вектора значений: " + std::to_string(length) +
                         ", а нужна степень двойки: 2, 4, 8, ... до 2^" + std::to_string(kMaxVariables));
    const int n = std::countr_zero(length);
    std::vector<uint64_t> ones(bits::WordCount(n), 0), care(bits::WordCount(n), 0);
    for (size_t r = 0; r < values.size(); ++r) {
        const uint64_t bit = uint64_t{1} << (r & 63);
        if (values[r] == '1') ones[r >> 6] |= bit;
        // A free row sets neither bit, so the ones always lie within the care column.
        if (values[r] == '0' || values[r] == '1') care[r >> 6] |= bit;
    }
    TBitFunction v(n, std::move(ones));
    if (!partial) return TPartialFunction(std::move(v));
    return TPartialFunction(std::move(v), TBitFunction(n, std::move(care)));
}

char ValueChar(const TPartialFunction& f, int64_t row) {
    // This test comes first because At() gives 0 on a free row, which would pass for a specified
    // zero.
    if (!f.Specified(row)) return '-';
    return f.At(row) ? '1' : '0';
}

std::string PartialVectorText(const TPartialFunction& f) {
    std::string s(static_cast<size_t>(f.Rows()), '0');
    for (int64_t r = 0; r < f.Rows(); ++r) s[static_cast<size_t>(r)] = ValueChar(f, r);
    return s;
}

std::vector<int> EssentialVariables(const TPartialFunction& f, TProgress* progress) {
    if (f.Total()) return EssentialVariables(f.Values(), progress);
    const std::vector<int> a = EssentialVariables(f.Values(), nullptr);
    const std::vector<int> b = EssentialVariables(*f.Care(), progress);
    std::vector<int> both;
    // The care column counts too: "0-" has values 00 that depend on nothing, yet which row is
    // specified depends on x1. The union needs both lists ascending and keeps a shared variable
    // once.
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

TRestricted RestrictToEssential(const TPartialFunction& f, TProgress* progress, const std::vector<int>* essential) {
    const int n = f.Variables();
    std::vector<int> variables = essential ? *essential : EssentialVariables(f, progress);
    if (variables.empty()) variables.push_back(1);
    const int k = static_cast<int>(variables.size());
    // With all variables kept the numbering does not change, so f is copied as it is.
    if (k == n) return {f, std::move(variables)};
    // The dropped variables change nothing, so they read 0.
    std::vector<uint64_t> ones(bits::WordCount(k), 0), care(bits::WordCount(k), 0);
    const int64_t rows = int64_t{1} << k;
    for (int64_t row = 0; row < rows; ++row) {
        int64_t original = 0;
        // Moves each kept variable from its place in the short row to its place in the original.
        // Keeping x1 and x3 of three, short row 2 (x1 = 1, x3 = 0) reads original row 4.
        for (int j = 0; j < k; ++j)
            if (bits::VariableValue(k, row, j + 1))
                original |= int64_t{1} << bits::RowBitOf(n, variables[static_cast<size_t>(j)]);
        const uint64_t bit = uint64_t{1} << (row & 63);
        if (f.At(original)) ones[static_cast<size_t>(row >> 6)] |= bit;
        if (f.Specified(original)) care[static_cast<size_t>(row >> 6)] |= bit;
    }
    TBitFunction values(k, std::move(ones));
    // For a total function the care bits came out all set, so they are dropped and the result
    // stays total.
    if (f.Total()) return {TPartialFunction(std::move(values)), std::move(variables)};
    return {TPartialFunction(std::move(values), TBitFunction(k, std::move(care))), std::move(variables)};
}

}  // namespace truth
