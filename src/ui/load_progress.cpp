/*
 * Runs slow work on a worker thread while the calling thread waits, first briefly without events,
 * then in a nested event loop that can show a dialog with Cancel. The two sides share a flag under
 * a mutex, a condition variable for the brief wait and a queued quit for the loop. The worker is
 * joined before its stored exception or a Cancelled is raised, as it works on locals by reference.
 * The loads read into a separate list, which replaces the target unless the load was cancelled.
 */
#include "ui/load_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "ui/error.h"
#include "ui/platform.h"

namespace ui {

namespace {

// A load that ends within this is waited for without the event loop: nothing else of the window
// runs in the middle of a command, and the window has not yet had to paint.
constexpr auto kQuietWait = std::chrono::milliseconds(40);

class ProgressDialog : public QDialog {
public:
    ProgressDialog(QWidget* parent, const QString& label) : QDialog(parent) {
        setWindowTitle(QApplication::applicationDisplayName());
        setModal(true);
        auto* layout = new QVBoxLayout(this);
        auto* text = new QLabel(label, this);
        text->setTextFormat(Qt::PlainText);
        layout->addWidget(text);
        bar = new QProgressBar(this);
        // Progress is shown in thousandths, so a 64-bit byte total never has to fit the bar's int
        // range.
        bar->setRange(0, 1000);
        bar->setMinimumWidth(360);
        layout->addWidget(bar);
        cancel = new QPushButton(QStringLiteral("Cancel"), this);
        layout->addWidget(cancel, 0, Qt::AlignRight);
        // Escape and closing the window end in reject() too, so the one rejected signal covers
        // every way to cancel.
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    QProgressBar* bar;
    QPushButton* cancel;
};

}  // namespace

void runWithProgress(QWidget* parent, const QString& label,
                     const std::function<void(LoadProgress&)>& work, int showAfterMs) {
    LoadProgress progress;
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    QEventLoop loop;

    std::thread worker([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        ended.notify_all();
        // Queued, because quit() has to run on the thread that owns the loop. The loop outlives
        // the join below, so the pointer holds here.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    bool done;
    {
        std::unique_lock lock(mutex);
        done = ended.wait_for(lock, kQuietWait, [&] { return finished; });
    }
    if (!done) {
        // Until the dialog shows, the window paints but takes no input; then the dialog, modal,
        // takes it alone.
        ProgressDialog dialog(parent, label);
        QObject::connect(&dialog, &QDialog::rejected, [&] { progress.cancel = true; });
        QTimer show;
        show.setSingleShot(true);
        QObject::connect(&show, &QTimer::timeout, [&] {
            if (!progress.cancel) dialog.show();
            loop.quit();
        });
        // The quiet wait counts towards the delay: the default 200 leaves 160 ms, and 40 or less
        // leaves 0.
        show.start(std::max(0, showAfterMs - static_cast<int>(kQuietWait.count())));
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const std::uint64_t total = progress.total, read = progress.done;
            // A total of 0 means the size is not known yet, and dividing by it must be avoided. 3
            // of 8 read gives 375.
            if (total > 0) dialog.bar->setValue(static_cast<int>(std::min<std::uint64_t>(1000, read * 1000 / total)));
        });
        poll.start(30);
        // exec() returns for the show timer's quit as well as for the worker's, so only the flag
        // ends the wait. The next turn sees the dialog visible and lets input through.
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (finished) break;
            }
            loop.exec(dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        }
        dialog.hide();
    }
    worker.join();
    // The work's own exception goes before the cancel where there are both.
    if (failure) std::rethrow_exception(failure);
    if (progress.cancel) throw Cancelled();
}

namespace {

void load(QWidget* parent, Lines& into, Lines loaded, const std::string& name,
          const Grouping* grouping) {
    try {
        runWithProgress(parent, QStringLiteral("Reading %1").arg(showText(name)),
                        [&](LoadProgress& progress) { loaded.loadFromFile(name, &progress, {}, grouping); });
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        // A failed read still hands over what it had loaded.
        into = std::move(loaded);
        throw;
    }
    into = std::move(loaded);
}

}  // namespace

// The list starts as what it held, which it keeps where the read keeps it.
void loadWithProgress(QWidget* parent, Lines& into, const std::string& name,
                      const Grouping* grouping) {
    load(parent, into, into, name, grouping);
}

void loadAnewWithProgress(QWidget* parent, Lines& into, const std::string& name) {
    load(parent, into, Lines{}, name, nullptr);
}

}  // namespace ui
