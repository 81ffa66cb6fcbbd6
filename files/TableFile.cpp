#include "files/TableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "files/PosixFile.h"

namespace truth {

using detail::CodeError;
using detail::ErrnoError;
using detail::FolderOf;
using detail::TFd;
using detail::TFileOp;

namespace {

constexpr size_t kSize = TTableFileRecord::kSize;
// Records per read or write: about 850 KB, so a table streams in big blocks.
constexpr size_t kBlockRecords = 4096;

void PutInt32(unsigned char* at, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(u >> (8 * i));
}

int32_t GetInt32(const unsigned char* at) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t{at[i]} << (8 * i);
    return static_cast<int32_t>(u);
}

void CheckFileName(const std::string& fileName) {
    // A name the system cannot even be given.
    if (fileName.empty() || fileName.find('\0') != std::string::npos) throw CodeError(kInvalidFilename);
}

std::string BaseOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes the header and one record per row of the assignment grid.
void WriteRecords(int fd, const std::string& path, const TTableFileRecord& header, const TTextGrid& results,
                  TProgress* progress) {
    const auto templ = header.Encode();
    std::vector<unsigned char> block(kBlockRecords * kSize);
    for (size_t i = 0; i < kBlockRecords; ++i) std::memcpy(block.data() + i * kSize, templ.data(), kSize);
    std::vector<int16_t> codes(kBlockRecords);

    const int64_t rows = header.rows;
    int64_t row = 0;
    size_t slot = 1;  // slot 0 of the first block is the header itself
    for (;;) {
        ReportProgress(progress, row, rows);
        const auto count = static_cast<int32_t>(std::min<int64_t>(kBlockRecords - slot, rows - row));
        results.ReadColumnCodes(0, static_cast<int32_t>(row), count, codes.data());
        for (int32_t i = 0; i < count; ++i) {
            unsigned char* rec = block.data() + (slot + static_cast<size_t>(i)) * kSize;
            const int16_t code = codes[static_cast<size_t>(i)];
            rec[0] = code == kEmptyCell ? 0 : 1;
            rec[1] = code == kEmptyCell ? 0 : static_cast<unsigned char>(code & 0xFF);
        }
        slot += static_cast<size_t>(count);
        row += count;
        detail::WriteFull(fd, block.data(), slot * kSize, path);
        if (row >= rows) break;
        slot = 0;
    }
}

void SyncFile(int fd, const std::string& path) {
    if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS) throw ErrnoError(errno, path, TFileOp::Write);
}

void CloseFile(TFd& fd, const std::string& path) {
    if (int err = fd.Close()) throw ErrnoError(err, path, TFileOp::Write);
}

// Truncates and writes the file where it is: for devices, FIFOs and the
// rare regular file whose folder we may not write to.
// The old content is gone once the file is truncated, so a stop asked for
// after that is not taken: progress is shown, and the writing goes on.
class TNoStop final : public TProgress {
public:
    explicit TNoStop(TProgress* progress) : progress_(progress) {}
    bool Step(int64_t done, int64_t total) override {
        if (progress_) progress_->Step(done, total);
        return true;
    }

private:
    TProgress* progress_;
};

void SaveInPlace(const std::string& path, const TTableFileRecord& header, const TTextGrid& results,
                 TProgress* progress) {
    TFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (!fd.Valid()) throw ErrnoError(errno, path, TFileOp::Create);
    detail::ClearNonBlocking(fd.Get());
    TNoStop noStop(progress);
    WriteRecords(fd.Get(), path, header, results, &noStop);
    struct stat st {};
    if (fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode)) SyncFile(fd.Get(), path);
    CloseFile(fd, path);
}

// A temporary file beside the target, removed unless it was put in place.
struct TTempFile {
    std::string path;
    TFd fd;
    bool placed = false;
    ~TTempFile() {
        fd.Close();
        if (!placed && !path.empty()) unlink(path.c_str());
    }
};

