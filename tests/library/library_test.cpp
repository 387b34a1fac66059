/*
 * Runs a chart library on a temporary folder and checks that its files and its list in memory
 * agree after each change. A chart is kept as two files with one base name, ".chf" for the chart
 * and ".mxf" for its midpoints, so adding, renaming and removing must treat them as a pair. Charts
 * are addressed by their index in the sorted list. Any change can shift those indexes, which is
 * why tests look a chart up again with filter() before they use it.
 */
#include "library/library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "almanac/chart_writer.h"
#include "dial/midpoint_writer.h"
#include "support/temp_folder.h"
#include "ui/error.h"

namespace library {
namespace {

namespace fs = std::filesystem;

// Builds a complete chart for one fixed moment, so that charts differ only in name and place and
// two calls with the same arguments can be compared line by line.
ui::Lines chartNamed(const std::string& name, const std::string& placeName = "Hamburg, Germany") {
    almanac::ChartRequest r;
    r.name = name;
    r.date = {1950, 5, 1};
    r.minuteOfDay = 11 * 60 + 15;
    r.zoneMinutes = 60;
    r.latitude = 53.55;
    r.longitude = 9.99;
    r.placeName = placeName;
    return almanac::chartFile(r);
}

// Turns the indexes that filter() returns into names, in the order given.
std::vector<std::string> names(const ChartLibrary& library, const std::vector<std::size_t>& at) {
    std::vector<std::string> out;
    for (std::size_t i : at) out.push_back(library.charts()[i].header.name);
    return out;
}

TEST(Library, AddsBothFilesUnderSafeUniqueNamesAndListsThemByName) {
    testsupport::TempFolder temp;
    ChartLibrary library(temp / "charts");
    library.reload();
    EXPECT_TRUE(library.charts().empty());  // no folder yet: an empty library

    EXPECT_EQ("Hamburg", library.add(chartNamed("Hamburg")));
    EXPECT_EQ("Hamburg (2)", library.add(chartNamed("Hamburg")));
    // Characters that cannot stand in a file name become "_", and spaces and dots at the ends are
    // cut off. This affects the file name alone: the name in the header stays as it was, as the
    // list further down shows.
    EXPECT_EQ("a_b_c", library.add(chartNamed("a/b:c")));
    EXPECT_EQ("zebra", library.add(chartNamed("  zebra.. ")));
    EXPECT_EQ("Äpfel", library.add(chartNamed("Äpfel", "Köln, Germany")));
    for (const char* base : {"Hamburg", "Hamburg (2)", "a_b_c", "zebra", "Äpfel"}) {
        EXPECT_TRUE(fs::is_regular_file(temp / ("charts/" + std::string(base) + ".chf"))) << base;
        EXPECT_TRUE(fs::is_regular_file(temp / ("charts/" + std::string(base) + ".mxf"))) << base;
    }
    // The midpoint file is the chart's own.
    ui::Lines midpoints;
    midpoints.loadFromFile(temp / "charts/Hamburg.mxf");
    EXPECT_EQ(dial::writeMidpoints(chartNamed("Hamburg")).items(), midpoints.items());

    // Read again from the files alone: the same list, in the same order.
    const std::vector<std::string> added = names(library, library.filter(""));
    ChartLibrary fresh(temp / "charts");
    fresh.reload();
    EXPECT_EQ(added, names(fresh, fresh.filter("")));
    // Accents and leading spaces do not count in the order: "Äpfel" stands among the names with A
    // and "  zebra.. " comes last, although a space would sort first by its code.
    EXPECT_EQ((std::vector<std::string>{"a/b:c", "Äpfel", "Hamburg", "Hamburg", "  zebra.. "}),
              added);
    // Index 2 is the first of the two charts named Hamburg. Their names are equal, so the paths
    // below also check that the one without a number comes first.
    const LibraryChart& first = fresh.charts()[2];
    EXPECT_EQ("1950-05-01", headerDate(first.header));
    EXPECT_EQ("11:15", headerTime(first.header));
    EXPECT_EQ("Hamburg, Germany", first.header.placeName);
    EXPECT_EQ(temp / "charts/Hamburg.chf", fresh.chartPath(first));
    EXPECT_EQ(temp / "charts/Hamburg.mxf", fresh.midpointPath(first));
}

TEST(Library, FilterTakesEveryWordInAnyCaseAndAccent) {
    testsupport::TempFolder temp;
    ChartLibrary library(temp.path());
    library.add(chartNamed("Anna Schmidt", "Köln, Germany"));
    library.add(chartNamed("Bert Müller", "Hamburg, Germany"));
    library.add(chartNamed("Carla", "London, United Kingdom"));
    EXPECT_EQ((std::vector<std::string>{"Anna Schmidt"}), names(library, library.filter("koln")));
    EXPECT_EQ((std::vector<std::string>{"Bert Müller"}), names(library, library.filter("MÜLL")));
    EXPECT_EQ((std::vector<std::string>{"Bert Müller"}), names(library, library.filter("muller")));
    // The words may match in different fields, here the place and the date. All of them must
    // match, so "germany carla" finds nothing, because Carla's chart is in London.
    EXPECT_EQ((std::vector<std::string>{"Anna Schmidt", "Bert Müller"}),
              names(library, library.filter("germany 1950")));
    EXPECT_EQ(3u, library.filter("11:15").size());
    EXPECT_TRUE(library.filter("germany carla").empty());
    // A filter of blanks has no words, so nothing is ruled out.
    EXPECT_EQ(3u, library.filter("  ").size());
}

TEST(Library, RenameRewritesTheNameLineAndMovesBothFiles) {
    testsupport::TempFolder temp;
    ChartLibrary library(temp.path());
    library.add(chartNamed("Old"));
    library.add(chartNamed("Taken"));
    const ui::Lines before = chartNamed("Old");

    // The file name is taken, so the pair moves to "Taken (2)", while the name line inside the
    // chart becomes plain "Taken". Two charts may share a name but not a file.
    library.rename(library.filter("old").at(0), "Taken");
    EXPECT_FALSE(fs::exists(temp / "Old.chf"));
    EXPECT_FALSE(fs::exists(temp / "Old.mxf"));
    ASSERT_TRUE(fs::exists(temp / "Taken (2).mxf"));
    ui::Lines chart;
    chart.loadFromFile(temp / "Taken (2).chf");
    EXPECT_EQ("Taken", chart[0]);
    for (std::size_t i = 1; i < chart.size(); ++i) EXPECT_EQ(before[i], chart[i]);

    // The same file name: the name line alone changes.
    library.rename(library.filter("taken").at(0), "taken");
    // Either spelling is accepted, as a file system that ignores case may keep the old one.
    EXPECT_TRUE(fs::exists(temp / "taken.chf") || fs::exists(temp / "Taken.chf"));
    EXPECT_EQ(2u, library.charts().size());

    // A line break in the name would push the moment and place lines down by one and make the
    // header unreadable, so it is refused just like a blank name.
    for (const char* bad : {"", "   ", "two\nlines"})
        EXPECT_THROW(library.rename(0, bad), ui::Error) << bad;
    EXPECT_THROW(library.rename(7, "x"), ui::Error);
    EXPECT_EQ(2u, library.charts().size());
}

TEST(Library, DeleteGoesToTheTrashWhereThereIsOne) {
    testsupport::TempFolder temp;
    ChartLibrary library(temp / "charts");
    library.add(chartNamed("One"));
    library.add(chartNamed("Two"));
    std::vector<std::string> trashed;
    // The callback is given one path at a time and returns true when it has taken the file away.
    // This one moves files up into the outer folder, where the test can find them again.
    library.remove(0, [&](const std::string& path) {
        trashed.push_back(path);
        fs::rename(path, temp / fs::path(path).filename().string());
        return true;
    });
    // The chart goes first and its midpoints second. After that "Two" has moved up to index 0,
    // which the next call relies on.
    EXPECT_EQ((std::vector<std::string>{temp / "charts/One.chf", temp / "charts/One.mxf"}), trashed);
    EXPECT_TRUE(fs::exists(temp / "One.chf"));
    EXPECT_EQ(1u, library.charts().size());
    // No trash: deleted.
    library.remove(0, [](const std::string&) { return false; });
    EXPECT_TRUE(library.charts().empty());
    // With false returned the library removes the files itself, the midpoints included.
    EXPECT_TRUE(fs::is_empty(temp / "charts"));
}

TEST(Library, AWriteThatFailsLeavesNoFile) {
    testsupport::TempFolder temp;
    ChartLibrary library(temp / "charts");
    // Too short for midpoints: nothing is written.
    EXPECT_THROW(library.add(ui::Lines{"name", "x", "y"}), ui::Error);
    // Midpoints need the lines of the bodies, which a chart of three lines does not have. The
    // error must come before either file is left in the folder.
    EXPECT_FALSE(fs::exists(temp / "charts/name.mxf"));
    EXPECT_FALSE(fs::exists(temp / "charts/name.chf"));
    // A name taken by anything else in the folder is not used.
    fs::create_directories(temp / "charts/Blocked.chf");
    // The name is held by a folder and not by a chart, and no "Blocked.mxf" exists. One occupied
    // name is enough to move the whole pair on to the next number.
    EXPECT_EQ("Blocked (2)", library.add(chartNamed("Blocked")));
}

}  // namespace
}  // namespace library
