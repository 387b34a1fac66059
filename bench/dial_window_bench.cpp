// What a user waits for in a dial window: the relisting on one scroll-bar step over a
// 10,000-line midpoint file at harmonic 32, with the update of the result list, the pad and
// the count, and a drag of the bar over the whole zodiac. Runs on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QSpinBox>
#include <memory>

#include "bench_files.h"
#include "dial/dial_window.h"
#include "frame/main_form.h"
#include "ui/scripted_platform.h"

namespace {

struct Scene {
    bench::TempFolder folder;
    ui::ScriptedPlatform platform;
    std::unique_ptr<TMainForm> frame;
    TMDIChild* dial = nullptr;

    Scene() {
        bench::writeMidpointFile(folder.file("transit.mxf"), 10000);
        std::filesystem::create_directory(folder.file("zeva"));
        bench::writeChartFile(folder.file("zeva/n.chf"), 7);
        QDir::setCurrent(QString::fromStdString(folder.file("")));
        platform.setDataDir(folder.file("zeva"));
        frame = std::make_unique<TMainForm>(platform);
        frame->resize(1400, 900);
        frame->show();
        frame->FileNewItemClick();
        dial = frame->activeDial();
        dial->SpinEdit1->setValue(32);
        // A transit chart, so that the listing also writes body lines to the pad.
        dial->state().TChart.loadFromFile(folder.file("zeva/n.chf"));
        dial->state().ChFileSelected = true;
    }
};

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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scene().frame.reset();
    return 0;
}
