// The solution window's save: every format through the one careful writer,
// so links and devices are written through and a failure keeps the old file.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>

#include "FakeServices.h"
#include "engine/TruthError.h"
#include "function/Analysis.h"
#include "function/Partial.h"
#include "solution/Solution.h"
#include "ui/SolutionWindow.h"

namespace truth::ui {

class SolutionSaveTest : public QObject {
    Q_OBJECT

    static QByteArray Read(const QString& path) {
        // A file that cannot be opened reads as empty, so a check of its first bytes fails in the
        // ordinary way.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The message of the error saving throws, empty when none.
    static QString SaveError(const TSolution& s, const QString& path) {
        try {
            // Only TruthError becomes a text; any other exception leaves the helper and fails the
            // test.
            SaveSolution(s, path, QImage());
            return QString();
        } catch (const TruthError& e) {
            return QString::fromUtf8(e.what());
        }
    }

private slots:
    // The methods chosen in the window: the document is the one explain
    // writes with them, it opens at their section, and the save and the
    // copy take it; a partly defined function has no polynomial to choose.
    void methodsChosenInTheWindow() {
        const TBitFunction f = VectorFunction("01101110");
        TFakeServices services;
        TSolutionWindow w(SolveFunction(f), services);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.ZhegalkinMethod->isEnabled() && w.ReducedMethod->isEnabled());
        QCOMPARE(w.ZhegalkinMethod->currentIndex(), 0);
        auto text = [&w] { return w.Text->document()->toPlainText(); };
        // The document explain writes with the same methods, as the window lays it out.
        auto written = [&f](const TSolutionMethods& m) {
            std::ostringstream html;
            TDocumentOptions options;
            options.svgMap = false;
            WriteSolution(html, SolveFunction(f, nullptr, {}, {.methods = m}), TDocumentFormat::Html, options);
            QTextDocument doc;
            doc.setHtml(QString::fromStdString(html.str()));
            return doc.toPlainText();
        };
        QVERIFY(!text().contains(QStringLiteral("неопределённых коэффициентов")));

        w.ZhegalkinMethod->setCurrentIndex(3);
        QVERIFY(w.Solution().coefficients && w.Solution().transform);
        QCOMPARE(text(), written({true, true, true, false, false}));
        QVERIFY(w.Text->verticalScrollBar()->value() > 0);
        QVERIFY(w.Text->textCursor().block().text().startsWith(QStringLiteral("4. Полином Жегалкина")));
        // At the top of the view.
        QVERIFY(w.Text->cursorRect().top() < w.Text->viewport()->height() / 4);

        w.ReducedMethod->setCurrentIndex(3);
        QCOMPARE(text(), written({true, true, true, true, true}));
        QVERIFY(w.Text->textCursor().block().text().endsWith(QStringLiteral("Сокращённая ДНФ методом Блейка")));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString md = dir.filePath(QStringLiteral("solution.md"));
        services.saveAnswer = md;
        w.Save();
        QVERIFY(services.errors.isEmpty());
        QVERIFY(Read(md).contains("Сокращённая ДНФ методом Нельсона"));

        w.ZhegalkinMethod->setCurrentIndex(1);
        w.ReducedMethod->setCurrentIndex(0);
        QCOMPARE(text(), written({false, true, false, false, false}));
        QVERIFY(!w.Solution().transform && !w.Solution().blake && !w.Solution().nelson);

        TSolutionWindow partial(SolveFunction(PartialVectorFunction("1-0-01-1")), services);
        QVERIFY(!partial.ZhegalkinMethod->isEnabled());
        partial.ReducedMethod->setCurrentIndex(1);
        QVERIFY(partial.Text->document()->toPlainText().contains(
            QStringLiteral("Сокращённая ДНФ доопределения единицами на неопределённых наборах")));
    }

