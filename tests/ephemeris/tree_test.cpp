#include "ephemeris/tree.h"

#include <gtest/gtest.h>

#include <string>

#include "ephemeris_fixtures.h"
#include "ui/error.h"

namespace ephemeris {
namespace {

using namespace ephemeris::testing;

const std::string kSep(30, '=');
const std::string kList(39, ' ');

struct Tree {
    dial::DialState state;
    DialView view;

    Tree(double degree, int hn) {
        state.Midp.degree = degree;
        state.Midp.hn = hn;
        view.scrollBar = static_cast<int>(degree);
        // The result list as a listing leaves it: headers, midpoint lines, body lines.
        view.results = {"20.00:Pis", midpoint("20Pis00"), kList + "|---------TranSun : 20Pis00",
                        "20.00:Gem", midpoint("20Gem10", "Mars", "Jupiter"), "20.00:Vir"};
    }
};

TEST(CreateTree, PairsThenTheBodiesOnEachPointOfTheHarmonic) {
    Tree t(350, 4);  // the points 350, 80, 170 and 260
    t.state.TChart = chart({{1, "20Pis00"}, {2, "20Gem00"}, {3, "20Vir00"}, {4, "20Sag00"}, {5, "10Can00"}});
    t.state.ChFileSelected = true;
    t.state.TPChart = chart({{6, "20Gem20"}});
    t.state.PChFileSelected = true;
    createTree(t.state, t.view);
    EXPECT_EQ((ui::Lines{"Sun    |Moon", "Mars   |Jupiter", "       |------  TranSun : 20Pis00",
                         "       |------  ProgJupi: 20Gem20", "       |------  TranMoon: 20Gem00",
                         "       |------  TranMerc: 20Vir00", "       |------  TranVenu: 20Sag00", kSep}),
              t.view.pad);
    EXPECT_EQ(350, t.state.Midp.degree);
    EXPECT_FALSE(t.view.listed);
}

TEST(CreateTree, WholeDegreesOfBodyAndPoint) {
    struct Case {
        double degree;
        const char* body;
        bool listed;
    } cases[] = {
        {9.6, "10Ari24", true},   // 10.4 and 9.6 both round to 10
        {9.4, "10Ari36", false},  // 11 against 9
        {14.5, "14Ari30", true},  // halves to the even 14
        {15.5, "15Ari30", true},  // 16
        {15.5, "15Ari00", false},
    };
    for (const Case& c : cases) {
        Tree t(c.degree, 1);
        t.view.results.clear();
        t.state.TPChart = chart({{3, c.body}});
        t.state.PChFileSelected = true;
        createTree(t.state, t.view);
        EXPECT_EQ(c.listed ? 2 : 1, t.view.pad.count()) << c.body << " at " << c.degree;
    }
}

TEST(CreateTree, WithoutChartsOrMidpointsAndWithAShortChart) {
    Tree bare(350, 4);
    createTree(bare.state, bare.view);
    EXPECT_EQ((ui::Lines{"Sun    |Moon", "Mars   |Jupiter", kSep}), bare.view.pad);

    Tree empty(0, 1);
    empty.view.results = {" 0.00:Ari"};
    empty.state.TChart = chart({}, " 0Ari10");
    empty.state.ChFileSelected = true;
    createTree(empty.state, empty.view);
    EXPECT_EQ(12, empty.view.pad.count());  // eleven bodies and the end line

    Tree shortChart(350, 4);
    shortChart.state.TPChart = chart({{1, "20Pis00"}}, "10Sco00", 8);
    shortChart.state.PChFileSelected = true;
    EXPECT_THROW(createTree(shortChart.state, shortChart.view), ui::Error);
    EXPECT_EQ((ui::Lines{"Sun    |Moon", "Mars   |Jupiter", "       |------  ProgSun : 20Pis00"}),
              shortChart.view.pad);
}

TEST(TreeDates, FindAndRotateOnceForEachPoint) {
    Tree t(15, 4);
    t.state.TEphemeris = daily({kDailyHeader, day(" 1/ 1/99", {{1, 15.5}}), day(" 1/ 2/99", {{1, 105.2}}),
                                day(" 1/ 3/99", {{1, 196}}), day(" 1/ 4/99", {{1, 284.9}}),
                                day(" 1/ 5/99", {{1, 50}})});
    t.state.TChart = chart({{1, "15Can00"}});  // on one of the four points wherever the dial turns
    t.state.ChFileSelected = true;
    t.view.P1 = "Mar";
    t.view.P2 = "Ven";
    treeDates(t.state, t.view, true);

    const std::string transit = "       |---------TranSun : 15Can00";
    EXPECT_EQ((ui::Lines{"Sun    |Moon", "Mars   |Jupiter", " 1/ 1/99 Sun", transit, transit,
                         " 1/ 2/99 Sun", transit, transit, " 1/ 3/99 Sun", transit, transit,
                         " 1/ 4/99 Sun", transit, transit}),
              t.view.pad);
    EXPECT_EQ(15, t.state.Midp.degree);
    EXPECT_EQ(15, t.view.scrollBar);
    EXPECT_EQ("Sun", t.view.P1);
    EXPECT_EQ("", t.view.P2);
    EXPECT_TRUE(t.view.messages.empty());
}

TEST(TreeDates, NotLoadedHereOrLoadedEmpty) {
    Tree notHere(15, 4);
    notHere.state.TEphemeris = daily(sunJanuary(1999));
    treeDates(notHere.state, notHere.view, false);
    EXPECT_TRUE(notHere.view.pad.empty());
    EXPECT_EQ("", notHere.view.P1);

    // Find says so on every turn, and Rotate still turns the dial.
    Tree empty(15, 4);
    treeDates(empty.state, empty.view, true);
    EXPECT_EQ((ui::Lines{"Sun    |Moon", "Mars   |Jupiter"}), empty.view.pad);
    ASSERT_EQ(4u, empty.view.messages.size());
    EXPECT_EQ("You have not loaded the ephemeris data!", empty.view.messages[3].text);
    EXPECT_EQ(15, empty.state.Midp.degree);
    EXPECT_TRUE(empty.view.listed);
}

}  // namespace
}  // namespace ephemeris
