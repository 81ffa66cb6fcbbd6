/*
 * Builds the main window: widgets at fixed positions on a dark client area, the menu bar and the
 * context menu of the result grid. The grid views draw models held in workspace_, so commands
 * change the models and the views repaint by themselves. Signals reach the handlers through Bind,
 * which runs them under RunHandler, while key filters judge typed characters and the text-changed
 * handlers then show or hide the command buttons. The constructor creates the controls before the
 * menus, because the popup menu attaches to StringGrid2 and the closing MainMenu1Change call needs
 * both N6 and StringGrid2.
 */
#include "ui/Unit1.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "ui/CellToolTips.h"
#include "ui/ErrorDisplay.h"
#include "ui/KeyPressFilter.h"
#include "ui/LetterMenu.h"
#include "ui/Look.h"
#include "ui/TextGridView.h"
#include "ui/WindowPlacement.h"

namespace truth::ui {

namespace {

// Returns the widget with its own type, so that creating it, placing it and storing it in a typed
// member stay one expression.
template <class T>
T* Named(T* widget, const char* name, QRect rect) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(rect);
    return widget;
}

QLabel* OrangeLabel(QWidget* client, const char* name, const QString& caption, QRect rect) {
    auto* label = Named(new QLabel(caption, client), name, rect);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(ComicFont(12));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kLabelOrange);
    pal.setColor(QPalette::Window, kDarkShadowColor);
    label->setPalette(pal);
    // Without this the Window colour set in the palette would not be painted, since a child label
    // is transparent by default.
    label->setAutoFillBackground(true);
    // Comes after the font is set, because the room the caption needs depends on it.
    GrowToText(*label);
    return label;
}

// Opens a menu for a grid view: on a context-menu event (right button, or
// the platform's menu key) and on the Menu key or Shift+F10 pressed in it;
// from the keyboard the menu opens at the current cell.
class TGridMenuOpener : public QObject {
public:
    // The view becomes the QObject parent, so the opener is deleted with it and nobody has to keep
    // the pointer. Both objects are watched because a scroll area gets its mouse events at the
    // viewport and its keys at the view itself.
    TGridMenuOpener(TTextGridView* view, QMenu* menu) : QObject(view), view_(view), menu_(menu) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu) {
            auto* e = static_cast<QContextMenuEvent*>(event);
            // A mouse request opens at the pointer; any other reason has no useful pointer
            // position, so the current cell is used.
            if (e->reason() == QContextMenuEvent::Mouse) menu_->popup(e->globalPos());
            else OpenAtCell();
            return true;
        }
        if (event->type() == QEvent::KeyPress && watched == view_) {
            auto* e = static_cast<QKeyEvent*>(event);
            // The keypad flag is dropped because the modifiers are compared exactly below. Other
            // extra modifiers still count: Ctrl+Shift+F10 does not open the menu.
            const auto mods = e->modifiers() & ~Qt::KeypadModifier;
            if ((e->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
                (e->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
                OpenAtCell();
                return true;
            }
        }
        return false;
    }

private:
    void OpenAtCell() {
        const int stride = TTextGridView::kRowHeight + TTextGridView::kLineWidth;
        const QRect area = view_->viewport()->rect();
        // Aims at the lower left corner of the current cell. With a stride of 20 + 1 = 21, row 5
        // under top row 3 gives y = (5 - 3 + 1) * 21 = 63.
        const QPoint cell((view_->Col() - view_->LeftCol()) * (view_->DefaultColWidth() + TTextGridView::kLineWidth),
                          (view_->Row() - view_->TopRow() + 1) * stride);
        // The current cell may be scrolled out of view, so the point is pulled back to the
        // viewport: row 0 under top row 10 gives y = -189, which becomes 0.
        const QPoint at(std::clamp(cell.x(), 0, area.right()), std::clamp(cell.y(), 0, area.bottom()));
        menu_->popup(view_->viewport()->mapToGlobal(at));
    }

    TTextGridView* view_;
    QMenu* menu_;
};

}  // namespace

