// What a user of the dial waits for: one harmonic listing, and the sweep of the dense point
// search, which lists at each of the 361 whole degrees 0..360.
#include <benchmark/benchmark.h>

#include "bench_files.h"
#include "dial/dial_state.h"
#include "dial/listing.h"

namespace {

constexpr int kFileLines = 10000;

struct Data {
    bench::TempFolder folder;
    dial::DialState plain;   // no chart selected
    dial::DialState charts;  // transit and progressed chart selected

    Data() {
        const std::string mxf = folder.file("big.mxf");
        bench::writeMidpointFile(mxf, kFileLines);
        bench::writeChartFile(folder.file("t.chf"), 7);
        bench::writeChartFile(folder.file("p.prg"), 100);
        for (dial::DialState* state : {&plain, &charts}) state->Midp.loadFromFile(mxf);
        charts.TChart.loadFromFile(folder.file("t.chf"));
        charts.TPChart.loadFromFile(folder.file("p.prg"));
        charts.ChFileSelected = charts.PChFileSelected = true;
    }
};

Data& data() {
    static Data instance;
    return instance;
}

// One listing at harmonic 32; the dial position moves through the circle from one iteration
// to the next, so the figure is an average over positions. Arg 1: both charts selected and every
// picture written to the pad, as the hit commands list.
void BM_HarmonicListing(benchmark::State& bm) {
    const bool everything = bm.range(0) == 1;
    const dial::DialState& state = everything ? data().charts : data().plain;
    dial::ListingOutput out;
    int degree = 0;
    long long lines = 0, listings = 0;
    for (auto _ : bm) {
        const int count = dial::harmonicListing(state, degree, 32, everything, out);
        benchmark::DoNotOptimize(count);
        lines += out.results.count();
        ++listings;
        degree = (degree + 1) % 361;
    }
    bm.counters["result_lines"] = static_cast<double>(lines) / static_cast<double>(listings);
}
BENCHMARK(BM_HarmonicListing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The dense point sweep at the harmonic given (32, and the default 4).
void BM_DensePointSweep(benchmark::State& bm) {
    const int hn = static_cast<int>(bm.range(0));
    const dial::DialState& state = data().plain;
    dial::ListingOutput out;
    int max = 0;
    for (auto _ : bm) {
        max = 0;
        for (int i = 0; i <= 360; ++i) {
            const int count = dial::harmonicListing(state, i, hn, false, out);
            if (count > max) max = count;
        }
        benchmark::DoNotOptimize(max);
    }
    bm.counters["max_count"] = max;
}
BENCHMARK(BM_DensePointSweep)->Arg(32)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
