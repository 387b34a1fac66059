#include "picture/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dial/listing.h"
#include "ui/error.h"
#include "zodiac/zodiac.h"

namespace picture {
namespace {

std::string midpoint(const std::string& position, const std::string& a = "Sun",
                     const std::string& b = "Moon") {
    std::string line = "SuMo: " + position + " " + a;
    line.resize(36, ' ');
    return line + b;
}

std::string position(int minutes) {
    // minutes of longitude 0 .. 360·60-1 as «ddSssmm»
    static const char* signs[] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                                  "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};
    char text[16];
    std::snprintf(text, sizeof text, "%2d%s%2d", (minutes / 60) % 30, signs[minutes / 1800],
                  minutes % 60);
    return text;
}

dial::TTransit chart(const std::vector<int>& minutes, int lines = 14) {
    const char* names[] = {"Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi",
                           "Satu", "Uran", "Nept", "Plut", "Node"};
    dial::TTransit c{"chart", "", ""};
    for (int p = 0; p < 11 && c.count() < lines; ++p)
        c.add(std::string(names[p]) + ": " + position(minutes[static_cast<std::size_t>(p)]));
    return c;
}

std::vector<const Mark*> ring(const Scene& s, Ring r) {
    std::vector<const Mark*> marks;
    for (const Mark& m : s.marks)
        if (m.ring == r) marks.push_back(&m);
    return marks;
}

TEST(Scene, WorkedExampleOfFourMidpoints) {
    dial::DialState state;
    state.Midp.setLines({midpoint("15Ari23"), "Midpoint       15Ari40 Con          Mars",
                         midpoint("14Can40", "Venus", "Mars"), midpoint("16Lib10"),
                         midpoint("15Cap30")});
    const Scene s = buildScene(state, 15, 4);
    EXPECT_EQ(4, s.harmonic);
    EXPECT_DOUBLE_EQ(60, s.pointerAngle);
    EXPECT_EQ((std::vector<double>{15, 105, 195, 285}), s.points);
    EXPECT_EQ(2, s.hitCount);
    ASSERT_EQ(4u, s.marks.size());  // the aspect line is no midpoint
    const bool hits[] = {true, true, false, false};
    const int lines[] = {0, 2, 3, 4};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(hits[i], s.marks[i].hit) << i;
        EXPECT_EQ(lines[i], s.marks[i].number) << i;
        EXPECT_EQ(Ring::Midpoints, s.marks[i].ring);
    }
    EXPECT_EQ("Venus/Mars", markLabel(s, s.marks[1]));
    EXPECT_EQ(midpoint("14Can40", "Venus", "Mars"), markText(s, s.marks[1]));
    EXPECT_NEAR(15.3833333 * 4, s.marks[0].angle, 1e-6);
    // 15Ari23 and 14Can40 are one whole degree of the dial (15): stacked.
    EXPECT_EQ(15, s.marks[0].bin);
    EXPECT_EQ(15, s.marks[1].bin);
    EXPECT_NE(s.marks[0].row, s.marks[1].row);
    EXPECT_EQ("Harmonic 4, 15.00:Ari, Total Points 2", s.caption);
}

// The stacks are the file's and the harmonic's: a move of the pointer leaves every row as it is.
TEST(Scene, StacksFollowTheAngleWhereverThePointerStands) {
    dial::DialState state;
    // All in degree 15 of the dial of harmonic 4.
    state.Midp.setLines({midpoint("14Ari30"), midpoint("15Can00"), midpoint("14Lib30"),
                         midpoint("15Can18")});
    for (double at : {15.0, 100.0, 0.0}) {
        const Scene s = buildScene(state, at, 4);
        std::vector<int> rows(4, -1);  // by line
        for (const Mark& m : s.marks) rows[static_cast<std::size_t>(m.number)] = m.row;
        EXPECT_EQ((std::vector<int>{0, 2, 1, 3}), rows) << at;
    }
}

// The natal chart's thirteen factors on the innermost ring: the planets and the Node from the
// body lines, the Ascendant and the Midheaven from the second column of lines 4 and 13.
TEST(Scene, TheNatalFactorsOnTheInnerRing) {
    std::vector<std::string> items = chart({600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600}).items();
    items[3].resize(65, ' ');
    items[12].resize(65, ' ');
    items[3] += "Asc : 10Can05";
    items[12] += "Mid : 15Ari00";
    const dial::TTransit natal(items);
    dial::DialState state;
    state.Midp.setLines({midpoint("10Ari20")});
    SceneCharts charts;
    charts.natal = &natal;
    charts.natalName = "n.chf";
    const Scene s = buildScene(state, 15, 4, charts);
    const auto factors = ring(s, Ring::Natal);
    ASSERT_EQ(13u, factors.size());
    EXPECT_EQ(0u, s.firstMidpoint - 13);
    EXPECT_EQ(kAscendant, factors[11]->number);
    EXPECT_NEAR(100.0833333, factors[11]->longitude, 1e-6);
    EXPECT_EQ("Asc : 10Can05", markText(s, *factors[11]));
    EXPECT_EQ("15Ari00", markPosition(s, *factors[12]));
    EXPECT_TRUE(factors[12]->hit);   // the Midheaven at 15, on the pointer
    EXPECT_TRUE(factors[11]->hit == false);
    EXPECT_EQ("Sun", factorName(*factors[0]));
    EXPECT_EQ("MC", factorName(*factors[12]));
    EXPECT_EQ(0, s.hitCount);        // natal factors are not midpoints: not counted
    EXPECT_EQ("Midpoints", std::string(ringName(Ring::Midpoints)));

    // A chart without the second column has eleven factors.
    const dial::TTransit plain = chart(std::vector<int>(11, 600));
    charts.natal = &plain;
    EXPECT_EQ(11u, ring(buildScene(state, 15, 4, charts), Ring::Natal).size());
}

TEST(Scene, ASceneServesItsFileHarmonicAndChartsOnly) {
    dial::DialState state;
    state.Midp.setLines({midpoint("10Ari20"), midpoint("11Ari20")});
    state.TChart = chart(std::vector<int>(11, 600));
    state.ChFileSelected = true;
    const dial::TTransit natal = chart(std::vector<int>(11, 900));
    Scene s = buildScene(state, 10, 4, {&natal, "", "", "", ""});
    EXPECT_TRUE(sceneServes(s, state, 4, &natal));
    EXPECT_FALSE(sceneServes(s, state, 8, &natal));
    EXPECT_FALSE(sceneServes(s, state, 4, nullptr));
    dial::DialState other = state;
    other.PChFileSelected = true;
    EXPECT_FALSE(sceneServes(s, other, 4, &natal));
    other = state;
    other.Midp.setLines({midpoint("10Ari20")});
    EXPECT_FALSE(sceneServes(s, other, 4, &natal));
    other = state;
    other.TChart = chart(std::vector<int>(11, 601));
    EXPECT_FALSE(sceneServes(s, other, 4, &natal));
    // The same lines read again serve.
    other = state;
    other.Midp.setLines({midpoint("10Ari20"), midpoint("11Ari20")});
    EXPECT_TRUE(sceneServes(s, other, 4, &natal));
}

TEST(Scene, PointerArms) {
    struct Case {
        int harmonic;
        double position;
        std::vector<double> angles, offsets;
    } cases[] = {
        {1, 10, {10, 190, 100, 280}, {0, 180, 90, -90}},
        {4, 10, {40, 220, 130, 310}, {0, 45, 22.5, -22.5}},
        {32, 1, {32, 212, 122, 302}, {0, 5.625, 2.8125, -2.8125}},
    };
    for (const Case& c : cases) {
        const Scene s = buildScene(dial::DialState{}, c.position, c.harmonic);
        const std::vector<Arm> arms = pointerArms(s);
        ASSERT_EQ(4u, arms.size());
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(c.angles[i], arms[i].angle, 1e-9) << c.harmonic << " " << i;
            EXPECT_NEAR(c.offsets[i], arms[i].offset, 1e-9) << c.harmonic << " " << i;
            EXPECT_EQ(i == 0 ? 0 : i == 1 ? 1 : 2, arms[i].level);
        }
    }
}

