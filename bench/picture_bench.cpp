// The drawn dial beside its dial window, on midpoint files of 10,000, 100,000 and 1,000,000
// lines at harmonic 32 with a transit and a progressed chart: one scroll-bar step, the relist
// alone (the baseline) and the relist with the picture's redraw; the scene built for a file
// and the scene turned by a step; the label layout of the fullest dial (13 natal factors, their
// 78 midpoints, 11 transit and 11 progressed bodies) at harmonics 1 to 32; the hover lookup;
// the export of the 1M-line dial against Qt writing a near-empty picture; four dial windows on
// one 1M-line file; and a drag of the pointer round the circle. Runs on the offscreen platform.
#include <benchmark/benchmark.h>

#include "qt_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <chrono>
#include <map>
#include <memory>

#include "dial/midpoint_writer.h"
#include "dial_scene.h"
#include "dial/dial_window.h"
#include "frame/main_form.h"
#include "picture/dial_picture.h"
#include "picture/layout.h"
#include "picture/painter.h"
#include "picture/picture_file.h"
#include "ui/scripted_platform.h"

namespace {

// The picture is the frame's own "Dial picture" dock, as the user sees it beside the dial;
// the relist alone is measured with the dock hidden.
struct Scene : bench::DialScene {
    picture::DialPicture* picture = nullptr;

    explicit Scene(int lines) : DialScene(true, lines) {
        picture = frame->PictureDock->picture();
        showPicture(true);
    }
    ~Scene() { frame.reset(); }

    void showPicture(bool shown) {
        frame->PictureDock->setVisible(shown);
        picture->setSource(dial);
        QApplication::processEvents();
    }

    void step(int& position) {
        position = position == 360 ? 0 : position + 1;
        dial->ScrollBar1->setValue(position);  // the change handler lists at once
        QApplication::processEvents();          // and the views and the picture repaint
        if (position % 60 == 0) dial->ClearScPad1Click();
    }
};

// Mean milliseconds of the baselines measured earlier in this run, by name.
std::map<std::string, double>& baselines() {
    static std::map<std::string, double> b;
    return b;
}
using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start, benchmark::IterationCount n) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
           static_cast<double>(std::max<benchmark::IterationCount>(1, n));
}

std::map<int, std::unique_ptr<Scene>>& holder() {
    static std::map<int, std::unique_ptr<Scene>> s;
    return s;
}

Scene& scene(int lines) {
    // One file at a time, so that the sizes do not weigh on each other.
    auto& all = holder();
    if (!all.count(lines)) {
        all.clear();
        all[lines] = std::make_unique<Scene>(lines);
    }
    return *all[lines];
}

void BM_RelistOnScrollStep(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    s.showPicture(false);
    int position = 0;
    const auto start = Clock::now();
    for (auto _ : state) s.step(position);
    baselines()["relist" + std::to_string(state.range(0))] = msSince(start, state.iterations());
    state.counters["points"] = s.dial->state().Npoint;
}

void BM_RelistAndPictureOnScrollStep(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    s.showPicture(true);
    int position = 0;
    s.step(position);  // the scene of the file is built here, once
    const int built = s.picture->scenesBuilt();
    const auto start = Clock::now();
    for (auto _ : state) s.step(position);
    const double ms = msSince(start, state.iterations());
    const double relist = baselines()["relist" + std::to_string(state.range(0))];
    state.counters["picture_ms"] = ms - relist;  // what the picture adds to the step
    state.counters["ratio_to_relist"] = relist > 0 ? ms / relist : 0;
    state.counters["marks"] = static_cast<double>(s.picture->scene()->marks.size());
    state.counters["rebuilt"] = s.picture->scenesBuilt() - built;
}

// The picture painted again as it stands, without a move (an expose): the kept frame shown.
void BM_PictureRepaint(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    s.showPicture(true);
    s.picture->repaint();
    for (auto _ : state) s.picture->repaint();
}

