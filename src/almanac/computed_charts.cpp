/*
 * Makes transit charts and progressed or directed charts, the latter from the text of a natal
 * chart. A transit request is copied into a ChartRequest and written by chartFile. For a
 * progression, isChart checks the body lines, chartMoment reads the birth moment and place back
 * from the header, and the target date is mapped to a moment soon after birth. The positions are
 * then either computed for that moment or shifted by the solar arc, and written in the same layout
 * as a chart file. Refusals are raised as ProgressionError before any line is produced.
 */
#include "almanac/computed_charts.h"

#include <cmath>
#include <cstdio>

#include "almanac/chart_writer.h"
#include "almanac/sky.h"
#include "almanac/zones.h"
#include "dial/chart_file.h"
#include "dial/midpoint_writer.h"
#include "zodiac/zodiac.h"

namespace almanac {

namespace {

constexpr double kJulianDayOf1970 = 2440587.5;

// Brings an angle into 0 up to, but not including, 360: -10 becomes 350. A tiny negative remainder
// plus 360 can round to exactly 360, which the last line turns into 0.
double reduce(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    return r >= 360.0 ? 0.0 : r;
}

// The signed difference a - b on the circle, in -180 up to 180.
double arcBetween(double a, double b) {
    // The shorter way round: from 350 to 10, a - b is -340 and the result 20. Exact opposition has
    // two possible signs, and the next line settles on -180.
    double d = std::remainder(a - b, 360.0);
    return d == 180.0 ? -180.0 : d;
}

bool digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return false;
    for (std::size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// "42.6167 N" or "75.3333 W" from the start of text; the rest after it in rest.
std::optional<double> hemisphereNumber(std::string_view text, char positive, char negative,
                                       std::string_view& rest) {
    // The number must stand before the first blank and the letter right after it. A minus sign is
    // refused because the letter gives the sign. rest is set only on success, and the callers
    // require it to be empty.
    std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos || blank + 1 >= text.size()) return std::nullopt;
    const auto value = zodiac::parseNumber(text.substr(0, blank));
    const char letter = text[blank + 1];
    if (!value || *value < 0 || (letter != positive && letter != negative)) return std::nullopt;
    rest = text.substr(blank + 2);
    return letter == negative ? -*value : *value;
}

void addBodies(ui::Lines& lines, const double (&bodies)[11], double ascendant, double midheaven) {
    for (int p = 1; p <= 11; ++p) {
        // Directed positions can run past the circle: 350 plus an arc of 27 is 377, written as 17.
        const double lon = reduce(bodies[p - 1]);
        if (p == 1)
            lines.add(bodyLine(p, lon, "Asc", reduce(ascendant)));
        else if (p == 10)
            lines.add(bodyLine(p, lon, "Mid", reduce(midheaven)));
        else
            lines.add(bodyLine(p, lon));
    }
}

std::string utText(double jdUt) {
    const LocalMinute m = localMinute(jdUt, 0);
    return isoDate(dateOfDay(m.day)) + " " + clockText(m.minuteOfDay) + " UT";
}

// 27°21' as the header gives an arc.
std::string arcText(double arc) {
    // Rounded to whole minutes before the split, so 26.9999 gives 27 degrees 00 minutes and not 26
    // degrees 60.
    const long long minutes = std::llround(std::abs(arc) * 60);
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld\xc2\xb0%02lld'", arc < 0 ? "-" : "", minutes / 60,
                  minutes % 60);
    return text;
}

}  // namespace

std::optional<Place> chartPlace(const ui::Lines& chart) {
    if (chart.size() < 3) return std::nullopt;
    std::string_view line = chart[2];
    if (line.substr(0, 6) != "Place ") return std::nullopt;
    line.remove_prefix(6);
    // The Node said at the end, where it is said.
    NodeKind node = NodeKind::Mean;
    // A line that names no Node keeps the mean Node. The tail is cut off so that the longitude's
    // letter ends the line for the checks below.
    for (const auto& [tail, kind] : {std::pair{std::string_view("; true Node"), NodeKind::True},
                                     std::pair{std::string_view("; mean Node"), NodeKind::Mean}}) {
        if (line.size() >= tail.size() && line.substr(line.size() - tail.size()) == tail) {
            line.remove_suffix(tail.size());
            node = kind;
        }
    }
    // "53.5507 N, 9.9930 E" at the end, after the place's name where it has one ("Hamburg,
    // Germany, ").
    const std::size_t comma = line.rfind(", ");
    if (comma == std::string_view::npos) return std::nullopt;
    // In "Hamburg, Germany, 53.5507 N, 9.9930 E" the last comma parts the coordinates and the one
    // before it ends the name. Without a name nothing is found and the latitude starts at 0. A
    // comma at position 0 finds itself, which the next line rules out.
    const std::size_t before = line.rfind(", ", comma == 0 ? 0 : comma - 1);
    const std::size_t from = before == std::string_view::npos || before >= comma ? 0 : before + 2;
    std::string_view rest, end;
    const auto latitude = hemisphereNumber(line.substr(from, comma - from), 'N', 'S', rest);
    const auto longitude = hemisphereNumber(line.substr(comma + 2), 'E', 'W', end);
    // Text left over after either letter fails the whole line. The poles are excluded, as
    // ChartRequest demands, while a longitude of exactly 180 either way is allowed.
    if (!latitude || !rest.empty() || !longitude || !end.empty() ||
        !(*latitude > -90 && *latitude < 90) || !(*longitude >= -180 && *longitude <= 180))
        return std::nullopt;
    return Place{*latitude, *longitude, node};
}

