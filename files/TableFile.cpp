/*
 * Streams a truth table to and from fixed-size records in blocks of 4096. Saving takes the row
 * count from StringGrid1, and WriteRecords, called back by WriteWholeFile, repeats the header in
 * each record with that row's result from StringGrid2. Opening gathers the results in memory
 * before it touches the grid, then takes the formula and variable count from the last whole
 * record.
 */
#include "files/TableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "files/OutputFile.h"
#include "files/PosixFile.h"

namespace truth {

using detail::CodeError;
using detail::ErrnoError;
using detail::TFd;
using detail::TFileOp;

namespace {

constexpr size_t kSize = TTableFileRecord::kSize;
// Records per read or write: about 850 KB, so a table streams in big blocks.
constexpr size_t kBlockRecords = 4096;

// The shifts fix the byte order whatever the machine's own: 1024 becomes 00 04 00 00.
void PutInt32(unsigned char* at, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(u >> (8 * i));
}

int32_t GetInt32(const unsigned char* at) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t{at[i]} << (8 * i);
    return static_cast<int32_t>(u);
}

// Writes the header and one record per row of the assignment grid.
void WriteRecords(TFileSink& sink, const TTableFileRecord& header, const TTextGrid& results, TProgress* progress) {
    const auto templ = header.Encode();
    std::vector<unsigned char> block(kBlockRecords * kSize);
    // Every slot starts as a copy of the header, so the row loop only has to patch bytes 0 and 1.
    for (size_t i = 0; i < kBlockRecords; ++i) std::memcpy(block.data() + i * kSize, templ.data(), kSize);
    std::vector<int16_t> codes(kBlockRecords);

    const int64_t rows = header.rows;
    int64_t row = 0;
    size_t slot = 1;  // slot 0 of the first block is the header itself
    for (;;) {
        ReportProgress(progress, row, rows);
        // With 5000 rows the first block takes 4095 beside the header and the second the other
        // 905.
        const auto count = static_cast<int32_t>(std::min<int64_t>(kBlockRecords - slot, rows - row));
        results.ReadColumnCodes(0, static_cast<int32_t>(row), count, codes.data());
        for (int32_t i = 0; i < count; ++i) {
            unsigned char* rec = block.data() + (slot + static_cast<size_t>(i)) * kSize;
            const int16_t code = codes[static_cast<size_t>(i)];
            // Both bytes are set even for an empty cell, since the slot may still hold a result
            // from the block before.
            rec[0] = code == kEmptyCell ? 0 : 1;
            rec[1] = code == kEmptyCell ? 0 : static_cast<unsigned char>(code & 0xFF);
        }
        slot += static_cast<size_t>(count);
        row += count;
        sink.Write(block.data(), slot * kSize);
        // Testing after the write lets a table of 0 rows still get its header, and 4095 rows end
        // without an empty write.
        if (row >= rows) break;
        slot = 0;
    }
}

}  // namespace

std::array<unsigned char, TTableFileRecord::kSize> TTableFileRecord::Encode() const {
    std::array<unsigned char, kSize> bytes{};
    const bool hasValue = valueLength > 0;
    bytes[0] = hasValue ? 1 : 0;
    bytes[1] = hasValue ? static_cast<unsigned char>(value) : 0;
    // The clamp keeps the copy inside formula and short of the row count at 204; 3 + 200 leaves
    // byte 203 as zero padding.
    const size_t length = std::min<size_t>(formulaLength, kFormulaCapacity);
    bytes[2] = static_cast<unsigned char>(length);
    std::memcpy(bytes.data() + 3, formula.data(), length);
    PutInt32(bytes.data() + 204, rows);
    PutInt32(bytes.data() + 208, varCount);
    return bytes;
}

TTableFileRecord TTableFileRecord::Decode(const unsigned char* bytes) {
    TTableFileRecord record;
    // Length bytes above a field's capacity are read as the capacity.
    record.valueLength = bytes[0] > 0 ? 1 : 0;
    record.value = record.valueLength ? static_cast<char>(bytes[1]) : 0;
    record.formulaLength = static_cast<uint8_t>(std::min<size_t>(bytes[2], kFormulaCapacity));
    std::memcpy(record.formula.data(), bytes + 3, record.formulaLength);
    record.rows = GetInt32(bytes + 204);
    record.varCount = GetInt32(bytes + 208);
    return record;
}

