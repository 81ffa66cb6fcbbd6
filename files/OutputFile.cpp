#include "files/OutputFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "files/PosixFile.h"

namespace truth {

using detail::CodeError;
using detail::ErrnoError;
using detail::FolderOf;
using detail::TFd;
using detail::TFileOp;

namespace {

// The temporary files being written, for RemoveUnfinishedFiles: fixed slots,
// so a signal handler reads them without allocating or locking.
struct TPendingSlot {
    std::atomic<bool> taken{false};
    std::atomic<bool> armed{false};  // path holds a file to remove
    char path[PATH_MAX + 16] = {};
};
constexpr int kPendingSlots = 8;
TPendingSlot pending[kPendingSlots];
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

// Takes a slot for `path`; -1 when none is free or the path does not fit
// (the file is then only removed by the normal way out).
int RegisterPending(const std::string& path) {
    if (path.size() >= sizeof(TPendingSlot::path)) return -1;
    for (int i = 0; i < kPendingSlots; ++i) {
        bool expected = false;
        if (!pending[i].taken.compare_exchange_strong(expected, true)) continue;
        std::memcpy(pending[i].path, path.c_str(), path.size() + 1);
        pending[i].armed = true;
        return i;
    }
    return -1;
}

void ReleasePending(int slot) {
    if (slot < 0) return;
    pending[slot].armed = false;
    pending[slot].taken = false;
}

// SIGINT and SIGTERM held back while a temporary file is created and
// registered, so that none can end the program between the two.
class TBlockStopSignals {
public:
    TBlockStopSignals() {
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stops, &old_);
    }
    ~TBlockStopSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    TBlockStopSignals(const TBlockStopSignals&) = delete;
    TBlockStopSignals& operator=(const TBlockStopSignals&) = delete;

private:
    sigset_t old_;
};

class TFdSink final : public TFileSink {
public:
    TFdSink(int fd, const std::string& path) : fd_(fd), path_(path) {}
    void Write(const void* data, size_t size) override {
        detail::WriteFull(fd_, static_cast<const unsigned char*>(data), size, path_);
    }

private:
    int fd_;
    const std::string& path_;
};

std::string BaseOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncFile(int fd, const std::string& path) {
    if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS) throw ErrnoError(errno, path, TFileOp::Write);
}

void CloseFile(TFd& fd, const std::string& path) {
    if (int err = fd.Close()) throw ErrnoError(err, path, TFileOp::Write);
}

// The old content of a file written in place is gone once it is truncated,
// so a stop asked for after that is not taken: progress is shown, and the
// writing goes on.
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

// Truncates and writes the file where it is.
void WriteInPlace(const std::string& path, const TFileContent& content, TProgress* progress) {
    TFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (!fd.Valid()) throw ErrnoError(errno, path, TFileOp::Create);
    detail::ClearNonBlocking(fd.Get());
    TNoStop noStop(progress);
    TFdSink sink(fd.Get(), path);
    content(sink, &noStop);
    struct stat st {};
    if (fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode)) SyncFile(fd.Get(), path);
    CloseFile(fd, path);
}

// A temporary file beside the target, removed unless it was put in place.
struct TTempFile {
    std::string path;
    TFd fd;
    int slot = -1;
    bool placed = false;
    ~TTempFile() {
        fd.Close();
        if (!placed && !path.empty()) unlink(path.c_str());
        ReleasePending(slot);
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
        TBlockStopSignals block;
        // Mode 0666 lets the umask and the folder's default ACL decide, as for any new file.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            temp.path = std::move(name);
            temp.fd = TFd(fd);
            temp.slot = RegisterPending(temp.path);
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

// How the target is written.
enum class TWriteMode {
    Replace,  // a temporary file beside it, renamed over it: a failure leaves the old file whole
    InPlace,  // truncated and written where it is
};

struct TTarget {
    std::string path;  // the file itself, a symbolic link followed
    bool exists = false;
    struct stat st {};  // of the existing file
    TWriteMode mode = TWriteMode::Replace;
};

// Decides what is written and how. Devices, FIFOs and sockets (/dev/full)
// cannot be renamed over, and a dangling link is written through to create
// its target: those are written in place. A folder is refused, and so is a
// file we may not write to, since replacing it must not get round that.
TTarget ResolveTarget(const std::string& fileName) {
    TTarget t;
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

// When replacing fails, whether writing in place still saves the file:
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
TReplaceFailure ReplaceFile(const TTarget& target, uint64_t size, const TFileContent& content, TProgress* progress) {
    TTempFile temp;
    if (int err = CreateTemp(target.path, temp)) return {err, TFileOp::Create};
    if (target.exists) {
        // The owner can be kept only by root, the group by any of its members;
        // what cannot be kept stays ours.
        [[maybe_unused]] const bool kept = fchown(temp.fd.Get(), target.st.st_uid, target.st.st_gid) == 0 ||
                                           fchown(temp.fd.Get(), static_cast<uid_t>(-1), target.st.st_gid) == 0;
        fchmod(temp.fd.Get(), target.st.st_mode & 07777);
    }
    // A file that cannot fit is refused before gigabytes are written for nothing.
    // Only the space available to ordinary users counts: the blocks reserved for
    // root are not always there to be had.
    struct statvfs fs {};
    if (fstatvfs(temp.fd.Get(), &fs) == 0 && fs.f_frsize > 0 && uint64_t(fs.f_bavail) * fs.f_frsize < size)
        throw CodeError(kDiskFull);
    TFdSink sink(temp.fd.Get(), target.path);
    content(sink, progress);
    SyncFile(temp.fd.Get(), target.path);
    CloseFile(temp.fd, target.path);
    if (rename(temp.path.c_str(), target.path.c_str()) != 0) return {errno, TFileOp::Write};
    temp.placed = true;
    SyncFolder(target.path);
    return {};
}

}  // namespace

void WriteWholeFile(const std::string& path, uint64_t size, const TFileContent& content, TProgress* progress) {
    detail::CheckFileName(path);
    const TTarget target = ResolveTarget(path);
    if (target.mode == TWriteMode::Replace) {
        const TReplaceFailure failed = ReplaceFile(target, size, content, progress);
        if (failed.err == 0) return;
        if (!WriteInPlaceAfter(failed, target.exists)) throw ErrnoError(failed.err, target.path, failed.op);
    }
    WriteInPlace(target.path, content, progress);
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    WriteWholeFile(
        path, bytes.size(), [bytes](TFileSink& sink, TProgress*) { sink.Write(bytes.data(), bytes.size()); });
}

void RemoveUnfinishedFiles() noexcept {
    for (TPendingSlot& slot : pending)
        if (slot.armed) unlink(slot.path);
}

}  // namespace truth
