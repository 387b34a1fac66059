// What a chart file's three header lines say, read back: the name, the local moment with its
// offset and zone, and the place, as the program writes them ("1 May 1950, 11:15 at +01:00
// CET Europe/Berlin (1950-05-01 10:15 UT)", "Place Hamburg, Germany, 53.5507 N, 9.9930 E;
// mean Node").
// Header lines written by other programs are kept as text; what cannot be read stays unknown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "almanac/calendar.h"

namespace library {

struct ChartHeader {
    std::string name;    // line 1
    std::string moment;  // line 2 as it stands
    std::string place;   // line 3 without its "Place "

    std::optional<almanac::Date> date;  // local
    int minuteOfDay = -1;               // local; -1 unknown
    std::optional<int> offsetSeconds;   // east of UT
    std::string zoneName;               // "Europe/Berlin"; empty for a fixed offset
    std::string abbreviation;           // "CET"
    bool placeMeanTime = false;
    std::string placeName;              // "Hamburg, Germany"
    std::optional<double> latitude, longitude;
};

ChartHeader readHeader(std::string_view line1, std::string_view line2, std::string_view line3);

// "1950-05-01" and "11:15" for the list, or what line 2 says when it is not the program's.
std::string headerDate(const ChartHeader& header);
std::string headerTime(const ChartHeader& header);

}  // namespace library
