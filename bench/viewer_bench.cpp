// Opening a daily positions file of 10,000 years (3.65 million lines, about 296 MB) in the
// ephemeris viewer, as the user waits for it: the load through "Daily positions" until the list
// is laid out and painted, with the peak growth of the resident memory against the file's size;
// then the cost of one scrolled and repainted page anywhere in that list.
#include <benchmark/benchmark.h>

#include "qt_bench_main.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "almanac/calendar.h"
#include "almanac/daily_file.h"
#include "bench_files.h"
#include "ephemeris/viewer_window.h"
#include "ui/lines_model.h"
#include "ui/scripted_platform.h"

namespace {

// Mean daily motions and positions at the start, in degrees, Sun to Pluto.
constexpr std::array<double, 10> kSpeed = {0.9856, 13.1764, 1.383,  1.2,   0.524,
                                           0.0831, 0.0335,  0.0117, 0.006, 0.004};
constexpr std::array<double, 10> kStart = {280.3, 88.3, 261.6, 295.7, 198.5,
                                           351.9, 26.8, 310.9, 301.1, 249.1};

// The days of 10,000 Gregorian years from 1/1 of the year 1, in the layout the almanac writes
// (its own line writer, positions advancing at mean speeds), lines ended CR LF.
struct DailyFile {
    bench::TempFolder folder;
    std::string name = folder.file("ten-thousand-years.txt");
    long long lines = 0;

    DailyFile() {
        std::ofstream out(name, std::ios::binary);
        out << almanac::kDailyHeader << "\r\n";
        lines = 1;
        const long long first = almanac::dayNumber({1, 1, 1});
        const long long last = first + 3652425 - 1;
        std::array<double, 10> longitudes{};
        for (long long day = first; day <= last; ++day, ++lines) {
            const double n = static_cast<double>(day - first);
            for (std::size_t p = 0; p < 10; ++p) longitudes[p] = kStart[p] + kSpeed[p] * n;
            const almanac::Date date = almanac::dateOfDay(day);
            out << almanac::dailyLine(date, longitudes) << "\r\n";
        }
    }
    double bytes() const { return static_cast<double>(std::filesystem::file_size(name)); }
};

DailyFile& dailyFile() {
    static DailyFile file;
    return file;
}

struct Viewer {
    ui::ScriptedPlatform platform;
    std::unique_ptr<TEph> window = std::make_unique<TEph>(platform);
    Viewer() {
        window->resize(1280, 900);
        window->show();
        QApplication::processEvents();
    }
    // "Daily positions" on the file, then the event loop until the list is laid out and
    // painted, as the user sees it.
    void open(const std::string& name) {
        platform.openAnswers.push_back(name);
        window->Dailypositions1Click();
        QApplication::processEvents();
        window->ListBox2->viewport()->repaint();
    }
};

// Measured first, on a fresh heap, so that no memory freed by an earlier run is reused.
void BM_OpenTenThousandYearsPeakMemory(benchmark::State& bm) {
    const DailyFile& file = dailyFile();
    double peakMb = 0, rows = 0;
    for (auto _ : bm) {
        Viewer viewer;
        // Writing 5 to clear_refs starts the peak afresh at the present size.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = bench::statusKb("VmRSS:");
        viewer.open(file.name);
        const long peak = bench::statusKb("VmHWM:");
        peakMb = static_cast<double>(peak - before) * 1024 / 1e6;
        rows = viewer.window->ListBox2Items->count();
    }
    bm.counters["file_MB"] = file.bytes() / 1e6;
    bm.counters["lines"] = rows;
    bm.counters["peak_MB"] = peakMb;
    bm.counters["peak_per_file"] = peakMb * 1e6 / file.bytes();
}
BENCHMARK(BM_OpenTenThousandYearsPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The time from choosing the file to the laid-out, painted list, the old list (the sample)
// already let go.
void BM_OpenTenThousandYears(benchmark::State& bm) {
    const DailyFile& file = dailyFile();
    Viewer viewer;
    for (auto _ : bm) {
        bm.PauseTiming();
        viewer.window->ListBox2Items->clear();
        QApplication::processEvents();
        bm.ResumeTiming();
        viewer.open(file.name);
    }
    bm.counters["file_MB"] = file.bytes() / 1e6;
    bm.counters["lines"] = viewer.window->ListBox2Items->count();
}
BENCHMARK(BM_OpenTenThousandYears)->Iterations(5)->Unit(benchmark::kMillisecond);

// One page scrolled to a far place of the list and painted: what dragging the scroll bar
// costs for each step.
void BM_ScrollTenThousandYears(benchmark::State& bm) {
    const DailyFile& file = dailyFile();
    Viewer viewer;
    viewer.open(file.name);
    QScrollBar* bar = viewer.window->ListBox2->verticalScrollBar();
    bench::Sequence random;
    const auto range = static_cast<std::uint32_t>(bar->maximum() + 1);
    for (auto _ : bm) {
        bar->setValue(static_cast<int>(random.below(range)));
        viewer.window->ListBox2->viewport()->repaint();
    }
    bm.counters["range"] = range;
}
BENCHMARK(BM_ScrollTenThousandYears)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The file is written before any figure is taken.
    return bench::runWithWindows(argc, argv, [] { dailyFile(); }, nullptr);
}
