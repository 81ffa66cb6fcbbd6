// Writing a whole file so that a failure loses nothing: the one writer of the
// table files, the documents of the command line and the solution window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Progress.h"

namespace truth {

/// Where the content of a file being written goes.
class TFileSink {
public:
    virtual ~TFileSink() = default;
    /// Writes all `size` bytes; throws InOutError ("Disk full", ...).
    virtual void Write(const void* data, size_t size) = 0;
};

/// Writes the content of a file through a sink, reporting to `progress`.
using TFileContent = std::function<void(TFileSink& sink, TProgress* progress)>;

/// Writes `path` with what `content` puts into the sink; `size` is how many
/// bytes that is, for refusing at once what the disk cannot hold.
///
/// A regular file is written to a hidden temporary file beside it, flushed,
/// and renamed over the old one, keeping its permissions (and its group where
/// we may): a failed write leaves the old file byte for byte and no temporary
/// file. A symbolic link is followed, so the file it points to is replaced
/// and the link stays. Devices (/dev/null, /dev/full), FIFOs and dangling
/// links are written in place, never replaced; so is a writable file in a
/// folder we may not write to, or one the rename is refused for. A folder and
/// a file we may not write to are refused.
///
/// Throws InOutError with the classic message ("Disk full", ...). A stop
/// asked through `progress` (TCancelled) leaves the old file as it was; a
/// file written in place cannot stop, since its old content is gone at once.
void WriteWholeFile(const std::string& path, uint64_t size, const TFileContent& content, TProgress* progress = nullptr);

/// The same for bytes ready in memory.
void WriteWholeFile(const std::string& path, std::string_view bytes);

/// Removes the temporary files of the writes under way, for a handler of
/// SIGINT or SIGTERM that ends the program. Async-signal-safe.
void RemoveUnfinishedFiles() noexcept;

}  // namespace truth
