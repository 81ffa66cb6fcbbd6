// Fonts and colours shared by the three windows.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;

namespace truth::ui {

/// The Windows dark 3-D shadow colour, the background of the main and about windows.
inline const QColor kDarkShadowColor(105, 105, 105);
/// The orange of the main window's labels.
inline const QColor kLabelOrange(255, 128, 0);

inline const QString kWindowFontFamily = QStringLiteral("MS Sans Serif");
inline constexpr int kWindowFontPixels = 11;

/// A font of the given family and pixel height.
QFont PixelFont(const QString& family, int pixels);

/// "Comic Sans MS" of the given pixel height. Comic Neue, which stands in for
/// it, has no Cyrillic letters; those come from a wider fallback sans, so the
/// font is narrowed to keep the texts near the widths the layout was made for.
QFont ComicFont(int pixels);

/// Grows a label that its text does not fit, as a self-sizing label would;
/// its position stays.
void GrowToText(QLabel& label);

/// Maps the Windows font names the windows use to installed fonts.
void InstallFontSubstitutions();

}  // namespace truth::ui
