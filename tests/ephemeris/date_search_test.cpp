#include "ephemeris/date_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ephemeris_fixtures.h"

namespace ephemeris {
namespace {

using namespace ephemeris::testing;

ui::Lines search(const ui::Lines& lines, double d, const std::string& p1, const std::string& p2 = "") {
    ui::Lines pad;
    searchDates(daily(lines), d, p1, p2, pad);
    return pad;
}

TEST(DateSearch, TheSunExampleOfJanuary) {
    EXPECT_EQ((ui::Lines{" 1/ 4/99 Sun", " 1/ 5/99 Sun", " 1/ 6/99 Sun"}), search(sunJanuary(1999), 284, "Sun"));
    // Only whole degrees are compared: the minutes of the dial position change nothing.
    EXPECT_EQ(search(sunJanuary(1999), 284, "Sun"), search(sunJanuary(1999), 284.99, "Sun"));
}

// Planet p at whole degrees 0..359 on one line each; the whole degrees reported.
std::vector<int> degreesFound(int p, double d, const std::string& name) {
    ui::Lines lines{kDailyHeader};
    for (int whole = 0; whole < 360; ++whole) {
        char date[16];
        std::snprintf(date, sizeof date, "%8d", whole);
        lines.add(day(date, {{p, whole + 0.75}}));
    }
    std::vector<int> found;
    for (std::string_view line : search(lines, d, name)) found.push_back(std::stoi(std::string(line)));
    return found;
}

TEST(DateSearch, OffsetsOfEachPlanetOnTheStraightScale) {
    struct Case {
        int p;
        double d;
        const char* name;
        std::vector<int> want;
    } cases[] = {
        {1, 100, "Sun", {99, 100, 101}},
        {3, 100, "Mer", {98, 99, 100, 101, 102}},
        {7, 100, "Sat", {99, 100, 101}},
        {10, 100.9, "Plu", {99, 100, 101}},
        {1, 0.5, "Sun", {0, 1}},         // Int(-0.5) is 0, not -1
        {1, 359.5, "Sun", {358, 359}},   // 360 is accepted, but no wrap to 0
        {1, 0, "Sun", {0, 1}},
        {3, 1.5, "Mer", {0, 1, 2, 3}},
        {1, 360, "Sun", {359}},
        {2, 100, "Moon", {}},            // the Moon is never reported
        {4, 100, "Venus", {}},           // not a search name
        {4, 100, "", {}},
        // Int(d - 1) = 0, Int(d) = 0 and Int(d + 1) = 2 once d + 1 rounds up to 2: 1 is not
        // among the accepted degrees.
        {1, std::nextafter(1.0, 0.0), "Sun", {0, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, degreesFound(c.p, c.d, c.name)) << c.name << " at " << c.d;
}

TEST(DateSearch, WhatIsNeverReported) {
    EXPECT_TRUE(search(sunJanuary(1999), 284, "Sun", "Moon").empty());  // P2 chosen
    EXPECT_TRUE(search({kDailyHeader}, 284, "Sun").empty());
    EXPECT_TRUE(search({}, 284, "Sun").empty());
    // The first line is never tested, even with a date on it; cells without a sign are skipped.
    const ui::Lines lines{day(" 1/ 5/99", {{1, 284}}), " 1/ 6/99 28XX00", " 1/ 7/99", "",
                          day(" 1/ 8/99", {{1, 284.5}})};
    EXPECT_EQ((ui::Lines{" 1/ 8/99 Sun"}), search(lines, 284, "Sun"));
}

TEST(DateSearch, EveryYearInFileOrderAndOddCells) {
    ui::Lines lines = sunJanuary(1998, 6);
    for (std::string_view line : sunJanuary(1999, 6)) if (line != kDailyHeader) lines.add(line);
    lines.add(" 1/ 1/00 45Ar70");  // 46.1667 as the cell rule reads it
    lines.add(" 1/ 2/00 -5Ar30");  // -4.5, whose whole degrees are -4
    EXPECT_EQ((ui::Lines{" 1/ 5/98 Sun", " 1/ 6/98 Sun", " 1/ 5/99 Sun", " 1/ 6/99 Sun"}),
              search(lines, 285, "Sun"));
    EXPECT_EQ((ui::Lines{" 1/ 1/00 Sun"}), search(lines, 45, "Sun"));
    EXPECT_EQ((ui::Lines{" 1/ 2/00 Sun"}), search(lines, -3.5, "Sun"));
}

}  // namespace
}  // namespace ephemeris
