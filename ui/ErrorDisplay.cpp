/*
 * Catches what a window handler throws and turns it into one error box, first closing the message
 * with a full stop where its last character calls for one.
 */
#include "ui/ErrorDisplay.h"

#include <exception>
#include <new>

#include "engine/Cp1251.h"
#include "engine/Progress.h"
#include "engine/TruthError.h"
#include "ui/FormServices.h"

namespace truth::ui {

QString ErrorDisplayText(const QString& message) {
    if (message.isEmpty()) return message;
    const QChar last = message.back();
    const int byte = last.isSurrogate() ? -1 : UnicodeToCp1251(last.unicode());
    // A surrogate or a negative code counts as "?", 63, above "." at 46, so a stop follows; "!" is
    // 33 and gets none.
    const unsigned char lastByte = byte < 0 ? '?' : static_cast<unsigned char>(byte);
    return lastByte > '.' ? message + u'.' : message;
}

void RunHandler(IFormServices& services, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const TCancelled&) {
        // The user stopped it: nothing changed, nothing to tell.
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base, which would otherwise take it.
        services.ShowError(ErrorDisplayText(QString::fromUtf8(OutOfMemoryError("команда не выполнена").what())));
    } catch (const std::exception& error) {
        services.ShowError(ErrorDisplayText(QString::fromUtf8(error.what())));
    }
}

}  // namespace truth::ui
