/*
 * Runs the analysis of a Boolean function and shows the result in a dialog. AnalyzeForWindow or
 * AnalyzeResults first makes a TWindowAnalysis: a report and, when N is too large for a Karnaugh
 * map but the essential variables are few enough, the function over those alone. The window's
 * constructor takes that over, builds the facts, the forms and the map from it, and sizes the
 * window to them. Long texts go into TShortenedLabel, which shows as many whole pieces as its line
 * limit lets in; each resize of the column makes SpreadLines share the free height among the
 * labels that are still cut. The Copy handlers go back to the report for the full text, as the
 * labels hold only the beginning.
 */
#include "ui/AnalysisWindow.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "function/NormalForms.h"
#include "function/Texts.h"
#include "ui/ErrorDisplay.h"
#include "ui/FormServices.h"
#include "ui/KarnaughMap.h"
#include "ui/Look.h"
#include "ui/SolutionWindow.h"

namespace truth::ui {

namespace {

// Of a form, only this much text is written to be shown.
constexpr size_t kHeadBytes = size_t{8} << 10;
// Of the vector, only this many values.
constexpr int64_t kHeadValues = 4096;

// The first terms of a form, whole ones, about kHeadBytes of them.
QStringList FormHead(const TFunctionReport& report, TFormKind kind) {
    QStringList head;
    size_t bytes = 0;
    // The size is tested after the term is added, so the term that crosses the limit is still kept
    // whole. With terms of 5000 and 4000 bytes both are taken, since 5000 is within 8192, and 9000
    // then ends the writing. A very long first term therefore still gives a head of one piece.
    report.WriteTerms(kind, TNotation::Course, [&](std::string_view term) {
        head.append(QString::fromUtf8(term.data(), static_cast<qsizetype>(term.size())));
        bytes += term.size();
        return bytes <= kHeadBytes;
    });
    // A form without terms gets its conventional text as a single piece. Its term count is 0,
    // which Shorten takes to mean that nothing is left out.
    if (head.isEmpty()) head.append(QString::fromUtf8(EmptyFormText(kind, TNotation::Course)));
    return head;
}

// The whole form, unless it is longer than kMaxCopiedBytes.
std::optional<std::string> WholeForm(const TFunctionReport& report, TFormKind kind) {
    // Thrown by the sink once the text is too long.
    struct TEnough {};
    std::string text;
    try {
        // This sink returns nothing by which to ask for a stop, so an exception carries control
        // out of WriteForm. TEnough is local to the function and is caught just below; other
        // exceptions pass through to the caller.
        report.WriteForm(kind, TNotation::Course, [&](std::string_view piece) {
            // Tested before the append, so the text never grows past the limit; a text of exactly
            // kMaxCopiedBytes is still accepted.
            if (text.size() + piece.size() > kMaxCopiedBytes) throw TEnough{};
            text += piece;
        });
    } catch (const TEnough&) {
        return std::nullopt;
    }
    return text;
}

// A vector of values as 0, 1 and "-", its first 64 values of a longer one.
QString ShortVector(const TPartialFunction& f) {
    constexpr int64_t kShown = 64;
    QString text;
    // For 128 rows this writes 64 signs, and the next line adds that 64 of 128 are shown. With 64
    // rows or fewer the vector is complete and gets no note.
    for (int64_t r = 0; r < std::min(f.Rows(), kShown); ++r) text += QChar::fromLatin1(ValueChar(f, r));
    if (f.Rows() > kShown) text += QStringLiteral("… (показано %1 из %2)").arg(kShown).arg(f.Rows());
    return text;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The column of facts and forms: a Tab stop (its keys scroll it) that shows
// its focus, and on which Enter does nothing rather than close the window.
class TFocusScrollArea final : public QScrollArea {
public:
    explicit TFocusScrollArea(QWidget* parent) : QScrollArea(parent) {
        setFocusPolicy(Qt::StrongFocus);
        // The margin keeps the viewport off the outer two pixels, where the focus frame is drawn;
        // otherwise the viewport would cover the frame.
        setViewportMargins(kFocusMargin, kFocusMargin, kFocusMargin, kFocusMargin);
    }

protected:
    // In a scroll area paintEvent receives the painting of the viewport, while the area's own
    // paint event comes through here. The base class draws first, so that the dotted frame ends up
    // on top.
    bool event(QEvent* event) override {
        const bool done = QScrollArea::event(event);
        if (event->type() == QEvent::Paint && hasFocus()) {
            QPainter p(this);
            p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
            // A one pixel pen draws the right and bottom edges just outside the rectangle it is
            // given, so one pixel is taken off to keep them inside the widget.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        return done;
    }
    void focusInEvent(QFocusEvent* event) override {
        QScrollArea::focusInEvent(event);
        // Gaining or losing the focus has to cause a repaint here, because the frame depends on
        // hasFocus().
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QScrollArea::focusOutEvent(event);
        update();
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Accepting the event keeps it from going on to the dialog, which would press its default
        // button on Enter. Other keys go to the base class for scrolling.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            return;
        }
        QScrollArea::keyPressEvent(event);
    }

private:
    static constexpr int kFocusMargin = 2;
};

QLabel* Heading(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setFont(ComicFont(14));
    return label;
}

}  // namespace

// Takes f by value and moves it into the report; what follows reads the function back from the
// report. The restricted function stays empty when N already suits the map, or when even the
// essential variables are too many for it.
TWindowAnalysis AnalyzeForWindow(TPartialFunction f, TProgress* progress) {
    TReportOptions options;
    options.minimalDnf = options.minimalCnf = true;
    options.minimalMaxVariables = kWindowMinimizeMaxVariables;
    // Must come before f is moved into BuildReport, as the limit depends on its number of
    // variables.
    options.minimalTimeLimit = WindowMinimizeTimeLimit(f.Variables());
    options.minimizer = [](const auto&... a) { return Minimize(a...); };
    // The report is four stages of five, the function over its essential variables the last.
    TStageProgress reporting(progress, 0, 4, 5), restricting(progress, 4, 5, 5);
    TWindowAnalysis analysis{BuildReport(std::move(f), options, reporting.Get()), std::nullopt};
    const TFunctionReport& report = analysis.report;
    if (report.Function().Variables() > kWindowMapMaxVariables && report.EssentialCount() <= kWindowMapMaxVariables)
        analysis.essential = RestrictToEssential(report.Partial(), restricting.Get(), report.Essential());
    // Completes the progress even when no restriction was needed and the last fifth was never
    // reported by anyone.
    ReportProgress(progress, 1, 1);
    return analysis;
}

// The scales nest: AnalyzeForWindow splits its own four fifths into five again, so the report ends
// at 1/5 + 4/5 · 4/5 = 21/25 of the whole progress.
TWindowAnalysis AnalyzeResults(const TTextGrid& results, int32_t rows, TProgress* progress) {
    // Reading the column is one stage of five, the analysis the other four.
    TStageProgress reading(progress, 0, 1, 5), analysing(progress, 1, 5, 5);
    TBitFunction f = ColumnFunction(results, 0, rows, reading.Get());
    return AnalyzeForWindow(TPartialFunction(std::move(f)), analysing.Get());
}

// Renumbers the variables of a form to 1, 2, ... in the order of the list. Variable v is bit v - 1
// of both masks. For the list {2, 5} a term with care 10010 and positive 10000 in binary becomes
// care 11 and positive 10. Bits of unlisted variables are dropped, so the list must hold every
// variable the terms use, or the form changes its meaning. The other fields, such as the literal
// count, are copied as they are.
TMinimalForm RestrictForm(const TMinimalForm& form, const std::vector<int>& variables) {
    TMinimalForm restricted = form;
    restricted.variables = static_cast<int>(variables.size());
    for (TTerm& term : restricted.terms) {
        TTerm t;
        for (size_t j = 0; j < variables.size(); ++j) {
            const int from = variables[j] - 1;
            t.care |= ((term.care >> from) & 1u) << j;
            t.positive |= ((term.positive >> from) & 1u) << j;
        }
        term = t;
    }
    return restricted;
}

TShortenedLabel::TShortenedLabel(QWidget* parent, int lines) : QLabel(parent), lines_(lines) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Plain text keeps QLabel from guessing at rich text, and the measuring in Shorten assumes
    // plain text too.
    setTextFormat(Qt::PlainText);
    // The width is the layout's; the text follows it, never the other way.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(120);
    // One line high until SetPieces brings a text; from then on Shorten sets the height.
    setFixedHeight(fontMetrics().lineSpacing() + 2);
}

// The total is counted in units, not in pieces: the vector passes groups of eight values with the
// number of rows as the total, the forms pass terms. The head may hold fewer units than the total;
// Shorten then always adds the note on how much is shown.
void TShortenedLabel::SetPieces(QStringList head, QString joiner, int64_t total, int64_t unitsPerPiece) {
    pieces_ = std::move(head);
    joiner_ = std::move(joiner);
    total_ = total;
    unitsPerPiece_ = unitsPerPiece;
    Shorten();
}

void TShortenedLabel::resizeEvent(QResizeEvent* event) {
    // Shorten fixes the height and may thereby cause another resize. That settles at once, because
    // its result depends on the width and the line limit, not on the height.
    QLabel::resizeEvent(event);
    Shorten();
}

void TShortenedLabel::SetMaxLines(int lines) {
    if (lines == lines_) return;
    // A limit below one is raised to one, so the label never loses its last line.
    lines_ = std::max(1, lines);
    Shorten();
}

int TShortenedLabel::LineHeight() const {
    const QFontMetrics fm = fontMetrics();
    // The signs of the forms come from a fallback font whose lines are taller.
    return std::max(fm.lineSpacing(), fm.boundingRect(QStringLiteral("¬x1 ∨ x2 ⊕ x3 ∧ 01")).height());
}

// Gives the shown text with ordinary spaces in place of the no-break ones put in by Shorten.
// QLabel::text is not virtual, so a call through a QLabel pointer still returns the no-break
// spaces.
QString TShortenedLabel::text() const {
    QString shown = QLabel::text();
    shown.replace(QChar(0x00A0), u' ');
    return shown;
}

// Tries the complete text first, and if it does not fit looks for the largest number of leading
// pieces that does, by bisection. Needs pieces_, joiner_, total_ and unitsPerPiece_ to be set
// together, as SetPieces does, and leaves in whole_ whether anything was cut.
void TShortenedLabel::Shorten() {
    const QFontMetrics fm = fontMetrics();
    // Before the first layout the contents may have no width at all; one pixel keeps the measuring
    // rectangle valid.
    const int width = std::max(1, contentsRect().width());
    const int lineHeight = LineHeight();
    // The extra third of a line allows for rounding and taller glyphs without letting another line
    // in: for 3 lines of 18 pixels the limit is 60, while a fourth line would need 72.
    const int maxHeight = lines_ * lineHeight + lineHeight / 3;
    // Spaces inside a piece and before the joiner's sign do not break, so a
    // line ends after a sign and the next begins with a whole piece; a piece
    // wider than the label keeps its spaces to break at.
    constexpr QChar kNoBreak(0x00A0);
    QStringList pieces;
    pieces.reserve(pieces_.size());
    for (const QString& piece : pieces_) {
        if (!piece.contains(u' ') || fm.horizontalAdvance(piece) > width) pieces.append(piece);
        else pieces.append(QString(piece).replace(u' ', kNoBreak));
    }
    QString joiner = joiner_;
    // The joiner of the vector is a single space and must stay breakable, or the whole vector
    // would become one unbreakable line. In a longer joiner only the space before the sign is
    // bound; the one after it is where lines break.
    if (joiner.size() > 1 && joiner.startsWith(u' ')) joiner[0] = kNoBreak;
    // The width is tested as well as the height, since a run without a place to break can stick
    // out of the rectangle while still taking few lines. The rectangle is made very tall so that
    // it never limits the height itself.
    auto fits = [&](const QString& text) {
        const QRect box = fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text);
        return box.height() <= maxHeight && box.width() <= width;
    };
    // The text for the first k pieces. With groups of eight and 1024 values, k = 3 gives a note of
    // 24 out of 1024; the minimum covers a last group that is not full. A sign of the joiner is
    // repeated after the last piece to show that the form goes on, and a joiner of spaces leaves
    // no such sign.
    auto shown = [&](qsizetype k) {
        const int64_t units = std::min<int64_t>(k * unitsPerPiece_, total_);
        const QString mark = joiner_.trimmed();
        return QStringList(pieces.mid(0, k)).join(joiner) + (mark.isEmpty() ? QString() : kNoBreak + mark) +
               QStringLiteral(" … (показано %1 из %2)").arg(units).arg(total_);
    };
    // Tells whether the head itself is complete. A vector of 8192 values comes with 512 groups,
    // 512 · 8 = 4096 values, so it is cut even in a label with room for all of them. A total of 0
    // marks a text that is no list of units, such as the dash of an absent form.
    const bool allPieces = total_ <= 0 || static_cast<int64_t>(pieces.size()) * unitsPerPiece_ >= total_;
    const QString all = pieces.join(joiner);
    auto show = [&](const QString& text) {
        setText(text);
        const int height = fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height();
        // Clamped from above too, because a first piece that does not fit is shown all the same
        // and must not push the rows below it.
        setFixedHeight(std::clamp(height, lineHeight, maxHeight) + 2);
    };
    if (allPieces && fits(all)) {
        whole_ = true;
        show(all);
        return;
    }
    // The most pieces that fit, at least one.
    qsizetype lo = 1, hi = allPieces ? pieces.size() - 1 : pieces.size();
    // When the head is complete but did not fit, the search stops one piece short of it, as
    // showing all pieces with a note would only be longer. For a single piece that makes hi zero,
    // the loop is skipped and lo stays 1.
    while (lo < hi) {
        // Rounded up so that lo = mid always moves: from lo = 3 and hi = 4 the middle is 4,
        // whereas rounding down would give 3 again and never end.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fits(shown(mid))) lo = mid;
        else hi = mid - 1;
    }
    whole_ = false;
    show(shown(std::max<qsizetype>(1, lo)));
}

