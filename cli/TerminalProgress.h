// Progress of long commands on a terminal: one line on standard error, shown
// only once the work has taken a second, and wiped when it ends.
#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "engine/Progress.h"

namespace truth::cli {

class TTerminalProgress final : public TProgress {
public:
    TTerminalProgress(std::ostream& err, std::string label);
    ~TTerminalProgress() override;
    TTerminalProgress(const TTerminalProgress&) = delete;
    TTerminalProgress& operator=(const TTerminalProgress&) = delete;

    bool Step(int64_t done, int64_t total) override;

private:
    using TClock = std::chrono::steady_clock;
    std::ostream& err_;
    std::string label_;
    TClock::time_point start_;
    TClock::time_point shown_{};
    size_t width_ = 0;  // of the line on screen, 0 when none is
};

}  // namespace truth::cli
