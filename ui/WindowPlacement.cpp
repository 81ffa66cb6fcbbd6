/*
 * Sizes the window as if it had no frame, then lets a one-shot event filter, owned by the window,
 * subtract the real one.
 */
#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace truth::ui {

namespace {

// Waits for the first event after which the frame is known, then fits the size.
class TOuterSizeKeeper : public QObject {
public:
    TOuterSizeKeeper(QWidget& window, QSize outer) : QObject(&window), window_(window), outer_(outer) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) return false;
        const QSize frame = window_.frameGeometry().size() - window_.size();
        if (frame.width() > 0 || frame.height() > 0) {
            // Removed before the resize, whose own event would enter this filter again. With outer
            // 281x175 and a 2x30 frame the client becomes 279x145.
            window_.removeEventFilter(this);
            window_.resize(outer_ - frame);
            // Deferred, because this object's eventFilter is still running.
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window_;
    QSize outer_;
};

}  // namespace

void PlaceWindowOuter(QWidget& window, QPoint pos, QSize outer) {
    window.move(pos);
    window.resize(outer);
    new TOuterSizeKeeper(window, outer);
}

}  // namespace truth::ui
