/*
 * Drives the chart library window through the main frame and checks both what the window lists and
 * which files lie on disk. The fixture puts three charts into the library folder before a window
 * opens, so each test starts from Anna, Bert and Carla. A test then picks a row, clicks a button
 * and reads the result from the list model, the frame's state or the folder. Dialogs are scripted:
 * answers are queued on platform_ before the click that asks for them, and messages and errors
 * collect there in order.
 */
#include "library/library_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <fstream>

#include "almanac/chart_writer.h"
#include "almanac/new_chart_dialog.h"
#include "support/window_test.h"
#include "witte/witte_window.h"

namespace {

namespace fs = std::filesystem;
using library::ChartLibraryWindow;

// Builds a chart's file lines from a request that varies only in name, day and place name. Time,
// coordinates and zone are the same for all, so a chart placed in London still carries the Berlin
// zone; the tests look only at its place text. Day 2 gives the 1950-05-02 and 11:15 that the list
// is checked for.
ui::Lines chartOf(const std::string& name, int day, const std::string& place) {
    almanac::ChartRequest r;
    r.name = name;
    r.date = {1950, 5, day};
    r.minuteOfDay = 11 * 60 + 15;
    r.latitude = 53.55;
    r.longitude = 9.99;
    r.placeName = place;
    almanac::applyZone(r, "Europe/Berlin", 0);
    return almanac::chartFile(r);
}

class LibraryWindowTest : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        write("zeva/n.chf", testsupport::chart({"10Ari00", "20Tau00", "1Gem00", "2Can00", "3Leo00",
                                                "4Vir00", "5Lib00", "6Sco00", "7Sag00", "8Cap00",
                                                "9Aqu00"}));
        write("transit.mxf", "");  // what a new dial opens on
        library::ChartLibrary shelf(path("zeva/charts"));
        shelf.add(chartOf("Anna", 1, "Hamburg, Germany"));
        shelf.add(chartOf("Bert", 2, "Köln, Germany"));
        shelf.add(chartOf("Carla", 3, "London, United Kingdom"));
    }
    // Opens the window through the frame, as the program does. A repeated call to the frame yields
    // the same window, so the reference stays good for the test.
    ChartLibraryWindow& open() {
        auto* w = dynamic_cast<ChartLibraryWindow*>(frame().openChartLibrary());
        EXPECT_NE(nullptr, w);
        return *w;
    }
    // Reads the names from the model, not the view: filtering takes rows out of the model itself,
    // so its row count is the number of charts shown.
    QStringList shownNames(ChartLibraryWindow& w) {
        QStringList names;
        for (int row = 0; row < w.ChartItems->rowCount(); ++row)
            names << w.ChartItems->index(row, 0).data().toString();
        return names;
    }
    // The row counts within the list as now shown and sorted, so the same number can mean another
    // chart after a rename, a delete or a filter.
    void choose(ChartLibraryWindow& w, int row) {
        w.ChartList->setCurrentIndex(w.ChartItems->index(row, 0));
    }
};

TEST_F(LibraryWindowTest, ListsAndFiltersAsTheUserTypes) {
    ChartLibraryWindow& w = open();
    EXPECT_EQ((QStringList{"Anna", "Bert", "Carla"}), shownNames(w));
    EXPECT_EQ(QStringLiteral("1950-05-02"), w.ChartItems->index(1, 1).data().toString());
    EXPECT_EQ(QStringLiteral("11:15"), w.ChartItems->index(1, 2).data().toString());
    EXPECT_EQ(QStringLiteral("Köln, Germany"), w.ChartItems->index(1, 3).data().toString());
    w.SearchEdit->setFocus();
    QTest::keyClicks(w.SearchEdit, QStringLiteral("germ"));
    EXPECT_EQ((QStringList{"Anna", "Bert"}), shownNames(w));
    // The keys add to the text already there, making "germ koln". Both words must match, in any
    // column: "germ" keeps Anna and Bert by their place, and "koln" finds "Köln" without its
    // umlaut, leaving Bert.
    QTest::keyClicks(w.SearchEdit, QStringLiteral(" koln"));
    EXPECT_EQ((QStringList{"Bert"}), shownNames(w));
    EXPECT_TRUE(w.CountLabel->text().startsWith(QStringLiteral("1 of 3 charts")));
    QTest::keyClicks(w.SearchEdit, QStringLiteral("xyz"));
    EXPECT_TRUE(shownNames(w).isEmpty());
    EXPECT_FALSE(w.OpenDialButton->isEnabled());
    // The same window again, read afresh.
    EXPECT_EQ(&w, frame().openChartLibrary());
}

TEST_F(LibraryWindowTest, OpensADialAndLoadsTheChartsWhereAsked) {
    ChartLibraryWindow& w = open();
    // No dial: the transit and progressed charts have no place to go.
    choose(w, 0);
    w.TransitButton->click();
    // ASSERT stops the test here, so that the next line cannot index an empty list.
    ASSERT_EQ(1u, platform_.messages.size());
    EXPECT_NE(std::string::npos, platform_.messages[0].find("open a dial"));

    w.OpenDialButton->click();
    TMDIChild* dial = frame().activeDial();
    ASSERT_NE(nullptr, dial);
    EXPECT_TRUE(dial->Label2->text().endsWith(QStringLiteral("charts/Anna.mxf")));
    // Thirteen factors make 13 × 12 / 2 = 78 pairs; the loaded midpoint file must hold more lines
    // than that.
    EXPECT_GT(state().Midp.count(), 78);

    choose(w, 1);
    w.TransitButton->click();
    // The dial opens on the .mxf file, but a transit is loaded from the .chf file beside it.
    EXPECT_EQ(path("zeva/charts/Bert.chf"), state().trFile);
    EXPECT_TRUE(state().ChFileSelected);
    EXPECT_EQ("Bert", state().TChart[0]);
    choose(w, 2);
    w.ProgressedButton->click();
    EXPECT_TRUE(state().PChFileSelected);
    EXPECT_EQ("Carla", state().TPChart[0]);
    EXPECT_EQ(ui::showText(path("zeva/charts/Carla.chf")), dial->Edit5->text());
    w.NatalButton->click();
    // The natal chart goes to the frame's Witte window, not into the state that holds the transit
    // and progressed charts.
    EXPECT_EQ("Carla", frame().Witte->TChart[0]);
    EXPECT_TRUE(platform_.errors.empty()) << platform_.errors[0];
}

