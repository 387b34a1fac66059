#include "almanac/daily_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <cmath>
#include <string>
#include <vector>

#include "almanac/sky.h"
#include "ui/lines.h"
#include "zodiac/zodiac.h"

namespace almanac {
namespace {

// The reading rule of the daily file: the six characters at 10 + 7 (p - 1), two-letter cell.
std::optional<double> cellOf(std::string_view line, int p) {
    return zodiac::cellToDeg(ui::chars(line, 10 + 7 * (p - 1), 15 + 7 * (p - 1)));
}

TEST(DailyFile, CellsRoundToTheNearestMinuteAndCarry) {
    struct Case {
        double longitude;
        const char* want;
    } cases[] = {
        {280 + 20 / 60.0, "10Cp20"},
        {300 + 40 / 60.0, " 0Aq40"},
        {249 + 7 / 60.0, " 9Sg07"},
        {29 + 59.7 / 60, " 0Ta00"},   // carries into the degree and the sign
        {29 + 59.4 / 60, "29Ar59"},
        {359 + 59.6 / 60, " 0Ar00"},  // and round the circle
        {90 + 14.5001 / 60, " 0Cn15"},
        {5 + 0.2 / 60, " 5Ar00"},
        {0, " 0Ar00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.want, cell(c.longitude)) << c.longitude;
        // Read back by the cell rule, it is the longitude to the nearest minute.
        const auto back = zodiac::cellToDeg(c.want);
        ASSERT_TRUE(back);
        EXPECT_NEAR(0, std::remainder(*back - c.longitude, 360.0), 0.5 / 60 + 1e-9) << c.want;
    }
}

TEST(DailyFile, DatesAreBlankPaddedWithTwoDigitYears) {
    EXPECT_EQ(" 1/ 1/99", shortDate({1999, 1, 1}));
    EXPECT_EQ("12/31/99", shortDate({1999, 12, 31}));
    EXPECT_EQ(" 1/ 1/00", shortDate({2000, 1, 1}));
    EXPECT_EQ("10/ 5/05", shortDate({1905, 10, 5}));
}

// A computed file read by the column rules of the format: the header, then one 79-character
// line per day with its date at 1..8, a blank at 9 and every cell where a reader looks for it.
TEST(DailyFile, ComputedFileReadsBackByTheColumnRules) {
    const DailyRequest request{{1999, 12, 30}, {2000, 1, 2}, 0, 0};
    const ui::Lines file = dailyPositions(request);
    ASSERT_EQ(5u, file.size());
    EXPECT_EQ(kDailyHeader, file[0]);
    const std::vector<std::string> dates = {"12/30/99", "12/31/99", " 1/ 1/00", " 1/ 2/00"};
    const Body planets[] = {Body::Sun,    Body::Moon,   Body::Mercury, Body::Venus,
                            Body::Mars,   Body::Jupiter, Body::Saturn, Body::Uranus,
                            Body::Neptune, Body::Pluto};
    for (std::size_t i = 1; i < file.size(); ++i) {
        const std::string_view line = file[i];
        ASSERT_EQ(79u, line.size()) << line;
        EXPECT_EQ(dates[i - 1], ui::chars(line, 1, 8));
        for (std::size_t blank = 9; blank <= 79; blank += 7) EXPECT_EQ(' ', line[blank - 1]);
        const double jd = julianDay(dateOfDay(dayNumber({1999, 12, 30}) + (long long)i - 1), 0, 0);
        for (int p = 1; p <= 10; ++p) {
            const auto lambda = cellOf(line, p);
            ASSERT_TRUE(lambda) << line;
            const double want = longitude(planets[p - 1], jd);
            EXPECT_NEAR(0, std::remainder(*lambda - want, 360.0), 0.5 / 60 + 1e-9) << line;
        }
    }
}

// A published position: the Sun's apparent longitude on 1992 October 13 at 0h dynamical time
// is 199 deg 54' 22" (Meeus, Astronomical Algorithms, example 25.b), a minute of time before
// 0h UT: 19 deg 54' Libra on that day's line.
TEST(DailyFile, TheSunWhereTheAlmanacHasIt) {
    const ui::Lines file = dailyPositions({{1992, 10, 13}, {1992, 10, 13}, 0, 0});
    ASSERT_EQ(2u, file.size());
    EXPECT_EQ("10/13/92 19Li54", ui::chars(file[1], 1, 15));
}

// A line at 00:00 in a zone an hour east is the line at 23:00 UT of the day before.
TEST(DailyFile, TimeOfDayAndZoneChooseTheMoment) {
    const ui::Lines east = dailyPositions({{2003, 3, 1}, {2003, 3, 1}, 0, 60});
    const ui::Lines ut = dailyPositions({{2003, 2, 28}, {2003, 2, 28}, 23 * 60, 0});
    ASSERT_EQ(2u, east.size());
    ASSERT_EQ(2u, ut.size());
    EXPECT_EQ(" 3/ 1/03", ui::chars(east[1], 1, 8));
    EXPECT_EQ(ui::chars(ut[1], 9, 79), ui::chars(east[1], 9, 79));
    const ui::Lines noon = dailyPositions({{2003, 3, 1}, {2003, 3, 1}, 12 * 60, 60});
    EXPECT_NE(ui::chars(east[1], 17, 22), ui::chars(noon[1], 17, 22));  // the Moon has moved
}

TEST(DailyFile, ReportsProgressAndStopsWhenCancelled) {
    std::vector<double> seen;
    RunControl control;
    control.progress = [&](double done) { seen.push_back(done); };
    const ui::Lines file = dailyPositions({{1999, 1, 1}, {2001, 12, 31}, 0, 0}, control);
    EXPECT_EQ(1u + 1096u, file.size());
    ASSERT_FALSE(seen.empty());
    EXPECT_DOUBLE_EQ(1.0, seen.back());
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);

    std::atomic<bool> cancel{false};
    control.cancel = &cancel;
    control.progress = [&](double done) {
        if (done > 0) cancel = true;
    };
    EXPECT_THROW(dailyPositions({{1999, 1, 1}, {2001, 12, 31}, 0, 0}, control), Cancelled);
}

TEST(DailyFile, RefusesBeforeTheFirstLineWhenTheEphemerisEnds) {
    int emitted = 0;
    // The standard data files reach to the year 5400.
    EXPECT_THROW(writeDailyPositions({{5350, 1, 1}, {5440, 1, 1}, 0, 0},
                                     [&](std::string_view) { ++emitted; }),
                 SkyError);
    EXPECT_EQ(0, emitted);
}

// Two-digit years: a file holds a hundred years at most, its last day the one before the first
// date that would come again; a 29 February whose year a hundred on has none starts from the
// day after it.
TEST(DailyFile, AHundredYearsAtMostSoThatNoDateRepeats) {
    const struct {
        Date from;
        std::optional<Date> last;
    } cases[] = {
        {{1950, 1, 1}, Date{2049, 12, 31}},
        {{1999, 7, 15}, Date{2099, 7, 14}},
        {{1904, 2, 29}, Date{2004, 2, 28}},   // 2004-02-29 repeats " 2/29/04"
        {{2000, 2, 29}, Date{2100, 2, 28}},   // 2100 has no 29 February; 2100-03-01 repeats
        {{2000, 3, 1}, Date{2100, 2, 28}},
        {{9899, 12, 31}, Date{9999, 12, 30}},
        {{9900, 1, 1}, std::nullopt},         // no day up to 9999 repeats one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.last, lastDayOfOneFile(c.from)) << isoDate(c.from);
        if (!c.last) continue;
        // No two days of the longest range share a date; one day more does.
        EXPECT_FALSE(repeatedDatesProblem(c.from, *c.last)) << isoDate(c.from);
        const Date after = dateOfDay(dayNumber(*c.last) + 1);
        EXPECT_TRUE(repeatedDatesProblem(c.from, after)) << isoDate(c.from);
        bool seen = false;
        for (long long d = dayNumber(c.from); d <= dayNumber(*c.last); d += 1)
            seen = seen || shortDate(dateOfDay(d)) == shortDate(after);
        EXPECT_TRUE(seen) << isoDate(c.from);
    }

    EXPECT_EQ("One daily positions file holds at most 100 years, since its dates give the year "
              "with two digits: from 1900-01-01 its last day is 1999-12-31, as 2000-01-01 would "
              "repeat the date \" 1/ 1/00\". Please make one file for each 100 years: 1900-01-01 "
              "to 1999-12-31, 2000-01-01 to 2099-12-31 and 2100-01-01 to 2150-06-30.",
              repeatedDatesProblem({1900, 1, 1}, {2150, 6, 30}));
    EXPECT_EQ("One daily positions file holds at most 100 years, since its dates give the year "
              "with two digits: from 1800-01-01 its last day is 1899-12-31, as 1900-01-01 would "
              "repeat the date \" 1/ 1/00\". Please make one file for each 100 years: 1800-01-01 "
              "to 1899-12-31, 1900-01-01 to 1999-12-31 and so on, up to 2399-12-31.",
              repeatedDatesProblem({1800, 1, 1}, {2399, 12, 31}));

    int emitted = 0;
    EXPECT_THROW(writeDailyPositions({{1950, 1, 1}, {2050, 1, 1}, 0, 0},
                                     [&](std::string_view) { ++emitted; }),
                 RepeatedDates);
    EXPECT_EQ(0, emitted);
}

}  // namespace
}  // namespace almanac
