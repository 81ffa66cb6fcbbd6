// Opening a table file named on the command line, as a file manager does:
// the window's Open command runs with the open dialog answered by that name.
#pragma once

#include <QStringList>
#include <optional>

#include "ui/FormServices.h"

namespace truth::ui {

class TForm1;

/// Passes everything to `inner`, except that the next open dialog, once, is
/// answered with a preset name instead of being shown.
class TPresetOpenServices : public IFormServices {
public:
    explicit TPresetOpenServices(IFormServices& inner) : inner_(inner) {}

    void PresetOpen(const QString& fileName) { preset_ = fileName; }

    bool ExecuteOpen(TFileDialog& dialog) override;
    bool ExecuteSave(TFileDialog& dialog) override { return inner_.ExecuteSave(dialog); }
    void ShowMessage(const QString& text) override { inner_.ShowMessage(text); }
    void ShowError(const QString& text) override { inner_.ShowError(text); }
    bool ExecuteVector(TVectorDialog& dialog) override { return inner_.ExecuteVector(dialog); }
    void ShowHelp() override { inner_.ShowHelp(); }
    void ShowAbout() override { inner_.ShowAbout(); }
    void ShowAnalysis(TAnalysisWindow& window) override { inner_.ShowAnalysis(window); }
    void ShowSolution(TSolutionWindow& window) override { inner_.ShowSolution(window); }
    std::unique_ptr<TProgress> BeginProgress(const QString& label) override { return inner_.BeginProgress(label); }

private:
    IFormServices& inner_;
    std::optional<QString> preset_;
};

/// What the program's own arguments ask for: "--help", "--version", a file
/// to open (a name starting with "-" after "--"), or nothing. An unknown
/// option or a second file is an error with its message.
struct TStartup {
    enum TAction { Run, Help, Version, Error } action = Run;
    QString file;     ///< with Run: the file to open, empty for none
    QString message;  ///< with Error
};
TStartup ParseStartupArguments(const QStringList& arguments);

/// The text "--help" prints.
QString StartupHelpText();

/// With a file name after the program name in `arguments`, runs the Open
/// command of `form` (built on `services`) on it: fields, results and buttons
/// as after choosing it in the dialog, or the usual error box. Without one
/// does nothing.
void OpenFileFromArguments(TForm1& form, TPresetOpenServices& services, const QStringList& arguments);

}  // namespace truth::ui
