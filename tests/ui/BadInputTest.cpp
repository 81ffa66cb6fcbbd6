// Whatever reaches the two fields, typed or pasted, ends in a result or a
// clear message: never a crash, a hang or a lost file.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/ui/FakeServices.h"
#include "ui/Look.h"
#include "ui/TextCodec.h"
#include "ui/TextGridView.h"
#include "ui/Unit1.h"

using namespace truth::ui;

// Drives the form through its own widgets, by paste, key events and clicks, and judges it by grid
// contents, button visibility, saved files and the messages the fake services collect in a list.
// Fields and services are fresh for each data row, while the temporary directory lasts for the
// whole run. The table-driven tests fill the grid from a count, evaluate a formula and then save.
// The last two swap the tables for sheer size and for a long random key sequence.
class BadInputTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TFakeServices> services_;
    // Declared after services_, so it is destroyed first: the form is built on a reference to the
    // services.
    std::unique_ptr<TForm1> form_;
    QTemporaryDir dir_;

    // Pastes as the field's context menu does: no key filter sees it.
    static void Paste(QLineEdit* edit, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        edit->setFocus();
        // With everything selected, the paste replaces the old text instead of being inserted into
        // it.
        edit->selectAll();
        edit->paste();
    }

    // Reads the first column of the result grid from the top, one cell per row of variable values.
    QStringList Results(int rows) const {
        QStringList cells;
        for (int row = 0; row < rows; ++row) cells.append(form_->StringGrid2->CellText(0, row));
        return cells;
    }

