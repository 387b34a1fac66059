// What a user waits for after pressing OK in "Transits for now" and "Progressed chart for...":
// the chart computed, written beside the natal chart, loaded and the dial listed again, on a
// 10,000-line midpoint file at harmonic 32. Each run also times opening the same file by hand
// and listing (the baseline), and reports both and their ratio. The target is under 20 ms.
#include <benchmark/benchmark.h>

#include "qt_bench_main.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <chrono>
#include <memory>

#include "almanac/chart_writer.h"
#include "almanac/progressed_dialog.h"
#include "dial_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bench::DialScene& scene() {
    static bench::DialScene s;
    static bool natal = [] {
        almanac::ChartRequest r;
        r.name = "Mary";
        r.date = {1982, 5, 7};
        r.minuteOfDay = 11 * 60 + 17;
        r.zoneMinutes = -240;
        r.latitude = 42.6167;
        r.longitude = -75.3333;
        almanac::chartFile(r).saveToFile(s.folder.file("mary.chf"));
        s.dial->setNatalChartFile(s.folder.file("mary.chf"));
        return true;
    }();
    (void)natal;
    return s;
}

// The by-hand way to the same state: the file chosen, loaded, the dial listed.
Clock::duration byHand(bench::DialScene& s, const std::string& file, bool progressed) {
    s.platform.openAnswers.push_back(file);
    const auto start = Clock::now();
    if (progressed)
        s.dial->Loadprogressedchartdata1Click();
    else
        s.dial->Open1Click();
    s.dial->ProcessData(s.dial->state().Midp.degree, s.dial->state().Midp.hn,
                        s.dial->state().Npoint);
    QApplication::processEvents();
    return Clock::now() - start;
}

void report(benchmark::State& state, double computed, double baseline) {
    const double n = static_cast<double>(state.iterations());
    state.counters["computed_ms"] = computed / n;
    state.counters["by_hand_ms"] = baseline / n;
    state.counters["ratio"] = computed / baseline;
}

void BM_TransitsForNow(benchmark::State& state) {
    bench::DialScene& s = scene();
    double computed = 0, baseline = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        s.dial->Transitsfornow1Click();
        QApplication::processEvents();
        const auto took = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        computed += ms(took);
        baseline += ms(byHand(s, s.dial->state().trFile, false));
        s.dial->ClearScPad1Click();
    }
    report(state, computed, baseline);
}
BENCHMARK(BM_TransitsForNow)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProgressedChartFromOk(benchmark::State& state) {
    bench::DialScene& s = scene();
    double computed = 0, baseline = 0;
    for (auto _ : state) {
        Clock::time_point start;
        QTimer::singleShot(0, [&start] {
            auto* dialog = dynamic_cast<almanac::ProgressedDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialog->SolarArcButton->setChecked(true);
            start = Clock::now();
            dialog->OkClick();
        });
        s.dial->Progressedchartfor1Click();
        QApplication::processEvents();
        const auto took = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        computed += ms(took);
        baseline += ms(byHand(s, s.dial->Edit5->text().toStdString(), true));
        s.dial->ClearScPad1Click();
    }
    report(state, computed, baseline);
}
BENCHMARK(BM_ProgressedChartFromOk)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The remembered method and place stay out of the user's settings.
    QStandardPaths::setTestModeEnabled(true);
    return bench::runWithWindows(argc, argv, nullptr, [] { scene().frame.reset(); });
}