TEST_F(LibraryWindowTest, RenameAndDeleteAskFirst) {
    ChartLibraryWindow& w = open();
    choose(w, 0);
    platform_.textAnswers.push_back(std::nullopt);  // cancelled
    w.RenameButton->click();
    EXPECT_EQ((QStringList{"Anna", "Bert", "Carla"}), shownNames(w));
    platform_.textAnswers.push_back("Zoe");
    w.RenameButton->click();
    // The list is sorted anew, so the renamed chart moves from the first row to the last. The next
    // rename relies on a chart still being selected, as no row is chosen again.
    EXPECT_EQ((QStringList{"Bert", "Carla", "Zoe"}), shownNames(w));
    EXPECT_TRUE(fs::exists(path("zeva/charts/Zoe.chf")));
    EXPECT_FALSE(fs::exists(path("zeva/charts/Anna.mxf")));
    // An empty name is refused with a word, and nothing changes.
    platform_.textAnswers.push_back("  ");
    w.RenameButton->click();
    EXPECT_EQ(1u, platform_.errors.size());
    EXPECT_EQ((QStringList{"Bert", "Carla", "Zoe"}), shownNames(w));

    choose(w, 0);
    platform_.yesNoAnswers.push_back(false);
    w.DeleteButton->click();
    ASSERT_EQ(1u, platform_.yesNoAsked.size());
    EXPECT_NE(std::string::npos, platform_.yesNoAsked[0].find("\"Bert\""));
    EXPECT_EQ(3, w.ChartItems->rowCount());
    choose(w, 0);
    platform_.yesNoAnswers.push_back(true);
    w.DeleteButton->click();
    EXPECT_EQ((QStringList{"Carla", "Zoe"}), shownNames(w));
    // A chart is a pair of files, and deleting it must remove both.
    EXPECT_FALSE(fs::exists(path("zeva/charts/Bert.chf")));
    EXPECT_FALSE(fs::exists(path("zeva/charts/Bert.mxf")));
}

TEST_F(LibraryWindowTest, ExportAndImportRoundTripWithASummary) {
    ChartLibraryWindow& w = open();
    platform_.saveAnswers.push_back(path("all.aaf"));
    w.ExportAllButton->click();
    ASSERT_EQ(1u, platform_.messages.size());
    EXPECT_NE(std::string::npos, platform_.messages[0].find("Exported 3 charts"));
    // Binary mode keeps the \r\n line ends as written, which the comparison below needs on
    // platforms that translate them.
    std::ifstream in(path("all.aaf"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(0u, text.find("#A93:Anna,*,*,1.5.1950,11:15,Hamburg,Germany\r\n#B93:"));

    // Read back, with a broken entry among them.
    testsupport::writeFile(path("more.aaf"), text + "#A93:Broken,*,m,1.13.1950,11:15,*,*\r\n");
    platform_.openAnswers.push_back(path("more.aaf"));
    w.ImportButton->click();
    ASSERT_EQ(2u, platform_.messages.size());
    EXPECT_NE(std::string::npos, platform_.messages[1].find("Imported 3 charts"));
    EXPECT_NE(std::string::npos, platform_.messages[1].find("Not imported (1):\nline 10: #A93:Broken"))
        << platform_.messages[1];
    EXPECT_EQ((QStringList{"Anna", "Anna", "Bert", "Bert", "Carla", "Carla"}), shownNames(w));
    // An import never replaces a chart of the same name: the copy's file gets a number, while the
    // list shows plain "Anna" twice.
    EXPECT_TRUE(fs::exists(path("zeva/charts/Anna (2).chf")));

    // A file that is no file is an error, and nothing is imported.
    platform_.openAnswers.push_back(path("zeva"));
    w.ImportButton->click();
    EXPECT_EQ(1u, platform_.errors.size());
    EXPECT_EQ(6, w.ChartItems->rowCount());
}

// A chart made with New chart... goes into the library through the frame, and the library's
// window, where open, shows it at once.
TEST_F(LibraryWindowTest, NewChartsGoIntoTheLibrary) {
    ChartLibraryWindow& w = open();
    // The keeper stores the chart and returns the paths of both files. Anna.chf is taken, so the
    // pair becomes "Anna (2)", and those returned paths are what the dial is opened on.
    const almanac::NewChartResult made = frame().chartKeeper()(chartOf("Anna", 9, "Kiel, Germany"));
    EXPECT_EQ(path("zeva/charts/Anna (2).chf"), made.chartFile);
    EXPECT_EQ(path("zeva/charts/Anna (2).mxf"), made.midpointFile);
    EXPECT_TRUE(fs::exists(made.midpointFile));
    EXPECT_EQ(4, w.ChartItems->rowCount());
    frame().openDialOnChart(made.midpointFile, made.chartFile);
    ASSERT_NE(nullptr, frame().activeDial());
    EXPECT_GT(state().Midp.count(), 78);
}

}  // namespace
