// "Функция по вектору...": one field for a vector of values (0, 1, and "-" or
// "*" where the value is not given), pasted or typed; spaces are ignored and
// N is read from the length. A bad vector is told under the field, its bad
// character selected, and the dialog stays open.
#pragma once

#include <QDialog>
#include <optional>

#include "function/Partial.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace truth::ui {

/// The longest vector the field takes: 2^20 values and as many spaces.
inline constexpr int kMaxVectorFieldLength = 1 << 21;

class TVectorDialog : public QDialog {
public:
    explicit TVectorDialog(QWidget* parent = nullptr);

    QLineEdit* VectorEdit = nullptr;
    QLabel* VectorInfo = nullptr;  ///< N and the counts while the vector is good, else the error
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    /// Reads the field: the function, or nothing with the error shown.
    bool Read();
    /// The function read by the last OK.
    const std::optional<TPartialFunction>& Function() const { return function_; }

    void accept() override;

private:
    void ShowError(const QString& text, int position);
    std::optional<TPartialFunction> function_;
};

}  // namespace truth::ui
