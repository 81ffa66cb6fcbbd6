// Random formulas for the tests that compare the fast path with the literal
// rewriting: well-formed ones, slightly broken ones, and noise.
#pragma once

#include <random>
#include <string>

namespace truth::testing {

class FormulaGenerator {
public:
    explicit FormulaGenerator(uint32_t seed) : rng_(seed) {}

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // A well-formed formula over x1..x(maxVar), sometimes with odd shapes the
    // rewriting still accepts ("!!", a variable next to a group).
    std::string WellFormed(int depth, int maxVar) {
        const int kind = depth <= 0 ? 0 : Pick(0, 5);
        switch (kind) {
            case 0: return "x" + std::to_string(Pick(1, maxVar));
            case 1: return "!" + WellFormed(depth - 1, maxVar);
            case 2: return "(" + WellFormed(depth - 1, maxVar) + ")";
            default: {
                std::string s = WellFormed(depth - 1, maxVar);
                const int terms = Pick(1, 3);
                for (int i = 0; i < terms; ++i) s += Op() + WellFormed(depth - 1, maxVar);
                return s;
            }
        }
    }

    // Any text over the characters the formula field accepts.
    std::string Noise(int length) {
        static const std::string kChars = "!()+<>^vx|~0123456789xxxx1122";
        std::string s;
        for (int i = 0; i < length; ++i) s += kChars[static_cast<size_t>(Pick(0, int(kChars.size()) - 1))];
        return s;
    }

    // A well-formed formula with a few characters changed, dropped or added.
    std::string Mutated(int maxVar) {
        std::string s = WellFormed(Pick(1, 4), maxVar);
        static const std::string kChars = "!()+<>^vx|~12";
        for (int k = Pick(1, 2); k > 0 && !s.empty(); --k) {
            const size_t at = static_cast<size_t>(Pick(0, int(s.size()) - 1));
            const char c = kChars[static_cast<size_t>(Pick(0, int(kChars.size()) - 1))];
            switch (Pick(0, 2)) {
                case 0: s[at] = c; break;
                case 1: s.erase(at, 1); break;
                default: s.insert(at, 1, c); break;
            }
        }
        return s;
    }

private:
    std::string Op() { return std::string(1, "!^+v>~|<"[Pick(1, 7)]); }
    std::mt19937 rng_;
};

}  // namespace truth::testing