// The analysis is moved into members first, since everything below reads a_ and essential_. The
// column is filled before it goes into the scroll area, and the window is sized last, when all
// size hints are known.
TAnalysisWindow::TAnalysisWindow(TWindowAnalysis analysis, IFormServices& services, QWidget* parent, TSource source)
    : QDialog(parent),
      a_(std::move(analysis.report)),
      essential_(std::move(analysis.essential)),
      source_(std::move(source)),
      services_(services) {
    setObjectName(QStringLiteral("AnalysisWindow"));
    setWindowTitle(QStringLiteral("Анализ функции"));
    setFont(PixelFont(kWindowFontFamily, kWindowFontPixels));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);

    // The facts and forms scroll when the window is smaller than they are.
    content_ = new QWidget(this);
    auto* left = new QVBoxLayout(content_);
    left->setContentsMargins(0, 0, 0, 0);
    // What is analysed: the formula or the file, and N.
    const int n = a_.Function().Variables();
    // The first source that applies names the function: a vector, then a file, then a formula, and
    // N alone when none of them is given.
    Source = NewLabel(this,
                      "Source",
                      source_.vector ? QStringLiteral("Функция, заданная вектором значений, N = %1").arg(n)
                      : !source_.fileName.isEmpty()
                          ? QStringLiteral("Результаты из файла «%1», N = %2").arg(source_.fileName).arg(n)
                      : !source_.formula.empty()
                          ? QStringLiteral("Формула: %1, N = %2").arg(QString::fromStdString(source_.formula)).arg(n)
                          : QStringLiteral("N = %1").arg(n));
    Source->setFont(ComicFont(14));
    Source->setWordWrap(true);
    left->addWidget(Source);
    if (!source_.changes.isEmpty()) {
        SourceNote = NewLabel(this, "SourceNote", source_.changes);
        SourceNote->setWordWrap(true);
        QPalette notePal = SourceNote->palette();
        notePal.setColor(QPalette::WindowText, QColor(170, 0, 0));
        SourceNote->setPalette(notePal);
        left->addWidget(SourceNote);
    }
    left->addWidget(CreateFacts());
    left->addWidget(CreateForms());
    // CreateMap dereferences the minimal DNF, so it may be called only when there is one. A filled
    // essential_ already means that the restricted function is small enough for the map.
    const bool map = a_.Minimal(false) && (n <= kWindowMapMaxVariables || essential_);
    if (!map) {
        // Where the map would be, why it is not.
        const int essentialCount = a_.EssentialCount();
        MapMissing =
            NewLabel(this,
                     "MapMissing",
                     !a_.Minimal(false)
                         ? QStringLiteral("Карта Карно не строится: минимальные формы не ищутся в этом окне")
                         : QStringLiteral("Карта Карно не строится: существенных переменных %1, а карта строится до %2")
                               .arg(essentialCount)
                               .arg(kWindowMapMaxVariables));
        MapMissing->setWordWrap(true);
        left->addWidget(MapMissing);
    }
    left->addStretch(1);

    scroll_ = new TFocusScrollArea(this);
    scroll_->setObjectName(QStringLiteral("FactsAndForms"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(content_);
    scroll_->viewport()->setAutoFillBackground(false);
    // The viewport, not the window, is watched, as its height is what SpreadLines has to share
    // out.
    scroll_->viewport()->installEventFilter(this);
    auto* columns = new QHBoxLayout;
    columns->addWidget(scroll_, 1);
    if (map) columns->addWidget(CreateMap(), 0, Qt::AlignTop);

    CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    SolutionButton = new QPushButton(QStringLiteral("Решение..."), this);
    SolutionButton->setObjectName(QStringLiteral("SolutionButton"));
    SolutionButton->setAutoDefault(true);
    // With essential_ present the solution is written for the restricted function, so a large N
    // alone does not rule it out.
    if (n > kMaxSolutionVariables && !essential_) {
        SolutionButton->setEnabled(false);
        SolutionButton->setToolTip(QStringLiteral("Решение по шагам пишется для функций до %1 переменных; "
                                                  "существенных у этой функции %2")
                                       .arg(kMaxSolutionVariables)
                                       .arg(a_.EssentialCount()));
    }
    connect(SolutionButton, &QPushButton::clicked, this, &TAnalysisWindow::ShowSolution);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SolutionButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);

    auto* main = new QVBoxLayout(this);
    main->addLayout(columns, 1);
    main->addLayout(buttons);

    // Tab goes through the Copy buttons in order, then to Закрыть.
    QWidget* previous = nullptr;
    for (const TFormRow& row : forms_) {
        // A button that is disabled cannot take the focus, so it is left out and its neighbours
        // are linked directly.
        if (!row.copy->isEnabled()) continue;
        if (previous) setTabOrder(previous, row.copy);
        previous = row.copy;
    }
    if (previous) setTabOrder(previous, CloseButton);
    CloseButton->setFocus();
    // The column is never narrower than its content (it scrolls only
    // vertically); at first everything shows without scrolling, within the
    // screen.
    const int scrollBar = scroll_->verticalScrollBar()->sizeHint().width();
    scroll_->setMinimumWidth(content_->minimumSizeHint().width() + scrollBar);
    // The size that the scroll area's own hint leaves out. If the content wants 700 by 900, the
    // scroll bar 16 and the area's hint is 500 by 400, then 216 by 500 is added to the window.
    // Negative differences count as zero, so a small content does not shrink the window.
    const QSize hidden = (content_->sizeHint() + QSize(scrollBar, 0) - scroll_->sizeHint()).expandedTo(QSize(0, 0));
    QSize size(std::max(sizeHint().width() + hidden.width(), 860), sizeHint().height() + hidden.height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() - QSize(40, 80));
    resize(size);
}

