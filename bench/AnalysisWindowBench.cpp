// The analysis window, timed through the real desktop services:
// - BM_OpenAnalysisWindow: from choosing "Анализ функции..." on the result
//   grid to the window drawn once, for a formula of about thirty operators
//   over N variables;
// - BM_OpenFromMenu: the same from the menu "Анализ" (N10) for
//   (x1^x2)v(x{N-1}+xN), which depends on four variables whatever N;
// - BM_CancelAnalysis: the progress dialog of the analysis at N of a formula
//   over x1..x16 (whose minimal forms take their whole time limit), with the
//   machine idle or loaded by two busy processes (second argument 1):
//   "shown_ms" from the command to the dialog visible, "stopped_ms" from the
//   click on Отмена to the command's return (the worker joined), medians of
//   the rounds; "not_shown" and "not_clicked" the rounds that ended first;
//   "opened" how many of the clicked analyses opened their window all the
//   same (0 is right). The click comes 0, 150, ... 600 ms after the dialog shows, in
//   turn.
// Runs on the offscreen platform unless told otherwise.
//   ./build/bench/bench_analysis_window --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchFormulas.h"
#include "tests/ui/QueuedClick.h"
#include "ui/AnalysisWindow.h"
#include "ui/DesktopServices.h"
#include "ui/Look.h"
#include "ui/Unit1.h"

// Built against the window before its menu "Анализ" as well, for a baseline.
#if __has_include("ui/VectorDialog.h")
#define TRUTHTABLE_MENU_ANALYSIS 1
#endif

using namespace truth::ui;
using truth::test::PostClick;
using truth::test::VisibleProgress;

namespace {

using truth::bench::WideFormula;

// The desktop's services, with the window drawn once and closed instead of waiting for the user.
class TBenchServices : public TDesktopServices {
public:
    int errors = 0;
    int shown = 0;
    void ShowError(const QString& text) override {
        ++errors;
        qWarning("%s", qPrintable(text));
    }
    void ShowAnalysis(TAnalysisWindow& window) override {
        ++shown;
        window.show();
        benchmark::DoNotOptimize(window.grab().size());
        window.close();
    }
};

void Compute(TForm1& form, int n, const std::string& formula) {
    form.Edit1->setText(QString::number(n));
    form.Button1->click();
    form.Edit2->setText(QString::fromStdString(formula));
    form.Button2->click();
}

void PeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_OpenAnalysisWindow(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TBenchServices services;
    TForm1 form(services);
    Compute(form, n, WideFormula(n));
    for (auto _ : state) form.N8->trigger();
    if (services.errors) state.SkipWithError("the analysis failed");
    PeakMemory(state);
}
BENCHMARK(BM_OpenAnalysisWindow)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string FourVariableFormula(int n) { return "(x1^x2)v(x" + std::to_string(n - 1) + "+x" + std::to_string(n) + ")"; }

void BM_OpenFromMenu(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TBenchServices services;
    TForm1 form(services);
    Compute(form, n, FourVariableFormula(n));
#ifdef TRUTHTABLE_MENU_ANALYSIS
    for (auto _ : state) form.N10->trigger();
#else
    for (auto _ : state) form.N8->trigger();
#endif
    if (services.errors) state.SkipWithError("the analysis failed");
    PeakMemory(state);
}
BENCHMARK(BM_OpenFromMenu)->Arg(4)->Arg(16)->Arg(24)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two processes that spin until killed.
class TLoad {
public:
    explicit TLoad(bool on) {
        for (int i = 0; on && i < 2; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                for (;;) {
                }
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~TLoad() {
        for (const pid_t pid : pids_) kill(pid, SIGKILL);
    }
    TLoad(const TLoad&) = delete;
    TLoad& operator=(const TLoad&) = delete;

private:
    std::vector<pid_t> pids_;
};

void BM_CancelAnalysis(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TBenchServices services;
    TForm1 form(services);
    Compute(form, n, WideFormula(16));
    const TLoad load(state.range(1) != 0);
    std::vector<double> shownMs, stoppedMs;
    int misses = 0, round = 0;
    for (auto _ : state) {
        QElapsedTimer sinceCommand, sinceShown, sinceClick;
        bool shown = false, clicked = false;
        const qint64 clickAfterMs = 150 * (round++ % 5);
        // Runs inside the event loop that the analysis keeps turning.
        QTimer watch;
        watch.setInterval(2);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QProgressDialog* dialog = VisibleProgress();
            if (clicked || !dialog) return;
            if (!shown) {
                shownMs.push_back(static_cast<double>(sinceCommand.nsecsElapsed()) / 1e6);
                shown = true;
                sinceShown.start();
            }
            if (sinceShown.elapsed() < clickAfterMs) return;
            clicked = true;
            sinceClick.start();
            PostClick(dialog->findChild<QPushButton*>());
        });
        watch.start();
        sinceCommand.start();
        form.N8->trigger();
        watch.stop();
        if (clicked) stoppedMs.push_back(static_cast<double>(sinceClick.nsecsElapsed()) / 1e6);
        else ++misses;
    }
    // Medians of the rounds; -1 when there were none.
    auto median = [](std::vector<double> v) {
        if (v.empty()) return -1.0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    state.counters["shown_ms"] = median(shownMs);
    state.counters["stopped_ms"] = median(stoppedMs);
    state.counters["not_shown"] = static_cast<double>(state.iterations()) - static_cast<double>(shownMs.size());
    state.counters["not_clicked"] = misses;
    state.counters["opened"] = services.shown - misses;
}
BENCHMARK(BM_CancelAnalysis)
    ->Args({24, 0})
    ->Args({24, 1})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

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
