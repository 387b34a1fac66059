/*
 * Checks the geometry that a scene gets on a surface, and the way back from a pixel to the mark,
 * pointer or rim under it. Most tests fill a dial state, build a scene from it for a position and
 * harmonic, lay that out, and then compare radii, places and counts with each other rather than
 * with recorded pixels. Names need a further step: placeLabels works on a layout already made,
 * with a measure taken from that layout's textSize, so it has to run before labels are read. The
 * mouse lookups then read the same layout.
 */
#include "picture/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dial_fixtures.h"
#include "zodiac/zodiac.h"

namespace picture {
namespace {

// The second name starts after exactly 36 characters, as in a midpoint file's fixed columns, so
// the padding must come before "Moon" is added. Positions are seven characters wide; a one-digit
// degree needs its leading space, as in " 0Lib00".
std::string midpoint(const std::string& position) {
    std::string line = "SuMo: " + position + " Sun";
    line.resize(36, ' ');
    return line + "Moon";
}

using fixtures::chartAt;

TEST(Layout, RingsFromTheCentreOutward) {
    dial::DialState state;
    state.TChart = chartAt(10, 30);
    state.TPChart = chartAt(20, 30);
    state.ChFileSelected = state.PChFileSelected = true;
    const dial::TTransit natal = chartAt(5, 30, true);
    const Scene s = buildScene(state, 0, 4, {&natal, "", "", "", ""});
    const Layout l = layoutScene(s, 10, 20, 400, 300);
    // The centre is the middle of the surface including its offset: 10 + 400 / 2 = 210 across and
    // 20 + 300 / 2 = 170 down. The shorter side, 300, limits the radius to 150.
    EXPECT_DOUBLE_EQ(210, l.cx);
    EXPECT_DOUBLE_EQ(170, l.cy);
    EXPECT_LT(l.midpointInner, l.midpointBase);
    // Glyphs are centred on their ring, so half a glyph is added wherever one could reach into the
    // next ring or past the edge.
    EXPECT_LT(l.midpointBase + l.glyphSize / 2, l.natalRadius);
    EXPECT_LT(l.natalRadius, l.labelRadius);
    EXPECT_LT(l.labelRadius, l.rim);
    EXPECT_LT(l.rim, l.transitBase);
    EXPECT_LT(l.transitBase, l.progressedBase);
    EXPECT_LE(l.progressedBase + l.glyphSize / 2, l.radius);
    EXPECT_LE(l.radius, 150);
    // Without the outer rings the dial takes their room.
    const Layout bare = layoutScene(buildScene(dial::DialState{}, 0, 4), 10, 20, 400, 300);
    EXPECT_GT(bare.rim, l.rim * 1.2);
    EXPECT_LE(bare.rim, bare.radius);
}

TEST(Layout, MarksStandAtTheirAngleAndRow) {
    dial::DialState state;
    // Harmonic 4 folds the circle to 90 degrees: 15 Cancer is 105, which lands on 15 beside 15
    // Aries, while 0 Libra is 180 and lands on 0. This gives one shared stack and one mark
    // standing alone.
    state.Midp.setLines({midpoint("15Ari00"), midpoint("15Can00"), midpoint(" 0Lib00")});
    const Scene s = buildScene(state, 15, 4);
    const Layout l = layoutScene(s, 0, 0, 500, 500);
    ASSERT_EQ(3u, l.at.size());
    for (std::size_t i = 0; i < 3; ++i) {
        const Mark& m = s.marks[i];
        EXPECT_NEAR(m.angle, angleAtPoint(l, l.at[i].x, l.at[i].y), 1e-9);
        // Rows count inward from the base ring, one pitch each, so a mark further up its stack
        // lies nearer the centre.
        EXPECT_NEAR(l.midpointBase - m.row * l.midpointPitch,
                    distanceFromCentre(l, l.at[i].x, l.at[i].y), 1e-9);
        // Asking one pixel to the side shows that the mouse need not be exactly on the mark, yet
        // must still get this mark and not its neighbour in the stack.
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
    // All hundred midpoints belong to one stack, so a single overflow entry must carry the whole
    // hidden count.
    ASSERT_EQ(1u, l.overflows.size());
    EXPECT_EQ(15, l.overflows[0].bin);
    EXPECT_EQ(100 - l.midpointRows, l.overflows[0].count);
    // A hit without room in its stack is not named but counted.
    Layout named = l;
    // Names are placed on a copy, and the hits left out are counted from the untouched layout.
    placeLabels(named, s, estimatedMeasure(named.textSize));
    int hiddenHits = 0;
    for (std::size_t i = 0; i < s.marks.size(); ++i)
        if (s.marks[i].hit && !l.shown[i]) ++hiddenHits;
    // Only a lower bound, because other marks may be counted as unnamed too.
    EXPECT_GE(named.unnamed, hiddenHits);
}

// Midpoints on one pixel are drawn once, with their count for the hover.
TEST(Layout, MarksOnOnePixelAreOneDot) {
    dial::DialState crowd;
    ui::Lines lines;
    for (int i = 0; i < 50; ++i) lines.add(midpoint("15Ari" + std::to_string(10 + i % 40)));
    crowd.Midp.setLines(lines);
    const Scene c = buildScene(crowd, 15, 32);
    const Layout big = layoutScene(c, 0, 0, 600, 600);
    const Layout small = layoutScene(c, 0, 0, 40, 40);
    for (const Layout* l : {&big, &small}) {
        std::size_t shown = 0;
        // Adds one for each midpoint that has room. The range keeps chart marks out, and the sum
        // must equal the dots' counts, so no midpoint is lost or counted twice when dots merge.
        for (std::size_t i = c.firstMidpoint; i < c.endMidpoints; ++i) shown += l->shown[i];
        int counted = 0;
        for (const Dot& d : l->dots) counted += d.count;
        EXPECT_EQ(static_cast<int>(shown), counted);
    }
    // On a tiny surface the rows fall together on fewer pixels.
    EXPECT_LT(small.dots.size(), small.dots.empty() ? 1u : static_cast<std::size_t>(small.midpointRows) * 2);
    bool shared = false;
    for (const Dot& d : small.dots) shared = shared || marksAtPlaceOf(small, d.first) > 1;
    EXPECT_TRUE(shared);
}

TEST(Layout, GlyphsSpreadApartAndStayNearTheirPlace) {
    struct Case {
        std::vector<double> angles;
        double gap;
    } cases[] = {
        {{10, 10, 10}, 6},
        {{358, 0, 2, 180}, 5},
        {{0, 30, 60}, 5},
        {std::vector<double>(40, 100), 12},  // more than the circle holds: the gap shrinks
    };
    for (const Case& c : cases) {
        const std::vector<double> spread = spreadAngles(c.angles, c.gap);
        ASSERT_EQ(c.angles.size(), spread.size());
        // Forty glyphs 12 degrees apart would need 480 degrees, so the gap to expect there is 360
        // / 40 = 9. The other cases keep the gap they ask for.
        const double gap = std::min(c.gap, 360.0 / static_cast<double>(c.angles.size()));
        for (std::size_t i = 0; i < spread.size(); ++i)
            for (std::size_t j = i + 1; j < spread.size(); ++j)
                EXPECT_GE(angleDistance(spread[i], spread[j]), gap - 1e-6) << i << " " << j;
    }
    EXPECT_EQ((std::vector<double>{0, 30, 60}), spreadAngles({0, 30, 60}, 5));  // apart: unmoved
    const std::vector<double> three = spreadAngles({10, 10, 10}, 6);
    EXPECT_NEAR(10, (three[0] + three[1] + three[2]) / 3, 1e-9);  // centred on their place
}

// The fullest dial of one chart at every harmonic of the table: no two labels overlap, nor a
// label and a glyph or the tree; no two glyphs overlap; a sparse dial is named.
TEST(Layout, LabelsNeverOverlapWithAllRingsFull) {
    const dial::TTransit natal = chartAt(353.4, 97.1, true);
    const ui::Lines lines = fixtures::factorMidpoints(natal);
    // Thirteen factors give 13 * 12 / 2 = 78 pairs.
    ASSERT_EQ(78u, lines.size());
    dial::DialState state;
    state.Midp.setLines(lines);
    state.TChart = chartAt(40, 3.3);
    state.TPChart = chartAt(95, 41);
    state.ChFileSelected = state.PChFileSelected = true;
    for (int harmonic : {1, 4, 8, 16, 32}) {
        for (double at : {0.0, 23.0, 181.0}) {
            SCOPED_TRACE("H" + std::to_string(harmonic) + " at " + std::to_string(at));
            const Scene s = buildScene(state, at, harmonic, {&natal, "n.chf", "n.mxf", "t.chf", "p.prg"});
            ASSERT_EQ(13u + 78u + 22u, s.marks.size());
            Layout l = layoutScene(s, 0, 0, 520, 520);
            placeLabels(l, s, estimatedMeasure(l.textSize));
            std::vector<Box> glyphs;
            for (int g : l.glyphs) glyphs.push_back(glyphBox(l, g));
            // The 13 natal and 22 outer marks are glyphs; the 78 midpoints are drawn as dots and
            // are not among them.
            ASSERT_EQ(35u, glyphs.size());
            for (std::size_t i = 0; i < glyphs.size(); ++i)
                for (std::size_t j = i + 1; j < glyphs.size(); ++j)
                    EXPECT_FALSE(glyphs[i].intersects(glyphs[j])) << "glyphs " << i << " " << j;
            for (std::size_t i = 0; i < l.labels.size(); ++i) {
                const Box& a = l.labels[i].box;
                EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= 520 && a.y + a.h <= 520);
                for (std::size_t j = i + 1; j < l.labels.size(); ++j)
                    EXPECT_FALSE(a.intersects(l.labels[j].box))
                        << l.labels[i].text << " and " << l.labels[j].text;
                for (const Box& g : glyphs) EXPECT_FALSE(a.intersects(g)) << l.labels[i].text;
                // The tree's box counts only when the tree has lines.
                if (!l.tree.empty()) { EXPECT_FALSE(a.intersects(l.treeBox)) << l.labels[i].text; }
            }
            // Without this the overlap checks could pass merely because hardly any label was
            // placed.
            if (harmonic == 1) { EXPECT_GT(l.labels.size(), 20u); }
        }
    }
}

TEST(Layout, TheMouseFindsLabelsGlyphsAndDots) {
    dial::DialState state;
    state.Midp.setLines({midpoint("15Ari00"), midpoint(" 3Gem00")});
    state.TChart = chartAt(100, 30);
    state.ChFileSelected = true;
    const Scene s = buildScene(state, 15, 1);
    Layout l = layoutScene(s, 0, 0, 500, 500);
    placeLabels(l, s, estimatedMeasure(l.textSize));
    ASSERT_FALSE(l.labels.empty());
    const Label& label = l.labels[0];
    EXPECT_EQ(label.mark, markAt(s, l, label.box.x + label.box.w / 2, label.box.y + label.box.h / 2));
    for (int g : l.glyphs) {
        const Vec& v = l.at[static_cast<std::size_t>(g)];
        EXPECT_EQ(g, markAt(s, l, v.x + 1, v.y));
    }
    EXPECT_EQ(1, marksAtPlaceOf(l, l.glyphs[0]));
}


TEST(Layout, PointerAndRimAreWhereAClickTurnsTheDial) {
    const Scene s = buildScene(dial::DialState{}, 30, 4);  // pointer at 120 degrees
    const Layout l = layoutScene(s, 0, 0, 400, 400);
    // pointAt gives an offset from the centre, so the centre is added before each lookup. The
    // point at 300 lies opposite 120 and shows that the pointer reaches to one side only.
    const Vec onIt = pointAt(120, l.radius * 0.4), across = pointAt(300, l.radius * 0.4);
    EXPECT_TRUE(onPointer(s, l, l.cx + onIt.x, l.cy + onIt.y));
    EXPECT_FALSE(onPointer(s, l, l.cx + across.x, l.cy + across.y));
    const Vec beside = pointAt(126, l.radius * 0.4);
    EXPECT_FALSE(onPointer(s, l, l.cx + beside.x, l.cy + beside.y));

    // The rim's band starts just outside the midpoint base and includes the outer radius itself.
    // Radii are fractions of the dial's radius, so the check holds at other sizes.
    for (double r : {l.midpointBase / l.radius + 0.05, l.rim / l.radius, 1.0}) {
        const Vec v = pointAt(10, l.radius * r);
        EXPECT_TRUE(onRim(l, l.cx + v.x, l.cy + v.y)) << r;
    }
    // The centre, a place well inside the midpoint stacks and one beyond the dial must all be
    // refused.
    for (double r : {0.0, l.midpointBase / l.radius - 0.1, 1.1}) {
        const Vec v = pointAt(10, l.radius * r);
        EXPECT_FALSE(onRim(l, l.cx + v.x, l.cy + v.y)) << r;
    }
}

}  // namespace
}  // namespace picture
