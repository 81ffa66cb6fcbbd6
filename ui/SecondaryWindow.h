// TSecondaryWindow: the base of the help and about windows, modal dialogs
// that their button, the title bar or Escape closes, as every other window
// of the program.
#pragma once

#include <QDialog>

namespace truth::ui {

class TSecondaryWindow : public QDialog {
public:
    using QDialog::QDialog;
};

}  // namespace truth::ui
