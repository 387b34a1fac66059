// `zeva --export-picture` as a whole process on the offscreen platform: the dial of a
// 1,000,000-line midpoint file (43 MB) at harmonic 32 against the floor, the same command on a
// midpoint file of one line (Qt starting and writing a near-empty picture), in PNG, SVG and PDF.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "bench_files.h"

namespace {

bench::TempFolder& folder() {
    static bench::TempFolder f;
    return f;
}

const std::string& midpointFile(bool full) {
    static const std::string million = [] {
        const std::string n = folder().file("million.mxf");
        bench::writeMidpointFile(n, 1000000);
        return n;
    }();
    static const std::string one = [] {
        const std::string n = folder().file("one.mxf");
        bench::writeMidpointFile(n, 1);
        return n;
    }();
    return full ? million : one;
}

std::map<int, double>& floors() {
    static std::map<int, double> f;
    return f;
}

void BM_ExportPicture(benchmark::State& state) {
    static const char* const kExtensions[] = {"png", "svg", "pdf"};
    const int format = static_cast<int>(state.range(0));
    const bool full = state.range(1) != 0;
    const std::string out = folder().file(std::string("dial.") + kExtensions[format]);
    const std::string command = "QT_QPA_PLATFORM=offscreen '" ZEVA_PROGRAM "' --export-picture '" + out +
                                "' --mxf '" + midpointFile(full) +
                                "' --at 15 --harmonic 32 >/dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError(command.c_str());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    if (!full) floors()[format] = ms;
    else if (floors()[format] > 0) state.counters["ratio_to_floor"] = ms / floors()[format];
}
// Each format's floor first, then the full dial.
BENCHMARK(BM_ExportPicture)->ArgNames({"format", "full"})
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Args({2, 0})->Args({2, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
