/*
 * Keeps one status line on a stream up to date by returning to its start with '\r', and blanks it
 * on destruction. width_ holds the widest line drawn so far, so a redraw or the final wipe covers
 * all that was shown.
 */
#include "cli/TerminalProgress.h"

namespace truth::cli {
namespace {

// Columns on screen: one per character, not per byte of UTF-8.
size_t Columns(const std::string& text) {
    size_t columns = 0;
    for (unsigned char c : text) columns += (c & 0xC0) != 0x80;
    return columns;
}

}  // namespace

TTerminalProgress::TTerminalProgress(std::ostream& err, std::string label)
    : err_(err), label_(std::move(label)), start_(TClock::now()) {}

TTerminalProgress::~TTerminalProgress() {
    if (width_ > 0) err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
}

bool TTerminalProgress::Step(int64_t done, int64_t total) {
    const auto now = TClock::now();
    // A step that comes too soon draws nothing but still returns true.
    if (now - start_ < std::chrono::seconds(1) || now - shown_ < std::chrono::milliseconds(200)) return true;
    shown_ = now;
    std::string line = label_ + ": ";
    // Without a positive total the bare count is shown, which also avoids dividing by zero; 50 of
    // 200 gives "25%".
    line += total > 0 ? std::to_string(done * 100 / total) + "%" : std::to_string(done);
    err_ << '\r' << line;
    const size_t columns = Columns(line);
    if (columns < width_) err_ << std::string(width_ - columns, ' ');
    err_ << std::flush;
    width_ = std::max(width_, columns);
    return true;
}

}  // namespace truth::cli
