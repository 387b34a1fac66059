// The drawn dial beside its dial window: on one scroll-bar step over a 10,000-line midpoint file
// at harmonic 32, the dial window's relist alone and the relist with the picture's redraw
// (scene and painting) reported together; the redraw alone; and a drag of the pointer round
// the circle with the mouse. Runs on the offscreen platform.
#include <benchmark/benchmark.h>

#include "qt_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <memory>

#include "dial_scene.h"
#include "dial/dial_window.h"
#include "frame/main_form.h"
#include "picture/dial_picture.h"
#include "ui/scripted_platform.h"

namespace {

struct Scene : bench::DialScene {
    std::unique_ptr<picture::DialPicture> picture;

    Scene() : DialScene(true) {
        picture = std::make_unique<picture::DialPicture>(platform);
        picture->resize(600, 600);
        picture->show();
        QApplication::processEvents();
    }
    ~Scene() {
        picture.reset();
        frame.reset();
    }

    void step(int& position) {
        position = position == 360 ? 0 : position + 1;
        dial->ScrollBar1->setValue(position);  // the change handler lists at once
        QApplication::processEvents();          // and the views and the picture repaint
        if (position % 60 == 0) dial->ClearScPad1Click();
    }
};

std::unique_ptr<Scene>& holder() {
    static std::unique_ptr<Scene> s;
    return s;
}

Scene& scene() {
    if (!holder()) holder() = std::make_unique<Scene>();
    return *holder();
}

void BM_RelistOnScrollStep(benchmark::State& state) {
    Scene& s = scene();
    s.picture->setSource(nullptr);
    int position = 0;
    for (auto _ : state) s.step(position);
    state.counters["points"] = s.dial->state().Npoint;
}
BENCHMARK(BM_RelistOnScrollStep)->Unit(benchmark::kMillisecond);

void BM_RelistAndPictureOnScrollStep(benchmark::State& state) {
    Scene& s = scene();
    s.picture->setSource(s.dial);
    int position = 0;
    for (auto _ : state) s.step(position);
    state.counters["marks"] = static_cast<double>(s.picture->scene()->marks.size());
}
BENCHMARK(BM_RelistAndPictureOnScrollStep)->Unit(benchmark::kMillisecond);

void BM_PictureRedraw(benchmark::State& state) {
    Scene& s = scene();
    s.picture->setSource(s.dial);
    for (auto _ : state) {
        s.picture->dialMoved();
        s.picture->repaint();  // the scene built afresh and painted, at once
    }
}
BENCHMARK(BM_PictureRedraw)->Unit(benchmark::kMillisecond);

void BM_SceneOnly(benchmark::State& state) {
    Scene& s = scene();
    picture::MidpointCache cache;
    const bool cached = state.range(0) != 0;
    for (auto _ : state) {
        picture::Scene built = picture::buildScene(s.dial->state(), s.dial->state().Midp.degree, 32,
                                                   cached ? &cache : nullptr);
        benchmark::DoNotOptimize(built.marks.data());
    }
}
BENCHMARK(BM_SceneOnly)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Round the circle by the mouse, a degree of the circle per move, at harmonic 4 (a move of the
// dial every fourth event), each event followed by what the event loop then does.
void BM_DragPointerRound(benchmark::State& state) {
    Scene& s = scene();
    s.picture->setSource(s.dial);
    s.dial->SpinEdit1->setValue(4);
    s.dial->ScrollBar1->setValue(0);
    QApplication::processEvents();
    auto send = [&s](QEvent::Type type, double angle, Qt::MouseButton button, Qt::MouseButtons held) {
        const picture::Layout& l = s.picture->layout();
        const picture::Vec v = picture::pointAt(angle, l.radius * 0.45);
        const QPointF p(l.cx + v.x, l.cy + v.y);
        QMouseEvent event(type, p, s.picture->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(s.picture.get(), &event);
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
    return bench::runWithWindows(argc, argv, nullptr, [] { holder().reset(); });
}
