// The analysis window's time to open: from choosing "Анализ функции..." on
// the result grid to the window drawn once, for a formula of about thirty
// operators over N variables. Runs on the offscreen platform unless told
// otherwise.
//   ./build/bench/bench_analysis_window --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <string>

#include "bench/BenchFormulas.h"
#include "ui/AnalysisWindow.h"
#include "ui/DesktopServices.h"
#include "ui/Look.h"
#include "ui/Unit1.h"

using namespace truth::ui;

namespace {

using truth::bench::WideFormula;

// The desktop's services, with the window drawn once and closed instead of waiting for the user.
class TBenchServices : public TDesktopServices {
public:
    int errors = 0;
    void ShowError(const QString& text) override {
        ++errors;
        qWarning("%s", qPrintable(text));
    }
    void ShowAnalysis(TAnalysisWindow& window) override {
        window.show();
        benchmark::DoNotOptimize(window.grab().size());
        window.close();
    }
};

void BM_OpenAnalysisWindow(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TBenchServices services;
    TForm1 form(services);
    form.Edit1->setText(QString::number(n));
    form.Button1->click();
    form.Edit2->setText(QString::fromStdString(WideFormula(n)));
    form.Button2->click();
    for (auto _ : state) form.N8->trigger();
    if (services.errors) state.SkipWithError("the analysis failed");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_OpenAnalysisWindow)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Таблица истинности"));
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
