// Text <-> 32-bit integer, as the variable-count field reads and shows numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace truth {

/// Reads a 32-bit signed integer: leading blanks, one optional sign, then
/// decimal digits or a hexadecimal number after "$", "x", "X", "0x" or "0X"
/// (at most eight hex digits). Nothing may follow.
std::optional<int32_t> TryStrToInt(std::string_view text);

/// As TryStrToInt; on failure throws ConvertError
/// "'<text>' is not a valid integer value". `text` is Windows-1251.
int32_t StrToInt(std::string_view text);

/// Plain decimal, with "-" for negative values.
std::string IntToStr(int64_t value);

}  // namespace truth
