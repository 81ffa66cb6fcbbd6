/*
 * Finds which primes of a cover hold a one that no other prime holds, and uses them to prove the
 * cover minimal or bound its gap. ProveByEssentials estimates the work, runs at most one of two
 * tests (by cells or by consensus) and hands the flags to UseEssentials, which rewrites the cover
 * in place. Flags and cubes are matched by index, so the cube order must not change in between.
 */
#include "minimize/ProveByEssentials.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace truth::minimize {

std::vector<bool> EssentialPrimesByCells(int k, const std::vector<uint64_t>& ones, const std::vector<uint64_t>& allowed,
                                         const std::vector<TCube>& cubes, const TPoll& poll) {
    std::vector<bool> essential(cubes.size(), false);
    const bool partial = &ones != &allowed;
    for (size_t i = 0; i < cubes.size(); ++i) {
        if (poll) poll();
        const TCube c = cubes[i];
        ForCubeWords(k, c, [&](size_t w, uint64_t m) {
            // Only a one makes a prime essential.
            if (partial && (m &= ones[w]) == 0) return true;
            // The cells of this word with a one across some fixed variable.
            uint64_t shared = 0;
            for (uint32_t f = c.fixed; f != 0; f &= f - 1) {
                const int b = std::countr_zero(f);
                if (b < 6) {
                    const int s = 1 << b;
                    // Both cells of a pair across b lie in this word, so each reads the other: for
                    // b = 1, cell 1 reads cell 3 and cell 3 reads cell 1.
                    shared |= ((allowed[w] >> s) & bits::kBitZero[b]) | ((allowed[w] & bits::kBitZero[b]) << s);
                } else {
                    // From bit 6 up the neighbour is in another word at the same position: for b =
                    // 7, word 5 reads word 7.
                    shared |= allowed[w ^ (size_t{1} << (b - 6))];
                }
            }
            if ((shared & m) == m) return true;
            essential[i] = true;
            return false;
        });
    }
    return essential;
}

std::vector<bool> EssentialPrimesByConsensus(const std::vector<TCube>& cubes, const TPoll& poll) {
    std::vector<bool> essential(cubes.size());
    std::vector<TCube> consensus;
    for (size_t i = 0; i < cubes.size(); ++i) {
        const TCube c = cubes[i];
        consensus.clear();
        for (size_t j = 0; j < cubes.size(); ++j) {
            if (j == i) continue;
            const TCube d = cubes[j];
            const uint32_t clash = c.fixed & d.fixed & (c.value ^ d.value);
            // Cubes that clash in two or more variables have no consensus. With c fixed 011, value
            // 011 and d fixed 101, value 100, the clash is 001 and the consensus is fixed 110,
            // value 110; freeing c's variables leaves fixed 100, which is half of c.
            if (std::popcount(clash) > 1) continue;
            // Apart by one variable, their consensus; otherwise their common part.
            consensus.push_back(Freed({(c.fixed | d.fixed) & ~clash, (c.value | d.value) & ~clash}, c.fixed));
        }
        if (poll) poll();
        essential[i] = !IsTautology(consensus, poll);
    }
    return essential;
}

void UseEssentials(TCover& cover, const std::vector<bool>& essential, bool checkRest, const TPoll& poll) {
    std::vector<TCube> forced, rest;
    for (size_t i = 0; i < cover.cubes.size(); ++i) (essential[i] ? forced : rest).push_back(cover.cubes[i]);
    const bool left =
        !rest.empty() &&
        (!checkRest || !std::all_of(rest.begin(), rest.end(), [&](TCube c) { return CoveredBy(forced, c, poll); }));
    if (!left) {
        cover.cubes = std::move(forced);
        cover.exact = true;
        cover.gap = 0;
        return;
    }
    // With 12 literals in the cover and 9 in the essential primes the gap is 3, or 2 after the
    // check, which showed that some cell still needs another cube.
    cover.gap = CoverCost(cover.cubes).literals - CoverCost(forced).literals - (checkRest ? 1 : 0);
}

namespace {

// Essential primes are told by their cells while the cells are few, else by
// consensus (each cube against every other) for covers of at most this many.
constexpr size_t kMaxConsensusCheck = size_t{1} << 14;
constexpr double kMaxCellWords = double(int64_t{1} << 28);

}  // namespace

void ProveByEssentials(TCover& cover, int k, const std::vector<uint64_t>& ones, const std::vector<uint64_t>& allowed,
                       const TBudget& budget) {
    const size_t n = cover.cubes.size();
    if (cover.exact || n == 0) return;
    double cellWords = 0;
    // A cube with 4 of 20 variables fixed spans 2^10 words, each counted k times for its
    // neighbours; a small cube still counts one word.
    for (const TCube& c : cover.cubes) cellWords += std::ldexp(1.0, std::max(0, k - c.Literals() - 6)) * k;
    const double pairs = double(n) * double(n);
    int64_t polls = 0;
    // The consensus route also polls inside its tautology and covering checks, so the count is
    // capped at n.
    const TPoll poll = [&] { budget.Report(std::min<int64_t>(++polls, int64_t(n)), int64_t(n)); };
    // With rows free to be covered the cells are the only way.
    const bool partial = &ones != &allowed;
    if (cellWords <= kMaxCellWords && (cellWords <= pairs || partial)) {
        budget.Report(0, 1);
        UseEssentials(cover, EssentialPrimesByCells(k, ones, allowed, cover.cubes, poll), false);
    } else if (n <= kMaxConsensusCheck && !partial) {
        UseEssentials(cover, EssentialPrimesByConsensus(cover.cubes, poll), true, poll);
    }
}

}  // namespace truth::minimize
