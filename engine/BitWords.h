// Truth vectors packed 64 rows to a word: row r is bit (r % 64) of word r / 64.
// The masks and counts the word-parallel code shares.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace truth::bits {

/// Positions p of a word whose bit b is 0: the rows where the variable read
/// from bit b of the row number is 0, for the six bits inside a word.
inline constexpr uint64_t kBitZero[6] = {0x5555555555555555,
                                         0x3333333333333333,
                                         0x0F0F0F0F0F0F0F0F,
                                         0x00FF00FF00FF00FF,
                                         0x0000FFFF0000FFFF,
                                         0x00000000FFFFFFFF};

/// Positions p of a word with popcount(p) = k.
inline constexpr std::array<uint64_t, 7> kWeight = [] {
    std::array<uint64_t, 7> m{};
    for (int p = 0; p < 64; ++p) m[static_cast<size_t>(std::popcount(static_cast<unsigned>(p)))] |= uint64_t{1} << p;
    return m;
}();

/// The bit of the row number that variable x`variable` of n reads: x1 the
/// most significant, xn bit 0.
inline int RowBitOf(int n, int variable) { return n - variable; }

/// The value of x`variable` in `row` of a table of n variables.
inline bool VariableValue(int n, int64_t row, int variable) { return (row >> RowBitOf(n, variable)) & 1; }

/// The word with its bits in reverse order: position p goes to 63 - p, so a
/// word of rows read from the other end (row r of a vector to its complement
/// row) lines up bit for bit.
inline uint64_t ReverseBits(uint64_t x) {
    x = ((x >> 1) & kBitZero[0]) | ((x & kBitZero[0]) << 1);
    x = ((x >> 2) & kBitZero[1]) | ((x & kBitZero[1]) << 2);
    x = ((x >> 4) & kBitZero[2]) | ((x & kBitZero[2]) << 4);
    return __builtin_bswap64(x);
}

/// The ones in `count` words (with the processor's popcount where it has one).
int64_t CountOnes(const uint64_t* words, size_t count);

/// Words of a truth vector of n variables.
inline size_t WordCount(int n) { return n >= 6 ? size_t{1} << (n - 6) : 1; }
/// The bits of the last (or only) word that hold rows.
inline uint64_t ValidMask(int n) { return n >= 6 ? ~uint64_t{0} : (uint64_t{1} << (1 << n)) - 1; }

}  // namespace truth::bits
