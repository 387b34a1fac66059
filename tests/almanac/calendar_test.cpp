/*
 * Checks the calendar arithmetic and the texts for dates, clock times and zones. Dates go to day
 * numbers and back, local times go to Julian days, and Julian days return as a local day and
 * minute. Zones are minutes east of UT throughout, so they are subtracted on the way to a Julian
 * day and added on the way back.
 */
#include "almanac/calendar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace almanac {
namespace {

TEST(Calendar, DayNumbersWeekdaysAndJulianDays) {
    struct Case {
        Date date;
        int weekday;  // 0 Sunday
    } cases[] = {
        {{1970, 1, 1}, 4}, {{2000, 1, 1}, 6}, {{2000, 2, 29}, 2}, {{1999, 1, 13}, 3},
        {{1900, 3, 1}, 4}, {{1, 1, 1}, 1},    {{9999, 12, 31}, 5},
    };
    // The round trip covers both ends of the tested range, the years 1 and 9999, where an error in
    // the leap year rule would have added up.
    for (const Case& c : cases) {
        const long long n = dayNumber(c.date);
        EXPECT_EQ(c.date, dateOfDay(n)) << isoDate(c.date);
        EXPECT_EQ(c.weekday, weekday(n)) << isoDate(c.date);
    }
    EXPECT_EQ(dayNumber({2000, 3, 1}) - dayNumber({2000, 2, 28}), 2);  // a leap day
    // 1900 is divisible by 100 but not by 400, unlike 2000.
    EXPECT_EQ(dayNumber({1900, 3, 1}) - dayNumber({1900, 2, 28}), 1);  // no leap day
    // The epoch of the Julian days: 2000-01-01 12:00 UT is 2451545.0, also when given as
    // 13:00 in a zone an hour east.
    EXPECT_DOUBLE_EQ(2451545.0, julianDay({2000, 1, 1}, 12 * 60, 0));
    EXPECT_DOUBLE_EQ(2451545.0, julianDay({2000, 1, 1}, 13 * 60, 60));
}

TEST(Calendar, LocalMinuteRoundsAndCarriesIntoTheDay) {
    // The cases add fractions of a day to this midnight: 23.5 / 24 is 23:30, which a zone of 60
    // moves to 00:30 on the next day.
    const double midnight = julianDay({1999, 12, 31}, 0, 0);
    struct Case {
        double jd;
        int zone;
        Date date;
        int minute;
    } cases[] = {
        {midnight + 23.5 / 24, 0, {1999, 12, 31}, 23 * 60 + 30},
        {midnight + 23.5 / 24, 60, {2000, 1, 1}, 30},          // the zone moves it a day on
        {midnight + 0.25 / 24, -60, {1999, 12, 30}, 23 * 60 + 15},
        {midnight + (1440 - 0.4) / 1440, 0, {2000, 1, 1}, 0},  // 23:59:36 rounds to 00:00
        {midnight + (1440 - 0.6) / 1440, 0, {1999, 12, 31}, 1439},
    };
    for (const Case& c : cases) {
        const LocalMinute m = localMinute(c.jd, c.zone);
        EXPECT_EQ(c.date, dateOfDay(m.day)) << c.jd << " " << c.zone;
        EXPECT_EQ(c.minute, m.minuteOfDay) << c.jd << " " << c.zone;
    }
}

TEST(Calendar, ParsesTheCommandTexts) {
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ((Date{1999, 1, 13}), parseDate("1999-01-13"));
    EXPECT_EQ((Date{2000, 2, 29}), parseDate("2000-02-29"));
    EXPECT_EQ((Date{1, 1, 1}), parseDate("0001-01-01"));
    // The list holds missing padding, months and days out of range, 29 February in common years,
    // year 0, wrong separators and surplus characters.
    for (const char* bad : {"1999-1-13", "99-01-13", "1999-13-01", "1999-00-10", "1999-02-29",
                            "1900-02-29", "2000-04-31", "0000-01-01", "1999/01/13", "",
                            "1999-01-13 ", "+999-01-13"})
        EXPECT_EQ(std::nullopt, parseDate(bad)) << bad;

    // Midnight is a real 0 and must stay distinct from the empty result of a refused text.
    EXPECT_EQ(0, parseClock("00:00"));
    EXPECT_EQ(23 * 60 + 59, parseClock("23:59"));
    for (const char* bad : {"24:00", "12:60", "7:30", "07:3", "0730", "07-30", ""})
        EXPECT_EQ(std::nullopt, parseClock(bad)) << bad;

    EXPECT_EQ(60, parseZone("+01:00"));
    // The sign covers the minutes too, giving -330 and not -270.
    EXPECT_EQ(-(5 * 60 + 30), parseZone("-05:30"));
    EXPECT_EQ(14 * 60, parseZone("+14:00"));
    EXPECT_EQ(0, parseZone("-00:00"));
    // The world's zones run from 12 hours west of UT to 14 hours east.
    EXPECT_EQ(-12 * 60, parseZone("-12:00"));
    // +14:01 and -12:01 lie one minute beyond the accepted limits.
    for (const char* bad : {"01:00", "+1:00", "+01", "+14:01", "-12:01", "-13:00", "-14:00",
                            "-15:00", "+01:60", "UTC", ""})
        EXPECT_EQ(std::nullopt, parseZone(bad)) << bad;

    EXPECT_EQ("+01:00", zoneText(60));
    EXPECT_EQ("-05:30", zoneText(-330));
    EXPECT_EQ("06:05", clockText(365));
}

}  // namespace
}  // namespace almanac
