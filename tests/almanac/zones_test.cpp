#include "almanac/zones.h"

#include <gtest/gtest.h>

namespace almanac {
namespace {

struct Known {
    const char* zone;
    Date date;
    int hour, minute;
    double longitude;
    int offsetSeconds;
    const char* abbreviation;
    bool placeMeanTime;
};

// Offsets of known moments, as the time zone data gives them.
TEST(Zones, KnownHistoricalOffsets) {
    const Known cases[] = {
        // Berlin's double summer time of 1945, and its summer time before it.
        {"Europe/Berlin", {1945, 6, 1}, 12, 0, 13.4, 3 * 3600, "CEMT", false},
        {"Europe/Berlin", {1945, 4, 15}, 12, 0, 13.4, 2 * 3600, "CEST", false},
        {"Europe/Berlin", {1950, 5, 1}, 11, 15, 9.993, 3600, "CET", false},
        // London's double summer time of the war.
        {"Europe/London", {1941, 6, 1}, 12, 0, -0.13, 2 * 3600, "BDST", false},
        {"Europe/London", {1941, 1, 15}, 12, 0, -0.13, 3600, "BST", false},
        {"America/New_York", {1950, 7, 1}, 12, 0, -74.0, -4 * 3600, "EDT", false},
        {"America/New_York", {1950, 1, 1}, 12, 0, -74.0, -5 * 3600, "EST", false},
        {"America/New_York", {2000, 7, 1}, 12, 0, -74.0, -4 * 3600, "EDT", false},
        {"America/New_York", {2000, 12, 1}, 12, 0, -74.0, -5 * 3600, "EST", false},
        // Before 1893 Germany kept local mean time: that of the place (Hamburg, 9.993 E), not
        // that of Berlin.
        {"Europe/Berlin", {1880, 3, 1}, 12, 0, 9.993, 2398, "LMT", true},
        {"Asia/Kathmandu", {2000, 1, 1}, 12, 0, 85.32, 5 * 3600 + 45 * 60, "+0545", false},
        // Samoa went over the date line: 29 December 2011 was its last day west of it, and
        // 30 December did not happen.
        {"Pacific/Apia", {2011, 12, 29}, 12, 0, -171.77, -10 * 3600, "-10", false},
        {"Pacific/Apia", {2011, 12, 31}, 12, 0, -171.77, 14 * 3600, "+14", false},
        // Beyond the changes the data lists, its closing rule: summer time in 2050.
        {"Europe/Berlin", {2050, 7, 1}, 12, 0, 13.4, 2 * 3600, "CEST", false},
        {"Europe/Berlin", {2050, 1, 1}, 12, 0, 13.4, 3600, "CET", false},
        {"America/New_York", {2100, 7, 1}, 12, 0, -74.0, -4 * 3600, "EDT", false},
    };
    for (const Known& c : cases) {
        const LocalOffsets got =
            zoneOffsets(c.zone, c.date, c.hour * 3600 + c.minute * 60, c.longitude);
        SCOPED_TRACE(std::string(c.zone) + " " + isoDate(c.date));
        EXPECT_EQ(LocalOffsets::Kind::unique, got.kind);
        EXPECT_EQ(c.offsetSeconds, got.first.seconds);
        EXPECT_EQ(c.abbreviation, got.first.abbreviation);
        EXPECT_EQ(c.placeMeanTime, got.first.placeMeanTime);
    }
    // How much of an offset is summer time.
    EXPECT_EQ(7200, zoneOffsets("Europe/Berlin", {1945, 6, 1}, 43200, 13.4).first.daylightSeconds);
    EXPECT_EQ(3600, zoneOffsets("Europe/London", {1941, 1, 15}, 43200, 0).first.daylightSeconds);
    EXPECT_EQ(0, zoneOffsets("Asia/Kathmandu", {2000, 1, 1}, 43200, 85).first.daylightSeconds);
    EXPECT_EQ(3600, zoneOffsets("Europe/Berlin", {2050, 7, 1}, 43200, 13.4).first.daylightSeconds);
}

TEST(Zones, SkippedAndRepeatedTimesAreReportedWithBothOffsets) {
    const LocalOffsets spring = zoneOffsets("Europe/Berlin", {2024, 3, 31}, 2 * 3600 + 1800, 13.4);
    EXPECT_EQ(LocalOffsets::Kind::skipped, spring.kind);
    EXPECT_EQ(3600, spring.first.seconds);
    EXPECT_EQ(7200, spring.second.seconds);
    const LocalOffsets autumn = zoneOffsets("Europe/Berlin", {2024, 10, 27}, 2 * 3600 + 1800, 13.4);
    EXPECT_EQ(LocalOffsets::Kind::repeated, autumn.kind);
    EXPECT_EQ("CEST", autumn.first.abbreviation);
    EXPECT_EQ("CET", autumn.second.abbreviation);
    // Samoa's lost day, and a repeated hour beyond the listed changes.
    EXPECT_EQ(LocalOffsets::Kind::skipped,
              zoneOffsets("Pacific/Apia", {2011, 12, 30}, 12 * 3600, -171.77).kind);
    EXPECT_EQ(LocalOffsets::Kind::repeated,
              zoneOffsets("Europe/Berlin", {2050, 10, 30}, 2 * 3600 + 1800, 13.4).kind);
    // Just outside the hour, one offset.
    EXPECT_EQ(LocalOffsets::Kind::unique,
              zoneOffsets("Europe/Berlin", {2024, 3, 31}, 3 * 3600, 13.4).kind);
}

TEST(Zones, UnknownZonesAndNames) {
    EXPECT_THROW(zoneOffsets("Europe/Hamburg", {2000, 1, 1}, 0, 0), ZoneError);
    EXPECT_THROW(zoneOffsets("", {2000, 1, 1}, 0, 0), ZoneError);
    EXPECT_THROW(zoneOffsets("../../etc/passwd", {2000, 1, 1}, 0, 0), ZoneError);
    EXPECT_TRUE(isZoneName("Europe/Berlin"));
    EXPECT_TRUE(isZoneName("UTC"));
    EXPECT_FALSE(isZoneName("+01:00"));
    const auto& names = zoneNames();
    EXPECT_GT(names.size(), 300u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST(Zones, OffsetsAtAMomentOfUt) {
    const double midsummer2024 = julianDay({2024, 6, 21}, 12 * 60, 0);
    EXPECT_EQ(7200, offsetAtUt("Europe/Berlin", midsummer2024));
    EXPECT_EQ(7200, offsetAtUt("Europe/Berlin", julianDay({2050, 6, 21}, 12 * 60, 0)));
    EXPECT_EQ(3600, offsetAtUt("Europe/Berlin", julianDay({2050, 12, 21}, 12 * 60, 0)));
    // Before standard time, the data's own local mean time of Berlin.
    EXPECT_EQ(3208, offsetAtUt("Europe/Berlin", julianDay({1880, 1, 1}, 0, 0)));
    EXPECT_EQ(3208, offsetAtLocal("Europe/Berlin", {1880, 1, 1}, 0));
    // A skipped time takes the offset before the change.
    EXPECT_EQ(3600, offsetAtLocal("Europe/Berlin", {2024, 3, 31}, 150));
    EXPECT_THROW(offsetAtUt("Nowhere/Land", midsummer2024), ZoneError);
}

TEST(Zones, OffsetTexts) {
    EXPECT_EQ("+01:00", offsetText(3600));
    EXPECT_EQ("-05:30", offsetText(-19800));
    EXPECT_EQ("+00:39:58", offsetText(2398));
    EXPECT_EQ("-11:27:04", offsetText(-41224));
    EXPECT_EQ(2398, meanTimeSeconds(9.993));
    EXPECT_EQ(-240, meanTimeSeconds(-1.0));
}

}  // namespace
}  // namespace almanac
