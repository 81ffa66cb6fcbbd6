/*
 * Passes a named file or standard input to a callback in blocks of up to 64 KiB, until input ends
 * or the callback returns false.
 */
#include "files/InputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/PosixFile.h"

namespace truth {
namespace {

constexpr size_t kBlockSize = size_t{1} << 16;

void ReadBlocks(int fd, const std::string& path, const TTakeBlock& take) {
    std::vector<unsigned char> block(kBlockSize);
    for (;;) {
        const size_t got = detail::ReadFull(fd, block.data(), block.size(), path);
        // The view points into a buffer that the next read overwrites, so take must copy what it
        // keeps.
        if (got > 0 && !take(std::string_view(reinterpret_cast<const char*>(block.data()), got))) return;
        // A short block ends the loop; after exactly 131072 bytes a third read gets 0 and take is
        // not called.
        if (got < block.size()) return;
    }
}

}  // namespace

void ReadFileBlocks(const std::string& path, const TTakeBlock& take) {
    detail::CheckFileName(path);
    // Non-blocking only for the open, so that a FIFO without a writer returns.
    detail::TFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.Valid()) throw detail::ErrnoError(errno, path, detail::TFileOp::Open);
    detail::ClearNonBlocking(fd.Get());
    ReadBlocks(fd.Get(), path, take);
}

void ReadStandardInputBlocks(const TTakeBlock& take) { ReadBlocks(STDIN_FILENO, "-", take); }

}  // namespace truth
