// Table files (".tabl"): fixed 212-byte records, little-endian, texts in
// Windows-1251. Record 0 is the header; records 1.. hold one result each.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Progress.h"
#include "engine/TruthWorkspace.h"

namespace truth {

/// One record of a table file, as its bytes lie on disk.
struct TTableFileRecord {
    static constexpr size_t kSize = 212;
    static constexpr size_t kFormulaCapacity = 200;

    uint8_t valueLength = 0;                       ///< offset 0: 0 or 1
    char value = 0;                                ///< offset 1
    uint8_t formulaLength = 0;                     ///< offset 2: 0..200
    std::array<char, kFormulaCapacity> formula{};  ///< offset 3
    int32_t rows = 0;                              ///< offset 204: result records after record 0
    int32_t varCount = 0;                          ///< offset 208: the variable count N

    /// The 212 bytes, every byte without meaning zero.
    std::array<unsigned char, kSize> Encode() const;
    /// Reads 212 bytes; a length byte above its field's capacity reads as the capacity.
    static TTableFileRecord Decode(const unsigned char* bytes);
};

/// What opening a file gives back for the two input fields.
struct TOpenedTable {
    std::string formula;  ///< Windows-1251
    int32_t varCount = 0;
    int64_t records = 0;  ///< result records the file holds, whatever its header says
};

/// Writes the table: the header, then one record per row of StringGrid1 with
/// the first character of that row's result cell, through WriteWholeFile
/// (files/OutputFile.h): a failed or stopped save leaves the old file as it
/// was and no temporary file; devices, FIFOs and links are written through.
/// Throws InOutError with the classic message ("Disk full", ...).
void SaveTableFile(const std::string& fileName, std::string_view formula, int32_t varCount, const TTruthWorkspace& ws,
                   TProgress* progress = nullptr);

/// Reads a table into column 0 of StringGrid2 (its row count from the header,
/// one cell per record present, a trailing partial record ignored) and
/// returns the formula and variable count of the last record read. Opens for
/// reading only. Throws InOutError; a file shorter than one record changes
/// nothing, and neither does a stop asked through `progress` (TCancelled).
TOpenedTable OpenTableFile(const std::string& fileName, TTruthWorkspace& ws, TProgress* progress = nullptr);

}  // namespace truth
