#include "dial/listing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dial/midpoint_file.h"
#include "zodiac/zodiac.h"

namespace dial {
namespace {

const std::string kList(39, ' ');
const std::string kPad(7, ' ');

std::string midpoint(const std::string& position, const std::string& a = "Sun",
                     const std::string& b = "Moon") {
    std::string line = "SuMo: " + position + " " + a;
    line.resize(36, ' ');
    return line + b;
}

// A position in the midpoint writer's form (" 5Ari07") from minutes of the zodiac.
std::string writerPosition(unsigned minutes) {
    char text[8];
    std::snprintf(text, sizeof text, "%2u%s%02u", minutes / 60 % 30,
                  zodiac::kSigns[minutes / 60 / 30].name, minutes % 60);
    return std::string(text);
}

// A 14-line chart with every body at `rest`, except the ones given.
TTransit chart(std::vector<std::pair<int, std::string>> bodies, const std::string& rest = "10Sco00") {
    const char* names[] = {"Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi",
                           "Satu", "Uran", "Nept", "Plut", "Node"};
    TTransit c{"chart", "", ""};
    for (int p = 1; p <= 11; ++p) {
        std::string position = rest;
        for (const auto& [number, text] : bodies)
            if (number == p) position = text;
        c.add(std::string(names[p - 1]) + ": " + position);
    }
    return c;
}

DialState withMidpoints(ui::Lines lines) {
    DialState state;
    state.Midp.setLines(std::move(lines));
    return state;
}

TEST(GroupHeader, DegreeWithinSignAndSign) {
    struct Case {
        double point;
        const char* want;
    } cases[] = {
        {0, " 0.00:Ari"},      {15, "15.00:Ari"},   {105, "15.00:Can"},
        {30, " 0.00:Tau"},     {51.428571, "21.00:Tau"},
        {209.714286, "30.00:Lib"},  // the degree is rounded, the sign taken unrounded
        {360, " 0.00:Ari"},    {359.6, "30.00:Pis"}, {7, " 7.00:Ari"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, groupHeader(c.point)) << c.point;
}

TEST(Listing, WorkedExampleOfFourMidpoints) {
    const std::string a = midpoint("15Ari23"), b = midpoint("14Can40"), c = midpoint("16Lib10"),
                      d = midpoint("15Cap30");
    DialState state = withMidpoints({a, b, c, d});
    ListingOutput out;
    EXPECT_EQ(2, ProcessData(state, 15, 4, false, out));
    EXPECT_EQ((ui::Lines{"15.00:Ari", a, "15.00:Can", b, "15.00:Lib", "15.00:Cap"}), out.results);
    EXPECT_TRUE(out.pad.empty());
}

// Headers only: the points a listing visits, from their headers.
ui::Lines headers(double zo, int hn) {
    DialState state;
    ListingOutput out;
    harmonicListing(state, zo, hn, false, out);
    return out.results;
}

TEST(Listing, PointsOfTheHarmonic) {
    struct Case {
        double zo;
        int hn;
        ui::Lines want;
    } cases[] = {
        {15.3, 1, {"15.00:Ari"}},
        {10, 3, {"10.00:Ari", "10.00:Leo", "10.00:Sag"}},
        {0, 7, {" 0.00:Ari", "21.00:Tau", "13.00:Can", " 4.00:Vir", "26.00:Lib", "17.00:Sag", " 9.00:Aqu"}},
        {4, 7, {" 4.00:Ari", "25.00:Tau", "17.00:Can", " 8.00:Vir", "30.00:Lib", "21.00:Sag", "13.00:Aqu"}},
        {29.6, 1, {" 0.00:Tau"}},
        {59.6, 1, {" 0.00:Gem"}},
        {360, 2, {" 0.00:Ari", " 0.00:Lib"}},
        {350, 4, {"20.00:Pis", "20.00:Gem", "20.00:Vir", "20.00:Sag"}},  // wraps once
        {0, 16, {" 0.00:Ari", "22.00:Ari", "15.00:Tau", " 8.00:Gem", " 0.00:Can", "22.00:Can",
                 "15.00:Leo", " 8.00:Vir", " 0.00:Lib", "22.00:Lib", "15.00:Sco", " 8.00:Sag",
                 " 0.00:Cap", "22.00:Cap", "15.00:Aqu", " 8.00:Pis"}},
        {0, 0, {}},
        {0, -3, {}},
        {-10.2, 1, {"-10.00:Ari"}},  // a position taken from a file unreduced
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, headers(c.zo, c.hn)) << c.zo << " h" << c.hn;
}

TEST(Listing, OnlyTheFirstPointIsRoundedBeforeStepping) {
    // Harmonic 7 from 0: the third point is 102.86 (103); stepping from a rounded 51 would give
    // 102.43 (102).
    const std::string at102 = midpoint("12Can00"), at103 = midpoint("13Can00");
    DialState state = withMidpoints({at102, at103});
    ListingOutput out;
    EXPECT_EQ(1, harmonicListing(state, 0, 7, false, out));
    EXPECT_EQ(at103, out.results[3]);

    // A position from a file is not reduced, and a step past 360 wraps once: from 725 in
    // harmonic 2 the points are 725 and 545, neither of them 5 Aries or 5 Libra.
    DialState far = withMidpoints({midpoint(" 5Ari00"), midpoint(" 5Lib00")});
    EXPECT_EQ(0, harmonicListing(far, 725, 2, false, out));
    EXPECT_EQ((ui::Lines{" 5.00:Ari", " 5.00:Lib"}), out.results);
}

TEST(Listing, RoundingAtTheEdgesOfAPoint) {
    struct Case {
        const char* position;
        double zo;
        bool listed;
    } cases[] = {
        {"29Pis36", 360, true},  {"29Pis36", 0, false},  // 359.6
        {" 0Ari18", 0, true},    {" 0Ari18", 360, false},  // 0.3
        {"14Ari30", 15, false},  {"15Ari30", 15, false},  // 14.5 -> 14, 15.5 -> 16
        {"15Ari30", 16, true},   {"16Ari30", 16, true},
        {"15Ari23", 14.6, true}, {"15Ari23", 15.5, false},  // 15.5 rounds to 16
    };
    for (const Case& c : cases) {
        DialState state = withMidpoints({midpoint(c.position)});
        ListingOutput out;
        EXPECT_EQ(c.listed ? 1 : 0, harmonicListing(state, c.zo, 1, false, out))
            << c.position << " at " << c.zo;
    }
}

TEST(Listing, OnlyMidpointLinesAreListed) {
    const std::string m = midpoint("15Ari00");
    DialState state = withMidpoints({"Midpoint       15Ari00 Con          Mars", m, "", "SuMo 15Ari00",
                                     "XXXX: nothing here"});
    ListingOutput out;
    EXPECT_EQ(1, harmonicListing(state, 15, 1, false, out));
    EXPECT_EQ((ui::Lines{"15.00:Ari", m}), out.results);
    // A midpoint line without a position reads 0 and is listed at 0.
    EXPECT_EQ(1, harmonicListing(state, 0, 1, false, out));
    EXPECT_EQ((ui::Lines{" 0.00:Ari", "XXXX: nothing here"}), out.results);
}

TEST(Listing, PicturesGoToThePadAsTheVariantSays) {
    const std::string m = midpoint("15Ari00", "Sun", "Moon");
    const std::string n = midpoint("15Can00", "Mars", "Midheaven");
    DialState state = withMidpoints({m, n});
    ListingOutput out;
    EXPECT_EQ(2, ProcessData(state, 15, 4, false, out));
    EXPECT_TRUE(out.pad.empty());
    EXPECT_EQ(2, ProcessData(state, 15, 4, true, out));
    EXPECT_EQ((ui::Lines{"Sun    |Moon", "Mars   |Midheav"}), out.pad);
    EXPECT_EQ(2, ProcessData1(state, 15, 4, out));
    EXPECT_EQ((ui::Lines{"Sun    |Moon", "Mars   |Midheav"}), out.pad);
}

TEST(Listing, TransitAndProgressedBodies) {
    const std::string m = midpoint("15Ari00");
    DialState state = withMidpoints({m});
    state.TChart = chart({{1, "15Ari23"}, {5, "14Can40"}});
    state.TPChart = chart({{1, "15Ari10"}, {11, "15Lib00"}});
    state.ChFileSelected = true;
    ListingOutput out;
    EXPECT_EQ(1, ProcessData(state, 15, 4, false, out));
    EXPECT_EQ((ui::Lines{"15.00:Ari", m, kList + "|---------TranSun : 15Ari23", "15.00:Can",
                         kList + "|---------TranMars: 14Can40", "15.00:Lib", "15.00:Cap"}),
              out.results);

    state.PChFileSelected = true;
    EXPECT_EQ(1, ProcessData(state, 15, 4, false, out));
    EXPECT_EQ((ui::Lines{"15.00:Ari", m, kList + "|---------TranSun : 15Ari23",
                         kList + "|---------ProgSun : 15Ari10", "15.00:Can",
                         kList + "|---------TranMars: 14Can40", "15.00:Lib",
                         kList + "|---------ProgNode: 15Lib00", "15.00:Cap"}),
              out.results);
    // Body lines always go to the pad, pictures only when asked for.
    EXPECT_EQ((ui::Lines{kPad + "|---------TranSun : 15Ari23", kPad + "|---------ProgSun : 15Ari10",
                         kPad + "|---------TranMars: 14Can40", kPad + "|---------ProgNode: 15Lib00"}),
              out.pad);
    EXPECT_EQ(53u, out.results[2].find("Sun"));
    EXPECT_EQ(21u, out.pad[0].find("Sun"));

    // Each body: the transit line, then the progressed one.
    state.TChart = chart({{2, "15Ari00"}});
    state.TPChart = chart({{1, "15Ari00"}, {2, "15Ari00"}});
    ProcessData(state, 15, 1, false, out);
    EXPECT_EQ((ui::Lines{"15.00:Ari", m, kList + "|---------ProgSun : 15Ari00",
                         kList + "|---------TranMoon: 15Ari00",
                         kList + "|---------ProgMoon: 15Ari00"}),
              out.results);
}

TEST(Listing, ShortChartStopsMidListingKeepingWhatWasWritten) {
    const std::string m = midpoint("15Ari00");
    DialState state = withMidpoints({m});
    state.TChart = chart({{1, "15Ari00"}});
    state.TChart.truncate(8);  // header, Sun .. Mars
    state.ChFileSelected = true;
    ListingOutput out;
    out.results = {"old", "lines", "from", "before", "that", "are", "many", "more", "lines"};
    try {
        ProcessData1(state, 15, 4, out);
        FAIL() << "no error";
    } catch (const ui::Error& e) {
        EXPECT_STREQ("List index out of bounds", e.what());
    }
    EXPECT_EQ((ui::Lines{"15.00:Ari", m, kList + "|---------TranSun : 15Ari00"}), out.results);
    EXPECT_EQ((ui::Lines{"Sun    |Moon", kPad + "|---------TranSun : 15Ari00"}), out.pad);

    // A short progressed chart fails the same way once its flag is set, after the transit line.
    state.TChart = chart({});
    state.TPChart = TTransit{"a", "b", "c"};
    state.PChFileSelected = true;
    EXPECT_THROW(ProcessData(state, 10, 4, false, out), ui::Error);
    EXPECT_EQ((ui::Lines{"10.00:Ari"}), out.results);
}

TEST(Listing, EmptyMidpointList) {
    DialState state;
    state.TChart = chart({}, "10Ari00");
    state.ChFileSelected = true;
    ListingOutput out;
    EXPECT_EQ(0, ProcessData(state, 10, 2, false, out));
    ASSERT_EQ(13u, out.results.size());  // two headers, eleven bodies at the first point
    EXPECT_EQ("10.00:Lib", out.results[12]);
    EXPECT_EQ(11u, out.pad.size());
}

// The plain reading of the listing rules, testing every line at every point.
int reference(const DialState& s, double zo, int hn, bool pictures, ListingOutput& out) {
    out = {};
    double deg = zodiac::Round(zo);
    int cnt = 0;
    for (int i = 1; i <= hn; ++i) {
        out.results.add(groupHeader(deg));
        for (std::string_view line : s.Midp.lines()) {
            if (ui::charIs(line, 5, ':') && TZpos::Findpoints(line, deg)) {
                out.results.add(line);
                if (pictures) out.pad.add(midpointPicture(line));
                ++cnt;
            }
        }
        for (int k = 3; k <= 13; ++k) {
            if (s.ChFileSelected && TZpos::IsPointActive(s.TChart.at(k), deg)) {
                out.results.add(kList + "|---------Tran" + std::string(ui::chars(s.TChart.at(k), 1, 13)));
                out.pad.add(kPad + "|---------Tran" + std::string(ui::chars(s.TChart.at(k), 1, 13)));
            }
            if (s.PChFileSelected && TZpos::IsPointActive(s.TPChart.at(k), deg)) {
                out.results.add(kList + "|---------Prog" + std::string(ui::chars(s.TPChart.at(k), 1, 13)));
                out.pad.add(kPad + "|---------Prog" + std::string(ui::chars(s.TPChart.at(k), 1, 13)));
            }
        }
        deg += 360.0 / hn;
        if (deg >= 360) deg -= 360;
    }
    return cnt;
}

TEST(Listing, AgreesWithTestingEveryLineOnAGeneratedFile) {
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    auto position = [&] { return writerPosition((next() >> 8) % (360 * 60)); };
    ui::Lines lines;
    for (int i = 0; i < 600; ++i) {
        if (next() % 4 == 0) lines.add("Midpoint       " + position() + " Con          Mars");
        else lines.add(midpoint(position(), "Venus", "Pluto"));
    }
    // Positions off the writer's layout, read by the general rule.
    for (const char* odd : {" 4Ari5 ", "4 Ari07", "04Ari07", "10LeoCan", "29Pis59", "30Pis00", " 0Xyz10"})
        lines.add(midpoint(odd));
    DialState state = withMidpoints(lines);
    state.TChart = chart({{1, position()}, {4, position()}, {9, position()}}, position());
    state.TPChart = chart({{2, position()}, {3, position()}}, position());
    state.ChFileSelected = state.PChFileSelected = true;

    ListingOutput got, want;
    for (double zo : {0.0, 4.0, 15.5, 29.6, 100.2, 359.5, 360.0}) {
        for (int hn : {1, 4, 7, 13, 16, 32}) {
            for (bool pictures : {false, true}) {
                const int count = harmonicListing(state, zo, hn, pictures, got);
                EXPECT_EQ(reference(state, zo, hn, pictures, want), count) << zo << " h" << hn;
                EXPECT_EQ(want.results, got.results) << zo << " h" << hn;
                EXPECT_EQ(want.pad, got.pad) << zo << " h" << hn;
            }
            // Keeping only the lines this listing can show lists the same.
            DialState kept = state;
            ui::Lines few;
            const auto listed = listedLines(zo, hn);
            for (std::string_view line : lines)
                if (listed(line)) few.add(line);
            kept.Midp.setLines(few);
            EXPECT_EQ(harmonicListing(state, zo, hn, true, want), harmonicListing(kept, zo, hn, true, got));
            EXPECT_EQ(want.results, got.results) << zo << " h" << hn;
            EXPECT_EQ(want.pad, got.pad) << zo << " h" << hn;
        }
    }
    // Lines no listing shows, and an aspect line, are left out.
    const auto listed = listedLines(0, 4);
    EXPECT_TRUE(listed(midpoint(" 0Ari10")));
    EXPECT_TRUE(listed(midpoint(" 0Can29")));
    EXPECT_FALSE(listed(midpoint(" 0Can31")));  // rounds to 91
    EXPECT_FALSE(listed(midpoint(" 1Ari00")));
    EXPECT_FALSE(listed("Midpoint        0Ari00 Con          Mars"));
}

// A midpoint file is read grouped by degree; whatever its order, the dial shows its lines in
// the file's order and lists exactly what testing every line lists, also for lines on the wrap
// at 0/360, lines off the writer's layout and lines far off the circle.
TEST(Listing, AFileReadGroupedListsAsTestingEveryLine) {
    std::string folder = (std::filesystem::temp_directory_path() / "zeva-listing-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(folder.data()));
    const std::string name = folder + "/random.mxf";

    std::uint32_t seed = 777;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    ui::Lines lines;
    for (int i = 0; i < 6000; ++i) {
        // Many lines on a few degrees, so that a degree's lines fill several runs of memory.
        const unsigned minutes = i % 3 == 0 ? (next() >> 8) % (360 * 60) : 600 + (next() >> 8) % 240;
        if (next() % 5 == 0) lines.add("Midpoint       " + writerPosition(minutes) + " Con          Mars");
        else lines.add(midpoint(writerPosition(minutes), i % 2 ? "Venus" : "Mars", "Pluto"));
        if (i % 1000 == 0) {
            for (const char* odd : {"29Pis30", "29Pis29", "29Pis31", " 0Ari30", " 0Ari31", " 0Ari29",
                                    "-5Ari07", "99Pis99", " 4Ari5 ", "04Ari07", " 0Xyz10", "", "ab"})
                lines.add(midpoint(odd));
            lines.add("");
            lines.add("ABCD:");
        }
    }
    lines.saveToFile(name);

    DialState grouped;
    grouped.Midp.loadFromFile(name);
    ASSERT_EQ(lines, grouped.Midp.lines()) << "the file's lines, in its order";
    ASSERT_TRUE(grouped.Midp.lines().groupedBy(TZpos::midpointGrouping));
    const DialState plain = withMidpoints(lines);
    ListingOutput got, want;
    const auto agree = [&](double zo, int hn) {
        for (bool pictures : {true, false}) {
            const int count = harmonicListing(grouped, zo, hn, pictures, got);
            EXPECT_EQ(reference(plain, zo, hn, pictures, want), count) << zo << " h" << hn;
            EXPECT_EQ(want.results, got.results) << zo << " h" << hn << " " << pictures;
            EXPECT_EQ(want.pad, got.pad) << zo << " h" << hn << " " << pictures;
        }
    };
    for (int degree = -1; degree <= 361; ++degree) {  // every degree, as the first point
        agree(degree, 1);
        agree(degree + 0.5, 1);
    }
    for (double zo : {0.0, 0.5, 4.0, 15.5, 359.5, 360.0, 725.0, -370.0}) {
        agree(zo, 7);
        agree(zo, 32);
    }

    // The file edited and read again: the dial lists what it now holds.
    const ui::Lines edited{midpoint("10Ari00"), midpoint("10Ari20", "Mars", "Node")};
    edited.saveToFile(name);
    grouped.Midp.loadFromFile(name);
    EXPECT_EQ(edited, grouped.Midp.lines());
    for (bool pictures : {true, false}) {
        EXPECT_EQ(2, harmonicListing(grouped, 10, 4, pictures, got));
        EXPECT_EQ((ui::Lines{"10.00:Ari", edited[0], edited[1], "10.00:Can", "10.00:Lib", "10.00:Cap"}),
                  got.results);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace dial
