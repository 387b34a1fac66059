#include "ephemeris/dense_point.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ephemeris_fixtures.h"

namespace ephemeris {
namespace {

using namespace ephemeris::testing;

struct Dense {
    dial::DialState state;
    DialView view;
    std::vector<int> shown;

    Dense(ui::Lines midpoints, int hn) {
        state.Midp.setLines(std::move(midpoints));
        state.Midp.hn = hn;
        state.Midp.degree = 77.5;
        view.scrollBar = 77;
        view.countShown = [this](int count) { shown.push_back(count); };
    }
};

TEST(DensePoint, TheLowestDegreeWithTheGreatestCount) {
    struct Case {
        ui::Lines midpoints;
        int hn;
        DensePoint want;
    } cases[] = {
        {{}, 4, {0, 0}},
        {{midpoint("12Ari00"), midpoint("20Lib00"), midpoint("12Ari20"), midpoint("20Lib10"),
          midpoint("20Tau00")},
         1, {12, 2}},  // 12 and 200 tie
        {{midpoint("12Can00"), midpoint("12Lib00"), midpoint("20Tau00")}, 4, {12, 2}},
        {{midpoint("29Pis40")}, 1, {360, 1}},
    };
    for (const Case& c : cases) {
        Dense d(c.midpoints, c.hn);
        const DensePoint found = findDensePoint(d.state, d.view);
        EXPECT_EQ(c.want.degree, found.degree);
        EXPECT_EQ(c.want.count, found.count);
        EXPECT_EQ(c.want.degree, d.state.Midp.degree);
        EXPECT_EQ(c.want.count, d.state.Npoint);
        EXPECT_EQ(77, d.view.scrollBar);
        EXPECT_EQ(361u, d.shown.size());
    }
}

TEST(DensePoint, EveryListingWritesWhatItAlwaysWrites) {
    Dense d({midpoint("12Ari00")}, 1);
    d.state.TChart = chart({{1, " 5Ari00"}}, "10Sco00");
    d.state.ChFileSelected = true;
    findDensePoint(d.state, d.view);
    // The transit Sun at 5, once in the sweep and once in the second run from 0 up to 12; the
    // other bodies at 220 only in the sweep.
    const std::string sun = "       |---------TranSun :  5Ari00";
    int suns = 0, others = 0;
    for (std::string_view line : d.view.pad) (line == sun ? suns : others)++;
    EXPECT_EQ(2, suns);
    EXPECT_EQ(10, others);

    Dense shown({midpoint("12Ari00")}, 1);
    shown.view.eventListVisible = true;
    findDensePoint(shown.state, shown.view);
    EXPECT_EQ((ui::Lines{"Sun    |Moon", "Sun    |Moon"}), shown.view.pad);
    EXPECT_EQ((ui::Lines{"12.00:Ari", midpoint("12Ari00")}), shown.view.results);
}

}  // namespace
}  // namespace ephemeris
