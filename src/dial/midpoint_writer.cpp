#include "dial/midpoint_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "zodiac/zodiac.h"

namespace dial {

namespace {

constexpr long long kCircle = 360 * 60;  // minutes

long long reduceMinutes(long long minutes) {
    minutes %= kCircle;
    return minutes < 0 ? minutes + kCircle : minutes;
}

std::string formatMinutes(long long minutes) {
    minutes = reduceMinutes(minutes);
    const long long degrees = minutes / 60;
    char text[16];
    std::snprintf(text, sizeof text, "%2lld%s%02lld", degrees % 30,
                  zodiac::kSigns[static_cast<std::size_t>(degrees / 30)].name, minutes % 60);
    return text;
}

struct Factor {
    const char* abbreviation;
    const char* name;
    long long minutes = 0;  // 0 up to under a full circle
};

std::string padTo(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

}  // namespace

std::string formatPosition(double longitude) {
    if (!std::isfinite(longitude)) longitude = 0;
    double reduced = std::fmod(longitude, 360.0);
    if (reduced < 0) reduced += 360.0;
    return formatMinutes(zodiac::Trunc(zodiac::Round(reduced * 60.0)));
}

ui::Lines writeMidpoints(const TTransit& chart) {
    std::array<Factor, 13> factors = {{
        {"Su", "Sun"}, {"Mo", "Moon"}, {"Me", "Mercury"}, {"Ve", "Venus"}, {"Ma", "Mars"},
        {"Ju", "Jupiter"}, {"Sa", "Saturn"}, {"Ur", "Uranus"}, {"Ne", "Neptune"},
        {"Pl", "Pluto"}, {"No", "Node"}, {"As", "Asc"}, {"Mc", "Midheaven"},
    }};
    // Positions in whole minutes: chart fields hold whole numbers, so this loses nothing and
    // keeps the midpoint arithmetic exact.
    auto toMinutes = [](double longitude) {
        return reduceMinutes(zodiac::Trunc(zodiac::Round(longitude * 60.0)));
    };
    for (int p = 1; p <= 11; ++p)
        factors[static_cast<std::size_t>(p - 1)].minutes =
            toMinutes(zodiac::SigToDeg(chart.at(zodiac::planet(p).chartLine - 1), 0));
    factors[11].minutes = toMinutes(zodiac::SigToDeg(chart.at(3), 2));
    factors[12].minutes = toMinutes(zodiac::SigToDeg(chart.at(12), 2));

    // A midpoint in half minutes, on the shorter arc between its factors (on an opposition
    // both arcs are equal and the plain mean is taken).
    struct Midpoint {
        long long halfMinutes;
        std::size_t first, second;
    };
    std::vector<Midpoint> midpoints;
    for (std::size_t a = 0; a < factors.size(); ++a) {
        for (std::size_t b = a + 1; b < factors.size(); ++b) {
            long long sum = factors[a].minutes + factors[b].minutes;
            if (std::llabs(factors[a].minutes - factors[b].minutes) > kCircle / 2) sum += kCircle;
            midpoints.push_back({sum % (2 * kCircle), a, b});
        }
    }
    // Sorted by what is written: a midpoint in the last half minute of Pisces is shown as
    // 0Ari00 and so goes first, before the exact 0Ari00 it stands just short of.
    auto shownMinutes = [](long long halfMinutes) {
        return zodiac::Trunc(zodiac::Round(static_cast<double>(halfMinutes) / 2.0));
    };
    auto order = [&](const Midpoint& m) {
        return shownMinutes(m.halfMinutes) >= kCircle ? m.halfMinutes - 2 * kCircle : m.halfMinutes;
    };
    std::stable_sort(midpoints.begin(), midpoints.end(),
                     [&](const Midpoint& x, const Midpoint& y) { return order(x) < order(y); });

    ui::Lines out;
    for (const Midpoint& m : midpoints) {
        const Factor& first = factors[m.first];
        const Factor& second = factors[m.second];
        const long long shown = shownMinutes(m.halfMinutes);
        out.add(std::string(first.abbreviation) + second.abbreviation + ": " +
                formatMinutes(shown) + " " + padTo(first.name, 22) + second.name);

        // The factors within 1°30' of one of the midpoint's four harmonic-4 points.
        for (const Factor& f : factors) {
            const long long apart = (2 * f.minutes - m.halfMinutes + 2 * kCircle) % (2 * kCircle);
            static constexpr std::array<const char*, 4> kAspects = {" Con", " Squ", " Opp", " Squ"};
            for (std::size_t q = 0; q < 4; ++q) {
                long long off = std::llabs(apart - static_cast<long long>(q) * kCircle / 2);
                off = std::min(off, 2 * kCircle - off);
                if (off <= 2 * 90) {
                    out.add("Midpoint       " + formatMinutes(f.minutes) + padTo(kAspects[q], 14) +
                            f.name);
                    break;
                }
            }
        }
    }
    return out;
}

}  // namespace dial
