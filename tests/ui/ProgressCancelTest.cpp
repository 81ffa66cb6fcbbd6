// The analysis's progress dialog through the desktop services, with the
// machine loaded by two busy processes beside the test: the dialog shows
// and paints, and a click on Отмена at any moment while it is visible stops
// the analysis and opens nothing.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <random>
#include <vector>

#include "tests/ui/QueuedClick.h"
#include "ui/AnalysisWindow.h"
#include "ui/DesktopServices.h"
#include "ui/Look.h"
#include "ui/Unit1.h"
#include "ui/VectorDialog.h"

using namespace truth;
using namespace truth::ui;
using truth::test::PostClick;
using truth::test::VisibleProgress;

namespace {

// The desktop's services, but the vector dialog answers with `vector` and
// the windows are counted instead of shown.
class TCountingServices : public TDesktopServices {
public:
    QString vector;
    int analyses = 0;
    QStringList said;
    bool ExecuteVector(TVectorDialog& dialog) override {
        dialog.VectorEdit->setText(vector);
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    }
    void ShowAnalysis(TAnalysisWindow&) override { ++analyses; }
    void ShowMessage(const QString& text) override { said.append(text); }
    void ShowError(const QString& text) override { said.append(text); }
};

// Paint events of progress dialogs.
class TPaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<QProgressDialog*>(watched)) painted = true;
        return false;
    }
};

}  // namespace

class ProgressCancelTest : public QObject {
    Q_OBJECT

    std::vector<std::unique_ptr<QProcess>> load_;

private slots:
    void initTestCase() {
        InstallFontSubstitutions();
        QApplication::setApplicationName(QStringLiteral("Таблица истинности"));
        for (int i = 0; i < 2; ++i) {
            auto busy = std::make_unique<QProcess>();
            busy->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            QVERIFY(busy->waitForStarted());
            load_.push_back(std::move(busy));
        }
    }

    void cleanupTestCase() {
        for (auto& busy : load_) {
            busy->kill();
            busy->waitForFinished();
        }
        load_.clear();
    }

    // A random function of twelve variables, whose minimal forms take their
    // whole time limit: Отмена clicked at once and later while it runs.
    void cancelAtAnyMomentOpensNothing_data() {
        QTest::addColumn<int>("clickAfterMs");  // after the dialog shows
        for (int ms : {0, 40, 150, 400, 900}) QTest::newRow(qPrintable(QStringLiteral("%1 ms").arg(ms))) << ms;
    }
    void cancelAtAnyMomentOpensNothing() {
        QFETCH(int, clickAfterMs);
        TCountingServices services;
        std::mt19937 random(12);
        for (int r = 0; r < 4096; ++r) services.vector += (random() & 1) ? u'1' : u'0';
        TForm1 form(services);
        TPaintWatch paints;
        qApp->installEventFilter(&paints);

        QElapsedTimer sinceCommand, sinceShown, sinceClick;
        qint64 shownMs = -1;
        bool clicked = false, paintedFirst = false;
        QTimer watch;
        watch.setInterval(2);
        connect(&watch, &QTimer::timeout, this, [&] {
            QProgressDialog* dialog = VisibleProgress();
            if (clicked || !dialog) return;
            if (shownMs < 0) {
                shownMs = sinceCommand.elapsed();
                sinceShown.start();
            }
            if (sinceShown.elapsed() < clickAfterMs) return;
            paintedFirst = paints.painted;
            clicked = true;
            sinceClick.start();
            PostClick(dialog->findChild<QPushButton*>());
        });
        watch.start();
        sinceCommand.start();
        form.N11->trigger();
        const qint64 stoppedMs = clicked ? sinceClick.elapsed() : -1;
        watch.stop();
        qApp->removeEventFilter(&paints);
        qInfo("shown after %lld ms, stopped %lld ms after the click", shownMs, stoppedMs);

        QVERIFY2(clicked, "the dialog was not seen while the analysis ran");
        QVERIFY(paintedFirst);
        QCOMPARE(services.analyses, 0);
        QVERIFY2(services.said.isEmpty(), qPrintable(services.said.join('\n')));
        QVERIFY(!VisibleProgress());
    }
};

QTEST_MAIN(ProgressCancelTest)
#include "ProgressCancelTest.moc"
