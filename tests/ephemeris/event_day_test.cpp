#include "ephemeris/event_day.h"

#include <gtest/gtest.h>

#include <string>

#include "ephemeris_fixtures.h"

namespace ephemeris {
namespace {

using namespace ephemeris::testing;

const std::string kSep(30, '=');

struct Clicked {
    dial::DialState state;
    DialView view;

    explicit Clicked(int years) {
        ui::Lines lines{kDailyHeader};
        for (int year = 1999; year < 1999 + years; ++year) {
            lines.add(day(date(1, 11, year), {{1, 290.5}}));
            lines.add(day(date(1, 12, year), {{1, 291 + 32 / 60.0}}));  // 21Cp32
        }
        state.TEphemeris = daily(lines);
        state.Midp.setLines({midpoint("21Cap40"), midpoint("21Cap20", "Mars", "Venus")});
        state.Midp.hn = 4;
        state.Midp.degree = 5;
        view.eventListVisible = true;
    }
};

TEST(EventDay, TheEventsDayOfAnotherYear) {
    Clicked c(1);
    c.state.TPChart = chart({{1, "21Cap36"}, {2, "21Cap24"}});  // 291.6 is on the point, 291.4 not
    c.state.PChFileSelected = true;
    eventDay(c.state, c.view, kFullMoon1998);
    EXPECT_DOUBLE_EQ(291 + 32 / 60.0, c.state.Midp.degree);
    // The body on the point is written twice: by the listing and as the event's own line.
    EXPECT_EQ((ui::Lines{"Sun    |Moon", "       |---------ProgSun : 21Cap36",
                         "       |------  ProgSun : 21Cap36", kFullMoon1998, kSep}),
              c.view.pad);
    EXPECT_EQ("22.00:Cap", c.view.results.at(0));  // the listing examines 292
    EXPECT_EQ(midpoint("21Cap40"), c.view.results.at(1));
    EXPECT_EQ("    Sun", c.state.pn1);
    EXPECT_EQ("Moon (F", c.state.pn2);
}

TEST(EventDay, ABlockForEachYearWhateverTheListingFinds) {
    Clicked c(3);
    c.state.Midp.setLines({});
    eventDay(c.state, c.view, kFullMoon1998);
    const ui::Lines block{kFullMoon1998, kSep};
    ui::Lines want = block;
    want.append(block);
    want.append(block);
    EXPECT_EQ(want, c.view.pad);
}

TEST(EventDay, NothingWithoutAPlanetOrDays) {
    Clicked ingress(1);
    eventDay(ingress.state, ingress.view, kIngress);
    EXPECT_EQ("   Mars", ingress.state.pn1);

    Clicked noDays(1);
    noDays.state.TEphemeris = daily({});
    eventDay(noDays.state, noDays.view, kFullMoon1998);

    Clicked otherDay(1);
    eventDay(otherDay.state, otherDay.view, kMarsPluto);  // no line of 13 January

    Clicked noSign(1);
    noSign.state.TEphemeris = daily({kDailyHeader, " 1/12/99 21XX32"});
    eventDay(noSign.state, noSign.view, kFullMoon1998);

    for (Clicked* c : {&ingress, &noDays, &otherDay, &noSign}) {
        EXPECT_TRUE(c->view.pad.empty());
        EXPECT_FALSE(c->view.listed);
        EXPECT_EQ(5, c->state.Midp.degree);
    }
}

}  // namespace
}  // namespace ephemeris