// The lambda takes no parameters, so Qt drops the signal's arguments (new text, checked state, top
// row) and handlers read the widgets instead. With the form as context object, the connection ends
// when the form is destroyed.
template <class Sender, class Signal>
void TForm1::Bind(Sender* sender, Signal signal, void (TForm1::*handler)()) {
    connect(sender, signal, this, [this, handler] { RunHandler(services_, [this, handler] { (this->*handler)(); }); });
}

TForm1::TForm1(IFormServices& services, QWidget* parent) : QMainWindow(parent), services_(services) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Таблица истинности для заданной формулы"));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFont(PixelFont(kWindowFontFamily, kWindowFontPixels));
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, kDarkShadowColor);
    client->setPalette(pal);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    CreateControls(client);
    CreateMenu();
    CreatePopupMenu();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Bind(Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
    Timer1->start();

    PlaceWindowOuter(*this, {258, 182}, {742, 579});
    Edit1->setFocus();
    // Sets the first visibility of N6 without waiting for the menu to open. No signal is involved
    // here, so RunHandler is called directly.
    RunHandler(services_, [this] { MainMenu1Change(); });
}

void TForm1::CreateControls(QWidget* client) {
    Label4 = OrangeLabel(client, "Label4", QStringLiteral("Количество элементов"), {209, 16, 133, 17});
    Label5 = OrangeLabel(client, "Label5", QStringLiteral("Функия"), {592, 16, 41, 17});

    Edit1 = Named(new QLineEdit(client), "Edit1", {184, 40, 177, 21});
    // The handler gets the character by reference and refuses it by setting it to 0.
    new TKeyPressFilter(Edit1, [this](char16_t& key) { Edit1KeyPress(key); });
    Bind(Edit1, &QLineEdit::textChanged, &TForm1::Edit1Change);

    Button1 = Named(new QPushButton(QStringLiteral("Заполнить таблицу"), client), "Button1", {200, 72, 137, 33});
    // Starts hidden because the field is empty; Edit1Change shows it once there is text.
    Button1->hide();
    Bind(Button1, &QPushButton::clicked, &TForm1::Button1Click);

    Edit2 = Named(new QLineEdit(client), "Edit2", {520, 40, 193, 21});
    new TKeyPressFilter(Edit2, [this](char16_t& key) { Edit2KeyPress(key); });
    Bind(Edit2, &QLineEdit::textChanged, &TForm1::Edit2Change);

    Button2 = Named(new QPushButton(QStringLiteral("Посчитать"), client), "Button2", {544, 72, 145, 33});
    Button2->hide();
    Bind(Button2, &QPushButton::clicked, &TForm1::Button2Click);

    auto grid = [client](TTextGrid& model, const char* name, QRect rect, bool scrollBars, int colWidth) {
        auto* view = Named(new TTextGridView(model, client), name, rect);
        view->SetScrollBars(scrollBars);
        view->SetDefaultColWidth(colWidth);
        return view;
    };
    // StringGrid1 to StringGrid4 share top 160 and height 353, so equal rows line up across them;
    // StringGrid5 shares left 72, width 393 and column width 20 with StringGrid1, so the columns
    // do. Changing one rectangle means changing its partners. The three grids without scroll bars
    // take their top row from Timer1Timer.
    StringGrid1 = grid(workspace_.StringGrid1, "StringGrid1", {72, 160, 393, 353}, true, 20);
    StringGrid2 = grid(workspace_.StringGrid2, "StringGrid2", {568, 160, 25, 353}, false, 20);
    StringGrid3 = grid(workspace_.StringGrid3, "StringGrid3", {512, 160, 41, 353}, false, 37);
    StringGrid4 = grid(workspace_.StringGrid4, "StringGrid4", {16, 160, 41, 353}, false, 37);
    StringGrid5 = grid(workspace_.StringGrid5, "StringGrid5", {72, 120, 393, 25}, true, 20);
    for (TTextGridView* numbers : {StringGrid3, StringGrid4, StringGrid5}) new TCellToolTips(numbers);
    // The side grids follow at once as well as on every tick.
    Bind(StringGrid1, &TTextGridView::TopRowChanged, &TForm1::Timer1Timer);
}