    // The basis chosen in the window: the document is the one explain
    // writes with --basis and --circuit basis, it opens at the section, the
    // save and the copy take it, and "нет" gives back the circuit of the
    // minimal DNF; a partly defined function has no basis to choose.
    void basisChosenInTheWindow() {
        const TBitFunction f = VectorFunction("01101110");
        TFakeServices services;
        TSolutionWindow w(SolveFunction(f), services);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.BasisList->isEnabled());
        QStringList items;
        for (int i = 0; i < w.BasisList->count(); ++i) items << w.BasisList->itemText(i);
        QCOMPARE(items,
                 QStringList({QStringLiteral("нет"),
                              QStringLiteral("{|}"),
                              QStringLiteral("{↓}"),
                              QStringLiteral("{∧, ¬}"),
                              QStringLiteral("{∨, ¬}"),
                              QStringLiteral("{→, ¬}"),
                              QStringLiteral("{→, 0}"),
                              QStringLiteral("{⊕, ∧, 1}")}));
        QCOMPARE(w.BasisList->currentIndex(), 0);
        auto text = [&w] { return w.Text->document()->toPlainText(); };
        auto written = [&f](std::optional<TBasis> basis) {
            TSolution s = SolveFunction(f, nullptr, {}, {.basis = basis});
            if (basis) s.circuit = SolutionCircuit(s, TCircuitForm::Basis);
            std::ostringstream html;
            TDocumentOptions options;
            options.svgMap = false;
            WriteSolution(html, s, TDocumentFormat::Html, options);
            QTextDocument doc;
            doc.setHtml(QString::fromStdString(html.str()));
            return doc.toPlainText();
        };
        const QString plain = text();
        QVERIFY(!plain.contains(QStringLiteral("Выражение в базисе")));

        w.BasisList->setCurrentIndex(6);
        QVERIFY(w.Solution().express && w.Solution().express->basis == TBasis::ImpZero);
        QCOMPARE(text(), written(TBasis::ImpZero));
        QVERIFY(text().contains(QStringLiteral("Схема для выражения в базисе {→, 0}")));
        QVERIFY(w.Text->textCursor().block().text().contains(QStringLiteral("Выражение в базисе {→, 0}")));
        QVERIFY(w.Text->cursorRect().top() < w.Text->viewport()->height() / 4);
        // The picture is the expression's circuit.
        const QImage image = w.Text->document()
                                 ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("circuit.png")))
                                 .value<QImage>();
        const TCircuitLayout layout = SolutionCircuitLayout(w.Solution());
        QCOMPARE(image.size(),
                 QSize(static_cast<int>(std::ceil(layout.width * 2)), static_cast<int>(std::ceil(layout.height * 2))));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString md = dir.filePath(QStringLiteral("solution.md"));
        services.saveAnswer = md;
        w.Save();
        QVERIFY(services.errors.isEmpty());
        QVERIFY(Read(md).contains("Выражение в базисе {→, 0}"));
        w.Copy();
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("Выражение в базисе {→, 0}")));

        w.BasisList->setCurrentIndex(7);
        QCOMPARE(text(), written(TBasis::Zhegalkin));
        w.BasisList->setCurrentIndex(0);
        QCOMPARE(text(), plain);
        QVERIFY(!w.Solution().express && w.Solution().circuit->form == TCircuitForm::Dnf);

        TSolutionWindow partial(SolveFunction(PartialVectorFunction("1-0-01-1")), services);
        QVERIFY(!partial.BasisList->isEnabled());
#ifdef TRUTHTABLE_PNG_DIR
        // The window's page with each basis section, for a look, at three, four and six variables.
        const std::pair<const char*, TBasis> looks[] = {
            {"01101110", TBasis::Sheffer},
            {"0110100110010111", TBasis::ImpZero},
            {"0011001100111000100001011111101000101111111010101001100110101001", TBasis::Zhegalkin}};
        for (const auto& [vector, basis] : looks) {
            TSolutionWindow look(SolveFunction(VectorFunction(vector)), services);
            look.resize(900, 700);
            look.show();
            QCoreApplication::processEvents();
            look.BasisList->setCurrentIndex(static_cast<int>(basis) + 1);
            QCoreApplication::processEvents();
            const QString name = QStringLiteral(TRUTHTABLE_PNG_DIR "/solution-basis-%1").arg(std::strlen(vector));
            look.grab().save(name + QStringLiteral(".png"));
            SaveSolution(look.Solution(), name + QStringLiteral(".pdf"), QImage());
        }
