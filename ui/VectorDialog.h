// "Функция по вектору...": one field for a vector of values (0, 1, and "-" or
// "*" where the value is not given), pasted or typed, or for a formula in
// textbook or program notation (function/TextbookReader.h). A vector's spaces
// are ignored and N is read from its length; a formula's N is the number of
// its variables, and what it reads as in the program's language is shown
// under the field while it is typed. A bad vector or formula is told under
// the field, its bad character selected, and the dialog stays open.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "function/Partial.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace truth::ui {

/// The longest vector the field takes: 2^20 values and as many spaces.
inline constexpr int kMaxVectorFieldLength = 1 << 21;
/// The most variables a formula of the field may have: as many rows as the longest vector.
inline constexpr int kMaxFormulaFieldVariables = 20;

/// Whether the field's text is taken for a vector: it begins with a value
/// and has no sign of a formula (a bracket or an operator other than "-"
/// and "*"), so that a letter in a vector is told as a bad value.
bool IsVectorText(const QString& text);

class TVectorDialog : public QDialog {
public:
    explicit TVectorDialog(QWidget* parent = nullptr);

    QLineEdit* VectorEdit = nullptr;
    QLabel* VectorInfo = nullptr;  ///< the formula as the program reads it, or the error
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    /// Reads the field: the function, or nothing with the error shown.
    bool Read();
    /// The function read by the last OK.
    const std::optional<TPartialFunction>& Function() const { return function_; }
    /// The formula that gave it, in the program's language; empty for a vector.
    const std::string& Formula() const { return formula_; }

    void accept() override;

private:
    void ShowError(const QString& text, int position);
    bool ReadFormula(const QString& text);
    void ShowReading();
    void FitText();
    std::optional<TPartialFunction> function_;
    std::string formula_;
};

}  // namespace truth::ui
