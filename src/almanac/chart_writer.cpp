#include "almanac/chart_writer.h"

#include <cmath>
#include <cstdio>

#include "almanac/sky.h"
#include "dial/midpoint_writer.h"
#include "zodiac/zodiac.h"

namespace almanac {

namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

std::string longDate(const Date& date) {
    char text[40];
    std::snprintf(text, sizeof text, "%d %s %04d", date.day, kMonths[date.month - 1], date.year);
    return text;
}

// A body line, with a second column (at 66: "Asc :", a blank, the position at 72..78).
std::string bodyLine(int planet, double longitude, const char* label = nullptr,
                     double angle = 0) {
    char four[8];
    std::snprintf(four, sizeof four, "%-4s", zodiac::planet(planet).fourLetter);
    std::string line = std::string(four) + ": " + dial::formatPosition(longitude);
    if (label) {
        line.resize(65, ' ');
        char column[8];
        std::snprintf(column, sizeof column, "%-4s", label);
        line += std::string(column) + ": " + dial::formatPosition(angle);
    }
    return line;
}

}  // namespace

std::string placeText(double latitude, double longitude) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f %c, %.4f %c", std::abs(latitude),
                  latitude < 0 ? 'S' : 'N', std::abs(longitude), longitude < 0 ? 'W' : 'E');
    return text;
}

ui::Lines chartFile(const ChartRequest& request) {
    const double jd = julianDay(request.date, request.minuteOfDay, request.zoneMinutes);
    const Angles a = angles(jd, request.latitude, request.longitude);
    const LocalMinute ut = localMinute(jd, 0);

    ui::Lines lines;
    lines.add(request.name);
    lines.add(longDate(request.date) + ", " + clockText(request.minuteOfDay) + " at " +
              zoneText(request.zoneMinutes) + " (" + isoDate(dateOfDay(ut.day)) + " " +
              clockText(ut.minuteOfDay) + " UT)");
    lines.add("Place " + placeText(request.latitude, request.longitude) + "; " +
              nodeKindName(request.node) + " Node");
    for (int p = 1; p <= 11; ++p) {
        const Body body = p == number(Body::Node) ? nodeBody(request.node) : static_cast<Body>(p);
        const double lon = longitude(body, jd);
        if (p == 1)
            lines.add(bodyLine(p, lon, "Asc", a.ascendant));
        else if (p == 10)
            lines.add(bodyLine(p, lon, "Mid", a.midheaven));
        else
            lines.add(bodyLine(p, lon));
    }
    return lines;
}

}  // namespace almanac
