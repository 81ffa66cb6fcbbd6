// Table files written byte by byte for the CLI tests, in a scratch folder.
#pragma once

#include <cstdint>
#include <string>

#include "tests/files/ScratchDir.h"

namespace truth::cli::test {

using truth::test::ReadBytes;
using TCliFilesTest = truth::test::TScratchDirTest;

/// A table file record: value, formula (Windows-1251), Rows, VarCount.
inline std::string Record(const std::string& value, const std::string& formula, int32_t rows, int32_t n) {
    std::string r(212, '\0');
    r[0] = static_cast<char>(value.size());
    r.replace(1, value.size(), value);
    r[2] = static_cast<char>(formula.size());
    r.replace(3, formula.size(), formula);
    for (int i = 0; i < 4; ++i) {
        r[204 + i] = static_cast<char>(static_cast<uint32_t>(rows) >> (8 * i));
        r[208 + i] = static_cast<char>(static_cast<uint32_t>(n) >> (8 * i));
    }
    return r;
}

}  // namespace truth::cli::test
