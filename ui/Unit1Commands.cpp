// The commands of the main window: each reads the fields, calls the engine or
// the file code and lets errors escape to RunHandler.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <bit>

#include "engine/FormulaEvaluator.h"
#include "engine/IntConvert.h"
#include "files/TableFile.h"
#include "ui/AnalysisWindow.h"
#include "ui/BackgroundWork.h"
#include "ui/TextCodec.h"
#include "ui/TextGridView.h"
#include "ui/Unit1.h"
#include "ui/VectorDialog.h"

namespace truth::ui {

namespace {

// File names use Qt's file-system encoding, unlike the field texts, which go to the engine as
// Windows-1251.
std::string FileNameBytes(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

}  // namespace

void TForm1::Button1Click() {
    const int32_t n = StrToInt(ToCp1251(Edit1->text()));
    FillTable(workspace_, n);
    // The old results stay in their rows, but the table is now another one.
    if (origin_) origin_->refilled = n == origin_->tableCount ? 0 : n;
}

void TForm1::Button2Click() {
    const auto progress = services_.BeginProgress(QStringLiteral("Вычисление результатов..."));
    // Runs before origin_ is replaced, so a formula that throws leaves the earlier origin in
    // place.
    TFormulaEvaluator::ComputeResults(workspace_, ToCp1251(Edit2->text()), progress.get());
    // The table's N comes from the grid's column count, because the count field may have been
    // edited since the table was filled. The values follow the declaration order of
    // TResultsOrigin.
    origin_ = TResultsOrigin{Edit2->text(),
                             Edit1->text(),
                             workspace_.StringGrid1.ColCount(),
                             workspace_.StringGrid2.RowCount(),
                             QString(),
                             0};
    ShowResultsHint(true);
}

// Emptying the fields also hides both command buttons through the text-changed handlers. Dropping
// origin_ makes N8Click judge by the first result cell again.
void TForm1::N7Click() {
    Edit1->setText(QString());
    Edit2->setText(QString());
    ClearWorkspace(workspace_);
    origin_.reset();
    ShowResultsHint(false);
}

void TForm1::N5Click() {
    OpenDialog1.InitialDir = QDir::currentPath();
    OpenDialog1.Title = QStringLiteral("Открыть файл");
    OpenDialog1.Filter = QStringLiteral("Файлы таблицы истинности|*.tabl");
    // The services may answer without showing a dialog, as TPresetOpenServices does for a file
    // named on the command line.
    if (!services_.ExecuteOpen(OpenDialog1)) {
        services_.ShowMessage(QStringLiteral("Открытие файла остановлено"));
        return;
    }
    const auto progress = services_.BeginProgress(QStringLiteral("Открытие файла..."));
    // The file is read before the fields are set, so an error here leaves the field texts and
    // origin_ unchanged.
    const TOpenedTable table = OpenTableFile(FileNameBytes(OpenDialog1.FileName), workspace_, progress.get());
    Edit1->setText(QString::fromStdString(IntToStr(table.varCount)));
    Edit2->setText(FromCp1251(table.formula));
    // The texts are read back from the fields after they are set, so OriginChanges compares like
    // with like and reports nothing right after opening.
    origin_ = TResultsOrigin{Edit2->text(),
                             Edit1->text(),
                             table.varCount,
                             workspace_.StringGrid2.RowCount(),
                             QFileInfo(OpenDialog1.FileName).fileName(),
                             0};
    ShowResultsHint(true);
}

void TForm1::N6Click() {
    SaveDialog1.InitialDir = QDir::currentPath();
    SaveDialog1.Title = QStringLiteral("Сохранить в файле");
    SaveDialog1.DefaultExt = QStringLiteral("tabl");
    if (!services_.ExecuteSave(SaveDialog1)) {
        services_.ShowMessage(QStringLiteral("Сохранение файла остановлено"));
        return;
    }
    // Converted before SaveTableFile is called, so a count that is not a number fails before any
    // writing starts.
    const int32_t varCount = StrToInt(ToCp1251(Edit1->text()));
    const auto progress = services_.BeginProgress(QStringLiteral("Сохранение файла..."));
    SaveTableFile(FileNameBytes(SaveDialog1.FileName), ToCp1251(Edit2->text()), varCount, workspace_, progress.get());
}

void TForm1::N2Click() { close(); }

void TForm1::N3Click() { services_.ShowHelp(); }

void TForm1::N4Click() { services_.ShowAbout(); }

void TForm1::ShowResultsHint(bool shown) {
    // The analysis is only on the result column's context menu: say so while it has results.
    StringGrid2->setToolTip(shown ? QStringLiteral("Правая кнопка мыши — «Анализ функции...»") : QString());
}

// Compares the present texts with the recorded ones instead of tracking edits, so typing a change
// and undoing it leaves no note. An empty result means the window still matches the column.
QString TForm1::OriginChanges() const {
    if (!origin_) return {};
    const TResultsOrigin& o = *origin_;
    QStringList changes;
    if (Edit2->text() != o.formula) changes.append(QStringLiteral("формула в поле изменена"));
    if (Edit1->text() != o.count) changes.append(QStringLiteral("количество элементов изменено"));
    if (o.refilled) changes.append(QStringLiteral("таблица заполнена заново для N = %1").arg(o.refilled));
    if (changes.isEmpty()) return {};
    QString line = changes.join(QStringLiteral(", "));
    // The list is not empty here, so there is a first character. The fragments start in lower case
    // because any of them can come first or follow a comma.
    line[0] = line[0].toUpper();
    // A full column has 2^N rows, so the number of trailing zero bits is N: 8 rows are binary
    // 1000, which gives 3.
    const int n = std::countr_zero(static_cast<uint32_t>(o.rows));
    return line +
           (o.fileName.isEmpty()
                ? QStringLiteral(" после вычисления; анализируется столбец результатов формулы %1, N = %2")
                      .arg(o.formula)
                      .arg(n)
                : QStringLiteral(" после открытия файла; анализируется столбец результатов из файла «%1», N = %2")
                      .arg(o.fileName)
                      .arg(n));
}

void TForm1::N8Click() {
    const TTextGrid& results = workspace_.StringGrid2;
    // A recorded origin is enough to go on; without one, an empty first cell means that there is
    // no column to analyse.
    if (!origin_ && results.Cells(0, 0).empty()) {
        services_.ShowMessage(QStringLiteral("Сначала заполните таблицу и нажмите «Посчитать»"));
        return;
    }
    // The rows the column was made with, whatever the table holds now: old
    // results stay in their rows when it is filled again.
    const int32_t rows = origin_ ? origin_->rows : results.RowCount();
    // Off the GUI thread; the progress dialog closes before the window opens.
    TWindowAnalysis analysis =
        RunInBackground(services_, QStringLiteral("Анализ функции..."), [&](TProgress* progress) {
            return AnalyzeResults(results, rows, progress);
        });
    TAnalysisWindow::TSource source;
    if (origin_) {
        // This text is UTF-8, not the Windows-1251 bytes that ComputeResults receives.
        source.formula = origin_->formula.toStdString();
        source.fileName = origin_->fileName;
        source.changes = OriginChanges();
    }
    // The window lives on the stack and is gone when this handler returns, so ShowAnalysis has to
    // be a blocking call.
    TAnalysisWindow window(std::move(analysis), services_, this, std::move(source));
    services_.ShowAnalysis(window);
}

void TForm1::N10Click() { N8Click(); }

// Works on the dialog's function alone: the table, the fields and origin_ stay as they are.
void TForm1::N11Click() {
    TVectorDialog dialog(this);
    // An accepted dialog may still hold no function, so both conditions are checked before it is
    // dereferenced.
    if (!services_.ExecuteVector(dialog) || !dialog.Function()) return;
    // A copy of its own, because the background work moves from it; f must not be used after that.
    TPartialFunction f = *dialog.Function();
    TWindowAnalysis analysis =
        RunInBackground(services_, QStringLiteral("Анализ функции..."), [&](TProgress* progress) {
            return AnalyzeForWindow(std::move(f), progress);
        });
    TAnalysisWindow::TSource source;
    // A formula typed there names the function as the table's formula does.
    source.formula = dialog.Formula();
    // Set exactly when no formula was typed, so the function is then presented as given by its
    // vector.
    source.vector = source.formula.empty();
    TAnalysisWindow window(std::move(analysis), services_, this, std::move(source));
    services_.ShowAnalysis(window);
}

}  // namespace truth::ui
