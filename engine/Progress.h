// Long work tells how far it has come, and may be asked to stop.
#pragma once

#include <cstdint>
#include <exception>

namespace truth {

class TProgress {
public:
    virtual ~TProgress() = default;
    /// `done` of `total` units are done. Returns false when the user asked to
    /// stop; the work then throws TCancelled, having changed nothing.
    virtual bool Step(int64_t done, int64_t total) = 0;
};

/// The user stopped the work. Not an error: nothing changed, nothing to report.
class TCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

/// Reports to `progress`, if there is one, and throws TCancelled on a stop.
inline void ReportProgress(TProgress* progress, int64_t done, int64_t total) {
    if (progress && !progress->Step(done, total)) throw TCancelled();
}

}  // namespace truth