// Only notices the resize and passes the event on, so the scroll area still handles it. The flag
// turns a burst of resizes into one call of SpreadLines.
bool TAnalysisWindow::eventFilter(QObject* watched, QEvent* event) {
    if (scroll_ && watched == scroll_->viewport() && event->type() == QEvent::Resize && !spreadPending_) {
        // Once the layouts have settled at the new size.
        spreadPending_ = true;
        // With this as the context object the call is dropped if the window is destroyed first.
        // The flag is cleared before the work, so a resize caused by SpreadLines itself can
        // schedule another pass.
        QTimer::singleShot(0, this, [this] {
            spreadPending_ = false;
            SpreadLines();
        });
    }
    return QDialog::eventFilter(watched, event);
}

// Puts all texts back to their smallest share, measures the height left free, and deals it out in
// lines to the texts that are still cut. Needs Vector and forms_ to be filled, which the
// constructor does before it installs the event filter.
void TAnalysisWindow::SpreadLines() {
    struct TText {
        TShortenedLabel* label;
        int lines;
    };
    std::vector<TText> texts{{Vector, 2}};
    for (const TFormRow& row : forms_) texts.push_back({row.text, 3});
    // The labels' new heights reach the boxes' layouts, then the column's,
    // at once rather than at the next layout request: inner layouts first.
    auto settle = [this] {
        for (QWidget* box : content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (box->layout()) box->layout()->activate();
        content_->layout()->activate();
    };
    // Starting again from the base shares lets a window made smaller take back the lines it gave
    // out earlier.
    for (const TText& t : texts) t.label->SetMaxLines(t.lines);
    settle();
    // A text that becomes whole leaves some of its share: a second round
    // gives that to the others.
    for (int round = 0; round < 2; ++round) {
        // Negative when the content is taller than the viewport; then no lines are given and the
        // column scrolls.
        const int spare = scroll_->viewport()->height() - content_->layout()->sizeHint().height();
        std::vector<TShortenedLabel*> cut;
        for (const TText& t : texts)
            if (!t.label->Whole()) cut.push_back(t.label);
        const int extra = cut.empty() ? 0 : spare / cut.front()->LineHeight();
        if (extra <= 0) break;
        const int count = static_cast<int>(cut.size());
        // The lines that do not divide evenly go to the first texts: 100 spare pixels at 18 a line
        // are 5 lines, and two cut texts get 3 and 2.
        for (int i = 0; i < count; ++i) cut[i]->SetMaxLines(cut[i]->MaxLines() + extra / count + (i < extra % count));
        settle();
    }
}

QWidget* TAnalysisWindow::CreateFacts() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    const TPartialFunction& f = a_.Partial();
    const int n = f.Variables();
    std::vector<int> essential, dummy;
    // A report with properties has both lists ready. Otherwise the essential variables come from
    // the facts on the partly defined function, and the dummy ones are the rest.
    if (a_.HasProperties()) {
        essential = a_.Facts().essential;
        dummy = a_.Facts().dummy;
    } else {
        essential = a_.PartialFacts().essential;
        // The binary search relies on the essential variables being in ascending order. For n = 4
        // and essential {1, 3} the dummy ones are {2, 4}.
        for (int v = 1; v <= n; ++v)
            if (!std::binary_search(essential.begin(), essential.end(), v)) dummy.push_back(v);
    }

    QString counts = QStringLiteral("Переменных: %1, строк: %2, единиц: %3, нулей: %4")
                         .arg(n)
                         .arg(f.Rows())
                         .arg(f.Ones())
                         .arg(f.ZeroCount());
    if (!f.Total()) counts += QStringLiteral(", не задано: %1").arg(f.UnspecifiedCount());
    Counts = NewLabel(box, "Counts", counts);
    grid->addWidget(Counts, 0, 0, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Вектор значений:"), box), 1, 0, Qt::AlignTop);
    Vector = new TShortenedLabel(box, 2);
    Vector->setObjectName(QStringLiteral("Vector"));
    // Groups of eight values.
    QStringList head;
    const int64_t shown = std::min(f.Rows(), kHeadValues);
    for (int64_t r = 0; r < shown; ++r) {
        // A new group starts at rows 0, 8, 16 and so on, so head.back() always exists; a function
        // of two variables gives one group of four values.
        if (r % 8 == 0) head.append(QString());
        head.back() += QChar::fromLatin1(ValueChar(f, r));
    }
    // The total is the real number of rows, not the number read here, so that the note stays true
    // for vectors longer than kHeadValues.
    Vector->SetPieces(std::move(head), QStringLiteral(" "), f.Rows(), 8);
    grid->addWidget(Vector, 1, 1);
    VectorCopy = new QPushButton(QStringLiteral("Копировать"), box);
    VectorCopy->setObjectName(QStringLiteral("VectorCopy"));
    connect(VectorCopy, &QPushButton::clicked, this, &TAnalysisWindow::CopyVector);
    grid->addWidget(VectorCopy, 1, 2, Qt::AlignTop);

    grid->addWidget(new QLabel(QStringLiteral("Существенные переменные:"), box), 2, 0);
    Essential = NewLabel(box, "Essential", QString::fromStdString(VariableListText(essential)));
    Essential->setWordWrap(true);
    grid->addWidget(Essential, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Фиктивные переменные:"), box), 3, 0);
    Dummy = NewLabel(box, "Dummy", QString::fromStdString(VariableListText(dummy)));
    Dummy->setWordWrap(true);
    grid->addWidget(Dummy, 3, 1);
    grid->setColumnStretch(1, 1);

    // Post's classes: + where the function belongs to the class.
    grid->addWidget(new QLabel(QStringLiteral("Классы Поста:"), box), 4, 0, Qt::AlignTop);
    PostClasses = new QTableWidget(1, 5, box);
    PostClasses->setObjectName(QStringLiteral("PostClasses"));
    PostClasses->setFocusPolicy(Qt::NoFocus);
    PostClasses->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PostClasses->setSelectionMode(QAbstractItemView::NoSelection);
    PostClasses->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PostClasses->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PostClasses->verticalHeader()->hide();
    QStringList inClasses;
    for (int i = 0; i < 5; ++i) {
        const TPostClass c = kPostClasses[i];
        const QString name = QString::fromUtf8(PostClassText(c).subscript);
        const QString meaning = QString::fromUtf8(PostClassText(c).adjective);
        // Of a partly defined function: whether some completion is in the class.
        const bool in = a_.HasProperties() ? a_.Facts().In(c) : a_.PartialFacts().Of(c).possible;
        auto* header = new QTableWidgetItem(name);
        header->setToolTip(meaning);
        PostClasses->setHorizontalHeaderItem(i, header);
        auto* item = new QTableWidgetItem(in ? QStringLiteral("+") : QStringLiteral("−"));
        item->setTextAlignment(Qt::AlignCenter);
        item->setToolTip(meaning + (!f.Total() ? (in ? QStringLiteral(": можно доопределить")
                                                     : QStringLiteral(": нельзя доопределить"))
                                    : in       ? QStringLiteral(": да")
                                               : QStringLiteral(": нет")));
        PostClasses->setItem(0, i, item);
        PostClasses->setColumnWidth(i, 36);
        if (in) inClasses.append(name);
    }
    PostClasses->setRowHeight(0, 22);
    // The scroll bars are off, so the size must match the cells exactly: five columns of 36 and
    // one row of 22, plus the header and the frame. A changed column width or row height above has
    // to be changed here as well.
    PostClasses->setFixedSize(
        5 * 36 + 2 * PostClasses->frameWidth(),
        PostClasses->horizontalHeader()->sizeHint().height() + 22 + 2 * PostClasses->frameWidth());
    grid->addWidget(PostClasses, 4, 1, Qt::AlignLeft);

    if (!f.Total()) {
        // Each class: the completion into it, or the rows that forbid one.
        QStringList lines;
        for (int i = 0; i < 5; ++i) {
            const TPostClass c = kPostClasses[i];
            const TClassCompletion& k = a_.PartialFacts().Of(c);
            QString line = QString::fromUtf8(PostClassText(c).subscript) + QStringLiteral(": ");
            if (k.possible) {
                line += QStringLiteral("можно доопределить");
                if (k.completion) line += QStringLiteral(" — ") + ShortVector(TPartialFunction(*k.completion));
            } else {
                QStringList rows;
                for (const int64_t row : k.forbidding) {
                    // At most eight assignments are listed; a ninth is replaced by the ellipsis
                    // and ends the loop.
                    if (rows.size() == 8) {
                        rows.append(QStringLiteral("…"));
                        break;
                    }
                    rows.append(QString::fromStdString(AssignmentText(n, row)));
                }
                line += QStringLiteral("нельзя доопределить, мешают наборы ") + rows.join(QStringLiteral(", "));
            }
            lines.append(line);
        }
        PostCompletions = NewLabel(box, "PostCompletions", lines.join(u'\n'));
        PostCompletions->setWordWrap(true);
        grid->addWidget(PostCompletions, 5, 1);
        Completeness = NewLabel(
            box,
            "Completeness",
            QStringLiteral("Функция задана не на всех наборах: «+» — её можно доопределить до функции класса"));
    } else {
        // By Post's theorem one function forms a complete system exactly when it is in none of the
        // five classes, so in the incomplete case inClasses has at least one name. Its size
        // chooses between the singular and plural wording.
        Completeness =
            NewLabel(box,
                     "Completeness",
                     a_.Facts().Complete()
                         ? QStringLiteral("Система {f} полна: функция не входит ни в один класс Поста")
                         : (inClasses.size() == 1 ? QStringLiteral("Система {f} неполна: функция входит в класс ")
                                                  : QStringLiteral("Система {f} неполна: функция входит в классы ")) +
                               inClasses.join(QStringLiteral(", ")));
    }
    grid->addWidget(Completeness, 6, 1);
    return box;
}

// Builds one block for each kind of form: caption, information and Copy button on one line, the
// shortened text below. It also stores in forms_ what CopyForm needs later, the writer of the
// whole text and the message for a text that is too long.
QWidget* TAnalysisWindow::CreateForms() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 8, 0, 0);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(0, 1);

    struct TRowText {
        const char* name;
        TFormKind kind;
    };
    // The position in this table is the index in forms_ and the TFormRowId given to CopyForm, and
    // it sets the Tab order of the buttons. Reordering the rows here means keeping TFormRowId in
    // step.
    const TRowText rowTexts[kFormKinds] = {
        {"Zhegalkin", TFormKind::Zhegalkin},
        {"Sdnf", TFormKind::Sdnf},
        {"Sknf", TFormKind::Sknf},
        {"MinDnf", TFormKind::MinimalDnf},
        {"MinCnf", TFormKind::MinimalCnf},
    };
    const QString cliFull = QStringLiteral(
                                "Форма слишком длинная, чтобы скопировать её: больше %1 МБ текста. "
                                "Целиком её выводит команда truthtable-cli analyze --full")
                                .arg(kMaxCopiedBytes >> 20);
    const QString cliMinimize = QStringLiteral(
                                    "Форма слишком длинная, чтобы скопировать её: больше %1 МБ текста. "
                                    "Целиком её выводит команда truthtable-cli minimize")
                                    .arg(kMaxCopiedBytes >> 20);

    for (int k = 0; k < kFormKinds; ++k) {
        const TRowText& label = rowTexts[k];
        const TFormKind kind = label.kind;
        const QString joiner = QString::fromUtf8(TermJoiner(kind, TNotation::Course));
        TFormRow& row = forms_[k];
        row.caption = Heading(box, QString::fromUtf8(FormName(kind)));
        row.caption->setObjectName(QLatin1String(label.name) + QStringLiteral("Caption"));
        row.info = NewLabel(box, "");
        row.info->setObjectName(QLatin1String(label.name) + QStringLiteral("Info"));
        row.text = new TShortenedLabel(box, 3);
        row.text->setObjectName(QLatin1String(label.name) + QStringLiteral("Text"));
        row.copy = new QPushButton(QStringLiteral("Копировать"), box);
        row.copy->setObjectName(QLatin1String(label.name) + QStringLiteral("Copy"));
        // Enter presses the focused button; none is the default, so that Enter
        // on the column of facts closes nothing.
        row.copy->setAutoDefault(true);
        // k is captured by value because the loop variable is gone by the time the button is
        // clicked.
        connect(row.copy, &QPushButton::clicked, this, [this, k] { CopyForm(static_cast<TFormRowId>(k)); });

        QString info;
        if (!a_.Has(kind)) {
            // Two different reasons for a missing form: the Zhegalkin polynomial needs a value on
            // every row, while the search for minimal forms is limited by the number of essential
            // variables.
            info = kind == TFormKind::Zhegalkin && !a_.Total()
                       ? QStringLiteral("строится только для функции, заданной на всех наборах")
                       : QStringLiteral("не ищется в этом окне: существенных переменных %1, а ищется до %2")
                             .arg(a_.EssentialCount())
                             .arg(kWindowMinimizeMaxVariables);
            // The total of 0 keeps the dash free of a note on how much is shown. wholeText stays
            // empty in this branch, and CopyForm tests for that.
            row.text->SetPieces({QStringLiteral("—")}, joiner, 0);
            row.copy->setEnabled(false);
        } else {
            const int64_t terms = a_.Terms(kind);
            row.text->SetPieces(FormHead(a_, kind), joiner, terms);
            // The whole text is written only on a click, so opening the window never pays for a
            // huge form. The function reads a_ through this and must not outlive the window.
            row.wholeText = [this, kind] { return WholeForm(a_, kind); };
            switch (kind) {
                case TFormKind::Zhegalkin:
                    info = QStringLiteral("членов: %1, степень: %2").arg(terms).arg(a_.Facts().degree);
                    break;
                case TFormKind::Sdnf: info = QStringLiteral("конъюнкций: %1").arg(terms); break;
                case TFormKind::Sknf: info = QStringLiteral("дизъюнкций: %1").arg(terms); break;
                default: {
                    const TMinimalForm& form = *a_.Minimal(kind == TFormKind::MinimalCnf);
                    info = (form.cnf ? QStringLiteral("дизъюнкций: %1") : QStringLiteral("конъюнкций: %1")).arg(terms) +
                           QStringLiteral(", литералов: %1").arg(form.literals);
                    // Of a partly defined function: the completion the form gives.
                    if (const auto& completion = a_.MinimalCompletion(form.cnf); completion && !a_.Total())
                        info += QStringLiteral(", доопределение: ") + ShortVector(TPartialFunction(*completion));
                    if (!form.exact) {
                        info += QStringLiteral("; минимальность не доказана");
                        // How far it may be from the minimum, when a bound is known.
                        if (form.gap >= 0) {
                            QString gap = QString::fromStdString(GapText(form.gap));
                            // The text goes into brackets in the middle of a sentence, hence the
                            // small letter. This needs GapText to return at least one character.
                            gap[0] = gap[0].toLower();
                            info += QStringLiteral(" (%1)").arg(gap);
                        }
                        QPalette pal = row.info->palette();
                        pal.setColor(QPalette::WindowText, QColor(170, 0, 0));
                        row.info->setPalette(pal);
                    }
                }
            }
            row.tooLong = kind == TFormKind::MinimalDnf || kind == TFormKind::MinimalCnf ? cliMinimize : cliFull;
        }
        row.info->setText(info);
        auto* title = new QHBoxLayout;
        title->addWidget(row.caption, 0, Qt::AlignBottom);
        title->addSpacing(8);
        title->addWidget(row.info, 1, Qt::AlignBottom);
        // Form k takes grid rows 2k and 2k + 1, so the third one, k = 2, is in rows 4 and 5. The
        // text spans both columns and so runs under the button too.
        grid->addLayout(title, 2 * k, 0);
        grid->addWidget(row.copy, 2 * k, 1);
        grid->addWidget(row.text, 2 * k + 1, 0, 1, 2);
    }
    return box;
}

