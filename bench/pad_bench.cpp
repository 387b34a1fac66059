// Memory and time of the scratch pad and of dials on one large file, on the offscreen platform:
// a session of 3,610 scroll steps with the event list shown (so that every listing writes its
// pictures to the pad), the pad cleared every 60 steps, with the pad's undo on and off; 975,000
// lines written to the pad in one program edit; and four dial windows opened on one file of a
// million midpoint lines, with the resident memory after each.
#include <benchmark/benchmark.h>

#include "qt_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>

#include <sys/time.h>
#include <utime.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <memory>
#include <string>

#include "bench_files.h"
#include "dial/dial_window.h"
#include "dial_scene.h"
#include "ephemeris/decoded_days.h"
#include "ephemeris/dial_view.h"
#include "ephemeris/tree.h"
#include "frame/main_form.h"
#include "ui/memo.h"
#include "ui/scripted_platform.h"

namespace {

double rssMb() { return static_cast<double>(bench::statusKb("VmRSS:")) / 1024.0; }

void scrollSession(TMDIChild& dial, int steps) {
    int position = 0;
    for (int step = 1; step <= steps; ++step) {
        position = position == 360 ? 0 : position + 1;
        dial.ScrollBar1->setValue(position);
        QApplication::processEvents();
        if (step % 60 == 0) dial.ClearScPad1Click();
    }
}

// Arg 1: the pad's undo as the program has it; 0: undo switched off, the baseline.
void BM_UndoSession(benchmark::State& bm) {
    const bool undo = bm.range(0) == 1;
    for (auto _ : bm) {
        bm.PauseTiming();
        auto scene = std::make_unique<bench::DialScene>();
        TMDIChild& dial = *scene->dial;
        dial.setEventListVisible(true);
        if (!undo) dial.Memo1->setUndoRedoEnabled(false);
        scrollSession(dial, 361);  // the heap settles
        const double before = rssMb();
        bm.ResumeTiming();
        scrollSession(dial, 3610);
        bm.PauseTiming();
        bm.counters["growth_MB"] = rssMb() - before;
        bm.counters["undo_steps"] = dial.Memo1->document()->availableUndoSteps();
        scene.reset();
        bm.ResumeTiming();
    }
}
BENCHMARK(BM_UndoSession)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// 975,000 pad lines of the width a tree's dates have, written as one program edit, then
// painted; the growth of the resident memory against the text's size. Arg 0: into a cleared
// pad (which may then share the lines written); 1: after the pad's greeting, as a tree's
// dates come after the lines written before them (the lines are copied).
void BM_PadWrite(benchmark::State& bm) {
    const bool cleared = bm.range(0) == 0;
    constexpr int kLines = 975000;
    ui::Lines lines;
    std::size_t textBytes = 0;
    for (int i = 0; i < kLines; ++i) {
        const std::string line = "SuMo/Ju  " + std::to_string(1 + i % 28) + "." +
                                 std::to_string(1 + i % 12) + "." + std::to_string(1 + i / 365);
        lines.add(line);
        textBytes += line.size() + 1;
    }
    for (auto _ : bm) {
        bm.PauseTiming();
        auto scene = std::make_unique<bench::DialScene>();
        TMDIChild& dial = *scene->dial;
        if (cleared) dial.ClearScPad1Click();
        QApplication::processEvents();
        const double before = rssMb();
        bm.ResumeTiming();
        dial.appendPad(lines);
        QApplication::processEvents();
        bm.PauseTiming();
        bm.counters["growth_MB"] = rssMb() - before;
        bm.counters["text_MB"] = static_cast<double>(textBytes) / (1024.0 * 1024.0);
        bm.counters["pad_lines"] = static_cast<double>(ui::memoByteLines(*dial.Memo1).size());
        scene.reset();
        bm.ResumeTiming();
    }
}
BENCHMARK(BM_PadWrite)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// A daily positions file of `years` years from 1/1 of year 1, CR LF ended, in the layout of
// the sample data, each body moving at its mean speed.
void writeDailyFile(const std::string& name, int years) {
    static const char* const codes[] = {"Ar", "Ta", "Ge", "Cn", "Le", "Vi",
                                        "Li", "Sc", "Sg", "Cp", "Aq", "Pi"};
    static const double speed[] = {0.9856, 13.1764, 1.383, 1.2, 0.524, 0.0831, 0.0335, 0.0117, 0.006, 0.004};
    static const double start[] = {280.3, 88.3, 261.6, 295.7, 198.5, 351.9, 26.8, 310.9, 301.1, 249.1};
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::ofstream out(name, std::ios::binary);
    out << "Mo/Dy/Yr  Sun    Moon   Merc   Venu   Mars   Jupi   Satu   Uran   Nept   Plut  \r\n";
    long n = 0;
    std::string line;
    for (int year = 1; year <= years; ++year) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        for (int month = 1; month <= 12; ++month) {
            const int days = month == 2 && leap ? 29 : monthDays[month - 1];
            for (int day = 1; day <= days; ++day, ++n) {
                char cell[32];
                std::snprintf(cell, sizeof cell, "%2d/%2d/%02d ", month, day, year % 100);
                line = cell;
                for (int p = 0; p < 10; ++p) {
                    const long minutes = std::lround(std::fmod(start[p] + speed[p] * n, 360.0) * 60) % (360 * 60);
                    std::snprintf(cell, sizeof cell, "%2ld%s%02ld ", minutes % 1800 / 60,
                                  codes[minutes / 1800], minutes % 60);
                    line += cell;
                }
                out << line << "\r\n";
            }
        }
    }
}