#endif
    }

    // Both maps as the window draws them, each once: the window shows the
    // CNF's map as a picture like the DNF's, and its PDF has each picture
    // once and no table of either map beside it.
    void mapsShownOnce() {
        QString vector;
        for (int k = 0; k < 16; ++k) vector += QStringLiteral("0110");
        const TSolution s = SolveFunction(VectorFunction(vector.toStdString()));
        TFakeServices services;
        TSolutionWindow w(s, services);
        QTextDocument& doc = *w.Text->document();
        for (const char* name : {"karnaugh.png", "karnaugh-cnf.png", "circuit.png"}) {
            const QImage image =
                doc.resource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(name))).value<QImage>();
            QVERIFY2(!image.isNull(), name);
            QVERIFY2(image.width() > 100 && image.height() > 100, name);
            QCOMPARE(doc.toHtml().count(QString::fromLatin1(name)), 1);
        }
        // The map's corner "x1x2x3 \ x4x5x6" would be the table's.
        QVERIFY(!doc.toPlainText().contains(QStringLiteral(" \\ ")));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("solution.pdf"));
        SaveSolution(s, pdf, QImage());
        const QByteArray bytes = Read(pdf);
        QVERIFY(bytes.startsWith("%PDF-"));
        QCOMPARE(bytes.count("/Subtype /Image"), 3);  // the two maps and the circuit
    }

    // The circuit's section shows its picture, drawn from the layout the
    // documents draw, and the PDF has it; a circuit too large for a
    // picture has the sentence that says so and no picture.
    void circuitShown() {
        const TSolution s = SolveFormula(3, "(x1vx2)^!x3");
        TFakeServices services;
        TSolutionWindow w(s, services);
        QTextDocument& doc = *w.Text->document();
        QVERIFY(doc.toPlainText().contains(QStringLiteral("11. Схема из функциональных элементов")));
        QVERIFY(doc.toPlainText().contains(QStringLiteral("Схема для минимальной ДНФ: 4 элемента, глубина 3.")));
        const QImage image =
            doc.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("circuit.png"))).value<QImage>();
        const TCircuitLayout layout = SolutionCircuitLayout(s);
        QCOMPARE(image.size(),
                 QSize(static_cast<int>(std::ceil(layout.width * 2)), static_cast<int>(std::ceil(layout.height * 2))));
        // The top side of every box's outline is dark.
        for (const TCircuitBox& b : layout.boxes)
            if (b.gate)
                QVERIFY(qGray(image.pixel(static_cast<int>(2 * b.x + b.width), static_cast<int>(2 * b.y))) < 128);
#ifdef TRUTHTABLE_PNG_DIR
        w.resize(900, 700);
        w.show();
        QCoreApplication::processEvents();
        w.Text->moveCursor(QTextCursor::End);
        w.Text->ensureCursorVisible();
        QCoreApplication::processEvents();
        w.grab().save(QStringLiteral(TRUTHTABLE_PNG_DIR "/solution-circuit.png"));
        // The printed page as the window saves it, for a look, at three and four variables.
        SaveSolution(s, QStringLiteral(TRUTHTABLE_PNG_DIR "/solution-circuit-3.pdf"), QImage());
        SaveSolution(SolveFunction(VectorFunction("0110100110010110")),
                     QStringLiteral(TRUTHTABLE_PNG_DIR "/solution-circuit-4.pdf"),
                     QImage());