// Builds both maps at once and hides the one for the CNF; the choice then only switches which is
// visible and nothing is computed again. The constructor calls this only after checking that a map
// is possible.
QWidget* TAnalysisWindow::CreateMap() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->addWidget(Heading(box, QStringLiteral("Карта Карно")));
    // Ones with the minimal DNF's groups, or zeros with the minimal CNF's.
    MapDnfChoice = new QRadioButton(QStringLiteral("ДНФ"), box);
    MapCnfChoice = new QRadioButton(QStringLiteral("КНФ"), box);
    MapDnfChoice->setChecked(true);
    auto* choice = new QHBoxLayout;
    choice->addWidget(MapDnfChoice);
    choice->addWidget(MapCnfChoice);
    choice->addStretch(1);
    layout->addLayout(choice);
    // Over the essential variables, named by their numbers, when there are
    // fewer of them than N.
    const TPartialFunction& f = essential_ ? essential_->f : a_.Partial();
    // RestrictForm numbers the variables from 1 again, so the map needs their original numbers for
    // its captions: for {2, 5} its first variable is named by 2 and its second by 5. Without a
    // restriction the list stays empty.
    const std::vector<int> names = essential_ ? essential_->variables : std::vector<int>{};
    auto model = [&](bool cnf) {
        return KarnaughModel(
            f, essential_ ? RestrictForm(*a_.Minimal(cnf), essential_->variables) : *a_.Minimal(cnf), names);
    };
    Map = new TKarnaughMap(model(false), box);
    Map->setObjectName(QStringLiteral("KarnaughMap"));
    layout->addWidget(Map);
    MapCnf = new TKarnaughMap(model(true), box);
    MapCnf->setObjectName(QStringLiteral("KarnaughMapCnf"));
    MapCnf->hide();
    layout->addWidget(MapCnf);
    if (essential_) {
        QStringList original;
        for (const int v : essential_->variables) original.append(QStringLiteral("x%1").arg(v));
        MapVariables =
            new QLabel(QStringLiteral("Карта по существенным переменным ") + original.join(QStringLiteral(", ")), box);
        MapVariables->setObjectName(QStringLiteral("MapVariables"));
        MapVariables->setWordWrap(true);
        layout->addWidget(MapVariables);
    }
    // From five variables on, one side of the map stands for at least three of them. In Gray order
    // cells mirrored about the middle differ in one variable, as 001 and 101 do, so they are
    // neighbours without touching. The count is that of the mapped function, not N.
    const QString mirrored = f.Variables() >= 5
                                 ? QStringLiteral(". Клетки, симметричные относительно пунктирной оси, тоже соседние")
                                 : QString();
    MapNote = new QLabel(QStringLiteral("Обведены конъюнкции минимальной ДНФ") + mirrored, box);
    MapNote->setWordWrap(true);
    layout->addWidget(MapNote);
    layout->addStretch(1);
    // The two radio buttons share a parent and exclude each other, so the CNF button toggles on
    // every change of choice and one connection serves both directions.
    connect(MapCnfChoice, &QRadioButton::toggled, this, [this, mirrored](bool cnf) {
        Map->setVisible(!cnf);
        MapCnf->setVisible(cnf);
        MapNote->setText((cnf ? QStringLiteral("Обведены дизъюнкции минимальной КНФ")
                              : QStringLiteral("Обведены конъюнкции минимальной ДНФ")) +
                         mirrored);
    });
    return box;
}

