#include "function/PostBases.h"

#include <iterator>

namespace truth {

uint32_t PostClassesOutside(const TFunctionFacts& facts) {
    uint32_t outside = 0;
    for (TPostClass c : kPostClasses)
        if (!facts.In(c)) outside |= uint32_t{1} << static_cast<unsigned>(c);
    return outside;
}

namespace {

constexpr uint32_t kAllClasses = (uint32_t{1} << std::size(kPostClasses)) - 1;

// The subsystems of `size` functions in lexicographic order, each function
// taking some class the earlier ones did not: only such can be minimal, as
// every function of a basis is the only one in it outside some class.
class TBasisSearch {
public:
    TBasisSearch(const std::vector<uint32_t>& outside, size_t limit, TSystemBases& result)
        : outside_(outside), limit_(limit), result_(result) {}

    // false once the limit is passed.
    bool Run(size_t size) {
        size_ = size;
        return Extend(0, 0);
    }

private:
    bool Extend(size_t from, uint32_t covered) {
        if (chosen_.size() == size_) {
            if (covered != kAllClasses || !Minimal()) return true;
            if (result_.bases.size() == limit_) {
                result_.all = false;
                return false;
            }
            result_.bases.push_back(chosen_);
            return true;
        }
        for (size_t i = from; i < outside_.size(); ++i) {
            if ((outside_[i] & ~covered) == 0) continue;
            chosen_.push_back(i);
            const bool go = Extend(i + 1, covered | outside_[i]);
            chosen_.pop_back();
            if (!go) return false;
        }
        return true;
    }

    // Each function the only one of the subsystem outside some class.
    bool Minimal() const {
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
    size_t size_ = 0;
    std::vector<size_t> chosen_;
};

}  // namespace

TSystemBases SystemBases(const std::vector<uint32_t>& outside, size_t limit) {
    TSystemBases result;
    TBasisSearch search(outside, limit, result);
    for (size_t size = 1; size <= std::size(kPostClasses); ++size)
        if (!search.Run(size)) break;
    return result;
}

}  // namespace truth
