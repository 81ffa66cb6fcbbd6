// Window geometry given as the outer (frame) size: Qt sizes windows by their
// client area and learns the frame only once the window manager has framed
// the window, so the size is corrected then, once.
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace truth::ui {

/// Places `window` with its frame at `pos` and its frame size `outer`.
void PlaceWindowOuter(QWidget& window, QPoint pos, QSize outer);

}  // namespace truth::ui
