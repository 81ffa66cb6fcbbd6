// The main window's input rules, driven through real key and mouse events:
// the key filters, the button and save-item visibility, scroll following.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include "tests/ui/FakeServices.h"
#include "ui/Look.h"
#include "ui/TextGridView.h"
#include "ui/Unit1.h"

using namespace truth::ui;

// Each test gets a new form on new fake services: init builds and shows it, cleanup destroys it,
// so no text, focus or grid state passes from one test to the next. The tests send events to the
// form's public controls, or call a handler such as Button1Click directly where the click itself
// is not in question, and then compare the controls' state. The two filter tests are table driven:
// a _data slot fills the rows, and the test of the same name runs once per row with its own form.
class InputRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TFakeServices> services_;
    // Built on *services_, so declared after it: members are destroyed in reverse order, and the
    // form goes first.
    std::unique_ptr<TForm1> form_;

private slots:
    // Runs once, before the first form exists, so every form here is created with the
    // substitutions in place.
    void initTestCase() { InstallFontSubstitutions(); }

    void init() {
        services_ = std::make_unique<TFakeServices>();
        form_ = std::make_unique<TForm1>(*services_);
        form_->show();
        // Focus checks mean nothing until the window is active. When this fails, Qt Test skips the
        // test function itself.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    // The form must go here: the next init replaces services_ first, while an old form would still
    // be built on it.
    void cleanup() { form_.reset(); }

    void startState() {
        QCOMPARE(form_->focusWidget(), form_->Edit1);
        // isHidden tells that the button itself was hidden, not merely that some parent is not on
        // the screen.
        QVERIFY(form_->Button1->isHidden());
        QVERIFY(form_->Button2->isHidden());
        QVERIFY(!form_->N6->isVisible());
        QVERIFY(form_->Timer1->isActive());
        // One tick a second. The tests that cannot wait for a tick call Timer1Timer themselves.
        QCOMPARE(form_->Timer1->interval(), 1000);
    }

    void edit1Filter_data() {
        QTest::addColumn<QString>("keys");  // Latin-1 characters, \b is Backspace
        QTest::addColumn<QString>("expected");
        QTest::newRow("digits") << "0123456789"
                                << "0123456789";
        // Of "-1a x+2" the minus, both letters, the blank and the plus are refused, which leaves
        // "12".
        QTest::newRow("minus and letters dropped") << "-1a x+2"
                                                   << "12";
        // "12" loses its 2 to the backspace, then 3 is appended: "13".
        QTest::newRow("backspace works") << "12\b3"
                                         << "13";
        QTest::newRow("hex prefix dropped") << "$1F"
                                            << "1";
    }
    void edit1Filter() {
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        for (const QChar ch : keys) {
            // Backspace is sent by its key code, the others as characters. toLatin1 gives 0 for a
            // character outside Latin-1, so the rows must keep to that set.
            if (ch == u'\b') QTest::keyClick(form_->Edit1, Qt::Key_Backspace);
            else QTest::keyClick(form_->Edit1, ch.toLatin1());
        }
        QCOMPARE(form_->Edit1->text(), expected);
    }

    void edit2Filter_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every accepted character") << "!()+0123456789<>^vx|~"
                                                  << "!()+0123456789<>^vx|~";
        // The small x passes and the capital X does not: the filter tells case apart. From "a
        // X(x1)b" only "(x1)" remains.
        QTest::newRow("letters, blank, capital X dropped") << "a X(x1)b"
                                                           << "(x1)";
        QTest::newRow("minus, brackets of other kinds dropped") << "x1-[x2]{}"
                                                                << "x1x2";
    }
    void edit2Filter() {
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        // Edit2 takes no typed character while Edit1 is empty. Without this digit every row would
        // end with an empty text.
        QTest::keyClick(form_->Edit1, '2');
        for (const QChar ch : keys) QTest::keyClick(form_->Edit2, ch.toLatin1());
        QCOMPARE(form_->Edit2->text(), expected);
    }

    void edit2RefusesEverythingWhileEdit1IsEmpty() {
        // setText sends no key events, so the text gets in past the filter even though Edit1 is
        // empty.
        form_->Edit2->setText(QStringLiteral("x1"));
        QTest::keyClicks(form_->Edit2, QStringLiteral("v~x"));
        // With the cursor at the end Backspace has a character to delete, so an unchanged text
        // shows that the key was refused.
        QTest::keyClick(form_->Edit2, Qt::Key_End);
        QTest::keyClick(form_->Edit2, Qt::Key_Backspace);
        QCOMPARE(form_->Edit2->text(), QStringLiteral("x1"));
        // Delete types no character, so it is not filtered.
        QTest::keyClick(form_->Edit2, Qt::Key_Home);
        // From the start of "x1" Delete takes the x and leaves "1".
        QTest::keyClick(form_->Edit2, Qt::Key_Delete);
        QCOMPARE(form_->Edit2->text(), QStringLiteral("1"));
    }

    void controlShortcutsAreDiscardedButShiftInsertPastes() {
        // The letter in "7a" could not be typed into Edit1, so its presence later proves a paste,
        // not typing.
        QGuiApplication::clipboard()->setText(QStringLiteral("7a"));
        form_->Edit1->setText(QStringLiteral("12"));
        form_->Edit1->selectAll();
        // Everything is selected, so a cut that worked would leave the field empty.
        QTest::keyClick(form_->Edit1, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(form_->Edit1->text(), QStringLiteral("12"));
        // End drops the selection and puts the cursor last. Otherwise the later paste would
        // replace "12" and not extend it.
        QTest::keyClick(form_->Edit1, Qt::Key_End);
        QTest::keyClick(form_->Edit1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form_->Edit1->text(), QStringLiteral("12"));
        // Edit1 is not empty here, so it is the shortcut that is refused, not typing in general.
        QTest::keyClick(form_->Edit2, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form_->Edit2->text(), QString());
        // The paste types no characters one by one, so the filter does not see the letter: "12"
        // and "7a" give "127a".
        QTest::keyClick(form_->Edit1, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(form_->Edit1->text(), QStringLiteral("127a"));
        // Alt+digit types nothing either.
        QTest::keyClick(form_->Edit1, Qt::Key_5, Qt::AltModifier);
        QCOMPARE(form_->Edit1->text(), QStringLiteral("127a"));
        // Ctrl+H types a backspace, which is accepted and deletes.
        QTest::keyClick(form_->Edit1, Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(form_->Edit1->text(), QStringLiteral("127"));
    }

    void tabStillMovesFocus() {
        // The digit makes Button1 visible. A hidden button cannot take the focus, and Tab would
        // pass it by. Button2 is still hidden.
        QTest::keyClick(form_->Edit1, '3');
        QTest::keyClick(form_->Edit1, Qt::Key_Tab);
        QCOMPARE(form_->focusWidget(), form_->Button1);
        QTest::keyClick(form_->Button1, Qt::Key_Tab);
        QCOMPARE(form_->focusWidget(), form_->Edit2);
    }

    void buttonsFollowTheFieldsAsymmetrically() {
        QTest::keyClick(form_->Edit1, '2');
        QVERIFY(form_->Button1->isVisible());
        QVERIFY(form_->Button2->isHidden());
        QTest::keyClicks(form_->Edit2, QStringLiteral("x1"));
        QVERIFY(form_->Button2->isVisible());
        // Emptying Edit1 hides Button1 only; Button2 waits for Edit2 to change.
        QTest::keyClick(form_->Edit1, Qt::Key_Backspace);
        QVERIFY(form_->Button1->isHidden());
        QVERIFY(form_->Button2->isVisible());
        // This change of Edit2 makes Button2 be decided again, now with Edit1 empty, so it hides
        // although Edit2 has text.
        form_->Edit2->setText(QStringLiteral("x2"));
        QVERIFY(form_->Button2->isHidden());
        // Both fields are filled again, yet only Button1 returns: a change of Edit1 does not bring
        // Button2 back.
        form_->Edit1->setText(QStringLiteral("1"));
        QVERIFY(form_->Button1->isVisible());
        QVERIFY(form_->Button2->isHidden());
    }

    void hidingTheFocusedButtonTakesTheFocusAway() {
        QTest::keyClick(form_->Edit1, '2');
        form_->Button1->setFocus();
        // The button must really have the focus first, or the checks below would pass without
        // testing anything.
        QCOMPARE(QApplication::focusWidget(), form_->Button1);
        form_->Edit1->setText(QString());
        // Where the focus goes is left open; it only must not stay on the hidden button.
        QVERIFY(QApplication::focusWidget() != form_->Button1);
        // Showing the button again must not hand the focus back to it.
        form_->Edit1->setText(QStringLiteral("2"));
        QVERIFY(QApplication::focusWidget() != form_->Button1);
    }

    void saveItemIsDecidedWhenTheFileMenuOpens() {
        QMenuBar* bar = form_->menuBar();
        auto openFileMenu = [&] {
            // A real click in the middle of the menu's title, since the item is decided on
            // opening. A QTRY_VERIFY that fails returns from the lambda only; the test is marked
            // failed but goes on.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form_->N1->menuAction()).center());
            QTRY_VERIFY(form_->N1->isVisible());
        };
        auto closeFileMenu = [&] {
            // Waits until the menu is really gone, so that the next click on the title opens it
            // anew.
            form_->N1->hide();
            QTRY_VERIFY(!form_->N1->isVisible());
        };
        form_->Edit1->setText(QStringLiteral("2"));
        form_->Edit2->setText(QStringLiteral("(x1^x2)~x1"));
        // The handlers run in the user's order: the first fills the table for N = 2, the second
        // computes the results that there are then to save.
        form_->Button1Click();
        form_->Button2Click();
        QVERIFY(!form_->N6->isVisible());  // not until the menu opens
        openFileMenu();
        QVERIFY(form_->N6->isVisible());
        // A non-empty rectangle shows that the menu gave the item a place, not only that its flag
        // is set.
        QVERIFY(!form_->N1->actionGeometry(form_->N6).isEmpty());
        closeFileMenu();

        form_->Edit1->setText(QStringLiteral("3"));
        form_->Button1Click();  // filling leaves results, and the item
        openFileMenu();
        QVERIFY(form_->N6->isVisible());
        closeFileMenu();

        form_->N7Click();
        // Clearing does not touch the item: it keeps the state from the last opening until the
        // menu opens again.
        QVERIFY(form_->N6->isVisible());
        openFileMenu();
        QVERIFY(!form_->N6->isVisible());
        QVERIFY(form_->N1->actionGeometry(form_->N6).isEmpty());
        closeFileMenu();
    }

    void menuLettersChooseOrMove() {
        QMenuBar* bar = form_->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form_->N1->menuAction()).center());
        QTRY_VERIFY(form_->N1->isVisible());
        // Two items begin with "О": the letter moves between them.
        QKeyEvent letterO(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("о"));
        // The event has no key code, only a small letter as its text, so the item is found by that
        // text, whatever the case.
        QApplication::sendEvent(form_->N1, &letterO);
        QCOMPARE(form_->N1->activeAction(), form_->N7);
        QApplication::sendEvent(form_->N1, &letterO);
        QCOMPARE(form_->N1->activeAction(), form_->N5);
        // Moving only highlights an item; no open dialog was asked for.
        QVERIFY(services_->openShown.isEmpty());
        // "Сохранить как..." is hidden, so no item of the menu begins with "С";
        // the letter must not reach "Справка" on the menu bar.
        QVERIFY(!form_->N6->isVisible());
        QKeyEvent letterS(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("с"));
        QApplication::sendEvent(form_->N1, &letterS);
        // Lets an action put off to the event loop run first. Otherwise a count of 0 would prove
        // little.
        QApplication::processEvents();
        QCOMPARE(services_->helpShown, 0);
        QVERIFY(form_->N1->isVisible());
        // One item begins with "В": it is chosen at once.
        QKeyEvent letterV(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("в"));
        QApplication::sendEvent(form_->N1, &letterV);
        // The chosen item closes the form. The wait allows for a menu that triggers its action
        // after the key event has returned.
        QTRY_VERIFY(!form_->isVisible());
    }

    void sideGridsFollowTheAssignmentGrid() {
        // N = 6 gives 64 rows, more than the grid can show, so it gets a scroll bar.
        form_->Edit1->setText(QStringLiteral("6"));
        form_->Button1Click();
        QScrollBar* bar = form_->StringGrid1->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        // The bar counts in rows: the value 20 makes row 20 the top one.
        bar->setValue(20);
        QCOMPARE(form_->StringGrid1->TopRow(), 20);
        // Called directly, so the test need not wait a second for the timer.
        form_->Timer1Timer();
        for (TTextGridView* side : {form_->StringGrid2, form_->StringGrid3, form_->StringGrid4})
            QCOMPARE(side->TopRow(), 20);
        // Rows count from 0 and the shown numbers from 1, so row 20 reads "21".
        QCOMPARE(form_->StringGrid4->CellText(0, form_->StringGrid4->TopRow()), QStringLiteral("21"));

        // A side grid scrolled on its own snaps back at the next tick.
        QWheelEvent wheel(QPointF(10, 10),
                          form_->StringGrid3->mapToGlobal(QPointF(10, 10)),
                          {},
                          {0, -120},
                          Qt::NoButton,
                          Qt::NoModifier,
                          Qt::NoScrollPhase,
                          false);
        // Wheel events of a scroll area go to its viewport. sendEvent returns after handling, so
        // no tick can come between it and the next check.
        QApplication::sendEvent(form_->StringGrid3->viewport(), &wheel);
        QVERIFY(form_->StringGrid3->TopRow() > 20);
        QTRY_COMPARE_WITH_TIMEOUT(form_->StringGrid3->TopRow(), 20, 5000);  // a busy machine can delay a tick
    }

    void scrolledGridsKeepTheirTopRowInRange() {
        form_->Edit1->setText(QStringLiteral("6"));
        form_->Button1Click();
        TTextGridView* grid = form_->StringGrid1;
        const int visible = grid->VisibleRowCount();
        // 64 rows less those in view: the last top row that leaves no blank space below the table.
        QCOMPARE(grid->MaxTopRow(), 64 - visible);
        grid->setFocus();
        // Ctrl+End selects the last cell, row 63 of 0 to 63, and scrolls it into view.
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid->TopRow(), 64 - visible);
        QCOMPARE(grid->Row(), 63);

        form_->Edit1->setText(QStringLiteral("5"));
        form_->Button1Click();
        // Only 32 rows are left, so the top row and the selected row, 63 before, are both pulled
        // back to the new end. The sum holds while fewer than 32 rows fit in the view.
        QCOMPARE(grid->TopRow(), 32 - visible);
        QCOMPARE(grid->Row(), 31);
        form_->N7Click();
        QCOMPARE(grid->TopRow(), 0);
        // The narrow grids take any top row from code and follow at the tick.
        form_->StringGrid2->SetTopRow(1000);
        QCOMPARE(form_->StringGrid2->TopRow(), 1000);
        // The tick copies StringGrid1's top row, which clearing has set to 0.
        form_->Timer1Timer();
        QCOMPARE(form_->StringGrid2->TopRow(), 0);
    }

    void gridCellsAreSelectedByMouse() {
        form_->Edit1->setText(QStringLiteral("3"));
        form_->Button1Click();
        TTextGridView* grid = form_->StringGrid1;
        // A cell takes 21 pixels with its grid line, so the point is 5 pixels inside column 2 and
        // row 5. Row 5 is the assignment 101, hence the "1" in its last column.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(21 * 2 + 5, 21 * 5 + 5));
        QCOMPARE(grid->Col(), 2);
        QCOMPARE(grid->Row(), 5);
        QCOMPARE(grid->CellText(grid->Col(), grid->Row()), QStringLiteral("1"));
        // Outside the cells nothing changes.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
        QCOMPARE(grid->Col(), 2);
        QCOMPARE(grid->Row(), 5);
    }
};

// Supplies main with an application object. The class is declared in a .cpp file, so its moc
// output has to be included after it.
QTEST_MAIN(InputRulesTest)
#include "InputRulesTest.moc"
