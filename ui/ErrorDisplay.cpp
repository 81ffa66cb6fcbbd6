#include "ui/ErrorDisplay.h"

#include <exception>

#include "engine/Cp1251.h"
#include "ui/FormServices.h"

namespace truth::ui {

QString ErrorDisplayText(const QString& message) {
    if (message.isEmpty()) return message;
    const QChar last = message.back();
    const int byte = last.isSurrogate() ? -1 : UnicodeToCp1251(last.unicode());
    const unsigned char lastByte = byte < 0 ? '?' : static_cast<unsigned char>(byte);
    return lastByte > '.' ? message + u'.' : message;
}

void RunHandler(IFormServices& services, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        services.ShowError(ErrorDisplayText(QString::fromUtf8(error.what())));
    }
}

}  // namespace truth::ui
