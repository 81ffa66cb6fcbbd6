#include "ui/LetterMenu.h"

#include <QKeyEvent>

namespace truth::ui {

namespace {

// The visible, enabled items whose caption begins with the typed letter.
QList<QAction*> ItemsForLetter(const QList<QAction*>& actions, const QKeyEvent& event) {
    QList<QAction*> items;
    const QString text = event.text();
    if (text.size() != 1 || !text.front().isPrint() ||
        (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return items;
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
    const QList<QAction*> items = ItemsForLetter(widget.actions(), *event);
    if (items.isEmpty()) {
        base(event);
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
