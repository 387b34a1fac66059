#include "ephemeris/decoded_days.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ephemeris/daily_lines.h"
#include "ephemeris_fixtures.h"
#include "zodiac/zodiac.h"

namespace ephemeris {
namespace {

using namespace ephemeris::testing;

// The decoded longitude must be the very double the cell conversion gives, since the dial
// rounds it and compares it with halves.
TEST(DecodedDays, EveryUsualCellDecodesBitForBit) {
    for (int k = 0; k < 12; ++k) {
        for (int d = 0; d < 30; ++d) {
            for (int m = 0; m < 60; ++m) {
                char text[8];
                std::snprintf(text, sizeof text, "%2d%s%02d", d, kCodes[k], m);
                double odd = 0;
                const DecodedDays::Code code = DecodedDays::encode(text, odd);
                ASSERT_LE(code, DecodedDays::kLastUsual) << text;
                ASSERT_EQ(*zodiac::cellToDeg(text), DecodedDays::usualLongitude(code)) << text;
                ASSERT_EQ(static_cast<int>(zodiac::Int(*zodiac::cellToDeg(text))), code / 60);
            }
        }
    }
}

TEST(DecodedDays, OtherCellsKeepTheirLongitude) {
    for (const char* text : {"45Ar70", "-5Ar-6", "+5Ar07", "1Cp20 ", "10Cp", "Cp", "12 Ar3", "99Pi99",
                             " 5ArTa", "ArPi00", "  Ar  ", "05Sc07"}) {
        double odd = 0;
        const DecodedDays::Code code = DecodedDays::encode(text, odd);
        const double longitude = code == DecodedDays::kOdd ? odd : DecodedDays::usualLongitude(code);
        ASSERT_NE(DecodedDays::kNone, code) << text;
        EXPECT_EQ(*zodiac::cellToDeg(text), longitude) << text;
    }
    for (const char* text : {"", "10cp20", "10XX20", "1", "\xff\xfe\x00\x01"}) {
        double odd = 0;
        EXPECT_EQ(DecodedDays::kNone, DecodedDays::encode(text, odd)) << text;
    }
}

TEST(DecodedDays, RowsAndDaysOfAKey) {
    const ui::Lines lines{
        " 1/ 1/98 10Cp20",  // a header, never read, even with a date
        day(" 1/ 1/99", {{1, 280}}),
        " 1/ 2/99 no cells here",
        day(" 1/ 2/99", {{5, 45.5}}),
        day(" 1/ 1/00", {{1, 281}}),
        " 1/ 1",
    };
    const DecodedDays days(lines);
    ASSERT_EQ(3u, days.rows());
    EXPECT_EQ(1u, days.lineOf(0));
    EXPECT_EQ(3u, days.lineOf(1));
    EXPECT_EQ(4u, days.lineOf(2));
    EXPECT_EQ(45.5, days.longitude(1, 5));
    EXPECT_EQ(281, days.longitude(2, 1));
    EXPECT_EQ(200, days.longitude(0, 2));

    const auto first = days.rowsWithKey(" 1/ 1");
    EXPECT_EQ((std::vector<std::uint32_t>{0, 2}), std::vector<std::uint32_t>(first.begin(), first.end()));
    EXPECT_TRUE(days.hasKey(" 1/ 2"));
    EXPECT_EQ(1u, days.rowsWithKey(" 1/ 2").size());
    EXPECT_TRUE(days.rowsWithKey(" 1/1").empty());
    EXPECT_TRUE(days.rowsWithKey("").empty());
    EXPECT_FALSE(days.hasKey("Mo/Dy"));
}

// Decoded in runs on several threads, a file decodes as in one pass: the same rows, cells and
// days of every key, also where a run begins or ends on a line that is no row.
TEST(DecodedDays, RunsOnThreadsDecodeAsOnePass) {
    ui::Lines lines{" 1/ 1/98 10Cp20"};
    for (int year = 0; year < 6; ++year) {
        const std::string yy = (year < 10 ? "0" : "") + std::to_string(year);
        lines.add(day(" 1/ 1/" + yy, {{1, 280 + year}, {3, 10.25}}));
        lines.add(" 1/ 2/" + yy + " no cells here");
        lines.add(day(" 1/ 3/" + yy, {{5, 45.5}}) + " 45Ar70");
        lines.add(day(" 2/29/" + yy, {{10, 359.5}, {2, 0}}));
        lines.add("x");
    }
    const DecodedDays whole(lines);
    for (std::size_t perRun : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
        const DecodedDays runs(lines, perRun);
        ASSERT_EQ(whole.rows(), runs.rows()) << perRun;
        for (std::size_t row = 0; row < whole.rows(); ++row) {
            EXPECT_EQ(whole.lineOf(row), runs.lineOf(row));
            for (int p = 1; p <= kCellPlanets; ++p)
                EXPECT_EQ(whole.longitude(row, p), runs.longitude(row, p)) << perRun << " " << row;
        }
        for (const char* key : {" 1/ 1", " 1/ 2", " 1/ 3", " 2/29", "x", " 1/ 4"}) {
            EXPECT_EQ(whole.hasKey(key), runs.hasKey(key)) << key;
            const auto a = whole.rowsWithKey(key), b = runs.rowsWithKey(key);
            EXPECT_EQ(std::vector<std::uint32_t>(a.begin(), a.end()),
                      std::vector<std::uint32_t>(b.begin(), b.end())) << key;
        }
    }
    EXPECT_TRUE(whole.hasKey(" 1/ 2"));
}

TEST(DecodedDays, KeptUntilTheLinesChange) {
    dial::DailyPositions positions = daily(sunJanuary(1999, 3));
    const DecodedDays* first = &decodedDays(positions);
    EXPECT_EQ(first, &decodedDays(positions));
    EXPECT_EQ(3u, first->rows());

    positions.setLines(sunJanuary(1999, 5));
    EXPECT_EQ(5u, decodedDays(positions).rows());

    const std::string name =
        (std::filesystem::temp_directory_path() / "zeva-decoded-days-test.txt").string();
    std::ofstream(name, std::ios::binary) << kDailyHeader << "\r\n" << day(" 1/ 1/99", {}) << "\r\n";
    positions.loadFromFile(name);
    std::filesystem::remove(name);
    EXPECT_EQ(1u, decodedDays(positions).rows());
}

}  // namespace
}  // namespace ephemeris
