/*
 * Converts a cube between its bit masks, a table row and a term. x1 is bit 0 of the masks but the
 * top bit of a row number, so OfRow and Row reverse the order.
 */
#include "solution/QuineCube.h"

#include <bit>

#include "engine/BitWords.h"

namespace truth {

TQuineCube TQuineCube::OfRow(int n, int64_t row) {
    TQuineCube cube;
    cube.variables = n;
    for (int i = 0; i < n; ++i) {
        cube.care |= uint32_t{1} << i;
        if (bits::VariableValue(n, row, i + 1)) cube.value |= uint32_t{1} << i;
    }
    return cube;
}

int TQuineCube::Literals() const { return std::popcount(care); }

int TQuineCube::Ones() const { return std::popcount(value); }

bool TQuineCube::Covers(int64_t row) const { return Term(false).Covers(variables, row, false); }

// For "1-0" value is binary 001 and row goes 1, 2, 4. Free variables add 0 because value is 0
// there.
int64_t TQuineCube::Row() const {
    int64_t row = 0;
    for (int i = 0; i < variables; ++i) row = row * 2 + ((value >> i) & 1);
    return row;
}

TTerm TQuineCube::Term(bool cnf) const { return TTerm{care, cnf ? care & ~value : value}; }

std::string TQuineCube::Text() const {
    std::string text;
    for (int i = 0; i < variables; ++i) text += !((care >> i) & 1) ? '-' : ((value >> i) & 1) ? '1' : '0';
    return text;
}

}  // namespace truth
