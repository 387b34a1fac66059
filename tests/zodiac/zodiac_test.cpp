/*
 * Checks the conversions between chart text and zodiac longitudes, where a position is sign index
 * times 30 plus degrees plus minutes / 60, together with rounding and the lookup tables for bodies
 * and signs. Most tests loop over a local table of inputs and expected results and stream the
 * input into the assertion, so a failure names its row. The tests share no state and can run in
 * any order. The field rules checked first explain many of the zero results expected from the
 * fixed-column reader later.
 */
#include "zodiac/zodiac.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace zodiac {
namespace {

// Leading blanks are accepted but a trailing one is not, so a right-aligned " 5" is 5 while "5 "
// is 0. A decimal point needs digits on both sides, and an overflowing exponent gives 0 rather
// than infinity.
TEST(FieldValue, WholeFieldMustBeANumber) {
    struct Case {
        const char* field;
        double want;
    } cases[] = {
        {"15", 15},     {" 5", 5},      {"  7", 7},     {"-3", -3},     {"+3", 3},
        {"1.5", 1.5},   {"2e1", 20},    {"2E+1", 20},   {"25e-1", 2.5}, {"07", 7},
        // not numbers: read as 0
        {"", 0},        {"  ", 0},      {"5 ", 0},      {"3 ", 0},      {"5A", 0},
        {"1.", 0},      {".5", 0},      {"1e", 0},      {"e1", 0},      {"-", 0},
        {"\t5", 0},     {"1,5", 0},     {"0x1", 0},     {"inf", 0},     {"nan", 0},
        {"1e999", 0},   {"1 5", 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.want, fieldValue(c.field)) << '"' << c.field << '"';
}

// A line with text placed at the given 1-based character position.
std::string at(std::string line, std::size_t position, const std::string& text) {
    // Padding happens only when the line is too short, and the replace overwrites in place, so
    // columns already set keep their positions. The position must be at least 1: it is unsigned,
    // and 0 would make replace throw std::out_of_range.
    if (line.size() < position - 1 + text.size()) line.resize(position - 1 + text.size(), ' ');
    line.replace(position - 1, text.size(), text);
    return line;
}

TEST(SigToDeg, ModesAndBadPositions) {
    // The text at 66 puts its colon at 70, which mode 2 requires, and the position starts at 72.
    // The Sun entry stays in front to show that mode 2 reads 100.08 from the later column, not
    // 15.38.
    const std::string mode2 = at(at("Sun : 15Ari23", 66, "Asc :"), 72, "10Can05");
    const std::string mode1 = at("Midpoint", 16, "27Sco40 Con          Mars");
    struct Case {
        std::string line;
        int mode;
        double want;
    } cases[] = {
        {"Sun : 15Ari23", 0, 15 + 23 / 60.0},
        {"Moon: 29Pis59", 0, 330 + 29 + 59 / 60.0},
        {"Mars:  5Leo 7", 0, 120 + 5 + 7 / 60.0},
        {"XXXX: 45Ari70", 0, 45 + 70 / 60.0},  // fields are not range-checked
        {"Sun : 15Ari23 and more text", 0, 15 + 23 / 60.0},
        {"Sun : 15Ari", 0, 15},                    // minutes field missing reads 0
        {"Sun : 5Ari23 ", 0, 0},                  // left-aligned: "5A" and "3 " read 0
        {"XXXX: PisAri", 0, 330},                 // two names: the later sign of the table wins
        {"Sun   15Ari23", 0, 0},                  // no colon at 5
        {"Sun: 15Ari23", 0, 0},                   // colon at 4
        {"Sun : 15ari23", 0, 0},                  // case respected
        {"Sun : 15Xyz23", 0, 0},                  // no sign name
        {"Sun :", 0, 0},
        {"", 0, 0},
        {mode1, 1, 210 + 27 + 40 / 60.0},
        {at(mode1, 5, ":"), 1, 210 + 27 + 40 / 60.0},  // mode 1 ignores a colon
        {at("Midpoint", 15, "27Sco40"), 1, 0},         // sign at 17..19, not 18..20
        {mode2, 2, 90 + 10 + 5 / 60.0},
        {at(mode2, 70, " "), 2, 0},                    // no colon at 70
        {mode2, 3, 0},
        {mode2, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.want, SigToDeg(c.line, c.mode)) << '"' << c.line << "\" mode " << c.mode;
}

// Each sign covers 30 degrees with its lower bound included, so 30 is already Tau. Values strictly
// between -30 and 0 give Ari, although adding 360 to -10 would land in Pis. From -30 downwards the
// reduction applies: -31 becomes 329, which is Aqu.
TEST(DegToSig, SignOfLongitude) {
    struct Case {
        double deg;
        const char* want;
    } cases[] = {
        {0, "Ari"},     {29.9999, "Ari"}, {30, "Tau"},   {89.99, "Gem"},  {90, "Can"},
        {280.3333, "Cap"}, {359.99, "Pis"}, {-10, "Ari"}, {-29.99, "Ari"},
        // outside: the sign of the longitude reduced into 0..360
        {360, "Ari"},   {390, "Tau"},     {725, "Ari"},  {-30, "Pis"},    {-31, "Aqu"},
        {-360, "Ari"},  {-390, "Pis"},
        {std::numeric_limits<double>::quiet_NaN(), "Ari"},
        {std::numeric_limits<double>::infinity(), "Ari"},
    };
    // This compares text only if DegToSig returns a string class; with a plain char pointer it
    // would compare addresses and need EXPECT_STREQ.
    for (const Case& c : cases) EXPECT_EQ(c.want, DegToSig(c.deg)) << c.deg;
}

// An unknown code yields an empty optional, so failure stays distinct from a genuine 0 degrees,
// which SigToDeg's plain 0 cannot express.
TEST(CellToDeg, TwoLetterCodes) {
    struct Case {
        const char* cell;
        std::optional<double> want;
    } cases[] = {
        {"10Cp20", 270 + 10 + 20 / 60.0},
        {" 0Aq40", 300 + 40 / 60.0},
        {"10Cp", 280},                 // minutes field cut off
        {"10Cn05", 90 + 10 + 5 / 60.0},  // Cancer is "Cn"
        {" 3Sg00", 243},
        {"10Ca05", std::nullopt},
        {"10cp20", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = cellToDeg(c.cell);
        // ASSERT rather than EXPECT, because a mismatch must leave the test before an empty
        // optional is dereferenced below.
        ASSERT_EQ(c.want.has_value(), got.has_value()) << c.cell;
        if (c.want) {
            EXPECT_DOUBLE_EQ(*c.want, *got) << c.cell;
        }
    }
}

// What zeva-batch and zeva --export-picture take for --at.
TEST(DialPosition, DecimalDegreesOrASignPosition) {
    struct Case {
        const char* text;
        std::optional<double> want;
    } cases[] = {
        {"0", 0},          {"15.3833", 15.3833}, {"360", 360},       {"15Ari23", 15 + 23 / 60.0},
        {"5Leo7", 125 + 7 / 60.0}, {"0Pis00", 330}, {"29Pis59", 359 + 59 / 60.0},
        {"-1", std::nullopt}, {"360.5", std::nullopt}, {"30Ari00", std::nullopt},
        {"15Ari60", std::nullopt}, {"15ari23", std::nullopt}, {"15Ari", std::nullopt},
        {"Ari23", std::nullopt}, {"15Ari234", std::nullopt}, {"115Ari23", std::nullopt},
        {" 15Ari23", std::nullopt}, {"", std::nullopt}, {"1e400", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = parseDialPosition(c.text);
        ASSERT_EQ(c.want.has_value(), got.has_value()) << c.text;
        if (c.want) {
            EXPECT_DOUBLE_EQ(*c.want, *got) << c.text;
        }
    }
}

// Ties go to the even neighbour, so 14.5 gives 14 but 15.5 gives 16. A result of 360 is not
// wrapped to 0.
TEST(Rounding, HalvesToEven) {
    struct Case {
        double x, want;
    } cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},      {14.5, 14},   {15.5, 16},        {29.5, 30},
        {359.5, 360}, {360.5, 360}, {-0.5, 0},  {-1.5, -2},   {-2.5, -2},        {14.4999, 14},
        {14.5001, 15}, {330 + 29 + 59 / 60.0, 360}, {0, 0},   {1e17, 1e17},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, Round(c.x)) << c.x;
    // Negative zero compares equal to 0, so the table above cannot detect it; only the sign bit
    // can.
    EXPECT_FALSE(std::signbit(Round(-0.4)));
    EXPECT_TRUE(std::isnan(Round(std::nan(""))));
}

TEST(Rounding, TruncAndInt) {
    EXPECT_EQ(-2, Trunc(-2.7));
    EXPECT_EQ(12, Trunc(12.99));
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so Trunc has to
    // handle these inputs itself: NaN gives 0 and huge values stop at the long long limits.
    EXPECT_EQ(0, Trunc(std::nan("")));
    EXPECT_EQ(std::numeric_limits<long long>::max(), Trunc(1e300));
    EXPECT_EQ(std::numeric_limits<long long>::min(), Trunc(-1e300));
    EXPECT_EQ(-2.0, Int(-2.7));
    EXPECT_FALSE(std::signbit(Int(-0.3)));
}

TEST(Bodies, TablesMatchTheFileLayouts) {
    EXPECT_STREQ("Merc", planet(3).fourLetter);
    EXPECT_STREQ("Mer", planet(3).searchName);
    EXPECT_STREQ("Node", planet(11).searchName);
    // planet() counts from 1, while kBodies and kSigns are indexed from 0.
    for (int n = 1; n <= 11; ++n) EXPECT_EQ(n + 3, planet(n).chartLine) << n;
    EXPECT_STREQ("Midheaven", kBodies[12].searchName);
    EXPECT_STREQ("Mid", kBodies[12].fourLetter);
    EXPECT_EQ(13, kBodies[12].chartLine);
    EXPECT_EQ(4, kBodies[11].chartLine);
    EXPECT_THROW(planet(0), std::out_of_range);
    EXPECT_THROW(planet(12), std::out_of_range);
    // The index times 30 is where the sign starts: 3 gives 90, matching the "10Cn05" cell read as
    // 100 degrees and 5 minutes.
    EXPECT_STREQ("Cn", kSigns[3].code);
    EXPECT_STREQ("Sg", kSigns[8].code);
}

}  // namespace
}  // namespace zodiac
