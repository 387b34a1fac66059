/*
 * Runs the batch commands ephemeris, lunations, aspects and chart with real arguments and checks
 * what a user would see: exit status, standard output and standard error. Each test hands its
 * arguments to run(), which goes through the shared test support, and cuts the output into lines
 * to compare them by position or as a whole. A good call must end with status 0, a usage error
 * with status 2 and no output. Expected texts are exact, blanks included, so a change of column
 * widths, of positions or of zone data shows up here.
 */
#include "batch/almanac_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "support/batch_run.h"
#include "ui/lines.h"

namespace batch {
namespace {

using Result = testsupport::BatchResult;
// The first argument is the command's name, with no program name before it. The vector is taken by
// value and moved on, so a caller that passes a named vector keeps its own copy unchanged.
Result run(std::vector<std::string> args) { return testsupport::runBatchCommand(std::move(args)); }

// Tests index the result directly, so they assert the status or the number of lines first: a
// failed command has no output, and indexing it would run past the end.
std::vector<std::string> lines(const std::string& text) {
    return ui::Lines::parse(text).items();
}

TEST(AlmanacCommands, PrintTheFiles) {
    // Both ends of the range count: 30 January, 31 January and 1 February give three lines, and
    // the header makes four.
    Result r = run({"ephemeris", "--from", "1999-01-30", "--to", "1999-02-01"});
    ASSERT_EQ(0, r.status) << r.err;
    std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(4u, got.size());
    // The header is compared with its trailing blanks, since the columns have fixed widths.
    EXPECT_EQ("Mo/Dy/Yr  Sun    Moon   Merc   Venu   Mars   Jupi   Satu   Uran   Nept   Plut  ",
              got[0]);
    // The date takes exactly eight characters, month and day padded with a blank rather than a
    // zero. Later checks rely on this: substr(0, 8) is the date and substr(8) the positions.
    EXPECT_EQ(" 1/30/99", got[1].substr(0, 8));
    EXPECT_EQ(" 2/ 1/99", got[3].substr(0, 8));
    // A plain run leaves standard error empty, so a note written there fails the test even when
    // the positions are right.
    EXPECT_EQ("", r.err);

    // The time of day and the zone: 00:00 at +01:00 is 23:00 UT the day before.
    const Result east = run({"ephemeris", "--from", "2003-03-01", "--to", "2003-03-01", "--zone",
                             "+01:00"});
    const Result ut = run({"ephemeris", "--from", "2003-02-28", "--to", "2003-02-28", "--time",
                           "23:00"});
    ASSERT_EQ(0, east.status);
    ASSERT_EQ(0, ut.status);
    // The two runs print different dates for the same moment, so the date is cut off and only the
    // positions are compared. Index 1 is the first day, after the header.
    EXPECT_EQ(lines(ut.out)[1].substr(8), lines(east.out)[1].substr(8));

    // Times are printed in the zone asked for: the full moon at 2:30am here, at -05:00, is 7:30
    // UT. The whole list is compared, so a missing or an extra event fails as well.
    r = run({"lunations", "--from", "2012-01-01", "--to", "2012-01-31", "--zone", "-05:00"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ((std::vector<std::string>{
                  "(Mon)  1/ 9/2012  2:30am     Sun (Cap) Opp (Can) Moon (Full Moon)",
                  "(Mon)  1/23/2012  2:39am     Sun (Aqu) Con (Aqu) Moon (New Moon)"}),
              lines(r.out));

    // Without --zone the times are UT. Without --bodies the Moon's own events stay out, which is
    // why a whole month gives just four lines; sign changes and stations are listed among the
    // aspects, in order of time.
    r = run({"aspects", "--from", "1999-03-01", "--to", "1999-03-31"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ((std::vector<std::string>{
                  "(Mon)  3/ 1/1999  1:26am  Saturn (Ari) --> Taurus",
                  "(Wed)  3/10/1999  6:18am Jupiter (Ari) Ses [Leo] Node",
                  "(Sat)  3/13/1999  9:36pm   Pluto <Sag> S/R",
                  "(Thu)  3/18/1999  1:41pm    Mars <Sco> S/R"}),
              lines(r.out));
    // Other bodies, with their ingresses; the full moon of 2019 March 21 at 01:43 UT (as the
    // published tables of moon phases give it) is here an opposition like any other.
    r = run({"aspects", "--from", "2019-03-21", "--to", "2019-03-22", "--bodies", "Moon,Sun"});
    // The Node still appears as the partner of an aspect although --bodies names only the Moon and
    // the Sun: the list does not leave it out.
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ((std::vector<std::string>{"(Thu)  3/21/2019  1:28am    Moon (Vir) --> Libra",
                                        "(Thu)  3/21/2019  1:43am     Sun (Ari) Opp (Lib) Moon",
                                        "(Fri)  3/22/2019  3:10pm    Moon (Lib) Squ [Can] Node"}),
              lines(r.out));
}

// The chart command's file is read by the midpoints command as any chart file.
TEST(AlmanacCommands, ChartFeedsTheMidpointWriter) {
    const Result r = run({"chart", "--name", "Mary", "--date", "1982-05-07", "--time", "11:17",
                          "--zone", "-04:00", "--lat", "42.6167", "--lon", "-75.3333"});
    ASSERT_EQ(0, r.status) << r.err;
    // The chart is 14 lines: the name, the moment, the place, then the positions from index 3 on,
    // with the Node in the last one. Other tests count on this layout.
    const std::vector<std::string> chart = lines(r.out);
    ASSERT_EQ(14u, chart.size());
    EXPECT_EQ("Mary", chart[0]);
    // The Ascendant stands to the right of the first position line, from column 65 to the line's
    // end. substr throws if the line is shorter than that.
    EXPECT_EQ("Asc :  5Leo09", chart[3].substr(65));

    std::string dir = (std::filesystem::temp_directory_path() / "zeva-almanac-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's, so it needs the string's own writable
    // buffer; from here on dir holds that name.
    ASSERT_TRUE(mkdtemp(dir.data()));
    const std::string name = dir + "/mary.chf";
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before the midpoints command opens it.
    std::ofstream(name, std::ios::binary) << r.out;
    const Result m = run({"midpoints", "--chart", name});
    // Removed before the assertion, because a failing ASSERT returns at once and would leave the
    // folder behind. The command's output is already held in m.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(0, m.status) << m.err;
    EXPECT_NE(std::string::npos, m.out.find(" Asc"));
}

// A town of the atlas gives the coordinates and the zone, whose offset comes from its history;
// the town chosen is noted on standard error.
TEST(AlmanacCommands, ChartOfATownInItsZone) {
    // --place stands in for --zone, --lat and --lon together.
    Result r = run({"chart", "--name", "H", "--date", "1950-05-01", "--time", "11:15", "--place",
                    "Hamburg"});
    ASSERT_EQ(0, r.status) << r.err;
    std::vector<std::string> chart = lines(r.out);
    ASSERT_EQ(14u, chart.size());
    // Hamburg had no summer time on this date, so the offset is +01:00 and 11:15 becomes 10:15 UT.
    EXPECT_EQ("1 May 1950, 11:15 at +01:00 CET Europe/Berlin (1950-05-01 10:15 UT)", chart[1]);
    EXPECT_EQ("Place Hamburg, Germany, 53.5507 N, 9.9930 E; mean Node", chart[2]);
    // The note gives the town's region and zone as well, while the chart's own place line has the
    // shorter form. It goes to standard error so that the chart file stays unmixed.
    EXPECT_NE(std::string::npos, r.err.find("Hamburg, Free and Hanseatic City of Hamburg, Germany, "
                                            "53.5507 N, 9.9930 E, Europe/Berlin"))
        << r.err;

    // A named zone with coordinates typed; a repeated hour with the offset picked.
    r = run({"chart", "--name", "NY", "--date", "1950-07-01", "--time", "12:00", "--zone",
             "America/New_York", "--lat", "40.7", "--lon", "-74"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ("1 July 1950, 12:00 at -04:00 EDT America/New_York (1950-07-01 16:00 UT)",
              lines(r.out)[1]);
    // On this night 02:30 came twice in Berlin's zone, first at +02:00 and then at +01:00. "later"
    // takes the second, 01:30 UT; the first would be 00:30 UT. Without --pick the same call is
    // refused, as the last test checks.
    r = run({"chart", "--name", "x", "--date", "2024-10-27", "--time", "02:30", "--place",
             "Hamburg", "--pick", "later"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ("27 October 2024, 02:30 at +01:00 CET Europe/Berlin (2024-10-27 01:30 UT)",
              lines(r.out)[1]);
    // In UT the same clock time happens once, so no --pick is needed, and the line shows the
    // offset alone, without an abbreviation or a zone name.
    r = run({"chart", "--name", "x", "--date", "2024-10-27", "--time", "02:30", "--zone", "UT",
             "--lat", "1", "--lon", "2"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ("27 October 2024, 02:30 at +00:00 (2024-10-27 02:30 UT)", lines(r.out)[1]);
}

// Latitudes and longitudes in the README's form, decimal degrees with a sign, and nothing
// else: no exponent, blanks, hex, infinities or hemisphere letters.
TEST(AlmanacCommands, PlacesAreDecimalDegreesOnly) {
    // A digit on one side of the point is enough ("+10.", ".5"), but a sign or a point alone is
    // not a number. The bad value stands now in the latitude, now in the longitude, so both
    // options are held to the rule.
    const struct {
        const char* lat;
        const char* lon;
        bool taken;
    } cases[] = {
        {"52.52", "-0.1276", true},
        {"+10", "+10.", true},
        {"-89.99", ".5", true},
        {"1e1", "0", false},
        {"10", "1E2", false},
        {" 10", "0", false},
        {"10 ", "0", false},
        {"0x1A", "0", false},
        {"inf", "0", false},
        {"nan", "0", false},
        {"10", "-inf", false},
        {"+", "0", false},
        {"-", "0", false},
        {".", "0", false},
        {"1.2.3", "0", false},
        {"--10", "0", false},
        {"52N31", "0", false},
        {"10", "13,4", false},
    };
    for (const auto& c : cases) {
        const Result r = run({"chart", "--name", "x", "--date", "1982-05-07", "--time", "11:17",
                              "--zone", "+00:00", "--lat", c.lat, "--lon", c.lon});
        EXPECT_EQ(c.taken ? 0 : 2, r.status) << c.lat << " " << c.lon << " " << r.err;
        if (!c.taken) { EXPECT_EQ("", r.out); }
    }
    // The sign turns into a hemisphere letter and the number is filled to four decimals: -.5
    // becomes 0.5000 W. It also shows that a value starting with "-" is read as a value, not as an
    // option.
    const Result ten = run({"chart", "--name", "x", "--date", "1982-05-07", "--time", "11:17",
                            "--zone", "+00:00", "--lat", "+10", "--lon", "-.5"});
    ASSERT_EQ(0, ten.status);
    EXPECT_EQ("Place 10.0000 N, 0.5000 W; mean Node", lines(ten.out)[2]);
}

// The zones of the world: -12:00 and +14:00 are the last taken.
TEST(AlmanacCommands, ZonesFromTwelveWestToFourteenEast) {
    // The first values beyond these limits, such as -12:01, are among the refused cases of the
    // last test.
    for (const char* zone : {"-12:00", "+14:00"}) {
        const Result r = run({"chart", "--name", "x", "--date", "1982-05-07", "--time", "11:17",
                              "--zone", zone, "--lat", "0", "--lon", "0"});
        EXPECT_EQ(0, r.status) << zone << r.err;
    }
}

// --node true puts the true Node in the chart (the third line says which) and in the aspects;
// without it, or with --node mean, the mean Node as before.
TEST(AlmanacCommands, TheNodeIsMeanUnlessTrueIsAsked) {
    const std::vector<std::string> chart = {"chart", "--name", "Mary", "--date", "1982-05-07",
                                            "--time", "11:17", "--zone", "-04:00", "--lat",
                                            "42.6167", "--lon", "-75.3333"};
    // Both vectors are copies, so the base arguments can be used again for each variant.
    auto with = [&](std::vector<std::string> args, std::vector<std::string> more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const Result byDefault = run(chart);
    const Result mean = run(with(chart, {"--node", "mean"}));
    const Result truly = run(with(chart, {"--node", "true"}));
    ASSERT_EQ(0, truly.status) << truly.err;
    EXPECT_EQ(byDefault.out, mean.out);
    const std::vector<std::string> m = lines(mean.out), t = lines(truly.out);
    EXPECT_EQ("Place 42.6167 N, 75.3333 W; mean Node", m[2]);
    EXPECT_EQ("Place 42.6167 N, 75.3333 W; true Node", t[2]);
    EXPECT_NE(m[13], t[13]);
    EXPECT_EQ("Node:", t[13].substr(0, 5));
    // Only the Node's line may differ: the ten position lines before it, indexes 3 to 12, must be
    // the same for both Nodes.
    for (std::size_t i = 3; i < 13; ++i) EXPECT_EQ(m[i], t[i]);

    // Jupiter's sesquiquadrate to the Node of 1999 March 10: the true Node's comes at another
    // time, named the Node all the same.
    const std::vector<std::string> aspects = {"aspects", "--from", "1999-03-01", "--to",
                                              "1999-03-31"};
    const Result meanAspects = run(with(aspects, {"--node", "mean"}));
    const Result trueAspects = run(with(aspects, {"--node", "true"}));
    ASSERT_EQ(0, trueAspects.status) << trueAspects.err;
    EXPECT_EQ(run(aspects).out, meanAspects.out);
    EXPECT_NE(std::string::npos,
              meanAspects.out.find("(Wed)  3/10/1999  6:18am Jupiter (Ari) Ses [Leo] Node"));
    // The aspect must be gone from its old minute yet still be found in the month. Checking only
    // its absence would also pass if the true Node's aspects were lost altogether.
    EXPECT_EQ(std::string::npos, trueAspects.out.find("6:18am Jupiter (Ari) Ses [Leo] Node"));
    EXPECT_NE(std::string::npos, trueAspects.out.find("Jupiter (Ari) Ses"));
    EXPECT_NE(meanAspects.out, trueAspects.out);
}

// A hundred years to the day are one file with no date twice.
TEST(AlmanacCommands, AHundredYearsOfDailyPositions) {
    const Result r = run({"ephemeris", "--from", "1950-01-01", "--to", "2049-12-31"});
    ASSERT_EQ(0, r.status) << r.err;
    const std::vector<std::string> got = lines(r.out);
    // 100 years of 365 days are 36500, and the leap years 1952 to 2048 add 25, with 2000 among
    // them. The extra 1 is the header.
    ASSERT_EQ(1u + 36525u, got.size());
    EXPECT_EQ(" 1/ 1/50", got[1].substr(0, 8));
    EXPECT_EQ("12/31/49", got.back().substr(0, 8));
    std::set<std::string> dates;
    // The set drops duplicates, so its size equals the number of days only if no two-digit date
    // comes twice: 50 to 99 serve 1950 to 1999, and 00 to 49 serve 2000 to 2049.
    for (std::size_t i = 1; i < got.size(); ++i) dates.insert(got[i].substr(0, 8));
    EXPECT_EQ(36525u, dates.size());
}

// A time zone by name for the files of a range of days: each day's line at its local time,
// each event at its own offset (summer time from 31 March 2024 in Berlin).
TEST(AlmanacCommands, RangesInANamedZone) {
    const Result named = run({"ephemeris", "--from", "2024-03-30", "--to", "2024-04-01", "--time",
                              "12:00", "--zone", "Europe/Berlin"});
    const Result winter = run({"ephemeris", "--from", "2024-03-30", "--to", "2024-04-01", "--time",
                               "12:00", "--zone", "+01:00"});
    const Result summer = run({"ephemeris", "--from", "2024-03-30", "--to", "2024-04-01", "--time",
                               "12:00", "--zone", "+02:00"});
    ASSERT_EQ(0, named.status) << named.err;
    const auto n = lines(named.out), w = lines(winter.out), s = lines(summer.out);
    ASSERT_EQ(4u, n.size());
    // At noon on 30 March Berlin is still at +01:00; by noon on the 31st the clocks have changed.
    // So the first line must match the fixed winter zone and the next two the summer one.
    EXPECT_EQ(w[1], n[1]);
    EXPECT_EQ(s[2], n[2]);
    EXPECT_EQ(s[3], n[3]);
    const Result moons = run({"lunations", "--from", "2024-06-01", "--to", "2024-07-31", "--zone",
                              "Europe/Berlin"});
    ASSERT_EQ(0, moons.status) << moons.err;
    // The new moon falls at 12:38 UT and is printed at Berlin's summer offset of +02:00, as
    // 2:38pm.
    EXPECT_EQ("(Thu)  6/ 6/2024  2:38pm     Sun (Gem) Con (Gem) Moon (New Moon)", lines(moons.out)[0]);
    EXPECT_EQ(2, run({"aspects", "--from", "2024-06-01", "--to", "2024-07-31", "--zone",
                      "Europe/Hamburg"}).status);
}

TEST(AlmanacCommands, BadInputIsAUsageError) {
    // "says" is a fragment that must occur in the error text: mostly the option to blame, and the
    // full wording where the message itself matters. Several cases sit just past a limit: latitude
    // -90 is refused though -89.99 is taken, and 24:00 is no time of day.
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"ephemeris", "--from", "1999-02-30", "--to", "1999-03-01"}, "--from"},
        {{"ephemeris", "--from", "1999-01-01", "--to", "99-03-01"}, "--to"},
        {{"ephemeris", "--from", "1999-03-01", "--to", "1999-01-01"}, "before"},
        {{"ephemeris", "--from", "1999-01-01"}, "missing --to"},
        {{"ephemeris", "--from", "1999-01-01", "--to", "1999-01-02", "--time", "24:00"}, "--time"},
        {{"ephemeris", "--from", "1999-01-01", "--to", "1999-01-02", "--zone", "+15:00"}, "--zone"},
        {{"ephemeris", "--from", "5500-01-01", "--to", "5500-01-02"}, "ephemeris"},
        // One daily file holds a hundred years: a day more would repeat a date.
        {{"ephemeris", "--from", "1950-01-01", "--to", "2050-01-01"},
         "--to: One daily positions file holds at most 100 years, since its dates give the "
         "year with two digits: from 1950-01-01 its last day is 2049-12-31, as 2050-01-01 would "
         "repeat the date \" 1/ 1/50\". Please make one file for each 100 years: 1950-01-01 to "
         "2049-12-31 and 2050-01-01. Run zeva-batch ephemeris once for each.\n"},
        {{"ephemeris", "--from", "1999-01-01", "--to", "1999-01-02", "--zone", "-12:30"},
         "--zone: not an offset from UT +HH:MM or -HH:MM from -12:00 to +14:00: -12:30"},
        {{"aspects", "--from", "1999-01-01", "--to", "1999-01-02", "--node", "osculating"},
         "--node: not mean or true: osculating"},
        {{"aspects", "--from", "1999-01-01", "--to", "1999-01-02", "--node", "True"},
         "--node: not mean or true: True"},
        {{"lunations", "--from", "1999-01-01", "--to", "1999-01-02", "--zone", "1"}, "--zone"},
        {{"lunations", "--from", "1999-01-01", "--to", "1999-01-02", "--time", "12:00"},
         "unknown argument --time"},
        {{"aspects", "--from", "1999-01-01", "--to", "1999-01-02", "--bodies", "Sun,Chiron"},
         "--bodies"},
        {{"aspects", "--from", "1999-01-01", "--to", "1999-01-02", "--bodies", ""}, "--bodies"},
        {{"chart", "--name", "x", "--date", "1982-05-07", "--time", "11:17", "--zone", "-04:00",
          "--lat", "91", "--lon", "0"},
         "--lat"},
        {{"chart", "--name", "x", "--date", "1982-05-07", "--time", "11:17", "--zone", "-04:00",
          "--lat", "-90", "--lon", "0"},
         "--lat"},
        {{"chart", "--name", "x", "--date", "1982-05-07", "--time", "11:17", "--zone", "-04:00",
          "--lat", "42N37", "--lon", "0"},
         "--lat"},
        {{"chart", "--name", "x", "--date", "1982-05-07", "--time", "11:17", "--zone", "-04:00",
          "--lat", "42", "--lon", "-180.5"},
         "--lon"},
        {{"chart", "--name", "x", "--date", "1982-05-07", "--time", "11:17", "--lat", "42",
          "--lon", "0"},
         "missing --zone"},
        {{"chart", "--name", "x", "--date", "1982-05-07", "--zone", "+00:00", "--lat", "42",
          "--lon", "0"},
         "missing --time"},
        {{"chart", "--name", "two\nlines", "--date", "1982-05-07", "--time", "11:17", "--zone",
          "+00:00", "--lat", "42", "--lon", "0"},
         "--name"},
        {{"chart", "--name", "", "--date", "1982-05-07", "--time", "11:17", "--zone", "+00:00",
          "--lat", "42", "--lon", "0"},
         "--name: the chart needs a name (one line of text, not empty)"},
        {{"chart", "--name", "  ", "--date", "1982-05-07", "--time", "11:17", "--zone", "+00:00",
          "--lat", "42", "--lon", "0"},
         "--name: the chart needs a name (one line of text, not empty)"},
        {{"chart", "--name", "x", "--date", "1982-05-07", "--time", "11:17", "--zone", "-12:01",
          "--lat", "42", "--lon", "0"},
         "--zone"},
        {{"chart", "--name", "x", "--date", "1982-05-07", "--time", "11:17", "--zone", "+00:00",
          "--lat", "42", "--lon", "0", "--node", ""},
         "--node"},
        {{"chart", "--name", "x", "--date", "1982-05-07", "--time", "11:17", "--zone",
          "Europe/Hamburg", "--lat", "42", "--lon", "0"},
         "--zone"},
        {{"chart", "--name", "x", "--date", "1982-05-07", "--time", "11:17", "--place", "Xqzwvt"},
         "--place"},
        {{"chart", "--name", "x", "--date", "2024-03-31", "--time", "02:30", "--place", "Hamburg"},
         "did not exist in Europe/Berlin"},
        {{"chart", "--name", "x", "--date", "2024-10-27", "--time", "02:30", "--place", "Hamburg"},
         "happened twice"},
        {{"chart", "--name", "x", "--date", "2024-10-27", "--time", "02:30", "--place", "Hamburg",
          "--pick", "both"},
         "--pick"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(2, r.status) << ::testing::PrintToString(c.args);
        // Nothing may reach standard output on an error, so a redirected file never holds part of
        // a result. The checks are EXPECTs, so one failing case does not hide those after it.
        EXPECT_EQ("", r.out) << ::testing::PrintToString(c.args);
        EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
    }
}

}  // namespace
}  // namespace batch