void TForm1::CreateMenu() {
    auto* bar = new TLetterMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    bar->setNativeMenuBar(false);  // in the window, where its letter keys are handled
    setMenuBar(bar);

    N1 = new TLetterMenu(QStringLiteral("Файл"), bar);
    N1->setObjectName(QStringLiteral("N1"));
    bar->addMenu(N1);
    // The owner is a plain QWidget so that the same helper can add an item to a menu or, as for N3
    // and N4, straight to the bar. The form owns the action in both cases.
    auto item = [this](QWidget* owner, const char* name, const QString& caption, void (TForm1::*handler)()) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        owner->addAction(action);
        Bind(action, &QAction::triggered, handler);
        return action;
    };
    N7 = item(N1, "N7", QStringLiteral("Очистить...."), &TForm1::N7Click);
    N5 = item(N1, "N5", QStringLiteral("Открыть..."), &TForm1::N5Click);
    N6 = item(N1, "N6", QStringLiteral("Сохранить как..."), &TForm1::N6Click);
    N2 = item(N1, "N2", QStringLiteral("Выход"), &TForm1::N2Click);
    N3 = item(bar, "N3", QStringLiteral("Справка"), &TForm1::N3Click);
    N4 = item(bar, "N4", QStringLiteral("Об Авторе"), &TForm1::N4Click);
    // The visibility of N6 is worked out afresh each time the menu opens, so commands that fill or
    // empty the results need not update it.
    Bind(N1, &QMenu::aboutToShow, &TForm1::MainMenu1Change);

    N9 = new TLetterMenu(QStringLiteral("Анализ"), bar);
    N9->setObjectName(QStringLiteral("N9"));
    bar->addMenu(N9);
    N10 = item(N9, "N10", QStringLiteral("Анализ функции..."), &TForm1::N10Click);
    N11 = item(N9, "N11", QStringLiteral("Функция по вектору..."), &TForm1::N11Click);
}

void TForm1::CreatePopupMenu() {
    // The result grid alone has a context menu.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N8 = new QAction(QStringLiteral("Анализ функции..."), this);
    N8->setObjectName(QStringLiteral("N8"));
    PopupMenu1->addAction(N8);
    Bind(N8, &QAction::triggered, &TForm1::N8Click);
    new TGridMenuOpener(StringGrid2, PopupMenu1);
}

void TForm1::Edit1KeyPress(char16_t& key) {
    if (!((key >= u'0' && key <= u'9') || key == u'\b')) key = 0;
}

// Only lower-case "x" and "v" pass, and spaces are refused. While Edit1 is empty no key is
// accepted, since the formula's variables x1..xN depend on the count there.
void TForm1::Edit2KeyPress(char16_t& key) {
    static constexpr std::u16string_view kAccepted = u"!()+0123456789<>^vx|~\b";
    if (kAccepted.find(key) == std::u16string_view::npos) key = 0;
    if (Edit1->text().isEmpty()) key = 0;
}

// Also runs when code sets the text, so N5Click and N7Click get the right button state without
// touching the button.
void TForm1::Edit1Change() {
    Button1->hide();
    if (!Edit1->text().isEmpty()) Button1->show();
}

// Needs both fields filled, which is why N5Click sets Edit1 before Edit2.
void TForm1::Edit2Change() {
    Button2->hide();
    if (!Edit1->text().isEmpty() && !Edit2->text().isEmpty()) Button2->show();
}

// Serves both the timer and TopRowChanged, so it reads the row from StringGrid1 instead of taking
// it from the signal. A side grid that got out of step is realigned at the next tick.
void TForm1::Timer1Timer() {
    StringGrid2->SetTopRow(StringGrid1->TopRow());
    StringGrid3->SetTopRow(StringGrid1->TopRow());
    StringGrid4->SetTopRow(StringGrid1->TopRow());
}

// The first result cell stands for the whole column: while it is empty there is nothing to save
// and the item is hidden.
void TForm1::MainMenu1Change() { N6->setVisible(!StringGrid2->Grid().Cells(0, 0).empty()); }

}  // namespace truth::ui
