#include "ui/LetterMenu.h"

#include <QApplication>
#include <QKeyEvent>

namespace truth::ui {

namespace {

// A printable character typed without Ctrl, Alt or Meta.
bool IsLetterKey(const QKeyEvent& event) {
    const QString text = event.text();
    return text.size() == 1 && text.front().isPrint() &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The visible, enabled items whose caption begins with the typed letter.
QList<QAction*> ItemsForLetter(const QList<QAction*>& actions, const QKeyEvent& event) {
    QList<QAction*> items;
    const QString text = event.text();
    for (QAction* action : actions) {
        if (action->isVisible() && action->isEnabled() && !action->isSeparator() &&
            action->text().startsWith(text, Qt::CaseInsensitive))
            items.append(action);
    }
    return items;
}

// The item after `current` among `items`, wrapping round.
QAction* NextItem(const QList<QAction*>& actions, const QList<QAction*>& items, QAction* current) {
    const qsizetype start = actions.indexOf(current);
    for (qsizetype step = 1; step <= actions.size(); ++step) {
        QAction* action = actions[(start + step + actions.size()) % actions.size()];
        if (items.contains(action)) return action;
    }
    return items.front();
}

// A letter key on a menu or menu bar; `base` is the widget's own key handling.
template <class Widget, class Base>
void HandleLetter(Widget& widget, QKeyEvent* event, Base base) {
    if (!IsLetterKey(*event)) {
        base(event);
        return;
    }
    const QList<QAction*> items = ItemsForLetter(widget.actions(), *event);
    if (items.isEmpty()) {
        // A letter no item begins with only beeps; Qt would pass it on to the
        // menu bar and choose an item there.
        QApplication::beep();
        event->accept();
        return;
    }
    widget.setActiveAction(NextItem(widget.actions(), items, widget.activeAction()));
    if (items.size() == 1) {
        QKeyEvent choose(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        base(&choose);
    }
    event->accept();
}

}  // namespace

void TLetterMenu::keyPressEvent(QKeyEvent* event) {
    HandleLetter(*this, event, [this](QKeyEvent* e) { QMenu::keyPressEvent(e); });
}

void TLetterMenuBar::keyPressEvent(QKeyEvent* event) {
    HandleLetter(*this, event, [this](QKeyEvent* e) { QMenuBar::keyPressEvent(e); });
}

}  // namespace truth::ui
