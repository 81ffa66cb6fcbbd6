/*
 * Converts between text and integers with a parser that consumes the whole text or rejects it;
 * StrToInt turns a rejection by TryStrToInt into an exception.
 */
#include "engine/IntConvert.h"

#include "engine/Cp1251.h"
#include "engine/TruthError.h"

namespace truth {

std::optional<int32_t> TryStrToInt(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Blanks, a sign or a prefix without digits end here, so "-", "$" and "0x" are rejected rather
    // than read as zero.
    if (i >= n) return std::nullopt;

    if (hex) {
        // Eight digits are all that 32 bits hold; leading zeros count too, so "$000000001" is
        // rejected.
        if (n - i > 8) return std::nullopt;
        uint32_t value = 0;
        for (; i < n; ++i) {
            char c = text[i];
            int digit;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else return std::nullopt;
            value = value * 16 + static_cast<uint32_t>(digit);
        }
        // Eight hex digits cover the whole 32-bit pattern; the sign negates it.
        if (negative) value = 0u - value;
        // The pattern is reinterpreted as signed: "$FFFFFFFF" and "-$1" both give -1.
        return static_cast<int32_t>(value);
    }

    int64_t value = 0;
    for (; i < n; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Testing after each digit keeps the 64-bit value from overflowing. 2147483648 passes here
        // because it is valid after "-"; without the sign the check below rejects it.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<int32_t>(value);
}

int32_t StrToInt(std::string_view text) {
    if (auto value = TryStrToInt(text)) return *value;
    throw ConvertError("'" + Cp1251ToUtf8(text) + "' is not a valid integer value");
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

}  // namespace truth
