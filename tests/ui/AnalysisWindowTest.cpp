// The analysis window: opened from the result grid's context menu, its texts
// for a known function, the Karnaugh map's cells and groups, copying, the
// refusals, and a rendering of it to a PNG in the build folder.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextLayout>
#include <QtTest>
#include <set>

#include "files/TableFile.h"
#include "function/PartialAnalysis.h"
#include "minimize/GlpkCover.h"
#include "minimize/Minimize.h"
#include "tests/ui/FakeServices.h"
#include "ui/AnalysisWindow.h"
#include "ui/KarnaughMap.h"
#include "ui/Look.h"
#include "ui/SolutionWindow.h"
#include "ui/TextGridView.h"
#include "ui/Unit1.h"
#include "ui/VectorDialog.h"

using namespace truth;
using namespace truth::ui;

namespace {

// Renders the widget with grab() into the folder the build passes as TRUTHTABLE_PNG_DIR. A failed
// write marks the running test as failed, but QVERIFY2 returns from this helper alone, so the
// caller goes on with its next check. An existing picture of the same name is replaced.
void Save(QWidget& window, const char* name) {
    const QString path = QStringLiteral(TRUTHTABLE_PNG_DIR "/") + QLatin1String(name);
    QVERIFY2(window.grab().save(path), qPrintable(path));
    qInfo("rendered %s", qPrintable(path));
}

// The cells of a map group, as table rows.
std::set<int64_t> GroupRows(const TKarnaughMap& map, const TKarnaughMap::TGroup& group) {
    // Both ends of a piece are inclusive, so a piece with top 0, bottom 1, left 2, right 2 gives
    // two cells. Turning them into table rows makes the result independent of the map's Gray-code
    // order, and the set lets the scattered pieces of one group compare as a whole with the rows
    // its term covers.
    std::set<int64_t> rows;
    for (const TKarnaughMap::TPiece& p : group.pieces)
        for (int r = p.top; r <= p.bottom; ++r)
            for (int c = p.left; c <= p.right; ++c)
                rows.insert(map.Layout().TableRow(static_cast<size_t>(r), static_cast<size_t>(c)));
    return rows;
}

// Every group outlines exactly the cells its term covers.
void CheckGroupsMatchTerms(const TKarnaughMap& map) {
    const TKarnaughLayout& k = map.Layout();
    for (const TKarnaughMap::TGroup& group : map.Groups()) {
        // Built from the term alone, without looking at the pieces, so the comparison below works
        // both ways: a cell left outside the outline and a cell wrongly drawn inside it both make
        // the sets differ.
        std::set<int64_t> covered;
        for (size_t r = 0; r < k.rowCodes.size(); ++r)
            for (size_t c = 0; c < k.colCodes.size(); ++c)
                if (group.term.Covers(k.variables, k.TableRow(r, c), map.Cnf())) covered.insert(k.TableRow(r, c));
        QCOMPARE(GroupRows(map, group), covered);
        for (const TKarnaughMap::TPiece& p : group.pieces) {
            // A piece holds inclusive indices, so a single cell has top == bottom, and the largest
            // allowed index is the axis length minus one. The sizes are cast to int to keep the
            // comparison signed.
            QVERIFY(p.top <= p.bottom && p.left <= p.right);
            QVERIFY(p.bottom < static_cast<int>(k.rowCodes.size()) && p.right < static_cast<int>(k.colCodes.size()));
        }
    }
}

// A minimal form agrees with f, proven minimal or not: DNF terms cover ones
// only and all of them, CNF terms (where their sum is 0) zeros only and all of them.
void CheckMinimalForm(const TMinimalForm& form, const TBitFunction& f) {
    const int n = f.Variables();
    QCOMPARE(form.variables, n);
    // The form carries its literal total as a field, so it is summed again here. The majority form
    // x1x2 ∨ x1x3 ∨ x2x3, for instance, must carry 6.
    int64_t literals = 0;
    for (const TTerm& t : form.terms) literals += t.Literals();
    QCOMPARE(form.literals, literals);
    for (int64_t row = 0; row < f.Rows(); ++row) {
        // Tells whether at least one term covers the row. With no terms it stays false throughout,
        // which the last check of the loop accepts for the constant 0 as a DNF and for the
        // constant 1 as a CNF.
        bool any = false;
        for (const TTerm& t : form.terms) {
            if (!t.Covers(n, row, form.cnf)) continue;
            any = true;
            // One expression serves both kinds: with cnf false it reads "f is 1 here", with cnf
            // true "f is 0 here". A term that covers a row of the other value is reported with
            // that row's number.
            QVERIFY2(f.At(row) != form.cnf, qPrintable(QStringLiteral("row %1").arg(row)));
        }
        // The opposite direction: a row that the form has to cover and that no term reached fails
        // here, as does a covered row of the wrong value. Together with the check above this makes
        // the form equal to f on the full table.
        QCOMPARE(any, f.At(row) != form.cnf);
    }
}

}  // namespace

