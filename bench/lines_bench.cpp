// Opening a large data file: midpoint files of 100,000 and a million lines read into a line
// list, plainly and grouped by degree as a dial reads them, timed against `cat FILE | wc -l` on
// the same file, with the peak memory of each load; and what reading every line in the file's
// order costs a list grouped by degree, against the plain list.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_files.h"
#include "dial/dial_state.h"
#include "ui/lines.h"

namespace {

bench::TempFolder& folder() {
    static bench::TempFolder f;
    return f;
}

const std::string& midpointFile(int lines) {
    static std::string names[2];
    std::string& name = names[lines > 100000];
    if (name.empty()) {
        name = folder().file("large" + std::to_string(lines) + ".mxf");
        bench::writeMidpointFile(name, lines);
    }
    return name;
}

// Measured first, on a fresh heap, so that no memory freed by an earlier run is reused.
// How far the resident memory rises while a file loads, against the file's size and lines.
// Argument 0 of the load benchmarks: 1 for a load grouped as a dial's, 0 for a plain one.
const ui::Grouping* grouping(benchmark::State& bm) {
    return bm.range(1) ? &dial::TZpos::midpointGrouping : nullptr;
}

void BM_LoadLinesPeakMemory(benchmark::State& bm) {
    const std::string& name = midpointFile(static_cast<int>(bm.range(0)));
    const double bytes = static_cast<double>(std::filesystem::file_size(name));
    double peakMb = 0, lines = 0;
    for (auto _ : bm) {
        // Writing 5 to clear_refs starts the peak afresh at the present size.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = bench::statusKb("VmRSS:");
        {
            ui::Lines loaded;
            loaded.loadFromFile(name, nullptr, {}, grouping(bm));
            lines = static_cast<double>(loaded.size());
            const long peak = bench::statusKb("VmHWM:");
            peakMb = static_cast<double>(peak - before) * 1024 / 1e6;
        }
    }
    bm.counters["file_MB"] = bytes / 1e6;
    bm.counters["peak_MB"] = peakMb;
    bm.counters["budget_MB"] = (1.5 * bytes + 8 * lines) / 1e6;
}
BENCHMARK(BM_LoadLinesPeakMemory)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_LoadLines(benchmark::State& bm) {
    const std::string& name = midpointFile(static_cast<int>(bm.range(0)));
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(name));
    for (auto _ : bm) {
        ui::Lines lines;
        lines.loadFromFile(name, nullptr, {}, grouping(bm));
        benchmark::DoNotOptimize(lines.size());
    }
    bm.SetBytesProcessed(bm.iterations() * bytes);
    bm.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_LoadLines)
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

// Every line read once in the file's order (as a search through the file reads them), plain
// and grouped.
void BM_ScanInFileOrder(benchmark::State& bm) {
    ui::Lines lines;
    lines.loadFromFile(midpointFile(1000000), nullptr, {}, grouping(bm));
    for (auto _ : bm) {
        std::size_t found = 0;
        for (std::string_view line : lines) found += ui::contains(line, "Pluto");
        benchmark::DoNotOptimize(found);
    }
    bm.counters["ns_per_line"] = benchmark::Counter(static_cast<double>(lines.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScanInFileOrder)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

// The shell's way of reading the same file once, for comparison.
void BM_CatWcL(benchmark::State& bm) {
    const std::string& name = midpointFile(static_cast<int>(bm.range(0)));
    const std::string command = "cat '" + name + "' | wc -l >/dev/null";
    for (auto _ : bm) {
        if (std::system(command.c_str()) != 0) bm.SkipWithError("cat | wc -l failed");
    }
}
BENCHMARK(BM_CatWcL)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
