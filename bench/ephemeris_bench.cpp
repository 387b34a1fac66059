// What a user of daily positions and event files waits for: the date search over 10,000
// years of daily lines, "Dates hit by this tree" at harmonic 32 over the same file, the core
// of "Find dense point" over a 10,000-line midpoint file at harmonic 32, and the core of the
// entire event list check. Each figure is the command's own work once the files are loaded
// (and, for the daily positions, decoded, which a load does once per file: BM_DecodeDays).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench_files.h"
#include "dial/dial_state.h"
#include "ephemeris/date_search.h"
#include "ephemeris/decoded_days.h"
#include "ephemeris/dense_point.h"
#include "ephemeris/dial_view.h"
#include "ephemeris/event_checks.h"
#include "ephemeris/tree.h"

namespace {

const char* const kCodes[] = {"Ar", "Ta", "Ge", "Cn", "Le", "Vi", "Li", "Sc", "Sg", "Cp", "Aq", "Pi"};
// Mean daily motions and positions at the start, in degrees, Sun to Pluto.
const double kSpeed[] = {0.9856, 13.1764, 1.383, 1.2, 0.524, 0.0831, 0.0335, 0.0117, 0.006, 0.004};
const double kStart[] = {280.3, 88.3, 261.6, 295.7, 198.5, 351.9, 26.8, 310.9, 301.1, 249.1};

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysIn(int month, int year) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

void appendCell(std::string& line, double longitude) {
    const long minutes = std::lround(std::fmod(longitude, 360.0) * 60) % (360 * 60);
    char cell[8];
    std::snprintf(cell, sizeof cell, "%2ld%s%02ld", minutes % 1800 / 60, kCodes[minutes / 1800],
                  minutes % 60);
    line += cell;
    line += ' ';
}

// A daily positions file of `years` years from 1/1 of year 1, CR LF ended, in the layout of
// the sample data. Returns the number of days.
long writeDailyFile(const std::string& name, int years) {
    std::ofstream out(name, std::ios::binary);
    out << "Mo/Dy/Yr  Sun    Moon   Merc   Venu   Mars   Jupi   Satu   Uran   Nept   Plut  \r\n";
    long n = 0;
    std::string line;
    for (int year = 1; year <= years; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= daysIn(month, year); ++day, ++n) {
                char date[32];
                std::snprintf(date, sizeof date, "%2d/%2d/%02d ", month, day, year % 100);
                line = date;
                for (int p = 0; p < 10; ++p) appendCell(line, kStart[p] + kSpeed[p] * n);
                out << line << "\r\n";
            }
        }
    }
    return n;
}

// About `count` aspect lines over `years` years, each a planet pair with the weekday and time
// fixed: what the checks read is the month/day key and the two bodies.
void writeEventFile(const std::string& name, int count, int years) {
    static const char* bodies[] = {"Sun", "Mercury", "Venus", "Mars", "Jupiter", "Saturn",
                                   "Uranus", "Neptune", "Pluto", "Moon", "Node"};
    std::ofstream out(name, std::ios::binary);
    bench::Sequence random;
    for (int i = 0; i < count; ++i) {
        const int year = 1998 + static_cast<int>(random.below(years));
        const int month = 1 + static_cast<int>(random.below(12));
        const int day = 1 + static_cast<int>(random.below(static_cast<std::uint32_t>(daysIn(month, year))));
        char line[96];
        std::snprintf(line, sizeof line, "(Mon) %2d/%2d/%4d  4:01pm %7s (Lib) Squ (Sag) %s\r\n", month,
                      day, year, bodies[random.below(9)], bodies[random.below(11)]);
        out << line;
    }
}

struct Data {
    bench::TempFolder folder;
    dial::DialState state;  // 10,000 years of daily positions, a 10,000-line midpoint file
    long days = 0;

