// The arguments of zeva-batch ephemeris, lunations, aspects and chart, built from raw values:
// dates with any 16-bit year, months 0 to 13 and days 0 to 32, zones to 26 hours either way,
// latitudes and longitudes from any double, body lists from any subset of the names (and a
// wrong one). The input is read as a sequence of little fields (see take below). Every run
// must exit 0 or 2 (1 only for a failed write, which cannot happen here); exit 2 must say why
// and print nothing; a daily file must hold the header and one line a day, each of the
// documented 79 characters; a chart its 14 lines.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "almanac/calendar.h"
#include "batch/batch.h"
#include "fuzz_support.h"
#include "ui/lines.h"

namespace {

struct Input {
    const std::uint8_t* p;
    std::size_t n;
    template <class T>
    T take() {
        T value{};
        const std::size_t k = std::min(sizeof(T), n);
        std::memcpy(&value, p, k);
        p += k;
        n -= k;
        return value;
    }
};

std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string date(int year, int month, int day) {
    char text[32];
    if (year >= 0)
        std::snprintf(text, sizeof text, "%04d-%s-%s", year, twoDigits(month).c_str(),
                      twoDigits(day).c_str());
    else
        std::snprintf(text, sizeof text, "%05d-%s-%s", year, twoDigits(month).c_str(),
                      twoDigits(day).c_str());
    return text;
}

std::string zone(int minutes) {
    char text[16];
    const int m = std::abs(minutes);
    std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', m / 60, m % 60);
    return text;
}

std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const int command = in.take<std::uint8_t>() % 4;
    const int year = in.take<std::int16_t>();
    const int month = in.take<std::uint8_t>() % 14;
    const int day = in.take<std::uint8_t>() % 33;
    const int span = in.take<std::uint8_t>() % 4;  // days: the run time grows with the span
    const int zoneMinutes = in.take<std::int16_t>() % (26 * 60 + 1);
    const int minute = in.take<std::uint16_t>() % (25 * 60);
    const double latitude = in.take<double>(), longitude = in.take<double>();
    const std::uint16_t bodies = in.take<std::uint16_t>();

    static const char* const kNames[] = {"Sun",     "Moon",   "Mercury", "Venus",
                                         "Mars",    "Jupiter", "Saturn", "Uranus",
                                         "Neptune", "Pluto",  "Node",    "Chiron"};
    std::vector<std::string> args = {"zeva-batch"};
    const std::string from = date(year, month, day);
    // The last day: a few days on when the first is a date, else as given.
    std::string to = from;
    if (auto d = almanac::parseDate(from)) {
        const auto last = almanac::dateOfDay(almanac::dayNumber(*d) + span);
        to = date(last.year, last.month, last.day);
    }
    switch (command) {
        case 0:
            args.insert(args.end(), {"ephemeris", "--from", from, "--to", to, "--zone",
                                     zone(zoneMinutes), "--time",
                                     twoDigits(minute / 60) + ":" + twoDigits(minute % 60)});
            break;
        case 1:
            args.insert(args.end(), {"lunations", "--from", from, "--to", to, "--zone",
                                     zone(zoneMinutes)});
            break;
        case 2: {
            std::string list;
            for (int b = 0; b < 12; ++b)
                if (bodies & (1u << b)) list += (list.empty() ? "" : ",") + std::string(kNames[b]);
            args.insert(args.end(), {"aspects", "--from", from, "--to", to, "--zone",
                                     zone(zoneMinutes)});
            if (bodies & 0x8000) args.insert(args.end(), {"--bodies", list});
            break;
        }
        default:
            args.insert(args.end(), {"chart", "--name", "Fuzz", "--date", from, "--time",
                                     twoDigits(minute / 60) + ":" + twoDigits(minute % 60),
                                     "--zone", zone(zoneMinutes), "--lat", number(latitude),
                                     "--lon", number(longitude)});
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    const int status = batch::runBatch(static_cast<int>(args.size()), argv.data(), out, err);

    FUZZ_CHECK(status == 0 || status == 2);
    if (status == 2) {
        FUZZ_CHECK(!err.str().empty());
        FUZZ_CHECK(out.str().empty());
        return 0;
    }
    const ui::Lines lines = ui::Lines::parse(out.str());
    if (command == 0) {
        const auto first = almanac::parseDate(from), last = almanac::parseDate(to);
        FUZZ_CHECK(first && last);
        FUZZ_CHECK(lines.size() ==
                   static_cast<std::size_t>(almanac::dayNumber(*last) - almanac::dayNumber(*first) + 2));
        for (std::string_view line : lines) FUZZ_CHECK(line.size() == 79);
    } else if (command == 3) {
        FUZZ_CHECK(lines.size() == 14);
        FUZZ_CHECK(lines[0] == "Fuzz");
    }
    return 0;
}
