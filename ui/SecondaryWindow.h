// TSecondaryWindow: the base of the help and about windows, modal dialogs
// that Escape does not close (their button or the title bar does).
#pragma once

#include <QDialog>
#include <QKeyEvent>

namespace truth::ui {

class TSecondaryWindow : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

}  // namespace truth::ui
