// Reading large files as the user waits for them, each figure beside the shell's
// `cat FILE | wc -l` on the same file in the same run: a million midpoint lines (43 MB) through
// `zeva-batch listing` as a whole process; "Load daily positions" on 10,000 years of daily
// lines (3.65 million lines, 296 MB: read, cells decoded and days indexed) with its peak memory;
// a listing over a million lines in random order against the same lines sorted; and a sparse
// file of the largest size accepted whose text ends at its first byte.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "almanac/calendar.h"
#include "almanac/daily_file.h"
#include "bench_files.h"
#include "dial/dial_state.h"
#include "dial/listing.h"
#include "dial/midpoint_file.h"
#include "ephemeris/decoded_days.h"
#include "ui/lines.h"

namespace {

bench::TempFolder& folder() {
    static bench::TempFolder f;
    return f;
}

// The million-line midpoint file of the benchmarks, in the order the generator writes it
// (positions at random), and the same lines sorted by position as the midpoint writer sorts.
const std::string& randomFile() {
    static const std::string name = [] {
        std::string n = folder().file("random.mxf");
        bench::writeMidpointFile(n, 1000000);
        return n;
    }();
    return name;
}

const std::string& sortedFile() {
    static const std::string name = [] {
        ui::Lines lines;
        lines.loadFromFile(randomFile());
        std::vector<std::pair<double, std::size_t>> order;
        order.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string_view line = lines[i];
            order.emplace_back(dial::isMidpointLine(line) ? dial::midpointPosition(line)
                                                          : dial::aspectPosition(line), i);
        }
        std::stable_sort(order.begin(), order.end());
        std::string n = folder().file("sorted.mxf");
        std::ofstream out(n, std::ios::binary);
        for (const auto& [position, i] : order) out << lines[i] << "\r\n";
        return n;
    }();
    return name;
}

// Mean daily motions and positions at the start, in degrees, Sun to Pluto.
constexpr std::array<double, 10> kSpeed = {0.9856, 13.1764, 1.383,  1.2,   0.524,
                                           0.0831, 0.0335,  0.0117, 0.006, 0.004};
constexpr std::array<double, 10> kStart = {280.3, 88.3, 261.6, 295.7, 198.5,
                                           351.9, 26.8, 310.9, 301.1, 249.1};

// 10,000 Gregorian years of days in the almanac's layout, as the viewer benchmark writes them.
const std::string& dailyFile() {
    static const std::string name = [] {
        std::string n = folder().file("ten-thousand-years.txt");
        std::ofstream out(n, std::ios::binary);
        out << almanac::kDailyHeader << "\r\n";
        const long long first = almanac::dayNumber({1, 1, 1});
        std::array<double, 10> longitudes{};
        for (long long day = first; day < first + 3652425; ++day) {
            const double d = static_cast<double>(day - first);
            for (std::size_t p = 0; p < 10; ++p) longitudes[p] = kStart[p] + kSpeed[p] * d;
            out << almanac::dailyLine(almanac::dateOfDay(day), longitudes) << "\r\n";
        }
        return n;
    }();
    return name;
}

double fileMb(const std::string& name) {
    return static_cast<double>(std::filesystem::file_size(name)) / 1e6;
}

void runOrFail(benchmark::State& bm, const std::string& command) {
    if (std::system(command.c_str()) != 0) bm.SkipWithError(command.c_str());
}

// The shell's way of reading a file once: the baseline of every figure here.
void catWcL(benchmark::State& bm, const std::string& name) {
    const std::string command = "cat '" + name + "' | wc -l >/dev/null";
    for (auto _ : bm) runOrFail(bm, command);
    bm.counters["file_MB"] = fileMb(name);
}

void BM_CatWcL_Midpoints(benchmark::State& bm) { catWcL(bm, randomFile()); }
BENCHMARK(BM_CatWcL_Midpoints)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole process: start, load, index, list at harmonic 32 and print.
void BM_BatchListing(benchmark::State& bm) {
    const std::string command = std::string(ZEVA_BATCH) + " listing --mxf '" + randomFile() +
                                "' --at 0 --harmonic 32 >/dev/null";
    for (auto _ : bm) runOrFail(bm, command);
}
BENCHMARK(BM_BatchListing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatWcL_Daily(benchmark::State& bm) { catWcL(bm, dailyFile()); }
BENCHMARK(BM_CatWcL_Daily)->Unit(benchmark::kMillisecond)->UseRealTime();

// What "Load daily positions" does with the file: the lines read, then decoded.
void BM_LoadDailyPositions(benchmark::State& bm) {
    const std::string& name = dailyFile();
    double peakMb = 0, lines = 0;
    for (auto _ : bm) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = bench::statusKb("VmRSS:");
        {
            dial::DailyPositions positions;
            positions.loadFromFile(name);
            ephemeris::decodedDays(positions);
            lines = positions.count();
            peakMb = static_cast<double>(bench::statusKb("VmHWM:") - before) * 1024 / 1e6;
        }
    }
    bm.counters["file_MB"] = fileMb(name);
    bm.counters["peak_MB"] = peakMb;
    bm.counters["budget_MB"] = 1.5 * fileMb(name) + 8 * lines / 1e6;
}
BENCHMARK(BM_LoadDailyPositions)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One harmonic-32 listing at each whole degree in turn; the figure to compare is the time per
// listed line, in random order (0) and sorted (1).
void BM_ListingOrder(benchmark::State& bm) {
    static dial::DialState states[2];
    dial::DialState& state = states[bm.range(0)];
    if (state.Midp.count() == 0) {
        state.Midp.loadFromFile(bm.range(0) == 0 ? randomFile() : sortedFile());
        dial::ListingOutput warm;
        dial::harmonicListing(state, 0, 32, false, warm);  // the index is built once
    }
    dial::ListingOutput out;
    int degree = 0;
    long long listed = 0;
    for (auto _ : bm) {
        listed += dial::harmonicListing(state, degree, 32, false, out);
        degree = (degree + 1) % 360;
    }
    bm.counters["ns_per_line"] = benchmark::Counter(static_cast<double>(listed),
                                                    benchmark::Counter::kIsRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListingOrder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A sparse file of the largest size accepted whose text ends at its first byte (a NUL).
void BM_LoadSparseFile(benchmark::State& bm) {
    const std::string name = folder().file("sparse.txt");
    {
        std::ofstream(name, std::ios::binary).put('\0');
        std::filesystem::resize_file(name, ui::Lines::kMaxFileSize);
    }
    double peakMb = 0;
    for (auto _ : bm) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = bench::statusKb("VmRSS:");
        ui::Lines lines;
        lines.loadFromFile(name);
        benchmark::DoNotOptimize(lines.size());
        peakMb = static_cast<double>(bench::statusKb("VmHWM:") - before) * 1024 / 1e6;
    }
    bm.counters["peak_MB"] = peakMb;
    std::filesystem::remove(name);
}
BENCHMARK(BM_LoadSparseFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
