// Opening a large data file: a 100,000-line midpoint file read into a line list.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_files.h"
#include "ui/lines.h"

namespace {

void BM_LoadLines(benchmark::State& bm) {
    static bench::TempFolder folder;
    static const std::string name = [] {
        const std::string file = folder.file("large.mxf");
        bench::writeMidpointFile(file, 100000);
        return file;
    }();
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(name));
    for (auto _ : bm) {
        ui::Lines lines;
        lines.loadFromFile(name);
        benchmark::DoNotOptimize(lines.size());
    }
    bm.SetBytesProcessed(bm.iterations() * bytes);
    bm.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_LoadLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
