#include "almanac/sky.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// Every thread computes from the folder's files, whatever lies in the current directory: here
// ephemeris files of the years 1800 to 2399 that are damaged. Each thread releases the
// library's state when it ends (the leak checker sees it).
TEST(Sky, EveryThreadUsesTheFolderNotTheCurrentDirectory) {
    if (const char* env = getenv("SE_EPHE_PATH"); env && *env)
        GTEST_SKIP() << "SE_EPHE_PATH chooses the folder";
    const double jd = julianDay({1999, 4, 20}, 0, 0);
    const Body bodies[] = {Body::Sun, Body::Moon, Body::Mars, Body::Pluto};
    std::vector<double> here(std::size(bodies));
    longitudes(bodies, jd, here);

    const std::filesystem::path before = std::filesystem::current_path();
    std::string dir = (std::filesystem::temp_directory_path() / "zeva-cwd-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(dir.data()));
    for (const char* name : {"sepl_18.se1", "semo_18.se1"}) {
        std::ofstream damaged(std::filesystem::path(dir) / name, std::ios::binary);
        damaged << std::string(5000, 'x');
    }
    std::filesystem::current_path(dir);
    for (int run = 0; run < 4; ++run) {
        std::vector<double> there(std::size(bodies));
        std::string failure;
        std::thread worker([&] {
            try {
                longitudes(bodies, jd, there);
                (void)motion(Body::Moon, jd + 1);
            } catch (const SkyError& e) {
                failure = e.what();
            }
        });
        worker.join();
        EXPECT_EQ("", failure);
        EXPECT_EQ(here, there) << "run " << run;
    }
    EXPECT_FALSE(usedFallback());
    std::filesystem::current_path(before);
    std::filesystem::remove_all(dir);
}

// The standard files serve every year from 1 to 5399, so no position there is the fallback's.
TEST(Sky, TheFilesCoverTheYearsOneTo5399) {
    if (const char* env = getenv("SE_EPHE_PATH"); env && *env)
        GTEST_SKIP() << "SE_EPHE_PATH chooses the folder";
    for (int year : {1, 600, 1500, 1799, 2400, 3000, 4500, 5399}) {
        const double jd = julianDay({year, 6, 1}, 0, 0);
        for (int n = 1; n <= 11; ++n) (void)motion(static_cast<Body>(n), jd);
        EXPECT_FALSE(usedFallback()) << year;
    }
}

}  // namespace
}  // namespace almanac
