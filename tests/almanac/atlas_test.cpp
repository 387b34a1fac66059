/*
 * Checks the town search against real entries of the atlas: order by population, narrowing after a
 * comma, folding of accents and case, the result limit and input that finds nothing. The expected
 * towns, zones and coordinates come from the atlas data, so a change of that data can fail these
 * tests as well as a change of the code.
 */
#include "almanac/atlas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace almanac {
namespace {

bool hasCountry(const std::vector<Town>& places, const std::string& code) {
    return std::any_of(places.begin(), places.end(),
                       [&](const Town& p) { return p.countryCode == code; });
}

TEST(Atlas, HambFindsHamburgFirstWithItsZoneAndCoordinates) {
    const auto found = townAtlas().search("Hamb", 20);
    // ASSERT stops the test here, so found[0] below is never read from an empty list.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ("Hamburg", found[0].name);
    EXPECT_EQ("DE", found[0].countryCode);
    EXPECT_EQ("Germany", found[0].country);
    EXPECT_EQ("Europe/Berlin", found[0].zone);
    EXPECT_NEAR(53.55, found[0].latitude, 0.01);
    EXPECT_NEAR(9.99, found[0].longitude, 0.01);
    // A word inside a name counts too: Novo Hamburgo.
    EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                            [](const Town& p) { return p.name == "Novo Hamburgo"; }));
    EXPECT_EQ("Hamburg, Germany", placeLabel(found[0]));
}

TEST(Atlas, LondonInMoreThanOneCountryTheMostPopulousFirst) {
    const auto found = townAtlas().search("London", 20);
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ("London", found[0].name);
    EXPECT_EQ("GB", found[0].countryCode);
    EXPECT_EQ("Europe/London", found[0].zone);
    EXPECT_TRUE(hasCountry(found, "CA"));
    // Neighbours may be equal, so towns of the same population can stand in either order.
    for (std::size_t i = 1; i < found.size(); ++i)
        EXPECT_GE(found[i - 1].population, found[i].population);
    // After a comma, the region or country narrows the list.
    const auto canada = townAtlas().search("london, canada", 20);
    ASSERT_FALSE(canada.empty());
    EXPECT_EQ("America/Toronto", canada[0].zone);
    EXPECT_FALSE(hasCountry(canada, "GB"));
    // at(0) throws on an empty list, which fails the test instead of reading past the end.
    EXPECT_EQ("CA", townAtlas().search("London, CA", 5).at(0).countryCode);
}

TEST(Atlas, AccentsAndLetterCaseDoNotMatter) {
    for (const char* text : {"São", "Sao", "SÃO PAU", "sao paulo"}) {
        const auto found = townAtlas().search(text, 10);
        ASSERT_FALSE(found.empty()) << text;
        EXPECT_EQ("São Paulo", found[0].name) << text;
        EXPECT_EQ("America/Sao_Paulo", found[0].zone) << text;
    }
}

TEST(Atlas, NoMatchTooShortAndNotUtf8FindNothing) {
    EXPECT_TRUE(townAtlas().search("Xqzwvt", 10).empty());
    EXPECT_TRUE(townAtlas().search("H", 10).empty());
    EXPECT_TRUE(townAtlas().search("", 10).empty());
    // The part after the comma only narrows; without a town name before it nothing is found.
    EXPECT_TRUE(townAtlas().search(", Germany", 10).empty());
    // The bytes FF and FE never occur in UTF-8. Only the absence of an exception is required, not
    // a particular result.
    EXPECT_NO_THROW(townAtlas().search("\xff\xfeHam", 10));
    EXPECT_EQ(3u, townAtlas().search("Ha", 3).size());
}

TEST(Atlas, Folding) {
    // Outer blanks vanish and the hyphen becomes a blank.
    EXPECT_EQ("sao paulo", foldForSearch("  São-Paulo "));
    EXPECT_EQ("koln", foldForSearch("Köln"));
    // The point and the blank after it fold into a single blank.
    EXPECT_EQ("st john s", foldForSearch("St. John's"));
}

}  // namespace
}  // namespace almanac