std::optional<ChartMoment> chartMoment(const ui::Lines& chart) {
    if (chart.size() < 3) return std::nullopt;
    // "... (1982-05-07 15:17 UT)" at the end of the second line.
    std::string_view line = chart[1];
    // The tail has a fixed width, with the date at 1, the clock at 12 and " UT)" at 17, so the
    // local time and zone before it need no parsing. The moment is thus known to the whole minute
    // only.
    constexpr std::size_t kTail = std::string_view("(1982-05-07 15:17 UT)").size();
    if (line.size() < kTail) return std::nullopt;
    const std::string_view tail = line.substr(line.size() - kTail);
    if (tail[0] != '(' || tail.substr(17) != " UT)" || tail[11] != ' ') return std::nullopt;
    const auto date = parseDate(tail.substr(1, 10));
    const auto clock = parseClock(tail.substr(12, 5));
    const auto place = chartPlace(chart);
    // A chart without a readable place gives no moment either, since the angles need both.
    if (!date || !clock || !place) return std::nullopt;
    return ChartMoment{julianDay(*date, *clock, 0), place->latitude, place->longitude,
                       place->node};
}

// The name and utJulianDay are not carried over: transitChart makes its own name, and the local
// time with its offset decides the moment.
TransitRequest transitRequest(const ChartRequest& moment) {
    TransitRequest request;
    request.date = moment.date;
    request.minuteOfDay = moment.minuteOfDay;
    request.zoneMinutes = moment.zoneMinutes;
    request.latitude = moment.latitude;
    request.longitude = moment.longitude;
    request.node = moment.node;
    request.offsetSeconds = moment.offsetSeconds;
    request.zoneName = moment.zoneName;
    request.zoneAbbreviation = moment.zoneAbbreviation;
    request.placeMeanTime = moment.placeMeanTime;
    request.placeName = moment.placeName;
    return request;
}

ui::Lines transitChart(const TransitRequest& request) {
    ChartRequest chart;
    // The title shows the offset that requestJulianDay will use: the named zone's seconds where
    // set, otherwise zoneMinutes.
    chart.name = "Transits for " + isoDate(request.date) + " " + clockText(request.minuteOfDay) +
                 " " +
                 (request.offsetSeconds ? offsetText(*request.offsetSeconds)
                                        : zoneText(request.zoneMinutes));
    chart.date = request.date;
    chart.minuteOfDay = request.minuteOfDay;
    chart.zoneMinutes = request.zoneMinutes;
    chart.latitude = request.latitude;
    chart.longitude = request.longitude;
    chart.node = request.node;
    chart.offsetSeconds = request.offsetSeconds;
    chart.zoneName = request.zoneName;
    chart.zoneAbbreviation = request.zoneAbbreviation;
    chart.placeMeanTime = request.placeMeanTime;
    chart.placeName = request.placeName;
    return chartFile(chart);
}

std::string transitFileName(const TransitRequest& request) {
    char text[48];
    // The clock is written without its colon, which safeFileBase would refuse in a file name:
    // 06:30 becomes "0630".
    std::snprintf(text, sizeof text, "transits-%s-%02d%02d.chf", isoDate(request.date).c_str(),
                  request.minuteOfDay / 60, request.minuteOfDay % 60);
    return text;
}

std::string methodName(Progression method) {
    return method == Progression::Secondary
               ? "Secondary progressions (angles by solar arc in right ascension)"
               : "Solar arc directions";
}

// A day for a year: each kTropicalYear days of life count as one day after birth, so an age of 30
// looks at the sky 30 days after it.
double progressedMoment(double birthJd, double targetJd) {
    return birthJd + (targetJd - birthJd) / kTropicalYear;
}

double targetMoment(double birthJd, const Date& target) {
    // The birth's UT time of day as a fraction of a day; 15:17 gives 917 / 1440, about 0.637.
    // Subtracting the 1970 value first makes midnights whole numbers, since Julian days begin at
    // noon. With the same time on the target date, the birth's own UT date gives age 0.
    const double sinceMidnight = birthJd - kJulianDayOf1970 - std::floor(birthJd - kJulianDayOf1970);
    return kJulianDayOf1970 + static_cast<double>(dayNumber(target)) + sinceMidnight;
}

