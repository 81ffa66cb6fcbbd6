// The three windows as built: controls, captions, positions and the help
// window's behaviour. Also renders each window to a PNG in the build folder.
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QtTest>

#include "engine/Cp1251.h"
#include "engine/FormulaEvaluator.h"
#include "tests/ui/FakeServices.h"
#include "ui/DesktopServices.h"
#include "ui/Look.h"
#include "ui/TextGridView.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

using namespace truth::ui;

// Builds the windows for real and checks what a user would meet: control geometry, menu and label
// texts, keys that close a window, a grid view following its grid, and the progress dialog. Font
// substitutions are installed once before the first test, since label sizes and pictures depend on
// them. Each test then makes its own windows, with TFakeServices behind the main form so that
// errors are collected instead of shown; only the progress test uses the desktop services. The
// rendering tests pass their windows to Save, which writes into the folder named by
// TRUTHTABLE_PNG_DIR.
class WindowsTest : public QObject {
    Q_OBJECT

    static void Save(QWidget& window, const char* name) {
        const QString path = QStringLiteral(TRUTHTABLE_PNG_DIR "/") + QLatin1String(name);
        // A failed QVERIFY2 returns from this helper only: the test is marked as failed, but its
        // caller goes on with the next step.
        QVERIFY2(window.grab().save(path), qPrintable(path));
        qInfo("rendered %s", qPrintable(path));
    }

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    // Rectangles are x, y, width, height within the central widget. The grids line up by these
    // numbers: StringGrid1 to StringGrid4 share top 160 and height 353, and StringGrid5 has the
    // left edge and width of StringGrid1, so that its columns stand above the table's. Move one
    // and its partners must move too.
    void mainWindowControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("Label4") << "Label4" << QRect(209, 16, 133, 17);
        QTest::newRow("Label5") << "Label5" << QRect(592, 16, 41, 17);
        QTest::newRow("Edit1") << "Edit1" << QRect(184, 40, 177, 21);
        QTest::newRow("Button1") << "Button1" << QRect(200, 72, 137, 33);
        QTest::newRow("Edit2") << "Edit2" << QRect(520, 40, 193, 21);
        QTest::newRow("Button2") << "Button2" << QRect(544, 72, 145, 33);
        QTest::newRow("StringGrid1") << "StringGrid1" << QRect(72, 160, 393, 353);
        QTest::newRow("StringGrid2") << "StringGrid2" << QRect(568, 160, 25, 353);
        QTest::newRow("StringGrid3") << "StringGrid3" << QRect(512, 160, 41, 353);
        QTest::newRow("StringGrid4") << "StringGrid4" << QRect(16, 160, 41, 353);
        QTest::newRow("StringGrid5") << "StringGrid5" << QRect(72, 120, 393, 25);
    }
    // Runs once for each data row, with a fresh form each time, and finds the control by its
    // object name. A renamed control therefore fails at the null check before its geometry is
    // read.
    void mainWindowControls() {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        TFakeServices services;
        TForm1 form(services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.resize(1000, 800);  // positions do not follow the window size
        auto* widget = form.centralWidget()->findChild<QWidget*>(name);
        QVERIFY(widget);
        if (qobject_cast<QLabel*>(widget)) {
            // Labels may only grow to fit their text.
            QCOMPARE(widget->pos(), rect.topLeft());
            QVERIFY(widget->width() >= rect.width() && widget->height() >= rect.height());
        } else {
            QCOMPARE(widget->geometry(), rect);
        }
    }

    void mainWindowOrder() {
        TFakeServices services;
        TForm1 form(services);
        QCOMPARE(form.windowTitle(), QStringLiteral("Таблица истинности для заданной формулы"));
        QStringList children;
        // children() lists direct children in the order they were created, which is also Qt's
        // default tab order. Any further object parented to the central widget, even one that is
        // not a control, would change this list.
        for (QObject* child : form.centralWidget()->children()) children.append(child->objectName());
        QCOMPARE(children,
                 QStringList({"Label4",
                              "Label5",
                              "Edit1",
                              "Button1",
                              "Edit2",
                              "Button2",
                              "StringGrid1",
                              "StringGrid2",
                              "StringGrid3",
                              "StringGrid4",
                              "StringGrid5"}));
        QStringList bar, file;
        for (QAction* action : form.menuBar()->actions()) bar.append(action->text());
        for (QAction* action : form.N1->actions()) file.append(action->text());
        QCOMPARE(bar, QStringList({"Файл", "Справка", "Об Авторе", "Анализ"}));
        QCOMPARE(file, QStringList({"Очистить....", "Открыть...", "Сохранить как...", "Выход"}));
        // Inside the 2-pixel frames: a 20-pixel cell and its grid line, a 37-pixel cell.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The outer widths in the geometry table are 25 and 41; less a frame of 2 on both sides
        // they leave 21 and 37.
        QCOMPARE(form.StringGrid2->viewport()->width(), 21);
        QCOMPARE(form.StringGrid3->viewport()->width(), 37);
    }

    void helpWindowMatchesTheOperatorOrder() {
        TForm2 help;
        QCOMPARE(help.windowTitle(), QStringLiteral("Справка"));
        QCOMPARE(help.findChildren<QLabel*>().size(), 34);
        const char16_t* const expected[8] = {u"!    Отрицание",
                                             u"^    Коньюнкция",
                                             u"+    Сложение по модулю два",
                                             u"v    Дезъюнкция",
                                             u">    Импликация",
                                             u"~    Эквиваленция",
                                             u"|    Штрих Шеффера",
                                             u"<    Стрелка Пирса"};
        // Label1 to Label8 follow the evaluator's OperatorPriority: for i = 0, Label1 must begin
        // with the operator at index 0, "!". A change of order in the engine fails here until the
        // help text is changed with it.
        for (int i = 0; i < 8; ++i) {
            auto* label = help.findChild<QLabel*>(QStringLiteral("Label%1").arg(i + 1));
            QVERIFY(label);
            QCOMPARE(label->text(), QString::fromUtf16(expected[i]));
            QCOMPARE(label->text().at(0), QChar(truth::OperatorPriority[i]));
        }
        // Every text is whole inside the window.
        for (QLabel* label : help.findChildren<QLabel*>()) {
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
            // geometry() is in the parent's coordinates, so comparing it with the window's own
            // rect fits labels placed directly in the window.
            QVERIFY2(help.rect().contains(label->geometry()), qPrintable(label->objectName()));
        }
        QCOMPARE(help.findChild<QLabel*>("Label34")->geometry(), QRect(456, 88, 7, 17));
    }

    // The help window closes by its button and by Escape; the about window,
    // which has no button, by Escape.
    void helpAndAboutWindowsCloseByButtonAndEscape() {
        TForm2 help;
        // The second round shows that closing only hides the window: the same object must open
        // again with the same size and with the focus back on its button.
        for (int round = 0; round < 2; ++round) {
            help.show();
            // Focus belongs to the active window, so focusWidget() can be relied on only after
            // this wait.
            QVERIFY(QTest::qWaitForWindowActive(&help));
            QCOMPARE(help.size(), QSize(533, 376));
            QCOMPARE(QApplication::focusWidget(), help.Button1);
            QTest::keyClick(help.Button1, Qt::Key_Space);
            QVERIFY(!help.isVisible());
            help.show();
            QVERIFY(QTest::qWaitForWindowActive(&help));
            QTest::keyClick(&help, Qt::Key_Escape);
            QVERIFY(!help.isVisible());
        }
        TForm3 about;
        about.show();
        QVERIFY(QTest::qWaitForWindowActive(&about));
        QTest::keyClick(&about, Qt::Key_Escape);
        QVERIFY(!about.isVisible());
    }

    // A grid changed by code that knows nothing of views is shown as it is:
    // counts, selection and top row follow, and a view that is gone is not called.
    void gridViewFollowsItsGrid() {
        // Declared outside the inner block so that the grid outlives its view, as the last lines
        // of the test need.
        truth::TTextGrid grid;
        {
            TTextGridView view(grid);
            // The height must hold three rows but not 64, for the scroll checks below. They use
            // VisibleRowCount() and not a number, so they don't depend on the row height.
            view.resize(100, 200);
            grid.SetRowCount(64);
            grid.WriteRowNumbers(0, 64);
            QCOMPARE(view.MaxTopRow(), 64 - view.VisibleRowCount());
            view.setFocus();
            QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(view.Row(), 63);
            QCOMPARE(view.TopRow(), 64 - view.VisibleRowCount());
            QCOMPARE(view.verticalScrollBar()->maximum(), 64 - view.VisibleRowCount());
            // Shrinking from 64 rows to 3 leaves the selected row 63 outside the grid: it must
            // fall back to the last row, 2, and the top row to 0. Row 2 still shows "3", since the
            // numbers written earlier start at 1.
            grid.SetRowCount(3);
            QCOMPARE(view.Row(), 2);
            QCOMPARE(view.TopRow(), 0);
            QCOMPARE(view.verticalScrollBar()->maximum(), 0);
            QCOMPARE(view.CellText(0, 2), QStringLiteral("3"));
        }
        // The view is destroyed by now; the grid must take these changes with nobody listening.
        grid.SetRowCount(10);
        grid.SetCells(0, 0, "x");
        QCOMPARE(grid.RowCount(), 10);
    }

    void fileDialogsLeaveNoSettings() {
        // A file dialog writes its history into Qt's settings when destroyed.
        KeepNoSettings();
        { QFileDialog dialog; }
        // The braces above matter: the dialog has to be destroyed before the settings are read.
        QVERIFY(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).allKeys().isEmpty());
    }

    void renderWindows() {
        TFakeServices services;
        TForm1 form(services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Save(form, "form1-start.png");
        // keyClicks types into what the field already holds, which is why the later change to 22
        // uses setText: typing would add to the "3".
        QTest::keyClicks(form.Edit1, QStringLiteral("3"));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTest::keyClicks(form.Edit2, QStringLiteral("(x1^x2)~x3"));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QVERIFY(services.errors.isEmpty());
        Save(form, "form1-table.png");
        // More columns than fit: the column numbers get a scroll bar.
        form.Edit1->setText(QStringLiteral("22"));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        // Scroll bars may appear only after further events, so these checks run the event loop and
        // retry until they hold or time out.
        QTRY_VERIFY(form.StringGrid1->verticalScrollBar()->isVisible());
        QTRY_VERIFY(form.StringGrid1->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(form.StringGrid5->horizontalScrollBar()->isVisible());
        Save(form, "form1-n22.png");

        TForm2 help;
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        Save(help, "form2.png");
        TForm3 about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        Save(about, "form3.png");
    }

    // Long work shows a modal dialog with its label, a percentage and Cancel,
    // once it has taken half a second; Cancel is reported as a stop.
    void progressDialogShowsAndCancels() {
        // Set before the dialog is made, because its caption is compared with this name below.
        QApplication::setApplicationName(QStringLiteral("Таблица истинности"));
        TDesktopServices services;
        auto progress = services.BeginProgress(QStringLiteral("Сохранение файла..."));
        // Longer than the half second before the dialog may appear; the Step that follows reports
        // 300 of 1000, or 30 percent, and returns true for "go on".
        QTest::qWait(600);
        QVERIFY(progress->Step(300, 1000));
        QProgressDialog* dialog = nullptr;
        // The progress object gives no access to its dialog, so it is looked up among the
        // application's top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QProgressDialog*>(w)) dialog = d;
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->labelText(), QStringLiteral("Сохранение файла..."));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Таблица истинности"));
        QVERIFY(dialog->isModal());
        // Wide enough for its whole caption.
        QVERIFY(dialog->width() >= CaptionWidth(*dialog));
        Save(*dialog, "progress.png");
        auto* cancel = dialog->findChild<QPushButton*>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Отмена"));
        // click() emits the button's signal at once, without a queued event, so the very next Step
        // must already return false.
        cancel->click();
        QVERIFY(!progress->Step(400, 1000));
        progress.reset();
        // No events are processed after the reset, so the dialog must be destroyed together with
        // the progress object and not left for the event loop to delete.
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<QProgressDialog*>(w));
    }
};

// Supplies main(), which creates the application object the widgets need and runs the private
// slots. The moc output is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(WindowsTest)
#include "WindowsTest.moc"
