#include "ui/VectorDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/TruthError.h"
#include "ui/Look.h"

namespace truth::ui {

TVectorDialog::TVectorDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VectorDialog"));
    setWindowTitle(QStringLiteral("Функция по вектору"));
    setFont(PixelFont(kWindowFontFamily, kWindowFontPixels));

    auto* caption = new QLabel(QStringLiteral("Вектор значений (0, 1; «-» или «*» — значение не задано):"), this);
    VectorEdit = new QLineEdit(this);
    VectorEdit->setObjectName(QStringLiteral("VectorEdit"));
    // One more than it takes, so that a longer paste, cut here, is told from a whole one.
    VectorEdit->setMaxLength(kMaxVectorFieldLength + 1);
    VectorEdit->setPlaceholderText(QStringLiteral("например, 0110 1001 1101 0010"));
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
    // The error stays until the text changes.
    connect(VectorEdit, &QLineEdit::textEdited, this, [this] {
        VectorInfo->setText(QString());
        VectorInfo->setPalette(palette());
    });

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

bool TVectorDialog::Read() {
    const QString text = VectorEdit->text();
    if (text.size() > kMaxVectorFieldLength) {
        function_.reset();
        ShowError(QStringLiteral("В поле помещается не больше %1 знаков, а вектор длиннее и обрезан при вставке; "
                                 "длинный вектор анализирует truthtable-cli analyze --vector @ФАЙЛ")
                      .arg(kMaxVectorFieldLength),
                  -1);
        return false;
    }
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
    VectorEdit->setFocus();
    if (position >= 0) VectorEdit->setSelection(position, 1);
    else VectorEdit->end(false);
}

void TVectorDialog::accept() {
    if (Read()) QDialog::accept();
}

}  // namespace truth::ui