bool isChart(const ui::Lines& lines) {
    // Three header lines and eleven body lines; more may follow.
    if (lines.size() < 14) return false;
    for (int p = 1; p <= 11; ++p) {
        const std::string_view line = dial::bodyLine(lines, p);
        // In "Sun : 15Ari23" the colon is at 4, the sign at 8 to 10 and the minutes at 11 and 12,
        // which makes 13 characters. Longer lines pass, as the Sun and Pluto lines carry a second
        // column.
        if (line.size() < 13 || line[4] != ':' || !digitsAt(line, 11, 2)) return false;
        bool sign = false;
        for (const zodiac::Sign& s : zodiac::kSigns) sign = sign || line.substr(8, 3) == s.name;
        if (!sign) return false;
    }
    return true;
}

Progressed progressedChart(const ui::Lines& natal, std::string_view natalName,
                           Progression method, const Date& target) {
    // The messages here have no subject, which leaves room for the caller to put the chart's name
    // in front.
    if (!isChart(natal))
        throw ProgressionError("is not a chart file: it needs the eleven body lines "
                               "(\"Sun : 15Ari23\") on its lines 4 to 14.");
    const std::optional<ChartMoment> birth = chartMoment(natal);
    if (!birth)
        throw ProgressionError(
            "does not give its moment of birth: a chart made by \"New chart...\" says it on "
            "its second line, as \"(1982-05-07 15:17 UT)\", and its place on the third.");
    const double targetJd = targetMoment(birth->jdUt, target);
    // The allowance of 1e-9 days, under a thousandth of a second, keeps rounding in targetMoment
    // from refusing the day of birth itself.
    if (targetJd < birth->jdUt - 1e-9)
        throw ProgressionError("is of a birth after " + isoDate(target) +
                               ": the target date must not lie before the birth.");

    Progressed out;
    out.age = (targetJd - birth->jdUt) / kTropicalYear;
    out.progressedJd = progressedMoment(birth->jdUt, targetJd);
    // Taken on the circle, so a Sun moving from 359 to 1 degree gives 2 and not -358.
    out.arc = arcBetween(longitude(Body::Sun, out.progressedJd), longitude(Body::Sun, birth->jdUt));

    double bodies[11];
    double ascendant = 0, midheaven = 0;
    if (method == Progression::Secondary) {
        for (int p = 1; p <= 11; ++p) {
            const Body body = p == number(Body::Node) ? nodeBody(birth->node) : static_cast<Body>(p);
            bodies[p - 1] = longitude(body, out.progressedJd);
        }
        const double raArc = arcBetween(rightAscension(Body::Sun, out.progressedJd),
                                        rightAscension(Body::Sun, birth->jdUt));
        // The angles come from the birth's ARMC moved on by the Sun's arc in right ascension, not
        // from the sidereal time of the progressed moment, which would turn them through the whole
        // circle with each day, that is, each year of life.
        const Angles a = anglesOfArmc(armc(birth->jdUt, birth->longitude) + raArc,
                                      birth->latitude, out.progressedJd);
        ascendant = a.ascendant;
        midheaven = a.midheaven;
    } else {
        // Directed from the positions the natal chart shows, so that every factor moves by the
        // one arc (and an age of 0 gives the natal chart back line for line).
        for (int p = 1; p <= 11; ++p) bodies[p - 1] = dial::bodyPosition(natal, p) + out.arc;
        // The angles take the same arc as the bodies; sums past 360 are left for addBodies to
        // reduce.
        ascendant = dial::ascendant(natal) + out.arc;
        midheaven = dial::midheaven(natal) + out.arc;
    }

    char age[32];
    std::snprintf(age, sizeof age, "%.4f", out.age);
    const std::string name = natalName.empty() ? std::string("Chart") : std::string(natalName);
    out.chart.add(name + ": " + methodName(method) + " for " + isoDate(target));
    // This line ends in the solar arc rather than in a bracketed UT moment, so chartMoment finds
    // none in it and a progressed chart cannot itself serve as the natal one.
    out.chart.add("Age " + std::string(age) + " years, the day of " + utText(out.progressedJd) +
                  "; solar arc " + arcText(out.arc));
    out.chart.add("Place " + placeText(birth->latitude, birth->longitude) + "; " +
                  nodeKindName(birth->node) + " Node");
    // Both methods meet here, with bodies in file order and angles not yet reduced.
    addBodies(out.chart, bodies, ascendant, midheaven);
    return out;
}

std::string progressedFileName(std::string_view natalBase, Progression method,
                               const Date& target) {
    return std::string(natalBase) +
           (method == Progression::Secondary ? "-secondary-" : "-solar-arc-") + isoDate(target) +
           ".prg";
}

}  // namespace almanac
