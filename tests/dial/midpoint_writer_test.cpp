#include "dial/midpoint_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "dial/listing.h"
#include "dial/midpoint_file.h"

namespace dial {
namespace {

TEST(FormatPosition, WholeMinutesReducedIntoTheCircle) {
    struct Case {
        double longitude;
        const char* want;
    } cases[] = {
        {125 + 7 / 60.0, " 5Leo07"},
        {15 + 23 / 60.0, "15Ari23"},
        {0, " 0Ari00"},
        {330 + 29 + 59 / 60.0, "29Pis59"},
        {359.9999, " 0Ari00"},        // rounds up to a full circle
        {29.9999, " 0Tau00"},
        {360, " 0Ari00"},
        {-10, "20Pis00"},
        {725, " 5Ari00"},
        {0.5 / 60, " 0Ari00"},        // half minutes to even
        {1.5 / 60, " 0Ari02"},
        {std::numeric_limits<double>::quiet_NaN(), " 0Ari00"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, formatPosition(c.longitude)) << c.longitude;
}

// A chart line with `second` ("Asc :" ...) at 66..78.
std::string body(const std::string& first, const std::string& second = "") {
    std::string line = first;
    if (!second.empty()) {
        line.resize(65, ' ');
        line += second;
    }
    return line;
}

TTransit sampleChart() {
    return TTransit{"Sample", "", "",
                    body("Sun :  0Ari00", "Asc : 15Leo00"),
                    "Moon:  0Ari03", "Merc: 10Ari00", "Venu: 20Pis00", "Mars: 10Can00",
                    "Jupi:  3Lib30", "Satu:  0Sag00", "Uran: 20Lib00", "Nept:  0Aqu00",
                    body("Plut:  0Vir00", "Mc  :  0Cap00"), "Node:  6Can31"};
}

TEST(WriteMidpoints, NearerMidpointsSortedWithTheirAspects) {
    const ui::Lines file = writeMidpoints(sampleChart());
    const ui::Lines start(std::vector<std::string>(file.begin(), file.begin() + 12));
    EXPECT_EQ((ui::Lines{
                  // Venus 350 and Mercury 10: the nearer midpoint is 0, not 180.
                  "MeVe:  0Ari00 Mercury               Venus",
                  "Midpoint        0Ari00 Con          Sun",
                  "Midpoint        0Ari03 Con          Moon",
                  "Midpoint        0Cap00 Squ          Midheaven",
                  // 1.5 minutes shows as 2.
                  "SuMo:  0Ari02 Sun                   Moon",
                  "Midpoint        0Ari00 Con          Sun",
                  "Midpoint        0Ari03 Con          Moon",
                  "Midpoint        0Cap00 Squ          Midheaven",
                  // Jupiter exactly 1°30' from the opposition point.
                  "SuMe:  5Ari00 Sun                   Mercury",
                  "Midpoint        3Lib30 Opp          Jupiter",
                  // 5°01.5': Jupiter is now 1°31.5' off, the Node 1°29.5' from the square.
                  "MoMe:  5Ari02 Moon                  Mercury",
                  "Midpoint        6Can31 Squ          Node",
              }),
              start);

    int midpointLines = 0;
    double last = -1;
    for (std::string_view line : file) {
        if (!isMidpointLine(line)) {
            EXPECT_EQ(0u, line.find("Midpoint       ")) << line;
            continue;
        }
        ++midpointLines;
        const double position = midpointPosition(line);
        EXPECT_LE(last, position) << line;
        last = position;
    }
    EXPECT_EQ(78, midpointLines);
}

TEST(WriteMidpoints, EqualPositionsKeepThePairOrder) {
    // A chart whose lines hold no positions: every factor reads 0.
    TTransit blank;
    for (int i = 0; i < 14; ++i) blank.add("");
    const ui::Lines file = writeMidpoints(blank);
    ASSERT_EQ(78u * 14u, file.size());  // every factor conjoins every midpoint
    EXPECT_EQ("SuMo:  0Ari00 Sun                   Moon", file[0]);
    EXPECT_EQ("Midpoint        0Ari00 Con          Sun", file[1]);
    EXPECT_EQ("Midpoint        0Ari00 Con          Midheaven", file[13]);
    EXPECT_EQ("SuMe", file[14].substr(0, 4));
    EXPECT_EQ("MoMe", file[12 * 14].substr(0, 4));
    EXPECT_EQ("AsMc:  0Ari00 Asc                   Midheaven", file[77 * 14]);
}

TEST(WriteMidpoints, MidpointRoundedUpToAriesGoesFirst) {
    // Sun 28Ari16 and Moon 1Pis43: their midpoint is 359°59.5', written 0Ari00, and sorted by
    // what is written, before the exact 0Ari00 of Mercury and Venus.
    const TTransit chart{"Wrap", "", "",
                         body("Sun : 28Ari16", "Asc : 15Leo00"),
                         "Moon:  1Pis43", "Merc: 10Ari00", "Venu: 20Pis00", "Mars: 10Can00",
                         "Jupi:  3Lib30", "Satu:  0Sag00", "Uran: 20Lib00", "Nept:  0Aqu00",
                         body("Plut:  0Vir00", "Mc  :  0Cap00"), "Node:  6Can31"};
    const ui::Lines file = writeMidpoints(chart);
    EXPECT_EQ("SuMo:  0Ari00 Sun                   Moon", file[0]);
    long long last = -1, midpoints = 0;
    for (std::string_view line : file) {
        if (!isMidpointLine(line)) continue;
        ++midpoints;
        const long long minutes = std::llround(midpointPosition(line) * 60);
        EXPECT_LE(last, minutes) << line;
        last = minutes;
    }
    EXPECT_EQ(78, midpoints);
}

TEST(WriteMidpoints, ShortChartRaisesIndexError) {
    TTransit chart = sampleChart();
    chart.truncate(13);
    EXPECT_THROW(writeMidpoints(chart), ui::Error);
}

TEST(WriteMidpoints, WrittenFileListsAsAnyOther) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("zeva-writer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string name = (dir / "sample.mxf").string();
    writeMidpoints(sampleChart()).saveToFile(name);

    DialState state;
    state.Midp.loadFromFile(name);
    ASSERT_EQ(writeMidpoints(sampleChart()), state.Midp.lines());
    // Aspect lines read back, in their mode, the positions of the chart.
    EXPECT_DOUBLE_EQ(183.5, aspectPosition(state.Midp.lines()[9]));
    EXPECT_DOUBLE_EQ(96 + 31 / 60.0, aspectPosition(state.Midp.lines()[11]));

    ListingOutput out;
    EXPECT_EQ(2, ProcessData1(state, 5, 1, out));  // SuMe and MoMe
    EXPECT_EQ("SuMe:  5Ari00 Sun                   Mercury", out.results[1]);
    EXPECT_EQ("Sun    |Mercury", out.pad[0]);
    EXPECT_EQ("Moon   |Mercury", out.pad[1]);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dial
