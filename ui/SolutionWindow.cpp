/*
 * Shows a worked solution as a rich-text document in a dialog, and saves it to a file or copies it
 * to the clipboard. The solution is written out as text; for the screen or a PDF that text is
 * HTML, set into a Qt document that holds the map and circuit pictures as resources. Choosing a
 * method or basis changes the stored solution first, then rebuilds the document from it and
 * scrolls to the section concerned. Free functions make the solution from an analysed or a
 * restricted function.
 */
#include "ui/SolutionWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/TruthError.h"
#include "files/OutputFile.h"
#include "ui/CircuitPicture.h"
#include "ui/ErrorDisplay.h"
#include "ui/FormServices.h"
#include "ui/KarnaughMap.h"
#include "ui/Look.h"

namespace truth::ui {

namespace {

// The maps' pictures, as the HTML for Qt's rich text names them.
const QUrl kMapUrl(QStringLiteral("karnaugh.png"));
const QUrl kCnfMapUrl(QStringLiteral("karnaugh-cnf.png"));
const QUrl kCircuitUrl(QStringLiteral("circuit.png"));

// svgMap is false for Qt's document, which finds its pictures among its resources, and true for
// text that is saved or copied and has no such resources.
QString DocumentText(const TSolution& solution, TDocumentFormat format, bool svgMap) {
    std::ostringstream out;
    TDocumentOptions options;
    options.svgMap = svgMap;
    WriteSolution(out, solution, format, options);
    return QString::fromStdString(out.str());
}

// The map of the minimal DNF or CNF as the document shows it, drawn by the
// analysis window's map.
QImage MapImage(const TSolution& solution, bool cnf) {
    if (!solution.map || solution.refusal) return {};
    TKarnaughMap map(cnf ? solution.map->cnf : solution.map->dnf);
    map.UseSubscripts();
    // The widget is never shown, so no layout sizes it, and grab() draws it at its current size.
    // The hint is read after UseSubscripts, which changes the legend's widths.
    map.resize(map.sizeHint());
    return map.grab().toImage();
}

// A document with the maps among its resources; a null DNF map is drawn.
void LoadDocument(QTextDocument& document, const TSolution& solution, const QImage& dnf) {
    // A picture handed in saves drawing the DNF map again; the CNF map and the circuit are made
    // anew at each call.
    const QImage dnfMap = dnf.isNull() ? MapImage(solution, false) : dnf;
    const QImage cnfMap = MapImage(solution, true);
    if (!dnfMap.isNull()) document.addResource(QTextDocument::ImageResource, kMapUrl, dnfMap);
    if (!cnfMap.isNull()) document.addResource(QTextDocument::ImageResource, kCnfMapUrl, cnfMap);
    // At twice the size the page shows it, so that it stays sharp when set smaller.
    if (const QImage circuit = CircuitImage(SolutionCircuitLayout(solution), 2); !circuit.isNull())
        document.addResource(QTextDocument::ImageResource, kCircuitUrl, circuit);
    document.setHtml(DocumentText(solution, TDocumentFormat::Html, false));
}

}  // namespace

// Tries the formula first and keeps its solution only if it gives the report's column. An empty or
// refused formula, another column or a TruthError leads to solving the column itself; other
// exceptions pass to the caller.
TSolution SolveReport(const TFunctionReport& report, const std::string& formula) {
    const TBitFunction& f = report.Function();
    if (!formula.empty()) {
        // The formula's columns only when the formula still gives the analysed column.
        try {
            TSolution s = SolveFormula(f.Variables(), formula);
            // The sizes must agree before the loop indexes vector by row. Three variables give 8
            // rows; '1' must stand exactly where f is true, and the first difference ends the
            // loop.
            if (!s.refusal && s.vector.size() == static_cast<size_t>(f.Rows())) {
                bool same = true;
                for (int64_t r = 0; r < f.Rows() && same; ++r)
                    same = (s.vector[static_cast<size_t>(r)] == '1') == f.At(r);
                if (same) return s;
            }
        } catch (const TruthError&) {
        }
    }
    return SolveFunction(report.Partial());
}

TSolution SolveRestricted(const TRestricted& restricted, int wholeVariables, const std::string& formula) {
    TSolution s = SolveFunction(restricted.f, nullptr, restricted.variables);
    s.wholeVariables = wholeVariables;
    s.wholeFormula = formula;
    return s;
}

namespace {

// Looks at the fragments of the blocks lying directly in the row's cells, since a picture is a
// fragment with an image format. A nested table gives the iterator no valid block and so is passed
// over.
bool RowHoldsImage(const QTextTable& table, int row) {
    for (int c = 0; c < table.columns(); ++c) {
        const QTextTableCell cell = table.cellAt(row, c);
        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
            for (QTextBlock::iterator f = it.currentBlock().begin(); !f.atEnd(); ++f)
                if (f.fragment().charFormat().isImageFormat()) return true;
    }
    return false;
}

}  // namespace

// Moves a table row that a page end would cut to the next page. The document must have its page
// size by now, since the height is read from it. Tables directly in the root frame are handled,
// nested ones are not.
void KeepRowsWhole(QTextDocument& document) {
    QAbstractTextDocumentLayout& layout = *document.documentLayout();
    const qreal page = document.pageSize().height();
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        for (int r = 0; r < table->rows(); ++r) {
            qreal top = std::numeric_limits<qreal>::max(), bottom = 0;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                top = std::min(top, layout.blockBoundingRect(cell.firstCursorPosition().block()).top());
                bottom = std::max(bottom, layout.blockBoundingRect(cell.lastCursorPosition().block()).bottom());
            }
            // On pages 1000 high, a row from 950 to 1050 lies on pages 0 and 1 and goes on to be
            // moved; one from 1010 to 1100 stays. A row as tall as a page or taller is left alone,
            // for a new page would not hold it whole either.
            if (bottom - top >= page || std::floor(top / page) == std::floor(bottom / page)) continue;
            // A break inside a cell drops a picture in the row from the print.
            if (RowHoldsImage(*table, r)) continue;
            // The cells of a row lie side by side, so the break goes into the first block of each
            // of them.
            for (int c = 0; c < table->columns(); ++c) {
                QTextCursor cursor = table->cellAt(r, c).firstCursorPosition();
                QTextBlockFormat format = cursor.blockFormat();
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.setBlockFormat(format);
            }
        }
    }
    // The layout does not follow the changed breaks by itself: without this
    // the pages are counted as they stood before, and a picture near the
    // end can fall off the last one printed.
    document.markContentsDirty(0, document.characterCount());
}

