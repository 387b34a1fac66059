#include "almanac/chart_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "almanac/sky.h"
#include "dial/chart_file.h"
#include "dial/midpoint_file.h"
#include "dial/midpoint_writer.h"
#include "zodiac/zodiac.h"

namespace almanac {
namespace {

// A published chart: born 7 May 1982 at 11:17 am daylight time (UT - 4 h) in New Berlin, New
// York, 42N37 75W20; its Ascendant is 5 Leo 09 (trans4mind.com, "Astrology: Calculating the
// Ascendant").
ChartRequest published() {
    ChartRequest r;
    r.name = "Mary";
    r.date = {1982, 5, 7};
    r.minuteOfDay = 11 * 60 + 17;
    r.zoneMinutes = -4 * 60;
    r.latitude = 42 + 37 / 60.0;
    r.longitude = -(75 + 20 / 60.0);
    return r;
}

TEST(ChartWriter, ThePublishedAscendant) {
    const dial::TTransit chart = chartFile(published());
    EXPECT_EQ(" 5Leo09", ui::chars(chart.at(3), 72, 78));
    EXPECT_NEAR(125 + 9 / 60.0, dial::ascendant(chart), 1e-9);
}

// The chart file read by the chart file readers: three header lines, the bodies at 7..13 with
// their four-letter names, the Ascendant and Midheaven in the second column of lines 4 and 13.
TEST(ChartWriter, ReadsBackByTheChartFileRules) {
    const ChartRequest r = published();
    const dial::TTransit chart = chartFile(r);
    ASSERT_EQ(14u, chart.size());
    EXPECT_EQ("Mary", chart[0]);
    EXPECT_EQ("7 May 1982, 11:17 at -04:00 (1982-05-07 15:17 UT)", chart[1]);
    EXPECT_EQ("Place 42.6167 N, 75.3333 W; mean Node", chart[2]);
    const double jd = julianDay(r.date, r.minuteOfDay, r.zoneMinutes);
    for (int p = 1; p <= 11; ++p) {
        const std::string_view line = dial::bodyLine(chart, p);
        // "Sun " and the four-letter names, where the Witte window looks for them.
        EXPECT_TRUE(ui::contains(ui::chars(line, 1, 4), zodiac::planet(p).fourLetter)) << line;
        EXPECT_EQ(':', line[4]);
        const double want = longitude(static_cast<Body>(p), jd);
        EXPECT_NEAR(0, std::remainder(dial::bodyPosition(chart, p) - want, 360.0), 0.5 / 60 + 1e-9)
            << line;
        EXPECT_EQ(p == 1 || p == 10 ? 78u : 13u, line.size()) << line;
    }
    EXPECT_EQ("Asc :", ui::chars(chart[3], 66, 70));
    EXPECT_EQ("Mid :", ui::chars(chart[12], 66, 70));
    const Angles a = angles(jd, r.latitude, r.longitude);
    EXPECT_NEAR(0, std::remainder(dial::midheaven(chart) - a.midheaven, 360.0), 0.5 / 60 + 1e-9);

    // Its midpoint file comes from the midpoint writer: 78 midpoints of the 13 factors.
    const ui::Lines mxf = dial::writeMidpoints(chart);
    int midpoints = 0;
    for (std::string_view line : mxf) midpoints += dial::isMidpointLine(line);
    EXPECT_EQ(78, midpoints);
}

// The true Node, when asked for, stands in the Node's line and the third line says so; the
// other bodies are the same.
TEST(ChartWriter, TheTrueNodeWhenAskedFor) {
    ChartRequest r = published();
    const dial::TTransit mean = chartFile(r);
    r.node = NodeKind::True;
    const dial::TTransit truly = chartFile(r);
    EXPECT_EQ("Place 42.6167 N, 75.3333 W; true Node", truly[2]);
    for (int p = 1; p <= 10; ++p) EXPECT_EQ(dial::bodyLine(mean, p), dial::bodyLine(truly, p));
    const double jd = julianDay(r.date, r.minuteOfDay, r.zoneMinutes);
    EXPECT_NEAR(0, std::remainder(dial::bodyPosition(truly, 11) - longitude(Body::TrueNode, jd), 360.0),
                0.5 / 60 + 1e-9);
    EXPECT_NEAR(0, std::remainder(dial::bodyPosition(mean, 11) - longitude(Body::Node, jd), 360.0),
                0.5 / 60 + 1e-9);
    // The two differ by up to about a degree and a half, never by nothing at this moment.
    const double apart = std::abs(std::remainder(
        longitude(Body::TrueNode, jd) - longitude(Body::Node, jd), 360.0));
    EXPECT_GT(apart, 1.0 / 60);
    EXPECT_LT(apart, 2.0);
}

TEST(ChartWriter, SouthAndWestAndRefusedPlaces) {
    EXPECT_EQ("33.9249 S, 18.4241 E", placeText(-33.9249, 18.4241));
    EXPECT_EQ("0.0000 N, 0.0000 E", placeText(0, 0));
    ChartRequest r = published();
    r.latitude = 90;
    EXPECT_THROW(chartFile(r), SkyError);
    r.latitude = 10;
    r.longitude = 181;
    EXPECT_THROW(chartFile(r), SkyError);
}

}  // namespace
}  // namespace almanac

namespace almanac {
namespace {

// A named zone's offset, abbreviation and the place's name go into the header lines; the local
// mean time of the place says so.
TEST(ChartWriter, NamedZoneAndPlaceInTheHeader) {
    ChartRequest r;
    r.name = "Hamburg";
    r.date = {1950, 5, 1};
    r.minuteOfDay = 11 * 60 + 15;
    r.latitude = 53.5507;
    r.longitude = 9.993;
    r.offsetSeconds = 3600;
    r.zoneName = "Europe/Berlin";
    r.zoneAbbreviation = "CET";
    r.placeName = "Hamburg, Germany";
    const ui::Lines chart = chartFile(r);
    EXPECT_EQ("1 May 1950, 11:15 at +01:00 CET Europe/Berlin (1950-05-01 10:15 UT)", chart[1]);
    EXPECT_EQ("Place Hamburg, Germany, 53.5507 N, 9.9930 E; mean Node", chart[2]);
    EXPECT_DOUBLE_EQ(julianDay(r.date, r.minuteOfDay, 60), requestJulianDay(r));

    r.date = {1880, 3, 1};
    r.offsetSeconds = 2398;
    r.placeMeanTime = true;
    r.zoneAbbreviation = "LMT";
    EXPECT_EQ("1 March 1880, 11:15 at +00:39:58 local mean time of the place Europe/Berlin "
              "(1880-03-01 10:35 UT)",
              momentLine(r));
}

}  // namespace
}  // namespace almanac
