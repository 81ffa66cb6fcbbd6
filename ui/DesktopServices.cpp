#include "ui/DesktopServices.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSettings>
#include <QSpacerItem>
#include <QStyle>
#include <algorithm>
#include <limits>

#include "ui/AnalysisWindow.h"
#include "ui/SolutionWindow.h"
#include "ui/VectorDialog.h"

namespace truth::ui {

namespace {

// "description|pattern|description|pattern..." to Qt's "description (pattern)" list.
QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    if (parts.size() < 2) return {filter};
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(parts[i] + QStringLiteral(" (") + parts[i + 1] + u')');
    return filters;
}

// The extension of a filter's first pattern: "*.pdf" gives "pdf".
QString FilterSuffix(const QString& filter) {
    const qsizetype dot = filter.indexOf(QStringLiteral("*."));
    if (dot < 0) return {};
    const qsizetype end = filter.indexOf(QRegularExpression(QStringLiteral("[ ;)]")), dot);
    return filter.mid(dot + 2, end < 0 ? -1 : end - dot - 2);
}

bool Execute(TFileDialog& dialog, QFileDialog::AcceptMode mode) {
    QFileDialog box(QApplication::activeWindow(), dialog.Title, dialog.InitialDir);
    box.setAcceptMode(mode);
    // Neither dialog checks the name: open takes one that does not exist,
    // save replaces an existing file without asking.
    box.setFileMode(QFileDialog::AnyFile);
    box.setOption(QFileDialog::DontConfirmOverwrite);
    if (!dialog.Filter.isEmpty()) box.setNameFilters(QtNameFilters(dialog.Filter));
    box.setOption(QFileDialog::HideNameFilterDetails);  // the description alone, as given
    box.setDefaultSuffix(dialog.DefaultExt);
    // With several types, a name typed without an extension takes the chosen type's.
    QObject::connect(&box, &QFileDialog::filterSelected, &box, [&box](const QString& chosen) {
        if (const QString suffix = FilterSuffix(chosen); !suffix.isEmpty()) box.setDefaultSuffix(suffix);
    });
    if (!dialog.FileName.isEmpty()) box.selectFile(dialog.FileName);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
    dialog.FileName = box.selectedFiles().front();
    return true;
}

void ShowBox(QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok);
    KeepCaptionWhole(box);
    box.exec();
}

// A modal QProgressDialog behind TProgress. It is shown here, not by Qt's
// own rule: QProgressDialog shows itself only from a setValue that changes
// the value, and runs the event loop only once shown, so a stage that
// reports no new share (the column read, the polynomial) kept it hidden and
// its Cancel unread. Each report once the dialog is up runs the event loop,
// so the window repaints, its timer ticks and Cancel is seen.
class TDialogProgress final : public TProgress {
public:
    explicit TDialogProgress(const QString& label) : dialog_(label, QStringLiteral("Отмена"), 0, kSteps) {
        dialog_.setWindowTitle(ApplicationTitle());
        // Wide enough for its whole caption in the title bar.
        dialog_.setMinimumWidth(CaptionWidth(dialog_));
        dialog_.setWindowModality(Qt::ApplicationModal);
        // Never by Qt's own timer, which needs the event loop: see Step.
        dialog_.setMinimumDuration(std::numeric_limits<int>::max());
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
        dialog_.setValue(0);
        sinceStart_.start();
        sinceUpdate_.start();
    }

    bool Step(int64_t done, int64_t total) override {
        // Updates a few dozen times a second, not on every block of work.
        if (sinceUpdate_.elapsed() < kUpdateMs) return !dialog_.wasCanceled();
        sinceUpdate_.restart();
        const int64_t known = total > 0 ? total : done + 1;  // a FIFO: how much is left is not known
        const int value = static_cast<int>(std::clamp<int64_t>(done * kSteps / known, 1, kSteps - 1));
        if (!dialog_.isVisible() && sinceStart_.elapsed() >= kShowAfterMs) {
            dialog_.setValue(value);
            dialog_.show();
            dialog_.raise();
        } else if (dialog_.isVisible()) {
            dialog_.setValue(value);
        }
        // Once shown, every report lets the dialog paint and take its clicks.
        if (dialog_.isVisible()) QCoreApplication::processEvents();
        return !dialog_.wasCanceled();
    }

private:
    static constexpr int kSteps = 1000;
    static constexpr int kUpdateMs = 30;
    /// Shown this long after the work began, so that a click on Cancel is
    /// possible within half a second of the command.
    static constexpr int kShowAfterMs = 300;
    QProgressDialog dialog_;
    QElapsedTimer sinceStart_, sinceUpdate_;
};

}  // namespace

std::unique_ptr<TProgress> TDesktopServices::BeginProgress(const QString& label) {
    return std::make_unique<TDialogProgress>(label);
}

int CaptionWidth(const QWidget& window) {
    // The title bar's font and buttons are the window manager's: room for the
    // caption in the application font, a quarter more, and four buttons.
    const int buttons = 4 * window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(QApplication::font()).horizontalAdvance(window.windowTitle()) * 5 / 4 + buttons;
}

void KeepCaptionWhole(QMessageBox& box) {
    // A message box sizes itself to its text; a spacer as wide as the caption
    // needs keeps a short message from cutting the caption.
    auto* layout = qobject_cast<QGridLayout*>(box.layout());
    if (!layout) return;
    layout->addItem(new QSpacerItem(CaptionWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                    layout->rowCount(),
                    0,
                    1,
                    layout->columnCount());
}

QString ApplicationTitle() { return QApplication::applicationDisplayName(); }

void KeepNoSettings() {
    // The file dialog stores its history and view in Qt's settings when it is
    // destroyed; a folder that cannot exist makes those writes go nowhere.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

bool TDesktopServices::ExecuteOpen(TFileDialog& dialog) { return Execute(dialog, QFileDialog::AcceptOpen); }

bool TDesktopServices::ExecuteSave(TFileDialog& dialog) { return Execute(dialog, QFileDialog::AcceptSave); }

void TDesktopServices::ShowMessage(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

void TDesktopServices::ShowError(const QString& text) { ShowBox(QMessageBox::Critical, text); }

bool TDesktopServices::ExecuteVector(TVectorDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

void TDesktopServices::ShowHelp() {
    if (Form2) Form2->exec();
}

void TDesktopServices::ShowAbout() {
    if (Form3) Form3->exec();
}

void TDesktopServices::ShowAnalysis(TAnalysisWindow& window) { window.exec(); }

void TDesktopServices::ShowSolution(TSolutionWindow& window) { window.exec(); }

}  // namespace truth::ui