#endif

        // Six variables, 32 products: too large for a picture.
        std::string parity;
        for (int r = 0; r < 64; ++r) parity += std::popcount(static_cast<unsigned>(r)) % 2 ? '1' : '0';
        const TSolution big = SolveFunction(VectorFunction(parity));
        QVERIFY(!SolutionCircuitLayout(big).fits);
        TSolutionWindow bigWindow(big, services);
        QVERIFY(bigWindow.Text->document()->toPlainText().contains(QStringLiteral("слишком велика для рисунка")));
        QVERIFY(!bigWindow.Text->document()->toHtml().contains(QStringLiteral("circuit.png")));
    }

    // Both maps reach the PDF however the pages fall: solutions of many
    // lengths, each with its two maps.
    void mapsInThePdfWhereverThePagesFall() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The first had its CNF map dropped from the last page.
        std::vector<std::string> vectors = {"0111010011011000100000101000001101010011010100011101101101000100"};
        std::mt19937_64 random(2027);
        for (int k = 0; k < 5; ++k) {
            std::string vector;
            for (int r = 0; r < (1 << (4 + k % 3)); ++r) vector += static_cast<char>('0' + (random() & 1));
            vector[0] = '0';
            vector[1] = '1';
            vectors.push_back(vector);
        }
        for (const std::string& vector : vectors) {
            const QString pdf = dir.filePath(QStringLiteral("solution.pdf"));
            const TSolution s = SolveFunction(VectorFunction(vector));
            SaveSolution(s, pdf, QImage());
            const int circuit = SolutionCircuitLayout(s).fits ? 1 : 0;
            QVERIFY2(Read(pdf).count("/Subtype /Image") == 2 + circuit, vector.c_str());
        }
    }

    // However the pages fall, no row of a table is cut by a page's end:
    // the witnesses of Post's classes, the long rows of the CNF's table.
    void rowsKeptWholeOnPages() {
        QString vector;
        for (int k = 0; k < 16; ++k) vector += QStringLiteral("0110");
        const TSolution s = SolveFunction(VectorFunction(vector.toStdString()));
        TDocumentOptions options;
        options.svgMap = false;
        std::ostringstream html;
        WriteSolution(html, s, TDocumentFormat::Html, options);
        int moved = 0;
        for (const qreal height : {300.0, 417.0, 555.0, 733.0, 1000.0}) {
            QTextDocument doc;
            doc.setHtml(QString::fromStdString(html.str()));
            doc.setPageSize(QSizeF(500, height));
            const int before = doc.pageCount();
            KeepRowsWhole(doc);
            moved += doc.pageCount() - before;
            QAbstractTextDocumentLayout& layout = *doc.documentLayout();
            for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
                auto* table = qobject_cast<QTextTable*>(frame);
                if (!table) continue;
                for (int r = 0; r < table->rows(); ++r)
                    for (int c = 0; c < table->columns(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        const QRectF first = layout.blockBoundingRect(cell.firstCursorPosition().block());
                        const QRectF last = layout.blockBoundingRect(cell.lastCursorPosition().block());
                        QVERIFY2(std::floor(first.top() / height) == std::floor((last.bottom() - 0.5) / height),
                                 qPrintable(QStringLiteral("page height %1, row %2: %3")
                                                .arg(height)
                                                .arg(r)
                                                .arg(cell.firstCursorPosition().block().text())));
                    }
            }
        }
        QVERIFY(moved > 0);
    }

    // Laid out on the saved PDF's page, no table cell breaks a word: a line
    // of a cell begins only after a blank, however many columns the table
    // has besides its wrapped one (the decomposition's has four). Only a
    // vector of values, which can be wider than the page leaves it (32
    // values beside a cofactor's formula), may run on to the next line.
    void noWordBrokenInTheTables() {
        const TSolution solutions[] = {
            SolveFormula(4, "(x1vx2)>(!x3+x4)", nullptr, {.decompose = {1, 3}, .methods = {}}),
            SolveFormula(6, "((x1vx2)>(!x3+(x4^x5)))~x6"),
            SolveFunction(PartialVectorFunction("1-0-01-1"), nullptr, {}, {.decompose = {1, 2, 3}, .methods = {}}),
            SolveFunction(
                VectorFunction("01101001100101101110100010010111"), nullptr, {}, {.decompose = {2, 5}, .methods = {}}),
            SolveFormula(2, "x1>x2"),
            SolveFunction(PartialVectorFunction("1-0--11-0110-0-1"), nullptr, {}, {.decompose = {4}, .methods = {}}),
            SolveFunction(VectorFunction("0110100110010110111010001001011101101001100101101110100010010110"),
                          nullptr,
                          {},
                          {.decompose = {1, 2}, .methods = {}}),
        };
        for (const TSolution& s : solutions) {
            TDocumentOptions options;
            options.svgMap = false;
            std::ostringstream html;
            WriteSolution(html, s, TDocumentFormat::Html, options);
            QTextDocument doc;
            doc.setHtml(QString::fromStdString(html.str()));
            // A4 less margins of 15 mm, at 96 dpi, as SaveSolution lays it out.
            doc.setPageSize(QSizeF(180 / 25.4 * 96, 267 / 25.4 * 96));
            doc.documentLayout();
            for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
                auto* table = qobject_cast<QTextTable*>(frame);
                if (!table) continue;
                for (int r = 0; r < table->rows(); ++r)
                    for (int c = 0; c < table->columns(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        for (QTextBlock b = cell.firstCursorPosition().block();
                             b.isValid() && b.position() <= cell.lastCursorPosition().position();
                             b = b.next()) {
                            const QString text = b.text();
                            for (int i = 1; i < b.layout()->lineCount(); ++i) {
                                const int at = b.layout()->lineAt(i).textStart();
                                const bool vector = !text.isEmpty() && text.count(QLatin1Char('0')) +
                                                                               text.count(QLatin1Char('1')) +
                                                                               text.count(QChar(0x2013)) ==
                                                                           text.size();
                                QVERIFY2((at > 0 && (text[at - 1].isSpace() || text[at].isSpace())) || vector,
                                         qPrintable(QStringLiteral("%1, row %2: «%3» broken at %4")
                                                        .arg(QString::fromStdString(s.vector))
                                                        .arg(r)
                                                        .arg(text)
                                                        .arg(at)));
                            }
                        }
                    }
            }
        }
    }

    void linksDevicesAndFailures() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const TSolution s = SolveFormula(3, "x1>x2>x3");
        const QString real = dir.filePath(QStringLiteral("real.html"));
        const QString link = dir.filePath(QStringLiteral("link.html"));
        // The temporary QFile closes at the end of the statement and leaves an empty file for the
        // link to point to.
        QVERIFY(QFile(real).open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(real, link));
        for (const char* name : {"link.html", "link.pdf"}) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            // real.pdf does not exist yet, so this link dangles and the save has to create its
            // target.
            if (path.endsWith(QLatin1String(".pdf"))) QVERIFY(QFile::link(dir.filePath("real.pdf"), path));
            QCOMPARE(SaveError(s, path), QString());
            QVERIFY(QFileInfo(path).isSymLink());
        }
        QVERIFY(Read(real).startsWith("<"));
        QVERIFY(Read(dir.filePath("real.pdf")).startsWith("%PDF-"));

        const QString node = dir.filePath(QStringLiteral("nulldev.md"));
        // Making a device node takes privileges; where mknod fails, this part is passed over.
        if (mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
            QCOMPARE(SaveError(s, node), QString());
            struct stat st {};
            // Still a character device: the save wrote into the node and did not put a regular
            // file in its place.
            QVERIFY(stat(QFile::encodeName(node).constData(), &st) == 0 && S_ISCHR(st.st_mode));
        }

        // Failures: the window's message, the old file as it was, nothing left beside it.
        const QByteArray old = Read(real);
        // Writing to this device reports a full disk. The next two paths are a folder and a file
        // in a folder that does not exist.
        QCOMPARE(SaveError(s, QStringLiteral("/dev/full")), QStringLiteral("Не удалось сохранить решение: Disk full"));
        QCOMPARE(SaveError(s, dir.path()), QStringLiteral("Не удалось сохранить решение: File access denied"));
        QCOMPARE(SaveError(s, dir.filePath(QStringLiteral("no/such.html"))),
                 QStringLiteral("Не удалось сохранить решение: Invalid filename"));
        QCOMPARE(Read(real), old);
        // Hidden entries are listed too, so a leftover whose name begins with a dot is also found.
        const QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : names) QVERIFY2(!name.endsWith(QLatin1String(".tmp")), qPrintable(name));
    }
};

}  // namespace truth::ui

QTEST_MAIN(truth::ui::SolutionSaveTest)
#include "SolutionSaveTest.moc"
