#include "picture/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <cmath>
#include <string>
#include <vector>

namespace picture {
namespace {

TEST(Angle, LongitudeTimesHarmonicAroundTheCircle) {
    struct Case {
        double longitude;
        int harmonic;
        double want;
    } cases[] = {
        {15, 4, 60},    {105, 4, 60},  {195, 4, 60},  {90, 4, 0},       {359.5, 1, 359.5},
        {-10, 1, 350},  {22.5, 16, 0}, {400, 1, 40},  {15.25, 32, 128}, {0, 0, 0},  // H 0 drawn as 1
        {10, 0, 10},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.want, angleOf(c.longitude, c.harmonic), 1e-9) << c.longitude << " H" << c.harmonic;
    EXPECT_DOUBLE_EQ(90, dialSpan(4));
    EXPECT_DOUBLE_EQ(11.25, dialSpan(32));
}

TEST(Angle, SignedTurnTakesTheShorterWay) {
    EXPECT_DOUBLE_EQ(10, angleDifference(350, 0));
    EXPECT_DOUBLE_EQ(-10, angleDifference(0, 350));
    EXPECT_DOUBLE_EQ(180, angleDifference(0, 180));
    EXPECT_DOUBLE_EQ(0, angleDifference(720, 0));
    EXPECT_DOUBLE_EQ(5, angleDistance(358, 3));
}

TEST(PointerBack, AngleToWholeDialPositionWithTheWrapAt360) {
    struct Case {
        double angle;
        int harmonic;
        double position;
        long long want;
    } cases[] = {
        {10, 1, 0, 10},
        {350, 1, 0, 350},     // back past 0
        {1, 1, 359, 1},       // on past 360
        {0, 1, 359, 0},       // 360 wraps to 0, as +Degree does
        {0, 1, 360, 360},     // no turn: the dial stays at 360
        {1, 1, 360, 1},
        {359, 1, 360, 359},
        {120, 4, 200, 210},   // the same lap of the zodiac as before
        {352, 4, 0, 358},
        {4, 4, 359, 1},
        {352, 32, 10, 11},    // one degree of longitude is 32 of the circle
        {140, 32, 15.3833, 16},
        {132, 32, 15.3833, 15},
        {100, 1, 500, 100},   // a position off the circle, taken from a file
        {0, 0, 20, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, positionForAngle(c.angle, c.harmonic, c.position))
            << "angle " << c.angle << " H" << c.harmonic << " from " << c.position;
}

TEST(PointerBack, EveryWholePositionComesBackFromItsOwnAngle) {
    for (int h : {1, 3, 4, 7, 16, 32})
        for (int p = 0; p < 360; ++p)
            ASSERT_EQ(p, positionForAngle(angleOf(p, h), h, p + 0.3)) << "H" << h << " at " << p;
}

TEST(Step, AsTheDegreeButtons) {
    struct Case {
        double position;
        int step;
        long long want;
    } cases[] = {{15, 1, 16},  {359, 1, 0},     {0, -1, 359},   {15.3833, 1, 16},
                 {20.5, 1, 21}, {360, 1, 1},     {0.5, -1, 359}, {10, -1, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(c.want, stepPosition(c.position, c.step)) << c.position << " " << c.step;
}

TEST(ListingPoints, AsTheListingComparesThem) {
    struct Case {
        double position;
        int harmonic;
        std::vector<double> want;
    } cases[] = {
        {0, 16, {0, 22, 45, 68, 90, 112, 135, 158, 180, 202, 225, 248, 270, 292, 315, 338}},
        {10, 3, {10, 130, 250}},
        {29.6, 1, {30}},
        {360, 1, {360}},
        {15.5, 4, {16, 106, 196, 286}},
        {14.5, 4, {14, 104, 194, 284}},
        {0, 0, {}},
        {0, -3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, listingPoints(c.position, c.harmonic)) << c.position << " H" << c.harmonic;
    EXPECT_EQ(51, listingPoints(0, 7)[1]);
    EXPECT_EQ(210, listingPoints(4, 7)[4]);  // 209.71 compares as 210
}

TEST(ListingPoints, HitsRoundHalvesToEven) {
    const std::vector<double> at15 = {15}, at16 = {16}, at360 = {360}, at0 = {0};
    EXPECT_FALSE(isHit(14.5, at15));
    EXPECT_TRUE(isHit(14.51, at15));
    EXPECT_TRUE(isHit(15.49, at15));
    EXPECT_FALSE(isHit(15.5, at15));
    EXPECT_TRUE(isHit(15.5, at16));
    EXPECT_TRUE(isHit(16.5, at16));
    EXPECT_TRUE(isHit(359.6, at360));
    EXPECT_FALSE(isHit(0.3, at360));
    EXPECT_TRUE(isHit(0.3, at0));
    EXPECT_FALSE(isHit(359.6, at0));
}

TEST(Ticks, TheSpanOfTheDialSuggestsThem) {
    struct Case {
        int harmonic;
        double tick, label;
        std::size_t ticks, labels;
        const char* lastLabel;
    } cases[] = {
        {1, 1, 30, 360, 12, "Pis"},
        {2, 1, 10, 180, 18, "170°"},
        {4, 1, 5, 90, 18, "85°"},
        {7, 0.5, 5, 103, 10, "45°"},  // 50 would stand on top of the 0
        {8, 0.5, 2, 90, 23, "44°"},
        {16, 0.25, 1, 90, 23, "22°"},
        {32, 0.25, 1, 45, 11, "10°"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("H" + std::to_string(c.harmonic));
        EXPECT_EQ(c.tick, tickStep(c.harmonic));
        EXPECT_EQ(c.label, labelStep(c.harmonic));
        const std::vector<Tick> ticks = degreeTicks(c.harmonic);
        const std::vector<DegreeLabel> labels = degreeLabels(c.harmonic);
        EXPECT_EQ(c.ticks, ticks.size());
        ASSERT_EQ(c.labels, labels.size());
        EXPECT_EQ(c.lastLabel, labels.back().text);
        for (const Tick& t : ticks) {
            EXPECT_LT(t.longitude, dialSpan(c.harmonic));
            EXPECT_NEAR(angleOf(t.longitude, c.harmonic), t.angle, 1e-9);
        }
    }
}

TEST(Ticks, HarmonicFourAndOne) {
    const std::vector<Tick> h4 = degreeTicks(4);
    EXPECT_EQ(2, h4[0].level);
    EXPECT_EQ(0, h4[1].level);
    EXPECT_EQ(2, h4[5].level);
    EXPECT_DOUBLE_EQ(20, h4[5].angle);
    EXPECT_EQ("5°", degreeLabels(4)[1].text);

    const std::vector<Tick> h1 = degreeTicks(1);
    EXPECT_EQ(2, h1[30].level);
    EXPECT_EQ(1, h1[10].level);
    EXPECT_EQ(1, h1[5].level);
    EXPECT_EQ(0, h1[6].level);
    const std::vector<DegreeLabel> signs = degreeLabels(1);
    EXPECT_EQ("Ari", signs[0].text);
    EXPECT_EQ(0, signs[0].sign);
    EXPECT_DOUBLE_EQ(15, signs[0].angle);
    EXPECT_EQ(11, signs[11].sign);
    EXPECT_DOUBLE_EQ(345, signs[11].angle);
}

TEST(Bins, WholeDegreeOfTheDial) {
    struct Case {
        double longitude;
        int harmonic;
        long long want;
    } cases[] = {
        {15.2, 4, 15}, {105.1, 4, 15}, {14.4, 4, 14}, {89.7, 4, 0},  {359.6, 1, 0},
        {359.4, 1, 359}, {50.4, 7, 50}, {50.6, 7, 0},  {-0.4, 1, 0}, {-10, 1, 350},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, dialBin(c.longitude, c.harmonic)) << c.longitude << " H" << c.harmonic;
}

// Angles and bins are worked out for every mark of a file without fmod; they must be fmod's
// to the bit, or marks would stack and hit differently from the rule.
TEST(Bins, AnglesAndBinsAreFmodsToTheBit) {
    const auto angleByFmod = [](double longitude, int h) {
        double a = std::fmod(longitude * h, 360.0);
        if (a < 0) a += 360.0;
        return a >= 360.0 ? 0.0 : a;
    };
    const auto binByFmod = [](double longitude, int h) {
        const double span = 360.0 / h;
        double d = std::fmod(longitude, span);
        if (d < 0) d += span;
        const double bin = std::floor(d + 0.5);
        return bin + 0.5 > span ? 0LL : static_cast<long long>(bin);
    };
    std::vector<double> longitudes;
    for (int sign = 0; sign < 12; ++sign)  // every minute as a midpoint line writes it
        for (int d = 0; d < 100; d += (d < 31 ? 1 : 17))
            for (int m = 0; m < 100; m += (m < 61 ? 1 : 13)) longitudes.push_back((d + m / 60.0) + 30.0 * sign);
    for (double x : {1e-300, 0.5, 359.99999999999994, 360.0, 720.5, 1e6 + 0.25, 99999999999.5})
        longitudes.push_back(x);
    for (int h = 1; h <= 32; ++h) {
        const double span = 360.0 / h;
        std::vector<double> cases = longitudes;
        for (int k = 1; k <= 3 * h; ++k)  // at the ends of the dial's spans and just beside them
            for (double x : {k * span, k * span - 0.5}) {
                cases.push_back(x);
                cases.push_back(std::nextafter(x, 0.0));
                cases.push_back(std::nextafter(x, 1e9));
            }
        for (double x : cases) {
            const double a = angleOf(x, h), want = angleByFmod(x, h);
            ASSERT_EQ(0, std::memcmp(&a, &want, sizeof a)) << x << " H" << h;
            ASSERT_EQ(binByFmod(x, h), dialBin(x, h)) << x << " H" << h;
        }
    }
}

TEST(Stacking, MarksOfOneWholeDegreeNeverShareARow) {
    // Three in degree 15 (the hit first, then by angle), one far off, one near in the next degree.
    const std::vector<StackItem> items = {
        {60.8, 15, 1}, {61.2, 15, 0}, {60.4, 15, 1}, {200, 50, 1}, {64.1, 16, 1},
    };
    EXPECT_EQ((std::vector<int>{2, 0, 1, 0, 0}), stackRows(items, 0));
    // Closer than the least separation: the next degree's mark goes up a row.
    EXPECT_EQ((std::vector<int>{2, 0, 1, 0, 3}), stackRows(items, 5));
}

TEST(Stacking, NeighboursAcrossTheTopOfTheCircle) {
    const std::vector<StackItem> items = {{0.5, 0, 1}, {100, 25, 1}, {359.6, 89, 1}};
    EXPECT_EQ((std::vector<int>{0, 0, 0}), stackRows(items, 0));
    EXPECT_EQ((std::vector<int>{0, 0, 1}), stackRows(items, 1.5));
}

TEST(Stacking, ACrowdedDegreeStacksInOrder) {
    std::vector<StackItem> items;
    for (int i = 0; i < 500; ++i) items.push_back({10.0 + i * 0.001, 2, 1});
    const std::vector<int> rows = stackRows(items, 1.5);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(i, rows[static_cast<std::size_t>(i)]);
}

// With a ceiling on the rows, every row below it is the row the full stacking gives, and the
// rest stand on the ceiling.
TEST(Stacking, ACeilingKeepsTheRowsBelowIt) {
    std::vector<StackItem> items;
    std::uint32_t seed = 9;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double angle = (seed >> 8) % 36000 / 100.0;
        items.push_back({angle, static_cast<long long>(angle / 32), 0});
    }
    std::vector<int> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const StackItem &x = items[static_cast<std::size_t>(a)], &y = items[static_cast<std::size_t>(b)];
        return x.bin != y.bin ? x.bin < y.bin : x.angle < y.angle;
    });
    const std::vector<int> full = stackRowsInOrder(items, order, 1.5);
    const std::vector<int> capped = stackRowsInOrder(items, order, 1.5, 20);
    for (std::size_t i = 0; i < items.size(); ++i)
        ASSERT_EQ(full[i] < 20 ? full[i] : 20, capped[i]) << i;
}

TEST(Screen, ZeroAtTheTopCounterClockwise) {
    struct Case {
        double angle, x, y;
    } cases[] = {{0, 0, -100}, {90, -100, 0}, {180, 0, 100}, {270, 100, 0}};
    for (const Case& c : cases) {
        const Vec v = pointAt(c.angle, 100);
        EXPECT_NEAR(c.x, v.x, 1e-9) << c.angle;
        EXPECT_NEAR(c.y, v.y, 1e-9) << c.angle;
        EXPECT_NEAR(c.angle, angleAt(v.x, v.y), 1e-9);
    }
    for (double a = 0; a < 360; a += 7.3) {
        const Vec v = pointAt(a, 37);
        EXPECT_NEAR(a, angleAt(v.x, v.y), 1e-9);
    }
}

}  // namespace
}  // namespace picture
