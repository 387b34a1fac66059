// A frame with one dial window over a 10,000-line midpoint file (or as many lines as asked) at harmonic 32, a transit chart
// selected (so that the listing also writes body lines to the pad) and, when asked, a
// progressed chart too: what the window benchmarks measure on. Runs on the offscreen platform.
#pragma once

#include <QDir>
#include <QSpinBox>
#include <filesystem>
#include <memory>

#include "bench_files.h"
#include "dial/dial_window.h"
#include "frame/main_form.h"
#include "ui/scripted_platform.h"

namespace bench {

struct DialScene {
    TempFolder folder;
    ui::ScriptedPlatform platform;
    std::unique_ptr<TMainForm> frame;
    TMDIChild* dial = nullptr;

    explicit DialScene(bool progressed = false, int lines = 10000) {
        writeMidpointFile(folder.file("transit.mxf"), lines);
        std::filesystem::create_directory(folder.file("zeva"));
        writeChartFile(folder.file("zeva/n.chf"), 7);
        if (progressed) writeChartFile(folder.file("zeva/p.prg"), 101);
        QDir::setCurrent(QString::fromStdString(folder.file("")));
        platform.setDataDir(folder.file("zeva"));
        frame = std::make_unique<TMainForm>(platform);
        frame->resize(1400, 900);
        frame->show();
        frame->FileNewItemClick();
        dial = frame->activeDial();
        dial->SpinEdit1->setValue(32);
        dial->state().TChart.loadFromFile(folder.file("zeva/n.chf"));
        dial->state().ChFileSelected = true;
        if (progressed) {
            dial->state().TPChart.loadFromFile(folder.file("zeva/p.prg"));
            dial->state().PChFileSelected = true;
        }
    }
};

}  // namespace bench
