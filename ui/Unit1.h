// TForm1, the main window: two input fields, two command buttons, the five
// grids of the workspace and the menu. Its handlers read the fields and call
// the engine and the file code; blocking dialogs go through IFormServices.
// Unit1.cpp builds the window and holds the input rules, Unit1Commands.cpp
// the commands.
#pragma once

#include <QMainWindow>
#include <optional>
#include <string>

#include "engine/TruthWorkspace.h"
#include "ui/FormServices.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace truth::ui {

class TTextGridView;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(IFormServices& services, QWidget* parent = nullptr);

    // The names are the original form designer's; tests find the widgets by them.
    QLabel* Label4 = nullptr;              ///< caption "Количество элементов" over Edit1
    QLabel* Label5 = nullptr;              ///< caption "Функия" over Edit2
    QLineEdit* Edit1 = nullptr;            ///< the variable count N, digits only
    QPushButton* Button1 = nullptr;        ///< "Заполнить таблицу": lists the 2^N assignments
    QLineEdit* Edit2 = nullptr;            ///< the formula over x1..xN
    QPushButton* Button2 = nullptr;        ///< "Посчитать": the result column
    TTextGridView* StringGrid1 = nullptr;  ///< the assignments, a column per variable
    TTextGridView* StringGrid2 = nullptr;  ///< the result column
    TTextGridView* StringGrid3 = nullptr;  ///< row numbers right of the assignments
    TTextGridView* StringGrid4 = nullptr;  ///< row numbers left of the assignments
    TTextGridView* StringGrid5 = nullptr;  ///< column numbers above the assignments
    QTimer* Timer1 = nullptr;              ///< once a second: the row-number grids follow StringGrid1
    QMenu* N1 = nullptr;                   ///< menu "Файл"
    QAction* N7 = nullptr;                 ///< "Очистить....": empties the table
    QAction* N5 = nullptr;                 ///< "Открыть...": a .tabl file into the result column
    QAction* N6 = nullptr;                 ///< "Сохранить как...": the table into a .tabl file
    QAction* N2 = nullptr;                 ///< "Выход"
    QAction* N3 = nullptr;                 ///< "Справка": the help window (Form2)
    QAction* N4 = nullptr;                 ///< "Об Авторе": the about window (Form3)
    QMenu* PopupMenu1 = nullptr;           ///< the result grid's context menu
    QAction* N8 = nullptr;                 ///< "Анализ функции..." in PopupMenu1: the analysis window
    QMenu* N9 = nullptr;                   ///< menu "Анализ"
    QAction* N10 = nullptr;                ///< "Анализ функции...": the same command as N8
    QAction* N11 = nullptr;                ///< "Функция по вектору...": the analysis of a typed vector
    TFileDialog OpenDialog1;               ///< title, filter, folder and last name of "Открыть..."
    TFileDialog SaveDialog1;               ///< title, filter, folder and last name of "Сохранить как..."

public slots:
    // Input rules.
    void Edit1KeyPress(char16_t& key);
    void Edit2KeyPress(char16_t& key);
    void Edit1Change();
    void Edit2Change();
    void Timer1Timer();
    void MainMenu1Change();

    // Commands.
    void Button1Click();
    void Button2Click();
    void N7Click();
    void N5Click();
    void N6Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void N8Click();
    void N10Click();
    void N11Click();

private:
    void CreateControls(QWidget* client);
    void CreateMenu();
    void CreatePopupMenu();
    /// The result grid's tooltip pointing to the analysis, while it has results.
    void ShowResultsHint(bool shown);
    /// Connects `signal` of `sender` to `handler`, run through RunHandler.
    template <class Sender, class Signal>
    void Bind(Sender* sender, Signal signal, void (TForm1::*handler)());

    IFormServices& services_;
    TTruthWorkspace workspace_;
    /// What made the result column: kept when it is computed or read from a
    /// file, so that the analysis names that and not the fields' new texts.
    struct TResultsOrigin {
        QString formula;         ///< the formula field's text then
        QString count;           ///< the variable count field's text then
        int32_t tableCount = 0;  ///< the table's N then (its column count)
        int32_t rows = 0;        ///< the rows of the column
        QString fileName;        ///< the file it was read from, empty when computed
        int32_t refilled = 0;    ///< the N the table was filled with since, when another
    };
    std::optional<TResultsOrigin> origin_;
    /// One line on what changed in the window since the column was made, or nothing.
    QString OriginChanges() const;
};

}  // namespace truth::ui
