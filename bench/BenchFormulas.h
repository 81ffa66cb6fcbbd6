// Formulas shared by the benchmarks.
#pragma once

#include <string>

namespace truth::bench {

// About thirty operators (fifteen pairs, fourteen joins, two negations) over
// the variables x1..xn in turn: for n = 30, "(x1>x2)+(x3~x4)v(x5|x6)>...".
inline std::string WideFormula(int n) {
    const std::string ops = "^+v>~|<";
    std::string f;
    for (int i = 0; i < 15; ++i) {
        if (i > 0) f += ops[static_cast<size_t>(i) % ops.size()];
        if (i % 5 == 4) f += "!";
        f += "(x" + std::to_string(2 * i % n + 1) + ops[static_cast<size_t>(i + 3) % ops.size()] + "x" +
             std::to_string((2 * i + 1) % n + 1) + ")";
    }
    return f;
}

}  // namespace truth::bench
