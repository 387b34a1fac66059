/*
 * Parses the first three lines of a chart file, name, moment and place, into a header and checks
 * the fields one by one. Lines in the program's own form fill in date, time, offset, zone and
 * coordinates. Other lines leave those values unset, and the date text then falls back on the line
 * itself.
 */
#include "library/chart_header.h"

#include <gtest/gtest.h>

namespace library {
namespace {

TEST(ChartHeader, ReadsWhatTheProgramWrites) {
    const ChartHeader h =
        readHeader("Hamburg 1950", "1 May 1950, 11:15 at +01:00 CET Europe/Berlin (1950-05-01 10:15 UT)",
                   "Place Hamburg, Germany, 53.5507 N, 9.9930 E; mean Node");
    EXPECT_EQ("Hamburg 1950", h.name);
    ASSERT_TRUE(h.date);
    EXPECT_EQ((almanac::Date{1950, 5, 1}), *h.date);
    EXPECT_EQ(11 * 60 + 15, h.minuteOfDay);
    EXPECT_EQ(3600, h.offsetSeconds.value_or(0));
    EXPECT_EQ("CET", h.abbreviation);
    EXPECT_EQ("Europe/Berlin", h.zoneName);
    // The name of the place has a comma of its own, so it ends where the coordinates begin and not
    // at the first comma.
    EXPECT_EQ("Hamburg, Germany", h.placeName);
    EXPECT_DOUBLE_EQ(53.5507, h.latitude.value_or(0));
    EXPECT_DOUBLE_EQ(9.993, h.longitude.value_or(0));
    EXPECT_EQ("1950-05-01", headerDate(h));
    EXPECT_EQ("11:15", headerTime(h));
}

TEST(ChartHeader, OtherFormsAndForeignLines) {
    // The optional values are compared through value_or() with a number outside their range, so a
    // single comparison covers both a wrong value and one that should be absent.
    struct Case {
        const char* line2;
        const char* line3;
        int offset;  // -99999: none
        const char* zone;
        bool meanTime;
        double longitude;  // 999: none
    } cases[] = {
        {"7 May 1982, 11:17 at -04:00 (1982-05-07 15:17 UT)", "Place 42.6167 N, 75.3333 W",
         -4 * 3600, "", false, -75.3333},
        {"1 March 1880, 11:15 at +00:39:58 local mean time of the place Europe/Berlin "
         "(1880-03-01 10:35 UT)",
         "Place 53.5500 S, 9.9930 E; mean Node", 2398, "Europe/Berlin", true, 9.993},
        {"01.01.2000 12:00", "", -99999, "", false, 999},
        {"", "Place Somewhere", -99999, "", false, 999},
        {"31 February 2000, 12:00 at +01:00 (x)", "Place 91.0 X, 1.0 E", -99999, "", false, 999},
    };
    // West is negative, so "75.3333 W" gives -75.3333, and an offset of 39 minutes and 58 seconds
    // is 39 * 60 + 58 = 2398. In the last row the date does not exist and "X" is no direction, so
    // even the well-formed offset and longitude beside them are not taken.
    for (const Case& c : cases) {
        const ChartHeader h = readHeader("x", c.line2, c.line3);
        SCOPED_TRACE(c.line2);
        EXPECT_EQ(c.offset, h.offsetSeconds.value_or(-99999));
        EXPECT_EQ(c.zone, h.zoneName);
        EXPECT_EQ(c.meanTime, h.placeMeanTime);
        EXPECT_DOUBLE_EQ(c.longitude, h.longitude.value_or(999));
    }
    // What is not the program's form is shown as it stands.
    const ChartHeader foreign = readHeader("x", "01.01.2000 12:00", "");
    EXPECT_EQ("01.01.2000 12:00", headerDate(foreign));
    // The whole foreign line is already given as the date, so the time stays empty and "12:00" is
    // not shown twice.
    EXPECT_EQ("", headerTime(foreign));
}

}  // namespace
}  // namespace library
