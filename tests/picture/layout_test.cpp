#include "picture/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace picture {
namespace {

std::string midpoint(const std::string& position) {
    std::string line = "SuMo: " + position + " Sun";
    line.resize(36, ' ');
    return line + "Moon";
}

TEST(Layout, RingsFromTheCentreOutward) {
    const Scene s = buildScene(dial::DialState{}, 0, 4);
    const Layout l = layoutScene(s, 10, 20, 400, 300);
    EXPECT_DOUBLE_EQ(210, l.cx);
    EXPECT_DOUBLE_EQ(170, l.cy);
    EXPECT_LT(l.midpointInner, l.midpointBase);
    EXPECT_LT(l.midpointBase, l.labelRadius);
    EXPECT_LT(l.labelRadius, l.rim);
    EXPECT_LT(l.rim, l.transitBase);
    EXPECT_LT(l.transitBase + l.bodyPitch, l.progressedBase);
    EXPECT_LE(l.progressedBase + l.bodyPitch, l.radius);
    EXPECT_LE(l.radius, 150);
}

TEST(Layout, MarksStandAtTheirAngleAndRow) {
    dial::DialState state;
    state.Midp.setLines({midpoint("15Ari00"), midpoint("15Can00"), midpoint(" 0Lib00")});
    const Scene s = buildScene(state, 15, 4);
    const Layout l = layoutScene(s, 0, 0, 500, 500);
    ASSERT_EQ(3u, l.at.size());
    for (std::size_t i = 0; i < 3; ++i) {
        const Mark& m = s.marks[i];
        EXPECT_NEAR(m.angle, angleAtPoint(l, l.at[i].x, l.at[i].y), 1e-9);
        EXPECT_NEAR(l.midpointBase - m.row * l.midpointPitch,
                    distanceFromCentre(l, l.at[i].x, l.at[i].y), 1e-9);
        EXPECT_EQ(static_cast<int>(i), markAt(s, l, l.at[i].x + 1, l.at[i].y));
    }
    EXPECT_EQ(-1, markAt(s, l, l.cx, l.cy));
}

TEST(Layout, AFullStackLeavesTheRestOutAndCountsThem) {
    dial::DialState state;
    ui::Lines lines;
    // Ten hits and ninety at 14.5, which rounds to 14: one whole degree of the dial.
    for (int i = 0; i < 100; ++i)
        lines.add(midpoint(i % 10 == 0 ? "15Ari" + std::to_string(10 + i / 10) : "14Ari30"));
    state.Midp.setLines(lines);
    const Scene s = buildScene(state, 15, 4);
    const Layout l = layoutScene(s, 0, 0, 400, 400);
    ASSERT_GT(l.midpointRows, 5);
    EXPECT_EQ(100 - l.midpointRows, l.hidden);
    ASSERT_EQ(1u, l.overflows.size());
    EXPECT_EQ(15, l.overflows[0].bin);
    EXPECT_EQ(100 - l.midpointRows, l.overflows[0].count);
    // The hits took the rows first: every hit is shown.
    for (std::size_t i = 0; i < s.marks.size(); ++i)
        if (s.marks[i].hit) EXPECT_TRUE(l.shown[i]) << i;
}

TEST(Layout, PointerAndRimAreWhereAClickTurnsTheDial) {
    const Scene s = buildScene(dial::DialState{}, 30, 4);  // pointer at 120 degrees
    const Layout l = layoutScene(s, 0, 0, 400, 400);
    const Vec onIt = pointAt(120, l.radius * 0.4), across = pointAt(300, l.radius * 0.4);
    EXPECT_TRUE(onPointer(s, l, l.cx + onIt.x, l.cy + onIt.y));
    EXPECT_FALSE(onPointer(s, l, l.cx + across.x, l.cy + across.y));
    const Vec beside = pointAt(126, l.radius * 0.4);
    EXPECT_FALSE(onPointer(s, l, l.cx + beside.x, l.cy + beside.y));

    for (double r : {0.65, 0.72, 0.9, 1.0}) {
        const Vec v = pointAt(10, l.radius * r);
        EXPECT_TRUE(onRim(l, l.cx + v.x, l.cy + v.y)) << r;
    }
    for (double r : {0.0, 0.3, 1.1}) {
        const Vec v = pointAt(10, l.radius * r);
        EXPECT_FALSE(onRim(l, l.cx + v.x, l.cy + v.y)) << r;
    }
}

}  // namespace
}  // namespace picture
