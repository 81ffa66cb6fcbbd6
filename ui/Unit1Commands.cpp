// The commands of the main window: each reads the fields, calls the engine or
// the file code and lets errors escape to RunHandler.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "engine/FormulaEvaluator.h"
#include "engine/IntConvert.h"
#include "files/TableFile.h"
#include "ui/AnalysisWindow.h"
#include "ui/BackgroundWork.h"
#include "ui/TextCodec.h"
#include "ui/TextGridView.h"
#include "ui/Unit1.h"

namespace truth::ui {

namespace {

// Uses Qt's encoding for file names rather than the CP1251 of the field texts, so the bytes name
// the same file to the system.
std::string FileNameBytes(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

}  // namespace

// An error in StrToInt leaves before FillTable runs, so the old table stays as it was.
void TForm1::Button1Click() { FillTable(workspace_, StrToInt(ToCp1251(Edit1->text()))); }

void TForm1::Button2Click() {
    // Held by the handler, so it ends on return and also when the evaluator throws.
    const auto progress = services_.BeginProgress(QStringLiteral("Вычисление результатов..."));
    TFormulaEvaluator::ComputeResults(workspace_, ToCp1251(Edit2->text()), progress.get());
    // Reached only after the computation succeeded: on an error the file name and the tooltip keep
    // their earlier state.
    resultsFile_.clear();
    ShowResultsHint(true);
}

void TForm1::N7Click() {
    Edit1->setText(QString());
    Edit2->setText(QString());
    ClearWorkspace(workspace_);
    resultsFile_.clear();
    ShowResultsHint(false);
}

void TForm1::N5Click() {
    OpenDialog1.InitialDir = QDir::currentPath();
    OpenDialog1.Title = QStringLiteral("Открыть файл");
    OpenDialog1.Filter = QStringLiteral("Файлы таблицы истинности|*.tabl");
    if (!services_.ExecuteOpen(OpenDialog1)) {
        services_.ShowMessage(QStringLiteral("Открытие файла остановлено"));
        return;
    }
    const auto progress = services_.BeginProgress(QStringLiteral("Открытие файла..."));
    const TOpenedTable table = OpenTableFile(FileNameBytes(OpenDialog1.FileName), workspace_, progress.get());
    // The fields change only after OpenTableFile has returned; if it throws, they keep the old
    // count and formula.
    Edit1->setText(QString::fromStdString(IntToStr(table.varCount)));
    Edit2->setText(FromCp1251(table.formula));
    // Just the last part of the path: "/data/and.tabl" is kept as "and.tabl".
    resultsFile_ = QFileInfo(OpenDialog1.FileName).fileName();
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
    // Converted before SaveTableFile is called, so a count that fails to convert stops the command
    // before any writing.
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

void TForm1::N8Click() {
    // Off the GUI thread; the progress dialog closes before the window opens.
    const TTextGrid& results = workspace_.StringGrid2;
    // The lambda refers to locals of this handler, so it must have finished when RunInBackground
    // returns its report.
    TFunctionReport report = RunInBackground(services_, QStringLiteral("Анализ функции..."), [&](TProgress* progress) {
        return AnalyzeResults(results, results.RowCount(), progress);
    });
    // A local window: ShowAnalysis has to be done with it on return. The formula is passed as
    // UTF-8 here, not CP1251.
    TAnalysisWindow window(std::move(report), services_, this, {Edit2->text().toStdString(), resultsFile_});
    services_.ShowAnalysis(window);
}

}  // namespace truth::ui