// The suffix, in any case, chooses the format: REPORT.TEX is LaTeX, and an unknown or missing
// suffix gives HTML. The whole output is built in memory first, so an exception while making it
// leaves an existing file untouched. A null map is drawn afresh for a PDF; the other formats do
// not use it.
void SaveSolution(const TSolution& solution, const QString& fileName, const QImage& map) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    QByteArray bytes;
    if (suffix == QLatin1String("pdf")) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // On A4 the margins leave 180 by 267 mm, about 510 by 757 points, which become about 680
        // by 1009 units of the document's page below.
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("Решение"));
        QTextDocument document;
        LoadDocument(document, solution, map);
        // Laid out in pages of the writer's size, at the document's 96 dpi,
        // so that the rows can be kept whole.
        document.setPageSize(writer.pageLayout().paintRect(QPageLayout::Point).size() * (96.0 / 72.0));
        // Needs the page size just set, and must come before print, which keeps the pages of a
        // document that has a page height.
        KeepRowsWhole(document);
        document.print(&writer);
    } else {
        const TDocumentFormat format = suffix == QLatin1String("md")    ? TDocumentFormat::Markdown
                                       : suffix == QLatin1String("tex") ? TDocumentFormat::Latex
                                       : suffix == QLatin1String("txt") ? TDocumentFormat::Text
                                                                        : TDocumentFormat::Html;
        bytes = DocumentText(solution, format, true).toUtf8();
    }
    // The old file is replaced only by a whole new one; a device, a FIFO or a
    // link is written through, never replaced.
    try {
        WriteWholeFile(QFile::encodeName(fileName).toStdString(),
                       std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    } catch (const InOutError& e) {
        throw TruthError(std::string("Не удалось сохранить решение: ") + e.what());
    }
}

