#include "minimize/PrimeLister.h"

#include <bit>
#include <utility>

namespace truth::minimize {

namespace {

// For each set S of free bits, I(S) marks the cells whose cube with free bits
// S lies inside the function: I(S + b) = I(S) & I(S) flipped at b. A cube is
// prime when no I(S + b) contains it; each cube is read at its cell with the
// free bits 0.
class TPrimeLister {
public:
    TPrimeLister(int k, const TBudget& budget, std::vector<TCube>& primes) : k_(k), budget_(budget), primes_(primes) {}

    bool Visit(const std::vector<uint64_t>& in, uint32_t freeBits, int from) {
        if (budget_.Expired()) return false;
        budget_.Report(static_cast<int64_t>(primes_.size()), static_cast<int64_t>(kMaxPrimes));
        const size_t words = in.size();
        std::vector<uint64_t> covered(words, 0), flipped;
        std::vector<std::pair<int, std::vector<uint64_t>>> children;
        for (int b = 0; b < k_; ++b) {
            if ((freeBits >> b) & 1) continue;
            FlipInto(in, flipped, b);
            bool any = false;
            for (size_t i = 0; i < words; ++i) {
                flipped[i] &= in[i];
                covered[i] |= flipped[i];
                any |= flipped[i] != 0;
            }
            if (any && b >= from) children.emplace_back(b, flipped);
        }
        // Cells with the free bits 0 stand for their cube.
        uint64_t canonical = bits::ValidMask(k_);
        uint32_t highFree = 0;
        for (int b = 0; b < k_; ++b) {
            if (!((freeBits >> b) & 1)) continue;
            if (b < 6) canonical &= bits::kBitZero[b];
            else highFree |= uint32_t{1} << (b - 6);
        }
        const uint32_t fixedMask = ~freeBits & ((k_ == 32 ? 0u : (uint32_t{1} << k_)) - 1);
        for (size_t i = 0; i < words; ++i) {
            if (i & highFree) continue;
            for (uint64_t m = in[i] & ~covered[i] & canonical; m != 0; m &= m - 1) {
                if (primes_.size() >= kMaxPrimes) return false;
                const uint32_t cell = static_cast<uint32_t>(i * 64) + static_cast<uint32_t>(std::countr_zero(m));
                primes_.push_back({fixedMask, cell & fixedMask});
            }
        }
        covered.clear();
        covered.shrink_to_fit();
        for (auto& [b, child] : children)
            if (!Visit(child, freeBits | (uint32_t{1} << b), b + 1)) return false;
        return true;
    }

private:
    int k_;
    const TBudget& budget_;
    std::vector<TCube>& primes_;
};

}  // namespace

bool ListPrimes(int k, const std::vector<uint64_t>& ones, const TBudget& budget, std::vector<TCube>& primes) {
    return TPrimeLister(k, budget, primes).Visit(ones, 0, 0);
}

}  // namespace truth::minimize
