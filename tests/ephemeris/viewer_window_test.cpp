// The ephemeris viewer through its real widgets: what it shows at creation, its three loads
// with their dialogs and pages, cancel and failure, closing, and its independence from every
// other window. Inside the frame where the frame takes part, on its own elsewhere.
#include "ephemeris/viewer_window.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <set>

#include "support/window_test.h"
#include "ui/lines_model.h"

namespace {

using testsupport::crlf;

// Tells what the viewer showed at the moment it asked for a file.
class WatchingPlatform : public ui::ScriptedPlatform {
public:
    std::function<void()> onOpen;
    std::optional<std::string> openFile(const ui::FileDialog& dialog) override {
        if (onOpen) onOpen();
        return ScriptedPlatform::openFile(dialog);
    }
};

std::vector<std::string> shown(const ui::LinesModel* list) { return list->lines().items(); }

class ViewerTest : public testsupport::WindowTest {
protected:
    void TearDown() override {
        // A viewer on its own frees itself when closed, as inside the frame.
        if (alone_) alone_->Close1Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alone_.isNull());
        WindowTest::TearDown();
    }

    TEph& alone() {
        if (!alone_) {
            alone_ = new TEph(watching_);
            alone_->show();
        }
        return *alone_;
    }

    TEph* inFrame() {
        auto* viewer = new TEph(platform_);
        frame().addChild(viewer, QStringLiteral("Ephemeris"));
        return viewer;
    }

    WatchingPlatform watching_;
    QPointer<TEph> alone_;
};

TEST_F(ViewerTest, OpensMaximisedWithItsPagesListsAndMenuMergedIntoTheFrame) {
    TEph* viewer = inFrame();
    EXPECT_EQ(QStringLiteral("Ephemeris"), viewer->windowTitle());
    auto* sub = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
    ASSERT_NE(nullptr, sub);
    EXPECT_TRUE(sub->isMaximized());

    QTabWidget* pages = viewer->TabbedNotebook1;
    ASSERT_EQ(3, pages->count());
    EXPECT_EQ(QStringLiteral("Daily Positions"), pages->tabText(0));
    EXPECT_EQ(QStringLiteral("New Moons and Full Moons"), pages->tabText(1));
    EXPECT_EQ(QStringLiteral("Other Aspects"), pages->tabText(2));
    EXPECT_EQ(TEph::DailyPositionsPage, pages->currentIndex());
    EXPECT_TRUE(pages->widget(0)->isAncestorOf(viewer->ListBox2));
    EXPECT_TRUE(pages->widget(1)->isAncestorOf(viewer->ListBox1));
    EXPECT_TRUE(pages->widget(2)->isAncestorOf(viewer->ListBox3));
    for (QListView* list : {viewer->ListBox1, viewer->ListBox2, viewer->ListBox3}) {
        EXPECT_EQ(QStringLiteral("Courier New"), list->font().family());
        EXPECT_EQ(11, list->font().pixelSize());
        EXPECT_TRUE(list->uniformItemSizes());
        EXPECT_NE(nullptr, dynamic_cast<ui::LinesModel*>(list->model()));
    }

    EXPECT_EQ(QStringLiteral("&File"), viewer->File1->title());
    EXPECT_EQ(QList<QAction*>{viewer->Close1}, viewer->File1->actions());
    EXPECT_EQ(QStringLiteral("Close"), viewer->Close1->text());
    EXPECT_EQ(QStringLiteral("&Load data for..."), viewer->Load1->title());
    const QList<QAction*> loads = {viewer->Dailypositions1, viewer->NewFullMoondata1,
                                   viewer->Otheraspects1};
    EXPECT_EQ(loads, viewer->Load1->actions());
    EXPECT_EQ(QStringLiteral("Daily positions"), viewer->Dailypositions1->text());
    EXPECT_EQ(QStringLiteral("New/Full Moon data"), viewer->NewFullMoondata1->text());
    EXPECT_EQ(QStringLiteral("Other aspects"), viewer->Otheraspects1->text());

    QStringList bar;
    for (QAction* menu : frame().menuBar()->actions()) bar << menu->text();
    const qsizetype dial = bar.indexOf(QStringLiteral("&Dial"));
    ASSERT_GE(dial, 0);
    EXPECT_EQ(QStringLiteral("&File"), bar.value(dial + 1));
    EXPECT_EQ(QStringLiteral("&Load data for..."), bar.value(dial + 2));
    EXPECT_EQ(QStringLiteral("&Window"), bar.value(dial + 3));
}

