/*
 * Adds up popcounts word by word; where the popcnt clone is built, the choice between it and the
 * default is made at run time.
 */
#include "engine/BitWords.h"

namespace truth::bits {

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("popcnt", "default")))
#endif
int64_t
CountOnes(const uint64_t* words, size_t count) {
    int64_t ones = 0;
    for (size_t i = 0; i < count; ++i) ones += std::popcount(words[i]);
    return ones;
}

}  // namespace truth::bits