// "Dates hit by this tree" in a dial window over 10,000 years of daily positions at harmonic
// 32, the pad holding its greeting: the command as the user waits for it, lines into the pad
// and painted, against the command's core alone (the same search into a list of lines) in the
// same run.
void BM_TreeDatesInWindow(benchmark::State& bm) {
    bench::DialScene scene;
    TMDIChild& dial = *scene.dial;
    const std::string daily = scene.folder.file("ten-thousand-years.txt");
    writeDailyFile(daily, 10000);
    dial.state().TEphemeris.loadFromFile(daily);
    ephemeris::decodedDays(dial.state().TEphemeris);
    dial.Loaddailypositions1->setChecked(true);  // as after the dial's own load
    dial.setScrollBarPosition(15);
    QApplication::processEvents();
    double core = 0, window = 0, growth = 0;
    std::size_t padLines = 0;
    for (auto _ : bm) {
        bm.PauseTiming();
        for (int run = 0; run < 2; ++run) {  // the faster of two, the first warming up
            ephemeris::DialView view;
            view.scrollBar = 15;
            const auto start = std::chrono::steady_clock::now();
            ephemeris::listAt(dial.state(), view, dial.state().Midp.degree);
            ephemeris::treeDates(dial.state(), view, true);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            core = run == 0 ? ms : std::min(core, ms);
        }
        dial.ClearScPad1Click();
        ui::startMemo(*dial.Memo1, QStringLiteral("greeting"));
        dial.setScrollBarPosition(15);
        QApplication::processEvents();
        const double before = rssMb();
        bm.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        dial.Treehits1Click();
        QApplication::processEvents();
        window = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        bm.PauseTiming();
        growth = rssMb() - before;
        padLines = ui::memoByteLines(*dial.Memo1).size();
        bm.ResumeTiming();
    }
    bm.counters["core_ms"] = core;
    bm.counters["window_ms"] = window;
    bm.counters["window_vs_core"] = window / core;
    bm.counters["growth_MB"] = growth;
    bm.counters["pad_lines"] = static_cast<double>(padLines);
}
BENCHMARK(BM_TreeDatesInWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// Four dials opened one after another on one midpoint file of a million lines that has not
// changed for a while; the resident memory after the frame and after each dial.
void BM_FourDials(benchmark::State& bm) {
    for (auto _ : bm) {
        bench::TempFolder folder;
        const std::string mxf = folder.file("transit.mxf");
        bench::writeMidpointFile(mxf, 1000000);
        const timeval old[2] = {{1700000000, 0}, {1700000000, 0}};
        ::utimes(mxf.c_str(), old);
        // Its change time is now: a file counts as unchanged once that has stood a while.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        std::filesystem::create_directory(folder.file("zeva"));
        bench::writeChartFile(folder.file("zeva/n.chf"), 7);
        QDir::setCurrent(QString::fromStdString(folder.file("")));
        ui::ScriptedPlatform platform;
        platform.setDataDir(folder.file("zeva"));
        auto frame = std::make_unique<TMainForm>(platform);
        frame->resize(1400, 900);
        frame->show();
        QApplication::processEvents();
        const double base = rssMb();
        double after[4] = {};
        for (double& mb : after) {
            frame->FileNewItemClick();
            frame->activeDial()->SpinEdit1->setValue(32);
            QApplication::processEvents();
            mb = rssMb() - base;
        }
        bm.counters["dial1_MB"] = after[0];
        bm.counters["dial2_MB"] = after[1];
        bm.counters["dial3_MB"] = after[2];
        bm.counters["dial4_MB"] = after[3];
        bm.counters["four_vs_one"] = after[3] / after[0];
        // The process as a whole, frame included, as a system monitor shows it.
        bm.counters["rss1_MB"] = base + after[0];
        bm.counters["rss4_MB"] = base + after[3];
        bm.counters["rss_four_vs_one"] = (base + after[3]) / (base + after[0]);
        frame.reset();
    }
}
BENCHMARK(BM_FourDials)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runWithWindows(argc, argv, nullptr, nullptr); }
