// Menus without accelerator letters that still answer to letters, as Windows
// menus do: a letter that begins one item's caption chooses that item at
// once; a letter that begins several moves the selection to the next of them.
#pragma once

#include <QMenu>
#include <QMenuBar>

namespace truth::ui {

class TLetterMenu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TLetterMenuBar : public QMenuBar {
    Q_OBJECT
public:
    using QMenuBar::QMenuBar;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace truth::ui
