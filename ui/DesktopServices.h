// The program's IFormServices: Qt file dialogs and message boxes, and the
// help and about windows shown modally.
#pragma once

#include "ui/FormServices.h"

class QDialog;
class QMessageBox;
class QWidget;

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
    bool ExecuteVector(TVectorDialog& dialog) override;
    void ShowHelp() override;
    void ShowAbout() override;
    void ShowAnalysis(TAnalysisWindow& window) override;
    void ShowSolution(TSolutionWindow& window) override;
    std::unique_ptr<TProgress> BeginProgress(const QString& label) override;
};

/// The caption of message boxes: the application title.
QString ApplicationTitle();

/// The width a window needs for its whole caption in the title bar.
int CaptionWidth(const QWidget& window);

/// Makes a message box at least as wide as CaptionWidth.
void KeepCaptionWhole(QMessageBox& box);

/// The program keeps no settings: Qt's own user settings are written nowhere.
void KeepNoSettings();

}  // namespace truth::ui
