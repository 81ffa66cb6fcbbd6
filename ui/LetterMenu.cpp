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

}  // namespace

void TLetterMenu::keyPressEvent(QKeyEvent* event) {
    const QList<QAction*> items = ItemsForLetter(actions(), *event);
    if (items.isEmpty()) {
        QMenu::keyPressEvent(event);
        return;
    }
    setActiveAction(NextItem(actions(), items, activeAction()));
    if (items.size() == 1) {
        QKeyEvent choose(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QMenu::keyPressEvent(&choose);
    }
    event->accept();
}

void TLetterMenuBar::keyPressEvent(QKeyEvent* event) {
    const QList<QAction*> items = ItemsForLetter(actions(), *event);
    if (items.isEmpty()) {
        QMenuBar::keyPressEvent(event);
        return;
    }
    setActiveAction(NextItem(actions(), items, activeAction()));
    if (items.size() == 1) {
        QKeyEvent choose(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QMenuBar::keyPressEvent(&choose);
    }
    event->accept();
}

}  // namespace truth::ui
