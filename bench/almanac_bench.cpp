// What a user waits for when the program computes its ephemerides: a daily positions file of
// a hundred years (timed against the bare library calls it needs), the default event search
// over ten years, and the new and full moons of ten years.
#include <benchmark/benchmark.h>
#include <swephexp.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "almanac/calendar.h"
#include "almanac/daily_file.h"
#include "almanac/events.h"
#include "almanac/sky.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// 1900-01-01 to 1999-12-31: 36,525 days of ten longitudes each. Each iteration times the bare
// calls (the ten planets of each day at 0h UT, in the same order and with the same flags as
// the writer) and then the writer, and reports both and their ratio.
void BM_DailyFile100Years(benchmark::State& state) {
    const almanac::DailyRequest request{{1900, 1, 1}, {1999, 12, 31}, 0, 0};
    const long long first = almanac::dayNumber(request.from), last = almanac::dayNumber(request.to);
    (void)almanac::longitude(almanac::Body::Sun, 2451545.0);  // the ephemeris path is set
    double bare = 0, writer = 0;
    long long calls = 0, bytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        double sum = 0;
        char serr[AS_MAXCH];
        for (long long day = first; day <= last; ++day) {
            const double jd = almanac::julianDay(almanac::dateOfDay(day), 0, 0);
            for (int planet = SE_SUN; planet <= SE_PLUTO; ++planet) {
                double xx[6];
                swe_calc_ut(jd, planet, SEFLG_SWIEPH, xx, serr);
                sum += xx[0];
                ++calls;
            }
        }
        benchmark::DoNotOptimize(sum);
        const auto t1 = Clock::now();
        almanac::writeDailyPositions(request, [&](std::string_view line) {
            bytes += static_cast<long long>(line.size()) + 1;
        });
        const auto t2 = Clock::now();
        bare += seconds(t1 - t0);
        writer += seconds(t2 - t1);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_s"] = bare / n;
    state.counters["writer_s"] = writer / n;
    state.counters["ratio"] = writer / bare;
    state.counters["longitudes"] = static_cast<double>(calls) / n;
    state.counters["file_MB"] = static_cast<double>(bytes) / n / 1e6;
}
BENCHMARK(BM_DailyFile100Years)->Unit(benchmark::kMillisecond)->Iterations(3);

// 200 years of daily lines starting in the year given, timed against the same 200 years inside
// 1800-2399 (1900-2099) in the same run: with the standard ephemeris files installed, any span
// the files cover costs about the same; outside them the built-in theory is used.
void BM_DailyFile200YearsFrom(benchmark::State& state) {
    const auto writeFrom = [](int year) {
        const almanac::DailyRequest request{{year, 1, 1}, {year + 199, 12, 31}, 0, 0};
        long long lines = 0;
        almanac::writeDailyPositions(request, [&](std::string_view) { ++lines; });
        return lines;
    };
    const int year = static_cast<int>(state.range(0));
    double inside = 0, span = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(writeFrom(1900));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(writeFrom(year));
        const auto t2 = Clock::now();
        inside += seconds(t1 - t0);
        span += seconds(t2 - t1);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["inside_1800_2399_s"] = inside / n;
    state.counters["span_s"] = span / n;
    state.counters["ratio"] = span / inside;
    state.counters["moshier"] = almanac::usedFallback() ? 1 : 0;
}
BENCHMARK(BM_DailyFile200YearsFrom)->Arg(1)->Arg(1000)->Arg(2600)->Arg(2800)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// The aspect file of 2000 to 2009 with the default bodies.
void BM_DefaultEvents10Years(benchmark::State& state) {
    std::size_t events = 0;
    for (auto _ : state) {
        const ui::Lines file = almanac::aspectFile({{2000, 1, 1}, {2009, 12, 31}, 0},
                                                   almanac::defaultAspectBodies());
        events = file.size();
        benchmark::DoNotOptimize(events);
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_DefaultEvents10Years)->Unit(benchmark::kMillisecond);

// The new and full moons of 2000 to 2009.
void BM_Lunations10Years(benchmark::State& state) {
    std::size_t events = 0;
    for (auto _ : state) {
        const ui::Lines file = almanac::lunationFile({{2000, 1, 1}, {2009, 12, 31}, 0});
        events = file.size();
        benchmark::DoNotOptimize(events);
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_Lunations10Years)->Unit(benchmark::kMillisecond);

// The aspect file of 1900 to 1999, timed against the bare loop it cannot do without: one
// position with its speed per body and day (swe_calc_ut with SEFLG_SPEED, the Node's mean
// position included), in the same run. Argument 0: the default bodies; 1: all ten and the Node.
// Each iteration times the loop and then the search; the figures are the fastest of each (on a
// shared machine the least disturbed), with the ratio of the means beside them.
void BM_Aspects100Years(benchmark::State& state) {
    const std::vector<almanac::Body> bodies =
        state.range(0) == 0 ? almanac::defaultAspectBodies()
                            : std::vector<almanac::Body>{
                                  almanac::Body::Sun,     almanac::Body::Moon,   almanac::Body::Mercury,
                                  almanac::Body::Venus,   almanac::Body::Mars,   almanac::Body::Jupiter,
                                  almanac::Body::Saturn,  almanac::Body::Uranus, almanac::Body::Neptune,
                                  almanac::Body::Pluto,   almanac::Body::Node};
    const almanac::EventRequest request{{1900, 1, 1}, {1999, 12, 31}, 0};
    const long long first = almanac::dayNumber(request.from), last = almanac::dayNumber(request.to);
    (void)almanac::longitude(almanac::Body::Sun, 2451545.0);  // the ephemeris path is set
    double bare = 0, search = 0, fastestBare = 1e300, fastestSearch = 1e300;
    std::size_t events = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        double sum = 0;
        char serr[AS_MAXCH];
        for (long long day = first; day <= last + 1; ++day) {
            const double jd = almanac::julianDay(almanac::dateOfDay(day), 0, 0);
            for (almanac::Body body : bodies) {
                const int planet = body == almanac::Body::Node ? SE_MEAN_NODE : almanac::number(body) - 1;
                double xx[6];
                swe_calc_ut(jd, planet, SEFLG_SWIEPH | SEFLG_SPEED, xx, serr);
                sum += xx[0] + xx[3];
            }
        }
        benchmark::DoNotOptimize(sum);
        const auto t1 = Clock::now();
        events = almanac::aspectFile(request, bodies).size();
        const auto t2 = Clock::now();
        bare += seconds(t1 - t0);
        search += seconds(t2 - t1);
        fastestBare = std::min(fastestBare, seconds(t1 - t0));
        fastestSearch = std::min(fastestSearch, seconds(t2 - t1));
    }
    state.counters["bare_s"] = fastestBare;
    state.counters["aspects_s"] = fastestSearch;
    state.counters["ratio"] = fastestSearch / fastestBare;
    state.counters["ratio_of_means"] = search / bare;
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_Aspects100Years)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