// The sample is the almanac's own: the ranges of the description, with its first and last
// events, and the slow planets where any almanac has them on 1 January 1999.
TEST_F(ViewerTest, ShowsTheComputedSampleData) {
    const TEph& viewer = alone();
    const std::vector<std::string> daily = shown(viewer.ListBox2Items);
    ASSERT_EQ(32u, daily.size());
    EXPECT_EQ("Mo/Dy/Yr  Sun    Moon   Merc   Venu   Mars   Jupi   Satu   Uran   Nept   Plut  ",
              daily[0]);
    EXPECT_EQ(" 1/ 1/99 ", daily[1].substr(0, 9));
    EXPECT_EQ(" 1/31/99 ", daily[31].substr(0, 9));
    EXPECT_EQ("26Ar46", daily[1].substr(51, 6));  // Saturn
    EXPECT_EQ(" 1Aq04", daily[1].substr(65, 6));  // Neptune
    EXPECT_EQ(" 9Sg07", daily[1].substr(72, 6));  // Pluto
    for (const std::string& line : daily) EXPECT_EQ(79u, line.size()) << line;

    const std::vector<std::string> moons = shown(viewer.ListBox1Items);
    ASSERT_EQ(74u, moons.size());
    EXPECT_EQ("(Mon)  1/12/1998", moons.front().substr(0, 16));
    EXPECT_EQ("    Sun (Cap) Opp (Can) Moon (Full Moon)", moons.front().substr(25));
    EXPECT_EQ("(Mon) 12/25/2000", moons.back().substr(0, 16));
    EXPECT_EQ("    Sun (Cap) Con (Cap) Moon (New Moon)", moons.back().substr(25));

    const std::vector<std::string> aspects = shown(viewer.ListBox3Items);
    ASSERT_GT(aspects.size(), 250u);
    EXPECT_EQ("(Wed)  1/13/1999", aspects.front().substr(0, 16));
    EXPECT_EQ("   Mars (Lib) SSq (Sag) Pluto", aspects.front().substr(25));
    EXPECT_EQ("(Tue) 12/30/2003", aspects.back().substr(0, 16));
    EXPECT_EQ(" Uranus (Aqu) --> Pisces", aspects.back().substr(25));
    std::set<std::string> codes;
    for (const std::string& line : aspects) codes.insert(line.substr(39, 3));
    EXPECT_EQ((std::set<std::string>{"Con", "Opp", "Squ", "SSq", "Ses", "-->", "S/R", "S/D"}),
              codes);

    // Computed once: a second viewer holds the same bytes.
    TEph second(watching_);
    EXPECT_EQ(viewer.ListBox3Items->lines(), second.ListBox3Items->lines());
}

struct LoadCase {
    const char* command;
    void (TEph::*handler)();
    const char* title;
    int page;
    ui::LinesModel* TEph::*list;
};

const LoadCase kLoads[] = {
    {"Daily positions", &TEph::Dailypositions1Click, "Open Ephemeris Data",
     TEph::DailyPositionsPage, &TEph::ListBox2Items},
    {"New/Full Moon data", &TEph::NewFullMoondata1Click, "Open New Moon/Full Moon data",
     TEph::NewFullMoonPage, &TEph::ListBox1Items},
    {"Other aspects", &TEph::Otheraspects1Click, "Open Aspect Data", TEph::OtherAspectsPage,
     &TEph::ListBox3Items},
};

