/*
 * Converts between civil dates, day counts from 1970-01-01, Julian days and the fixed-width
 * command texts. The day count is the hub: a local date becomes a day number and then a Julian
 * day, and localMinute goes back to a day number that dateOfDay turns into a date. The parsers
 * test length and separators, then digits, then range, and give nullopt at the first failure. The
 * formatters check nothing, so their callers must pass values in range.
 */
#include "almanac/calendar.h"

#include <cmath>
#include <cstdio>

namespace almanac {

namespace {

constexpr double kJulianDayOf1970 = 2440587.5;

// Rounds down where C++ division rounds toward zero: floorDiv(-1, 1440) is -1, not 0. Without
// this, moments before 1970 would land on the wrong day.
long long floorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Digits only, exactly count of them.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

bool isZoneInRange(int zoneMinutes) {
    return zoneMinutes >= kWestmostZone && zoneMinutes <= kEastmostZone;
}

// The civil-from-days and days-from-civil algorithms over 400-year eras.
long long dayNumber(const Date& date) {
    // Years are counted from March here, which puts the leap day at the very end; January and
    // February belong to the year before. For 1970-01-01, y is 1969, era 4, yoe 369 and doy 306,
    // so the sum is 584388 + 135080 - 719468 = 0.
    const long long y = date.year - (date.month <= 2 ? 1 : 0);
    const long long era = floorDiv(y, 400);
    const long long yoe = y - era * 400;
    const long long mp = (date.month + 9) % 12;
    const long long doy = (153 * mp + 2) / 5 + date.day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Date dateOfDay(long long z) {
    z += 719468;
    const long long era = floorDiv(z, 146097);
    const long long doe = z - era * 146097;
    // The leap days come out before the division by 365. On the last day of an era, doe 146096,
    // this is (146096 - 100 + 4 - 1) / 365 = 399, not 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

int weekday(long long dayNumber) {
    // Adding 7 lifts the negative remainder of days before 1970: day -1 gives (-1 + 7 + 4) % 7 =
    // 3, Wednesday.
    return static_cast<int>(((dayNumber % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

bool isValidDate(const Date& date) {
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= daysInMonth(date.year, date.month);
}

double julianDay(const Date& date, double minuteOfDay, int zoneMinutes) {
    // A minute outside 0 to 1439 simply carries into the neighbouring day, which requestJulianDay
    // relies on when it takes an offset off first.
    return kJulianDayOf1970 + static_cast<double>(dayNumber(date)) +
           (minuteOfDay - zoneMinutes) / 1440.0;
}

LocalMinute localMinute(double jdUt, int zoneMinutes) {
    // Rounding comes before the split into day and minute, so 23:59:40 becomes 00:00 of the next
    // day and never minute 1440.
    const long long minutes =
        std::llround((jdUt - kJulianDayOf1970) * 1440.0) + zoneMinutes;
    const long long day = floorDiv(minutes, 1440);
    return {day, static_cast<int>(minutes - day * 1440)};
}

std::optional<Date> parseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    if (!year || !month || !day) return std::nullopt;
    const Date date{*year, *month, *day};
    if (!isValidDate(date)) return std::nullopt;
    return date;
}

std::optional<int> parseClock(std::string_view text) {
    if (text.size() != 5 || text[2] != ':') return std::nullopt;
    auto hours = digits(text, 0, 2), minutes = digits(text, 3, 2);
    if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
    return *hours * 60 + *minutes;
}

std::optional<int> parseZone(std::string_view text) {
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':')
        return std::nullopt;
    auto hours = digits(text, 1, 2), minutes = digits(text, 4, 2);
    if (!hours || !minutes || *minutes > 59) return std::nullopt;
    const int offset = *hours * 60 + *minutes;
    const int zone = text[0] == '-' ? -offset : offset;
    // The sign is applied first because the range is lopsided: "+13:00" passes, "-13:00" does not.
    if (!isZoneInRange(zone)) return std::nullopt;
    return zone;
}

std::string isoDate(const Date& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string clockText(int minuteOfDay) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", minuteOfDay / 60, minuteOfDay % 60);
    return text;
}

std::string zoneText(int zoneMinutes) {
    // The sign is taken off before dividing, or -330 would print a minus in the minutes too; it
    // gives "-05:30".
    const int offset = zoneMinutes < 0 ? -zoneMinutes : zoneMinutes;
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", zoneMinutes < 0 ? '-' : '+', offset / 60,
                  offset % 60);
    return text;
}

}  // namespace almanac
