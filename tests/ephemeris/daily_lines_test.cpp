#include "ephemeris/daily_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ephemeris {
namespace {

const std::string kSample =
    " 1/ 1/99 10Cp20 28Ge19 21Sg35 25Cp40 18Li29 21Pi58 26Ar46 10Aq58  1Aq04  9Sg07 ";

TEST(CellToDeg, CellsOfALine) {
    struct Case {
        std::string line;
        int p;
        std::optional<double> want;
    } cases[] = {
        {kSample, 1, 280 + 20 / 60.0},
        {kSample, 2, 88 + 19 / 60.0},
        {kSample, 9, 301 + 4 / 60.0},
        {kSample, 10, 249 + 7 / 60.0},
        {" 1/ 1/99  0Aq40", 1, 300 + 40 / 60.0},
        {" 1/ 1/99 10Cp", 1, 280},              // a cell cut to four characters
        {" 1/ 1/99 10XX20 28Ge19", 1, std::nullopt},  // no sign code
        {" 1/ 1/99 10cp20", 1, std::nullopt},   // codes are matched with their case
        {" 1/ 1/99 10Cp20", 2, std::nullopt},   // past the end of the line
        {"", 1, std::nullopt},
        {" 1/ 1/99 1Cp20 ", 1, 270},            // left-aligned: "1C" and "0 " read as 0
        {" 1/ 1/99 45Ar70", 1, 45 + 70 / 60.0},  // fields are not checked against their range
        {" 1/ 1/99 -5Ar-6", 1, -5 - 6 / 60.0},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = CellToDeg(c.line, c.p);
        ASSERT_EQ(c.want.has_value(), got.has_value()) << c.line << " p" << c.p;
        if (c.want) {
            EXPECT_DOUBLE_EQ(*c.want, *got) << c.line << " p" << c.p;
        }
    }
}

TEST(DailyLine, KeyDateAndPlanetNames) {
    EXPECT_EQ(" 1/ 1", dailyKey(kSample));
    EXPECT_EQ(" 1/ 1/99", dailyDate(kSample));
    EXPECT_EQ("12/3", dailyKey("12/3"));
    EXPECT_EQ("", dailyDate(""));

    const char* names[] = {"Sun", "Moon", "Mer", "Ven", "Mar", "Jup", "Sat", "Ura", "Nep", "Plu"};
    for (int p = 1; p <= 10; ++p) EXPECT_EQ(p, planetOfName(names[p - 1]));
    for (const char* other : {"", "Node", "Asc", "Midheaven", "Mercury", "sun", "Sun "})
        EXPECT_EQ(0, planetOfName(other)) << other;
}

}  // namespace
}  // namespace ephemeris