void TAnalysisWindow::CopyVector() {
    RunHandler(services_, [&] {
        const TBitFunction& f = a_.Function();
        // Each value becomes one character, so the number of rows can be compared with the byte
        // limit directly. The test comes before the text is allocated.
        if (static_cast<uint64_t>(f.Rows()) > kMaxCopiedBytes) {
            services_.ShowMessage(QStringLiteral("Вектор слишком длинный, чтобы скопировать его: больше %1 МБ текста. "
                                                 "Целиком его выводит команда truthtable-cli analyze --json")
                                      .arg(kMaxCopiedBytes >> 20));
            return;
        }
        QString text(static_cast<qsizetype>(f.Rows()), u'0');
        for (int64_t r = 0; r < f.Rows(); ++r)
            text[static_cast<qsizetype>(r)] = QChar::fromLatin1(ValueChar(a_.Partial(), r));
        QGuiApplication::clipboard()->setText(text);
    });
}

// Passes on the restricted function when there is one, along with the original N, and the whole
// report otherwise. The button is disabled when neither is small enough to be solved by steps.
void TAnalysisWindow::ShowSolution() {
    RunHandler(services_, [&] {
        TSolutionWindow window(essential_ ? SolveRestricted(*essential_, a_.Function().Variables(), source_.formula)
                                          : SolveReport(a_, source_.formula),
                               services_,
                               this);
        // The solution window is a local object and is destroyed when this handler ends, so the
        // service has to be finished with it when the call returns.
        services_.ShowSolution(window);
    });
}

// Writes the form anew from the report rather than taking the label's text, which may be cut. When
// the text passes the limit the clipboard is left untouched, and a message names the command that
// prints the form in full.
void TAnalysisWindow::CopyForm(TFormRowId id) {
    RunHandler(services_, [&] {
        const TFormRow& row = forms_[id];
        if (!row.wholeText) return;
        const std::optional<std::string> text = row.wholeText();
        if (!text) {
            services_.ShowMessage(row.tooLong);
            return;
        }
        QGuiApplication::clipboard()->setText(QString::fromStdString(*text));
    });
}

}  // namespace truth::ui