// Each load asks with its own title and the shared settings, fills its own list and ends on
// its page; the page comes to the front before the dialog for the events, after it for the
// daily positions.
TEST_F(ViewerTest, EachLoadAsksWithItsTitleFillsItsListAndShowsItsPage) {
    write("data.txt", crlf({"first line", "second line"}));
    for (const LoadCase& c : kLoads) {
        SCOPED_TRACE(c.command);
        TEph& viewer = alone();
        // Started from a page that is neither the target nor the first one.
        const int other =
            c.page == TEph::OtherAspectsPage ? TEph::NewFullMoonPage : TEph::OtherAspectsPage;
        viewer.TabbedNotebook1->setCurrentIndex(other);
        int pageAtDialog = -1;
        watching_.onOpen = [&] { pageAtDialog = viewer.TabbedNotebook1->currentIndex(); };
        const std::vector<std::vector<std::string>> before = {
            shown(viewer.ListBox2Items), shown(viewer.ListBox1Items), shown(viewer.ListBox3Items)};

        watching_.openAnswers.push_back(path("data.txt"));
        (viewer.*c.handler)();

        ASSERT_FALSE(watching_.openAsked.empty());
        const ui::FileDialog& asked = watching_.openAsked.back();
        EXPECT_EQ(c.title, asked.title);
        EXPECT_EQ("*.TXT", asked.filter);
        EXPECT_EQ("txt", asked.defaultExt);
        EXPECT_EQ("*.txt", asked.initialName);
        EXPECT_EQ(c.page == TEph::DailyPositionsPage ? other : c.page, pageAtDialog);
        EXPECT_EQ(c.page, viewer.TabbedNotebook1->currentIndex());
        EXPECT_EQ((std::vector<std::string>{"first line", "second line"}), shown(viewer.*c.list));
        // The other two lists are as they were.
        const ui::LinesModel* lists[] = {viewer.ListBox2Items, viewer.ListBox1Items,
                                         viewer.ListBox3Items};
        for (int i = 0; i < 3; ++i) {
            if (lists[i] != viewer.*c.list) {
                EXPECT_EQ(before[static_cast<std::size_t>(i)], shown(lists[i]));
            }
        }
        alone_->Close1Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(watching_.errors.empty());
}

TEST_F(ViewerTest, ALoadShowsTheNewFileFromItsFirstLine) {
    auto numbered = [](const std::string& word) {
        std::string text;
        for (int i = 0; i < 1000; ++i) text += word + " " + std::to_string(i) + "\r\n";
        return text;
    };
    write("old.txt", numbered("old"));
    write("new.txt", numbered("new"));
    for (std::size_t i = 0; i < std::size(kLoads); ++i) {
        const LoadCase& c = kLoads[i];
        SCOPED_TRACE(c.command);
        TEph* viewer = inFrame();
        QAction* load = viewer->Load1->actions().at(static_cast<qsizetype>(i));
        platform_.openAnswers.push_back(path("old.txt"));
        load->trigger();
        QListView* list = viewer->TabbedNotebook1->widget(c.page)->findChild<QListView*>();
        ASSERT_NE(list, nullptr);
        QApplication::processEvents();
        // The user scrolls to line 200 and clicks it.
        const QModelIndex line200 = list->model()->index(200, 0);
        list->scrollTo(line200, QAbstractItemView::PositionAtTop);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(line200).center());
        ASSERT_EQ(list->indexAt(QPoint(2, 2)).row(), 200);
        ASSERT_EQ(list->currentIndex().row(), 200);

        platform_.openAnswers.push_back(path("new.txt"));
        load->trigger();
        QApplication::processEvents();
        EXPECT_EQ(list->indexAt(QPoint(2, 2)).data().toString().toStdString(), "new 0");
        EXPECT_EQ(list->verticalScrollBar()->value(), 0);
        EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
        EXPECT_FALSE(list->currentIndex().isValid() && list->currentIndex().row() != 0);
        viewer->Close1Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(platform_.errors.empty());
}

TEST_F(ViewerTest, CancelKeepsTheListAndStillShowsThePage) {
    for (const LoadCase& c : kLoads) {
        SCOPED_TRACE(c.command);
        TEph& viewer = alone();
        viewer.TabbedNotebook1->setCurrentIndex(c.page == TEph::DailyPositionsPage ? 2 : 0);
        const std::vector<std::string> before = shown(viewer.*c.list);
        (viewer.*c.handler)();  // the empty answer queue cancels
        EXPECT_EQ(before, shown(viewer.*c.list));
        EXPECT_EQ(c.page, viewer.TabbedNotebook1->currentIndex());
    }
}

// Chosen from the menu, as the user does: the error box says it, and the list, cleared before
// the reading, stays empty; a line too long keeps the lines before it.
TEST_F(ViewerTest, AFileThatCannotBeReadLeavesTheListEmptyAndSaysSo) {
    write("long.txt", "kept\r\n" + std::string(5000, 'x') + "\r\nnot read\r\n");
    TEph* viewer = inFrame();
    platform_.openAnswers.push_back(path("missing.txt"));
    viewer->Otheraspects1->trigger();
    EXPECT_EQ(std::vector<std::string>{"Cannot open file " + path("missing.txt")},
              platform_.errors);
    EXPECT_TRUE(shown(viewer->ListBox3Items).empty());
    EXPECT_EQ(TEph::OtherAspectsPage, viewer->TabbedNotebook1->currentIndex());

    platform_.openAnswers.push_back(path("long.txt"));
    viewer->NewFullMoondata1->trigger();
    EXPECT_EQ("Line too long", platform_.errors.back());
    EXPECT_EQ(std::vector<std::string>{"kept"}, shown(viewer->ListBox1Items));
    EXPECT_EQ(32, viewer->ListBox2Items->count());  // untouched
}

// A viewer's lists are its own: neither another viewer nor the dial windows' daily positions
// change when it loads, nor does closing another viewer touch it.
TEST_F(ViewerTest, LoadingIntoOneViewerChangesNoOtherWindow) {
    write("transit.mxf", crlf({testsupport::mp("SuMo", "15Ari23", "Sun", "Moon")}));
    write("days.txt", crlf({"Mo/Dy/Yr  Sun", " 1/ 1/99 10Cp20"}));
    TMDIChild* dial = newDial();
    ASSERT_NE(nullptr, dial);
    TEph* first = inFrame();
    TEph* second = inFrame();
    const ui::Lines daily = second->ListBox2Items->lines();

    platform_.openAnswers.push_back(path("days.txt"));
    first->Dailypositions1->trigger();
    EXPECT_EQ((std::vector<std::string>{"Mo/Dy/Yr  Sun", " 1/ 1/99 10Cp20"}),
              shown(first->ListBox2Items));
    EXPECT_EQ(daily, second->ListBox2Items->lines());
    EXPECT_TRUE(state().TEphemeris.empty());
    EXPECT_EQ(1, dial->ListBox2Items->count());

    second->Close1->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(2, frame().MDIChildCount());
    EXPECT_EQ((std::vector<std::string>{"Mo/Dy/Yr  Sun", " 1/ 1/99 10Cp20"}),
              shown(first->ListBox2Items));
}

TEST_F(ViewerTest, CloseFreesTheViewerAndAClickOnAnEventOnlySelectsIt) {
    TEph* viewer = inFrame();
    viewer->TabbedNotebook1->setCurrentIndex(TEph::NewFullMoonPage);
    QApplication::processEvents();
    QListView* list = viewer->ListBox1;
    const QRect row = list->visualRect(list->model()->index(2, 0));
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(2, list->currentIndex().row());
    EXPECT_TRUE(list->selectionModel()->isRowSelected(2, {}));
    EXPECT_EQ(74, viewer->ListBox1Items->count());
    EXPECT_TRUE(platform_.messages.empty());

    QPointer<TEph> gone = viewer;
    viewer->Close1->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(0, frame().MDIChildCount());
}

// Four draws in ten ask for a donation, in words that name no one but the program.
TEST(DonationRequest, ComesWithFourDrawsInTen) {
    ui::ScriptedPlatform platform;
    int shownCount = 0;
    for (unsigned seed = 0; seed < 2000; ++seed) {
        platform.seed = seed;
        shownCount += ephemeris::showDonationRequest(platform);
    }
    EXPECT_NEAR(800, shownCount, 80);
    ASSERT_EQ(static_cast<std::size_t>(shownCount), platform.messages.size());
    EXPECT_EQ(ephemeris::kDonationRequest, platform.messages.front());
}

}  // namespace
