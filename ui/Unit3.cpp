/*
 * Builds the about window as a bare surface in the dark shadow colour, adding no child widgets
 * here.
 */
#include "ui/Unit3.h"

#include "ui/Look.h"
#include "ui/WindowPlacement.h"

namespace truth::ui {

TForm3::TForm3(QWidget* parent)
    : TSecondaryWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Об Авторе"));
    setFont(PixelFont(kWindowFontFamily, kWindowFontPixels));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kDarkShadowColor);
    setPalette(pal);
    setAutoFillBackground(true);
    setSizeGripEnabled(false);
    // 281 by 175 includes the frame, so the client area ends up smaller by the frame's width and
    // height.
    PlaceWindowOuter(*this, {558, 379}, {281, 175});
}

}  // namespace truth::ui
