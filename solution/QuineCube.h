// A cube of the Quine–McCluskey method: an assignment of x1..xN with some
// variables left free. Solutions keep cubes in this form and write them as
// text ("1-0": x1 = 1, x2 free, x3 = 0) only where they are printed.
#pragma once

#include <cstdint>
#include <string>

#include "function/MinimalForm.h"

namespace truth {

/// Bit i of `care` is set when x(i+1) is fixed, and bit i of `value` is then
/// its value; `value` is 0 at the free variables.
struct TQuineCube {
    int variables = 0;
    uint32_t care = 0;
    uint32_t value = 0;

    /// The cube of one row of a table of n variables (x1 the most
    /// significant bit of the row number): every variable fixed.
    static TQuineCube OfRow(int n, int64_t row);

    /// The fixed variables: the literals of its term.
    int Literals() const;
    /// The variables fixed to 1: the group of the cube in the method.
    int Ones() const;
    /// Whether `row` of the table is one of the cube's rows.
    bool Covers(int64_t row) const;
    /// The row of the cube with its free variables set to 0.
    int64_t Row() const;
    /// The term the cube stands for: on the ones of f a product, where a
    /// fixed 1 is the variable itself; on the zeros (`cnf`) a sum, where a
    /// fixed 1 is the negated variable.
    TTerm Term(bool cnf) const;
    /// "1-0", x1 first.
    std::string Text() const;

    bool operator==(const TQuineCube&) const = default;
};

}  // namespace truth
