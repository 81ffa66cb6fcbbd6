#include "files/InputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "files/PosixFile.h"

namespace truth {
namespace {

constexpr size_t kBlockSize = size_t{1} << 16;

void ReadBlocks(int fd, const std::string& path, const TTakeBlock& take) {
    // Not zeroed: a short file touches only the pages it is read into.
    const auto block = std::make_unique_for_overwrite<unsigned char[]>(kBlockSize);
    for (;;) {
        const size_t got = detail::ReadFull(fd, block.get(), kBlockSize, path);
        if (got > 0 && !take(std::string_view(reinterpret_cast<const char*>(block.get()), got))) return;
        if (got < kBlockSize) return;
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
