#include "dial/chart_file.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace dial {
namespace {

// A chart line with `second` ("Asc :" ...) placed at 66..78.
std::string bodyText(const std::string& first, const std::string& second = "") {
    std::string line = first;
    if (!second.empty()) {
        line.resize(65, ' ');
        line += second;
    }
    return line;
}

TTransit chart() {
    return TTransit{"header 1", "header 2", "header 3",
                    bodyText("Sun : 15Ari23", "Asc : 10Can05"),
                    "Moon: 29Pis59", "Merc:  5Leo 7", "Venu: 1", "Mars", "Jupi: 10Sag00",
                    "Satu: 10Cap00", "Uran: 10Aqu00", "Nept: 10Pis00",
                    bodyText("Plut: 10Vir00", "Mc  : 27Sco40"), "Node: 10Gem00"};
}

TEST(ChartFile, BodiesByNumber) {
    const TTransit c = chart();
    struct Case {
        int planet;
        double position;
        const char* label;
    } cases[] = {
        {1, 15 + 23 / 60.0, "Sun : 15Ari23"},
        {2, 330 + 29 + 59 / 60.0, "Moon: 29Pis59"},
        {3, 120 + 5 + 7 / 60.0, "Merc:  5Leo 7"},
        {4, 0, "Venu: 1"},     // label of a short line: what there is
        {5, 0, "Mars"},
        {10, 150 + 10, "Plut: 10Vir00"},  // label is 13 characters whatever follows
        {11, 60 + 10, "Node: 10Gem00"},
    };
    for (const Case& k : cases) {
        EXPECT_DOUBLE_EQ(k.position, bodyPosition(c, k.planet)) << k.planet;
        EXPECT_EQ(k.label, bodyLabel(bodyLine(c, k.planet))) << k.planet;
    }
    EXPECT_DOUBLE_EQ(90 + 10 + 5 / 60.0, ascendant(c));
    EXPECT_DOUBLE_EQ(210 + 27 + 40 / 60.0, midheaven(c));
    EXPECT_THROW(bodyLine(c, 0), std::out_of_range);
}

TEST(ChartFile, ShortChartRaisesIndexError) {
    TTransit c = chart();
    c.truncate(12);  // ends with Neptune
    EXPECT_NO_THROW(bodyLine(c, 9));
    try {
        bodyLine(c, 10);
        FAIL() << "no error";
    } catch (const ui::Error& e) {
        EXPECT_STREQ("List index out of bounds", e.what());
    }
    EXPECT_THROW(midheaven(c), ui::Error);
    EXPECT_DOUBLE_EQ(90 + 10 + 5 / 60.0, ascendant(c));
    EXPECT_THROW(ascendant(TTransit{"a", "b", "c"}), ui::Error);
}

}  // namespace
}  // namespace dial
