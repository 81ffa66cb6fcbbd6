// Menus without accelerator letters that still answer to letters, as Windows
// menus do: a letter that begins one item's caption chooses that item at
// once; a letter that begins several moves the selection to the next of them.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace truth::ui {

class TLetterMenu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

/// A menu bar that keeps the keyboard whenever one of its items is active:
/// Alt or F10 activates it with the first item highlighted, and moving with
/// the arrows from an open drop-down onto a command item keeps the keys on
/// the bar, where the arrows, Enter, Escape and letters act.
class TLetterMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit TLetterMenuBar(QWidget* parent = nullptr);

    /// Activates the bar for the keyboard, or leaves it, as Alt does.
    void ToggleKeyboardMode();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool HasKeyboard() const;
    /// Gives the keyboard back once no item is active any more.
    void ReturnFocusWhenDone();

    QPointer<QWidget> returnFocus_;
};

}  // namespace truth::ui
