/*
 * Builds the help window from a table of label positions, captions and fonts, with no layout
 * manager. The constructor walks the table once and makes a child label per row; rows for
 * operators take their text from the engine's kOperators, so the help shows the same symbols and
 * names as that table. The button and the focus set on each show only serve closing the window.
 */
#include "ui/Unit2.h"

#include <QLabel>
#include <QPushButton>

#include "engine/FormulaSyntax.h"
#include "ui/Look.h"

namespace truth::ui {

namespace {

// The fonts a row can ask for. Window means the label keeps the font it inherits from the form;
// the others set their own.
enum class TLabelFont { Window, Comic12, MsComic12, Comic13Red, Comic17 };

// One row of the label table, in client pixels. Rows with the same y form a line of the example:
// at y 264 the labels at x 408, 432 and 464 read 1, 0 and 0, that is x1=1, x2=0, F=0.
struct TLabelLayout {
    const char* name;
    QRect rect;
    const char16_t* caption;  ///< null for an operator's label
    TLabelFont font;
    // An index into kOperators, used without a range check, so a new row must stay inside that
    // table. The default -1 marks a fixed caption, which must then not be null.
    int op = -1;  ///< the operator whose symbol and name it shows
};

// In the order of creation.
const TLabelLayout kLabels[] = {
    {"Label1", {16, 80, 83, 17}, nullptr, TLabelFont::Comic12, 0},
    {"Label2", {16, 112, 88, 15}, nullptr, TLabelFont::MsComic12, 1},
    {"Label3", {16, 136, 166, 15}, nullptr, TLabelFont::MsComic12, 2},
    {"Label4", {16, 160, 89, 15}, nullptr, TLabelFont::MsComic12, 3},
    {"Label5", {16, 184, 92, 15}, nullptr, TLabelFont::MsComic12, 4},
    {"Label6", {16, 208, 102, 15}, nullptr, TLabelFont::MsComic12, 5},
    {"Label7", {16, 232, 118, 17}, nullptr, TLabelFont::Comic12, 6},
    {"Label8", {16, 264, 106, 15}, nullptr, TLabelFont::MsComic12, 7},
    {"Label9", {16, 48, 118, 24}, u"Обозначения :", TLabelFont::Comic17},
    {"Label10", {16, 320, 106, 24}, u"Примечание", TLabelFont::Comic17},
    {"Label11", {16, 352, 353, 17}, u"Операции над переменными идут в  порядке их приоритета", TLabelFont::Comic12},
    {"Label12", {368, 48, 76, 24}, u"Пример :", TLabelFont::Comic17},
    {"Label13", {280, 128, 86, 17}, u"Дана функция:", TLabelFont::Comic12},
    {"Label14", {416, 128, 64, 13}, u"F=(x1^x2)~x1", TLabelFont::Window},
    {"Label15", {280, 160, 230, 17}, u"Результатом будет таблица истинности", TLabelFont::Comic12},
    {"Label16", {464, 232, 6, 13}, u"1", TLabelFont::Window},
    {"Label17", {464, 248, 6, 13}, u"1", TLabelFont::Window},
    {"Label18", {464, 264, 6, 13}, u"0", TLabelFont::Window},
    {"Label19", {464, 280, 6, 13}, u"1", TLabelFont::Window},
    {"Label20", {16, 288, 68, 17}, u"(   )  Скобки", TLabelFont::Comic12},
    {"Label21", {408, 208, 11, 13}, u"x1", TLabelFont::Window},
    {"Label22", {432, 208, 11, 13}, u"x2", TLabelFont::Window},
    {"Label23", {408, 232, 6, 13}, u"0", TLabelFont::Window},
    {"Label24", {432, 232, 6, 13}, u"0", TLabelFont::Window},
    {"Label25", {408, 248, 6, 13}, u"0", TLabelFont::Window},
    {"Label26", {432, 248, 6, 13}, u"1", TLabelFont::Window},
    {"Label27", {408, 264, 6, 13}, u"1", TLabelFont::Window},
    {"Label28", {432, 264, 6, 13}, u"0", TLabelFont::Window},
    {"Label29", {408, 280, 6, 13}, u"1", TLabelFont::Window},
    {"Label30", {432, 280, 6, 13}, u"1", TLabelFont::Window},
    {"Label31", {464, 208, 6, 13}, u"F", TLabelFont::Window},
    {"Label32",
     {32, 16, 475, 18},
     u"Программа для определения таблицы истинности для заданной формулы",
     TLabelFont::Comic13Red},
    {"Label33", {280, 88, 137, 17}, u"Количество элементов:", TLabelFont::Comic12},
    {"Label34", {456, 88, 7, 17}, u"2", TLabelFont::Comic12},
};

void ApplyLabelFont(QLabel& label, TLabelFont font) {
    switch (font) {
        case TLabelFont::Window: return;
        case TLabelFont::Comic12: label.setFont(ComicFont(12)); return;
        // A family no system has: the label falls back to the default sans.
        case TLabelFont::MsComic12: label.setFont(PixelFont(QStringLiteral("MS Comic Sans MS"), 12)); return;
        case TLabelFont::Comic17: label.setFont(ComicFont(17)); return;
        case TLabelFont::Comic13Red: {
            label.setFont(ComicFont(13));
            // Works on a copy of the label's palette, so only the text colour changes and the
            // other roles stay.
            QPalette pal = label.palette();
            pal.setColor(QPalette::WindowText, Qt::red);
            label.setPalette(pal);
            return;
        }
    }
}

}  // namespace

// CustomizeWindowHint switches off the default title bar hints, so only the title and the close
// button are asked for.
TForm2::TForm2(QWidget* parent)
    : TSecondaryWindow(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Справка"));
    setFont(PixelFont(kWindowFontFamily, kWindowFontPixels));
    QPalette pal = palette();
    // Gives the form the colour of buttons as background, taken from the current palette rather
    // than fixed.
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);
    move(355, 272);
    // The children have absolute positions, so the size is fixed around them: the button ends at
    // 432+75=507 across and 328+25=353 down, inside 533 by 376.
    setFixedSize(533, 376);

    for (const TLabelLayout& item : kLabels) {
        // The sign of op decides which source is read, since caption is null in operator rows.
        // Label1 has op 0 and shows the symbol of kOperators[0], four spaces and its name.
        const QString caption = item.op < 0 ? QString::fromUtf16(item.caption)
                                            : QChar(kOperators[item.op].symbol) + QStringLiteral("    ") +
                                                  QString::fromUtf8(kOperators[item.op].name);
        auto* label = new QLabel(caption, this);
        label->setObjectName(QLatin1String(item.name));
        label->setGeometry(item.rect);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        ApplyLabelFont(*label, item.font);
        // Comes after the caption and the font, because the space the text needs depends on both.
        GrowToText(*label);
    }
    Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(432, 328, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

void TForm2::Button1Click() { close(); }

// Runs on every show, not just the first, so the close button has the focus again when the window
// is reopened.
void TForm2::showEvent(QShowEvent* event) {
    TSecondaryWindow::showEvent(event);
    Button1->setFocus();
}

}  // namespace truth::ui
