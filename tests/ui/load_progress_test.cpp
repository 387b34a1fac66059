#include "ui/load_progress.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "ui/error.h"

namespace ui {
namespace {

int argc = 1;
char arg0[] = "load_progress_test";
char* argv[] = {arg0, nullptr};

// A short load ends without the event loop or a dialog; its failure travels on.
TEST(LoadProgress, ShortLoadsRunAsACallAndReportTheirFailure) {
    QApplication app(argc, argv);
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    int value = 0;
    runWithProgress(nullptr, "Reading", [&](LoadProgress&) { value = 42; });
    EXPECT_EQ(42, value);
    EXPECT_FALSE(timerRan) << "nothing else ran in the middle of the command";
    try {
        runWithProgress(nullptr, "Reading", [](LoadProgress&) { throw Error("Cannot open file x"); });
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ("Cannot open file x", e.what());
    }
}

// A chart is read into an emptied list: after a read it holds the file's lines and after a
// failed one what a new list holds; a list read as it stands keeps its lines where the read
// keeps them.
TEST(LoadProgress, ReadingAnewOrIntoWhatTheListHeld) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string file = dir.filePath("natal.chf").toStdString();
    std::ofstream(file, std::ios::binary) << "one\r\ntwo\r\n";
    const std::string missing = dir.filePath("missing.chf").toStdString();

    Lines chart{"old"};
    loadAnewWithProgress(nullptr, chart, file);
    EXPECT_EQ(chart, (Lines{"one", "two"}));

    chart = Lines{"old"};
    EXPECT_THROW(loadAnewWithProgress(nullptr, chart, missing), Error);
    EXPECT_TRUE(chart.empty());

    chart = Lines{"old"};
    EXPECT_THROW(loadWithProgress(nullptr, chart, missing), Error);
    EXPECT_EQ(chart, Lines{"old"});
}

// A long load keeps the window thread going (timers run, the window repaints), shows its
// progress in a modal dialog, and Cancel stops the work and ends the command.
TEST(LoadProgress, LongLoadsShowProgressAndCancel) {
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    QDialog* shown = nullptr;
    int shownValue = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || shown) return;
        shown = dialog;
        QTimer::singleShot(100, [&] {
            shownValue = shown->findChild<QProgressBar*>()->value();
            for (QAbstractButton* button : shown->findChildren<QAbstractButton*>())
                if (button->text() == "Cancel") button->click();
        });
    });
    watch.start(5);
    std::atomic<bool> sawCancel = false;
    EXPECT_THROW(runWithProgress(&window, "Reading big.txt",
                                 [&](LoadProgress& progress) {
                                     progress.total = 100;
                                     progress.done = 50;
                                     while (!progress.cancel)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                     sawCancel = true;
                                 },
                                 0),
                 Cancelled);
    EXPECT_TRUE(sawCancel);
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(500, shownValue);
    EXPECT_EQ(nullptr, QApplication::activeModalWidget()) << "the dialog is gone";
    EXPECT_GT(ticks, 5);

    // A long load that ends by itself returns normally.
    shown = nullptr;
    watch.stop();
    runWithProgress(&window, "Reading", [](LoadProgress&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }, 50);
}

}  // namespace
}  // namespace ui
