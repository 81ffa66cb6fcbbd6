#include "ui/BackgroundWork.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "ui/FormServices.h"

namespace truth::ui {

namespace {

// The worker's report: written by the worker, read by the GUI thread.
class TSharedProgress final : public TProgress {
public:
    bool Step(int64_t done, int64_t total) override {
        done_.store(done, std::memory_order_relaxed);
        total_.store(total, std::memory_order_relaxed);
        return !stop_.load(std::memory_order_relaxed);
    }
    int64_t Done() const { return done_.load(std::memory_order_relaxed); }
    int64_t Total() const { return total_.load(std::memory_order_relaxed); }
    void Stop() { stop_.store(true, std::memory_order_relaxed); }

private:
    std::atomic<int64_t> done_{0}, total_{0};
    std::atomic<bool> stop_{false};
};

// Holds back user input to every window but the progress dialog while the
// work runs: before the dialog shows, nothing else is modal yet.
class TInputHold final : public QObject {
public:
    TInputHold() { qApp->installEventFilter(this); }
    ~TInputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Wheel:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
            case QEvent::ContextMenu:
            case QEvent::Close: {
                const auto* widget = qobject_cast<const QWidget*>(watched);
                return widget && !qobject_cast<const QProgressDialog*>(widget->window());
            }
            default: return false;
        }
    }
};

}  // namespace

void RunWorkInBackground(IFormServices& services, const QString& label, const std::function<void(TProgress*)>& work) {
    TSharedProgress shared;
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false, cancelled = false;
    std::exception_ptr error;
    const TInputHold hold;
    const auto progress = services.BeginProgress(label);
    ReportProgress(progress.get(), 0, 1);
    {
        auto body = [&] {
            try {
                work(&shared);
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard guard(lock);
            finished = true;
            ended.notify_all();
        };
        std::jthread worker;
        try {
            worker = std::jthread(body);
        } catch (const std::system_error&) {
            body();  // no thread to be had: the work runs here
        }
        // The event loop runs between the waits, input held back but for the
        // dialog: the window repaints, its timer ticks, the dialog shows and
        // paints, and Cancel is seen within a wait.
        auto poll = [&] {
            QCoreApplication::processEvents();
            if (!cancelled && progress && !progress->Step(shared.Done(), shared.Total())) {
                cancelled = true;
                shared.Stop();
            }
        };
        for (;;) {
            {
                std::unique_lock wait(lock);
                if (ended.wait_for(wait, std::chrono::milliseconds(20), [&] { return finished; })) break;
            }
            poll();
        }
        // A click on Cancel still on its way when the work ended counts too.
        poll();
    }  // the worker has joined
    if (error) std::rethrow_exception(error);
    // A Cancel pressed as the work ended still counts: nothing is shown.
    if (cancelled) throw TCancelled();
    ReportProgress(progress.get(), 1, 1);
}

}  // namespace truth::ui
