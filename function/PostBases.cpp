#include "function/PostBases.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace truth {

uint32_t PostClassesOutside(const TFunctionFacts& facts) {
    uint32_t outside = 0;
    for (TPostClass c : kPostClasses)
        if (!facts.In(c)) outside |= uint32_t{1} << static_cast<unsigned>(c);
    return outside;
}

namespace {

constexpr size_t kClasses = std::size(kPostClasses);
constexpr uint32_t kAllClasses = (uint32_t{1} << kClasses) - 1;
constexpr uint8_t kNever = kClasses + 1;  // more functions than a basis has

// The subsystems of `size` functions in lexicographic order, each function
// the only one of them outside some class (what makes a complete one a
// basis). A branch stops as soon as it cannot end in one: when a chosen
// function has lost its last class of its own, or when the functions after
// the last chosen need more places than are left to take the classes left.
class TBasisSearch {
public:
    TBasisSearch(const std::vector<uint32_t>& outside, size_t limit, TSystemBases& result)
        : outside_(outside), limit_(limit), result_(result), fewest_(outside.size() + 1) {
        // fewest_[i][m]: how few functions from i on lie outside every class of m.
        fewest_[outside.size()].fill(kNever);
        fewest_[outside.size()][0] = 0;
        for (size_t i = outside.size(); i-- > 0;)
            for (uint32_t m = 0; m <= kAllClasses; ++m) {
                const uint8_t with = fewest_[i + 1][m & ~outside[i]];
                fewest_[i][m] = std::min(fewest_[i + 1][m], with == kNever ? kNever : uint8_t(with + 1));
            }
    }

    // false once more than the limit are found.
    bool Run(size_t size) {
        size_ = size;
        return Extend(0, 0);
    }

private:
    bool Extend(size_t from, uint32_t covered) {
        if (chosen_.size() == size_) {
            if (covered != kAllClasses) return true;
            if (result_.bases.size() == limit_) {
                result_.all = false;
                return false;
            }
            result_.bases.push_back(chosen_);
            return true;
        }
        const size_t left = size_ - chosen_.size() - 1;  // places after this one
        for (size_t i = from; i < outside_.size(); ++i) {
            // Fewer functions to choose from only need more.
            if (fewest_[i][kAllClasses & ~covered] > left + 1) break;
            const uint32_t now = covered | outside_[i];
            if (now == covered || fewest_[i + 1][kAllClasses & ~now] > left) continue;
            chosen_.push_back(i);
            const bool go = !EachHasItsOwn() || Extend(i + 1, now);
            chosen_.pop_back();
            if (!go) return false;
        }
        return true;
    }

    // Each chosen function the only one of them outside some class.
    bool EachHasItsOwn() const {
        for (size_t j = 0; j < chosen_.size(); ++j) {
            uint32_t others = 0;
            for (size_t k = 0; k < chosen_.size(); ++k)
                if (k != j) others |= outside_[chosen_[k]];
            if ((outside_[chosen_[j]] & ~others) == 0) return false;
        }
        return true;
    }

    const std::vector<uint32_t>& outside_;
    size_t limit_;
    TSystemBases& result_;
    std::vector<std::array<uint8_t, kAllClasses + 1>> fewest_;
    size_t size_ = 0;
    std::vector<size_t> chosen_;
};

}  // namespace

TSystemBases SystemBases(const std::vector<uint32_t>& outside, size_t limit) {
    TSystemBases result;
    TBasisSearch search(outside, limit, result);
    for (size_t size = 1; size <= kClasses; ++size)
        if (!search.Run(size)) break;
    return result;
}

}  // namespace truth
