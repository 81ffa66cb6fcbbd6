/*
 * Converts between Windows-1251 bytes, code points and UTF-8 and checks both directions, including
 * input that has no counterpart.
 */
#include <gtest/gtest.h>

#include "engine/Cp1251.h"

using namespace truth;

TEST(Cp1251, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
    // Windows-1251 assigns no character to 0x98. Mapping it to the code point of the same number
    // keeps the round trip complete.
    EXPECT_EQ(Cp1251ToUnicode(0x98), U'\u0098');
    for (int b = 0; b < 256; ++b) EXPECT_EQ(UnicodeToCp1251(Cp1251ToUnicode(static_cast<unsigned char>(b))), b);
}

TEST(Cp1251, KnownLettersAndUnmappableCharacters) {
    EXPECT_EQ(Cp1251ToUtf8("\xD4\xF3\xED\xEA\xE8\xFF"), "Функия");
    EXPECT_EQ(Utf8ToCp1251("Ёё№"), "\xA8\xB8\xB9");
    // Outside the code page, and malformed UTF-8, become "?".
    EXPECT_EQ(Utf8ToCp1251("a€b"),
              "a\x88"
              "b");
    // One "?" stands for a whole character, not for each of its three or four bytes.
    EXPECT_EQ(Utf8ToCp1251("漢😀"), "??");
    // A byte that can't start a sequence and a lead byte cut off by the end each give their own
    // "?".
    EXPECT_EQ(Utf8ToCp1251("\xFF\xC3"), "??");
    EXPECT_EQ(Utf8ToCp1251("\xC0\xAF"), "??");  // overlong "/"
}

TEST(Cp1251, CodePointsToUtf8) {
    // One to four bytes, at the ends of each length.
    const struct {
        char32_t c;
        const char* utf8;
    } cases[] = {
        {U'\x01', "\x01"},
        {U'\x7F', "\x7F"},
        {U'\u0080', "\xC2\x80"},
        {U'¬', "\xC2\xAC"},
        {U'\u07FF', "\xDF\xBF"},
        {U'\u0800', "\xE0\xA0\x80"},
        {U'∨', "\xE2\x88\xA8"},
        {U'\uFFFF', "\xEF\xBF\xBF"},
        {U'\U00010000', "\xF0\x90\x80\x80"},
        {U'😀', "\xF0\x9F\x98\x80"},
        {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
        {char32_t{0x110000}, "\xEF\xBF\xBD"},
        {char32_t{0xFFFFFFFF}, "\xEF\xBF\xBD"},
    };
    for (const auto& tc : cases) {
        // The text already in the string must survive, as AppendUtf8 adds to it. Values above
        // 0x10FFFF come out as U+FFFD.
        std::string out = "a";
        AppendUtf8(out, tc.c);
        EXPECT_EQ(out, "a" + std::string(tc.utf8)) << static_cast<uint32_t>(tc.c);
    }
}
