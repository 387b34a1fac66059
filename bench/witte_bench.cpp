// What a user waits for in the formula window: "All Planets" and "List formulae" from the menu
// to the memo shown with their lines, on the offscreen platform.
#include <benchmark/benchmark.h>

#include "qt_bench_main.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>

#include "bench_files.h"
#include "ui/frame_seam.h"
#include "ui/memo.h"
#include "ui/scripted_platform.h"
#include "witte/witte_window.h"

namespace {

// A chart whose bodies and angles stand at positions drawn from the given seed.
void writeRandomChart(const std::string& name, std::uint64_t seed) {
    bench::Sequence random;
    for (std::uint64_t i = 0; i < seed; ++i) random.next();
    auto position = [&] { return dial::formatPosition(random.below(360 * 60) / 60.0); };
    std::ofstream out(name, std::ios::binary);
    out << "Chart\r\nfor the benchmark\r\n\r\n";
    const char* fourLetter[] = {"Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi",
                                "Satu", "Uran", "Nept", "Plut", "Node"};
    for (int body = 0; body < 11; ++body) {
        out << fourLetter[body] << ": " << position();
        if (body == 0 || body == 9)
            out << std::string(52, ' ') << (body == 0 ? "Asc :" : "Mid :") << ' ' << position();
        out << "\r\n";
    }
}

class NoFrame : public ui::FrameSeam {
public:
    QWidget* openKeywordWindow() override { return nullptr; }
    QWidget* openEphemerisViewer() override { return nullptr; }
};

struct Scene {
    bench::TempFolder folder;
    ui::ScriptedPlatform platform;
    NoFrame frame;
    std::unique_ptr<TWitte> window;

    Scene() {
        std::filesystem::create_directory(folder.file("zeva"));
        writeRandomChart(folder.file("natal.chf"), 7);
        writeRandomChart(folder.file("zeva/n.chf"), 100);
        platform.setDataDir(folder.file("zeva"));
        window = std::make_unique<TWitte>(platform, frame);
        window->resize(700, 500);
        window->show();
        platform.openAnswers.push_back(folder.file("natal.chf"));
        window->OpenBtnClick();
        QApplication::processEvents();
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// Runs the menu item on a memo of `before` lines and lets the memo show the result.
void runItem(benchmark::State& state, QAction* item, int before = 0) {
    Scene& s = scene();
    QStringList earlier;
    for (int i = 0; i < before; ++i) earlier.append(QStringLiteral("Sun+Moon-Mars 27Can44"));
    const QString text = earlier.join(QChar('\n'));
    std::size_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ui::replaceMemo(*s.window->Memo1, text);
        QApplication::processEvents();
        state.ResumeTiming();
        item->trigger();
        QApplication::processEvents();
        lines = static_cast<std::size_t>(s.window->Memo1->blockCount());
    }
    state.counters["memo lines"] = static_cast<double>(lines);
    if (!s.platform.errors.empty()) state.SkipWithError(s.platform.errors.front().c_str());
}

void BM_AllPlanets(benchmark::State& state) { runItem(state, scene().window->AllPlanets1); }
BENCHMARK(BM_AllPlanets)->Unit(benchmark::kMillisecond);

// The natal chart as its own transit chart: every planet hits at least the twelve formulae that
// reduce to it.
void BM_AllPlanetsOnTheNatalChart(benchmark::State& state) {
    Scene& s = scene();
    const dial::TTransit today = s.window->TTran;
    s.window->TTran = s.window->TChart;
    runItem(state, s.window->AllPlanets1);
    s.window->TTran = today;
}
BENCHMARK(BM_AllPlanetsOnTheNatalChart)->Unit(benchmark::kMillisecond);

void BM_ListFormulae(benchmark::State& state) { runItem(state, scene().window->Listformulae1); }
BENCHMARK(BM_ListFormulae)->Unit(benchmark::kMillisecond);

// The same after a long session: 20,000 lines in the memo already.
void BM_ListFormulaeOnAFullMemo(benchmark::State& state) {
    runItem(state, scene().window->Listformulae1, 20000);
}
BENCHMARK(BM_ListFormulaeOnAFullMemo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithWindows(argc, argv, nullptr, [] { scene().window.reset(); });
}