// Opens a new temporary file in the target's folder. Returns 0, or the errno.
int CreateTemp(const std::string& target, TTempFile& temp) {
    const std::string stem = FolderOf(target) + "/." + BaseOf(target).substr(0, 200) + ".";
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem;
        uint64_t bits = random();
        for (int i = 0; i < 8; ++i, bits >>= 5) name += "abcdefghijklmnopqrstuvwxyz012345"[bits & 31];
        name += ".tmp";
        // Mode 0666 lets the umask and the folder's default ACL decide, as for any new file.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            temp.path = std::move(name);
            temp.fd = TFd(fd);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

void SyncFolder(const std::string& path) {
    TFd dir(open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) fsync(dir.Get());  // best effort: the data itself is already safe
}

// How a save writes its target.
enum class TWriteMode {
    Replace,  // a temporary file beside it, renamed over it: a failure leaves the old file whole
    InPlace,  // truncated and written where it is
};

struct TSaveTarget {
    std::string path;  // the file itself, a symbolic link followed
    bool exists = false;
    struct stat st {};  // of the existing file
    TWriteMode mode = TWriteMode::Replace;
};

// Decides what is written and how. Devices, FIFOs and sockets (/dev/full)
// cannot be renamed over, and a dangling link is written through to create
// its target: those are written in place. A folder is refused, and so is a
// file we may not write to, since replacing it must not get round that.
TSaveTarget ResolveSaveTarget(const std::string& fileName) {
    TSaveTarget t;
    t.path = fileName;
    if (lstat(fileName.c_str(), &t.st) != 0) {
        if (errno != ENOENT) throw ErrnoError(errno, fileName, TFileOp::Create);
        return t;
    }
    if (S_ISLNK(t.st.st_mode)) {
        if (stat(fileName.c_str(), &t.st) != 0) {
            if (errno != ENOENT) throw ErrnoError(errno, fileName, TFileOp::Create);
            t.mode = TWriteMode::InPlace;
            return t;
        }
        if (S_ISREG(t.st.st_mode)) {  // replace the file, so the link stays
            char* resolved = realpath(fileName.c_str(), nullptr);
            if (!resolved) throw ErrnoError(errno, fileName, TFileOp::Create);
            t.path = resolved;
            std::free(resolved);
        }
    }
    if (S_ISDIR(t.st.st_mode)) throw CodeError(kAccessDenied);
    if (!S_ISREG(t.st.st_mode)) {
        t.mode = TWriteMode::InPlace;
        return t;
    }
    t.exists = true;
    TFd probe(open(t.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!probe.Valid()) throw ErrnoError(errno, t.path, TFileOp::Create);
    return t;
}

// Where replacing stopped short, and why; err == 0 when it did not.
struct TReplaceFailure {
    int err = 0;
    TFileOp op = TFileOp::Create;  // Create: the temporary file; Write: the rename
};

// When replacing fails, whether writing in place still saves the table:
// - the folder is not ours to write in, but the file is;
// - the temporary name, longer than the target's, passes the path limit;
// - the target is a mount point (a bind-mounted file), or another user's file
//   in a sticky folder such as /tmp, which cannot be renamed over.
bool WriteInPlaceAfter(const TReplaceFailure& f, bool exists) {
    if (f.op == TFileOp::Create) return (exists && (f.err == EACCES || f.err == EPERM)) || f.err == ENAMETOOLONG;
    return f.err == EBUSY || f.err == EXDEV || (exists && (f.err == EPERM || f.err == EACCES));
}

// Writes a temporary file beside the target, with the old file's owner and
// mode where they can be kept, and renames it over the target. Write errors
// throw; the two steps that writing in place can stand in for are returned.
TReplaceFailure ReplaceFile(const TSaveTarget& target, const TTableFileRecord& header, const TTextGrid& results,
                            TProgress* progress) {
    TTempFile temp;
    if (int err = CreateTemp(target.path, temp)) return {err, TFileOp::Create};
    if (target.exists) {
        // The owner can be kept only by root, the group by any of its members;
        // what cannot be kept stays ours.
        [[maybe_unused]] const bool kept = fchown(temp.fd.Get(), target.st.st_uid, target.st.st_gid) == 0 ||
                                           fchown(temp.fd.Get(), static_cast<uid_t>(-1), target.st.st_gid) == 0;
        fchmod(temp.fd.Get(), target.st.st_mode & 07777);
    }
    // A table that cannot fit is refused before gigabytes are written for nothing.
    // Only the space available to ordinary users counts: the blocks reserved for
    // root are not always there to be had.
    struct statvfs fs {};
    const uint64_t needed = (uint64_t(header.rows) + 1) * kSize;
    if (fstatvfs(temp.fd.Get(), &fs) == 0 && fs.f_frsize > 0 && uint64_t(fs.f_bavail) * fs.f_frsize < needed)
        throw CodeError(kDiskFull);
    WriteRecords(temp.fd.Get(), target.path, header, results, progress);
    SyncFile(temp.fd.Get(), target.path);
    CloseFile(temp.fd, target.path);
    if (rename(temp.path.c_str(), target.path.c_str()) != 0) return {errno, TFileOp::Write};
    temp.placed = true;
    SyncFolder(target.path);
    return {};
}

}  // namespace

std::array<unsigned char, TTableFileRecord::kSize> TTableFileRecord::Encode() const {
    std::array<unsigned char, kSize> bytes{};
    const bool hasValue = valueLength > 0;
    bytes[0] = hasValue ? 1 : 0;
    bytes[1] = hasValue ? static_cast<unsigned char>(value) : 0;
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
    CheckFileName(fileName);
    TTableFileRecord header;
    header.varCount = varCount;
    const std::string_view kept = formula.substr(0, TTableFileRecord::kFormulaCapacity);
    header.formulaLength = static_cast<uint8_t>(kept.size());
    std::copy(kept.begin(), kept.end(), header.formula.begin());
    header.rows = ws.StringGrid1.RowCount();

    try {
        const TSaveTarget target = ResolveSaveTarget(fileName);
        if (target.mode == TWriteMode::Replace) {
            const TReplaceFailure failed = ReplaceFile(target, header, ws.StringGrid2, progress);
            if (failed.err == 0) return;
            if (!WriteInPlaceAfter(failed, target.exists)) throw ErrnoError(failed.err, target.path, failed.op);
        }
        SaveInPlace(target.path, header, ws.StringGrid2, progress);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError("файл не сохранён");
    }
}

namespace {

TOpenedTable ReadTable(const std::string& fileName, TTruthWorkspace& ws, TProgress* progress) {
    CheckFileName(fileName);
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
    if (S_ISREG(st.st_mode) && st.st_size >= static_cast<off_t>(2 * kSize))
        codes.reserve(std::min<size_t>(static_cast<size_t>(st.st_size) / kSize - 1, size_t{1} << 24));
    std::array<unsigned char, kSize> last;  // the last whole record read
    size_t slot = 1;
    // The grid changes only once the whole file is read (or a read fails: what
    // was read stays, as record by record); a stop changes nothing.
    auto apply = [&] {
        ws.StringGrid2.SetRowCount(header.rows);
        ws.StringGrid2.WriteColumnCodes(0, std::move(codes));
    };
    try {
        for (;;) {
            ReportProgress(progress, static_cast<int64_t>(codes.size()), expected);
            const size_t records = std::min(got / kSize, slot + (kMaxRows - codes.size()));
            for (; slot < records; ++slot) {
                const unsigned char* rec = block.data() + slot * kSize;
                codes.push_back(rec[0] == 0 ? kEmptyCell : static_cast<int16_t>(rec[1]));
            }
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
    return {std::string(lastRecord.formula.data(), lastRecord.formulaLength), lastRecord.varCount};
}

}  // namespace

TOpenedTable OpenTableFile(const std::string& fileName, TTruthWorkspace& ws, TProgress* progress) {
    try {
        return ReadTable(fileName, ws, progress);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError("файл не открыт, таблица осталась прежней");
    }
}

}  // namespace truth
