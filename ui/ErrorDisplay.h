// The one place where an error escaping a window handler is caught and shown.
#pragma once

#include <QString>
#include <functional>

namespace truth::ui {

class IFormServices;

/// The text shown for an exception message: a full stop is appended when the
/// last character, as a Windows-1251 byte, comes after "." in byte order.
QString ErrorDisplayText(const QString& message);

/// Runs a handler; an exception it lets escape ends it, keeping what it did,
/// and is shown as an error message.
void RunHandler(IFormServices& services, const std::function<void()>& handler);

}  // namespace truth::ui
