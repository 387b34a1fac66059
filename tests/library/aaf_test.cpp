/*
 * Checks the import and export of charts as AAF text. Reading turns each usable record into the
 * lines of a chart file and reports the others as problems with line, entry and reason. The tests
 * then parse the first three chart lines back into a header, so most expectations are about
 * readable moments and places. The round trip goes the other way first, from chart requests to
 * headers to AAF text, and compares what comes back. The last test hands the imported charts to a
 * library in a temporary folder.
 */
#include "library/aaf.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "almanac/chart_writer.h"
#include "support/temp_folder.h"
#include "ui/error.h"

namespace library {
namespace {

// Takes name, moment and place from the first three lines, so the chart must have at least that
// many.
ChartHeader headerOf(const ui::Lines& chart) { return readHeader(chart[0], chart[1], chart[2]); }

TEST(Aaf, ReadsRecordsTheJulianDayWinning) {
    // In the "#B93" lines a "*" stands where a Julian day could be. The first record has none, so
    // its local time counts: 11:04 at one hour east is 10:04 UT. The comment that runs over two
    // lines must not disturb the record after it.
    const std::string text =
        "#:========= two records ============\r\n"
        "#A93:Ferber,Tobias,m,27.9.1970,11:04,Kandel/Pfalz,D\r\n"
        "#B93:*,49n05,8e11,1he,0\r\n"
        "#ZNAM:CET\r\n"
        "#COM:a comment\r\n"
        "that goes on\r\n"
        "#A93:Cezanne,Paul,m,19.1.1839,1:00,Aix-En-Provence,F\r\n"
        "#B93:2392758.526528,43n31,5e27,0e21:48,m\r\n"
        "#ZNAM:LMT\r\n"
        // The local time disagrees with the Julian day: the Julian day wins.
        "#A93:Event,*,e,1.5.1950,12:00,Hamburg,DE\r\n"
        "#B93:2433402.927083,53n33,9e59,1he00,0\r\n";
    const AafCharts read = readAaf(text, almanac::townAtlas());
    // The message is evaluated only when the assertion fails, so problems[0] is not touched while
    // the list is empty.
    ASSERT_TRUE(read.problems.empty()) << read.problems[0].reason;
    ASSERT_EQ(3u, read.charts.size());

    const ChartHeader ferber = headerOf(read.charts[0]);
    EXPECT_EQ("Tobias Ferber", ferber.name);
    EXPECT_EQ("27 September 1970, 11:04 at +01:00 CET (1970-09-27 10:04 UT)", ferber.moment);
    EXPECT_EQ("Kandel/Pfalz, D", ferber.placeName);
    // "49n05" is 49 degrees and 5 minutes, so the minutes are divided by 60 and not read as
    // decimals.
    EXPECT_NEAR(49 + 5 / 60.0, ferber.latitude.value_or(0), 1e-4);
    EXPECT_NEAR(8 + 11 / 60.0, ferber.longitude.value_or(0), 1e-4);

    const ChartHeader cezanne = headerOf(read.charts[1]);
    EXPECT_EQ("Paul Cezanne", cezanne.name);
    // 2392758.526528 is 19 January 1839, 00:38:12 UT; 00:21:48 east of it is 01:00.
    EXPECT_EQ("19 January 1839, 01:00 at +00:21:48 local mean time of the place "
              "(1839-01-19 00:38 UT)",
              cezanne.moment);

    const ChartHeader event = headerOf(read.charts[2]);
    // A Julian day begins at noon, so .927083 is 10.25 hours after midnight, or 10:15 UT. One hour
    // east makes it 11:15, where the record's own local time says 12:00.
    EXPECT_EQ("1 May 1950, 11:15 at +01:00 (1950-05-01 10:15 UT)", event.moment);
}

// Without a "#B93" line neither coordinates nor zone are given. Both come from the atlas entry for
// the town, which is why the moment now names Europe/Berlin and "DE" has become "Germany".
TEST(Aaf, ARecordWithoutCoordinatesTakesTheAtlasTownAndItsZone) {
    const AafCharts read =
        readAaf("#A93:Hamburg,*,e,1.5.1950,11:15,Hamburg,DE\n", almanac::townAtlas());
    ASSERT_EQ(1u, read.charts.size());
    const ChartHeader h = headerOf(read.charts[0]);
    EXPECT_EQ("1 May 1950, 11:15 at +01:00 CET Europe/Berlin (1950-05-01 10:15 UT)", h.moment);
    EXPECT_EQ("Hamburg, Germany", h.placeName);
}

TEST(Aaf, MalformedEntriesAreReportedWithTheirLineAndReason) {
    // One good record comes first, and every later one has a single fault, so each must produce
    // its own problem without spoiling its neighbours. 31 February is no date, and at 02:30 on 31
    // March 2024 the clocks in Hamburg had jumped from 02:00 to 03:00.
    const std::string text =
        "#A93:Good,*,e,1.5.1950,11:15,*,*\n"
        "#B93:*,53n33,9e59,1he00,0\n"
        "#A93:BadDate,*,e,31.2.1950,11:15,*,*\n"
        "#B93:*,53n33,9e59,1he00,0\n"
        "#A93:BadLatitude,*,e,1.5.1950,11:15,*,*\n"
        "#B93:*,93n33,9e59,1he00,0\n"
        "#A93:BadZone,*,e,1.5.1950,11:15,*,*\n"
        "#B93:*,53n33,9e59,east,0\n"
        "#A93:NoPlace,*,e,1.5.1950,11:15,Xqzwvt,*\n"
        "#A93:Skipped,*,e,31.3.2024,02:30,Hamburg,DE\n"
        "#A93:,*,e,1.5.1950,11:15,*,*\n"
        "#A93:Short,*\n"
        "#A93:NoTime,*,e,1.5.1950,*,*,*\n"
        "#B93:*,53n33,9e59,1he00,0\n";
    const AafCharts read = readAaf(text, almanac::townAtlas());
    ASSERT_EQ(1u, read.charts.size());
    EXPECT_EQ("Good", read.charts[0][0]);
    struct Want {
        int line;
        const char* says;
    } wants[] = {{3, "date"}, {5, "latitude"}, {7, "zone"}, {9, "Xqzwvt"},
                 {10, "did not exist"}, {11, "no name"}, {12, "fewer than five"}, {13, "time"}};
    // The sizes are compared first with an assertion, because the loop uses one index for both
    // lists.
    ASSERT_EQ(std::size(wants), read.problems.size());
    for (std::size_t i = 0; i < read.problems.size(); ++i) {
        EXPECT_EQ(wants[i].line, read.problems[i].line) << read.problems[i].reason;
        EXPECT_NE(std::string::npos, read.problems[i].reason.find(wants[i].says))
            << read.problems[i].reason;
        EXPECT_EQ(0u, read.problems[i].entry.find("#A93:"));
    }
}

// An export read back gives the same charts.
TEST(Aaf, RoundTrip) {
    std::vector<ui::Lines> charts;
    // The zones are chosen to differ: plain summer and winter offsets, a Berlin date from before
    // standard time, which falls back on local mean time, an offset that is no whole hour, and a
    // place west of Greenwich with a time just before midnight.
    for (const auto& [zone, date, minute, lat, lon] :
         std::vector<std::tuple<const char*, almanac::Date, int, double, double>>{
             {"Europe/Berlin", {1950, 5, 1}, 11 * 60 + 15, 53.5507, 9.993},
             {"Europe/Berlin", {1945, 6, 1}, 12 * 60, 52.52, 13.405},
             {"Europe/Berlin", {1880, 3, 1}, 12 * 60, 53.5507, 9.993},
             {"Asia/Kathmandu", {2000, 1, 1}, 6 * 60 + 5, 27.7017, 85.3206},
             {"America/New_York", {1950, 7, 1}, 23 * 60 + 59, 40.7143, -74.006}}) {
        almanac::ChartRequest r;
        r.name = std::string("Chart of ") + zone;
        r.date = date;
        r.minuteOfDay = minute;
        r.latitude = lat;
        r.longitude = lon;
        r.placeName = "Town, Country";
        // Comes after date, time and coordinates are filled in, since the offset depends on the
        // moment and, for local mean time, on the longitude.
        almanac::applyZone(r, zone, 0);
        charts.push_back(almanac::chartFile(r));
    }
    std::vector<ChartHeader> headers;
    for (const ui::Lines& c : charts) headers.push_back(headerOf(c));
    // A header whose moment is not in the program's form and which has no coordinates. It must be
    // skipped and reported while the other five are written. Being last, it leaves the indexes of
    // headers and charts in step for the loop below.
    headers.push_back(readHeader("Foreign", "01.01.2000 12:00", ""));
    const AafText written = writeAaf(headers);
    EXPECT_EQ(5, written.written);
    ASSERT_EQ(1u, written.problems.size());
    EXPECT_EQ("Foreign", written.problems[0].entry);
    EXPECT_NE(std::string::npos, written.text.find("#B93:"));
    // In June 1945 Berlin was three hours ahead of UT. That is written as a zone of one hour
    // followed by a 2, with CEMT as its name.
    EXPECT_NE(std::string::npos, written.text.find(",1he00,2\r\n#ZNAM:CEMT"))  << written.text;

    const AafCharts read = readAaf(written.text, almanac::townAtlas());
    ASSERT_TRUE(read.problems.empty()) << read.problems[0].reason;
    ASSERT_EQ(charts.size(), read.charts.size());
    for (std::size_t i = 0; i < charts.size(); ++i) {
        const ChartHeader a = headers[i], b = headerOf(read.charts[i]);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(headerDate(a), headerDate(b));
        EXPECT_EQ(headerTime(a), headerTime(b));
        EXPECT_EQ(a.offsetSeconds, b.offsetSeconds);
        EXPECT_EQ(a.placeName, b.placeName);
        // A thousandth of a degree is tighter than whole minutes allow, as rounding to those can
        // be off by up to 1/120, about 0.0083 degrees. Seconds must therefore survive the trip.
        EXPECT_NEAR(*a.latitude, *b.latitude, 1e-3);
        EXPECT_NEAR(*a.longitude, *b.longitude, 1e-3);
        // The bodies, Ascendant and Midheaven.
        for (std::size_t line = 3; line < charts[i].size(); ++line)
            EXPECT_EQ(charts[i][line], read.charts[i][line]) << a.name;
    }
}

TEST(Aaf, AnImportIsWholeOrNothing) {
    testsupport::TempFolder temp;
    ChartLibrary library(temp.path());
    const AafCharts read = readAaf("#A93:One,*,e,1.5.1950,11:15,Hamburg,DE\n"
                                   "#A93:Two,*,e,2.5.1950,11:15,Hamburg,DE\n",
                                   almanac::townAtlas());
    ASSERT_EQ(2u, read.charts.size());
    std::vector<ui::Lines> charts = read.charts;
    // The bad chart stands between two good ones, so the failure comes when a chart that could be
    // added has already been passed.
    charts.insert(charts.begin() + 1, ui::Lines{"Broken"});
    EXPECT_THROW(addAll(library, charts), ui::Error);
    // Both the folder and the list in memory must be as before, or the library would show charts
    // that have no files.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
    EXPECT_TRUE(library.charts().empty());
    // The same charts without the broken one go in afterwards, so the failed attempt has left
    // nothing that blocks them.
    EXPECT_EQ(2u, addAll(library, read.charts).size());
    EXPECT_EQ(2u, library.charts().size());
}

}  // namespace
}  // namespace library
