// Long work off the GUI thread: the work runs on a worker thread and reports
// to a thread-safe progress; the GUI thread polls it into the services'
// progress dialog, so the window repaints throughout and Cancel is seen at
// once. User input to the other windows is held back meanwhile, so nothing
// changes the data the work reads.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "engine/Progress.h"

namespace truth::ui {

class IFormServices;

/// Runs work(progress) on a worker thread under a progress dialog labelled
/// `label`, and returns when it has ended. What the work throws (TCancelled
/// after Cancel, an error, std::bad_alloc) is rethrown here.
void RunWorkInBackground(IFormServices& services, const QString& label, const std::function<void(TProgress*)>& work);

/// RunWorkInBackground for work with a result.
template <class Fn>
auto RunInBackground(IFormServices& services, const QString& label, Fn&& work) -> decltype(work(nullptr)) {
    std::optional<decltype(work(nullptr))> result;
    RunWorkInBackground(
        services, label, std::function<void(TProgress*)>([&](TProgress* p) { result.emplace(work(p)); }));
    return std::move(*result);
}

}  // namespace truth::ui
