/*
 * Turns a chart request into the text lines of a chart file, and settles which UT moment the
 * request means. For a named zone, applyZone has to run first, since it stores the offset that the
 * later steps read. requestJulianDay then picks the moment, and both the header's UT text and the
 * positions come from it, so they agree. The header wording matters beyond display: chartPlace and
 * chartMoment in computed_charts.cpp read it back.
 */
#include "almanac/chart_writer.h"

#include <cmath>
#include <string_view>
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
    // The month indexes the table unchecked, so it must be 1 to 12.
    std::snprintf(text, sizeof text, "%d %s %04d", date.day, kMonths[date.month - 1], date.year);
    return text;
}

}  // namespace

std::string bodyLine(int planet, double longitude, const char* label, double angle) {
    char four[8];
    std::snprintf(four, sizeof four, "%-4s", zodiac::planet(planet).fourLetter);
    std::string line = std::string(four) + ": " + dial::formatPosition(longitude);
    if (label) {
        // Padding to 65 characters makes the second column start at character 66, however long the
        // first one is.
        line.resize(65, ' ');
        char column[8];
        std::snprintf(column, sizeof column, "%-4s", label);
        line += std::string(column) + ": " + dial::formatPosition(angle);
    }
    return line;
}

std::string safeFileBase(std::string_view name) {
    std::string base;
    for (unsigned char c : name) {
        // The bytes are unsigned, so those of UTF-8 letters (0x80 and up) do not count as control
        // characters and pass unchanged.
        const bool refused =
            c < 0x20 || c == 0x7f ||
            std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
        base += refused ? '_' : static_cast<char>(c);
    }
    while (!base.empty() && (base.back() == ' ' || base.back() == '.')) base.pop_back();
    while (!base.empty() && (base.front() == ' ' || base.front() == '.')) base.erase(base.begin());
    // Room for " (9999)" and the extension within the usual 255 bytes of a file name.
    if (base.size() > 200) {
        base.resize(200);
        // Not in the middle of a UTF-8 character.
        while (!base.empty() && (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80)
            base.pop_back();
        // The loop above removed only continuation bytes; their lead byte must go too, or half a
        // character would remain. A character of several bytes at the cut therefore goes whole.
        if (!base.empty() && static_cast<unsigned char>(base.back()) >= 0xC0) base.pop_back();
    }
    return base.empty() ? std::string("chart") : base;
}

std::string placeText(double latitude, double longitude) {
    char text[64];
    // The letter carries the sign, so -75.3333 is written "75.3333 W"; zero counts as N or E.
    std::snprintf(text, sizeof text, "%.4f %c, %.4f %c", std::abs(latitude),
                  latitude < 0 ? 'S' : 'N', std::abs(longitude), longitude < 0 ? 'W' : 'E');
    return text;
}

LocalOffsets applyZone(ChartRequest& request, std::string_view zone, std::optional<int> pick) {
    // Looked up before the request is changed, so a ZoneError leaves the request as it was.
    const LocalOffsets offsets =
        zoneOffsets(zone, request.date, request.minuteOfDay * 60, request.longitude);
    request.zoneName = std::string(zone);
    // An offset from an earlier zone must not survive when the new one stays in doubt.
    request.offsetSeconds.reset();
    const ZoneOffset* chosen = &offsets.first;
    if (offsets.kind != LocalOffsets::Kind::unique) {
        // No offset is chosen yet: doubtText can put the two into words, and another call with a
        // pick settles it. A pick other than 1 takes the first.
        if (!pick) return offsets;
        if (*pick == 1) chosen = &offsets.second;
    }
    request.offsetSeconds = chosen->seconds;
    request.zoneAbbreviation = chosen->abbreviation;
    request.placeMeanTime = chosen->placeMeanTime;
    return offsets;
}

std::string doubtText(const ChartRequest& request, const LocalOffsets& offsets) {
    if (offsets.kind == LocalOffsets::Kind::unique) return {};
    auto offset = [](const ZoneOffset& o) { return offsetText(o.seconds) + " " + o.abbreviation; };
    const std::string when = clockText(request.minuteOfDay) + " on " + longDate(request.date);
    if (offsets.kind == LocalOffsets::Kind::skipped)
        return "The local time " + when + " did not exist in " + request.zoneName +
               ": the clocks were put forward from " + offset(offsets.first) + " to " +
               offset(offsets.second) + ".";
    return "The local time " + when + " happened twice in " + request.zoneName +
           ": first at " + offset(offsets.first) + ", then again at " + offset(offsets.second) +
           " after the clocks were put back.";
}

double requestJulianDay(const ChartRequest& request) {
    if (request.utJulianDay) return *request.utJulianDay;
    if (request.offsetSeconds)
        return julianDay(request.date, request.minuteOfDay - *request.offsetSeconds / 60.0, 0);
    return julianDay(request.date, request.minuteOfDay, request.zoneMinutes);
}

std::string momentLine(const ChartRequest& request) {
    // The UT date can differ from the local one: 00:30 at +01:00 is 23:30 of the day before.
    const LocalMinute ut = localMinute(requestJulianDay(request), 0);
    std::string zone;
    if (request.offsetSeconds) {
        zone = offsetText(*request.offsetSeconds);
        if (request.placeMeanTime)
            zone += " local mean time of the place";
        else if (!request.zoneAbbreviation.empty())
            zone += " " + request.zoneAbbreviation;
        if (!request.zoneName.empty()) zone += " " + request.zoneName;
    } else {
        zone = zoneText(request.zoneMinutes);
    }
    return longDate(request.date) + ", " + clockText(request.minuteOfDay) + " at " + zone + " (" +
           isoDate(dateOfDay(ut.day)) + " " + clockText(ut.minuteOfDay) + " UT)";
}

std::string placeLine(const ChartRequest& request) {
    std::string line = "Place ";
    if (!request.placeName.empty()) line += request.placeName + ", ";
    // The coordinates and the Node stay last, because chartPlace finds them from the end of the
    // line, whatever commas the place name holds.
    return line + placeText(request.latitude, request.longitude) + "; " +
           nodeKindName(request.node) + " Node";
}

ui::Lines chartFile(const ChartRequest& request) {
    const double jd = requestJulianDay(request);
    const Angles a = angles(jd, request.latitude, request.longitude);

    ui::Lines lines;
    lines.add(request.name);
    lines.add(momentLine(request));
    lines.add(placeLine(request));
    for (int p = 1; p <= 11; ++p) {
        // The loop number doubles as the Body value, so the order of the lines follows that
        // numbering; only the Node is swapped for the kind the request asks for.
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
