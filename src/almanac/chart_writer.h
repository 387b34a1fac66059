// The chart file of a moment and place: three header lines naming the chart, the moment and
// the place with the lunar Node given ("Place 52.5200 N, 13.4050 E; mean Node"), then the eleven body lines ("Sun : 23Pis41"), the Ascendant at characters 66 to 78
// of the Sun's line ("Asc : 21Pis16") and the Midheaven on the Pluto line ("Mid : 12Sag48").
#pragma once

#include <string>

#include "almanac/calendar.h"
#include "almanac/sky.h"
#include "ui/lines.h"

namespace almanac {

struct ChartRequest {
    std::string name;      // one line of text
    Date date;             // local
    int minuteOfDay = 0;   // local
    int zoneMinutes = 0;   // east of UT
    double latitude = 0;   // north positive, -90 < latitude < 90
    double longitude = 0;  // east positive, -180 to 180
    NodeKind node = NodeKind::Mean;
};

// "52.5200 N, 13.4050 E": the place as the chart's third line gives it.
std::string placeText(double latitude, double longitude);
// Raises SkyError when the ephemeris has no position for the moment or the place is out of
// range.
ui::Lines chartFile(const ChartRequest& request);

}  // namespace almanac
