// TForm1, the main window: two input fields, two command buttons, the five
// grids of the workspace and the menu. Its handlers read the fields and call
// the engine and the file code; blocking dialogs go through IFormServices.
// Unit1.cpp builds the window and holds the input rules, Unit1Commands.cpp
// the commands.
#pragma once

#include <QMainWindow>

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

    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button2 = nullptr;
    TTextGridView* StringGrid1 = nullptr;
    TTextGridView* StringGrid2 = nullptr;
    TTextGridView* StringGrid3 = nullptr;
    TTextGridView* StringGrid4 = nullptr;
    TTextGridView* StringGrid5 = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* N1 = nullptr;
    QAction* N7 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    /// The result grid's context menu.
    QMenu* PopupMenu1 = nullptr;
    QAction* N8 = nullptr;
    TFileDialog OpenDialog1;
    TFileDialog SaveDialog1;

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
    /// The file the result column was read from, empty when it was computed.
    QString resultsFile_;
};

}  // namespace truth::ui
