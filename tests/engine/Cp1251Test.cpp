#include <gtest/gtest.h>

#include "engine/Cp1251.h"

using namespace truth;

TEST(Cp1251, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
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
    EXPECT_EQ(Utf8ToCp1251("漢😀"), "??");
    EXPECT_EQ(Utf8ToCp1251("\xFF\xC3"), "??");
    EXPECT_EQ(Utf8ToCp1251("\xC0\xAF"), "??");  // overlong "/"
}
