#include "almanac/events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/lines.h"
#include "zodiac/zodiac.h"

namespace almanac {
namespace {

using ui::chars;
using ui::contains;

// The event planet by the reading rule of event files: B1 at 26..32, B2 at 50..56.
std::optional<int> eventPlanet(std::string_view line) {
    const std::string_view b1 = chars(line, 26, 32), b2 = chars(line, 50, 56);
    const char* names[] = {"Sun", "Moon", "Mer", "Ven", "Mar", "Jup", "Sat", "Ura", "Nep", "Plu"};
    auto named = [&](std::string_view field) {
        std::optional<int> p;
        for (int i = 0; i < 10; ++i)
            if (contains(field, names[i])) p = i + 1;
        return p;
    };
    std::optional<int> p;
    if (contains(b2, "Sun")) p = 1;
    if (contains(b2, "Moon")) p = named(b1);
    for (int i = 2; i < 10; ++i)
        if (contains(b2, names[i])) p = i + 1;
    if (contains(b2, "Node")) p = named(b1);
    return p;
}

// Minutes since 1970 of an event line's local date and time, to check the order.
long long minutesOf(std::string_view line) {
    const int month = static_cast<int>(zodiac::fieldValue(chars(line, 7, 8)));
    const int day = static_cast<int>(zodiac::fieldValue(chars(line, 10, 11)));
    const int year = static_cast<int>(zodiac::fieldValue(chars(line, 13, 16)));
    int hour = static_cast<int>(zodiac::fieldValue(chars(line, 18, 19))) % 12;
    if (chars(line, 23, 24) == "pm") hour += 12;
    const int minute = static_cast<int>(zodiac::fieldValue(chars(line, 21, 22)));
    return dayNumber({year, month, day}) * 1440 + hour * 60 + minute;
}

// Published moments of new and full moons (UT): the 2012 astronomy calendar of seasky.org
// gives the full moon of January 9 at 07:30, the new moon of January 23 at 07:39, the full moon
// of February 7 at 21:54 and the new moon of February 21 at 22:35.
TEST(Lunations, ThePublishedMomentsToTheMinute) {
    const ui::Lines file = lunationFile({{2012, 1, 1}, {2012, 2, 29}, 0});
    EXPECT_EQ((std::vector<std::string>{
                  "(Mon)  1/ 9/2012  7:30am     Sun (Cap) Opp (Can) Moon (Full Moon)",
                  "(Mon)  1/23/2012  7:39am     Sun (Aqu) Con (Aqu) Moon (New Moon)",
                  "(Tue)  2/ 7/2012  9:54pm     Sun (Aqu) Opp (Leo) Moon (Full Moon)",
                  "(Tue)  2/21/2012 10:35pm     Sun (Pis) Con (Pis) Moon (New Moon)",
              }),
              file.items());
    // Every line names the Sun as its event planet.
    for (std::string_view line : file) EXPECT_EQ(1, eventPlanet(line)) << line;
}

TEST(Lunations, TheZoneMovesTheDateAndTheRangeFollowsIt) {
    // 07:30 UT is 23:30 of the day before eight hours west.
    EXPECT_EQ((std::vector<std::string>{
                  "(Sun)  1/ 8/2012 11:30pm     Sun (Cap) Opp (Can) Moon (Full Moon)"}),
              lunationFile({{2012, 1, 8}, {2012, 1, 8}, -8 * 60}).items());
    EXPECT_TRUE(lunationFile({{2012, 1, 9}, {2012, 1, 9}, -8 * 60}).empty());
    EXPECT_EQ(
        (std::vector<std::string>{
            "(Mon)  1/ 9/2012 12:30pm     Sun (Cap) Opp (Can) Moon (Full Moon)"}),
        lunationFile({{2012, 1, 9}, {2012, 1, 9}, 5 * 60}).items());
    // A year holds twelve or thirteen of each.
    const ui::Lines year = lunationFile({{2000, 1, 1}, {2000, 12, 31}, 0});
    EXPECT_GE(year.size(), 24u);
    EXPECT_LE(year.size(), 26u);
}

// Published stations and ingresses (UT): Mercury turned direct on 2017 January 8 at 09:42:40
// (grandtrines.wordpress.com) and retrograde on 2013 February 23 at 09:41 (esotericstudy
// .wordpress.com, "2013 Mercury Retrograde Calendar"); the Sun entered Aries at 21:58:26 on
// 2019 March 20 (JPL DE431, posted by P. Hirose on navlist.net) and at 10:37 CET, 09:37 UT,
// on 2021 March 20.
TEST(AspectFile, PublishedStationsAndIngresses) {
    struct Case {
        EventRequest range;
        std::vector<Body> bodies;
        const char* want;
    } cases[] = {
        {{{2017, 1, 8}, {2017, 1, 8}, 0}, {Body::Mercury},
         "(Sun)  1/ 8/2017  9:43am Mercury <Sag> S/D"},
        {{{2013, 2, 23}, {2013, 2, 23}, 0}, {Body::Mercury},
         "(Sat)  2/23/2013  9:41am Mercury <Pis> S/R"},
        {{{2019, 3, 20}, {2019, 3, 20}, 0}, {Body::Sun}, "(Wed)  3/20/2019  9:58pm     Sun (Pis) --> Aries"},
        {{{2021, 3, 20}, {2021, 3, 20}, 60}, {Body::Sun}, "(Sat)  3/20/2021 10:37am     Sun (Pis) --> Aries"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::vector<std::string>{c.want}, aspectFile(c.range, c.bodies).items())
            << c.want;
}

// The default file of a year, read by the column rules of event files.
TEST(AspectFile, DefaultBodiesInTheColumnsReadersUse) {
    const ui::Lines file = aspectFile({{1999, 1, 1}, {1999, 12, 31}, 0}, defaultAspectBodies());
    ASSERT_GT(file.size(), 30u);
    const std::set<std::string> planets = {"   Mars", "Jupiter", " Saturn", " Uranus",
                                           "Neptune", "  Pluto"};
    std::set<std::string> codes;
    long long previous = 0;
    for (std::string_view line : file) {
        SCOPED_TRACE(std::string(line));
        EXPECT_EQ('(', line[0]);
        EXPECT_EQ(')', line[4]);
        for (std::size_t blank : {6, 17, 25, 33, 39}) EXPECT_EQ(' ', line[blank - 1]);
        EXPECT_EQ('/', line[8]);
        EXPECT_EQ('/', line[11]);
        EXPECT_EQ("99", chars(line, 15, 16));
        EXPECT_TRUE(planets.count(std::string(chars(line, 26, 32))));
        const std::string_view sign = chars(line, 34, 38);
        EXPECT_TRUE((sign[0] == '(' && sign[4] == ')') || (sign[0] == '[' && sign[4] == ']') ||
                    (sign[0] == '<' && sign[4] == '>'));
        const std::string code(chars(line, 40, 42));
        codes.insert(code);
        if (code == "-->") {
            EXPECT_EQ(std::nullopt, eventPlanet(line));
            EXPECT_EQ(' ', line[42]);
        } else if (code == "S/R" || code == "S/D") {
            EXPECT_EQ(42u, line.size());
            EXPECT_EQ('<', sign[0]);
            EXPECT_EQ(std::nullopt, eventPlanet(line));
        } else {
            EXPECT_TRUE(code == "Con" || code == "Opp" || code == "Squ" || code == "SSq" ||
                        code == "Ses");
            EXPECT_EQ(' ', line[42]);
            EXPECT_EQ(' ', line[48]);
            const std::string second(chars(line, 50, 56));
            // The event planet is the second body, or the first when the second is the Node.
            const auto p = eventPlanet(line);
            ASSERT_TRUE(p);
            if (second == "Node") {
                EXPECT_EQ("[", chars(line, 44, 44));  // the mean Node always moves back
            }
            EXPECT_TRUE(contains(second == "Node" ? chars(line, 26, 32) : second,
                                 zodiac::planet(*p).name));
        }
        const long long at = minutesOf(line);
        EXPECT_LE(previous, at);
        previous = at;
    }
    EXPECT_EQ((std::set<std::string>{"-->", "Con", "Opp", "S/D", "S/R", "SSq", "Ses", "Squ"}),
              codes);
    // Mars turned back into Libra in May: an ingress while retrograde.
    EXPECT_TRUE(std::any_of(file.begin(), file.end(), [](std::string_view line) {
        return line.substr(0, 16) == "(Wed)  5/ 5/1999" && contains(line, "Mars [Sco] --> Libra");
    }));
}

TEST(EventLine, TwelveHourClockWeekdayAndRounding) {
    Event e;
    e.kind = EventKind::Station;
    e.first = Body::Pluto;
    e.firstSign = 8;
    e.firstDirection = Direction::Stationary;
    const double midnight = julianDay({2000, 1, 1}, 0, 0);
    struct Case {
        double minutes;  // after 2000-01-01 00:00 UT
        int zone;
        const char* want;
    } cases[] = {
        {30, 0, "(Sat)  1/ 1/2000 12:30am   Pluto <Sag> S/R"},
        {11 * 60 + 59, 0, "(Sat)  1/ 1/2000 11:59am   Pluto <Sag> S/R"},
        {12 * 60, 0, "(Sat)  1/ 1/2000 12:00pm   Pluto <Sag> S/R"},
        {13 * 60 + 5, 0, "(Sat)  1/ 1/2000  1:05pm   Pluto <Sag> S/R"},
        {1440 - 0.4, 0, "(Sun)  1/ 2/2000 12:00am   Pluto <Sag> S/R"},
        {30, -60, "(Fri) 12/31/1999 11:30pm   Pluto <Sag> S/R"},
        {10 * 60, 330, "(Sat)  1/ 1/2000  3:30pm   Pluto <Sag> S/R"},
    };
    e.turnsRetrograde = true;
    for (const Case& c : cases) {
        e.jdUt = midnight + c.minutes / 1440;
        EXPECT_EQ(c.want, eventLine(e, c.zone));
    }
    e.kind = EventKind::Aspect;
    e.first = Body::Jupiter;
    e.firstSign = 0;
    e.firstDirection = Direction::Direct;
    e.second = Body::Node;
    e.secondSign = 4;
    e.secondDirection = Direction::Retrograde;
    e.angle = 135;
    e.jdUt = midnight + 42 / 1440.0;
    EXPECT_EQ("(Sat)  1/ 1/2000 12:42am Jupiter (Ari) Ses [Leo] Node", eventLine(e, 0));
}

// Each line is handed on as soon as every line before it is final: the first of a long range
// comes before the search has gone a hundredth of the way, a failing receiver stops the
// search there, and the lines handed on are the file's.
TEST(Events, LinesComeAsTheyAreFinal) {
    const EventRequest request{{1999, 1, 1}, {2008, 12, 31}, 60};
    const std::vector<Body> all = {Body::Sun,    Body::Moon,   Body::Mercury, Body::Venus,
                                   Body::Mars,   Body::Jupiter, Body::Saturn, Body::Uranus,
                                   Body::Neptune, Body::Pluto,  Body::Node};
    for (const bool moons : {true, false}) {
        double done = 0, doneAtFirst = -1;
        RunControl control;
        control.progress = [&](double fraction) { done = fraction; };
        std::vector<std::string> lines;
        auto take = [&](std::string_view line) {
            if (doneAtFirst < 0) doneAtFirst = done;
            lines.emplace_back(line);
        };
        if (moons)
            writeLunations(request, take, control);
        else
            writeAspects(request, all, take, control);
        EXPECT_GE(doneAtFirst, 0);
        EXPECT_LT(doneAtFirst, 0.01);
        EXPECT_EQ(moons ? lunationFile(request).items() : aspectFile(request, all).items(), lines);

        struct Stop {};
        int handed = 0;
        auto fail = [&](std::string_view) {
            ++handed;
            throw Stop{};
        };
        done = 0;
        if (moons)
            EXPECT_THROW(writeLunations(request, fail, control), Stop);
        else
            EXPECT_THROW(writeAspects(request, all, fail, control), Stop);
        EXPECT_EQ(1, handed);
        EXPECT_LT(done, 0.01);
    }
}

// The search that reads events off the curves gives the lines of the search on the library's
// positions alone: all ten bodies (stations, ingresses, bodies near the Sun, the Moon's many
// aspects, the few whose minute only the exact search decides), in spans of both file sets, at
// a half-hour offset, in a named zone whose offset changed by seconds (Amsterdam, 1 July 1937),
// the stations of Mars to Pluto over forty years (settled by Newton's steps where their minute
// is sure, else searched exactly), with the true Node, the new and full moons, and on the
// built-in theory where no files are found.
TEST(Events, CurvesGiveTheLinesOfTheLibrarysPositions) {
    const std::vector<Body> all = {Body::Sun,    Body::Moon,   Body::Mercury, Body::Venus,
                                   Body::Mars,   Body::Jupiter, Body::Saturn, Body::Uranus,
                                   Body::Neptune, Body::Pluto,  Body::Node};
    struct Case {
        const char* name;
        EventRequest request;
        std::vector<Body> bodies;  // none: the new and full moons
        bool noFiles = false;
    } cases[] = {
        {"all ten, UT", {{1999, 1, 1}, {2000, 12, 31}, 0}, all},
        {"all ten, +05:30, beyond 2400", {{2450, 1, 1}, {2451, 6, 30}, 330}, all},
        {"all ten, Amsterdam", {{1937, 1, 1}, {1937, 12, 31}, 0, "Europe/Amsterdam"}, all},
        {"stations of Mars to Pluto", {{1960, 1, 1}, {1999, 12, 31}, 0}, defaultAspectBodies()},
        {"true Node", {{1990, 1, 1}, {1993, 12, 31}, -300},
         withNode(defaultAspectBodies(), NodeKind::True)},
        {"new and full moons, year 1", {{1, 1, 1}, {20, 12, 31}, 0}, {}},
        {"no files", {{2003, 1, 1}, {2003, 6, 30}, 0}, all, true},
    };
    const std::string folder = ephemerisFolder();
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string empty;
        if (c.noFiles) {
            empty = (std::filesystem::temp_directory_path() / "zeva-ephe-XXXXXX").string();
            ASSERT_TRUE(mkdtemp(empty.data()));
            setEphemerisFolder(empty);
        }
        auto file = [&](Settling settling) {
            EventRequest r = c.request;
            r.settling = settling;
            return c.bodies.empty() ? lunationFile(r) : aspectFile(r, c.bodies);
        };
        const ui::Lines curves = file(Settling::Curves), library = file(Settling::Library);
        if (c.noFiles) {
            EXPECT_TRUE(usedFallback());
            setEphemerisFolder(folder);
            std::filesystem::remove(empty);
        }
        EXPECT_GT(curves.size(), 100u);
        EXPECT_EQ(library.items(), curves.items());
    }
}

TEST(Events, BodyListsAndCancel) {
    EXPECT_EQ((std::vector<Body>{Body::Sun, Body::Mercury, Body::Venus, Body::Mars, Body::Node}),
              parseBodies("Venus,sun,MERCURY,Mars,Venus"));
    EXPECT_EQ((std::vector<Body>{Body::Moon, Body::Node}), parseBodies("Node,Moon"));
    for (const char* bad : {"", "Sun,", "Sun,,Moon", "Mer", "Sun Moon", "Chiron"})
        EXPECT_EQ(std::nullopt, parseBodies(bad)) << bad;

    std::atomic<bool> cancel{true};
    RunControl control;
    control.cancel = &cancel;
    EXPECT_THROW(aspectFile({{1999, 1, 1}, {2001, 12, 31}, 0}, defaultAspectBodies(), control),
                 Cancelled);
}

}  // namespace
}  // namespace almanac
