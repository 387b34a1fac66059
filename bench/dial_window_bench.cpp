// What a user waits for in a dial window: the relisting on one scroll-bar step over a
// 10,000-line midpoint file at harmonic 32, with the update of the result list, the pad and
// the count, and a drag of the bar over the whole zodiac; "Find dense point" over the same
// file with its running count; "Entire event list" with about 300 aspects of five years, ten
// years of daily positions and the sample midpoint file at harmonic 8, pad included. Runs on
// the offscreen platform.
#include <benchmark/benchmark.h>

#include "qt_bench_main.h"

#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <filesystem>
#include <fstream>
#include <memory>

#include "almanac/daily_file.h"
#include "dial_scene.h"
#include "dial/dial_window.h"
#include "frame/main_form.h"
#include "ui/scripted_platform.h"

namespace {

using Scene = bench::DialScene;

Scene& scene() {
    static Scene s;
    return s;
}

void BM_ScrollBarStep(benchmark::State& state) {
    Scene& s = scene();
    int position = 0;
    for (auto _ : state) {
        position = position == 360 ? 0 : position + 1;
        s.dial->ScrollBar1->setValue(position);  // the change handler lists at once
        QApplication::processEvents();            // and the views repaint
        if (position % 60 == 0) s.dial->ClearScPad1Click();
    }
    state.counters["points"] = s.dial->state().Npoint;
}
BENCHMARK(BM_ScrollBarStep)->Unit(benchmark::kMillisecond);

void BM_DragOverTheZodiac(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        for (int position = 0; position <= 360; ++position) {
            s.dial->ScrollBar1->setValue(position);
            QApplication::processEvents();
        }
        s.dial->ClearScPad1Click();
        s.dial->ScrollBar1->setValue(0);
    }
    state.SetItemsProcessed(state.iterations() * 361);
}
BENCHMARK(BM_DragOverTheZodiac)->Unit(benchmark::kMillisecond);

// Times a dial command with its repaints, reporting the pad lines it writes; the pad is cleared
// between runs, untimed.
void timeCommand(benchmark::State& state, TMDIChild& dial, void (TMDIChild::*command)()) {
    long long padLines = 0, runs = 0;
    for (auto _ : state) {
        const int before = dial.Memo1->blockCount();
        (dial.*command)();
        QApplication::processEvents();
        state.PauseTiming();
        padLines += dial.Memo1->blockCount() - before;
        ++runs;
        dial.ClearScPad1Click();
        state.ResumeTiming();
    }
    state.counters["pad_lines"] = static_cast<double>(padLines) / static_cast<double>(std::max(runs, 1LL));
}

// The dial of the first scene, as the user has it after a drag: a transit chart selected, the
// event list hidden, so that each listing writes the chart's bodies on its points to the pad.
void BM_FindDensePoint(benchmark::State& state) {
    Scene& s = scene();
    timeCommand(state, *s.dial, &TMDIChild::Finddensepoint1Click);
    state.counters["max_count"] = s.dial->state().Npoint;
}
BENCHMARK(BM_FindDensePoint)->Unit(benchmark::kMillisecond);

// A frame of its own: the sample midpoint file as transit.mxf at harmonic 8, ten years of
// daily positions (2025 to 2034) and the sample aspect file of 2025 to 2029 loaded through
// the window's own commands, the event list shown.
struct EventScene {
    bench::TempFolder folder;
    ui::ScriptedPlatform platform;
    std::unique_ptr<TMainForm> frame;
    TMDIChild* dial = nullptr;
    int events = 0;

    EventScene() {
        std::filesystem::copy_file(ZEVA_SAMPLES "/transit.mxf", folder.file("transit.mxf"));
        std::filesystem::copy_file(ZEVA_SAMPLES "/e2025-2029.TXT", folder.file("e2025-2029.TXT"));
        std::filesystem::create_directory(folder.file("zeva"));
        {
            std::ofstream out(folder.file("daily2025-2034.txt"), std::ios::binary);
            almanac::writeDailyPositions({{2025, 1, 1}, {2034, 12, 31}},
                                         [&](std::string_view line) { out << line << "\r\n"; });
        }
        QDir::setCurrent(QString::fromStdString(folder.file("")));
        platform.setDataDir(folder.file("zeva"));
        frame = std::make_unique<TMainForm>(platform);
        frame->resize(1400, 900);
        frame->show();
        frame->FileNewItemClick();
        dial = frame->activeDial();
        dial->SpinEdit1->setValue(8);
        platform.openAnswers.push_back(folder.file("daily2025-2034.txt"));
        dial->Loaddailypositions1Click();
        platform.openAnswers.push_back(folder.file("e2025-2029.TXT"));
        dial->Loadeventdata1Click();
        events = dial->ListBox3Items->count();
        dial->ClearScPad1Click();
    }
};

std::unique_ptr<EventScene> eventScene;

void BM_EntireEventList(benchmark::State& state) {
    if (!eventScene) eventScene = std::make_unique<EventScene>();
    EventScene& s = *eventScene;
    timeCommand(state, *s.dial, &TMDIChild::Entireeventlist1Click);
    state.counters["events"] = s.events;
    state.counters["daily_lines"] = s.dial->state().TEphemeris.count();
}
BENCHMARK(BM_EntireEventList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithWindows(argc, argv, nullptr, [] {
        scene().frame.reset();
        if (eventScene) eventScene->frame.reset();
    });
}