TSolutionWindow::TSolutionWindow(TSolution solution, IFormServices& services, QWidget* parent)
    : QDialog(parent), solution_(std::move(solution)), services_(services) {
    setObjectName(QStringLiteral("SolutionWindow"));
    setWindowTitle(QStringLiteral("Решение"));
    setFont(PixelFont(kWindowFontFamily, kWindowFontPixels));

    Text = new QTextBrowser(this);
    Text->setObjectName(QStringLiteral("SolutionText"));
    Text->setOpenLinks(false);
    LoadDocument(*Text->document(), solution_, QImage());
    // The document opens at its top.
    Text->moveCursor(QTextCursor::Start);
    Text->verticalScrollBar()->setValue(0);

    ZhegalkinMethod = new QComboBox(this);
    ZhegalkinMethod->setObjectName(QStringLiteral("ZhegalkinMethod"));
    ZhegalkinMethod->addItems({QStringLiteral("методом треугольника"),
                               QStringLiteral("методом неопределённых коэффициентов"),
                               QStringLiteral("равносильными преобразованиями СДНФ"),
                               QStringLiteral("всеми тремя методами")});
    // A partly defined function has no polynomial to build.
    ZhegalkinMethod->setEnabled(solution_.unspecified.empty() && !solution_.refusal);
    ReducedMethod = new QComboBox(this);
    ReducedMethod->setObjectName(QStringLiteral("ReducedMethod"));
    ReducedMethod->addItems({QStringLiteral("только методом Квайна–Мак-Класки"),
                             QStringLiteral("и методом Блейка"),
                             QStringLiteral("и методом Нельсона"),
                             QStringLiteral("и методами Блейка и Нельсона")});
    ReducedMethod->setEnabled(!solution_.refusal);
    const TSolutionMethods& shown = solution_.methods;
    // Turns the methods back into the item numbers ShowMethods reads, so the order of the items
    // must stay as it is: coefficients with transform is 3, one of them alone 1 or 2, neither 0.
    ZhegalkinMethod->setCurrentIndex(shown.coefficients && shown.transform ? 3
                                     : shown.coefficients                  ? 1
                                     : shown.transform                     ? 2
                                                                           : 0);
    // Blake counts 1 and Nelson 2, so both give 3, the last item.
    ReducedMethod->setCurrentIndex((shown.blake ? 1 : 0) + (shown.nelson ? 2 : 0));
    BasisList = new QComboBox(this);
    BasisList->setObjectName(QStringLiteral("BasisList"));
    // Item 0 means no basis, so Bases()[k] stands at item k + 1, and ShowBasis subtracts the 1
    // again.
    BasisList->addItem(QStringLiteral("нет"));
    for (const TBasisInfo& b : Bases()) {
        // "{|} (штрих Шеффера)": the set alone, the list is short.
        const std::string_view text = b.text.substr(0, b.text.find('}') + 1);
        BasisList->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        if (solution_.express && solution_.express->basis == b.basis)
            BasisList->setCurrentIndex(BasisList->count() - 1);
    }
    BasisList->setEnabled(solution_.unspecified.empty() && !solution_.refusal);
    // Connected after the items and the current choices are set, since those changes would
    // otherwise fire the handlers and rebuild the document during construction.
    connect(ZhegalkinMethod, &QComboBox::currentIndexChanged, this, [this] { ShowMethods(true); });
    connect(BasisList, &QComboBox::currentIndexChanged, this, [this] { ShowBasis(); });
    connect(ReducedMethod, &QComboBox::currentIndexChanged, this, [this] { ShowMethods(false); });

    SaveButton = new QPushButton(QStringLiteral("Сохранить..."), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    // Buttons in a dialog are auto-default, so with the focus here Enter would press this one;
    // switched off, Enter still goes to the Close button.
    SaveButton->setAutoDefault(false);
    CopyButton = new QPushButton(QStringLiteral("Копировать"), this);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    CopyButton->setAutoDefault(false);
    CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    connect(SaveButton, &QPushButton::clicked, this, &TSolutionWindow::Save);
    connect(CopyButton, &QPushButton::clicked, this, &TSolutionWindow::Copy);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SaveButton);
    buttons->addWidget(CopyButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto* methods = new QHBoxLayout;
    methods->addWidget(new QLabel(QStringLiteral("Полином Жегалкина:"), this));
    methods->addWidget(ZhegalkinMethod);
    methods->addSpacing(16);
    methods->addWidget(new QLabel(QStringLiteral("Сокращённая ДНФ:"), this));
    methods->addWidget(ReducedMethod);
    methods->addSpacing(16);
    methods->addWidget(new QLabel(QStringLiteral("Базис:"), this));
    methods->addWidget(BasisList);
    methods->addStretch(1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(methods);
    main->addWidget(Text, 1);
    main->addLayout(buttons);
    CloseButton->setFocus();
    resize(900, 700);
}

// Reads both boxes whichever of them changed; polynomial just picks the heading to open at. Item 3
// of the first box sets triangle, coefficients and transform, and item 2 of the second sets nelson
// alone.
void TSolutionWindow::ShowMethods(bool polynomial) {
    TSolutionMethods m;
    const int z = ZhegalkinMethod->currentIndex(), r = ReducedMethod->currentIndex();
    m.triangle = z == 0 || z == 3;
    m.coefficients = z == 1 || z == 3;
    m.transform = z == 2 || z == 3;
    m.blake = r == 1 || r == 3;
    m.nelson = r == 2 || r == 3;
    RunHandler(services_, [&] {
        // The solution is changed before Reload, which writes the document from it; an exception
        // here skips the reload and leaves the old document on show.
        SetSolutionMethods(solution_, m);
        // The document opens where the methods chosen are: the polynomial's
        // section, or the first of the сокращённая ДНФ's (Quine's, when only his).
        Reload(polynomial            ? QStringLiteral("4. Полином Жегалкина")
               : m.blake || m.nelson ? QStringLiteral("Сокращённая ДНФ методом")
                                     : QStringLiteral("Минимальная ДНФ методом Квайна"));
    });
}

void TSolutionWindow::ShowBasis() {
    const int i = BasisList->currentIndex();
    std::optional<TBasis> basis;
    // Item 0, and -1 when nothing is selected, leave basis empty; item 1 is Bases()[0].
    if (i > 0 && static_cast<size_t>(i) <= Bases().size()) basis = Bases()[static_cast<size_t>(i - 1)].basis;
    RunHandler(services_, [&] {
        SetSolutionBasis(solution_, basis);
        // The circuit is the expression's while there is one, else the minimal DNF's.
        if (basis) solution_.circuit = SolutionCircuit(solution_, TCircuitForm::Basis);
        Reload(basis ? QStringLiteral("Выражение в базисе") : QStringLiteral("Схема из функциональных элементов"));
    });
}

void TSolutionWindow::Reload(const QString& heading) {
    // Taken before the document is rebuilt, so that the DNF map is not drawn again. If there is
    // none, the value is a null image and LoadDocument turns to MapImage.
    const QImage map = Text->document()->resource(QTextDocument::ImageResource, kMapUrl).value<QImage>();
    LoadDocument(*Text->document(), solution_, map);
    // Finds the first match from the top, so the heading must occur in the written text as the
    // callers give it; without a match the view is not moved to a section.
    const QTextCursor found = Text->document()->find(heading);
    if (found.isNull()) return;
    // From the end, so that making it visible brings it to the top.
    Text->moveCursor(QTextCursor::End);
    Text->ensureCursorVisible();
    // A cursor made from the block stands at its start with no selection; found itself would show
    // the heading as selected.
    QTextCursor at(found.block());
    Text->setTextCursor(at);
    Text->ensureCursorVisible();
}

void TSolutionWindow::Save() {
    RunHandler(services_, [&] {
        TFileDialog dialog;
        dialog.Title = QStringLiteral("Сохранить решение");
        dialog.Filter = QStringLiteral("Страница HTML|*.html|Документ PDF|*.pdf|Markdown|*.md|LaTeX|*.tex");
        dialog.DefaultExt = QStringLiteral("html");
        if (!services_.ExecuteSave(dialog)) return;
        SaveSolution(solution_,
                     dialog.FileName,
                     Text->document()->resource(QTextDocument::ImageResource, kMapUrl).value<QImage>());
    });
}

void TSolutionWindow::Copy() {
    // The clipboard takes ownership of data, so it is not deleted here. Both forms are offered,
    // and the program pasting takes HTML or plain text as it can.
    auto* data = new QMimeData;
    data->setHtml(DocumentText(solution_, TDocumentFormat::Html, true));
    data->setText(DocumentText(solution_, TDocumentFormat::Text, true));
    QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace truth::ui
