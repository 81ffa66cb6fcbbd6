/*
 * Converts text one character at a time between Windows-1251 bytes and UTF-16, reserving the
 * output length first.
 */
#include "ui/TextCodec.h"

#include "engine/Cp1251.h"

namespace truth::ui {

QString FromCp1251(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes)
        text.append(QChar(static_cast<char16_t>(Cp1251ToUnicode(static_cast<unsigned char>(byte)))));
    return text;
}

std::string ToCp1251(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        // A character beyond 16 bits is one character: one "?".
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        // A surrogate, paired or alone, has no byte and becomes "?": "a", an emoji and "b" give
        // the three bytes "a?b".
        const int byte = unit.isSurrogate() ? -1 : UnicodeToCp1251(unit.unicode());
        bytes.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return bytes;
}

}  // namespace truth::ui
