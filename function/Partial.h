// A function that may leave rows unspecified, as course tasks and PLA files
// give it: its values on the specified rows and which rows those are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "function/Analysis.h"

namespace truth {

/// A function of x1..xN whose value is specified on some rows only. Values()
/// is 0 on every unspecified row; Care() has a 1 on every specified row and
/// is held only when some row is unspecified, so that a total function costs
/// no second column.
class TPartialFunction {
public:
    /// The total function f.
    explicit TPartialFunction(TBitFunction f) : values_(std::move(f)) {}
    /// Values on the rows set in `care`; values off them are cleared. Both
    /// over the same N. A care column with every row set makes it total.
    TPartialFunction(TBitFunction values, TBitFunction care);

    int Variables() const { return values_.Variables(); }
    int64_t Rows() const { return values_.Rows(); }
    bool Total() const { return !care_.has_value(); }
    bool Specified(int64_t row) const { return !care_ || care_->At(row); }
    /// The value in `row`; 0 where it is unspecified.
    bool At(int64_t row) const { return values_.At(row); }

    /// The ones: f where specified, 0 elsewhere.
    const TBitFunction& Values() const { return values_; }
    /// The specified rows, when some row is not.
    const std::optional<TBitFunction>& Care() const { return care_; }
    /// The rows where the value is 0 and specified.
    TBitFunction Zeros() const;
    /// The rows where nothing is specified (all 0 when total).
    TBitFunction Unspecified() const;

    int64_t Ones() const;
    int64_t UnspecifiedCount() const;
    int64_t ZeroCount() const { return Rows() - Ones() - UnspecifiedCount(); }

    /// The completion that takes `fill` on every unspecified row.
    TBitFunction Completed(bool fill) const;
    /// Whether f agrees with this function on every specified row.
    bool Admits(const TBitFunction& f) const;
    /// The first specified row where f differs, or nothing.
    std::optional<int64_t> FirstDisagreement(const TBitFunction& f) const;

    /// Gives the total function up (the caller knows it is total), or the values.
    TBitFunction TakeValues() && { return std::move(values_); }

    bool operator==(const TPartialFunction&) const = default;

private:
    TBitFunction values_;
    std::optional<TBitFunction> care_;
};

/// A vector of values such as "01-1" or "1*0*": 0, 1, and "-" or "*" for an
/// unspecified row; its length a power of two, at least 2. A bad character is
/// named by its place and, when it cannot be printed, by its code.
TPartialFunction PartialVectorFunction(std::string_view values);

/// The character of `row`: '0', '1' or '-'.
char ValueChar(const TPartialFunction& f, int64_t row);

/// The whole vector as 0, 1 and '-' (meant for short functions).
std::string PartialVectorText(const TPartialFunction& f);

/// The variables that the values or the choice of specified rows depend on,
/// ascending. A variable outside it can be left out of every minimal form:
/// freeing it keeps a cube inside the ones and the unspecified rows.
std::vector<int> EssentialVariables(const TPartialFunction& f, TProgress* progress = nullptr);

/// A function written over the variables it depends on only: `f` is of
/// variables.size() variables, its x(j+1) is the original x`variables[j]`
/// (ascending), and it takes the values of the original on every row.
struct TRestricted {
    TPartialFunction f;
    std::vector<int> variables;
};

/// f over EssentialVariables(f); a function that depends on nothing keeps
/// one variable (x1 of the original), since a function has at least one.
/// A stop asked through `progress` throws TCancelled.
/// `essential`, when given, is EssentialVariables(f) as the caller found it.
TRestricted RestrictToEssential(const TPartialFunction& f, TProgress* progress = nullptr,
                                const std::vector<int>* essential = nullptr);

}  // namespace truth
