#include "dial/dial_state.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "zodiac/zodiac.h"

namespace dial {
namespace {

TEST(TZpos, FindpointsComparesRoundedDegrees) {
    struct Case {
        const char* line;
        double k;
        bool want;
    } cases[] = {
        {"SuMo: 14Ari30", 14, true},    // 14.5 rounds to 14
        {"SuMo: 14Ari30", 15, false},
        {"SuMo: 15Ari30", 16, true},    // 15.5 rounds to 16
        {"SuMo: 15Ari23", 14.6, true},  // the point is rounded too
        {"SuMo: 29Pis36", 360, true},
        {"SuMo: 29Pis36", 0, false},
        {"SuMo:  0Ari18", 0, true},
        {"SuMo:  0Ari18", 360, false},
        {"SuMo  15Ari23", 0, true},     // no colon: the position reads 0
        {"Sun : 15Ari23", 15.5, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.want, TZpos::Findpoints(c.line, c.k)) << c.line << " at " << c.k;
        EXPECT_EQ(c.want, TZpos::IsPointActive(c.line, c.k)) << c.line << " at " << c.k;
    }
}

// The index must give exactly the lines that testing every line would give, in file order.
std::vector<int> scan(const ui::Lines& lines, double point) {
    std::vector<int> found;
    for (int i = 0; i < lines.count(); ++i)
        if (ui::charIs(lines[i], 5, ':') && TZpos::Findpoints(lines[i], point)) found.push_back(i);
    return found;
}

TEST(TZpos, IndexAgreesWithScanningEveryLine) {
    TZpos midp;
    midp.setLines(ui::Lines{
        "SuMo: 15Ari23 Sun                   Moon",
        "Midpoint       15Ari40 Con          Mars",  // aspect line at 15: not a midpoint
        "SuMe: 14Ari30",
        "SuVe: 15Ari30",
        "SuMo: 15Ari23 Sun                   Moon",  // duplicate
        "XXXX: 99Pis99",                             // far past 360
        "XXXX: -9Ari-9",                             // below 0
        "XXXX: garbage",                             // reads 0
        "",
        "SuMa: 29Pis40",
        "SuJu:  0Ari20",
    });
    for (double point = -12; point <= 440; point += 0.5)
        EXPECT_EQ(scan(midp.lines(), point), midp.midpointsAt(point)) << point;
    EXPECT_TRUE(midp.midpointsAt(1e300).empty());
    EXPECT_TRUE(midp.midpointsAt(-1e300).empty());
    EXPECT_TRUE(midp.midpointsAt(std::nan("")).empty());
}

TEST(TZpos, IndexFollowsNewLines) {
    TZpos midp;
    EXPECT_TRUE(midp.midpointsAt(0).empty());
    midp.setLines(ui::Lines{"SuMo: 15Ari23"});
    EXPECT_EQ(std::vector<int>{0}, midp.midpointsAt(15));
    midp.setLines(ui::Lines{"SuMo: 20Ari00", "SuMe: 15Ari00"});
    EXPECT_EQ(std::vector<int>{1}, midp.midpointsAt(15));

    const auto dir = std::filesystem::temp_directory_path() /
                     ("zeva-state-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.mxf").string(), bad = (dir / "bad.mxf").string();
    std::ofstream(good, std::ios::binary) << "a\r\nSuMo: 10Ari00\r\n";
    std::ofstream(bad, std::ios::binary) << "SuMo: 30Ari00\r\n" << std::string(5000, 'x') << "\r\n";

    midp.loadFromFile(good);
    EXPECT_EQ(std::vector<int>{1}, midp.midpointsAt(10));
    EXPECT_TRUE(midp.midpointsAt(15).empty());
    // A read stopped by a long line keeps the lines before it, and the index follows them.
    EXPECT_THROW(midp.loadFromFile(bad), ui::Error);
    EXPECT_EQ(1, midp.count());
    EXPECT_EQ(std::vector<int>{0}, midp.midpointsAt(30));
    // A file that cannot be opened leaves lines and index as they were.
    EXPECT_THROW(midp.loadFromFile((dir / "missing").string()), ui::Error);
    EXPECT_EQ(std::vector<int>{0}, midp.midpointsAt(30));
    std::filesystem::remove_all(dir);
}

TEST(DialState, StartsEmpty) {
    DialState state;
    EXPECT_EQ(0, state.Midp.degree);
    EXPECT_EQ(0, state.Npoint);
    EXPECT_FALSE(state.ChFileSelected);
    EXPECT_FALSE(state.PChFileSelected);
    EXPECT_TRUE(state.TChart.empty());
    EXPECT_TRUE(state.trFile.empty());
}

}  // namespace
}  // namespace dial
