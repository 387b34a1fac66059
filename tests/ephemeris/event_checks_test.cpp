#include "ephemeris/event_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "ephemeris_fixtures.h"
#include "ui/error.h"

namespace ephemeris {
namespace {

using namespace ephemeris::testing;

const std::string kSep(30, '=');
const std::string kPicture = "Sun    |Moon";

// Two Januaries, 1998 and 1999; on the 12th the Sun stands at 21Cap20 (291.33).
ui::Lines twoJanuaries() {
    ui::Lines lines = sunJanuary(1998);
    for (std::string_view line : sunJanuary(1999))
        if (line != kDailyHeader) lines.add(line);
    return lines;
}

struct Checked {
    dial::DialState state;
    DialView view;
    ui::Lines events{kFullMoon1998, kMarsPluto, kIngress, kStation};

    Checked() {
        state.Midp.setLines({midpoint("21Cap20")});
        state.Midp.hn = 1;
        state.Midp.degree = 10;
        state.Npoint = 7;
        state.TEphemeris = daily(twoJanuaries());
        view.eventListVisible = true;
    }
};

TEST(EntireEventList, ABlockForEveryYearOfAnEventOnMidpoints) {
    Checked c;
    c.state.TPChart = chart({{1, "21Cap20"}, {2, "21Cap40"}});  // 291.33 is on the point, 291.67 not
    c.state.PChFileSelected = true;
    checkEntireEventList(c.state, c.view, c.events);

    const std::string listed = "       |---------ProgSun : 21Cap20";
    const std::string mark = "       |------  ProgSun : 21Cap20";
    const ui::Lines block{kPicture, listed, mark, kFullMoon1998, kSep};
    ui::Lines want = block;
    want.append(block);
    EXPECT_EQ(want, c.view.pad);
    // Pluto's point holds no midpoint: nothing is written for it, but the dial went there.
    EXPECT_DOUBLE_EQ(200, c.state.Midp.degree);
    EXPECT_EQ(0, c.state.Npoint);
    EXPECT_EQ((ui::Lines{"20.00:Lib"}), c.view.results);
    EXPECT_TRUE(c.view.messages.empty());
    EXPECT_EQ("   Mars", c.state.pn1);  // the ingress was the last event with a day
}

TEST(EntireEventList, NothingWhileTheListIsHiddenOrWithoutDays) {
    Checked hidden;
    hidden.view.eventListVisible = false;
    checkEntireEventList(hidden.state, hidden.view, hidden.events);
    Checked noDays;
    noDays.state.TEphemeris = daily({});
    checkEntireEventList(noDays.state, noDays.view, noDays.events);
    for (Checked* c : {&hidden, &noDays}) {
        EXPECT_TRUE(c->view.pad.empty());
        EXPECT_FALSE(c->view.listed);
        EXPECT_EQ(10, c->state.Midp.degree);
        EXPECT_EQ("", c->state.pn1);
    }
}

TEST(EventsAtThisPoint, WithinHalfADegreeOfTheDial) {
    Checked c;
    c.state.Midp.setLines({midpoint("10Can00")});
    c.state.Midp.degree = 100;
    c.state.TEphemeris = daily({kDailyHeader, day(" 1/ 1/99", {{1, 100.5}}),
                                day(" 1/ 2/99", {{1, 99.5}}), day(" 1/ 3/99", {{1, 100.6}})});
    const std::string at1 = "(Thu)  1/ 1/1999  1:00am     Sun (Can) Opp (Cap) Moon (Full Moon)";
    const std::string at2 = "(Fri)  1/ 2/1999  1:00am     Sun (Can) Opp (Cap) Moon (Full Moon)";
    const std::string at3 = "(Sat)  1/ 3/1999  1:00am     Sun (Can) Opp (Cap) Moon (Full Moon)";
    checkEventsAtPoint(c.state, c.view, {at1, at2, at3});
    // Listed at the event's point, 100.5 and 99.5 both rounding to 100; the dial stays.
    EXPECT_EQ((ui::Lines{kSep, at1, kPicture, kSep, at2, kPicture}), c.view.pad);
    EXPECT_EQ(100, c.state.Midp.degree);
    ASSERT_EQ(1u, c.view.messages.size());
    EXPECT_EQ("Entire event list checked.", c.view.messages[0].text);

    Checked hidden;
    hidden.view.eventListVisible = false;
    checkEventsAtPoint(hidden.state, hidden.view, hidden.events);
    EXPECT_TRUE(hidden.view.pad.empty());
    EXPECT_EQ("Entire event list checked.", hidden.view.messages.at(0).text);
}

TEST(EventChecks, AShortProgressedChartStopsTheCheck) {
    Checked c;
    c.state.TPChart = chart({{1, "21Cap20"}}, "10Sco00", 12);
    c.state.PChFileSelected = true;
    EXPECT_THROW(checkEntireEventList(c.state, c.view, c.events), ui::Error);
    // The listing got as far as the missing line; its count never came.
    EXPECT_EQ((ui::Lines{kPicture, "       |---------ProgSun : 21Cap20"}), c.view.pad);
    EXPECT_EQ(7, c.state.Npoint);
    EXPECT_FALSE(c.view.counted);

    Checked point;
    point.state.TPChart = chart({}, "10Sco00", 12);
    point.state.PChFileSelected = true;
    point.state.Midp.degree = 291;
    EXPECT_THROW(checkEventsAtPoint(point.state, point.view, point.events), ui::Error);
    EXPECT_EQ((ui::Lines{kSep, kFullMoon1998, kPicture}), point.view.pad);
    EXPECT_TRUE(point.view.messages.empty());
}

}  // namespace
}  // namespace ephemeris
