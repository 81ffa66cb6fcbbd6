// Reading a file or standard input block by block, with the same errors as
// the table files: for inputs of unknown length, read only as far as needed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace truth {

/// Takes the next block read; returns false to stop reading.
using TTakeBlock = std::function<bool(std::string_view block)>;

/// Reads the file `path` (a FIFO or a device too) block by block until its
/// end or until `take` returns false. Throws InOutError with the classic
/// message ("File not found", "File access denied" for a folder, ...).
void ReadFileBlocks(const std::string& path, const TTakeBlock& take);

/// The same for standard input.
void ReadStandardInputBlocks(const TTakeBlock& take);

}  // namespace truth
