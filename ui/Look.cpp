/*
 * Builds the windows' fonts by pixel height, enlarges labels to their text and registers
 * substitute families with Qt.
 */
#include "ui/Look.h"

#include <QLabel>

namespace truth::ui {

QFont PixelFont(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

QFont ComicFont(int pixels) {
    QFont font = PixelFont(QStringLiteral("Comic Sans MS"), pixels);
    font.setStretch(90);
    return font;
}

// The larger size is taken for each dimension: 41x17 with a hint of 50x15 becomes 50x17.
void GrowToText(QLabel& label) { label.resize(label.size().expandedTo(label.sizeHint())); }

void InstallFontSubstitutions() {
    QFont::insertSubstitutions(QStringLiteral("Comic Sans MS"), {QStringLiteral("Comic Neue")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

}  // namespace truth::ui
