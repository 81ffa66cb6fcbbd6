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

class QComboBox;
class QPushButton;
class QTextBrowser;
class QTextDocument;

namespace truth::ui {

class IFormServices;
struct TFileDialog;

/// The solution for the analysed function: with the formula's columns when
/// `formula` (UTF-8) gives exactly the report's function over its
/// variables, else with the function's column alone. At most
/// kMaxSolutionVariables variables.
TSolution SolveReport(const TFunctionReport& report, const std::string& formula);

/// The solution for a function over its essential variables (at most
/// kMaxSolutionVariables of them), named by their original numbers.
TSolution SolveRestricted(const TRestricted& restricted, int wholeVariables, const std::string& formula);

class TSolutionWindow : public QDialog {
public:
    TSolutionWindow(TSolution solution, IFormServices& services, QWidget* parent = nullptr);

    const TSolution& Solution() const { return solution_; }

    QTextBrowser* Text = nullptr;
    /// The methods the document shows besides the default ones: the
    /// polynomial's (disabled for a partly defined function, which has none)
    /// and the сокращённая ДНФ's; a choice shows the document again.
    QComboBox* ZhegalkinMethod = nullptr;
    QComboBox* ReducedMethod = nullptr;
    /// The basis f is expressed in: "нет" or one of Bases(), in their
    /// order (disabled for a partly defined function); a choice shows the
    /// document with that section and the circuit of the expression.
    QComboBox* BasisList = nullptr;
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
    /// Works the methods chosen and shows the document with them at the
    /// section of the one changed (`polynomial` or the сокращённая ДНФ's).
    void ShowMethods(bool polynomial);
    /// Works the basis chosen and shows the document at its section.
    void ShowBasis();
    /// Shows the solution again, at the first block with `heading` (if any).
    void Reload(const QString& heading);

    TSolution solution_;
    IFormServices& services_;
};

/// Qt's layout breaks a table's row across pages: in a document laid out in
/// pages (its page size set), a row that would cross the end of a page, and
/// fits on one, begins the next page instead.
void KeepRowsWhole(QTextDocument& document);

/// Writes the solution to `fileName` in the format of its extension; throws
/// TruthError when it cannot, leaving an old file as it was.
void SaveSolution(const TSolution& solution, const QString& fileName, const QImage& map);

}  // namespace truth::ui
