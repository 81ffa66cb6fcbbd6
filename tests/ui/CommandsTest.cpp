// The main window's commands end to end: fill, compute, save, clear, open,
// the dialogs and their cancel messages, and the error display.
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "tests/ui/FakeServices.h"
#include "ui/DesktopServices.h"
#include "ui/ErrorDisplay.h"
#include "ui/Look.h"
#include "ui/TextGridView.h"
#include "ui/Unit1.h"

using namespace truth::ui;

// Drives the real TForm1 through clicks, key presses and menu actions, and checks what its fields
// and grids show. TFakeServices stands between the form and the desktop: a test sets the answers
// and the cancel point beforehand, then reads the recorded dialogs, messages and errors. Each test
// and data row gets a new pair of services and form, while the temporary directory is shared by
// the whole run. The tests named desktop... use TDesktopServices instead and close its modal boxes
// from a timer.
class CommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TFakeServices> services_;
    // Must go before services_, because the form works through a reference to them. Declaring it
    // second gives that order on destruction, and cleanup() keeps it between tests.
    std::unique_ptr<TForm1> form_;
    // Files written by one test are still there for the next ones. A test that needs a file to be
    // absent must use a name no other test creates, and one that needs known content must write it
    // first.
    QTemporaryDir dir_;

    // Reads the result column from the top, with x1 as the slowest changing variable: for two
    // variables the rows are 00, 01, 10, 11. A cleared grid still has one row, so it yields a list
    // with one empty string, not an empty list.
    QStringList Results() const {
        QStringList cells;
        for (int row = 0; row < form_->StringGrid2->Grid().RowCount(); ++row)
            cells.append(form_->StringGrid2->CellText(0, row));
        return cells;
    }

    // Fills the assignments with Button1 before Button2 computes over them. Key clicks add to the
    // text already in a field, so both fields must be empty when this is called.
    void FillAndCompute(const char* n, const char* formula) {
        QTest::keyClicks(form_->Edit1, QLatin1String(n));
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        QTest::keyClicks(form_->Edit2, QLatin1String(formula));
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        InstallFontSubstitutions();
        // desktopMessageBoxes expects this name as the title of the real message boxes.
        QApplication::setApplicationName(QStringLiteral("Таблица истинности"));
        QVERIFY(dir_.isValid());
    }

    void init() {
        services_ = std::make_unique<TFakeServices>();
        form_ = std::make_unique<TForm1>(*services_);
        form_->show();
        // The visibility checks and the mouse clicks need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    // Without this, init() would replace services_ while the old form still referred to them.
    void cleanup() { form_.reset(); }

    void roundTrip() {
        // ^ is "and", ~ is "equal". Rows 00 and 01 compare 0 with 0 and give 1, row 10 compares 0
        // with 1 and gives 0, row 11 compares 1 with 1 and gives 1.
        FillAndCompute("2", "(x1^x2)~x1");
        QVERIFY(services_->errors.isEmpty());
        QCOMPARE(Results(), QStringList({"1", "1", "0", "1"}));

        const QString file = dir_.filePath(QStringLiteral("round.tabl"));
        services_->saveAnswer = file;
        // The test triggers N6 without opening the menu, so it calls the menu's change handler
        // itself before checking that the item is visible.
        form_->MainMenu1Change();
        QVERIFY(form_->N6->isVisible());
        form_->N6->trigger();
        QVERIFY(QFile::exists(file));

        // Empties the window first, so that whatever is found after the open can only have come
        // from the file.
        form_->N7->trigger();
        QCOMPARE(form_->Edit1->text(), QString());
        QCOMPARE(form_->Edit2->text(), QString());
        QVERIFY(form_->Button1->isHidden());
        QVERIFY(form_->Button2->isHidden());
        QCOMPARE(Results(), QStringList({""}));

        services_->openAnswer = file;
        form_->N5->trigger();
        QVERIFY(services_->errors.isEmpty());
        QCOMPARE(Results(), QStringList({"1", "1", "0", "1"}));
        QCOMPARE(form_->Edit1->text(), QStringLiteral("2"));
        QCOMPARE(form_->Edit2->text(), QStringLiteral("(x1^x2)~x1"));
        QVERIFY(form_->Button1->isVisible());
        QVERIFY(form_->Button2->isVisible());
        // Opening leaves the assignment grid as clearing left it.
        QCOMPARE(form_->StringGrid1->Grid().RowCount(), 1);
        QCOMPARE(form_->StringGrid1->CellText(0, 0), QString());
        // The result grid gets its 2^2 rows from the file although the assignments were not
        // filled.
        QCOMPARE(form_->StringGrid2->Grid().RowCount(), 4);
    }

    void dialogsAreSetUpAndRememberTheName() {
        FillAndCompute("1", "!x1");
        const QString file = dir_.filePath(QStringLiteral("remembered.tabl"));
        services_->saveAnswer = file;
        form_->N6Click();
        // The second save dialog is cancelled, which is enough: the fake records a dialog before
        // answering it, so the entry holds the name the form offered, here the one chosen the
        // first time.
        services_->saveAnswer.reset();
        form_->N6Click();
        QCOMPARE(services_->saveShown.size(), 2);
        const TFileDialog& save = services_->saveShown[1];
        QCOMPARE(save.Title, QStringLiteral("Сохранить в файле"));
        QCOMPARE(save.DefaultExt, QStringLiteral("tabl"));
        QCOMPARE(save.Filter, QString());
        QCOMPARE(save.InitialDir, QDir::currentPath());
        QCOMPARE(save.FileName, file);

        services_->openAnswer = file;
        form_->N5Click();
        // openAnswer is still set, so both opens succeed; the second entry shows the name
        // remembered from the first.
        form_->N5Click();
        const TFileDialog& open = services_->openShown[1];
        QCOMPARE(open.Title, QStringLiteral("Открыть файл"));
        QCOMPARE(open.Filter, QStringLiteral("Файлы таблицы истинности|*.tabl"));
        QCOMPARE(open.InitialDir, QDir::currentPath());
        QCOMPARE(open.FileName, file);
    }

    void cancelledDialogsSayso_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("message");
        QTest::newRow("open") << true << QStringLiteral("Открытие файла остановлено");
        QTest::newRow("save") << false << QStringLiteral("Сохранение файла остановлено");
    }
    void cancelledDialogsSayso() {
        QFETCH(bool, open);
        QFETCH(QString, message);
        // Neither answer is set after init(), so the fake cancels whichever dialog comes up.
        FillAndCompute("2", "x1vx2");
        (open ? form_->N5 : form_->N6)->trigger();
        QCOMPARE(services_->messages, QStringList{message});
        QVERIFY(services_->errors.isEmpty());
        QCOMPARE(Results(), QStringList({"0", "1", "1", "1"}));
        QCOMPARE(form_->Edit1->text(), QStringLiteral("2"));
        QCOMPARE(form_->Edit2->text(), QStringLiteral("x1vx2"));
    }

    void errorsAreShownAndKeepWhatWasDone_data() {
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("openName");  // empty: press Button2 instead of opening
        QTest::addColumn<QString>("error");
        // The text is all digits, but the value is above 2147483647, so the conversion fails as it
        // would for letters.
        QTest::newRow("count too large for 32 bits") << "99999999999"
                                                     << "x1"
                                                     << ""
                                                     << "'99999999999' is not a valid integer value.";
        // No test creates missing.tabl in the shared directory.
        QTest::newRow("missing file") << "2"
                                      << "x1"
                                      << "missing.tabl"
                                      << "File not found.";
    }
    void errorsAreShownAndKeepWhatWasDone() {
        QFETCH(QString, n);
        QFETCH(QString, formula);
        QFETCH(QString, openName);
        QFETCH(QString, error);
        form_->Edit1->setText(n);
        form_->Edit2->setText(formula);
        if (openName.isEmpty()) {
            // An empty open name selects the fill command, which has to convert the count.
            QTest::mouseClick(form_->Button1, Qt::LeftButton);
        } else {
            services_->openAnswer = dir_.filePath(openName);
            form_->N5->trigger();
        }
        QCOMPARE(services_->errors, QStringList{error});
        QCOMPARE(form_->Edit1->text(), n);
        QCOMPARE(form_->Edit2->text(), formula);
        QCOMPARE(form_->StringGrid1->Grid().RowCount(), 1);
        // The program goes on.
        form_->Edit1->setText(QStringLiteral("1"));
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        // One variable gives 2^1 rows, so the fill works again after the error.
        QCOMPARE(form_->StringGrid1->Grid().RowCount(), 2);
    }

    void malformedFormulaKeepsOldResults() {
        FillAndCompute("2", "x1^x2");
        // The closing bracket is missing.
        form_->Edit2->setText(QStringLiteral("(x1^x2"));
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
        QCOMPARE(services_->errors.size(), 1);
        QVERIFY(services_->errors[0].endsWith(u'.'));
        // These are still the values of x1^x2: a compute that fails leaves the previous column in
        // place.
        QCOMPARE(Results(), QStringList({"0", "0", "0", "1"}));
    }

    // Cancel in the middle of a save or an open: no message, and everything
    // as it was before the command.
    void cancelledSaveAndOpenChangeNothing() {
        // 14 variables make 16384 rows, enough for the compute and the save to report progress
        // several times.
        FillAndCompute("14", "x1^x14");
        const QString big = dir_.filePath(QStringLiteral("big.tabl"));
        services_->saveAnswer = big;
        form_->N6->trigger();
        // Exactly two labels: computing and saving each begin a report, filling does not.
        QCOMPARE(services_->progressShown, QStringList({"Вычисление результатов...", "Сохранение файла..."}));
        QVERIFY(services_->stepsSeen > 3);

        const QString old = dir_.filePath(QStringLiteral("old.tabl"));
        {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // The fake counts steps across all reports, so the count restarts here. With cancelAtStep
        // at 2, step 1 returns true (1 < 2) and step 2 returns false.
        services_->stepsSeen = 0;
        services_->cancelAtStep = 2;
        services_->saveAnswer = old;
        form_->N6->trigger();
        // The save stops at the first false and asks no further.
        QCOMPARE(services_->stepsSeen, 2);
        QFile f(old);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        // No temporary file left beside it.
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());

        form_->N7->trigger();
        form_->Edit1->setText(QStringLiteral("2"));
        form_->Button1Click();
        form_->Edit2->setText(QStringLiteral("x2"));
        // Both stepsSeen and cancelAtStep are 2 at this point, so a progress report here would be
        // answered with a cancel. The results expected below need this four-row compute to finish.
        form_->Button2Click();
        services_->stepsSeen = 0;
        services_->openAnswer = big;
        form_->N5->trigger();
        QCOMPARE(services_->stepsSeen, 2);
        QCOMPARE(form_->Edit1->text(), QStringLiteral("2"));
        QCOMPARE(form_->Edit2->text(), QStringLiteral("x2"));
        QCOMPARE(Results(), QStringList({"0", "1", "0", "1"}));
        QVERIFY(services_->errors.isEmpty());
        // Cancelling during the work is silent, unlike cancelling the dialog, which shows a
        // message.
        QVERIFY(services_->messages.isEmpty());
    }

    void savingWithEmptyCountFails() {
        FillAndCompute("2", "x1^x2");
        form_->Edit1->setText(QString());
        const QString file = dir_.filePath(QStringLiteral("empty-count.tabl"));
        services_->saveAnswer = file;
        form_->N6->trigger();
        QCOMPARE(services_->errors, QStringList{"'' is not a valid integer value."});
        // The failed conversion must not leave an empty or partial file behind.
        QVERIFY(!QFile::exists(file));
    }

    // A count that is no integer touches no file, old or new.
    void savingWithBadCountTouchesNoFile() {
        FillAndCompute("2", "x1^x2");
        const QString old = dir_.filePath(QStringLiteral("old.tabl"));
        const QString fresh = dir_.filePath(QStringLiteral("new.tabl"));
        {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // Each text is tried on an existing and on a new file. "2 " shows that a trailing space is
        // refused too, not trimmed.
        for (const char* text : {"", "abc", "2 ", "99999999999"}) {
            for (const QString& file : {old, fresh}) {
                // Leaves just the error of this save for the exact comparison below.
                services_->errors.clear();
                // Typed past the key filter, as a paste would.
                form_->Edit1->setText(QString::fromLatin1(text));
                services_->saveAnswer = file;
                form_->N6->trigger();
                QCOMPARE(services_->errors,
                         QStringList{QStringLiteral("'%1' is not a valid integer value.").arg(QLatin1String(text))});
            }
        }
        QFile f(old);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        QVERIFY(!QFile::exists(fresh));
    }

    // The rows follow one rule: a full stop is added when the last character's code lies above
    // that of '.', 0x2E. So ')' (0x29), ',' (0x2C) and '-' (0x2D) get none, while '/' (0x2F),
    // digits and letters do.
    void errorDisplayText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "File not found"
                                << "File not found.";
        QTest::newRow("digit") << "code 31"
                               << "code 31.";
        QTest::newRow("closing bracket") << "bad (at 3)"
                                         << "bad (at 3)";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("comma") << "a,"
                               << "a,";
        QTest::newRow("minus") << "a-"
                               << "a-";
        QTest::newRow("slash, just after the full stop") << "a/"
                                                         << "a/.";
        QTest::newRow("Cyrillic") << "Ошибка"
                                  << "Ошибка.";
        // 0x88 lies above 0x2E only when the byte is compared as unsigned.
        QTest::newRow("euro sign, byte 0x88") << "5 €"
                                              << "5 €.";
        // '?' is 0x3F, so a stop is added; the substitute serves the decision alone, and the shown
        // text keeps its own character.
        QTest::newRow("outside the code page reads as ?") << "a\u4e00"
                                                          << "a\u4e00.";
        QTest::newRow("empty") << ""
                               << "";
    }
    void errorDisplayText() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorDisplayText(message), shown);
    }

    void desktopMessageBoxes_data() {
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("icon");
        QTest::newRow("error") << true << int(QMessageBox::Critical);
        QTest::newRow("information") << false << int(QMessageBox::NoIcon);
    }
    void desktopMessageBoxes() {
        QFETCH(bool, error);
        QFETCH(int, icon);
        TDesktopServices desktop;
        QString title, text;
        // Not a value of QMessageBox::Icon, so a box that did not appear cannot pass as NoIcon.
        int shownIcon = -1;
        QList<QAbstractButton*> buttons;
        // The call below blocks until its box is closed. The timer, started first, fires inside
        // the box's own event loop, reads it and accepts it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failed check returns from the lambda only, so the values are copied out and
            // compared after the call.
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            shownIcon = box->icon();
            buttons = box->buttons();
            QCOMPARE(box->standardButton(buttons.front()), QMessageBox::Ok);
            box->accept();
        });
        error ? desktop.ShowError(QStringLiteral("File not found.")) : desktop.ShowMessage(QStringLiteral("x"));
        QCOMPARE(title, QStringLiteral("Таблица истинности"));
        QCOMPARE(text, error ? QStringLiteral("File not found.") : QStringLiteral("x"));
        QCOMPARE(shownIcon, icon);
        // The buttons belong to the box, so after the call only their number is used, not the
        // pointers.
        QCOMPARE(buttons.size(), 1);
    }

    void desktopFileDialogs() {
        TDesktopServices desktop;
        // The fields are title, filter, default extension, initial directory and file name.
        TFileDialog save{QStringLiteral("Сохранить в файле"), QString(), QStringLiteral("tabl"), dir_.path(), {}};
        QString title;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            QCOMPARE(box->acceptMode(), QFileDialog::AcceptSave);
            // Compared as QDir, so that two spellings of the same directory count as equal.
            QCOMPARE(QDir(box->directory()), QDir(dir_.path()));
            box->selectFile(QStringLiteral("typed"));
            // accept() is protected in QFileDialog but public in QDialog, hence the cast.
            static_cast<QDialog*>(box)->accept();
        });
        QVERIFY(desktop.ExecuteSave(save));
        QCOMPARE(title, QStringLiteral("Сохранить в файле"));
        // "typed" had no extension, so the default one is appended, and the full path is written
        // back into the struct.
        QCOMPARE(save.FileName, dir_.filePath(QStringLiteral("typed.tabl")));

        // The open dialog filters "*.tabl", offers the last name again; cancelling says no.
        TFileDialog open{QStringLiteral("Открыть файл"),
                         QStringLiteral("Файлы таблицы истинности|*.tabl"),
                         {},
                         QDir::currentPath(),
                         save.FileName};
        QStringList filters, offered;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(box);
            filters = box->nameFilters();
            offered = box->selectedFiles();
            box->reject();
        });
        QVERIFY(!desktop.ExecuteOpen(open));
        // The "text|pattern" form of the filter reaches Qt as "text (pattern)".
        QCOMPARE(filters, QStringList{"Файлы таблицы истинности (*.tabl)"});
        QCOMPARE(offered, QStringList{save.FileName});
        // A cancelled dialog leaves the remembered name alone.
        QCOMPARE(open.FileName, save.FileName);
    }

    void helpAboutAndExit() {
        form_->N3->trigger();
        form_->N4->trigger();
        QCOMPARE(services_->helpShown, 1);
        QCOMPARE(services_->aboutShown, 1);
        form_->N2->trigger();
        // Exit closes the window, but the form object lives on in form_ until cleanup().
        QVERIFY(!form_->isVisible());
    }

    void thirtyVariablesFillComputeAndPaint() {
        FillAndCompute("30", "x1^x30");
        QVERIFY2(services_->errors.isEmpty(), qPrintable(services_->errors.join('\n')));
        // 2^30 is the largest power of two that fits a signed 32-bit row count.
        QCOMPARE(form_->StringGrid1->Grid().RowCount(), 1 << 30);
        form_->StringGrid1->setFocus();
        QTest::keyClick(form_->StringGrid1, Qt::Key_End, Qt::ControlModifier);
        // Called directly instead of waiting for the timer; it brings the row number grid to the
        // place StringGrid1 was scrolled to.
        form_->Timer1Timer();
        const int last = (1 << 30) - 1;
        QCOMPARE(form_->StringGrid2->CellText(0, last), QStringLiteral("1"));
        // The last row has all variables at 1. The row before it differs only in x30, which is 0,
        // so x1^x30 gives 0.
        QCOMPARE(form_->StringGrid2->CellText(0, last - 1), QStringLiteral("0"));
        // Rows are numbered from 1, so index 1073741823 shows 1073741824.
        QCOMPARE(form_->StringGrid4->CellText(0, last), QStringLiteral("1073741824"));
        QVERIFY(form_->StringGrid4->TopRow() > last - 20);
        // Painting must cope with row indexes near 2^30; only the existence of the picture is
        // checked, not its content.
        const QImage shot = form_->grab().toImage();
        QVERIFY(!shot.isNull());
        form_->N7->trigger();
        QCOMPARE(form_->StringGrid1->Grid().RowCount(), 1);
    }
};

QTEST_MAIN(CommandsTest)
#include "CommandsTest.moc"
