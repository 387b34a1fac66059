// The chart file of a moment and place: three header lines naming the chart, the moment and
// the place with the lunar Node given ("Place 52.5200 N, 13.4050 E; mean Node"), then the eleven body lines ("Sun : 23Pis41"), the Ascendant at characters 66 to 78
// of the Sun's line ("Asc : 21Pis16") and the Midheaven on the Pluto line ("Mid : 12Sag48").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "almanac/calendar.h"
#include "almanac/sky.h"
#include "almanac/zones.h"
#include "ui/lines.h"

namespace almanac {

struct ChartRequest {
    std::string name;      // one line of text
    Date date;             // local
    int minuteOfDay = 0;   // local
    int zoneMinutes = 0;   // east of UT
    double latitude = 0;   // north positive, -90 < latitude < 90
    double longitude = 0;  // east positive, -180 to 180
    // A named zone's offset at the moment, in seconds east of UT; it stands for zoneMinutes.
    std::optional<int> offsetSeconds;
    std::string zoneName;          // "Europe/Berlin"; empty for a fixed offset
    std::string zoneAbbreviation;  // "CET"
    bool placeMeanTime = false;    // the offset is the place's local mean time
    std::string placeName;         // "Hamburg, Germany"; empty when only coordinates are known
    // The moment in UT, where it is known to the second (an imported chart's Julian day): it
    // wins over the local time and offset.
    std::optional<double> utJulianDay;
    NodeKind node = NodeKind::Mean;
};

// Gives the request the offset of the named zone at its local date, time and longitude. A local
// time the clocks skipped or repeated takes the offset pick names (0 the first, 1 the second of
// LocalOffsets); without a pick the request keeps no offset. Raises ZoneError for an unknown
// zone. Returns the offsets found.
LocalOffsets applyZone(ChartRequest& request, std::string_view zone, std::optional<int> pick);
// What to tell the user of a skipped or repeated local time of the request ("" for one offset).
std::string doubtText(const ChartRequest& request, const LocalOffsets& offsets);

// The Julian day (UT) of the request's moment.
double requestJulianDay(const ChartRequest& request);
// The chart's second and third lines: the moment with its offset, zone and UT moment
// ("1 May 1950, 11:15 at +01:00 CET Europe/Berlin (1950-05-01 10:15 UT)"), and the place
// ("Place Hamburg, Germany, 53.5507 N, 9.9930 E").
std::string momentLine(const ChartRequest& request);
std::string placeLine(const ChartRequest& request);

// A body line of a chart file: the planet's four letters, ": " and its position, with a second
// column where label is given (at 66: "Asc :", a blank, the position at 72..78).
std::string bodyLine(int planet, double longitude, const char* label = nullptr, double angle = 0);

// A file name from a chart's name: the characters no file name may hold become "_", blanks and
// dots at either end go, at most 200 bytes (never in the middle of a character); "chart" for
// a name that leaves nothing.
std::string safeFileBase(std::string_view name);

// "52.5200 N, 13.4050 E": the place as the chart's third line gives it.
std::string placeText(double latitude, double longitude);
// Raises SkyError when the ephemeris has no position for the moment or the place is out of
// range.
ui::Lines chartFile(const ChartRequest& request);

}  // namespace almanac
