/*
 * Wraps raw POSIX calls so that callers see either a finished result or an InOutError with a
 * classic code. ErrnoError picks the code for an errno it knows and leaves the wording to
 * CodeError. TFd owns a descriptor, while the transfer loops only borrow one and resume after
 * short counts and signals.
 */
#include "files/PosixFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace truth::detail {
namespace {

bool FolderOfExists(const std::string& path) {
    struct stat st {};
    return stat(FolderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void CheckFileName(const std::string& path) {
    // An embedded NUL would end c_str() early, so open would act on a shorter, different name.
    if (path.empty() || path.find('\0') != std::string::npos) throw CodeError(kInvalidFilename);
}

InOutError CodeError(TIoErrorCode code) {
    switch (code) {
        case kFileNotFound: return InOutError("File not found", code);
        case kInvalidFilename: return InOutError("Invalid filename", code);
        case kTooManyOpenFiles: return InOutError("Too many open files", code);
        case kAccessDenied: return InOutError("File access denied", code);
        case kReadBeyondEnd: return InOutError("Read beyond end of file", code);
        case kDiskFull: return InOutError("Disk full", code);
        case kWriteFault:
        case kReadFault:
        case kSharingViolation: break;
    }
    return InOutError("I/O error " + std::to_string(code), code);
}

InOutError ErrnoError(int err, const std::string& path, TFileOp op) {
    switch (err) {
        case ENOENT:
            // Creating fails this way only when the folder is missing.
            return CodeError(op == TFileOp::Open && FolderOfExists(path) ? kFileNotFound : kInvalidFilename);
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return CodeError(kInvalidFilename);
        case EMFILE:
        case ENFILE: return CodeError(kTooManyOpenFiles);
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return CodeError(kAccessDenied);
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return CodeError(kDiskFull);
        // Only a failing Write counts as a write fault; Open, Create and Read all give the read
        // fault.
        case EIO: return CodeError(op == TFileOp::Write ? kWriteFault : kReadFault);
        case EBUSY:
        case ETXTBSY:
        case EAGAIN: return CodeError(kSharingViolation);
        default:
            // Not through CodeError: an errno equal to a classic code must not
            // borrow that code's message.
            return InOutError("I/O error " + std::to_string(err), err);
    }
}

TFd::~TFd() { Close(); }

TFd& TFd::operator=(TFd&& other) noexcept {
    // Moving a TFd onto itself would otherwise close the descriptor it is meant to keep.
    if (this != &other) {
        Close();
        fd_ = other.Release();
    }
    return *this;
}

int TFd::Close() {
    if (fd_ < 0) return 0;
    // Release sets fd_ to -1 before close runs, so the destructor after an explicit Close does
    // nothing and cannot hit a reused number.
    const int rc = close(Release());
    // After EINTR the descriptor is gone on Linux; it is not closed twice.
    return rc == 0 || errno == EINTR ? 0 : errno;
}

// A FIFO may hand over fewer bytes than asked, so reading goes on until size is reached or read
// returns 0. A count below size therefore means the end of the input, which ReadTable relies on.
size_t ReadFull(int fd, unsigned char* data, size_t size, const std::string& path) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            throw ErrnoError(errno, path, TFileOp::Read);
        }
    }
    return done;
}

void WriteFull(int fd, const unsigned char* data, size_t size, const std::string& path) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n == 0) {
            throw CodeError(kDiskFull);
        } else if (errno != EINTR) {
            throw ErrnoError(errno, path, TFileOp::Write);
        }
    }
}

void ClearNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    // A failed F_GETFL gives -1, whose bits would all look set, hence the sign test. With the flag
    // left on, reading an empty FIFO that has a writer would fail with EAGAIN.
    if (flags >= 0 && (flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

}  // namespace truth::detail
