// Windows-1251, the code page of every text the engine and the table files
// hold. Conversion to Unicode happens only where text meets Qt or a terminal.
// The mapping is a bijection on all 256 bytes: the undefined 0x98 maps to U+0098.
#pragma once

#include <string>
#include <string_view>

namespace truth {

/// The Unicode code point of a Windows-1251 byte.
char32_t Cp1251ToUnicode(unsigned char byte);

/// The Windows-1251 byte of a code point, or -1 when the code page lacks it.
int UnicodeToCp1251(char32_t codePoint);

/// Appends the UTF-8 bytes of a code point to `out`; one past U+10FFFF
/// becomes U+FFFD, the replacement character.
void AppendUtf8(std::string& out, char32_t codePoint);

/// Windows-1251 bytes to UTF-8.
std::string Cp1251ToUtf8(std::string_view bytes);

/// UTF-8 to Windows-1251; characters the code page lacks, and malformed UTF-8
/// sequences, become "?".
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace truth
