// Clicks as the window system delivers them, for the progress dialog's
// tests and benchmarks.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QWidget>

namespace truth::test {

// A click as the window system delivers one: queued, seen when the event
// loop next runs.
inline void PostClick(QWidget* button) {
    const QPointF at = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(button,
                                    new QMouseEvent(type,
                                                    at,
                                                    global,
                                                    Qt::LeftButton,
                                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                    Qt::NoModifier));
}

// The progress dialog on the screen, if one is.
inline QProgressDialog* VisibleProgress() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

}  // namespace truth::test
