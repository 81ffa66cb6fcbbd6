/*
 * Checks reading 32-bit integers from decimal and hexadecimal text, the message given for text
 * that isn't a number, and writing integers back as decimal.
 */
#include <gtest/gtest.h>

#include "engine/IntConvert.h"
#include "engine/TruthError.h"

using namespace truth;

namespace {

struct IntCase {
    const char* text;
    std::optional<int32_t> value;
};

// Hex digits give the 32-bit pattern, so $FFFFFFFF is -1, while decimal 2147483648 is out of
// range. The sign comes before the hex prefix.
const IntCase kCases[] = {
    {"0", 0},
    {"3", 3},
    {"0005", 5},
    {"  42", 42},
    {"+7", 7},
    {"-7", -7},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"$1F", 31},
    {"x10", 16},
    {"X10", 16},
    {"0x10", 16},
    {"0Xff", 255},
    {"-$10", -16},
    {"$FFFFFFFF", -1},
    {"$7FFFFFFF", 2147483647},
    {"$123456789", std::nullopt},  // nine hex digits
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"", std::nullopt},
    {" ", std::nullopt},
    {"-", std::nullopt},
    {"3 ", std::nullopt},  // a trailing blank fails
    {"3a", std::nullopt},
    {"\t3", std::nullopt},  // only blanks are skipped
    {"--3", std::nullopt},
    {"1e3", std::nullopt},
    {"00x1", std::nullopt},
};

TEST(IntConvert, ReadsDecimalAndHexWithinThirtyTwoBits) {
    for (const IntCase& c : kCases) EXPECT_EQ(TryStrToInt(c.text), c.value) << "text: '" << c.text << "'";
}

TEST(IntConvert, FailureNamesTheWholeText) {
    try {
        StrToInt("12 ");
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'12 ' is not a valid integer value");
    }
    // Windows-1251 text comes back as UTF-8 in the message.
    EXPECT_THROW(StrToInt("\xE0"), ConvertError);
    // The check above already requires the exception, so this block looks only at its text.
    try {
        StrToInt("\xE0");
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'а' is not a valid integer value");
    }
}

TEST(IntConvert, WritesPlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-15), "-15");
    // The smallest value has no positive counterpart in 32 bits, so a conversion that negates
    // first would overflow here.
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
}

}  // namespace