TEST(Scene, TheTreeAtThePointerAsTheListingGroupsIt) {
    dial::TTransit natal = chart({15 * 60, 700, 800, 950, 1000, 1100, 1200, 1300, 1400, 1500, 105 * 60});
    dial::DialState state;
    state.Midp.setLines({midpoint("15Ari10", "Mars", "Saturn"), midpoint("14Can50", "Moon", "Node"),
                         midpoint("15Ari20", "Venus", "Pluto"), midpoint("20Ari00")});
    std::vector<int> transit(11, 200 * 60);
    transit[4] = 15 * 60 + 5;  // transiting Mars on 15 Aries
    state.TChart = chart(transit);
    state.ChFileSelected = true;
    SceneCharts charts;
    charts.natal = &natal;
    const Scene s = buildScene(state, 15, 4, charts);
    struct Case {
        int lines, items;
        std::vector<std::string> want;
    } cases[] = {
        {8, 6, {"Sun = T.Mars = Mars/Saturn = Venus/Pluto", "Node = Moon/Node"}},
        {8, 2, {"Sun = T.Mars \u2026 +2", "Node = Moon/Node"}},
        {1, 6, {"Sun = T.Mars = Mars/Saturn = Venus/Pluto", "+1 more"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, treeLines(s, c.lines, c.items)) << c.lines << c.items;
    EXPECT_TRUE(treeLines(buildScene(state, 40, 4)).empty());
}

TEST(Scene, MidpointLongitudeReadsAsSigToDeg) {
    for (const char* position : {"15Ari23", " 5Leo 7", " 0Pis00", "29Pis59", "5Ari23 ", "15ari23", "15Xyz23",
                                 "1 Ari23", "15AriAri", "15Ari2", "  Tau  ", "99Cap99", "15Ari-3", "+5Ari23"}) {
        const std::string line = midpoint(position);
        const double want = zodiac::SigToDeg(line, 0), got = midpointLongitude(line);
        EXPECT_EQ(0, std::memcmp(&want, &got, sizeof want)) << position << " " << want << " " << got;
    }
    EXPECT_EQ(0, midpointLongitude("SuMo 15Ari23"));
    EXPECT_EQ(0, midpointLongitude("SuMo:"));
}

TEST(Scene, PositionText) {
    EXPECT_EQ("15Ari23", positionText(15 + 23.0 / 60));
    EXPECT_EQ(" 0Ari00", positionText(360));
    EXPECT_EQ("29Pis59", positionText(359 + 59.0 / 60));
    EXPECT_EQ(" 5Leo07", positionText(125 + 7.0 / 60));
}

TEST(Scene, BodiesOfTheSelectedChartsOnTheirRings) {
    dial::DialState state;
    state.Midp.setLines({midpoint("10Ari20")});
    std::vector<int> minutes(11, 200 * 60);
    minutes[4] = 10 * 60 + 20;    // Mars on the point
    minutes[9] = 100 * 60 + 10;   // Pluto on the next point of harmonic 4
    state.TChart = chart(minutes);
    state.TPChart = chart(std::vector<int>(11, 10 * 60));  // all progressed at 10 degrees
    state.ChFileSelected = true;
    Scene s = buildScene(state, 10, 4);
    const auto transit = ring(s, Ring::Transit);
    ASSERT_EQ(11u, transit.size());
    EXPECT_TRUE(ring(s, Ring::Progressed).empty());  // not selected
    for (const Mark* m : transit) EXPECT_EQ(m->number == 5 || m->number == 10, m->hit) << m->number;
    EXPECT_EQ("Mars", markLabel(s, *transit[4]));
    EXPECT_EQ("Mars: 10Ari20", markText(s, *transit[4]));
    EXPECT_EQ("Merc", markLabel(s, *transit[2]));

    state.PChFileSelected = true;
    s = buildScene(state, 10, 4);
    const auto progressed = ring(s, Ring::Progressed);
    ASSERT_EQ(11u, progressed.size());
    std::set<int> rows;
    for (const Mark* m : progressed) {
        EXPECT_TRUE(m->hit);
        rows.insert(m->row);
    }
    EXPECT_EQ(11u, rows.size());  // eleven bodies on one degree, eleven rows
}

TEST(Scene, AShortChartDrawsTheBodiesItHasAndRaisesNothing) {
    dial::DialState state;
    state.TChart = chart(std::vector<int>(11, 600), 8);  // lines 4 to 8: Sun to Mars
    state.ChFileSelected = true;
    state.TPChart = dial::TTransit{};
    state.PChFileSelected = true;  // an empty progressed chart
    const Scene s = buildScene(state, 10, 1);
    EXPECT_EQ(5u, ring(s, Ring::Transit).size());
    EXPECT_TRUE(ring(s, Ring::Progressed).empty());
}

TEST(Scene, HarmonicBelowOneDrawsTheWholeCircleAndHitsNothing) {
    dial::DialState state;
    state.Midp.setLines({midpoint(" 0Ari00")});
    const Scene s = buildScene(state, 0, 0);
    EXPECT_EQ(1, s.harmonic);
    EXPECT_TRUE(s.points.empty());
    EXPECT_EQ(0, s.hitCount);
    EXPECT_FALSE(s.marks[0].hit);
}

TEST(Scene, PairLabel) {
    EXPECT_EQ("Sun/Moon", pairLabel(midpoint("15Ari23")));
    EXPECT_EQ("Midheav/Asc", pairLabel(midpoint("15Ari23", "Midheaven", "Asc")));
    EXPECT_EQ("Sun/", pairLabel("SuMo: 15Ari23 Sun"));
    EXPECT_EQ("/", pairLabel("SuMo:"));
}

// Whatever the file, position and harmonic, the picture's hits are exactly what the listing
// lists: the midpoint lines and the body lines.
// A large file takes its marks from a table of the zodiac's minutes: each mark must be what its
// own line reads as, whatever the form of its position, in order of the listing's whole degree.
TEST(Scene, MarksOfALargeFileAreTheirLinesOwn) {
    // The larger file is read in parts on several threads: its marks stand as the smaller's do.
    const std::string odd[] = {"45Ari70", " 7Leo 5", "29Pis59", " 0Ari 0", "15ari23", "xxYyyzz", "30Tau00"};
    for (int count : {60000, 150000}) {
        ui::Lines lines;
        for (int i = 0; i < count; ++i) {
            const std::string at = i % 97 == 0 ? odd[(i / 97) % 7] : position((i * 7919) % (360 * 60));
            lines.add(i % 5 == 0 ? "Midpoint       " + at + " Con          Mars" : midpoint(at));
        }
        dial::DialState state;
        state.Midp.setLines(lines);
        for (int harmonic : {1, 7, 32}) {
            SCOPED_TRACE(std::to_string(count) + " lines, H" + std::to_string(harmonic));
            const Scene s = buildScene(state, 0, harmonic);
            ASSERT_EQ(static_cast<std::size_t>(count) / 5 * 4, s.endMidpoints - s.firstMidpoint);
            double last = -1e9;
            int lastLine = -1;
            for (std::size_t i = s.firstMidpoint; i < s.endMidpoints; ++i) {
                const Mark& m = s.marks[i];
                const double lon = zodiac::SigToDeg(lines[static_cast<std::size_t>(m.number)], 0);
                ASSERT_EQ(0, std::memcmp(&lon, &m.longitude, sizeof lon)) << lines[static_cast<std::size_t>(m.number)];
                ASSERT_EQ(angleOf(lon, harmonic), m.angle);
                ASSERT_EQ(dialBin(lon, harmonic), m.bin);
                ASSERT_LE(last, zodiac::Round(lon));
                // Within a whole degree, in the order of the file.
                if (last == zodiac::Round(lon)) {
                    ASSERT_LT(lastLine, m.number);
                }
                last = zodiac::Round(lon);
                lastLine = m.number;
            }
        }
    }
}

TEST(Scene, HitsAgreeWithTheListing) {
    std::uint64_t seed = 77;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((seed >> 33) % n);
    };
    for (int round = 0; round < 300; ++round) {
        dial::DialState state;
        ui::Lines lines;
        const int count = 1 + next(200);
        for (int i = 0; i < count; ++i) {
            // Many on a half degree, where rounding to even decides.
            const int minutes = next(3) == 0 ? (next(360) * 60 + 30) : next(360 * 60);
            lines.add(next(8) == 0 ? "Midpoint       " + position(minutes) + " Con          Mars"
                                   : midpoint(position(minutes), "F" + std::to_string(i)));
        }
        state.Midp.setLines(lines);
        std::vector<int> transit(11), progressed(11);
        for (int& m : transit) m = next(360 * 60);
        for (int& m : progressed) m = next(360 * 60);
        state.TChart = chart(transit);
        state.TPChart = chart(progressed);
        state.ChFileSelected = next(2) == 0;
        state.PChFileSelected = next(2) == 0;
        const int harmonic = 1 + next(32);
        const double at = next(5) == 0 ? 360.0 : next(3600 * 2) / 20.0;
        SCOPED_TRACE("round " + std::to_string(round) + " at " + std::to_string(at) + " H" +
                     std::to_string(harmonic));

        dial::ListingOutput out;
        const int listed = dial::ProcessData(state, at, harmonic, false, out);
        std::multiset<std::string> listedMidpoints, listedBodies;
        for (std::string_view line : out.results) {
            if (line.size() > 4 && line[4] == ':') listedMidpoints.insert(std::string(line));
            if (line.size() > 53 && line[0] == ' ')
                listedBodies.insert(std::string(line.substr(39, 14)) + std::string(line.substr(53)));
        }

        Scene s = buildScene(state, at, harmonic);
        if (round % 2) {
            // A scene built elsewhere and turned to the position shows the same.
            s = buildScene(state, next(360), harmonic);
            setPosition(s, at);
        }
        std::multiset<std::string> hitMidpoints, hitBodies;
        for (const Mark& m : s.marks) {
            if (!m.hit) continue;
            if (m.ring == Ring::Midpoints) hitMidpoints.insert(markText(s, m));
            if (m.ring == Ring::Transit) hitBodies.insert("|---------Tran" + markText(s, m));
            if (m.ring == Ring::Progressed) hitBodies.insert("|---------Prog" + markText(s, m));
        }
        ASSERT_EQ(listed, s.hitCount);
        ASSERT_EQ(listedMidpoints, hitMidpoints);
        ASSERT_EQ(listedBodies, hitBodies);
    }
}

}  // namespace
}  // namespace picture
