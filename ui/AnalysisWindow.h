// The analysis window: what the result column is as a Boolean function, its
// normal and minimal forms, and for up to six essential variables its
// Karnaugh map. It
// prints the engine's report (function/Report.h); a form of 2^29 terms is
// shown by its first terms and copied only when it is of a reasonable size.
#pragma once

#include <QDialog>
#include <QLabel>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "function/Partial.h"
#include "function/Report.h"

class QPushButton;
class QRadioButton;
class QScrollArea;
class QTableWidget;

namespace truth::ui {

class IFormServices;
class TKarnaughMap;

/// Minimal forms are sought in the window for at most this many variables.
inline constexpr int kWindowMinimizeMaxVariables = 16;
/// The time each minimal form may take: up to eight variables that of the
/// command line, within which those are proven; beyond, less, for the window
/// to open soon.
inline std::chrono::milliseconds WindowMinimizeTimeLimit(int variables) {
    return std::chrono::milliseconds(variables <= 8 ? 10000 : 3000);
}
/// The longest text "Копировать" puts on the clipboard.
inline constexpr size_t kMaxCopiedBytes = size_t{16} << 20;

/// The map and the solution are drawn for at most this many essential variables.
inline constexpr int kWindowMapMaxVariables = 6;

/// What the window shows: the report, and when the function has fewer
/// essential variables than N and at most kWindowMapMaxVariables of them,
/// the function over those alone, for the map and the solution.
struct TWindowAnalysis {
    TFunctionReport report;
    std::optional<TRestricted> essential;
};

/// The report on f, total or partly defined, with the minimal forms for up to
/// kWindowMinimizeMaxVariables essential variables. A stop asked through
/// `progress` throws TCancelled.
TWindowAnalysis AnalyzeForWindow(TPartialFunction f, TProgress* progress);

/// AnalyzeForWindow of the function in column 0 of `results`, rows [0,
/// rows). Throws TruthError saying why when the column is not a function
/// (the row count is not a power of two, a result is not "0" or "1"). Reads
/// the grid only, so it may run off the GUI thread while nothing changes the
/// grid.
TWindowAnalysis AnalyzeResults(const TTextGrid& results, int32_t rows, TProgress* progress);

/// A minimal form of f written over the variables of `restricted` (its
/// terms hold no others): term bit j is x`variables[j]` of f.
TMinimalForm RestrictForm(const TMinimalForm& form, const std::vector<int>& variables);

/// A label that shows as many whole pieces of a long text as fit in a few
/// lines of its width, and then how many of all are shown. Lines break only
/// between pieces, unless a piece is wider than the label.
class TShortenedLabel : public QLabel {
public:
    TShortenedLabel(QWidget* parent, int lines);
    /// `head` holds the first whole pieces of the text, shown joined by
    /// `joiner`; there are `total` units in all, `unitsPerPiece` in each piece.
    void SetPieces(QStringList head, QString joiner, int64_t total, int64_t unitsPerPiece = 1);
    /// At most this many lines are shown; the label is as tall as its text.
    int MaxLines() const { return lines_; }
    void SetMaxLines(int lines);
    /// The height of one line of the text.
    int LineHeight() const;
    /// Everything fits: the text is the whole head.
    bool Whole() const { return whole_; }
    /// The text shown, with ordinary spaces: the label itself holds no-break
    /// spaces inside the pieces (QLabel::text()), which keep lines from
    /// breaking there.
    QString text() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Shorten();
    int lines_;
    QStringList pieces_;
    QString joiner_;
    int64_t total_ = 0, unitsPerPiece_ = 1;
    bool whole_ = true;
};

/// Where the analysed function came from.
struct TAnalysisSource {
    std::string formula;  ///< the formula that made the column (UTF-8), for the solution's columns
    QString fileName;     ///< the file the results were read from, empty when computed
    bool vector = false;  ///< given by its vector of values
    QString changes;      ///< what changed in the main window since the column was made, if anything
};

class TAnalysisWindow : public QDialog {
public:
    /// The rows of forms, top to bottom (each shows one truth::TFormKind).
    enum TFormRowId { kZhegalkin, kSdnf, kSknf, kMinDnf, kMinCnf, kFormKinds };

    using TSource = TAnalysisSource;
    TAnalysisWindow(TWindowAnalysis analysis, IFormServices& services, QWidget* parent = nullptr, TSource source = {});

    const TFunctionReport& Analysis() const { return a_; }
    /// The function over its essential variables, when the map and the solution are drawn over those.
    const std::optional<TRestricted>& Restricted() const { return essential_; }

    QLabel* Source = nullptr;      ///< what is analysed: the formula, the file or the vector, and N
    QLabel* SourceNote = nullptr;  ///< when the main window changed since: what, and what is analysed
    QLabel* Counts = nullptr;
    TShortenedLabel* Vector = nullptr;
    QPushButton* VectorCopy = nullptr;
    /// What the vector's "Копировать" does: the whole vector, or a message when it is too long.
    void CopyVector();
    QLabel* Essential = nullptr;
    QLabel* Dummy = nullptr;
    QTableWidget* PostClasses = nullptr;
    QLabel* PostCompletions = nullptr;  ///< of a partly defined function: each class's completion or forbidding rows
    QLabel* Completeness = nullptr;
    TKarnaughMap* Map = nullptr;     ///< for up to six essential variables: the minimal DNF's groups
    TKarnaughMap* MapCnf = nullptr;  ///< the minimal CNF's groups, shown instead of Map on request
    QRadioButton* MapDnfChoice = nullptr;
    QRadioButton* MapCnfChoice = nullptr;
    QLabel* MapNote = nullptr;
    QLabel* MapVariables = nullptr;  ///< under a map over the essential variables: which they are
    QLabel* MapMissing = nullptr;    ///< without a map: why
    QPushButton* CloseButton = nullptr;
    /// "Решение...": the step-by-step solution, for up to kMaxSolutionVariables essential variables.
    QPushButton* SolutionButton = nullptr;
    /// What "Решение..." does: the solution window, shown through the services.
    void ShowSolution();

    struct TFormRow {
        QLabel* caption = nullptr;  ///< the form's name
        QLabel* info = nullptr;     ///< its size, and whether it is proven minimal
        TShortenedLabel* text = nullptr;
        QPushButton* copy = nullptr;
        /// The whole form in course notation, or nothing when it is longer than kMaxCopiedBytes.
        std::function<std::optional<std::string>()> wholeText;
        QString tooLong;  ///< the message when it is
    };
    const TFormRow& Form(TFormRowId id) const { return forms_[id]; }

    /// What "Копировать" of a form does: the whole form to the clipboard, or a message.
    void CopyForm(TFormRowId id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Gives the texts that are cut the lines the window has to spare.
    void SpreadLines();
    bool spreadPending_ = false;
    QScrollArea* scroll_ = nullptr;  ///< the left column: facts and forms; a Tab stop that shows its focus
    QWidget* content_ = nullptr;

    QWidget* CreateFacts();
    QWidget* CreateForms();
    QWidget* CreateMap();

    TFunctionReport a_;
    std::optional<TRestricted> essential_;
    TSource source_;
    IFormServices& services_;
    TFormRow forms_[kFormKinds];
};

}  // namespace truth::ui
