#include "ui/VectorDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/TruthError.h"
#include "function/TextbookReader.h"
#include "ui/Look.h"

namespace truth::ui {

namespace {

// The text of the field, the blanks dropped, and where each kept character stood.
QString WithoutBlanks(const QString& text, std::vector<int>& at) {
    QString kept;
    kept.reserve(text.size());
    at.clear();
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u' ' || text[i] == u'\t') continue;
        kept += text[i];
        at.push_back(i);
    }
    return kept;
}

// Where the character a formula error counts from 1 stands in the field: in
// code points as typed for the textbook's, without blanks for the program's.
int FieldPlace(const QString& text, TFormulaNotation notation, int position) {
    if (position < 1) return -1;
    if (notation == TFormulaNotation::Program) {
        std::vector<int> at;
        WithoutBlanks(text, at);
        return position <= static_cast<int>(at.size()) ? at[static_cast<size_t>(position - 1)] : -1;
    }
    int counted = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate()) continue;
        if (++counted == position) return i;
    }
    return -1;
}

}  // namespace

bool IsVectorText(const QString& text) {
    const QString first = text.trimmed().left(1);
    if (first.isEmpty()) return true;
    if (!QStringLiteral("01-*").contains(first)) return false;
    // The signs of a formula of either notation but "-" and "*", which a vector
    // has, and "v", a likelier slip in a vector than a formula that begins with a value.
    static const QString kSigns = QStringLiteral("()!^+>~|<¬∧∨⊕→↔≡↓↑&·⋅∙⇒⇔'=,");
    for (const QChar c : text)
        if (kSigns.contains(c)) return false;
    return true;
}

TVectorDialog::TVectorDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VectorDialog"));
    setWindowTitle(QStringLiteral("Функция по вектору"));
    setFont(PixelFont(kWindowFontFamily, kWindowFontPixels));

    auto* caption =
        new QLabel(QStringLiteral("Вектор значений (0, 1; «-» или «*» — значение не задано) или формула:"), this);
    VectorEdit = new QLineEdit(this);
    VectorEdit->setObjectName(QStringLiteral("VectorEdit"));
    // One more than it takes, so that a longer paste, cut here, is told from a whole one.
    VectorEdit->setMaxLength(kMaxVectorFieldLength + 1);
    VectorEdit->setPlaceholderText(QStringLiteral("например, 0110 1001 1101 0010 или (x ∨ y) → ¬z ⊕ x"));
    VectorEdit->setMinimumWidth(420);
    caption->setBuddy(VectorEdit);
    VectorInfo = new QLabel(this);
    VectorInfo->setObjectName(QStringLiteral("VectorInfo"));
    VectorInfo->setWordWrap(true);
    VectorInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    connect(OkButton, &QPushButton::clicked, this, &TVectorDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The error stays until the text changes; a formula shows how it reads.
    connect(VectorEdit, &QLineEdit::textEdited, this, [this] { ShowReading(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* main = new QVBoxLayout(this);
    main->addWidget(caption);
    main->addWidget(VectorEdit);
    main->addWidget(VectorInfo);
    main->addStretch(1);
    main->addLayout(buttons);
    VectorEdit->setFocus();
}

void TVectorDialog::ShowReading() {
    VectorInfo->setPalette(palette());
    const QString text = VectorEdit->text();
    QString shown;
    if (!IsVectorText(text) && text.size() <= kMaxVectorFieldLength) {
        try {
            const TFormulaText read = ReadFormulaText(text.toStdString());
            shown = QStringLiteral("Формула, N = %1").arg(read.variables);
            if (read.notation == TFormulaNotation::Textbook) {
                shown = QStringLiteral("Формула из учебника, N = %1; в записи программы: %2")
                            .arg(read.variables)
                            .arg(QString::fromStdString(read.program));
                if (!read.names.empty()) shown += QStringLiteral("\n") + QString::fromStdString(read.names);
            }
        } catch (const TruthError&) {
            // Not yet a formula: told at OK.
        }
    }
    VectorInfo->setText(shown);
    FitText();
}

void TVectorDialog::FitText() {
    // A wrapped message may need more lines than the dialog has room for.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) resize(width(), needed);
}

bool TVectorDialog::ReadFormula(const QString& text) {
    const std::string typed = text.toStdString();
    TFormulaNotation notation = DetectNotation(typed);
    try {
        const TFormulaText read = ReadFormulaText(typed);
        if (read.variables > kMaxFormulaFieldVariables)
            throw TruthError("Формула от " + std::to_string(read.variables) + " переменных, а здесь — не больше " +
                             std::to_string(kMaxFormulaFieldVariables) +
                             "; большие анализирует truthtable-cli analyze");
        function_ = TPartialFunction(FormulaFunction(read.variables, read.program));
        formula_ = read.program;
        return true;
    } catch (const FormulaError& e) {
        function_.reset();
        ShowError(QString::fromUtf8(e.what()), FieldPlace(text, notation, e.Position()));
    } catch (const TruthError& e) {
        function_.reset();
        ShowError(QString::fromUtf8(e.what()), -1);
    }
    return false;
}

bool TVectorDialog::Read() {
    const QString text = VectorEdit->text();
    formula_.clear();
    if (text.size() > kMaxVectorFieldLength) {
        function_.reset();
        ShowError(QStringLiteral("В поле помещается не больше %1 знаков, а вектор длиннее и обрезан при вставке; "
                                 "длинный вектор анализирует truthtable-cli analyze --vector @ФАЙЛ")
                      .arg(kMaxVectorFieldLength),
                  -1);
        return false;
    }
    if (!IsVectorText(text)) return ReadFormula(text);
    QString values;
    values.reserve(text.size());
    // Where each value stood in the field, to select a bad one there.
    std::vector<int> at;
    at.reserve(static_cast<size_t>(text.size()));
    for (int i = 0; i < text.size(); ++i) {
        if (text[i].isSpace()) continue;
        values += text[i];
        at.push_back(i);
    }
    try {
        function_ = PartialVectorFunction(values.toStdString());
        return true;
    } catch (const TruthError& e) {
        function_.reset();
        // The first character that is no value, if that was the fault.
        int bad = -1;
        for (size_t k = 0; k < at.size() && bad < 0; ++k) {
            const QChar c = values[static_cast<qsizetype>(k)];
            if (c != u'0' && c != u'1' && c != u'-' && c != u'*') bad = at[k];
        }
        ShowError(QString::fromUtf8(e.what()), bad);
        return false;
    }
}

void TVectorDialog::ShowError(const QString& text, int position) {
    VectorInfo->setText(text);
    QPalette pal = VectorInfo->palette();
    pal.setColor(QPalette::WindowText, QColor(170, 0, 0));
    VectorInfo->setPalette(pal);
    FitText();
    VectorEdit->setFocus();
    if (position >= 0) VectorEdit->setSelection(position, 1);
    else VectorEdit->end(false);
}

void TVectorDialog::accept() {
    if (Read()) QDialog::accept();
}

}  // namespace truth::ui