private slots:
    void initTestCase() {
        InstallFontSubstitutions();
        // A failure here makes Qt Test skip the test functions, so none of them runs without a
        // directory to save in.
        QVERIFY(dir_.isValid());
    }

    // Runs before each data row as well as each plain test. The wait matters because isVisible()
    // on a button is true only once its window is shown.
    void init() {
        services_ = std::make_unique<TFakeServices>();
        form_ = std::make_unique<TForm1>(*services_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    // The form has to go before the next init() replaces services_, or the old form would outlive
    // the object it refers to.
    void cleanup() { form_.reset(); }

    void pastedCount_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("error");  // empty: the fill works
        QTest::newRow("negative") << "-5"
                                  << "Количество переменных должно быть от 1 до 30, а введено -5.";
        // Above 2147483647, so it fails as a conversion and not, like -5, as a number out of
        // range.
        QTest::newRow("too large for 32 bits") << "99999999999"
                                               << "'99999999999' is not a valid integer value.";
        QTest::newRow("cyrillic") << "три"
                                  << "'три' is not a valid integer value.";
        // The emoji is two UTF-16 units in the QString, yet the message shows a single question
        // mark for it.
        QTest::newRow("outside the code page") << "3😀"
                                               << "'3?' is not a valid integer value.";
        QTest::newRow("control characters") << "\x01\x02"
                                            << "'\x01\x02' is not a valid integer value.";
        // The one row that succeeds: the blank is skipped and $3 is read as hexadecimal 3.
        QTest::newRow("leading blank and hex") << " $3"
                                               << "";
        QTest::newRow("zero") << "0"
                              << "Количество переменных должно быть от 1 до 30, а введено 0.";
    }
    void pastedCount() {
        QFETCH(QString, count);
        QFETCH(QString, error);
        Paste(form_->Edit1, count);
        // The field keeps the pasted text unchanged, so rejecting it is left to the button's
        // handler.
        QCOMPARE(form_->Edit1->text(), count);
        QVERIFY(form_->Button1->isVisible());
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        if (error.isEmpty()) {
            QVERIFY2(services_->errors.isEmpty(), qPrintable(services_->errors.join('\n')));
            // Three variables give 2^3 = 8 rows. Another succeeding count would need its own
            // expected number here.
            QCOMPARE(form_->StringGrid1->Grid().RowCount(), 8);
        } else {
            QCOMPARE(services_->errors, QStringList{error});
            QCOMPARE(form_->StringGrid1->Grid().RowCount(), 1);
        }
        // Saving reads the same count: the same conversion error, and no file.
        const QString file = dir_.filePath(QStringLiteral("count.tabl"));
        // The rows share one file name, so a file left by an earlier row would pass for a new one.
        QFile::remove(file);
        services_->saveAnswer = file;
        services_->errors.clear();
        form_->N6->trigger();
        // Only text that is no integer prevents the file. -5 and 0 convert, so they are saved
        // although the fill refused them.
        QCOMPARE(QFile::exists(file), !error.contains(QStringLiteral("integer")));
    }

    void pastedFormula_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("results");  // empty: an error is shown
        // Each variable is replaced by its value and the rest is kept, so the trailing blank shows
        // up in both cells.
        QTest::newRow("blank compared as written") << "x1 " << QStringList{"0 ", "1 "};
        QTest::newRow("cyrillic") << "жx1" << QStringList{"ж0", "ж1"};
        QTest::newRow("outside the code page") << "漢😀" << QStringList{"??", "??"};
        QTest::newRow("control characters") << "x1\x01" << QStringList{"0\x01", "1\x01"};
        QTest::newRow("missing operand") << "x1^" << QStringList{};
        // The test fills the grid for one variable, so x1 is the only name that exists.
        QTest::newRow("no such variable") << "x9" << QStringList{};
    }
    void pastedFormula() {
        QFETCH(QString, formula);
        QFETCH(QStringList, results);
        // One variable gives two rows, x1 = 0 and x1 = 1, hence Results(2) below.
        QTest::keyClicks(form_->Edit1, QStringLiteral("1"));
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        Paste(form_->Edit2, formula);
        QVERIFY(form_->Button2->isVisible());
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
        if (results.isEmpty()) {
            QCOMPARE(services_->errors.size(), 1);
            // A refused formula leaves the result cells empty, with no partial answers.
            QCOMPARE(Results(2), QStringList({"", ""}));
            return;
        }
        QVERIFY2(services_->errors.isEmpty(), qPrintable(services_->errors.join('\n')));
        QCOMPARE(Results(2), results);
        // Saved and opened again: the formula as the code page holds it.
        const QString file = dir_.filePath(QStringLiteral("formula.tabl"));
        services_->saveAnswer = file;
        services_->openAnswer = file;
        form_->N6->trigger();
        form_->N7->trigger();
        form_->N5->trigger();
        QVERIFY2(services_->errors.isEmpty(), qPrintable(services_->errors.join('\n')));
        QCOMPARE(form_->Edit2->text(), FromCp1251(ToCp1251(formula)));
        // After reopening, each result is down to its first character: "0 " comes back as "0" and
        // "ж1" as "ж".
        QCOMPARE(Results(2), QStringList({results[0].left(1), results[1].left(1)}));
    }

    // A megabyte pasted into each field: the field keeps what it can hold,
    // and every command ends in a result or a message.
    void megabyte() {
        QString big;
        while (big.size() < (1 << 20)) big += QStringLiteral("(x1^x2)vx3>");
        Paste(form_->Edit1, big);
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        QCOMPARE(services_->errors.size(), 1);
        // Only the ending is compared, because the message begins by quoting the long input.
        QVERIFY(services_->errors[0].endsWith(QStringLiteral("is not a valid integer value.")));

        form_->Edit1->setText(QStringLiteral("3"));
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        Paste(form_->Edit2, big);
        QVERIFY(form_->Edit2->text().size() <= form_->Edit2->maxLength());
        // The list was not cleared since the first message, so a size of 2 also proves that
        // filling with 3 added none.
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
        // Cut anywhere, the formula ends in an operator or a bracket: a message.
        QCOMPARE(services_->errors.size(), 2);

        // Cutting at maxLength() - 3 and adding two characters stays one below the limit, so the
        // paste keeps the x1 at the end.
        Paste(form_->Edit2, big.left(form_->Edit2->maxLength() - 3) + QStringLiteral("x1"));
        const QString formula = form_->Edit2->text();
        if (formula.endsWith(QStringLiteral(">x1")) || !formula.contains(QStringLiteral("(("))) {
            QTest::mouseClick(form_->Button2, Qt::LeftButton);
            QVERIFY(services_->errors.size() >= 2);
        }
        const QString file = dir_.filePath(QStringLiteral("big.tabl"));
        services_->saveAnswer = file;
        services_->errors.clear();
        form_->N6->trigger();
        QVERIFY2(services_->errors.isEmpty(), qPrintable(services_->errors.join('\n')));
        // 1908 bytes exactly, so a long formula must neither lengthen nor shorten the file.
        QCOMPARE(QFile(file).size(), qint64(212 * 9));
    }

    // Random typing, with and without Ctrl, into both fields: the filters and
    // the visibility rules hold after every key.
    void randomKeys() {
        // A fixed seed repeats the same keys on every run, so a failing step can be reproduced.
        QRandomGenerator rng(20261215);
        const QString pool = QStringLiteral("0123456789x!()+<>^v|~a -$XжQ");
        bool button2 = false;  // decided only when Edit2 changes
        for (int step = 0; step < 3000; ++step) {
            QLineEdit* edit = rng.bounded(2) ? form_->Edit1 : form_->Edit2;
            edit->setFocus();
            const QString before1 = form_->Edit1->text(), before2 = form_->Edit2->text();
            // Of ten kinds, 0 to 2 are editing keys and shortcuts; the other seven type a
            // character from the pool.
            const int kind = rng.bounded(10);
            if (kind == 0) {
                QTest::keyClick(edit, Qt::Key_Backspace);
            } else if (kind == 1) {
                // Delete does nothing at the end of the text, so the cursor goes to the start
                // first.
                QTest::keyClick(edit, Qt::Key_Home);
                QTest::keyClick(edit, Qt::Key_Delete);
            } else if (kind == 2) {
                const Qt::Key keys[] = {Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_A};
                QTest::keyClick(edit, keys[rng.bounded(4)], Qt::ControlModifier);
            } else {
                const QChar c = pool[rng.bounded(pool.size())];
                // keyClicks() handles Latin characters only; the Cyrillic letter is sent as an
                // event that carries its text.
                if (c.unicode() < 128) QTest::keyClicks(edit, QString(c));
                else QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
            const QString e1 = form_->Edit1->text(), e2 = form_->Edit2->text();
            // isDigit() also accepts digits of other scripts, so the ASCII bound is needed too.
            for (QChar c : e1) QVERIFY2(c.isDigit() && c.unicode() < 128, qPrintable(e1));
            for (QChar c : e2) QVERIFY2(QStringLiteral("!()+0123456789<>^vx|~").contains(c), qPrintable(e2));
            // Home and Delete are exempt, since they may still shorten the formula while the count
            // is empty.
            if (kind != 1 && before1.isEmpty()) QCOMPARE(e2, before2);  // nothing typed while N is empty
            // Emptying the count alone leaves the expectation as it was: with "3" and "x" entered,
            // erasing the 3 hides Button1 but not Button2.
            if (e2 != before2) button2 = !e1.isEmpty() && !e2.isEmpty();
            QCOMPARE(form_->Button1->isVisible(), !e1.isEmpty());
            QCOMPARE(form_->Button2->isVisible(), button2);
            // Keep the fields short, so every rule keeps being exercised.
            if (e1.size() > 3) form_->Edit1->clear();
            // Compared again because clearing Edit1 just above may have changed Edit2. These
            // clears fall outside the before and after texts, so button2 is reset by hand.
            if (form_->Edit2->text() != e2 || e2.size() > 12) {
                form_->Edit2->clear();
                button2 = false;
            }
        }
    }
};

// Supplies the application object that the widgets and the clipboard need. The .moc include
// follows because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(BadInputTest)
#include "BadInputTest.moc"
