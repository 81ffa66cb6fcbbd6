#include "ui/LetterMenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOption>
#include <QTimer>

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

// The application style draws a bar item highlighted only while its drop-down
// is open; a bar that has the keyboard shows its current item too.
class TMenuBarStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuBarItem && widget && widget->hasFocus() && (option->state & State_Selected)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem shown = *item;
                shown.state |= State_Sunken;
                QProxyStyle::drawControl(element, &shown, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

}  // namespace

TLetterMenuBar::TLetterMenuBar(QWidget* parent) : QMenuBar(parent) {
    auto* style = new TMenuBarStyle;
    style->setParent(this);
    setStyle(style);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this, &TLetterMenuBar::ToggleKeyboardMode);
    // An item chosen in a drop-down ends the keyboard mode after the menu closes.
    connect(this, &QMenuBar::triggered, this, [this] {
        QTimer::singleShot(0, this, &TLetterMenuBar::ReturnFocusWhenDone);
    });
}

void TLetterMenuBar::ToggleKeyboardMode() {
    // Qt gives the keyboard back to the widget that had it only when it knew
    // that widget; from a closing drop-down it may not, so it is kept here.
    if (!HasKeyboard()) returnFocus_ = window()->focusWidget();
    // Qt enters and leaves its keyboard mode when Alt is pressed and released
    // alone; the same two events do it here. (A key event of Alt reports the
    // Alt modifier flipped: the state before the press, after the release.)
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(window(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(this, &release);
}

void TLetterMenu::keyPressEvent(QKeyEvent* event) {
    HandleLetter(*this, event, [this](QKeyEvent* e) { QMenu::keyPressEvent(e); });
}

void TLetterMenuBar::keyPressEvent(QKeyEvent* event) {
    HandleLetter(*this, event, [this](QKeyEvent* e) { QMenuBar::keyPressEvent(e); });
    // An arrow from an open drop-down (which passes it here) onto an item
    // without one closes the drop-down; the keys stay with the bar.
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    if (arrow && !HasKeyboard() && activeAction() && !activeAction()->menu()) ToggleKeyboardMode();
    ReturnFocusWhenDone();
}

// The window's focus widget: the window may not be active yet while the
// drop-down that was closing still is.
bool TLetterMenuBar::HasKeyboard() const { return window()->focusWidget() == this; }

void TLetterMenuBar::ReturnFocusWhenDone() {
    if (!HasKeyboard() || activeAction() || QApplication::activePopupWidget()) return;
    if (returnFocus_ && returnFocus_ != this) returnFocus_->setFocus(Qt::MenuBarFocusReason);
    returnFocus_ = nullptr;
}

}  // namespace truth::ui
