// Charts the program computes for a dial's second and third charts: the transits of a moment
// and place, and the progressed chart of a natal chart for a date, by secondary progressions or
// by solar arc directions. All are chart files (three header lines, the eleven body lines, the
// Ascendant and Midheaven in the second column), read by the same readers as a file the user
// made.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "almanac/calendar.h"
#include "almanac/chart_writer.h"
#include "almanac/sky.h"
#include "ui/lines.h"

namespace almanac {

// What a chart file written by the program says of its moment, place and Node: its second line
// ends in "(1982-05-07 15:17 UT)", its third is "Place 42.6167 N, 75.3333 W; mean Node" (older
// charts, without the Node, hold the mean Node).
struct ChartMoment {
    double jdUt = 0;
    double latitude = 0;
    double longitude = 0;
    NodeKind node = NodeKind::Mean;
};
std::optional<ChartMoment> chartMoment(const ui::Lines& chart);
// The place of the third line alone; none where the line does not give one.
struct Place {
    double latitude = 0;
    double longitude = 0;
    NodeKind node = NodeKind::Mean;  // the Node the chart holds
};
std::optional<Place> chartPlace(const ui::Lines& chart);

// The transits of a local moment in a zone at a place.
struct TransitRequest {
    Date date;
    int minuteOfDay = 0;   // local
    int zoneMinutes = 0;   // east of UT
    double latitude = 0;   // north positive
    double longitude = 0;  // east positive
    NodeKind node = NodeKind::Mean;
    // A time zone by name, as a chart's (ChartRequest): its offset at the moment in seconds
    // east of UT (standing for zoneMinutes), its name and abbreviation, and whether the offset
    // is the place's local mean time; and the place's name where it is known.
    std::optional<int> offsetSeconds = {};
    std::string zoneName = {};
    std::string zoneAbbreviation = {};
    bool placeMeanTime = false;
    std::string placeName = {};
};
// The transits of the moment and place of a chart request, read by the chart's own readers.
TransitRequest transitRequest(const ChartRequest& moment);
// Named "Transits for 2026-12-25 14:23 +01:00". Raises SkyError outside the ephemeris.
ui::Lines transitChart(const TransitRequest& request);
// "transits-2026-12-25-1423.chf": from the local moment, so that one minute's file is found
// again and another minute's is not written over.
std::string transitFileName(const TransitRequest& request);

// The progressed chart's method.
enum class Progression {
    // A day after birth for each year of life; the angles move by the solar arc in right
    // ascension (the progressed Sun's motion in right ascension added to the natal ARMC).
    Secondary,
    // Every factor of the natal chart, the Node and the angles too, moved by the solar arc.
    SolarArc,
};
// How the method is named in the dialog and in the chart's first line.
std::string methodName(Progression method);

// A tropical year in days (the mean, J2000).
inline constexpr double kTropicalYear = 365.24219;
// The progressed moment: birth + (age in tropical years) days.
double progressedMoment(double birthJd, double targetJd);
// The target moment of a date: the date at the birth's clock time in UT, so that the age is
// counted in whole days of the calendar.
double targetMoment(double birthJd, const Date& target);

// A progressed chart the program cannot make, with what to tell the user.
class ProgressionError : public std::runtime_error {
public:
    explicit ProgressionError(const std::string& message) : std::runtime_error(message) {}
};

struct Progressed {
    ui::Lines chart;
    double age = 0;           // tropical years from birth to the target
    double progressedJd = 0;  // the day after birth that stands for the target
    double arc = 0;           // progressed Sun - natal Sun, degrees
};
// From a natal chart file written by the program (its header gives the birth moment and
// place) and its name as shown. Raises ProgressionError for a natal chart that is not a chart
// or does not give its moment, and for a target before the birth; SkyError for a moment the
// ephemeris cannot serve.
Progressed progressedChart(const ui::Lines& natal, std::string_view natalName,
                           Progression method, const Date& target);
// "<natal>-secondary-2026-12-25.prg", "<natal>-solar-arc-2026-12-25.prg": a progressed chart
// file's name, from the natal chart file's name without its folder and extension.
std::string progressedFileName(std::string_view natalBase, Progression method,
                               const Date& target);

// Whether the lines are a chart file the dial can use: at least fourteen lines, and lines 4 to
// 14 each a body line with its position at 7..13.
bool isChart(const ui::Lines& lines);

}  // namespace almanac
