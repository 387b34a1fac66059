// Time zones with their history: the offset from UT that a named zone (IANA: "Europe/Berlin")
// gives a local date and time, from the system's time zone data through Howard Hinnant's date/tz
// (the design of C++20's <chrono> zones). Local times that a change of clocks skipped or
// repeated are reported as such, never guessed; before a zone had standard time, the local
// mean time of the place's own longitude stands in for that of the zone's main city.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "almanac/calendar.h"

namespace almanac {

// A zone the time zone data does not know.
struct ZoneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ZoneOffset {
    int seconds = 0;             // east of UT
    std::string abbreviation;    // "CET", "CEMT", "+0545"; "LMT" for local mean time
    bool placeMeanTime = false;  // the place's own local mean time (4 minutes a degree)
    int daylightSeconds = 0;     // the part of seconds that is summer time
};

struct LocalOffsets {
    enum class Kind {
        unique,    // one offset: first
        skipped,   // the clocks jumped over this time: first before the jump, second after
        repeated,  // the clocks went back over it: first the earlier offset, second the later
    };
    Kind kind = Kind::unique;
    ZoneOffset first, second;
};

// Whether the time zone data knows the name ("Europe/Berlin", also old names it links).
bool isZoneName(std::string_view name);
// Every zone name of the data, sorted.
const std::vector<std::string>& zoneNames();

// The offsets of the zone at a local date and second of the day (0 .. 86399), for a place at
// longitude (east positive), which gives the local mean time before standard time (a NaN
// longitude keeps the data's local mean time of the zone's main city). Raises ZoneError for an
// unknown zone.
LocalOffsets zoneOffsets(std::string_view zone, const Date& date, int secondOfDay,
                         double longitude);

// The zone's offset in seconds east of UT at a moment of UT (a Julian day), as the data gives
// it. Raises ZoneError for an unknown zone.
int offsetAtUt(std::string_view zone, double jdUt);
// The same for a local date and minute: where the clocks skipped or repeated it, the offset
// before the change. For the files written for a range of days in a zone.
int offsetAtLocal(std::string_view zone, const Date& date, double minuteOfDay);

// The local mean time of a longitude, in whole seconds east of UT.
int meanTimeSeconds(double longitude);

// "+01:00", "-05:30", "+00:39:58" (seconds only where there are any).
std::string offsetText(int seconds);

}  // namespace almanac
