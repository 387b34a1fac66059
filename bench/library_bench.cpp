// What a user waits for in the place field and the chart library: the atlas's matches on each
// keystroke (against libgeonames' own query of the same text), a library of 10,000 charts
// opened (against a bare listing of its folder) and filtered on each keystroke (against a bare
// substring search of the names), and the library window's list after each keystroke.
#include <benchmark/benchmark.h>
#include <geonames.h>
#include <unistd.h>

#include <QLineEdit>
#include <QTreeView>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "almanac/atlas.h"
#include "almanac/chart_writer.h"
#include "library/library.h"
#include "library/library_window.h"
#include "qt_bench_main.h"
#include "ui/scripted_platform.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// What a user types, one keystroke at a time.
const std::vector<std::string>& keystrokes() {
    static const std::vector<std::string> typed = [] {
        std::vector<std::string> all;
        for (const char* word : {"Hamburg", "London", "Sao Paulo", "Kathmandu"}) {
            const std::string w = word;
            for (std::size_t n = 2; n <= w.size(); ++n) all.push_back(w.substr(0, n));
        }
        return all;
    }();
    return typed;
}

void BM_AtlasTypeAhead(benchmark::State& state) {
    const almanac::Atlas& atlas = almanac::townAtlas();
    (void)atlas.search("Ha", 20);  // read once, at the field's first use
    double ours = 0, theirs = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        for (const std::string& text : keystrokes()) {
            const auto t0 = Clock::now();
            found += atlas.search(text, 20).size();
            const auto t1 = Clock::now();
            guint n = 0;
            gint* hits = geonames_query_cities_sync(text.c_str(), GEONAMES_QUERY_DEFAULT, &n,
                                                    nullptr, nullptr);
            g_free(hits);
            const auto t2 = Clock::now();
            ours += ms(t1 - t0);
            theirs += ms(t2 - t1);
        }
    }
    benchmark::DoNotOptimize(found);
    const double keys = static_cast<double>(state.iterations() * keystrokes().size());
    state.counters["ms_per_key"] = ours / keys;
    state.counters["libgeonames_ms_per_key"] = theirs / keys;
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_AtlasTypeAhead)->Unit(benchmark::kMillisecond)->Iterations(3);

// A folder of 10,000 charts, written once for the run.
const std::string& shelf() {
    static const std::string folder = [] {
        std::string name = (std::filesystem::temp_directory_path() / "zevabench-XXXXXX").string();
        if (!::mkdtemp(name.data())) std::abort();
        const std::string charts = name + "/charts";
        library::ChartLibrary library(charts);
        almanac::ChartRequest r;
        r.date = {1950, 5, 1};
        r.minuteOfDay = 11 * 60 + 15;
        r.latitude = 53.55;
        r.longitude = 9.99;
        r.placeName = "Hamburg, Germany";
        almanac::applyZone(r, "Europe/Berlin", 0);
        const std::vector<std::string> body = almanac::chartFile(r).items();
        const char* first[] = {"Anna", "Bert", "Carla", "Dieter", "Eva", "Frank", "Gisela", "Hans"};
        const char* places[] = {"Hamburg, Germany", "London, United Kingdom", "Paris, France",
                                "New York, United States", "São Paulo, Brazil"};
        for (int i = 0; i < 10000; ++i) {
            std::vector<std::string> lines = body;
            lines[0] = std::string(first[i % 8]) + " " + std::to_string(i);
            lines[2] = "Place " + std::string(places[i % 5]) + ", 53.5507 N, 9.9930 E";
            library.add(ui::Lines(lines));
        }
        return charts;
    }();
    return folder;
}

void BM_LibraryOpen10000(benchmark::State& state) {
    library::ChartLibrary library(shelf());
    double ours = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::size_t names = 0;
        if (DIR* dir = ::opendir(shelf().c_str())) {
            while (::readdir(dir)) ++names;
            ::closedir(dir);
        }
        benchmark::DoNotOptimize(names);
        const auto t1 = Clock::now();
        library.reload();
        const auto t2 = Clock::now();
        bare += ms(t1 - t0);
        ours += ms(t2 - t1);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = ours / n;
    state.counters["listing_ms"] = bare / n;
    state.counters["ratio"] = ours / bare;
    state.counters["charts"] = static_cast<double>(library.charts().size());
}
BENCHMARK(BM_LibraryOpen10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LibraryFilterKeystroke(benchmark::State& state) {
    library::ChartLibrary library(shelf());
    library.reload();
    double ours = 0, bare = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        for (const std::string& text : keystrokes()) {
            const auto t0 = Clock::now();
            found += library.filter(text).size();
            const auto t1 = Clock::now();
            for (const library::LibraryChart& c : library.charts())
                found += c.header.name.find(text) != std::string::npos;
            const auto t2 = Clock::now();
            ours += ms(t1 - t0);
            bare += ms(t2 - t1);
        }
    }
    benchmark::DoNotOptimize(found);
    const double keys = static_cast<double>(state.iterations() * keystrokes().size());
    state.counters["ms_per_key"] = ours / keys;
    state.counters["bare_ms_per_key"] = bare / keys;
    state.counters["ratio"] = ours / bare;
}
BENCHMARK(BM_LibraryFilterKeystroke)->Unit(benchmark::kMillisecond)->Iterations(5);

// The window: each keystroke in the search field until the list shows its rows again.
class NoFrame : public ui::FrameSeam {
public:
    QWidget* openKeywordWindow() override { return nullptr; }
    QWidget* openEphemerisViewer() override { return nullptr; }
};

void BM_LibraryWindowKeystroke(benchmark::State& state) {
    ui::ScriptedPlatform platform;
    platform.setDataDir(std::filesystem::path(shelf()).parent_path().string());
    NoFrame frame;
    const auto t0 = Clock::now();
    library::ChartLibraryWindow window(platform, frame);
    window.show();
    const double openMs = ms(Clock::now() - t0);
    double typing = 0;
    for (auto _ : state) {
        for (const std::string& text : keystrokes()) {
            const auto t1 = Clock::now();
            window.SearchEdit->setText(QString::fromStdString(text));
            window.ChartList->viewport()->repaint();
            typing += ms(Clock::now() - t1);
        }
    }
    const double keys = static_cast<double>(state.iterations() * keystrokes().size());
    state.counters["window_open_ms"] = openMs;
    state.counters["ms_per_key"] = typing / keys;
}
BENCHMARK(BM_LibraryWindowKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The library is written before any figure is taken, and removed afterwards.
    const int status = bench::runWithWindows(argc, argv, [] { shelf(); }, nullptr);
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(shelf()).parent_path(), error);
    return status;
}