// Each size: the relist alone first, the baseline of the picture's step after it.
void registerSteps() {
    for (int lines : {10000, 100000, 1000000}) {
        benchmark::RegisterBenchmark("BM_RelistOnScrollStep", BM_RelistOnScrollStep)
            ->Arg(lines)->ArgName("lines")->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_RelistAndPictureOnScrollStep", BM_RelistAndPictureOnScrollStep)
            ->Arg(lines)->ArgName("lines")->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PictureRepaint", BM_PictureRepaint)
            ->Arg(lines)->ArgName("lines")->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_SceneBuild", [](benchmark::State& state) {
            Scene& s = scene(static_cast<int>(state.range(0)));
            for (auto _ : state) {
                picture::Scene built = picture::buildScene(s.dial->state(), s.dial->state().Midp.degree, 32);
                benchmark::DoNotOptimize(built.marks.data());
            }
        })->Arg(lines)->ArgName("lines")->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_SceneTurn", [](benchmark::State& state) {
            Scene& s = scene(static_cast<int>(state.range(0)));
            picture::Scene built = picture::buildScene(s.dial->state(), 0, 32);
            picture::Layout layout = picture::layoutScene(built, 0, 0, 600, 600);
            const picture::TextMeasure measure = picture::fontMeasure(layout.textSize);
            int position = 0;
            for (auto _ : state) {
                position = (position + 1) % 360;
                picture::setPosition(built, position);
                picture::placeLabels(layout, built, measure);
                benchmark::DoNotOptimize(layout.labels.data());
            }
            state.counters["hits"] = built.hitCount;
        })->Arg(lines)->ArgName("lines")->Unit(benchmark::kMicrosecond);
    }
}

// The fullest dial of one chart: its 13 factors, their 78 midpoints, 11 transit and 11
// progressed bodies.
struct FullDial {
    dial::DialState state;
    dial::TTransit natal;
    FullDial() {
        const double natalAt[13] = {353.4, 204.5, 348.8, 308.05, 301.9, 91.3, 293.2,
                                    279.2, 284.3, 227.6, 314.6, 343.8, 263.35};
        natal = {"Natal", "", ""};
        const char* names[] = {"Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi", "Satu", "Uran", "Nept", "Plut", "Node"};
        for (int i = 0; i < 11; ++i) {
            std::string line = std::string(names[i]) + ": " + dial::formatPosition(natalAt[i]);
            if (i == 0 || i == 9) {
                line.resize(65, ' ');
                line += (i == 0 ? "Asc : " : "Mid : ") + dial::formatPosition(natalAt[i == 0 ? 11 : 12]);
            }
            natal.add(line);
        }
        ui::Lines mp;
        for (int a = 0; a < 13; ++a)
            for (int b = a + 1; b < 13; ++b) {
                double m = (natalAt[a] + natalAt[b]) / 2;
                if (std::fabs(natalAt[a] - natalAt[b]) > 180) m = std::fmod(m + 180, 360);
                std::string line = std::string(bench::kAbbreviations[a]) + bench::kAbbreviations[b] + ": " +
                                   dial::formatPosition(m) + ' ' + bench::padded(bench::kNames[a], 22) +
                                   bench::kNames[b];
                mp.add(line);
            }
        state.Midp.setLines(mp);
        auto chart = [&](double offset) {
            dial::TTransit c{"Chart", "", ""};
            for (int i = 0; i < 11; ++i)
                c.add(std::string(names[i]) + ": " + dial::formatPosition(std::fmod(natalAt[i] + offset + i * 7.3, 360)));
            return c;
        };
        state.TChart = chart(40);
        state.ChFileSelected = true;
        state.TPChart = chart(95);
        state.PChFileSelected = true;
    }
};

