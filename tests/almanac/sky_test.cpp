#include "almanac/sky.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "almanac/calendar.h"

namespace almanac {
namespace {

TEST(Sky, SpeedsSayWhichWayABodyMoves) {
    const double jd = julianDay({1999, 4, 20}, 0, 0);  // Mars retrograde, the Node always
    EXPECT_LT(motion(Body::Mars, jd).speed, 0);
    EXPECT_LT(motion(Body::Node, jd).speed, 0);
    EXPECT_NEAR(1.0, motion(Body::Sun, jd).speed, 0.05);
    const Motion moon = motion(Body::Moon, jd);
    EXPECT_GT(moon.speed, 11);
    EXPECT_GE(moon.longitude, 0);
    EXPECT_LT(moon.longitude, 360);
    EXPECT_DOUBLE_EQ(moon.longitude, longitude(Body::Moon, jd));
}

TEST(Sky, RefusesMomentsAndPlacesItHasNoAnswerFor) {
    EXPECT_THROW(longitude(Body::Sun, julianDay({9000, 1, 1}, 0, 0)), SkyError);
    const double jd = julianDay({2000, 1, 1}, 0, 0);
    EXPECT_THROW(angles(jd, 90, 0), SkyError);
    EXPECT_THROW(angles(jd, -91, 0), SkyError);
    EXPECT_THROW(angles(jd, 10, 180.5), SkyError);
    EXPECT_THROW(angles(jd, NAN, 0), SkyError);
    EXPECT_NO_THROW(angles(jd, 78.2, 15.6));  // beyond the polar circle, still an Ascendant
}

// Without its files the library computes with the Moshier theory, and the note says so once.
TEST(Sky, FallsBackToTheBuiltInTheoryAndSaysSoOnce) {
    if (const char* env = getenv("SE_EPHE_PATH"); env && *env)
        GTEST_SKIP() << "SE_EPHE_PATH chooses the folder";
    const std::string folder = ephemerisFolder();
    const double jd = julianDay({1982, 5, 7}, 15 * 60 + 17, 0);
    const double withFiles = longitude(Body::Moon, jd);
    EXPECT_FALSE(usedFallback());

    std::string empty = (std::filesystem::temp_directory_path() / "zeva-ephe-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(empty.data()));
    setEphemerisFolder(empty);
    const double moshier = longitude(Body::Moon, jd);
    EXPECT_TRUE(usedFallback());
    EXPECT_NEAR(withFiles, moshier, 10.0 / 3600);
    const auto note = takeFallbackNote();
    ASSERT_TRUE(note);
    EXPECT_NE(std::string::npos, note->find("Moshier"));
    EXPECT_NE(std::string::npos, note->find(empty));
    (void)longitude(Body::Sun, jd);
    EXPECT_FALSE(takeFallbackNote());  // once

    setEphemerisFolder(folder);
    std::filesystem::remove_all(empty);
    (void)longitude(Body::Moon, jd);
    EXPECT_FALSE(usedFallback());
}

}  // namespace
}  // namespace almanac
