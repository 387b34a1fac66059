#include "ui/recent_files.h"

#include <optional>
#include <QMenu>
#include <QSettings>

#include "support/settings.h"
#include "support/window_test.h"
#include "ui/error.h"

namespace {

class RecentFilesTest : public testsupport::WindowTest {
protected:
    std::optional<testsupport::OwnSettings> settings_;
    void SetUp() override {
        WindowTest::SetUp();
        settings_.emplace(path("settings"));
        ui::RecentFiles::clear();
    }
    void TearDown() override {
        settings_.reset();
        WindowTest::TearDown();
    }
};

TEST_F(RecentFilesTest, TheLastEightNewestFirstWithoutRepeats) {
    for (int i = 1; i <= 10; ++i) ui::RecentFiles::add("/f/" + std::to_string(i) + ".mxf");
    ui::RecentFiles::add("/f/5.mxf");
    ui::RecentFiles::add("/f/\xe4rger.chf");  // not UTF-8: kept as its bytes
    EXPECT_EQ((std::vector<std::string>{"/f/\xe4rger.chf", "/f/5.mxf", "/f/10.mxf", "/f/9.mxf",
                                        "/f/8.mxf", "/f/7.mxf", "/f/6.mxf", "/f/4.mxf"}),
              ui::RecentFiles::list());
    ui::RecentFiles::remove("/f/9.mxf");
    EXPECT_EQ(7u, ui::RecentFiles::list().size());
}

TEST_F(RecentFilesTest, TheMenuOpensAFileAndDropsOneThatIsGone) {
    ui::RecentFiles::add("/gone.mxf");
    ui::RecentFiles::add("/here.mxf");
    QMenu file;
    std::vector<std::string> opened;
    QMenu* recent = ui::RecentFiles::addMenu(&file, platform_, [&](const std::string& name) {
        if (name == "/gone.mxf") throw ui::Error(ui::cannotOpenFile(name));
        opened.push_back(name);
    });
    emit recent->aboutToShow();
    QList<QAction*> items = recent->actions();
    ASSERT_EQ(4, items.size());  // two files, a separator, "Clear list"
    EXPECT_EQ(QStringLiteral("&1 /here.mxf"), items[0]->text());
    items[0]->trigger();
    EXPECT_EQ(std::vector<std::string>{"/here.mxf"}, opened);
    items[1]->trigger();
    EXPECT_EQ(std::vector<std::string>{"Cannot open file /gone.mxf"}, platform_.errors);
    EXPECT_EQ(std::vector<std::string>{"/here.mxf"}, ui::RecentFiles::list());
    emit recent->aboutToShow();
    recent->actions().last()->trigger();  // Clear list
    EXPECT_TRUE(ui::RecentFiles::list().empty());
}

// The frame's list: a new chart's midpoints and a midpoint file opened show there, and open a
// new dial again.
TEST_F(RecentFilesTest, TheFrameKeepsWhatItOpens) {
    write("transit.mxf", "");
    write("zeva/n.chf", testsupport::chart({"10Ari00", "20Tau00", "1Gem00", "2Can00", "3Leo00",
                                            "4Vir00", "5Lib00", "6Sco00", "7Sag00", "8Cap00",
                                            "9Aqu00"}));
    write("a.mxf", testsupport::crlf({testsupport::mp("SuMo", " 5Ari00", "Sun", "Moon")}));
    TMainForm& f = frame();
    f.openRecent(path("a.mxf"));
    ASSERT_NE(nullptr, f.activeDial());
    EXPECT_EQ(1, f.MDIChildCount());
    EXPECT_EQ(std::vector<std::string>{path("a.mxf")}, ui::RecentFiles::list());
    ASSERT_NE(nullptr, f.RecentFiles1);
    ASSERT_NE(nullptr, f.activeDial()->RecentFiles1);
}

}  // namespace