void BM_LabelLayoutWorstCase(benchmark::State& state) {
    FullDial full;
    const int harmonic = static_cast<int>(state.range(0));
    picture::SceneCharts charts;
    charts.natal = &full.natal;
    picture::Scene s = picture::buildScene(full.state, 23, harmonic, charts);
    picture::Layout layout = picture::layoutScene(s, 0, 0, 560, 560);
    const picture::TextMeasure measure = picture::fontMeasure(layout.textSize);
    for (auto _ : state) {
        picture::placeLabels(layout, s, measure);
        benchmark::DoNotOptimize(layout.labels.data());
    }
    state.counters["labels"] = static_cast<double>(layout.labels.size());
}
BENCHMARK(BM_LabelLayoutWorstCase)->ArgName("H")->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_HoverLookup(benchmark::State& state) {
    FullDial full;
    picture::SceneCharts charts;
    charts.natal = &full.natal;
    picture::Scene s = picture::buildScene(full.state, 23, 32, charts);
    picture::Layout layout = picture::layoutForPainting(s, QRectF(0, 0, 560, 560));
    int k = 0;
    for (auto _ : state) {
        k = (k + 7) % 560;
        benchmark::DoNotOptimize(picture::markAt(s, layout, k, (k * 3) % 560));
    }
}
BENCHMARK(BM_HoverLookup)->Unit(benchmark::kMicrosecond);

// The export of the 1M-line dial (the file read, the scene built and drawn and written) against
// Qt writing a near-empty picture of the same size in the same format.
void BM_Export(benchmark::State& state) {
    const auto format = static_cast<picture::Format>(state.range(0));
    const bool full = state.range(1) != 0;
    static bench::TempFolder folder;
    static const std::string file = [] {
        const std::string name = folder.file("million.mxf");
        bench::writeMidpointFile(name, 1000000);
        return name;
    }();
    const auto start = Clock::now();
    for (auto _ : state) {
        dial::DialState s;
        if (full) s.Midp.loadFromFile(file);
        const picture::Scene scene = picture::buildScene(s, 15, 32);
        const QByteArray bytes = picture::renderPicture(format, scene, 800, picture::coloursFor(false));
        benchmark::DoNotOptimize(bytes.data());
    }
    const double ms = msSince(start, state.iterations());
    const std::string key = "export" + std::to_string(state.range(0));
    if (!full) baselines()[key] = ms;
    else if (baselines()[key] > 0) state.counters["ratio_to_empty"] = ms / baselines()[key];
}
BENCHMARK(BM_Export)->ArgNames({"format", "full"})
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Args({2, 0})->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

// Four dial windows on one 1M-line file, the picture following the active one: a step.
void BM_FourDialsOnAMillionLines(benchmark::State& state) {
    holder().clear();
    bench::DialScene d(true, 1000000);
    d.frame->PictureDock->show();
    for (int i = 0; i < 3; ++i) d.frame->FileNewItemClick();
    TMDIChild* active = d.frame->activeDial();
    active->SpinEdit1->setValue(32);
    QApplication::processEvents();
    int position = 0;
    for (auto _ : state) {
        position = position == 360 ? 0 : position + 1;
        active->ScrollBar1->setValue(position);
        QApplication::processEvents();
        if (position % 60 == 0) active->ClearScPad1Click();
    }
    d.frame.reset();
}
BENCHMARK(BM_FourDialsOnAMillionLines)->Unit(benchmark::kMillisecond)->Iterations(60);

// Round the circle by the mouse, a degree of the circle per move, at harmonic 4 (a move of the
// dial every fourth event), each event followed by what the event loop then does.
void BM_DragPointerRound(benchmark::State& state) {
    Scene& s = scene(10000);
    s.showPicture(true);
    s.dial->SpinEdit1->setValue(4);
    s.dial->ScrollBar1->setValue(0);
    QApplication::processEvents();
    auto send = [&s](QEvent::Type type, double angle, Qt::MouseButton button, Qt::MouseButtons held) {
        const picture::Layout& l = s.picture->layout();
        const picture::Vec v = picture::pointAt(angle, l.radius * 0.3);
        const QPointF p(l.cx + v.x, l.cy + v.y);
        QMouseEvent event(type, p, s.picture->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(s.picture, &event);
        QApplication::processEvents();
    };
    for (auto _ : state) {
        const double start = picture::angleOf(s.dial->state().Midp.degree, 4);
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        for (int a = 1; a <= 360; ++a) send(QEvent::MouseMove, start + a, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
        s.dial->ClearScPad1Click();
    }
    state.SetItemsProcessed(state.iterations() * 360);
    s.dial->SpinEdit1->setValue(32);
}
BENCHMARK(BM_DragPointerRound)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithWindows(argc, argv, registerSteps, [] { holder().clear(); });
}
