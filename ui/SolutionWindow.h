// The window "Решение": the step-by-step solution of the analysed function,
// shown as the engine's HTML document, saved as HTML, PDF, Markdown or
// LaTeX, and copied to the clipboard.
#pragma once

#include <QDialog>
#include <QString>
#include <string>

#include "function/Partial.h"
#include "function/Report.h"
#include "solution/Solution.h"
#include "solution/SolutionDocument.h"

class QLabel;
class QPushButton;
class QTextBrowser;

namespace truth::ui {

class IFormServices;
struct TFileDialog;

/// The solution for the analysed function: with the formula's columns when
/// `formula` (UTF-8) gives exactly the report's function over its
/// variables, else with the function's column alone. At most
/// kMaxSolutionVariables variables.
TSolution SolveReport(const TFunctionReport& report, const std::string& formula);

/// The solution for a function over its essential variables (at most
/// kMaxSolutionVariables of them).
// TODO(solution-dc): SolveFunction takes the original numbers of the
// variables and names them so; until then the solution is written over
// x1..xk and the window says which variables they stand for.
TSolution SolveRestricted(const TRestricted& restricted);

/// For a solution over the essential variables: which variables of the
/// function its x1..xk are, one line; nothing when they are the same.
QString RestrictedVariablesNote(const TRestricted& restricted);

class TSolutionWindow : public QDialog {
public:
    /// `f` is the function the solution is of; `note`, when not empty, is
    /// shown as one line over the document.
    TSolutionWindow(TSolution solution, const TBitFunction& f, IFormServices& services, QWidget* parent = nullptr,
                    const QString& note = {});

    const TSolution& Solution() const { return solution_; }

    QLabel* Note = nullptr;  ///< the line over the document, when there is one
    QTextBrowser* Text = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* CloseButton = nullptr;

    /// "Сохранить...": asks for a file and writes the document in the format
    /// its extension names (.html, .pdf, .md, .tex); an old file is replaced
    /// only by a complete new one.
    void Save();
    /// "Копировать": the document as rich text and as plain text.
    void Copy();

private:
    TSolution solution_;
    IFormServices& services_;
};

/// Writes the solution to `fileName` in the format of its extension; throws
/// TruthError when it cannot, leaving an old file as it was.
void SaveSolution(const TSolution& solution, const QString& fileName, const QImage& map);

}  // namespace truth::ui
