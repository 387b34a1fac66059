#include "ephemeris/event_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "ephemeris_fixtures.h"

namespace ephemeris {
namespace {

using namespace ephemeris::testing;

// An aspect line with the two body fields given (B1 right-aligned in 7, B2 from column 50).
std::string aspect(const std::string& first, const std::string& second) {
    std::string b1 = first;
    b1.insert(0, 7 - std::min<std::size_t>(7, b1.size()), ' ');
    return "(Wed)  1/13/1999  4:01pm " + b1 + " (Lib) SSq (Sag) " + second;
}

TEST(EventPlanet, TheSecondBodyOrTheFirstForMoonAndNode) {
    struct Case {
        std::string line;
        int want;
    } cases[] = {
        {kFullMoon1998, 1},
        {"(Wed)  1/28/1998 12:30am     Sun (Aqu) Con (Aqu) Moon (New Moon)", 1},
        {kMarsPluto, 10},
        {"(Wed)  3/10/1999 12:42am Jupiter (Ari) Ses [Leo] Node", 6},
        {"(Tue)  1/19/1999  2:08pm    Mars (Lib) Opp (Ari) Saturn", 7},
        {kIngress, 0},
        {kStation, 0},
        {aspect("Mars", "Sun"), 1},
        {aspect("Mercury", "Moon"), 3},
        {aspect("Moon", "Node"), 2},
        {aspect("Mars", "Mercury"), 3},
        {aspect("Sun", "Chiron"), 0},   // a body that is not one of the ten planets
        {aspect("Chiron", "Moon"), 0},  // the Moon's partner names no planet
        {aspect("Mars", "SunMoon"), 5},  // the later test replaces the earlier one
        {aspect("Chiron", "SunMoon"), 1},  // ... but only with a planet it finds
        {aspect("Mars", "MoonVen"), 4},
        {aspect("Mars", "MarVen"), 5},  // the last planet tested and found in B2 wins
        {aspect("SatVen", "Moon"), 7},  // and in B1
        {aspect("Mars", "pluto"), 0},
        {"", 0},
        {"(Wed)  1/13/1999", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, EventPlanet(c.line)) << c.line;
}

TEST(EventLine, Fields) {
    EXPECT_EQ(" 1/12", eventKey(kFullMoon1998));
    EXPECT_EQ("    Sun", firstBody(kFullMoon1998));
    EXPECT_EQ("Moon (F", secondBody(kFullMoon1998));
    EXPECT_EQ("Pluto", secondBody(kMarsPluto));
    EXPECT_EQ("", secondBody(kStation));
    EXPECT_EQ(" 1/1", eventKey("(Wed)  1/1"));
    EXPECT_EQ("", eventKey("(Wed)"));
}

}  // namespace
}  // namespace ephemeris
