// The midpoint writer over a fuzzed chart file. The input is the chart's text. A chart shorter
// than 14 lines must be refused with "List index out of bounds"; otherwise the written file
// must hold the 78 midpoints of the 13 factors once each, sorted by the minute written, each
// shown half way between its factors on the shorter arc and followed by exactly the factors
// that stand within 1°30' of one of its four harmonic-4 points, named by the aspect they make.
// The file must then serve the listing as a midpoint file.
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "dial/dial_state.h"
#include "dial/listing.h"
#include "dial/midpoint_file.h"
#include "dial/midpoint_writer.h"
#include "fuzz_support.h"
#include "ui/lines.h"
#include "zodiac/zodiac.h"

namespace {

constexpr long long kCircle = 360 * 60;  // minutes

long long toMinutes(double longitude) {
    const long long m = zodiac::Trunc(zodiac::Round(longitude * 60.0)) % kCircle;
    return m < 0 ? m + kCircle : m;
}

// How far apart two points are on a circle of `circle` units.
long long apart(long long a, long long b, long long circle) {
    const long long d = std::llabs(a - b) % circle;
    return std::min(d, circle - d);
}

// The factors as the written file names them (a factor field keeps 7 characters), with their
// positions in whole minutes as the chart gives them.
struct Factor {
    std::string_view name;
    long long minutes;
};

struct Factors {
    Factor list[13];
    // The factor a field names; the field is filled up with blanks.
    const Factor* find(std::string_view field) const {
        while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
        for (const Factor& f : list)
            if (f.name == field) return &f;
        return nullptr;
    }
};

Factors factorsOf(const dial::TTransit& chart) {
    static constexpr std::string_view kNames[13] = {
        "Sun", "Moon", "Mercury", "Venus", "Mars", "Jupiter", "Saturn",
        "Uranus", "Neptune", "Pluto", "Node", "Asc", "Midheav"};
    Factors factors;
    for (int i = 0; i < 11; ++i)
        factors.list[i] = {kNames[i], toMinutes(zodiac::SigToDeg(chart[static_cast<std::size_t>(i) + 3], 0))};
    factors.list[11] = {kNames[11], toMinutes(zodiac::SigToDeg(chart[3], 2))};
    factors.list[12] = {kNames[12], toMinutes(zodiac::SigToDeg(chart[12], 2))};
    return factors;
}

// The aspect to the harmonic-4 point q of a midpoint: 0, 90, 180, 270 degrees on.
constexpr std::string_view kAspects[4] = {"Con", "Squ", "Opp", "Squ"};

// The harmonic-4 point of the midpoint (in half minutes) that a factor stands within 1°30' of,
// or -1.
int aspectPoint(long long factorMinutes, long long midpointHalves) {
    for (int q = 0; q < 4; ++q)
        if (apart(2 * factorMinutes, midpointHalves + q * kCircle / 2, 2 * kCircle) <= 2 * 90)
            return q;
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const dial::TTransit chart = ui::Lines::parse(fuzz::text(data, size));
    ui::Lines written;
    try {
        written = dial::writeMidpoints(chart);
    } catch (const ui::Error& e) {
        FUZZ_CHECK(std::string_view(e.what()) == ui::kIndexOutOfBounds && chart.size() < 14);
        return 0;
    }
    FUZZ_CHECK(chart.size() >= 14);
    const Factors factors = factorsOf(chart);

    FUZZ_CHECK(!written.empty() && dial::isMidpointLine(written[0]));
    std::set<std::pair<std::string_view, std::string_view>> pairs;
    long long previous = -1;
    long long midpoint = 0;             // in half minutes
    std::set<std::string_view> listed;  // the factors listed under the midpoint
    auto checkComplete = [&] {
        for (const Factor& f : factors.list)
            FUZZ_CHECK((aspectPoint(f.minutes, midpoint) >= 0) == (listed.count(f.name) == 1));
    };
    for (std::string_view line : written) {
        if (dial::isMidpointLine(line)) {
            if (previous >= 0) checkComplete();
            listed.clear();
            const Factor* a = factors.find(dial::firstFactor(line));
            const Factor* b = factors.find(dial::secondFactor(line));
            FUZZ_CHECK(a && b && a != b);
            FUZZ_CHECK(pairs.emplace(std::min(a->name, b->name), std::max(a->name, b->name)).second);

            // Half way between the factors on the shorter arc (either, on an opposition),
            // shown to the whole minute, rounded as the program rounds.
            long long sum = a->minutes + b->minutes;
            if (std::llabs(a->minutes - b->minutes) > kCircle / 2) sum += kCircle;
            midpoint = sum % (2 * kCircle);
            const double position = dial::midpointPosition(line);
            FUZZ_CHECK(position >= 0 && position < 360);
            FUZZ_CHECK(toMinutes(position) == toMinutes(zodiac::Round(midpoint / 2.0) / 60.0));
            // Sorted by what is written: the minute shown never goes down.
            FUZZ_CHECK(toMinutes(position) >= previous);
            previous = toMinutes(position);
        } else {
            FUZZ_CHECK(line.starts_with("Midpoint       "));
            const Factor* f = factors.find(dial::secondFactor(line));
            FUZZ_CHECK(f && listed.insert(f->name).second);
            FUZZ_CHECK(toMinutes(dial::aspectPosition(line)) == f->minutes);
            const int q = aspectPoint(f->minutes, midpoint);
            FUZZ_CHECK(q >= 0 && ui::chars(line, 24, 26) == kAspects[q]);
        }
    }
    checkComplete();
    FUZZ_CHECK(pairs.size() == 78);

    // The file as the dial's midpoint file: the first midpoint is found where it is shown.
    dial::DialState state;
    state.Midp.setLines(written);
    dial::ListingOutput out;
    FUZZ_CHECK(dial::ProcessData(state, dial::midpointPosition(written[0]), 4, false, out) >= 1);
    return 0;
}
