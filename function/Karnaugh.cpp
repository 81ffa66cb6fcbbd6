#include "function/Karnaugh.h"

#include <stdexcept>

namespace truth {

TKarnaughLayout KarnaughLayout(int n) {
    if (n < 1 || n > 6) throw std::invalid_argument("a Karnaugh map has 1 to 6 variables");
    TKarnaughLayout k;
    k.variables = n;
    k.rowVars = n / 2;
    k.colVars = n - k.rowVars;
    for (uint32_t i = 0; i < (1u << k.rowVars); ++i) k.rowCodes.push_back(i ^ (i >> 1));
    for (uint32_t i = 0; i < (1u << k.colVars); ++i) k.colCodes.push_back(i ^ (i >> 1));
    return k;
}

}  // namespace truth
