#include "ephemeris/pair_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ephemeris_fixtures.h"

namespace ephemeris {
namespace {

using namespace ephemeris::testing;

const std::string kSunMoon = midpoint("15Ari23");                        // 15.38
const std::string kSunMoonToo = midpoint("10Can36");                     // 100.6
const std::string kMarsVenus = midpoint(" 5Leo00", "Mars", "Venus");     // 125
const std::string kAspect = "Midpoint       20Tau40 Con          Mars";  // 50.67 by mode 1

struct Dial {
    dial::DialState state;
    DialView view;

    Dial(ui::Lines midpoints, double degree, int hn, int scrollBar) {
        state.Midp.setLines(std::move(midpoints));
        state.Midp.degree = degree;
        state.Midp.hn = hn;
        view.scrollBar = scrollBar;
        view.eventListVisible = true;  // every listing then writes its pictures: one per listing
    }
};

TEST(Rotate, StepsAndTheScrollBarThatFollows) {
    struct Case {
        double degree;
        int hn, bar;
        double wantDegree;
        int wantBar, wantListings;
    } cases[] = {
        {300, 4, 300, 30, 30, 2},           // wraps once; the bar's handler lists again
        {15.5, 1, 15, 15.5, 15, 1},         // the bar stays, so does the fraction
        {0, 7, 0, 51, 51, 2},               // listed at 51.43, then at 51
        {51, 7, 51, 102, 102, 2},
        {359, 1, 359, 359, 359, 1},
    };
    for (const Case& c : cases) {
        // A midpoint on every whole degree, 360 too, makes each listing write one picture per
        // point.
        ui::Lines all{midpoint("30Pis00")};
        for (int d = 0; d < 360; ++d) all.add(midpoint(position(d)));
        Dial dial(all, c.degree, c.hn, c.bar);
        rotate(dial.state, dial.view);
        EXPECT_DOUBLE_EQ(c.wantDegree, dial.state.Midp.degree) << c.degree << " h" << c.hn;
        EXPECT_EQ(c.wantBar, dial.view.scrollBar) << c.degree << " h" << c.hn;
        EXPECT_EQ(c.wantListings * c.hn, dial.view.pad.count()) << c.degree << " h" << c.hn;
    }
}

TEST(PairSearch, EveryMatchingLineMovesTheDialTheLastDecides) {
    // From the factor boxes: rounded, and the bar follows with a listing of its own.
    Dial boxes({kSunMoon, kMarsVenus, kSunMoonToo}, 0, 1, 0);
    boxes.view.P1 = "Sun";
    boxes.view.P2 = "Moon";
    factorBox2Changed(boxes.state, boxes.view);
    EXPECT_EQ(101, boxes.state.Midp.degree);
    EXPECT_EQ(101, boxes.view.scrollBar);
    EXPECT_EQ((ui::Lines{"Sun    |Moon", "Sun    |Moon", "Sun    |Moon", "Sun    |Moon"}), boxes.view.pad);
    EXPECT_EQ((ui::Lines{"11.00:Can", kSunMoonToo}), boxes.view.results);

    // From Find: unrounded and the bar untouched.
    Dial found({kSunMoon, kMarsVenus, kSunMoonToo}, 0, 1, 0);
    found.view.P1 = "Sun";
    found.view.P2 = "Moon";
    find(found.state, found.view);
    EXPECT_DOUBLE_EQ(100.6, found.state.Midp.degree);
    EXPECT_EQ(0, found.view.scrollBar);
    EXPECT_EQ(2, found.view.pad.count());
    EXPECT_EQ("You have not loaded the ephemeris data!", found.view.messages.at(0).text);
    EXPECT_EQ(2u, found.view.messages.at(0).atPadLine);

    // Equal texts, both empty among them, search nothing; P1 alone moves nothing.
    for (auto [p1, p2] : {std::pair{"Sun", "Sun"}, {"", ""}, {"Sun", ""}}) {
        Dial same({kSunMoon}, 7, 1, 7);
        same.view.P1 = p1;
        same.view.P2 = p2;
        factorBox1Changed(same.state, same.view);
        factorBox2Changed(same.state, same.view);
        EXPECT_EQ(7, same.state.Midp.degree) << p1 << "/" << p2;
        EXPECT_FALSE(same.view.listed);
    }
}

TEST(ConjunctionSearch, AnAspectOfTheSecondFactorAlone) {
    Dial dial({kSunMoon, kAspect, "Midpoint       20Tau40 Squ          Mars"}, 0, 1, 0);
    dial.view.P2 = "Mars";
    factorBox2Changed(dial.state, dial.view);
    EXPECT_EQ(51, dial.state.Midp.degree);
    EXPECT_EQ(51, dial.view.scrollBar);

    dial.view.P1 = "Sun";  // both chosen: the pair search runs, the conjunction search not
    dial.view.P2 = "Mars";
    find(dial.state, dial.view);
    EXPECT_EQ(51, dial.state.Midp.degree);
}

TEST(Find, DatesOfTheFirstFactorAlone) {
    Dial dial({kSunMoon}, 284, 4, 284);
    dial.state.TEphemeris = daily(sunJanuary(1999));
    dial.view.P1 = "Mer";
    find(dial.state, dial.view);
    EXPECT_TRUE(dial.view.pad.empty());  // Mercury stands at 200 all month

    dial.view.P1 = "Sun";
    find(dial.state, dial.view);
    EXPECT_EQ((ui::Lines{" 1/ 4/99 Sun", " 1/ 5/99 Sun", " 1/ 6/99 Sun"}), dial.view.pad);
    EXPECT_FALSE(dial.view.listed);
    EXPECT_TRUE(dial.view.messages.empty());

    dial.view.P2 = "Moon";  // a pair: it moves the dial, and no dates follow
    dial.view.pad.clear();
    find(dial.state, dial.view);
    EXPECT_DOUBLE_EQ(15 + 23 / 60.0, dial.state.Midp.degree);
    EXPECT_EQ(1, dial.view.pad.count());
}

}  // namespace
}  // namespace ephemeris
