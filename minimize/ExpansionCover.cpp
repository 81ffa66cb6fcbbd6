/*
 * Builds a cover greedily, not a proven minimum: the lowest one still uncovered grows into a cube,
 * whose cells are then struck off, until none is left.
 */
#include "minimize/ExpansionCover.h"

#include <bit>
#include <string>

#include "engine/BitWords.h"
#include "engine/TruthError.h"
#include "function/MinimalForm.h"

namespace truth::minimize {

TCover ExpansionCover(const TReduced& g, const TBudget& budget) {
    const int k = g.k;
    std::vector<uint64_t> open = g.Words();
    const int64_t total = bits::CountOnes(open.data(), open.size());
    int64_t covered = 0;
    TCover result;
    for (size_t i = 0; i < open.size(); ++i) {
        while (open[i] != 0) {
            if (result.cubes.size() >= kMaxMinimalTerms)
                throw TruthError("Минимальная форма не строится: в ней больше " + std::to_string(kMaxMinimalTerms) +
                                 " членов");
            if (result.cubes.size() % 1024 == 0) budget.Report(covered, total);
            const uint32_t cell = static_cast<uint32_t>(i * 64) + static_cast<uint32_t>(std::countr_zero(open[i]));
            // Shifting a 32-bit one by 32 is undefined, hence the separate case.
            TCube c{k == 32 ? ~0u : (uint32_t{1} << k) - 1, cell};
            // Pass 0 frees only variables whose neighbour cell is still uncovered, favouring new
            // ones; pass 1 tries the rest. A mirror half that fails once also fails for any larger
            // cube, so the result is prime.
            for (int pass = 0; pass < 2; ++pass) {
                for (int b = 0; b < k; ++b) {
                    if (!((c.fixed >> b) & 1)) continue;
                    const uint32_t neighbour = cell ^ (uint32_t{1} << b);
                    if (pass == 0 && !((open[neighbour >> 6] >> (neighbour & 63)) & 1)) continue;
                    const TCube other{c.fixed, c.value ^ (uint32_t{1} << b)};
                    // Only the added half needs testing; c already lies within the allowed rows.
                    if (!AllOnes(k, g.Allowed(), other)) continue;
                    c = Freed(c, uint32_t{1} << b);
                }
            }
            ForCubeWords(k, c, [&](size_t w, uint64_t m) {
                covered += std::popcount(open[w] & m);
                // This clears at least the starting cell, so the while loop ends.
                open[w] &= ~m;
                return true;
            });
            result.cubes.push_back(c);
        }
    }
    return result;
}

}  // namespace truth::minimize
