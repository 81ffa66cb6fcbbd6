// The program's IFormServices: Qt file dialogs and message boxes, and the
// help and about windows shown modally.
#pragma once

#include "ui/FormServices.h"

class QDialog;

namespace truth::ui {

class TDesktopServices : public IFormServices {
public:
    /// The help and about windows; set once they are created.
    QDialog* Form2 = nullptr;
    QDialog* Form3 = nullptr;

    bool ExecuteOpen(TFileDialog& dialog) override;
    bool ExecuteSave(TFileDialog& dialog) override;
    void ShowMessage(const QString& text) override;
    void ShowError(const QString& text) override;
    void ShowHelp() override;
    void ShowAbout() override;
};

/// The caption of message boxes: the application title.
QString ApplicationTitle();

/// The program keeps no settings: Qt's own user settings are written nowhere.
void KeepNoSettings();

}  // namespace truth::ui
