// The menu bar with the keyboard, a file named at start-up, the number
// tooltips, message boxes wide enough for their caption and Qt's Russian
// texts; driven through real key and mouse events on the window.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include "files/TableFile.h"
#include "tests/ui/FakeServices.h"
#include "ui/DesktopServices.h"
#include "ui/Look.h"
#include "ui/QtTranslations.h"
#include "ui/StartupFile.h"
#include "ui/TextGridView.h"
#include "ui/Unit1.h"

using namespace truth;
using namespace truth::ui;

class DesktopPolishTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TFakeServices> fake_;
    std::unique_ptr<TPresetOpenServices> services_;
    std::unique_ptr<TForm1> form_;
    QTemporaryDir dir_;

    QMenuBar* Bar() const { return form_->menuBar(); }

    // A key as the user types it: to the open drop-down, else to the window.
    void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup->windowHandle() : form_->windowHandle(), key, modifiers);
        QApplication::processEvents();
    }

    void PressAlt() {
        QTest::keyPress(form_->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(form_->windowHandle(), Qt::Key_Alt);
        QApplication::processEvents();
    }

    void OpenFileMenuWithMouse() {
        QTest::mouseClick(Bar(), Qt::LeftButton, {}, Bar()->actionGeometry(form_->N1->menuAction()).center());
        QTRY_VERIFY(form_->N1->isVisible());
    }

    // Saves N = 2, (x1^x2)~x1 with results 1, 1, 0, 1.
    QString SavedTable() {
        TTruthWorkspace ws;
        FillTable(ws, 2);
        for (int r = 0; r < 4; ++r) ws.StringGrid2.SetCells(0, r, r == 2 ? "0" : "1");
        const QString path = dir_.filePath(QStringLiteral("t.tabl"));
        SaveTableFile(QFile::encodeName(path).toStdString(), "(x1^x2)~x1", 2, ws);
        return path;
    }

private slots:
    void initTestCase() {
        InstallFontSubstitutions();
        QApplication::setApplicationName(QStringLiteral("Таблица истинности"));
        QVERIFY(dir_.isValid());
    }

    void init() {
        fake_ = std::make_unique<TFakeServices>();
        services_ = std::make_unique<TPresetOpenServices>(*fake_);
        form_ = std::make_unique<TForm1>(*services_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QCOMPARE(form_->focusWidget(), form_->Edit1);
    }

    void cleanup() { form_.reset(); }

    // From a drop-down opened with the mouse, → onto "Справка" leaves the
    // keys with the menu bar: a digit does not reach Edit1, ← and → move,
    // Escape gives the keyboard back, Enter chooses.
    void arrowFromDropDownKeepsTheKeysOnTheBar() {
        QTest::keyClicks(form_->Edit1, QStringLiteral("1"));
        OpenFileMenuWithMouse();
        Type(Qt::Key_Right);
        QVERIFY(!form_->N1->isVisible());
        QCOMPARE(Bar()->activeAction(), form_->N3);
        QTRY_COMPARE(form_->focusWidget(), Bar());
        Type(Qt::Key_7);
        QCOMPARE(form_->Edit1->text(), QStringLiteral("1"));
        Type(Qt::Key_Right);
        QCOMPARE(Bar()->activeAction(), form_->N4);
        Type(Qt::Key_Left);
        QCOMPARE(Bar()->activeAction(), form_->N3);
        Type(Qt::Key_Return);
        QCOMPARE(fake_->helpShown, 1);
        QTRY_COMPARE(form_->focusWidget(), form_->Edit1);
        QCOMPARE(Bar()->activeAction(), nullptr);

        OpenFileMenuWithMouse();
        Type(Qt::Key_Right);
        QTRY_COMPARE(form_->focusWidget(), Bar());
        Type(Qt::Key_Escape);
        QCOMPARE(Bar()->activeAction(), nullptr);
        QTRY_COMPARE(form_->focusWidget(), form_->Edit1);
        Type(Qt::Key_7);
        QCOMPARE(form_->Edit1->text(), QStringLiteral("17"));
        QCOMPARE(fake_->helpShown, 1);
        QCOMPARE(fake_->aboutShown, 0);
    }

    // Alt alone and F10 activate the bar with "Файл" highlighted; letters then
    // choose on the bar, and the same key again leaves it.
    void altAndF10ActivateTheBarOnItsFirstItem_data() {
        QTest::addColumn<bool>("f10");
        QTest::newRow("Alt") << false;
        QTest::newRow("F10") << true;
    }
    void altAndF10ActivateTheBarOnItsFirstItem() {
        QFETCH(bool, f10);
        auto activate = [&] { f10 ? Type(Qt::Key_F10) : PressAlt(); };
        activate();
        QCOMPARE(Bar()->activeAction(), form_->N1->menuAction());
        QCOMPARE(form_->focusWidget(), Bar());
        QVERIFY(!form_->N1->isVisible());
        // ... and drawn highlighted, which the style does only for open items.
        const QImage bar = Bar()->grab().toImage();
        const QRect item = Bar()->actionGeometry(form_->N1->menuAction());
        const QColor highlight = Bar()->palette().color(QPalette::Highlight);
        QVERIFY(bar.pixelColor(item.left() + 3, item.center().y()) == highlight ||
                bar.pixelColor(item.center().x(), item.top() + 3) == highlight);
        activate();
        QCOMPARE(Bar()->activeAction(), nullptr);
        QCOMPARE(form_->focusWidget(), form_->Edit1);

        // A letter chooses on the bar: "О" is "Об Авторе" alone.
        activate();
        QKeyEvent letterO(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("о"));
        QApplication::sendEvent(form_->focusWidget(), &letterO);
        QCOMPARE(fake_->aboutShown, 1);
        QCOMPARE(form_->focusWidget(), form_->Edit1);

        // ↓ opens the drop-down, whose items answer the keys.
        activate();
        Type(Qt::Key_Down);
        QTRY_VERIFY(form_->N1->isVisible());
        QCOMPARE(form_->N1->activeAction(), form_->N7);
        Type(Qt::Key_Escape);
        Type(Qt::Key_Escape);
        QVERIFY(!form_->N1->isVisible());
        QCOMPARE(form_->focusWidget(), form_->Edit1);
    }

    // "А" is the fourth item's letter alone: it opens "Анализ" on the bar, and
    // "ф" there chooses "Функция по вектору...".
    void letterOpensTheAnalysisMenu() {
        Type(Qt::Key_F10);
        QKeyEvent letterA(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("а"));
        QApplication::sendEvent(form_->focusWidget(), &letterA);
        QTRY_VERIFY(form_->N9->isVisible());
        QCOMPARE(Bar()->activeAction(), form_->N9->menuAction());
        QCOMPARE(form_->N9->activeAction(), form_->N10);
        QKeyEvent letterF(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ф"));
        QApplication::sendEvent(form_->N9, &letterF);
        QTRY_COMPARE(fake_->vectorShown, 1);
        QVERIFY(!form_->N9->isVisible());
        QCOMPARE(fake_->aboutShown + fake_->helpShown, 0);
    }

    // "truthtable FILE.tabl" runs the Open command on the file: no dialog,
    // fields, results and buttons as after the dialog, and the dialog offers
    // the name next time. A file that cannot be opened shows the error box
    // and leaves the window empty; no argument changes nothing.
    void fileNamedAtStartOpensLikeTheOpenCommand() {
        const QString path = SavedTable();
        OpenFileFromArguments(*form_, *services_, {QStringLiteral("truthtable"), path});
        QVERIFY(fake_->openShown.isEmpty());
        QVERIFY2(fake_->errors.isEmpty(), qPrintable(fake_->errors.join('\n')));
        QCOMPARE(form_->Edit1->text(), QStringLiteral("2"));
        QCOMPARE(form_->Edit2->text(), QStringLiteral("(x1^x2)~x1"));
        QVERIFY(form_->Button1->isVisibleTo(form_.get()));
        QVERIFY(form_->Button2->isVisibleTo(form_.get()));
        QStringList results;
        for (int r = 0; r < form_->StringGrid2->Grid().RowCount(); ++r)
            results.append(form_->StringGrid2->CellText(0, r));
        QCOMPARE(results, QStringList({"1", "1", "0", "1"}));
        QCOMPARE(form_->StringGrid1->Grid().RowCount(), 1);  // as Open: no fill

        form_->N5->trigger();  // the next Open shows the dialog, offering the name
        QCOMPARE(fake_->openShown.size(), 1);
        QCOMPARE(fake_->openShown.front().FileName, path);
        QCOMPARE(fake_->openShown.front().Title, QStringLiteral("Открыть файл"));
    }

    void unopenableFileAtStartShowsTheErrorAndStartsEmpty_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << "none.tabl"
                                 << "File not found.";
        QTest::newRow("no folder") << "nodir/a.tabl"
                                   << "Invalid filename.";
        QTest::newRow("short") << "short.tabl"
                               << "Read beyond end of file.";
    }
    void unopenableFileAtStartShowsTheErrorAndStartsEmpty() {
        QFETCH(QString, name);
        QFETCH(QString, error);
        QFile shortFile(dir_.filePath(QStringLiteral("short.tabl")));
        QVERIFY(shortFile.open(QIODevice::WriteOnly));
        shortFile.write(QByteArray(100, 'x'));
        shortFile.close();
        OpenFileFromArguments(*form_, *services_, {QStringLiteral("truthtable"), dir_.filePath(name)});
        QCOMPARE(fake_->errors, QStringList{error});
        QVERIFY(fake_->openShown.isEmpty());
        QVERIFY(form_->Edit1->text().isEmpty());
        QVERIFY(form_->Edit2->text().isEmpty());
        QVERIFY(form_->Button1->isHidden());
        QVERIFY(form_->Button2->isHidden());
        QCOMPARE(form_->StringGrid2->Grid().RowCount(), 1);
        QVERIFY(form_->StringGrid2->CellText(0, 0).isEmpty());

        OpenFileFromArguments(*form_, *services_, {QStringLiteral("truthtable")});
        QCOMPARE(fake_->errors.size(), 1);
        QVERIFY(fake_->openShown.isEmpty());
    }

    // The program's own arguments: help and version before anything else,
    // an unknown option or a second file is an error, "--" ends the options
    // so that a name starting with "-" is a file.
    void startupArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("inMessage");
        QTest::newRow("none") << QStringList{} << int(TStartup::Run) << QString() << QString();
        QTest::newRow("file") << QStringList{"a.tabl"} << int(TStartup::Run) << "a.tabl" << QString();
        QTest::newRow("help") << QStringList{"--help"} << int(TStartup::Help) << QString() << QString();
        QTest::newRow("-h after file") << QStringList{"a.tabl", "-h"} << int(TStartup::Help) << QString() << QString();
        QTest::newRow("version after bad")
            << QStringList{"--bad", "--version"} << int(TStartup::Version) << QString() << QString();
        QTest::newRow("unknown") << QStringList{"--bad"} << int(TStartup::Error) << QString() << "--bad";
        QTest::newRow("dash file") << QStringList{"--", "--help"} << int(TStartup::Run) << "--help" << QString();
        QTest::newRow("lone dash") << QStringList{"-"} << int(TStartup::Run) << "-" << QString();
        QTest::newRow("two files") << QStringList{"a.tabl", "b.tabl"} << int(TStartup::Error) << QString() << "b.tabl";
        QTest::newRow("toolkit options")
            << QStringList{"-platform", "offscreen", "--style=Fusion", "-reverse", "a.tabl"} << int(TStartup::Run)
            << "a.tabl" << QString();
    }
    void startupArguments() {
        QFETCH(QStringList, args);
        QFETCH(int, action);
        QFETCH(QString, file);
        QFETCH(QString, inMessage);
        args.prepend(QStringLiteral("truthtable"));
        const TStartup s = ParseStartupArguments(args);
        QCOMPARE(int(s.action), action);
        QCOMPARE(s.file, file);
        if (!inMessage.isEmpty()) QVERIFY2(s.message.contains(inMessage), qPrintable(s.message));

        // Only a Run with a file opens anything.
        OpenFileFromArguments(*form_, *services_, args);
        QCOMPARE(fake_->errors.size(), file.isEmpty() ? 0 : 1);
        QVERIFY(fake_->openShown.isEmpty());
    }

    // From N = 20 the row numbers are cut and the column numbers half hidden;
    // resting the pointer on one shows the whole number.
    void numberCellsShowTheirNumberInATooltip() {
        form_->Edit1->setText(QStringLiteral("20"));
        form_->Button1Click();
        QVERIFY(fake_->errors.isEmpty());
        form_->StringGrid1->verticalScrollBar()->setValue(form_->StringGrid1->MaxTopRow());
        form_->Timer1Timer();
        auto tipAt = [](TTextGridView* grid, QPoint pos) {
            const QString before = QStringLiteral("none");
            QToolTip::showText(grid->viewport()->mapToGlobal(pos), before, grid->viewport());
            QHelpEvent help(QEvent::ToolTip, pos, grid->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(grid->viewport(), &help);
            return QToolTip::isVisible() && QToolTip::text() != before ? QToolTip::text() : QString();
        };
        const int lastRowY = (form_->StringGrid1->VisibleRowCount() - 1) * 21 + 5;
        QCOMPARE(tipAt(form_->StringGrid4, {5, lastRowY}), QStringLiteral("1048576"));
        QCOMPARE(tipAt(form_->StringGrid3, {5, 5}), QString::number(form_->StringGrid1->MaxTopRow() + 1));
        form_->StringGrid5->horizontalScrollBar()->setValue(form_->StringGrid5->horizontalScrollBar()->maximum());
        const int lastCol = 19 - form_->StringGrid5->LeftCol();
        QCOMPARE(tipAt(form_->StringGrid5, {lastCol * 21 + 5, 3}), QStringLiteral("20"));
        // Beyond the cells, and in the other grids, no tooltip.
        QCOMPARE(tipAt(form_->StringGrid4, {5, 5000}), QString());
        QCOMPARE(tipAt(form_->StringGrid1, {5, 5}), QString());
    }

    // A short message must not cut "Таблица истинности" in the title bar.
    void messageBoxesAreWideEnoughForTheirCaption() {
        TDesktopServices desktop;
        int width = 0, needed = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            width = box->width();
            needed = CaptionWidth(*box);
            box->accept();
        });
        desktop.ShowMessage(QStringLiteral("x"));
        QVERIFY(needed > QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Таблица истинности")));
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    void qtTextsAreRussian() {
        QVERIFY(InstallQtTranslations(*qApp));
        // The file dialog's labels and buttons, the edit fields' context menu
        const char* const texts[][2] = {{"QFileDialog", "Look in:"},
                                        {"QFileDialog", "File &name:"},
                                        {"QFileDialog", "Files of type:"},
                                        {"QPlatformTheme", "Cancel"},
                                        {"QLineEdit", "&Paste"}};
        for (const auto& [context, text] : texts) {
            const QString shown = QCoreApplication::translate(context, text);
            QVERIFY2(shown != QLatin1String(text), text);
        }
    }
};

QTEST_MAIN(DesktopPolishTest)
#include "DesktopPolishTest.moc"
