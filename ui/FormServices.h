// The seam between the main window and everything that blocks: file dialogs,
// message boxes and the modal windows. The program passes the desktop
// implementation (ui/DesktopServices.h); tests pass one that answers at once.
#pragma once

#include <QString>
#include <memory>

#include "engine/Progress.h"

namespace truth::ui {

/// What a file dialog keeps between showings; the commands set the rest.
struct TFileDialog {
    QString Title;
    QString Filter;      ///< "description|pattern", empty for all files
    QString DefaultExt;  ///< added to a name typed without an extension
    QString InitialDir;
    QString FileName;  ///< the last chosen name, offered again
};

class TAnalysisWindow;
class TSolutionWindow;
class TVectorDialog;

class IFormServices {
public:
    virtual ~IFormServices() = default;
    /// Shows an open dialog; true, with dialog.FileName set, when a name was chosen.
    virtual bool ExecuteOpen(TFileDialog& dialog) = 0;
    /// Shows a save dialog; true, with dialog.FileName set, when a name was chosen.
    virtual bool ExecuteSave(TFileDialog& dialog) = 0;
    /// An information message: application title, no icon, OK.
    virtual void ShowMessage(const QString& text) = 0;
    /// An error message: application title, stop icon, OK.
    virtual void ShowError(const QString& text) = 0;
    /// Shows the vector dialog modally; true when it was closed by OK with a good vector.
    virtual bool ExecuteVector(TVectorDialog& dialog) = 0;
    /// Shows the help window modally.
    virtual void ShowHelp() = 0;
    /// Shows the about window modally.
    virtual void ShowAbout() = 0;
    /// Shows an analysis window modally; returns when it is closed.
    virtual void ShowAnalysis(TAnalysisWindow& window) = 0;
    /// Shows a solution window modally; returns when it is closed.
    virtual void ShowSolution(TSolutionWindow& window) = 0;
    /// Long work is about to start: its progress shows in a modal dialog with
    /// a Cancel button once it has taken half a second, and the window goes
    /// on repainting meanwhile. The dialog closes when the report is gone.
    virtual std::unique_ptr<TProgress> BeginProgress(const QString& label) = 0;
};

}  // namespace truth::ui
