// `zeva --export-picture` as a whole process on the offscreen platform: the dial of a
// 1,000,000-line midpoint file (43 MB) at harmonic 32 against the floor, the same command on a
// midpoint file of one line (Qt starting and writing a near-empty picture), in PNG, SVG and PDF.
// Each figure also gives the largest resident memory of a run (peak_rss_MB).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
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

// Runs a command through the shell; false when it fails. `peakKb` grows to the largest
// resident memory of the command's processes.
extern "C" char** environ;
bool run(const std::string& command, long& peakKb) {
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    peakKb = std::max(peakKb, static_cast<long>(usage.ru_maxrss));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    long peakKb = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (!run(command, peakKb)) state.SkipWithError(command.c_str());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
    if (!full) floors()[format] = ms;
    else if (floors()[format] > 0) state.counters["ratio_to_floor"] = ms / floors()[format];
}
// Each format's floor first, then the full dial.
BENCHMARK(BM_ExportPicture)->ArgNames({"format", "full"})
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Args({2, 0})->Args({2, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
