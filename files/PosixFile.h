// POSIX file access inside files/ (not for other libraries): an owned descriptor, whole reads and
// writes, and the translation of errno into the classic I/O error messages.
#pragma once

#include <cstddef>
#include <string>

#include "engine/TruthError.h"

namespace truth::detail {

/// What was being done when errno was set; it picks between codes that the
/// same errno means in different places (a missing file or a missing folder).
enum class TFileOp { Open, Create, Read, Write };

/// The InOutError for `err` raised while doing `op` on `path`:
/// ENOENT → kFileNotFound (kInvalidFilename when a folder of the path is missing),
/// ENOTDIR/ENAMETOOLONG/ELOOP → kInvalidFilename, EMFILE/ENFILE → kTooManyOpenFiles,
/// EACCES/EPERM/EROFS/EISDIR → kAccessDenied, ENOSPC/EDQUOT/EFBIG → kDiskFull,
/// EIO → kWriteFault / kReadFault, EBUSY/ETXTBSY/EAGAIN → kSharingViolation,
/// anything else "I/O error <errno>".
InOutError ErrnoError(int err, const std::string& path, TFileOp op);

/// The InOutError with one of the classic codes and its message.
InOutError CodeError(TIoErrorCode code);

/// Refuses a name the system cannot even be given (empty, or with a NUL):
/// throws "Invalid filename".
void CheckFileName(const std::string& path);

/// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);

/// A file descriptor that is closed when it goes out of scope.
class TFd {
public:
    TFd() = default;
    explicit TFd(int fd) : fd_(fd) {}
    ~TFd();
    TFd(TFd&& other) noexcept : fd_(other.Release()) {}
    TFd& operator=(TFd&& other) noexcept;
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    /// Closes now and returns 0, or the errno of a failed close.
    int Close();

private:
    int fd_ = -1;
};

/// Reads until `size` bytes are in or the end of the file; returns the count.
/// Throws the mapped InOutError on a read error.
size_t ReadFull(int fd, unsigned char* data, size_t size, const std::string& path);

/// Writes all `size` bytes. A write that puts nothing reports "Disk full".
void WriteFull(int fd, const unsigned char* data, size_t size, const std::string& path);

/// Turns off O_NONBLOCK, which opening sets so a FIFO never blocks the open.
void ClearNonBlocking(int fd);

}  // namespace truth::detail
