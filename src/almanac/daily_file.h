// The daily positions file: a header line, then one line per day with the ten planets in
// two-letter cells (" 1/ 1/99 10Cp20 28Ge19 ..."), at one local time of day in one zone.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "almanac/calendar.h"
#include "almanac/run_control.h"
#include "ui/lines.h"

namespace almanac {

inline constexpr const char* kDailyHeader =
    "Mo/Dy/Yr  Sun    Moon   Merc   Venu   Mars   Jupi   Satu   Uran   Nept   Plut  ";

// A longitude as a two-letter cell, "10Cp20": whole minutes rounded to the nearest, carrying
// into the degree and the sign (29 deg 59.7' Aries is " 0Ta00").
std::string cell(double longitude);
// " 1/ 1/99": month and day right-aligned in two characters, the year's last two digits.
std::string shortDate(const Date& date);
// The 79-character line of a day: the date, and each cell followed by a blank.
std::string dailyLine(const Date& date, const std::array<double, 10>& longitudes);

struct DailyRequest {
    Date from;
    Date to;               // not before from
    int minuteOfDay = 0;   // the local time of every line
    int zoneMinutes = 0;   // east of UT
    std::string zoneName = {};  // a time zone whose offset on each day stands for zoneMinutes
};

// The dates of the lines give the year with two digits, so that a file of more than a hundred
// years would hold one date twice (" 1/ 1/50" for 1950 and 2050), and a date search could not
// tell them apart. The last day one file from `from` can hold: the day before the first that
// repeats one of its dates (2049-12-31 from 1950-01-01); none when no day up to 9999-12-31
// repeats one.
std::optional<Date> lastDayOfOneFile(const Date& from);
// The message refusing a range that would repeat a date, saying how to split it into files;
// none for a range one file can hold.
std::optional<std::string> repeatedDatesProblem(const Date& from, const Date& to);
// A range that would repeat a date, refused with that message.
class RepeatedDates : public std::runtime_error {
public:
    explicit RepeatedDates(const std::string& message) : std::runtime_error(message) {}
};

// Hands the header and then each day's line to emit, in order. Raises RepeatedDates for a
// range of more than a hundred years and SkyError when the ephemeris has no position for a day
// (both checked before any line is emitted), Cancelled when control's flag is set.
void writeDailyPositions(const DailyRequest& request,
                         const std::function<void(std::string_view)>& emit,
                         const RunControl& control = {});
// The same, gathered into lines.
ui::Lines dailyPositions(const DailyRequest& request, const RunControl& control = {});

}  // namespace almanac