void SaveTableFile(const std::string& fileName, std::string_view formula, int32_t varCount, const TTruthWorkspace& ws,
                   TProgress* progress) {
    detail::CheckFileName(fileName);
    TTableFileRecord header;
    header.varCount = varCount;
    const std::string_view kept = formula.substr(0, TTableFileRecord::kFormulaCapacity);
    header.formulaLength = static_cast<uint8_t>(kept.size());
    std::copy(kept.begin(), kept.end(), header.formula.begin());
    header.rows = ws.StringGrid1.RowCount();

    // One record more than the rows, for the header: 8 rows give 9 * 212 = 1908 bytes. Widening
    // before the + 1 avoids overflow at the largest int32_t.
    const uint64_t size = (uint64_t(header.rows) + 1) * kSize;
    try {
        // The callback can run twice, as WriteWholeFile may write in place after a refused rename;
        // WriteRecords keeps no state between calls, so it starts again from the header.
        WriteWholeFile(
            fileName,
            size,
            [&](TFileSink& sink, TProgress* stage) { WriteRecords(sink, header, ws.StringGrid2, stage); },
            progress);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError("файл не сохранён");
    }
}

namespace {

TOpenedTable ReadTable(const std::string& fileName, TTruthWorkspace& ws, TProgress* progress) {
    detail::CheckFileName(fileName);
    // Reading only; non-blocking so that opening a FIFO without a writer returns.
    TFd fd(open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.Valid()) throw ErrnoError(errno, fileName, TFileOp::Open);
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) throw ErrnoError(errno, fileName, TFileOp::Read);
    // A folder or a device (an endless /dev/zero) is not a table.
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) throw CodeError(kAccessDenied);
    detail::ClearNonBlocking(fd.Get());
    posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    std::vector<unsigned char> block(kBlockRecords * kSize);
    size_t got = detail::ReadFull(fd.Get(), block.data(), block.size(), fileName);
    if (got < kSize) throw CodeError(kReadBeyondEnd);
    const TTableFileRecord header = TTableFileRecord::Decode(block.data());
    const int64_t expected = S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size / kSize) : -1;

    // One code per result record present; rows stop where a grid's rows do.
    constexpr size_t kMaxRows = INT32_MAX;
    std::vector<int16_t> codes;
    // The test keeps the - 1 from wrapping below zero when the reported size is under one record.
    // The cap limits the advance reservation to 2^24 codes, 32 MB; a longer table grows the vector
    // as it is read.
    if (S_ISREG(st.st_mode) && st.st_size >= static_cast<off_t>(2 * kSize))
        codes.reserve(std::min<size_t>(static_cast<size_t>(st.st_size) / kSize - 1, size_t{1} << 24));
    std::array<unsigned char, kSize> last;  // the last whole record read
    size_t slot = 1;
    // The grid changes only once the whole file is read (or a read fails: what
    // was read stays, as record by record); a stop changes nothing.
    int64_t records = 0;
    auto apply = [&] {
        // Counted before the move below, after which the size of codes means nothing.
        records = static_cast<int64_t>(codes.size());
        ws.StringGrid2.SetRowCount(header.rows);
        ws.StringGrid2.WriteColumnCodes(0, std::move(codes));
    };
    try {
        for (;;) {
            ReportProgress(progress, static_cast<int64_t>(codes.size()), expected);
            // Shadows the outer count: here it is the end slot in this block. A file of 1000 bytes
            // gives 1000 / 212 = 4, so slots 1 to 3 yield three results and 152 bytes are dropped.
            const size_t records = std::min(got / kSize, slot + (kMaxRows - codes.size()));
            for (; slot < records; ++slot) {
                const unsigned char* rec = block.data() + slot * kSize;
                codes.push_back(rec[0] == 0 ? kEmptyCell : static_cast<int16_t>(rec[1]));
            }
            // Saved before the next read overwrites the block. When the file ends exactly at a
            // block's end, the next read gives 0 records and last keeps the earlier one; a file
            // with only a header leaves the header here.
            if (records > 0) std::memcpy(last.data(), block.data() + (records - 1) * kSize, kSize);
            // A short block is the end of the file; its partial record is ignored.
            if (got < block.size() || codes.size() == kMaxRows) break;
            got = detail::ReadFull(fd.Get(), block.data(), block.size(), fileName);
            slot = 0;
        }
    } catch (const InOutError&) {
        apply();
        throw;
    }
    apply();

    const TTableFileRecord lastRecord = TTableFileRecord::Decode(last.data());
    return {std::string(lastRecord.formula.data(), lastRecord.formulaLength), lastRecord.varCount, records};
}

}  // namespace

TOpenedTable OpenTableFile(const std::string& fileName, TTruthWorkspace& ws, TProgress* progress) {
    try {
        // The codes grow with the input, so a long one can exhaust memory; the caller then gets
        // the program's own error type.
        return ReadTable(fileName, ws, progress);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError("файл не открыт, таблица осталась прежней");
    }
}

}  // namespace truth
