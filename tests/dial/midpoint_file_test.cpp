#include "dial/midpoint_file.h"

#include <gtest/gtest.h>

namespace dial {
namespace {

const char* const kMidpoint = "SuMo: 15Ari23 Sun                   Moon";
const char* const kAspect = "Midpoint       15Ari40 Con          Mars";

TEST(MidpointFile, LineKindsAndFields) {
    EXPECT_TRUE(isMidpointLine(kMidpoint));
    EXPECT_FALSE(isMidpointLine(kAspect));
    EXPECT_FALSE(isMidpointLine(""));
    EXPECT_FALSE(isMidpointLine("SuMo"));
    EXPECT_FALSE(isMidpointLine("SuM: 15Ari23"));  // a colon elsewhere makes an aspect line
    EXPECT_TRUE(isMidpointLine("abcd:"));

    EXPECT_DOUBLE_EQ(15 + 23 / 60.0, midpointPosition(kMidpoint));
    EXPECT_DOUBLE_EQ(15 + 40 / 60.0, aspectPosition(kAspect));
    EXPECT_EQ("Sun    ", firstFactor(kMidpoint));
    EXPECT_EQ("Moon", secondFactor(kMidpoint));  // the line ends inside the field
    EXPECT_EQ("Midheav", secondFactor("AsMc: 10Can05 Asc                   Midheaven"));
    EXPECT_EQ("", secondFactor("SuMo: 15Ari23 Sun"));
    EXPECT_EQ("Su", firstFactor("SuMo: 15Ari23 Su"));
}

TEST(MidpointFile, PictureLines) {
    struct Case {
        const char* line;
        const char* want;
    } cases[] = {
        {kMidpoint, "Sun    |Moon"},
        {kAspect, "       |----------NMars"},
        {"SuMo: 15Ari23 Sun", "Sun|"},                  // short midpoint line
        {"SuMo:", "|"},
        {"Midpoint       15Ari40 Con", "       |----------N"},  // aspect line shorter than 37
        {"", "       |----------N"},
        {"AsMc: 10Can05 Asc                   Midheaven", "Asc    |Midheav"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, pictureLine(c.line)) << c.line;
    EXPECT_EQ("Sun    |Moon", midpointPicture(kMidpoint));
}

TEST(MidpointFile, LastIndexAndBlocks) {
    const ui::Lines file{
        "Midpoint        1Ari00 Con          Sun",  // 0: before the first midpoint line
        kMidpoint,                                   // 1
        "",                                          // 2: an empty line belongs to the block
        kAspect,                                     // 3
        "MeVe:  3Tau10 Mercury               Venus", // 4
        kMidpoint,                                   // 5: the same line again
        kAspect,                                     // 6
    };
    EXPECT_EQ(5, lastIndexOf(file, kMidpoint));
    EXPECT_EQ(-1, lastIndexOf(file, "15.00:Ari"));
    EXPECT_EQ(2, lastIndexOf(file, ""));

    struct Case {
        long long r;
        ui::Lines want;
    } cases[] = {
        {1, {kMidpoint, "", kAspect}},
        {4, {"MeVe:  3Tau10 Mercury               Venus"}},
        {5, {kMidpoint, kAspect}},                       // the last block runs to the end
        {0, {file[0]}},                                  // an aspect line up to the next midpoint line
        {2, {"", kAspect}},
        {6, {kAspect}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, blockAt(file, c.r)) << c.r;
    EXPECT_THROW(blockAt(file, 7), ui::Error);
    EXPECT_THROW(blockAt(file, -1), ui::Error);
    EXPECT_THROW(blockAt(ui::Lines{}, 0), ui::Error);
}

}  // namespace
}  // namespace dial