    Data() {
        days = writeDailyFile(folder.file("ten-thousand-years.txt"), 10000);
        state.TEphemeris.loadFromFile(folder.file("ten-thousand-years.txt"));
        bench::writeMidpointFile(folder.file("big.mxf"), 10000);
        state.Midp.loadFromFile(folder.file("big.mxf"));
        state.Midp.hn = 32;
        ephemeris::decodedDays(state.TEphemeris);
    }
};

Data& data() {
    static Data instance;
    return instance;
}

void BM_DecodeDays(benchmark::State& bm) {
    const ui::Lines& lines = data().state.TEphemeris.lines();
    for (auto _ : bm) {
        ephemeris::DecodedDays days(lines);
        benchmark::DoNotOptimize(days.rows());
    }
    bm.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_DecodeDays)->Unit(benchmark::kMillisecond)->Iterations(3);

// The Sun (3 whole degrees) and Mercury (5), at a position that moves from one run to the next.
void BM_DateSearch(benchmark::State& bm) {
    const char* planet = bm.range(0) == 1 ? "Sun" : "Mer";
    const dial::DailyPositions& ephemeris = data().state.TEphemeris;
    double d = 0.5;
    long long found = 0, searches = 0;
    for (auto _ : bm) {
        ui::Lines pad;
        ephemeris::searchDates(ephemeris, d, planet, "", pad);
        found += pad.count();
        ++searches;
        d = std::fmod(d + 37.3, 360);
    }
    bm.counters["lines"] = static_cast<double>(data().days);
    bm.counters["dates_found"] = static_cast<double>(found) / static_cast<double>(searches);
}
BENCHMARK(BM_DateSearch)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_TreeDates(benchmark::State& bm) {
    dial::DialState& state = data().state;
    long long padLines = 0, runs = 0;
    for (auto _ : bm) {
        state.Midp.degree = 15;
        ephemeris::DialView view;
        view.scrollBar = 15;
        ephemeris::listAt(state, view, state.Midp.degree);
        ephemeris::treeDates(state, view, true);
        padLines += view.pad.count();
        ++runs;
    }
    bm.counters["pad_lines"] = static_cast<double>(padLines) / static_cast<double>(runs);
}
BENCHMARK(BM_TreeDates)->Unit(benchmark::kMillisecond);

void BM_FindDensePoint(benchmark::State& bm) {
    dial::DialState& state = data().state;
    int found = 0;
    for (auto _ : bm) {
        ephemeris::DialView view;
        found = ephemeris::findDensePoint(state, view).count;
        benchmark::DoNotOptimize(found);
    }
    bm.counters["max_count"] = found;
}
BENCHMARK(BM_FindDensePoint)->Unit(benchmark::kMillisecond);

// About 300 aspects over five years, ten years of daily positions, the sample midpoint file,
// harmonic 8, the event list shown.
struct EventData {
    bench::TempFolder folder;
    dial::DialState state;
    ui::Lines events;

    EventData() {
        // Ten years from 1998: the keys are what matters, so the first ten years serve.
        writeDailyFile(folder.file("ten-years.txt"), 10);
        state.TEphemeris.loadFromFile(folder.file("ten-years.txt"));
        writeEventFile(folder.file("e1998.txt"), 300, 5);
        events.loadFromFile(folder.file("e1998.txt"));
        state.Midp.loadFromFile(ZEVA_SAMPLES "/transit.mxf");
        state.Midp.hn = 8;
        ephemeris::decodedDays(state.TEphemeris);
    }
};

void BM_EntireEventList(benchmark::State& bm) {
    static EventData data;
    long long padLines = 0, runs = 0;
    for (auto _ : bm) {
        ephemeris::DialView view;
        view.eventListVisible = true;
        ephemeris::checkEntireEventList(data.state, view, data.events);
        padLines += view.pad.count();
        ++runs;
    }
    bm.counters["pad_lines"] = static_cast<double>(padLines) / static_cast<double>(runs);
}
BENCHMARK(BM_EntireEventList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
