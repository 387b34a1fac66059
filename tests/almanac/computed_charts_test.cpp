#include "almanac/computed_charts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "almanac/chart_writer.h"
#include "almanac/sky.h"
#include "dial/chart_file.h"
#include "zodiac/zodiac.h"

namespace almanac {
namespace {

constexpr double kMinute = 1 / 60.0;

double arc(double a, double b) { return std::remainder(a - b, 360.0); }

ui::Lines withLine(const ui::Lines& lines, std::size_t index, const std::string& text) {
    std::vector<std::string> items = lines.items();
    items.at(index) = text;
    return ui::Lines(items);
}

ChartRequest natalRequest(Date date, int minute, int zone, double lat, double lon) {
    ChartRequest r;
    r.name = "Natal";
    r.date = date;
    r.minuteOfDay = minute;
    r.zoneMinutes = zone;
    r.latitude = lat;
    r.longitude = lon;
    return r;
}

// Born 7 May 1982, 11:17 at -04:00 in New Berlin, New York.
ui::Lines natal() { return chartFile(natalRequest({1982, 5, 7}, 11 * 60 + 17, -240, 42.6167, -75.3333)); }

// Every factor of a chart: the eleven bodies, then the Ascendant and the Midheaven.
std::array<double, 13> factors(const ui::Lines& chart) {
    std::array<double, 13> f{};
    for (int p = 1; p <= 11; ++p) f[p - 1] = dial::bodyPosition(chart, p);
    f[11] = dial::ascendant(chart);
    f[12] = dial::midheaven(chart);
    return f;
}

TEST(ComputedCharts, TheHeaderGivesTheMomentAndPlaceBack) {
    const ui::Lines chart = natal();
    const auto moment = chartMoment(chart);
    ASSERT_TRUE(moment);
    EXPECT_NEAR(julianDay({1982, 5, 7}, 15 * 60 + 17, 0), moment->jdUt, 1e-9);
    EXPECT_NEAR(42.6167, moment->latitude, 1e-9);
    EXPECT_NEAR(-75.3333, moment->longitude, 1e-9);

    EXPECT_EQ(NodeKind::Mean, moment->node);

    // A chart of the true Node progresses its true Node; an older chart, without the Node said,
    // holds the mean Node.
    ChartRequest trueNode = natalRequest({1982, 5, 7}, 11 * 60 + 17, -240, 42.6167, -75.3333);
    trueNode.node = NodeKind::True;
    const ui::Lines withTrue = chartFile(trueNode);
    EXPECT_EQ(NodeKind::True, chartMoment(withTrue)->node);
    const Progressed p = progressedChart(withTrue, "x", Progression::Secondary, {2000, 1, 1});
    EXPECT_EQ("Place 42.6167 N, 75.3333 W; true Node", p.chart[2]);
    EXPECT_NEAR(0, arc(dial::bodyPosition(p.chart, 11), longitude(Body::TrueNode, p.progressedJd)),
                0.5 * kMinute + 1e-9);
    const auto older = chartPlace(withLine(chart, 2, "Place 42.6167 N, 75.3333 W"));
    ASSERT_TRUE(older);
    EXPECT_EQ(NodeKind::Mean, older->node);

    // A place with its name before the coordinates, as the library's charts give it.
    const auto named =
        chartPlace(withLine(chart, 2, "Place Hamburg, Germany, 53.5507 N, 9.9930 E; true Node"));
    ASSERT_TRUE(named);
    EXPECT_NEAR(53.5507, named->latitude, 1e-9);
    EXPECT_NEAR(9.9930, named->longitude, 1e-9);
    EXPECT_EQ(NodeKind::True, named->node);

    // A hand-made chart says neither; a place alone is still a place.
    ui::Lines handMade = withLine(chart, 1, "born in the morning");
    EXPECT_FALSE(chartMoment(handMade));
    EXPECT_TRUE(chartPlace(handMade));
    for (const char* place : {"Place 42.6167 N 75.3333 W", "Place 91.0000 N, 75.3333 W",
                              "Place 42.6167 E, 75.3333 W", "Place", "42.6167 N, 75.3333 W",
                              "Place 42.6167 N, 75.3333 W; some Node", "Place , 75.3333 W",
                              "Place x42.6167 N, 75.3333 W"}) {
        EXPECT_FALSE(chartPlace(withLine(handMade, 2, place))) << place;
    }
}

// The transits are the daily positions of the moment, within the rounding of the minute.
TEST(ComputedCharts, TransitsAreThePositionsOfTheMoment) {
    const TransitRequest r{{2026, 12, 25}, 14 * 60 + 23, 60, 52.52, 13.405};
    const ui::Lines chart = transitChart(r);
    EXPECT_EQ("Transits for 2026-12-25 14:23 +01:00", chart[0]);
    EXPECT_EQ("transits-2026-12-25-1423.chf", transitFileName(r));
    ASSERT_TRUE(isChart(chart));
    const double jd = julianDay(r.date, r.minuteOfDay, r.zoneMinutes);
    for (int p = 1; p <= 11; ++p)
        EXPECT_NEAR(0, arc(dial::bodyPosition(chart, p), longitude(static_cast<Body>(p), jd)),
                    0.5 * kMinute + 1e-9)
            << p;
    const auto moment = chartMoment(chart);
    ASSERT_TRUE(moment);
    EXPECT_NEAR(jd, moment->jdUt, 1e-9);
    EXPECT_THROW(transitChart({{9000, 1, 1}, 0, 0, 0, 0}), SkyError);
}

// A worked example (starfish-astrologie.de, "Progressionen"): born 1 January 1950 at 13:00 in
// Berlin, the progressions for the 25th birthday are the chart of 26 January 1950 at 13:00.
// And one of the tarotforum.net thread "2nd'y Prog'ns: Calculation & Technical": at 30 the
// progressed day is 30 days after birth.
TEST(ComputedCharts, TheProgressedMomentIsADayForAYear) {
    const double birth = julianDay({1950, 1, 1}, 13 * 60, 60);
    const double progressed = progressedMoment(birth, targetMoment(birth, {1975, 1, 1}));
    EXPECT_NEAR(julianDay({1950, 1, 26}, 13 * 60, 60), progressed, 1.0 / 1440);

    const double other = julianDay({1990, 6, 15}, 8 * 60, 0);
    EXPECT_NEAR(other + 30, progressedMoment(other, other + 30 * kTropicalYear), 1e-9);
    EXPECT_NEAR(other, progressedMoment(other, other), 1e-12);
    // The target day at the birth's clock time.
    EXPECT_NEAR(julianDay({2020, 3, 1}, 8 * 60, 0), targetMoment(other, {2020, 3, 1}), 1e-9);
}

// The progressed Sun moves between about 0 57' (early July) and 1 01' (early January) a year.
TEST(ComputedCharts, TheProgressedSunMovesAboutADegreeAYear) {
    const Date births[] = {{1950, 1, 3}, {1960, 4, 1}, {1970, 7, 4}, {1985, 10, 1}, {2001, 12, 30}};
    for (const Date& b : births) {
        const ui::Lines chart = chartFile(natalRequest(b, 12 * 60, 0, 48.85, 2.35));
        const Date nextYear{b.year + 1, b.month, b.day};
        const Progressed p = progressedChart(chart, "Natal", Progression::Secondary, nextYear);
        const double moved = arc(dial::bodyPosition(p.chart, 1), dial::bodyPosition(chart, 1));
        EXPECT_GE(moved, 57 * kMinute - kMinute) << isoDate(b);
        EXPECT_LE(moved, 61.2 * kMinute + kMinute) << isoDate(b);
        EXPECT_NEAR(p.arc, moved, kMinute) << isoDate(b);
        EXPECT_NEAR(1.0, p.age, 0.01) << isoDate(b);
    }
}

// Solar arc directions move every factor, the Node and the angles too, by the one arc.
TEST(ComputedCharts, TheSolarArcIsTheSameForEveryFactor) {
    const ui::Lines chart = natal();
    for (const Date& target : {Date{1992, 5, 7}, Date{2026, 12, 25}, Date{2060, 1, 1}}) {
        const Progressed p = progressedChart(chart, "Natal", Progression::SolarArc, target);
        const auto from = factors(chart), to = factors(p.chart);
        for (std::size_t i = 0; i < from.size(); ++i)
            EXPECT_NEAR(0, arc(to[i], from[i] + p.arc), 0.5 * kMinute + 1e-9)
                << isoDate(target) << " factor " << i;
        // About a degree a year of life.
        EXPECT_NEAR(p.age, p.arc, 0.05 * p.age) << isoDate(target);
    }
}

// Secondary progressions: the bodies of the progressed day; the Midheaven moved by the solar
// arc in right ascension, and the Ascendant that goes with it at the birth's latitude.
TEST(ComputedCharts, SecondaryAnglesMoveByTheSolarArcInRightAscension) {
    const ui::Lines chart = natal();
    const Progressed p = progressedChart(chart, "Natal", Progression::Secondary, {2026, 12, 25});
    for (int b = 1; b <= 11; ++b)
        EXPECT_NEAR(0, arc(dial::bodyPosition(p.chart, b),
                           longitude(static_cast<Body>(b), p.progressedJd)),
                    0.5 * kMinute + 1e-9)
            << b;
    // The right ascension of a point of the ecliptic, at the obliquity of these years.
    const double e = 23.4393 * M_PI / 180;
    auto ra = [e](double lon) {
        const double l = lon * M_PI / 180;
        return std::atan2(std::sin(l) * std::cos(e), std::cos(l)) * 180 / M_PI;
    };
    const double birth = chartMoment(chart)->jdUt;
    const double sunArc = arc(rightAscension(Body::Sun, p.progressedJd), rightAscension(Body::Sun, birth));
    EXPECT_NEAR(0, arc(ra(dial::midheaven(p.chart)) - ra(dial::midheaven(chart)), sunArc),
                1.5 * kMinute);
    // The Ascendant is that of the directed Midheaven's ARMC, not the quotidian one.
    const Angles want = anglesOfArmc(armc(birth, -75.3333) + sunArc, 42.6167, p.progressedJd);
    EXPECT_NEAR(0, arc(dial::ascendant(p.chart), want.ascendant), 0.5 * kMinute + 1e-9);
    EXPECT_NE(zodiac::Round(angles(p.progressedJd, 42.6167, -75.3333).ascendant),
              zodiac::Round(dial::ascendant(p.chart)));
    EXPECT_EQ("Natal: Secondary progressions (angles by solar arc in right ascension) for "
              "2026-12-25",
              p.chart[0]);
    EXPECT_EQ("Natal-secondary-2026-12-25.prg",
              progressedFileName("Natal", Progression::Secondary, {2026, 12, 25}));
    EXPECT_EQ("Natal-solar-arc-2026-12-25.prg",
              progressedFileName("Natal", Progression::SolarArc, {2026, 12, 25}));
    // A progressed chart is no natal chart: its second line gives no moment of birth.
    EXPECT_FALSE(chartMoment(p.chart));
}

// An age of 0 gives the natal chart back, by either method.
TEST(ComputedCharts, AgeZeroGivesTheNatalChart) {
    const ui::Lines chart = natal();
    for (Progression method : {Progression::Secondary, Progression::SolarArc}) {
        const Progressed p = progressedChart(chart, "Natal", method, {1982, 5, 7});
        EXPECT_EQ(0, p.age);
        EXPECT_EQ(0, p.arc);
        for (std::size_t line = 3; line < 14; ++line)
            EXPECT_EQ(chart[line], p.chart[line]) << methodName(method) << " line " << line + 1;
    }
}

TEST(ComputedCharts, BadInputIsRefusedWithWhatIsWrong) {
    const ui::Lines chart = natal();
    const struct {
        ui::Lines natal;
        Date target;
        const char* says;
    } cases[] = {
        {chart, {1982, 5, 6}, "must not lie before the birth"},
        {ui::Lines{}, {2000, 1, 1}, "is not a chart file"},
        {withLine(chart, 6, "Venu: somewhere"), {2000, 1, 1},
         "is not a chart file"},
        {withLine(chart, 1, "7 May 1982"), {2000, 1, 1},
         "does not give its moment of birth"},
    };
    for (const auto& c : cases) {
        for (Progression method : {Progression::Secondary, Progression::SolarArc}) {
            try {
                progressedChart(c.natal, "Natal", method, c.target);
                ADD_FAILURE() << c.says;
            } catch (const ProgressionError& e) {
                EXPECT_NE(std::string::npos, std::string(e.what()).find(c.says)) << e.what();
            }
        }
    }
    // A moment outside the ephemeris.
    const ui::Lines late =
        withLine(chart, 1, "1 January 8999, 12:00 at +00:00 (8999-01-01 12:00 UT)");
    for (Progression method : {Progression::Secondary, Progression::SolarArc})
        EXPECT_THROW(progressedChart(late, "Late", method, {9000, 1, 1}), SkyError);
}

}  // namespace
}  // namespace almanac
