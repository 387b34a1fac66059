// Civil dates and clock times for the almanac: the proleptic Gregorian calendar of ISO dates,
// zones as offsets from UT, Julian days, and the texts the commands read (2024-03-20, 06:30,
// +01:00) and the files write.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace almanac {

struct Date {
    int year = 2000;  // 1 to 9999
    int month = 1;    // 1 to 12
    int day = 1;
    friend bool operator==(const Date&, const Date&) = default;
};

// Days since 1970-01-01 and back.
long long dayNumber(const Date& date);
Date dateOfDay(long long dayNumber);
// 0 Sunday .. 6 Saturday.
int weekday(long long dayNumber);
bool isValidDate(const Date& date);
// The days of a month (1 to 12) of a year; 0 for another month.
int daysInMonth(int year, int month);

// The zones of the world's clocks run from 12 hours west of UT to 14 hours east.
inline constexpr int kWestmostZone = -12 * 60;
inline constexpr int kEastmostZone = 14 * 60;
bool isZoneInRange(int zoneMinutes);

// The Julian day (UT) of a local date and minute of the day in a zone (minutes east of UT).
double julianDay(const Date& date, double minuteOfDay, int zoneMinutes);

// A moment given as a local date and the minute of the day, rounded to the nearest minute.
struct LocalMinute {
    long long day;      // days since 1970-01-01
    int minuteOfDay;    // 0 .. 1439
};
LocalMinute localMinute(double jdUt, int zoneMinutes);

// The command texts; none for anything else. A date is YYYY-MM-DD (year 0001 to 9999), a clock
// time HH:MM (00:00 to 23:59), a zone +HH:MM or -HH:MM (from -12:00 to +14:00).
std::optional<Date> parseDate(std::string_view text);
std::optional<int> parseClock(std::string_view text);
std::optional<int> parseZone(std::string_view text);

std::string isoDate(const Date& date);        // "1999-01-13"
std::string clockText(int minuteOfDay);       // "06:30"
std::string zoneText(int zoneMinutes);        // "+01:00", "-05:30"

}  // namespace almanac