// The tests drive the real form through its widgets. TFakeServices hands the windows it is asked
// to show to the callbacks onAnalysis, onVector and onSolution, and collects messages, errors and
// counts. A callback must be set before the action that leads to it. A failed check inside one
// returns from the lambda alone, so tests also check the counts or a flag afterwards. The
// callbacks capture locals by reference and are meant to run within their own test.
class AnalysisWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TFakeServices> services_;
    // Built on *services_ and declared after it, so even without cleanup() the form would be
    // destroyed before the services it was given.
    std::unique_ptr<TForm1> form_;
    // One folder for the whole run, removed with the test object. Files written by one test are
    // still there for the next, so the tests use different names in it.
    QTemporaryDir dir_;

    // Goes through the form as a user does: the count, the button that fills the table, then the
    // formula and the button that computes. The order matters, since the results need a filled
    // table. The error list is not cleared here, so a caller that provoked an error on purpose
    // must clear it before computing again.
    void Compute(const QString& n, const QString& formula) {
        form_->Edit1->setText(n);
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        form_->Edit2->setText(formula);
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
        QVERIFY2(services_->errors.isEmpty(), qPrintable(services_->errors.join('\n')));
    }

    // Right-clicks a grid; the menu that opened, if any.
    static QMenu* RightClick(TTextGridView* grid) {
        // The event carries the point twice: in the viewport's coordinates, and on the screen,
        // where a menu has to open. Both must describe the same place.
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        // sendEvent delivers at once, so a menu opened by the handler is already the active popup
        // on return. With no popup the cast gives null, which is how callers see that a grid has
        // no menu.
        QApplication::sendEvent(grid->viewport(), &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    static QStringList ActionTexts(QMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->actions()) texts.append(action->text());
        return texts;
    }

    // Opens the analysis through the grid's menu, chosen with the keyboard.
    void Analyse() {
        // The first Down selects the menu's first item and Return triggers it. The wait for the
        // popup to go runs the event loop. When no menu opened, QVERIFY returns from this helper
        // alone, and the caller notices by its count of windows or messages.
        QMenu* menu = RightClick(form_->StringGrid2);
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

private slots:
    // Qt Test runs this once, before the first test. The font substitutions are installed before
    // any form exists, so every window and picture of the run is made with them.
    void initTestCase() {
        InstallFontSubstitutions();
        QApplication::setApplicationName(QStringLiteral("Таблица истинности"));
        QVERIFY(dir_.isValid());
    }

    // Runs before every test function and before every row of a data-driven one, so results,
    // messages and counters start from nothing each time. The form has to be exposed before
    // clicks, focus and popups are tried on it.
    void init() {
        services_ = std::make_unique<TFakeServices>();
        form_ = std::make_unique<TForm1>(*services_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    // The form goes first, since it was built on the services and may still use them while it
    // closes.
    void cleanup() {
        form_.reset();
        services_.reset();
    }

    // The result grid alone has a menu, of one item; the mouse, the Menu key
    // and Shift+F10 open it.
    void onlyTheResultGridHasAMenu() {
        // The other four grids are tried in all three ways. The two key presses are checked
        // together, after both: whichever of them opened a popup would leave it active.
        for (TTextGridView* grid : {form_->StringGrid1, form_->StringGrid3, form_->StringGrid4, form_->StringGrid5}) {
            QVERIFY2(!RightClick(grid), qPrintable(grid->objectName()));
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
            QTest::keyClick(grid, Qt::Key_Menu);
            QVERIFY2(!QApplication::activePopupWidget(), qPrintable(grid->objectName()));
        }
        form_->move(0, 0);  // the menu then fits on the screen where it opens
        QMenu* menu = RightClick(form_->StringGrid2);
        QVERIFY(menu);
        QCOMPARE(ActionTexts(menu), QStringList{QStringLiteral("Анализ функции...")});
        // Closed without a choice, so that the key presses below have to open it again rather than
        // find it still there.
        menu->close();
        for (auto [key, mods] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}}) {
            form_->StringGrid2->setFocus();
            QTest::keyClick(form_->StringGrid2, key, mods);
            // Compares pointers: the form has to show the same menu object again, not a new one
            // for each request.
            QCOMPARE(QApplication::activePopupWidget(), menu);
            // From the keyboard the menu opens by the grid, not where the mouse is.
            const QRect grid(form_->StringGrid2->mapToGlobal(QPoint(0, 0)), form_->StringGrid2->size());
            // Two pixels of slack on each side allow for the frame. Just the menu's top left
            // corner is tested, so the menu itself may reach beyond the grid.
            QVERIFY(grid.adjusted(-2, -2, 2, 2).contains(menu->pos()));
            QTest::keyClick(menu, Qt::Key_Escape);
            QVERIFY(!QApplication::activePopupWidget());
        }
        // The menu was opened three times and closed each time without a choice, which must not
        // start an analysis or leave a message.
        QCOMPARE(services_->analysisShown, 0);
        QVERIFY(services_->errors.isEmpty() && services_->messages.isEmpty());
    }

    // Majority of three: every text, the map, copying, the keyboard.
    void majorityOfThree() {
        Compute(QStringLiteral("3"), QStringLiteral("x1^x2vx1^x3vx2^x3"));
        // Set by the last statement of the callback. It stays false when the callback did not run,
        // and also when one of its checks failed and returned early.
        bool checked = false;
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.windowTitle(), QStringLiteral("Анализ функции"));
            // The function is 1 where at least two of the three variables are 1: rows 011, 101,
            // 110 and 111, hence four ones and the vector 00010111.
            QCOMPARE(w.Counts->text(), QStringLiteral("Переменных: 3, строк: 8, единиц: 4, нулей: 4"));
            QCOMPARE(w.Vector->text(), QStringLiteral("00010111"));
            QCOMPARE(w.Essential->text(), QStringLiteral("x1, x2, x3"));
            QCOMPARE(w.Dummy->text(), QStringLiteral("нет"));
            // Joins each column's heading with its mark, which fixes the order of the classes too.
            // The vector starts with 0 and ends with 1, so T₀ and T₁ hold; read backwards and
            // inverted it is 00010111 again, so S holds; its polynomial has degree 2, so L does
            // not.
            QStringList post;
            for (int i = 0; i < 5; ++i)
                post.append(w.PostClasses->horizontalHeaderItem(i)->text() + w.PostClasses->item(0, i)->text());
            QCOMPARE(post, QStringList({"T₀+", "T₁+", "S+", "M+", "L−"}));
            QCOMPARE(w.Completeness->text(),
                     QStringLiteral("Система {f} неполна: функция входит в классы T₀, T₁, S, M"));

            using K = TAnalysisWindow;
            QCOMPARE(w.Form(K::kZhegalkin).text->text(), QStringLiteral("x1x2 ⊕ x1x3 ⊕ x2x3"));
            QVERIFY(w.Form(K::kZhegalkin).info->text().contains(QStringLiteral("членов: 3, степень: 2")));
            QCOMPARE(w.Form(K::kSdnf).text->text(), QStringLiteral("¬x1x2x3 ∨ x1¬x2x3 ∨ x1x2¬x3 ∨ x1x2x3"));
            QVERIFY(w.Form(K::kSdnf).info->text().contains(QStringLiteral("конъюнкций: 4")));
            QCOMPARE(w.Form(K::kSknf).text->text(),
                     QStringLiteral("(x1 ∨ x2 ∨ x3) ∧ (x1 ∨ x2 ∨ ¬x3) ∧ (x1 ∨ ¬x2 ∨ x3) ∧ (¬x1 ∨ x2 ∨ x3)"));
            // With three variables no form is long enough to be shortened, so every label must
            // show its text whole. Checked before the texts are used as the expected clipboard
            // contents below.
            for (int k = 0; k < K::kFormKinds; ++k)
                QVERIFY2(w.Form(static_cast<K::TFormRowId>(k)).text->Whole(), qPrintable(QString::number(k)));

            // Minimal forms: consistent with f, their text the engine's, marked when not proven.
            const TFunctionReport& a = w.Analysis();
            // Both forms are looked at before they are dereferenced. The argument chooses the
            // kind: false for the DNF, true for the CNF.
            QVERIFY(a.Minimal(false) && a.Minimal(true));
            CheckMinimalForm(*a.Minimal(false), a.Function());
            CheckMinimalForm(*a.Minimal(true), a.Function());
            // The expected text comes from the form that has just been checked against the
            // function, not from a literal, so the test does not depend on which of several
            // equally short forms the search returns.
            QCOMPARE(w.Form(K::kMinDnf).text->text(),
                     QString::fromStdString(MinimalFormText(*a.Minimal(false), TNotation::Course)));
            QCOMPARE(w.Form(K::kMinCnf).text->text(),
                     QString::fromStdString(MinimalFormText(*a.Minimal(true), TNotation::Course)));
            // The &* turns both results into plain pointers of one type without copying the forms.
            // The remark has to be present when the form is not proven and absent when it is, so a
            // remark shown every time would fail too.
            for (auto [kind, form] : {std::pair{K::kMinDnf, &*a.Minimal(false)}, {K::kMinCnf, &*a.Minimal(true)}})
                QCOMPARE(w.Form(kind).info->text().contains(QStringLiteral("минимальность не доказана")), !form->exact);

            // The map: x1 down the side, x2x3 across in Gray-code order.
            QVERIFY(w.Map);
            const TKarnaughLayout& k = w.Map->Layout();
            QCOMPARE(k.rowCodes.size(), size_t{2});
            QCOMPARE(k.colCodes.size(), size_t{4});
            // Read row by row with columns 00, 01, 11, 10 of x2x3. For x1 = 0 the function is 1 in
            // column 11 alone, giving 0010; for x1 = 1 it is 1 wherever x2 or x3 is, giving 0111.
            QString cells;
            for (size_t r = 0; r < 2; ++r) {
                for (size_t c = 0; c < 4; ++c) cells += w.Map->CellValue(r, c) ? u'1' : u'0';
                cells += u'/';
            }
            QCOMPARE(cells, QStringLiteral("0010/0111/"));
            QCOMPARE(w.Map->Groups().size(), a.Minimal(false)->terms.size());
            CheckGroupsMatchTerms(*w.Map);
            // With this few groups the colour alone must tell them apart, so the set of colours
            // has to be as large as the list of groups.
            std::set<QRgb> colors;
            for (const auto& group : w.Map->Groups()) colors.insert(group.color.rgb());
            QCOMPARE(colors.size(), w.Map->Groups().size());
            Save(w, "analysis-majority.png");

            // Copy puts the whole form on the clipboard.
            QTest::mouseClick(w.Form(K::kSknf).copy, Qt::LeftButton);
            QCOMPARE(QGuiApplication::clipboard()->text(), w.Form(K::kSknf).text->text());
            QTest::mouseClick(w.Form(K::kMinDnf).copy, Qt::LeftButton);
            QCOMPARE(QGuiApplication::clipboard()->text(), w.Form(K::kMinDnf).text->text());

            // Keyboard: the Copy buttons in order by Tab, then Закрыть; Escape closes.
            w.Form(K::kZhegalkin).copy->setFocus();
            QStringList order;
            for (int i = 0; i < 5; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                order.append(QApplication::focusWidget()->objectName());
            }
            QCOMPARE(order, QStringList({"SdnfCopy", "SknfCopy", "MinDnfCopy", "MinCnfCopy", "CloseButton"}));
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(!w.isVisible());
            checked = true;
        };
        Analyse();
        QCOMPARE(services_->analysisShown, 1);
        QVERIFY(checked);
        // The last progress text is taken because computing the column, before the analysis, may
        // have shown one of its own.
        QCOMPARE(services_->progressShown.last(), QStringLiteral("Анализ функции..."));
        QVERIFY2(services_->errors.isEmpty(), qPrintable(services_->errors.join('\n')));
    }

    // Constants and a function with a dummy variable: the verdicts and forms of the edge cases.
    void constantsAndDummies_data() {
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("essential");
        QTest::addColumn<QString>("dummy");
        // Five marks in the order T₀, T₁, S, M, L, the one the majority test reads from the column
        // headings.
        QTest::addColumn<QString>("post");
        QTest::addColumn<QStringList>("forms");  // Zhegalkin, СДНФ, СКНФ
        // A sum of a variable with itself is 0 everywhere. Without ones the perfect DNF has no
        // terms and is written 0, while the perfect CNF needs a clause for each of the 4 rows.
        // Both variables are dummy, though N stays 2.
        QTest::newRow("zero") << "2"
                              << "x1+x1"
                              << "нет"
                              << "x1, x2"
                              << "+−−++" << QStringList{"0", "0", "(x1 ∨ x2) ∧ (x1 ∨ ¬x2) ∧ (¬x1 ∨ x2) ∧ (¬x1 ∨ ¬x2)"};
        // The mirror case: no zeros, so the perfect CNF has no clauses and is written 1, while the
        // perfect DNF lists both rows of x1.
        QTest::newRow("one") << "1"
                             << "x1~x1"
                             << "нет"
                             << "x1"
                             << "−+−++" << QStringList{"1", "¬x1 ∨ x1", "1"};
        // x3 does not affect the value, yet the perfect forms are over all three variables: each
        // of the two ones of x1 ⊕ x2 appears twice, with ¬x3 and with x3. The polynomial leaves x3
        // out.
        QTest::newRow("xor, x3 dummy") << "3"
                                       << "x1+x2"
                                       << "x1, x2"
                                       << "x3"
                                       << "+−−−+"
                                       << QStringList{"x1 ⊕ x2",
                                                      "¬x1x2¬x3 ∨ ¬x1x2x3 ∨ x1¬x2¬x3 ∨ x1¬x2x3",
                                                      "(x1 ∨ x2 ∨ x3) ∧ (x1 ∨ x2 ∨ ¬x3) ∧ (¬x1 ∨ ¬x2 ∨ x3) ∧ "
                                                      "(¬x1 ∨ ¬x2 ∨ ¬x3)"};
        // The vector is 1110: the first value is 1, the last is 0, and the function is in none of
        // the five classes. It is the one row here whose system must be called complete.
        QTest::newRow("sheffer") << "2"
                                 << "x1|x2"
                                 << "x1, x2"
                                 << "нет"
                                 << "−−−−−" << QStringList{"1 ⊕ x1x2", "¬x1¬x2 ∨ ¬x1x2 ∨ x1¬x2", "(¬x1 ∨ ¬x2)"};
        // The vector is 1011. The last value 1 keeps the function in T₁; the first value 1 takes
        // it out of T₀, the equal first and last values out of S, the drop from row 00 to row 01
        // out of M, and the term x1x2 of the polynomial out of L. Exactly one plus is left, which
        // the singular wording needs.
        QTest::newRow("in T1 alone") << "2"
                                     << "x1v!x2"
                                     << "x1, x2"
                                     << "нет"
                                     << "−+−−−" << QStringList{"1 ⊕ x2 ⊕ x1x2", "¬x1¬x2 ∨ x1¬x2 ∨ x1x2", "(x1 ∨ ¬x2)"};
    }
    void constantsAndDummies() {
        QFETCH(QString, n);
        QFETCH(QString, formula);
        QFETCH(QString, essential);
        QFETCH(QString, dummy);
        QFETCH(QString, post);
        QFETCH(QStringList, forms);
        Compute(n, formula);
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.Essential->text(), essential);
            QCOMPARE(w.Dummy->text(), dummy);
            QString marks;
            for (int i = 0; i < 5; ++i) marks += w.PostClasses->item(0, i)->text();
            QCOMPARE(marks, post);
            // Post's criterion for a single function: {f} is complete exactly when f lies in none
            // of the five classes. Comparing two booleans also rejects the word "complete" for a
            // function with any plus.
            QCOMPARE(w.Completeness->text().startsWith(QStringLiteral("Система {f} полна:")),
                     post == QStringLiteral("−−−−−"));
            // One class in the singular, more in the plural.
            if (post.count(u'+') == 1)
                QVERIFY2(w.Completeness->text().endsWith(QStringLiteral("функция входит в класс T₁")),
                         qPrintable(w.Completeness->text()));
            if (post.count(u'+') > 1)
                QVERIFY2(w.Completeness->text().contains(QStringLiteral("функция входит в классы ")),
                         qPrintable(w.Completeness->text()));
            QStringList texts;
            for (auto kind : {TAnalysisWindow::kZhegalkin, TAnalysisWindow::kSdnf, TAnalysisWindow::kSknf})
                texts.append(w.Form(kind).text->text());
            QCOMPARE(texts, forms);
            // The constants pass through the same check: for the constant 0 the DNF may cover no
            // row at all, and for the constant 1 the CNF may cover none.
            CheckMinimalForm(*w.Analysis().Minimal(false), w.Analysis().Function());
            CheckMinimalForm(*w.Analysis().Minimal(true), w.Analysis().Function());
            QVERIFY(w.Map);
            CheckGroupsMatchTerms(*w.Map);
        };
        Analyse();
        QCOMPARE(services_->analysisShown, 1);
        QVERIFY2(services_->errors.isEmpty(), qPrintable(services_->errors.join('\n')));
    }

    // The map on its own: groups that wrap around an edge are split there and
    // drawn open towards it; a three-variable axis splits a group inside.
    void mapGroupsAcrossEdges() {
        // Builds a term from signed variable numbers, since bit masks are hard to read in a table.
        // Variable i takes bit i - 1: care marks it as present, positive as not negated. So {-2,
        // -4} gives care 1010 in binary and positive 0, and {2, 4} gives 1010 in both.
        auto term = [](std::initializer_list<int> literals) {
            TTerm t;  // +i: xi, -i: ¬xi
            for (int v : literals) {
                const int i = std::abs(v) - 1;
                t.care |= 1u << i;
                if (v > 0) t.positive |= 1u << i;
            }
            return t;
        };
        struct TCase {
            int n;
            std::vector<TTerm> terms;
            std::vector<size_t> pieces;  // per term
            const char* png;
        };
        // The number of pieces is the number of unbroken runs of rows times that of columns. For
        // ¬x2¬x4 on the 4 by 4 map each axis has the runs 0 and 3, so 2 · 2 = 4. For ¬x3¬x6 each
        // axis of eight has the runs 0, 3-4 and 7, so 3 · 3 = 9.
        const TCase cases[] = {
            // ¬x4 takes the first and last columns; ¬x2¬x4 the four corners; x2x4 the middle.
            {4, {term({-4}), term({-2, -4}), term({2, 4})}, {2, 4, 1}, "karnaugh-wrap4.png"},
            // x6 on a Gray-coded x4x5x6 axis: columns 001 011 | 111 101, two blocks inside;
            // ¬x3¬x6: rows and columns 0, 3-4, 7 each, nine pieces.
            {6, {term({6}), term({-3, -6})}, {2, 9}, "karnaugh-six.png"},
            {1, {term({1})}, {1}, nullptr},
        };
        for (const TCase& tc : cases) {
            TBitFunction f(tc.n);
            TMinimalForm dnf;
            dnf.variables = tc.n;
            dnf.terms = tc.terms;
            // The function is made from the terms: a row is 1 when some term covers it. The map
            // therefore gets a function and a form that agree, without running the minimiser, and
            // the terms can be chosen for the way they lie on the map.
            for (int64_t row = 0; row < f.Rows(); ++row)
                for (const TTerm& t : tc.terms)
                    if (t.Covers(tc.n, row, false)) f.Set(row, true);
            TKarnaughMap map(f, dnf);
            QCOMPARE(map.Groups().size(), tc.terms.size());
            CheckGroupsMatchTerms(map);
            // The groups come in the order of the form's terms, which this comparison by index
            // relies on.
            for (size_t g = 0; g < tc.terms.size(); ++g) QCOMPARE(map.Groups()[g].pieces.size(), tc.pieces[g]);
            for (const auto& group : map.Groups()) {
                for (const auto& p : group.pieces) {
                    // Open only at the map's edge, towards a part of the same group.
                    if (p.openLeft) QVERIFY(p.left == 0);
                    if (p.openTop) QVERIFY(p.top == 0);
                    // The right end is inclusive, so a piece that touches the last column has
                    // right + 1 equal to the number of columns. The same holds for the bottom row
                    // below.
                    if (p.openRight) QCOMPARE(p.right + 1, static_cast<int>(map.Layout().colCodes.size()));
                    if (p.openBottom) QCOMPARE(p.bottom + 1, static_cast<int>(map.Layout().rowCodes.size()));
                }
            }
            // The first group, ¬x4, is two full-height strips in columns 0 and 3: each is open at
            // its outer side alone. The second is the four corners, each open once sideways and
            // once up or down. The third lies in rows and columns 1-2, away from the edges, and is
            // closed all round.
            if (tc.n == 4) {
                const auto& wrap = map.Groups()[0].pieces;
                QVERIFY(wrap[0].openLeft && !wrap[0].openRight && !wrap[0].openTop && !wrap[0].openBottom);
                QVERIFY(wrap[1].openRight && !wrap[1].openLeft);
                for (const auto& p : map.Groups()[1].pieces)
                    QVERIFY((p.openLeft || p.openRight) && (p.openTop || p.openBottom));
                const auto& middle = map.Groups()[2].pieces[0];
                QVERIFY(!middle.openLeft && !middle.openRight && !middle.openTop && !middle.openBottom);
            }
            // The two blocks of x6 are in columns 1-2 and 5-6. They are apart because of the order
            // of the axis and not because the group runs over an edge, so neither may be drawn
            // open to the left or right.
            if (tc.n == 6)
                for (const auto& p : map.Groups()[0].pieces) QVERIFY(!p.openLeft && !p.openRight);
            if (tc.png) {
                // The widget is rendered without being shown or laid out, so it gets its font and
                // size by hand. The font comes first, so that a size hint that depends on it is
                // right.
                QFont font = PixelFont(kWindowFontFamily, kWindowFontPixels);
                map.setFont(font);
                map.resize(map.sizeHint());
                Save(map, tc.png);
            }
        }
    }

    // Results that are not all 0 or 1, and tables not of 2^N rows, are refused
    // with a message saying why; nothing opens and nothing changes.
    void refusals() {
        // At start the column is empty: what to do first, as information.
        Analyse();
        QCOMPARE(services_->messages, QStringList{QStringLiteral("Сначала заполните таблицу и нажмите «Посчитать»")});
        QVERIFY(services_->errors.isEmpty());
        // Emptied because the test ends by checking that no message followed: the refusals below
        // must arrive as errors.
        services_->messages.clear();

        Compute(QStringLiteral("2"), QStringLiteral("!!x1"));
        // The refused result is kept to compare with afterwards: the analysis may complain about
        // the column but must leave it alone.
        const QString first = form_->StringGrid2->CellText(0, 0);
        Analyse();
        QCOMPARE(services_->errors.size(), 1);
        QVERIFY2(services_->errors[0].startsWith(
                     QStringLiteral("Анализ возможен, только когда каждый результат — «0» или «1», а в строке 1")),
                 qPrintable(services_->errors[0]));
        QVERIFY(services_->errors[0].endsWith(u'.'));
        QCOMPARE(form_->StringGrid2->CellText(0, 0), first);

        // A file of three results.
        const QString file = dir_.filePath(QStringLiteral("three.tabl"));
        {
            // The inner block closes the file before the form opens it. Without that, records
            // still in the buffer could be missing on disk.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            TTableFileRecord header;
            // Three rows are no power of two, and they do not fit the two variables named next,
            // for which a full table has 4.
            header.rows = 3;
            header.varCount = 2;
            header.formulaLength = 2;
            header.formula[0] = 'x';
            header.formula[1] = '1';
            // Four records go into the file: the leading '\0' stands for one without a value, and
            // the other three carry the results 0, 1, 1. Each is a copy of the header record, so
            // the counts and the formula are repeated throughout.
            for (char value : {'\0', '0', '1', '1'}) {
                TTableFileRecord record = header;
                if (value) record.valueLength = 1, record.value = value;
                const auto bytes = record.Encode();
                out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
            }
        }
        // The error of the first refusal is still in the list and would fail the check that the
        // file opened without one.
        services_->errors.clear();
        services_->openAnswer = file;
        form_->N5->trigger();
        QVERIFY2(services_->errors.isEmpty(), qPrintable(services_->errors.join('\n')));
        // The file itself is accepted and shown with its three rows. Refusing it is the task of
        // the analysis, which comes next.
        QCOMPARE(form_->StringGrid2->Grid().RowCount(), 3);
        Analyse();
        QCOMPARE(services_->errors.size(), 1);
        QVERIFY2(services_->errors[0].startsWith(QStringLiteral("Строк в таблице: 3,")),
                 qPrintable(services_->errors[0]));
        // Covers all three attempts of the test: the empty column, the result that is not 0 or 1,
        // and the table of three rows.
        QCOMPARE(services_->analysisShown, 0);
        QVERIFY(services_->messages.isEmpty());
    }

    // The menu "Анализ": its two items, the analysis command as on the
    // grid's menu, and on an empty column what to do first.
    void analysisMenu() {
        QCOMPARE(form_->N9->title(), QStringLiteral("Анализ"));
        QCOMPARE(ActionTexts(form_->N9),
                 QStringList({QStringLiteral("Анализ функции..."), QStringLiteral("Функция по вектору...")}));
        const QString first = QStringLiteral("Сначала заполните таблицу и нажмите «Посчитать»");
        form_->N10->trigger();
        QCOMPARE(services_->messages, QStringList{first});
        // Filled but not computed: still empty.
        form_->Edit1->setText(QStringLiteral("3"));
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        form_->N10->trigger();
        Analyse();
        // The messages are not cleared between attempts, so the list counts them: the action
        // before the table was filled, the same action after it, and the grid's own menu.
        QCOMPARE(services_->messages, QStringList({first, first, first}));
        QVERIFY(services_->errors.isEmpty());
        QCOMPARE(services_->analysisShown, 0);

        Compute(QStringLiteral("3"), QStringLiteral("x1vx3"));
        QString source;
        // The text is copied out of the window while the callback has it, and compared after the
        // action has returned.
        services_->onAnalysis = [&](TAnalysisWindow& w) { source = w.Source->text(); };
        form_->N10->trigger();
        QCOMPARE(services_->analysisShown, 1);
        QCOMPARE(source, QStringLiteral("Формула: x1vx3, N = 3"));
    }

    // The window analyses the column as it was made: the formula and N of the
    // compute, whatever the fields and the table say now, and says what changed.
    void sourceIsWhatMadeTheColumn() {
        Compute(QStringLiteral("2"), QStringLiteral("x1^x2"));
        const QString formulaChanged = QStringLiteral(
            "Формула в поле изменена после вычисления; анализируется столбец результатов формулы "
            "x1^x2, N = 2");
        struct TCase {
            const char* what;
            std::function<void()> change;
            QString note;  // empty: none
        };
        // The changes add up: each case starts from the state the one before left, so their order
        // is part of the test. When the count is edited the formula field still holds x1vx2, and
        // the note has to name both; filling the table then adds a third part.
        const TCase cases[] = {
            {"as computed", [] {}, QString()},
            {"formula edited", [&] { form_->Edit2->setText(QStringLiteral("x1vx2")); }, formulaChanged},
            {"count edited",
             [&] { form_->Edit1->setText(QStringLiteral("3")); },
             QStringLiteral("Формула в поле изменена, количество элементов изменено после вычисления; анализируется "
                            "столбец результатов формулы x1^x2, N = 2")},
            {"filled with more",
             [&] { QTest::mouseClick(form_->Button1, Qt::LeftButton); },
             QStringLiteral("Формула в поле изменена, количество элементов изменено, таблица заполнена заново для "
                            "N = 3 после вычисления; анализируется столбец результатов формулы x1^x2, N = 2")},
            {"filled with fewer",
             [&] {
                 form_->Edit1->setText(QStringLiteral("1"));
                 QTest::mouseClick(form_->Button1, Qt::LeftButton);
             },
             QStringLiteral("Формула в поле изменена, количество элементов изменено, таблица заполнена заново для "
                            "N = 1 после вычисления; анализируется столбец результатов формулы x1^x2, N = 2")},
            {"all back",
             [&] {
                 // Nothing is computed again here. Refilling the table for N = 2 and putting the
                 // old formula back is enough to make the note disappear, so the note must follow
                 // the present state and not the fact that something was once edited.
                 form_->Edit1->setText(QStringLiteral("2"));
                 QTest::mouseClick(form_->Button1, Qt::LeftButton);
                 form_->Edit2->setText(QStringLiteral("x1^x2"));
             },
             QString()},
        };
        for (const TCase& c : cases) {
            c.change();
            // Fresh for each case, so a window that failed to open in one case is not hidden by
            // the window of an earlier one.
            bool seen = false;
            services_->onAnalysis = [&](TAnalysisWindow& w) {
                seen = true;
                QCOMPARE(w.Source->text(), QStringLiteral("Формула: x1^x2, N = 2"));
                QCOMPARE(w.Vector->text(), QStringLiteral("0001"));
                // The label exists just when there is something to say, so a missing one counts as
                // an empty note. The pointer has to be tested before its text is read.
                QCOMPARE(w.SourceNote ? w.SourceNote->text() : QString(), c.note);
                // The solution is of the same formula and column.
                services_->onSolution = [&](TSolutionWindow& s) {
                    QCOMPARE(s.Solution().formula, std::string("x1^x2"));
                    QCOMPARE(s.Solution().vector, std::string("0001"));
                };
                // Opens the solution from inside the analysis callback, with the handler set a
                // moment before. The fields may say something else by now, but the solution must
                // still be of x1^x2 and 0001.
                w.ShowSolution();
            };
            Analyse();
            QVERIFY2(seen, c.what);
            QVERIFY2(services_->errors.isEmpty(), qPrintable(services_->errors.join('\n')));
        }
        // One solution for each case. This also catches a handler that was not called, whose
        // checks would otherwise be skipped in silence.
        QCOMPARE(services_->solutionShown, static_cast<int>(std::size(cases)));

        // A file's column names the file once its formula is edited.
        const QString file = dir_.filePath(QStringLiteral("and.tabl"));
        services_->saveAnswer = file;
        form_->N6->trigger();
        services_->openAnswer = file;
        form_->N5->trigger();
        // The edit comes after the file is opened, so the note has to speak of a change since the
        // opening and not since the compute.
        form_->Edit2->setText(QStringLiteral("x1"));
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            QCOMPARE(w.Source->text(), QStringLiteral("Результаты из файла «and.tabl», N = 2"));
            QCOMPARE(w.SourceNote->text(),
                     QStringLiteral("Формула в поле изменена после открытия файла; анализируется столбец "
                                    "результатов из файла «and.tabl», N = 2"));
        };
        Analyse();
        // Cleared: nothing to analyse.
        form_->N7->trigger();
        // Emptied so that the comparison below sees the message of this last attempt alone.
        services_->messages.clear();
        Analyse();
        QCOMPARE(services_->messages, QStringList{QStringLiteral("Сначала заполните таблицу и нажмите «Посчитать»")});
    }

    // "Функция по вектору...": spaces ignored, N from the length, an error
    // under the field with its character selected, the dialog kept open.
    void vectorDialog_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("info");  // the start of the message under the field
        QTest::addColumn<int>("selected");  // the bad character's place in the field, -1 none
        QTest::newRow("homework") << "0110 1001 1101 0010" << true << "" << -1;
        QTest::newRow("pasted with tabs") << " 01\t10 " << true << "" << -1;
        // The two numbers count differently. The message counts values without spaces: 0, 1, 1, a,
        // so the letter is the 4th. The selection is an index in the field from zero with the
        // space included: 0, 1, space, 1, a, which is also 4.
        QTest::newRow("letter") << "01 1a" << false
                                << "В векторе значений допустимы только 0, 1 и - (или *) для неопределённых, а на "
                                   "месте 4 стоит «a»"
                                << 4;
        QTest::newRow("Cyrillic") << "0б" << false << "В векторе значений допустимы только" << 1;
        // Three valid characters, so no single one is to blame and nothing is selected; the length
        // is what is refused.
        QTest::newRow("length") << "011" << false << "Длина вектора значений: 3, а нужна степень двойки" << -1;
        QTest::newRow("empty") << "" << false << "Длина вектора значений: 0" << -1;
        // One is a power of two, 2^0, but it would mean a function of no variables, so it is
        // refused along with the empty field.
        QTest::newRow("one value") << "1" << false << "Длина вектора значений: 1" << -1;
    }
    void vectorDialog() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, info);
        QFETCH(int, selected);
        QString shownInfo;
        // A value that no row expects: -1 means "nothing selected", so a callback that did not run
        // cannot pass for that.
        int selection = -2;
        bool stayedOpen = false;
        QString pasted;
        services_->onVector = [&](TVectorDialog& d) {
            d.show();
            (void)QTest::qWaitForWindowExposed(&d);
            // The text goes through the clipboard and Ctrl+V and not through setText(), so the
            // field's own handling of a paste is tested, tabs included. The result is compared
            // with the typed text later: the field must keep the spaces and leave skipping them to
            // the reader.
            QGuiApplication::clipboard()->setText(typed);
            d.VectorEdit->setFocus();
            QTest::keyClick(d.VectorEdit, Qt::Key_V, Qt::ControlModifier);
            pasted = d.VectorEdit->text();
            QTest::keyClick(d.VectorEdit, Qt::Key_Return);
            shownInfo = d.VectorInfo->text();
            selection = d.VectorEdit->hasSelectedText() ? d.VectorEdit->selectionStart() : -1;
            // Tells the two outcomes apart: an accepted vector closes the dialog, a refused one
            // leaves it open with its message.
            stayedOpen = d.isVisible();
            if (!accepted) Save(d, "vector-error.png");
            // The form takes this value as the dialog's answer, so it has to follow the dialog's
            // real result. With false no analysis is started.
            return d.result() == QDialog::Accepted;
        };
        QString source, vector;
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            source = w.Source->text();
            vector = w.Vector->text();
        };
        form_->N11->trigger();
        QCOMPARE(services_->vectorShown, 1);
        QCOMPARE(pasted, typed);
        QVERIFY(services_->errors.isEmpty());
        if (accepted) {
            QVERIFY(!stayedOpen);
            QCOMPARE(services_->analysisShown, 1);
            // The reader skips any white space, so the expected vector is the typed text without
            // spaces and tabs. Its length is a power of two, and the number of trailing zero bits
            // is then the number of variables: 16 values give N = 4, 4 values give N = 2.
            const QString values = QString(typed).remove(QRegularExpression(QStringLiteral("\\s")));
            QCOMPARE(source,
                     QStringLiteral("Функция, заданная вектором значений, N = %1")
                         .arg(std::countr_zero(static_cast<unsigned>(values.size()))));
            // The window may show the vector in groups set apart by spaces, so these are taken out
            // before comparing.
            QCOMPARE(vector.remove(u' '), values);
        } else {
            QVERIFY(stayedOpen);
            QCOMPARE(services_->analysisShown, 0);
            QVERIFY2(shownInfo.startsWith(info), qPrintable(shownInfo));
            QCOMPARE(selection, selected);
        }
    }

    // A paste longer than the field takes is cut by the field: refused, not
    // analysed as the shorter vector it was cut to.
    void vectorTooLongForTheField() {
        bool stayedOpen = false;
        QString shownInfo;
        services_->onVector = [&](TVectorDialog& d) {
            // The field keeps 2097152 characters of this, the limit named in the message. That is
            // 2^21, a proper vector length, so the length check alone would not notice that the
            // text was cut: the dialog has to find out about the cut in another way.
            d.VectorEdit->setText(QString(kMaxVectorFieldLength + 64, u'0'));
            d.accept();
            shownInfo = d.VectorInfo->text();
            stayedOpen = d.result() != QDialog::Accepted;
            return !stayedOpen;
        };
        form_->N11->trigger();
        QVERIFY(stayedOpen);
        QCOMPARE(services_->analysisShown, 0);
        QVERIFY2(shownInfo.startsWith(QStringLiteral("В поле помещается не больше 2097152 знаков")),
                 qPrintable(shownInfo));
    }

    // A formula in the same field, of either notation: N is its variables',
    // the text it reads as is shown while it is typed, a fault is told with
    // its character selected; the analysis names the formula.
    void formulaInVectorDialog_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("info");    // under the field once typed, before OK
        QTest::addColumn<QString>("vector");  // of the function analysed, empty when refused
        QTest::addColumn<QString>("error");   // the start of the message at OK
        QTest::addColumn<int>("selected");    // the bad character's place in the field, -1 none
        // The sum binds tighter than the implication, so the right side is (¬z ⊕ x). The result is
        // 0 where x ∨ y is 1 and that sum is 0: rows 011, 100 and 110, which gives 11100101.
        QTest::newRow("task") << "f = (x ∨ y) → ¬z ⊕ x"
                              << "Формула из учебника, N = 3; в записи программы: (x1vx2)>(!x3+x1)\n"
                                 "x → x1, y → x2, z → x3"
                              << "11100101"
                              << "" << -1;
        // N is the largest index used and not the number of variables: x2 is missing from the
        // formula but is counted, so the vector has 8 values, with ones in rows 101 and 111.
        // Numbered names stay as they are and need no list of replacements.
        QTest::newRow("numbered") << "x1 ∧ x3"
                                  << "Формула из учебника, N = 3; в записи программы: x1^x3"
                                  << "00000101"
                                  << "" << -1;
        QTest::newRow("program") << "x1 v x2"
                                 << "Формула, N = 2"
                                 << "0111"
                                 << "" << -1;
        // The constant is written as x1~x1, which is 1 for both values of x1. It adds no variable,
        // so N stays 1.
        QTest::newRow("constant first") << "1 ⊕ x"
                                        << "Формула из учебника, N = 1; в записи программы: (x1~x1)+x1\nx → x1"
                                        << "10"
                                        << "" << -1;
        // The message counts positions in the text from one, the selection from zero, so position
        // 5 is index 4. Nothing was shown while typing, since the text could not be read as a
        // formula.
        QTest::newRow("foreign") << "x ∧ ж"
                                 << ""
                                 << ""
                                 << "«ж» в позиции 5 не входит в запись формул" << 4;
        QTest::newRow("two kinds") << "x ∨ a"
                                   << ""
                                   << ""
                                   << "Переменные «x» (позиция 1) и «a» (позиция 5) названы по-разному" << 4;
        // The character after x is a combining overline, which reads as a negation of the letter
        // before it. The result is ¬x ∨ y, which is 0 in row 10 alone.
        QTest::newRow("bar over") << "x\u0305 ∨ y"
                                  << "Формула из учебника, N = 2; в записи программы: !x1vx2\nx → x1, y → x2"
                                  << "1101"
                                  << "" << -1;
        // Position 4 is one past the end of a three-character text. There is no character to
        // select there, hence -1.
        QTest::newRow("cut short") << "x ∨"
                                   << ""
                                   << ""
                                   << "Формула оборвана: в позиции 4 нужен операнд" << -1;
        // In the program's own notation the position is counted without spaces: x, 1, ^, ( makes
        // the bracket the 4th. In the field, with the two spaces before it, its index is 5.
        QTest::newRow("program's fault") << "x1 ^ (x2"
                                         << ""
                                         << ""
                                         << "Скобка «(» в позиции 4 не закрыта" << 5;
        // The text is a valid formula, so N is shown while typing. What is wrong are its values,
        // and those are known when it is computed at OK.
        QTest::newRow("not 0 or 1") << "!!x1"
                                    << "Формула, N = 1"
                                    << ""
                                    << "Анализ возможен, только когда" << -1;
        // The limit is also applied at OK: the formula is read and shown with N = 21 first, and
        // then refused for having more than 20 variables.
        QTest::newRow("too wide") << "x1 ∧ x21"
                                  << "Формула из учебника, N = 21; в записи программы: x1^x21"
                                  << ""
                                  << "Формула от 21 переменных, а здесь — не больше 20" << -1;
    }
    void formulaInVectorDialog() {
        QFETCH(QString, typed);
        QFETCH(QString, info);
        QFETCH(QString, vector);
        QFETCH(QString, error);
        QFETCH(int, selected);
        QString typedInfo, shownError;
        int selection = -2;
        bool accepted = false;
        services_->onVector = [&](TVectorDialog& d) {
            d.show();
            (void)QTest::qWaitForWindowExposed(&d);
            QGuiApplication::clipboard()->setText(typed);
            d.VectorEdit->setFocus();
            QTest::keyClick(d.VectorEdit, Qt::Key_V, Qt::ControlModifier);
            // Read before Return, because pressing it puts the error into the same label. The two
            // texts are checked separately.
            typedInfo = d.VectorInfo->text();
            // Lets the dialog handle its pending layout and paint events, so that the picture
            // shows the new text under the field.
            QCoreApplication::processEvents();
            if (QTest::currentDataTag() == QByteArrayLiteral("task")) Save(d, "vector-formula.png");
            QTest::keyClick(d.VectorEdit, Qt::Key_Return);
            shownError = d.VectorInfo->text();
            selection = d.VectorEdit->hasSelectedText() ? d.VectorEdit->selectionStart() : -1;
            QCoreApplication::processEvents();
            if (QTest::currentDataTag() == QByteArrayLiteral("foreign")) Save(d, "vector-formula-error.png");
            if (QTest::currentDataTag() == QByteArrayLiteral("two kinds")) Save(d, "vector-formula-kinds.png");
            accepted = d.result() == QDialog::Accepted;
            return accepted;
        };
        QString source, values;
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            source = w.Source->text();
            values = w.Vector->text().remove(u' ');
        };
        form_->N11->trigger();
        QCOMPARE(typedInfo, info);
        // A row with an empty expected vector is one that must be refused, so the one column says
        // both what to expect and whether to expect it.
        QCOMPARE(accepted, !vector.isEmpty());
        if (accepted) {
            QCOMPARE(values, vector);
            QVERIFY2(source.startsWith(QStringLiteral("Формула: ")), qPrintable(source));
        } else {
            QCOMPARE(services_->analysisShown, 0);
            QVERIFY2(shownError.startsWith(error), qPrintable(shownError));
            QCOMPARE(selection, selected);
        }
    }

    // The homework function by its vector: every answer the task asks for.
    void homeworkByVector() {
        services_->onVector = [&](TVectorDialog& d) {
            d.VectorEdit->setText(QStringLiteral("0110 1001 1101 0010"));
            d.accept();
            return d.result() == QDialog::Accepted;
        };
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            using K = TAnalysisWindow;
            QCOMPARE(w.Counts->text(), QStringLiteral("Переменных: 4, строк: 16, единиц: 8, нулей: 8"));
            QVERIFY(w.Form(K::kSdnf).info->text().contains(QStringLiteral("конъюнкций: 8")));
            QVERIFY(w.Form(K::kSknf).info->text().contains(QStringLiteral("дизъюнкций: 8")));
            QVERIFY(w.Form(K::kZhegalkin).text->Whole());
            QVERIFY(w.Map);
            CheckGroupsMatchTerms(*w.Map);
            CheckMinimalForm(*w.Analysis().Minimal(false), w.Analysis().Function());
            // All four variables matter and four is within the map's limit. So there is neither
            // the label that names the map's variables nor the one that explains a missing map.
            QVERIFY(!w.MapVariables && !w.MapMissing);
            QVERIFY(w.SolutionButton->isEnabled());
            services_->onSolution = [&](TSolutionWindow& s) {
                QCOMPARE(s.Solution().vector, std::string("0110100111010010"));
                // The function came as a vector, so the solution must not claim a formula for it.
                QVERIFY(s.Solution().formula.empty());
            };
            w.ShowSolution();
        };
        form_->N11->trigger();
        QCOMPARE(services_->analysisShown, 1);
        QCOMPARE(services_->solutionShown, 1);
    }

    // A vector with unspecified rows: its counts, the vector with "-", each
    // class with its completion or the rows that forbid one, the forms of the
    // specified rows, the minimal forms with the rows free and their
    // completions, the map with "-" cells, and the solution.
    void partialFunctionByVector() {
        // The dialog is at hand during its callback alone, so the function it read is copied out
        // for the checks at the end. An empty optional there shows that the dialog did not run or
        // read nothing.
        std::optional<TPartialFunction> read;
        services_->onVector = [&](TVectorDialog& d) {
            d.VectorEdit->setText(QStringLiteral("01-1 *0-1"));
            d.accept();
            read = d.Function();
            return d.result() == QDialog::Accepted;
        };
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            using K = TAnalysisWindow;
            QCOMPARE(w.Source->text(), QStringLiteral("Функция, заданная вектором значений, N = 3"));
            // The vector reads as 01-1-0-1, with * taken as -: ones in rows 1, 3 and 7, zeros in
            // rows 0 and 5, and rows 2, 4 and 6 unspecified, 3 + 2 + 3 = 8.
            QCOMPARE(w.Counts->text(), QStringLiteral("Переменных: 3, строк: 8, единиц: 3, нулей: 2, не задано: 3"));
            QCOMPARE(w.Vector->text(), QStringLiteral("01-1-0-1"));
            QVERIFY(w.PostCompletions);
            const QStringList classes = w.PostCompletions->text().split(u'\n');
            QCOMPARE(classes.size(), 5);
            const TPartialFacts& facts = w.Analysis().PartialFacts();
            for (int i = 0; i < 5; ++i) {
                const TClassCompletion& c = facts.classes[static_cast<size_t>(i)];
                // For a partly defined function a plus means that the free rows can be filled so
                // that the result is in the class. It does not say that every way of filling them
                // is.
                QCOMPARE(w.PostClasses->item(0, i)->text(), c.possible ? QStringLiteral("+") : QStringLiteral("−"));
                QVERIFY2(classes[i].contains(c.possible ? QStringLiteral("можно доопределить")
                                                        : QStringLiteral("нельзя доопределить")),
                         qPrintable(classes[i]));
                // A class can be possible without a completion being given, so both are tested
                // before the value is used. A given one must agree with all specified rows and be
                // written out in the class's line.
                if (c.possible && c.completion) {
                    QVERIFY(w.Analysis().Partial().Admits(*c.completion));
                    QVERIFY(classes[i].contains(
                        QString::fromStdString(PartialVectorText(TPartialFunction(*c.completion)))));
                }
            }
            // T0: row 0 is specified 0, so a completion into T0 exists; T1: the last row is 1.
            QVERIFY(classes[0].startsWith(QStringLiteral("T₀: можно доопределить")));
            QVERIFY(classes[1].startsWith(QStringLiteral("T₁: можно доопределить")));
            // The polynomial needs a value in every row, so there is nothing to copy here, and the
            // text beside it says why.
            QVERIFY(!w.Form(K::kZhegalkin).copy->isEnabled());
            QVERIFY(w.Form(K::kZhegalkin).info->text().contains(QStringLiteral("на всех наборах")));
            // The perfect forms use the specified rows alone: 3 conjunctions for the 3 ones and 2
            // disjunctions for the 2 zeros. The free rows are in neither.
            QVERIFY(w.Form(K::kSdnf).info->text().contains(QStringLiteral("конъюнкций: 3")));
            QVERIFY(w.Form(K::kSknf).info->text().contains(QStringLiteral("дизъюнкций: 2")));
            for (bool cnf : {false, true}) {
                const auto& completion = w.Analysis().MinimalCompletion(cnf);
                // The DNF and the CNF each have their own completion, since each may fill the free
                // rows in the way that makes it shortest. The check needs a function defined in
                // every row, so each form is compared with its own completion, which must also
                // agree with the given rows.
                QVERIFY(completion);
                QVERIFY(w.Analysis().Partial().Admits(*completion));
                CheckMinimalForm(*w.Analysis().Minimal(cnf), *completion);
                QVERIFY(w.Form(cnf ? K::kMinCnf : K::kMinDnf)
                            .info->text()
                            .contains(QStringLiteral("доопределение: ") +
                                      QString::fromStdString(PartialVectorText(TPartialFunction(*completion)))));
            }
            QVERIFY(w.Map);
            // Counts the cells marked as unspecified over the whole map. Each row has one cell, so
            // the sum must be the 3 free rows of the vector.
            int free = 0;
            for (size_t r = 0; r < w.Map->Layout().rowCodes.size(); ++r)
                for (size_t c = 0; c < w.Map->Layout().colCodes.size(); ++c) free += w.Map->Model().Unspecified(r, c);
            QCOMPARE(free, 3);
            QVERIFY(w.SolutionButton->isEnabled());
            services_->onSolution = [&](TSolutionWindow& s) { QCOMPARE(s.Solution().vector, std::string("01-1-0-1")); };
            w.ShowSolution();
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            Save(w, "analysis-partial.png");
        };
        form_->N11->trigger();
        QVERIFY(read);
        QCOMPARE(PartialVectorText(*read), std::string("01-1-0-1"));
        QCOMPARE(services_->analysisShown, 1);
        QCOMPARE(services_->solutionShown, 1);
        QVERIFY2(services_->errors.isEmpty() && services_->messages.isEmpty(),
                 qPrintable(services_->errors.join('\n') + services_->messages.join('\n')));
    }

    // The limits count essential variables, not N: minimal forms up to 16,
    // the map and the solution up to 6, over those variables; what is left
    // out says why in one line.
    void limitsByEssentialVariables() {
        // Four of 22 variables.
        Compute(QStringLiteral("22"), QStringLiteral("(x1^x2)v(x21+x22)"));
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            QVERIFY(w.Restricted());
            QCOMPARE(w.Restricted()->variables, std::vector<int>({1, 2, 21, 22}));
            QVERIFY(w.Form(TAnalysisWindow::kMinDnf).copy->isEnabled());
            // The two parts share no variable. x1x2 is one term, and the sum x21 ⊕ x22 needs two,
            // each with one of its variables negated.
            QCOMPARE(w.Form(TAnalysisWindow::kMinDnf).text->text(), QStringLiteral("x1x2 ∨ x21¬x22 ∨ ¬x21x22"));
            QVERIFY(w.Map && w.MapCnf);
            QCOMPARE(w.Map->Layout().variables, 4);
            QCOMPARE(w.MapVariables->text(), QStringLiteral("Карта по существенным переменным x1, x2, x21, x22"));
            // The four variables are split in half: x1x2 for the rows and x21x22 for the columns.
            // The map itself works with 4 variables, but its headings must keep the original
            // numbers.
            QCOMPARE(QString::fromStdString(w.Map->Model().ColNames()), QStringLiteral("x21x22"));
            CheckGroupsMatchTerms(*w.Map);
            CheckGroupsMatchTerms(*w.MapCnf);
            const TBitFunction& r = w.Restricted()->f.Values();
            // The form is numbered for 22 variables and the restricted function has 4, so the
            // terms are renumbered first: x21 becomes the third variable and x22 the fourth.
            // Without this the check would stop at the differing number of variables.
            CheckMinimalForm(RestrictForm(*w.Analysis().Minimal(false), w.Restricted()->variables), r);
            CheckMinimalForm(RestrictForm(*w.Analysis().Minimal(true), w.Restricted()->variables), r);
            QVERIFY(!w.MapMissing);
            QVERIFY(w.SolutionButton->isEnabled());
            services_->onSolution = [&](TSolutionWindow& s) {
                QCOMPARE(s.Solution().variables, 4);
                QCOMPARE(s.Solution().vector, PartialVectorText(w.Restricted()->f));
                // Ties the solution's own numbering to the names it prints: its third variable is
                // x21.
                QCOMPARE(s.Solution().names, std::vector<int>({1, 2, 21, 22}));
                QVERIFY(s.Text->toPlainText().contains(QStringLiteral("x21")));
                // Named by the formula that gave it, and why four variables.
                QVERIFY(s.Text->toPlainText().startsWith(
                    QStringLiteral("Разбор функции f = (x1 ∧ x2) ∨ (x21 ⊕ x22) (в записи программы: "
                                   "(x1^x2)v(x21+x22))\nФункция от 22 переменных зависит только от "
                                   "x1, x2, x21, x22: остальные переменные фиктивные")));
            };
            w.ShowSolution();
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            Save(w, "analysis-n22-essential4.png");
        };
        Analyse();
        QCOMPARE(services_->solutionShown, 1);

        // Seven of eight: minimal forms, but no map and no solution, saying why.
        Compute(QStringLiteral("8"), QStringLiteral("x1+x2+x3+x4+x5+x6+x7"));
        // Seven lies between the two limits: it is within 16, so the minimal forms are there, and
        // past 6, so the map and the solution are not.
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            QVERIFY(!w.Restricted() && !w.Map);
            QVERIFY(w.Form(TAnalysisWindow::kMinDnf).copy->isEnabled());
            QCOMPARE(w.MapMissing->text(),
                     QStringLiteral("Карта Карно не строится: существенных переменных 7, а карта строится до 6"));
            QVERIFY(!w.SolutionButton->isEnabled());
        };
        Analyse();

        // Seventeen of twenty: no minimal forms, and the reason.
        Compute(QStringLiteral("20"), QStringLiteral("x1+x2+x3+x4+x5+x6+x7+x8+x9+x10+x11+x12+x13+x14+x15+x16+x17"));
        // With 17 the search for minimal forms is left out. The map outlines the terms of a
        // minimal form, so the reason given for its absence is the missing form and not its own
        // limit.
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            const auto& minimal = w.Form(TAnalysisWindow::kMinCnf);
            QCOMPARE(minimal.info->text(),
                     QStringLiteral("не ищется в этом окне: существенных переменных 17, а ищется до 16"));
            QVERIFY(!minimal.copy->isEnabled());
            QCOMPARE(w.MapMissing->text(),
                     QStringLiteral("Карта Карно не строится: минимальные формы не ищутся в этом окне"));
        };
        Analyse();
        // Parts that are left out do not stop the window from opening: all three functions were
        // shown.
        QCOMPARE(services_->analysisShown, 3);
        QVERIFY2(services_->errors.isEmpty(), qPrintable(services_->errors.join('\n')));
    }

    // Every Tab stop shows its focus; Enter on the column of facts keeps the
    // window open; the solution opens at its top.
    void focusAndSolutionTop() {
        Compute(QStringLiteral("4"), QStringLiteral("x1>x2>x3>x4"));
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            w.show();
            // Focus is given to widgets of the active window, so without activation the walk below
            // would have no focus widget to start from.
            QApplication::setActiveWindow(&w);
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTRY_VERIFY(QApplication::focusWidget());
            QList<QWidget*> stops;
            // Walks the Tab chain until it comes back to a widget already seen. The bound of 40
            // keeps a chain that does not close from looping for ever.
            for (int i = 0; i < 40; ++i) {
                QWidget* now = QApplication::focusWidget();
                if (stops.contains(now)) break;
                stops.append(now);
                QTest::keyClick(now, Qt::Key_Tab);
            }
            auto* facts = w.findChild<QScrollArea*>(QStringLiteral("FactsAndForms"));
            QVERIFY(stops.contains(facts));
            QVERIFY(stops.contains(w.CloseButton) && stops.contains(w.SolutionButton));
            QStringList names;
            for (QWidget* stop : stops) names.append(stop->objectName() + u':' + stop->metaObject()->className());
            qInfo("Tab stops: %s", qPrintable(names.join(u' ')));
            for (QWidget* stop : stops) {
                // Focus reached by Tab, as the style draws it then.
                for (int i = 0; i < 40 && QApplication::focusWidget() != stop; ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), stop);
                const QImage focused = stop->grab().toImage();
                QTest::keyClick(stop, Qt::Key_Tab);
                // The second picture shows the widget without focus only if the focus has really
                // moved on. Without this check a widget that keeps the Tab key would be compared
                // in the same state.
                QVERIFY(QApplication::focusWidget() != stop);
                QVERIFY2(stop->grab().toImage() != focused, qPrintable(stop->objectName()));
            }
            facts->setFocus();
            // Return and the keypad's Enter are different keys, and either could press a default
            // button and close the window, so both are tried.
            QTest::keyClick(facts, Qt::Key_Return);
            QTest::keyClick(facts, Qt::Key_Enter);
            QVERIFY(w.isVisible());
            QTest::mouseClick(w.SolutionButton, Qt::LeftButton);
        };
        services_->onSolution = [&](TSolutionWindow& s) {
            s.show();
            QVERIFY(QTest::qWaitForWindowExposed(&s));
            // First makes sure that the text is longer than the view. If it all fitted, the scroll
            // bar would stand at 0 whatever the window did, and the next check would prove
            // nothing.
            QTRY_VERIFY(s.Text->verticalScrollBar()->maximum() > 0);
            QCOMPARE(s.Text->verticalScrollBar()->value(), 0);
            QCOMPARE(s.Text->textCursor().position(), 0);
        };
        Analyse();
        QCOMPARE(services_->solutionShown, 1);
    }

    // Cancel in the progress dialog: no window and no message.
    void cancelOpensNothing() {
        Compute(QStringLiteral("4"), QStringLiteral("x1+x2"));
        // The steps are counted from the start of the test, those of the compute included, so the
        // step to cancel at is set relative to the present count. Zero, set further down, means no
        // cancel.
        services_->cancelAtStep = services_->stepsSeen + 2;
        Analyse();
        QCOMPARE(services_->analysisShown, 0);
        QVERIFY(services_->errors.isEmpty() && services_->messages.isEmpty());
        services_->cancelAtStep = 0;
        Analyse();
        QCOMPARE(services_->analysisShown, 1);
    }

    // The analysis runs off the GUI thread, which polls the dialog meanwhile;
    // a Cancel while it runs shows nothing and leaves the table as it was.
    void cancelWhileItRuns() {
        Compute(QStringLiteral("28"), QStringLiteral("(x1^x2)v(x27+x28)"));
        // Kept to show that a cancelled analysis leaves the result column as it was.
        const QString before = form_->StringGrid2->CellText(0, 3);
        const int steps = services_->stepsSeen;
        services_->cancelAtStep = steps + 4;
        Analyse();
        QCOMPARE(services_->analysisShown, 0);
        QVERIFY2(services_->errors.isEmpty() && services_->messages.isEmpty(),
                 qPrintable(services_->errors.join('\n')));
        // Polling has to stop at the step that answered with Cancel: a higher count would mean
        // that the form went on asking after it.
        QCOMPARE(services_->stepsSeen, steps + 4);
        QCOMPARE(form_->StringGrid2->CellText(0, 3), before);

        // Without a Cancel: polled more often than at the two ends, and shown.
        services_->cancelAtStep = 0;
        const int before2 = services_->stepsSeen;
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            QCOMPARE(w.Analysis().Facts().essential, (std::vector<int>{1, 2, 27, 28}));
        };
        Analyse();
        QCOMPARE(services_->analysisShown, 1);
        // Two steps would come from the start and the end alone. More than that shows that the
        // dialog was served while the work was running.
        QVERIFY(services_->stepsSeen > before2 + 2);
    }

    // "Решение...": the solution of the analysed formula, with its columns,
    // saved in the format the file's extension names; refused past six variables.
    void solutionWindow() {
        Compute(QStringLiteral("4"), QStringLiteral("x1>x2>x3>x4"));
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            QVERIFY(w.SolutionButton->isEnabled());
            QTest::mouseClick(w.SolutionButton, Qt::LeftButton);
        };
        const QString html = dir_.filePath(QStringLiteral("solution.html"));
        const QString pdf = dir_.filePath(QStringLiteral("solution.pdf"));
        services_->onSolution = [&](TSolutionWindow& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Решение"));
            const TSolution& s = w.Solution();
            QCOMPARE(s.variables, 4);
            QVERIFY(!s.formula.empty());
            QCOMPARE(s.vector, w.Solution().vector);
            QVERIFY(!w.Text->toPlainText().isEmpty());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            Save(w, "solution-chain.png");
            // The same button writes both files; the extension of the chosen name decides the
            // format. The error list is checked after each save, so a failure is reported with its
            // own message.
            for (const QString& name : {html, pdf}) {
                services_->saveAnswer = name;
                QTest::mouseClick(w.SaveButton, Qt::LeftButton);
                QVERIFY2(services_->errors.isEmpty(), qPrintable(services_->errors.join('\n')));
                QVERIFY(QFileInfo(name).size() > 0);
            }
            QCOMPARE(services_->saveShown.last().DefaultExt, QStringLiteral("html"));
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The signature a PDF file starts with. It shows that the extension chose another
            // writer and not just another name.
            QVERIFY(file.read(5) == "%PDF-");
            // A name that cannot be written: the message, and the old file as it was.
            const QByteArray before = [&] {
                // Read inside a lambda so that the file is closed again before the next save. If
                // it cannot be opened the result is empty, and the comparison below then fails,
                // because the file is known not to be empty.
                QFile old(html);
                return old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
            }();
            services_->saveAnswer = dir_.path();  // a folder, not a file
            QTest::mouseClick(w.SaveButton, Qt::LeftButton);
            QCOMPARE(services_->errors.size(), 1);
            // The error was provoked on purpose. The next compute checks that the list is empty,
            // so it has to be cleared here.
            services_->errors.clear();
            QFile again(html);
            QVERIFY(again.open(QIODevice::ReadOnly));
            QCOMPARE(again.readAll(), before);
            // Copy: rich text and plain text.
            QTest::mouseClick(w.CopyButton, Qt::LeftButton);
            QVERIFY(QGuiApplication::clipboard()->mimeData()->hasHtml());
        };
        Analyse();
        QCOMPARE(services_->solutionShown, 1);

        Compute(QStringLiteral("7"), QStringLiteral("x1+x2+x3+x4+x5+x6+x7"));
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            // Seven variables are one more than the solution takes. The button stays in place but
            // is disabled, and its tooltip gives the limit.
            QVERIFY(!w.SolutionButton->isEnabled());
            QVERIFY(w.SolutionButton->toolTip().contains(QStringLiteral("до 6 переменных")));
        };
        Analyse();
        QCOMPARE(services_->analysisShown, 2);
    }

    // The window says what it analyses; Enter presses a focused Copy and
    // keeps the window; the vector is copied whole.
    void sourceEnterAndVectorCopy() {
        QVERIFY(form_->StringGrid2->toolTip().isEmpty());
        Compute(QStringLiteral("3"), QStringLiteral("x1>x2"));
        // The result grid points to its menu while it has results.
        QCOMPARE(form_->StringGrid2->toolTip(), QStringLiteral("Правая кнопка мыши — «Анализ функции...»"));
        bool closed = false;
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            QCOMPARE(w.Source->text(), QStringLiteral("Формула: x1>x2, N = 3"));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // A known text is put on the clipboard first, so that a key press that copied nothing
            // cannot pass because of what an earlier test left there.
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            const auto& sdnf = w.Form(TAnalysisWindow::kSdnf);
            sdnf.copy->setFocus();
            QTest::keyClick(sdnf.copy, Qt::Key_Return);
            QCOMPARE(QGuiApplication::clipboard()->text(),
                     QString::fromStdString(w.Analysis().FormText(TFormKind::Sdnf, TNotation::Course)));
            QVERIFY(w.isVisible());
            QTest::mouseClick(w.VectorCopy, Qt::LeftButton);
            // x1 → x2 is 0 where x1 is 1 and x2 is 0, which with the dummy x3 is rows 100 and 101,
            // so 11110011.
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("11110011"));
            // Enter elsewhere is Закрыть.
            w.CloseButton->setFocus();
            QTest::keyClick(w.CloseButton, Qt::Key_Return);
            closed = !w.isVisible();
        };
        Analyse();
        QVERIFY(closed);

        // Results read from a file name the file.
        const QString file = dir_.filePath(QStringLiteral("xor.tabl"));
        services_->saveAnswer = file;
        Compute(QStringLiteral("2"), QStringLiteral("x1+x2"));
        form_->N6->trigger();
        form_->N7->trigger();
        // With the results gone there is nothing to analyse, so the pointer to the menu must be
        // gone too.
        QVERIFY(form_->StringGrid2->toolTip().isEmpty());
        services_->openAnswer = file;
        form_->N5->trigger();
        QVERIFY2(services_->errors.isEmpty(), qPrintable(services_->errors.join('\n')));
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            QCOMPARE(w.Source->text(), QStringLiteral("Результаты из файла «xor.tabl», N = 2"));
        };
        Analyse();
        QCOMPARE(services_->analysisShown, 2);
    }

    // Maps with many groups: each group its own colour and line style; the
    // zeros' map with the minimal CNF on request; for five and six variables
    // the mirror axes are explained.
    void manyGroupsAndTheZerosMap() {
        Compute(QStringLiteral("6"), QStringLiteral("x1+x2+x3+x4+x5+x6"));
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            QVERIFY(w.Map && w.MapCnf);
            // In a parity function no two ones are neighbours, so none can be joined: each of the
            // 32 ones among the 64 cells is a group of its own. This is the largest number of
            // groups a map of six variables can need.
            QCOMPARE(w.Map->Groups().size(), size_t{32});
            std::set<std::pair<QRgb, int>> looks;
            // Colours alone need not suffice for 32 groups, so the pair of colour and line style
            // is what must be unique.
            for (const auto& group : w.Map->Groups()) looks.insert({group.color.rgb(), int(group.style)});
            QCOMPARE(looks.size(), w.Map->Groups().size());
            QVERIFY(w.MapNote->text().contains(QStringLiteral("пунктирной оси")));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            Save(w, "analysis-parity6.png");
            // Both maps are built at once, and the choice below changes which of them is visible.
            // The note under the map has to change with it.
            QVERIFY(w.Map->isVisible() && !w.MapCnf->isVisible());
            QTest::mouseClick(w.MapCnfChoice, Qt::LeftButton);
            QVERIFY(!w.Map->isVisible() && w.MapCnf->isVisible());
            QVERIFY(w.MapNote->text().startsWith(QStringLiteral("Обведены дизъюнкции минимальной КНФ")));
            QVERIFY(w.MapCnf->Cnf());
            QCOMPARE(w.MapCnf->Groups().size(), w.Analysis().Minimal(true)->terms.size());
            CheckGroupsMatchTerms(*w.MapCnf);
            // Its groups hold zeros only.
            for (const auto& group : w.MapCnf->Groups())
                for (int64_t row : GroupRows(*w.MapCnf, group)) QVERIFY(!w.Analysis().Function().At(row));
            Save(w, "analysis-parity6-cnf.png");
        };
        Analyse();
        QCOMPARE(services_->analysisShown, 1);

        Compute(QStringLiteral("5"), QStringLiteral("(x1^x2)v(x4^!x5)v(x3~x5)"));
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            CheckGroupsMatchTerms(*w.Map);
            Save(w, "analysis-n5.png");
        };
        Analyse();
        QCOMPARE(services_->analysisShown, 2);
    }

    // A long form breaks its lines only between terms, never inside a clause;
    // a taller window shows more of it, a shorter one scrolls.
    void formsBreakBetweenTermsAndFollowTheWindow() {
        Compute(QStringLiteral("8"), QStringLiteral("x1+x2+x3+x4+x5+x6+x7+x8"));
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // Takes the number of terms shown from the remark at the end of the label. The total
            // of 128 is the number of zeros of a parity function of eight variables, one clause
            // for each. It gives -1 when there is no such remark.
            auto shownCount = [](const TShortenedLabel* label) {
                const auto m = QRegularExpression(QStringLiteral("\\(показано (\\d+) из 128\\)$")).match(label->text());
                return m.hasMatch() ? m.captured(1).toInt() : -1;
            };
            const TShortenedLabel* sknf = w.Form(TAnalysisWindow::kSknf).text;
            // The number of lines, or -1 when one begins inside a clause.
            QString badBreak;
            auto checkBreaks = [&]() -> int {
                // Calls the base class on purpose: QLabel::text() returns what is really laid out,
                // while the label's own text() may hide the means used to steer the line breaks.
                const QString laidOut = sknf->QLabel::text();
                // The label does not tell where it breaks its lines, so the same text is laid out
                // again here with the same font, width and word wrapping, and the start of each
                // line is inspected.
                QTextLayout layout(laidOut, sknf->font());
                QTextOption option;
                option.setWrapMode(QTextOption::WordWrap);
                layout.setTextOption(option);
                layout.beginLayout();
                int lines = 0;
                for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                    line.setLineWidth(sknf->contentsRect().width());
                    const int start = line.textStart();
                    ++lines;
                    // The first line starts with the form itself, and what follows the ellipsis is
                    // the remark with the count. Neither has a clause before it, so they are not
                    // tested.
                    if (start == 0 || start > laidOut.indexOf(QStringLiteral(" …"))) continue;
                    // A good break has the sign ∧ before it and an opening bracket after it. Both
                    // are needed: the sign alone would not show that the next line starts with a
                    // whole clause.
                    if (!laidOut.left(start).trimmed().endsWith(QStringLiteral("∧")) ||
                        !laidOut.mid(start).startsWith(u'(')) {
                        // Keeps up to 30 characters on each side of the bad break for the failure
                        // message. The count becomes -1, which is below any number the callers
                        // accept.
                        badBreak = laidOut.left(start).right(30) + QStringLiteral(" | ") + laidOut.mid(start, 30);
                        lines = -1;
                        break;
                    }
                }
                layout.endLayout();
                return lines;
            };
            const int before = shownCount(sknf);
            QVERIFY2(before > 0, qPrintable(sknf->text()));
            QVERIFY2(checkBreaks() >= 2, qPrintable(badBreak));
            QCOMPARE(sknf->MaxLines(), 3);
            const QSize start = w.size();

            w.resize(start.width(), start.height() + 400);
            // The new height reaches the label through events handled later, so the check waits
            // for it. The texts are read after that, when the label has been shortened anew.
            QTRY_VERIFY(sknf->MaxLines() > 3);
            QVERIFY2(shownCount(sknf) > before, qPrintable(sknf->text()));
            QVERIFY2(checkBreaks() > 3, qPrintable(badBreak));
            QVERIFY(sknf->geometry().bottom() < w.height());
            Save(w, "analysis-tall.png");

            auto* scroll = w.findChild<QScrollArea*>(QStringLiteral("FactsAndForms"));
            QVERIFY(scroll);
            w.resize(start.width(), 260);
            // Three lines is the least the label shrinks to. When the window is too low even for
            // that, the column of facts and forms scrolls instead.
            QTRY_COMPARE(sknf->MaxLines(), 3);
            QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
            // Narrower by the scroll bar: no more than before.
            QVERIFY(shownCount(sknf) > 0 && shownCount(sknf) <= before);
            QVERIFY2(checkBreaks() >= 2, qPrintable(badBreak));
        };
        Analyse();
        QCOMPARE(services_->analysisShown, 1);
    }

    // A minimal form not proven (here GLPK fails on purpose) says how far it
    // may be from the minimum, in the engine's words.
    void unprovenFormSaysHowFar() {
        // Not all eight equal: no essential prime, so the cover needs the solver.
        Compute(QStringLiteral("8"), QStringLiteral("!(x1^x2^x3^x4^x5^x6^x7^x8)^!(!x1^!x2^!x3^!x4^!x5^!x6^!x7^!x8)"));
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            const TMinimalForm& form = *w.Analysis().Minimal(false);
            QVERIFY(!form.exact);
            QVERIFY(form.gap >= 0);
            const QString info = w.Form(TAnalysisWindow::kMinDnf).info->text();
            // The engine's sentence starts with a capital, while here it stands in brackets in the
            // middle of a line, so the first letter is made small before comparing.
            QString gap = QString::fromStdString(GapText(form.gap));
            gap[0] = gap[0].toLower();
            QVERIFY2(info.endsWith(QStringLiteral("; минимальность не доказана (") + gap + u')'), qPrintable(info));
        };
        // Set after the compute and just before the analysis. The number is far above what one
        // analysis should need, so that no later attempt succeeds.
        minimize::FailNextGlpkSearches(1000);
        Analyse();
        // The counter belongs to the minimiser and not to the form, so it outlives the test. Left
        // as it was, it would make the searches of the following tests fail.
        minimize::FailNextGlpkSearches(0);
        QCOMPARE(services_->analysisShown, 1);
    }

    // Long forms are shown by their first terms and their count; copied whole
    // while they are of a reasonable size, refused with advice beyond it.
    void longForms() {
        Compute(QStringLiteral("12"), QStringLiteral("x1+x2+x3+x4+x5+x6+x7+x8+x9+x10+x11+x12"));
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            const auto& sdnf = w.Form(TAnalysisWindow::kSdnf);
            QVERIFY(!sdnf.text->Whole());
            const QString shown = sdnf.text->text();
            QVERIFY2(shown.contains(QRegularExpression(QStringLiteral(" ∨ … \\(показано \\d+ из 2048\\)$"))),
                     qPrintable(shown));
            // The first row with an odd number of ones is row 1, where x12 alone is 1. The
            // shortened text must begin with the form's real beginning.
            QVERIFY(shown.startsWith(QStringLiteral("¬x1¬x2¬x3¬x4¬x5¬x6¬x7¬x8¬x9¬x10¬x11x12 ∨ ")));
            QVERIFY(w.Vector->text().startsWith(QStringLiteral("01101001 10010110 ")));
            QVERIFY(w.Vector->text().endsWith(QStringLiteral(" из 4096)")));
            // Shown within the window: no line of the label runs past it.
            QVERIFY(sdnf.text->geometry().right() <= w.rect().right());
            QTest::mouseClick(sdnf.copy, Qt::LeftButton);
            const QString copied = QGuiApplication::clipboard()->text();
            // 2048 conjunctions are joined by 2047 signs. The copy is therefore complete, although
            // the label shows just the first few.
            QCOMPARE(copied.count(QStringLiteral(" ∨ ")), 2047);
            // The last row, all ones, has an even number of them and is not in the form. The one
            // before it, with x12 = 0, has 11 and comes last.
            QVERIFY(copied.endsWith(QStringLiteral("x1x2x3x4x5x6x7x8x9x10x11¬x12")));
            // Beyond twelve variables the map is not drawn.
            Save(w, "analysis-n12.png");
        };
        Analyse();
        QCOMPARE(services_->analysisShown, 1);

        // 2^21 perfect conjunctions of 22 literals: far beyond what is copied.
        Compute(QStringLiteral("22"), QStringLiteral("x1"));
        services_->onAnalysis = [&](TAnalysisWindow& w) {
            // x1 depends on one variable: its minimal forms are x1, its map is over x1.
            QVERIFY(w.Map);
            QCOMPARE(w.Map->Layout().variables, 1);
            QCOMPARE(w.MapVariables->text(), QStringLiteral("Карта по существенным переменным x1"));
            const auto& minimal = w.Form(TAnalysisWindow::kMinDnf);
            QCOMPARE(minimal.text->text(), QStringLiteral("x1"));
            QVERIFY(!minimal.info->text().contains(QStringLiteral("не ищется")));
            QVERIFY(minimal.copy->isEnabled());
            // A marker for the refused copy: the clipboard must still hold it afterwards, so the
            // user does not lose its contents to a copy that did not take place.
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            w.CopyForm(TAnalysisWindow::kSdnf);
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
            QCOMPARE(services_->messages.size(), 1);
            QVERIFY(services_->messages[0].contains(QStringLiteral("truthtable-cli analyze --full")));
            // The polynomial is short: copied at once.
            w.CopyForm(TAnalysisWindow::kZhegalkin);
            // The refusal depends on the size of the form and not on N: for the same 22 variables
            // the polynomial is a single term.
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("x1"));
        };
        Analyse();
        QCOMPARE(services_->analysisShown, 2);
        QVERIFY2(services_->errors.isEmpty(), qPrintable(services_->errors.join('\n')));
    }
};

// Supplies main() with a QApplication and runs the private slots as tests. The test class is
// declared in a .cpp file, so the code moc makes for it has to be included after it.
QTEST_MAIN(AnalysisWindowTest)
#include "AnalysisWindowTest.moc"
