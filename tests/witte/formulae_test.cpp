#include "witte/formulae.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ui/error.h"

namespace witte {
namespace {

using Positions = std::array<std::string, 11>;

// A chart file's lines: three header lines, then Sun .. Node at characters 7 to 13, the
// Ascendant and Midheaven in the second column of lines 4 and 13.
ui::Lines chart(const Positions& bodies, const std::string& asc = "10Can05",
                const std::string& mid = "20Ari00") {
    static const char* names[11] = {"Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi",
                                    "Satu", "Uran", "Nept", "Plut", "Node"};
    ui::Lines lines{"Natal chart for tests", "01.01.1970 12:00", ""};
    for (std::size_t i = 0; i < 11; ++i) {
        std::string line = std::string(names[i]) + ": " + bodies[i];
        if (i == 0 || i == 9) {
            line.resize(65, ' ');
            line += (i == 0 ? "Asc : " : "Mid : ") + (i == 0 ? asc : mid);
        }
        lines.add(line);
    }
    return lines;
}

const Positions kNatal = {"12Ari34", " 5Tau10", " 3Gem07", "21Can45", "20Cap00", " 8Leo16",
                          "27Vir03", "14Lib59", " 1Sco22", "29Sag48", "17Aqu31"};

ui::Lines firstLines(const ui::Lines& lines, std::size_t n) {
    ui::Lines out;
    for (std::size_t i = 0; i < n && i < lines.size(); ++i) out.add(lines[i]);
    return out;
}

std::vector<std::string> run(void (*command)(const dial::TTransit&, Output&),
                             const ui::Lines& natal) {
    Output out;
    command(natal, out);
    return out.lines.items();
}

TEST(FormulaText, WritesDegreeSignAndMinutesInTheirWidth) {
    struct Case {
        double value;
        int width;
        const char* want;
    } cases[] = {
        {117.0 + 44.0 / 60, 2, "Sun+Moon-Mars 27Can44"},
        {14.995, 2, "Sun+Moon-Mars 14Ari60"},  // the degree is cut, the minutes rounded
        {5.0 + 5.0 / 60, 2, "Sun+Moon-Mars 5Ari 5"},
        {5.0 + 5.0 / 60, 3, "Sun+Moon-Mars 5Ari  5"},
        {359.0 + 44.0 / 60, 3, "Sun+Moon-Mars 29Pis 44"},
        {0.0, 2, "Sun+Moon-Mars 0Ari 0"},
        {30.0, 2, "Sun+Moon-Mars 0Tau 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, FormulaText("Sun", "Moon", "Mars", c.value, c.width)) << c.value;
}

TEST(FormulaDegree, BringsTheValueOnceIntoTheCircle) {
    EXPECT_DOUBLE_EQ(0.0, FormulaDegree(350, 10, 0));  // exactly 360 is 0 Aries
    EXPECT_DOUBLE_EQ(350.0, FormulaDegree(10, 20, 40));
    EXPECT_DOUBLE_EQ(20.0, FormulaDegree(200, 180, 0));
    EXPECT_DOUBLE_EQ(359.5, FormulaDegree(359.5, 0, 0));
}

// Positions of whole minutes whose sum is a whole degree: in binary fractions the sum falls a
// hair short, and must still be that degree (and an exact 360 still 0 Aries).
TEST(FormulaDegree, WholeMinutesStayWhole) {
    auto at = [](int degrees, int sign, int minutes) { return degrees + minutes / 60.0 + 30.0 * sign; };
    struct Case {
        double d1, d2, d3;
        const char* text;
    } cases[] = {
        {at(3, 8, 14), at(22, 8, 13), at(25, 4, 27), "A+B-C 0Ari 0"},    // exactly 360
        {at(10, 0, 1), at(25, 0, 1), at(20, 0, 2), "A+B-C 15Ari 0"},     // exactly 15
        {at(8, 2, 12), at(5, 4, 0), at(8, 2, 12), "A+B-C 5Leo 0"},       // reduces to a factor
        {at(10, 0, 1), at(25, 0, 1), at(20, 0, 3), "A+B-C 14Ari59"},
    };
    for (const Case& c : cases) {
        const double value = FormulaDegree(c.d1, c.d2, c.d3);
        EXPECT_EQ(c.text, FormulaText("A", "B", "C", value, 2)) << value;
    }
    EXPECT_EQ("A+B-C 14Ari60", FormulaText("A", "B", "C", FormulaDegree(14.995, 0, 0), 2));
}

TEST(FactorDegree, TakesTheLastLineHoldingTheTextAndTheSecondColumnForAscAndMid) {
    const ui::Lines natal = chart(kNatal, "10Can05", "20Ari00");
    struct Case {
        const char* text;
        std::optional<double> want;
    } cases[] = {
        {"Sun", 12 + 34.0 / 60},
        {"Mars", 270 + 20.0},
        {"Node", 300 + 17 + 31.0 / 60},
        {"Asc", 90 + 10 + 5.0 / 60},
        {"Mid", 20.0},
        // "S" stands in "Sun", "Satu", "Sco" of Neptune's line and "Sag" of Pluto's: the last
        // of them counts.
        {"S", 240 + 29 + 48.0 / 60},
        {"sun", std::nullopt},  // case is respected
        {"", std::nullopt},
        {"Xyz", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = FactorDegree(natal, c.text);
        ASSERT_EQ(c.want.has_value(), got.has_value()) << c.text;
        if (c.want) {
            EXPECT_NEAR(*c.want, *got, 1e-9) << c.text;
        }
    }
}

TEST(FactorDegree, AChartWithoutLine14FailsWhateverTheText) {
    const ui::Lines natal = firstLines(chart(kNatal), 13);
    for (const char* text : {"Sun", "Asc", "", "Xyz"}) {
        try {
            FactorDegree(natal, text);
            ADD_FAILURE() << text;
        } catch (const ui::Error& e) {
            EXPECT_STREQ(ui::kIndexOutOfBounds, e.what());
        }
    }
}

TEST(CurrentFormula, WritesTheTypedTextsOrNothingForAnUnknownFactor) {
    const ui::Lines natal = chart(kNatal);
    EXPECT_EQ("Sun+Moon-Mars 27Can44", currentFormula(natal, "Sun", "Moon", "Mars"));
    EXPECT_EQ("Sun+Moon-Sun 5Tau10", currentFormula(natal, "Sun", "Moon", "Sun"));
    EXPECT_EQ("Asc+Mid-Mid 10Can 5", currentFormula(natal, "Asc", "Mid", "Mid"));
    EXPECT_EQ(std::nullopt, currentFormula(natal, "Sun", "Moo ", "Mars"));
    EXPECT_EQ(std::nullopt, currentFormula(natal, "Sun", "Moon", ""));
}

TEST(Formulae, ComeInLoopOrderWithEachPairOnce) {
    const auto& all = formulae();
    EXPECT_EQ(0, all.front().a);
    EXPECT_EQ(1, all.front().b);
    EXPECT_EQ(0, all.front().c);
    EXPECT_EQ(11, all.back().a);
    EXPECT_EQ(12, all.back().b);
    EXPECT_EQ(12, all.back().c);
    for (std::size_t i = 1; i < all.size(); ++i) {
        const Formula& p = all[i - 1];
        const Formula& f = all[i];
        EXPECT_LT(f.a, f.b);
        EXPECT_LT(std::tie(p.a, p.b, p.c), std::tie(f.a, f.b, f.c));
    }
}

TEST(ListFormulae, WritesEveryFormulaAndLeavesTheSelectorsAtMid) {
    Output out;
    listFormulae(chart(kNatal), out);
    ASSERT_EQ(1014u, out.lines.size());
    EXPECT_EQ("Sun+Moon-Sun 5Tau10", out.lines[0]);
    EXPECT_EQ("Sun+Moon-Moon 12Ari34", out.lines[1]);
    EXPECT_EQ("Sun+Moon-Mars 27Can44", out.lines[4]);
    EXPECT_EQ("Asc+Mid-Mid 10Can 5", out.lines[1013]);
    EXPECT_EQ(12, out.selectors.a);
    EXPECT_EQ(12, out.selectors.b);
    EXPECT_EQ(12, out.selectors.c);
}

TEST(FindPoints, MatchesTheWholeDegreeOnlyWithoutOrb) {
    // Sun at 15 00, Moon at 14 59: Sun+Moon-Moon is 15, Sun+Moon-Sun is 14 59.
    Positions bodies = kNatal;
    bodies[0] = "15Ari00";
    bodies[1] = "14Ari59";
    const ui::Lines natal = chart(bodies);
    auto at = [&](int position) {
        Output out;
        findPoints(natal, position, out);
        return out.lines.items();
    };
    const std::vector<std::string> at15 = at(15);
    const std::vector<std::string> at14 = at(14);
    auto has = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(at15, "Sun+Moon-Moon 15Ari 0"));
    EXPECT_FALSE(has(at14, "Sun+Moon-Moon 15Ari 0"));
    EXPECT_TRUE(has(at14, "Sun+Moon-Sun 14Ari59"));
    EXPECT_FALSE(has(at15, "Sun+Moon-Sun 14Ari59"));
    for (const std::string& line : at15) EXPECT_NE(std::string::npos, line.find(" 15Ari")) << line;
    EXPECT_TRUE(at(360).empty());
}

TEST(FindPoints, ASumOfExactly360IsZeroAries) {
    Positions bodies = kNatal;
    bodies[0] = "10Ari00";
    bodies[1] = "20Pis00";  // Sun + Moon = 360
    bodies[4] = " 0Ari00";  // Mars at 0
    Output out;
    findPoints(chart(bodies), 0, out);
    const std::vector<std::string> lines = out.lines.items();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "Sun+Moon-Mars 0Ari 0"));
}

TEST(FormulaCommands, SkipAFormulaWhoseFactorNoLineNames) {
    // Mercury's line names no body: no formula with Merc is written, the others are.
    ui::Lines natal;
    const ui::Lines full = chart(kNatal);
    for (std::size_t i = 0; i < full.size(); ++i)
        natal.add(i == 5 ? std::string("Xxxx: 3Gem07") : std::string(full[i]));
    const std::vector<std::string> lines = run(listFormulae, natal);
    EXPECT_EQ(1014u - 12 * 13 - 66, lines.size());  // pairs with Merc, and C = Merc elsewhere
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("Merc")) << line;
}

TEST(FormulaCommands, AShortNatalChartStopsAtTheFirstFormula) {
    const ui::Lines natal = firstLines(chart(kNatal), 13);
    Output out;
    EXPECT_THROW(listFormulae(natal, out), ui::Error);
    EXPECT_TRUE(out.lines.empty());
    EXPECT_EQ(0, out.selectors.a);  // "Sun", "Moon", "Sun"
    EXPECT_EQ(1, out.selectors.b);
    EXPECT_EQ(0, out.selectors.c);
    Output found;
    EXPECT_THROW(findPoints(ui::Lines{}, 0, found), ui::Error);
}

// A transit chart whose planets all stand far from the natal factors but the given ones.
ui::Lines transit(int line, const std::string& position) {
    Positions bodies;
    bodies.fill("15Sco33");
    bodies[static_cast<std::size_t>(line - 4)] = position;
    return chart(bodies);
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(PlanetHits, WriteLabelFormulaWithWideMinutesAndABlankLine) {
    // Transit Mars in Venus's degree (21 Can) hits the twelve formulae that reduce to Venus.
    const ui::Lines natal = chart(kNatal);
    Output out;
    planetHits(natal, transit(8, "21Can00"), 8, out);
    const std::vector<std::string> lines = out.lines.items();
    ASSERT_EQ(0u, lines.size() % 3);
    for (std::size_t i = 0; i < lines.size(); i += 3) {
        EXPECT_EQ("Transit Mars", lines[i]);
        EXPECT_NE(std::string::npos, lines[i + 1].find(" 21Can")) << lines[i + 1];
        EXPECT_EQ(" ", lines[i + 2]);
    }
    int reducing = 0;
    for (std::size_t y = 0; y < kFactors.size(); ++y) {
        if (y == 3) continue;
        const std::string other(kFactors[y]);
        const std::string formula = y < 3 ? other + "+Venu-" + other : "Venu+" + other + "-" + other;
        // Minutes in three places: one blank before the two digits.
        if (contains(lines, formula + " 21Can 45")) ++reducing;
    }
    EXPECT_EQ(12, reducing);
    EXPECT_EQ(12, out.selectors.a);
}

TEST(PlanetHits, CompareWholeDegreesCutNotRounded) {
    // Sun at 15 00 and Moon at 14 59 make formulae at 15 00 and 14 59.
    Positions bodies = kNatal;
    bodies[0] = "15Ari00";
    bodies[1] = "14Ari59";
    const ui::Lines natal = chart(bodies);
    auto hits = [&](const std::string& position) {
        Output out;
        planetHits(natal, transit(4, position), 4, out);
        return out.lines.items();
    };
    EXPECT_FALSE(contains(hits("14Ari59"), "Sun+Moon-Moon 15Ari  0"));
    EXPECT_TRUE(contains(hits("14Ari00"), "Sun+Moon-Sun 14Ari 59"));
    EXPECT_TRUE(contains(hits("15Ari59"), "Sun+Moon-Moon 15Ari  0"));
}

TEST(AllPlanetHits, WriteAFormulaOncePerPlanetInLineOrder) {
    // Moon (line 5) and Pluto (line 13) both in the degree of natal Venus (21 Can).
    Positions bodies;
    bodies.fill("15Sco33");
    bodies[1] = "21Can10";
    bodies[9] = "21Can50";
    Output out;
    allPlanetHits(chart(kNatal), chart(bodies), out);
    const std::vector<std::string> lines = out.lines.items();
    const auto at = std::find(lines.begin(), lines.end(), "Sun+Venu-Sun 21Can45");
    ASSERT_NE(lines.end(), at);
    ASSERT_GE(at - lines.begin(), 1);
    ASSERT_LE(at + 4 + 1, lines.end());
    EXPECT_EQ("Transit Moon", *(at - 1));
    EXPECT_EQ(" ", *(at + 1));
    EXPECT_EQ("Transit Plut", *(at + 2));
    EXPECT_EQ("Sun+Venu-Sun 21Can45", *(at + 3));
    EXPECT_EQ(" ", *(at + 4));
}

TEST(HitCommands, StopAtTheFirstTransitLineTheChartLacks) {
    const ui::Lines natal = chart(kNatal);
    // Lines 1 to 8: Sun .. Mars exist. Moon stands on Sun+Moon-Sun (5 Tau), the first formula.
    Positions bodies;
    bodies.fill("15Sco33");
    bodies[1] = " 5Tau30";
    const ui::Lines shortTransit = firstLines(chart(bodies), 8);

    Output all;
    EXPECT_THROW(allPlanetHits(natal, shortTransit, all), ui::Error);
    EXPECT_EQ((std::vector<std::string>{"Transit Moon", "Sun+Moon-Sun 5Tau10", " "}),
              all.lines.items());
    EXPECT_EQ(0, all.selectors.c);

    Output moon;
    planetHits(natal, shortTransit, 5, moon);  // line 5 is there
    EXPECT_FALSE(moon.lines.empty());
    Output node;
    EXPECT_THROW(planetHits(natal, shortTransit, 14, node), ui::Error);
    EXPECT_TRUE(node.lines.empty());
}

TEST(HitCommands, ATransitLabelIsWhatTheLineHasOfItsFirstFourCharacters) {
    ui::Lines transitLines = transit(4, "5Tau10");
    // A transit chart whose Sun line is "Su" alone: it reads 0 Aries and is labelled "Su".
    ui::Lines odd;
    for (std::size_t i = 0; i < transitLines.size(); ++i)
        odd.add(i == 3 ? std::string_view("Su") : transitLines[i]);
    Positions bodies = kNatal;
    bodies[0] = " 0Ari10";  // Sun+X-X at 0 Aries
    Output out;
    planetHits(chart(bodies), odd, 4, out);
    ASSERT_FALSE(out.lines.empty());
    EXPECT_EQ("Transit Su", out.lines[0]);
}

}  // namespace
}  // namespace witte
