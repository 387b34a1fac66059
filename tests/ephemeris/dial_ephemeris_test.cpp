// The dial window's commands on daily positions and events, the pair finder, the trees and the
// dense point, through the real controls and menu items, on small files written by each test.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <functional>

#include "ephemeris/ephemeris_fixtures.h"
#include "support/window_test.h"

namespace {

using testsupport::asp;
using testsupport::crlf;
using testsupport::mp;
namespace fx = ephemeris::testing;

const std::string kSep(30, '=');
// 21Cap20 is 291.33: the Sun's place on 12 January in the daily files below.
const std::string kSuMo = mp("SuMo", "21Cap20", "Sun", "Moon");
const std::string kPicture = "Sun    |Moon";
// Mars in conjunction with a midpoint at 10Can00 (100).
const std::string kMarsCon = asp("10Can00", "Con", "Mars");

// The Sun at 10Cp20 on 1 January and one degree further each day, in 1998 and 1999.
std::string twoJanuaries() {
    std::string text;
    for (std::string_view line : fx::sunJanuary(1998)) text += std::string(line) + "\r\n";
    const ui::Lines second = fx::sunJanuary(1999);
    for (std::size_t i = 1; i < second.size(); ++i) text += std::string(second[i]) + "\r\n";
    return text;
}

QAction* findAction(const QList<QAction*>& actions, const QString& path) {
    QList<QAction*> level = actions;
    QAction* found = nullptr;
    for (const QString& part : path.split(QLatin1Char('>'))) {
        found = nullptr;
        for (QAction* a : level) {
            if (a->text() == part) found = a;
        }
        if (!found) return nullptr;
        if (found->menu()) level = found->menu()->actions();
    }
    return found;
}

QStringList captions(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions()) texts << a->text();
    return texts;
}

class DialEphemerisTest : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        write("daily.txt", twoJanuaries());
        write("e1998.txt", crlf({fx::kFullMoon1998, fx::kMarsPluto, fx::kIngress, fx::kStation}));
    }
    TMDIChild* dial(std::initializer_list<std::string> midpoints = {kSuMo, kMarsCon}) {
        write("transit.mxf", crlf(midpoints));
        TMDIChild* d = newDial();
        d->ClearScPad1Click();
        return d;
    }
    void trigger(TMDIChild* d, const QString& path) {
        QList<QAction*> all = d->PopupMenu1->actions();
        for (QMenu* m : d->childMenus()) all.append(m->menuAction());
        QAction* action = findAction(all, path);
        ASSERT_NE(action, nullptr) << path.toStdString();
        action->trigger();
    }
    void loadDaily(TMDIChild* d, const std::string& name = "daily.txt") {
        platform_.openAnswers.push_back(path(name));
        trigger(d, QStringLiteral("E&phemeris>Load &daily positions"));
    }
    void loadEvents(TMDIChild* d, const std::string& name = "e1998.txt") {
        platform_.openAnswers.push_back(path(name));
        trigger(d, QStringLiteral("E&phemeris>Load &event data"));
    }
    void click(QListView* view, int row) {
        const QModelIndex index = view->model()->index(row, 0);
        view->setCurrentIndex(index);
        emit view->clicked(index);
    }
    std::vector<std::string> pad(TMDIChild* d) { return d->padLines().items(); }
    std::vector<std::string> results(TMDIChild* d) { return d->ListBox1Items->lines().items(); }
    static std::vector<std::string> times(int n, std::vector<std::string> block) {
        std::vector<std::string> all;
        for (int i = 0; i < n; ++i) all.insert(all.end(), block.begin(), block.end());
        return all;
    }
};

TEST_F(DialEphemerisTest, ControlsAndMenusAsTheWindowOpens) {
    TMDIChild* d = dial();
    const QStringList factors = {"",    "Sun", "Moon", "Mer", "Ven",  "Mar", "Jup",
                                 "Sat", "Ura", "Nep",  "Plu", "Node", "Asc", "Midheaven"};
    for (QComboBox* box : {d->ComBox1, d->ComBox2}) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        EXPECT_EQ(items, factors);
        EXPECT_TRUE(box->isEditable());
        EXPECT_EQ(box->currentText(), QString());
    }
    EXPECT_EQ(d->Label11->text(), QStringLiteral("P1"));
    EXPECT_EQ(d->Label12->text(), QStringLiteral("P2"));
    EXPECT_EQ(d->BitBtn1->text(), QStringLiteral("Find"));
    EXPECT_FALSE(d->BitBtn1->isEnabled());
    EXPECT_EQ(d->Button6->text(), QStringLiteral("Rotate"));
    EXPECT_EQ(d->Button6->toolTip(), QStringLiteral("Rotate Dial"));
    EXPECT_EQ(d->Label8->text(), QStringLiteral("Daily positions data"));
    EXPECT_EQ(d->Label9->text(), QStringLiteral("Planerary event data"));
    for (QLineEdit* edit : {d->Edit3, d->Edit4, d->Edit5}) EXPECT_TRUE(edit->isReadOnly());

    // The event list: hidden, yellow, in the midpoint list's place and font.
    EXPECT_TRUE(d->ListBox3->isHidden());
    EXPECT_EQ(d->ListBox3->parentWidget(), d->ListBox2->parentWidget());
    EXPECT_EQ(d->ListBox3->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(d->ListBox3->font(), d->ListBox2->font());
    EXPECT_TRUE(QFontInfo(d->ListBox3->font()).fixedPitch());

    EXPECT_EQ(d->childMenus(), (QList<QMenu*>{d->File1, d->Edit1, d->Hitsby1, d->Ephemeris2,
                                              d->Tree1, d->Display1}));
    EXPECT_EQ(captions(d->Hitsby1),
              (QStringList{"&All planets", "All progressed planets", "&Entire event list",
                           "Transit", "Progressed", "Events at this point"}));
    EXPECT_EQ(captions(d->Ephemeris2),
              (QStringList{"Load &daily positions", "Show daily &positions", "&Search dates",
                           "Load &event data", "Show e&vents data", "Load progressed chart data",
                           "P&rogressed chart for...", "Show today's strength"}));
    EXPECT_EQ(d->Tree1->title(), QStringLiteral("&Tree"));
    EXPECT_EQ(captions(d->Tree1),
              (QStringList{"&Create", "Dates hit by this tree", "Find dense point"}));
    EXPECT_EQ(d->PopupMenu1->actions().back(), d->Ephemeris1);
    EXPECT_EQ(d->Ephemeris1->text(), QStringLiteral("&Ephemeris"));

    const struct {
        QAction* item;
        bool enabled;
        bool checkable;
    } items[] = {
        {d->Entireeventlist1, false, false}, {d->N1, true, false},
        {d->Searchdates1, false, false},     {d->Treehits1, false, false},
        {d->Loaddailypositions1, true, true}, {d->Loadeventdata1, true, true},
        {d->Showeventsdata1, true, true},    {d->Create1, true, false},
        {d->Finddensepoint1, true, false},   {d->Showdailypositions1, true, false},
    };
    for (const auto& c : items) {
        EXPECT_EQ(c.item->isEnabled(), c.enabled) << c.item->text().toStdString();
        EXPECT_EQ(c.item->isCheckable(), c.checkable) << c.item->text().toStdString();
        EXPECT_FALSE(c.item->isChecked()) << c.item->text().toStdString();
    }
}

TEST_F(DialEphemerisTest, LoadingDailyPositionsCancelledLoadedAndUnreadable) {
    TMDIChild* d = dial();
    trigger(d, QStringLiteral("E&phemeris>Load &daily positions"));  // cancelled
    ASSERT_EQ(platform_.openAsked.size(), 1u);
    const ui::FileDialog& asked = platform_.openAsked.back();
    EXPECT_EQ(asked.title, "Open Ephemeris Data");
    EXPECT_EQ(asked.filter, "Ephemeris files(*.txt)");
    EXPECT_EQ(asked.initialName, "*.txt");
    EXPECT_FALSE(d->Loaddailypositions1->isChecked());  // the menu's own toggle is taken back
    EXPECT_FALSE(d->BitBtn1->isEnabled());
    EXPECT_TRUE(state().TEphemeris.empty());
    EXPECT_TRUE(pad(d).empty());

    loadDaily(d);
    EXPECT_EQ(state().TEphemeris.count(), 63);
    EXPECT_EQ(d->Edit3->text().toStdString(), path("daily.txt"));
    EXPECT_TRUE(d->Loaddailypositions1->isChecked());
    for (QAction* item : {d->Searchdates1, d->Treehits1}) EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(d->BitBtn1->isEnabled());
    EXPECT_EQ(pad(d), (std::vector<std::string>{"Ephemeris file " + path("daily.txt") + " loaded..."}));

    // A file that cannot be read: the positions are gone, the rest stays as it was.
    loadDaily(d, "gone.txt");
    EXPECT_EQ(platform_.errors.back(), "Cannot open file " + path("gone.txt"));
    EXPECT_TRUE(state().TEphemeris.empty());
    EXPECT_EQ(d->Edit3->text().toStdString(), path("daily.txt"));
    EXPECT_TRUE(d->Loaddailypositions1->isChecked());
    EXPECT_TRUE(d->BitBtn1->isEnabled());
    EXPECT_EQ(pad(d).size(), 1u);
}

TEST_F(DialEphemerisTest, SearchDatesAndFindAtTheDialPosition) {
    TMDIChild* d = dial();
    loadDaily(d);
    d->ClearScPad1Click();
    d->ComBox1->setCurrentIndex(1);  // "Sun"
    d->setScrollBarPosition(291);
    const std::vector<std::string> dates = {" 1/11/98 Sun", " 1/12/98 Sun", " 1/13/98 Sun",
                                            " 1/11/99 Sun", " 1/12/99 Sun", " 1/13/99 Sun"};
    trigger(d, QStringLiteral("E&phemeris>&Search dates"));
    EXPECT_EQ(pad(d), dates);
    d->ClearScPad1Click();
    d->BitBtn1->click();
    EXPECT_EQ(pad(d), dates);
    EXPECT_TRUE(platform_.messages.empty());

    // With P2 chosen too: the dial goes to the pair unrounded, the bar stays, no dates.
    d->ComBox2->setCurrentIndex(2);  // "Moon": the boxes move the dial to 291 and list
    d->setScrollBarPosition(10);
    d->ClearScPad1Click();
    d->BitBtn1->click();
    EXPECT_NEAR(state().Midp.degree, 291 + 20 / 60.0, 1e-9);
    EXPECT_EQ(d->ScrollBar1->value(), 10);
    EXPECT_EQ(results(d)[1], kSuMo);
    EXPECT_TRUE(pad(d).empty());
}

TEST_F(DialEphemerisTest, FindBeforeAnyLoadSaysSoAfterItsSearches) {
    TMDIChild* d = dial();
    d->ComBox1->setCurrentText(QStringLiteral("Sun"));
    d->ComBox2->setCurrentText(QStringLiteral("Moon"));
    d->setScrollBarPosition(0);
    d->Showeventsdata1Click();  // so that the pair search's listing writes its picture
    d->ClearScPad1Click();
    // The messages already shown at each edit of the pad.
    std::vector<std::size_t> shownAtEdit;
    QObject::connect(d->Memo1, &QPlainTextEdit::textChanged,
                     [&] { shownAtEdit.push_back(platform_.messages.size()); });
    d->BitBtn1Click();  // as the tree command presses it, enabled or not
    EXPECT_EQ(platform_.messages, (std::vector<std::string>{"You have not loaded the ephemeris data!"}));
    EXPECT_EQ(pad(d), (std::vector<std::string>{kPicture}));
    EXPECT_EQ(shownAtEdit, (std::vector<std::size_t>{0}));  // one edit, before the message
    EXPECT_NEAR(state().Midp.degree, 291 + 20 / 60.0, 1e-9);
    EXPECT_EQ(d->Edit2->text(), QStringLiteral("1"));
}

TEST_F(DialEphemerisTest, FactorBoxesRunTheirHandlerOncePerChangeOfText) {
    TMDIChild* d = dial();
    d->Showeventsdata1Click();  // the listing then writes a picture per midpoint found
    d->ComBox1->setCurrentIndex(1);  // "Sun" against an empty P2: nothing matches
    EXPECT_EQ(state().Midp.degree, 0);
    EXPECT_TRUE(pad(d).empty());

    // "Moon" in P2: the pair at 291 lists, then the scroll bar follows and lists again.
    d->ComBox2->setCurrentIndex(2);
    EXPECT_EQ(state().Midp.degree, 291);
    EXPECT_EQ(d->ScrollBar1->value(), 291);
    EXPECT_EQ(pad(d), times(2, {kPicture}));
    EXPECT_EQ(d->Edit2->text(), QStringLiteral("1"));

    // Typing: "Moonx" matches nothing; back to "Moon" lists once more (the bar stays).
    QTest::keyClick(d->ComBox2->lineEdit(), Qt::Key_X);
    EXPECT_EQ(pad(d).size(), 2u);
    QTest::keyClick(d->ComBox2->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(pad(d), times(3, {kPicture}));

    // P2 alone: an aspect of Mars to a midpoint, rounded; "Rotate" steps on from there.
    d->ComBox1->setCurrentIndex(0);
    d->ComBox2->setCurrentText(QStringLiteral("Mars"));
    EXPECT_EQ(state().Midp.degree, 100);
    EXPECT_EQ(d->ScrollBar1->value(), 100);
    d->Button6->click();
    EXPECT_EQ(state().Midp.degree, 190);
    EXPECT_EQ(d->ScrollBar1->value(), 190);
    EXPECT_EQ(results(d).front(), "10.00:Lib");
}

TEST_F(DialEphemerisTest, ALoadServesEveryDialWhileItsItemsStayInItsWindow) {
    TMDIChild* first = dial();
    loadDaily(first);
    TMDIChild* second = dial();
    EXPECT_TRUE(first->BitBtn1->isEnabled());
    EXPECT_FALSE(second->BitBtn1->isEnabled());
    EXPECT_FALSE(second->Searchdates1->isEnabled());
    EXPECT_FALSE(second->Treehits1->isEnabled());
    EXPECT_FALSE(second->Loaddailypositions1->isChecked());
    second->Treehits1Click();  // reached anyway: it does nothing without a load here
    EXPECT_TRUE(pad(second).empty());

    // The second dial's events meet the positions the first loaded.
    loadEvents(second);
    second->ClearScPad1Click();
    click(second->ListBox3, 0);
    EXPECT_EQ(pad(second), times(2, {kPicture, fx::kFullMoon1998, kSep}));

    // A failed load in the second takes the positions from the first too.
    loadDaily(second, "gone.txt");
    first->ClearScPad1Click();
    first->BitBtn1Click();
    EXPECT_EQ(platform_.messages.back(), "You have not loaded the ephemeris data!");
    EXPECT_TRUE(first->BitBtn1->isEnabled());
}

TEST_F(DialEphemerisTest, LoadingAndShowingTheEventList) {
    TMDIChild* d = dial();
    trigger(d, QStringLiteral("E&phemeris>Load &event data"));  // cancelled
    const ui::FileDialog& asked = platform_.openAsked.back();
    EXPECT_EQ(asked.title, "Open Events Data");
    EXPECT_EQ(asked.filter, "Event files|e*.TXT; nfm*.TXT");
    EXPECT_EQ(asked.defaultExt, "txt");
    EXPECT_TRUE(asked.multiSelect);
    // Shown before the dialog and still shown; nothing else changed.
    EXPECT_TRUE(d->eventListVisible());
    EXPECT_TRUE(d->ListBox2->isHidden());
    EXPECT_FALSE(d->Loadeventdata1->isChecked());
    EXPECT_FALSE(d->Showeventsdata1->isChecked());
    EXPECT_FALSE(d->Entireeventlist1->isEnabled());
    EXPECT_TRUE(d->Edit4->text().isEmpty());

    loadEvents(d);
    EXPECT_EQ(d->ListBox3Items->lines().items(),
              (std::vector<std::string>{fx::kFullMoon1998, fx::kMarsPluto, fx::kIngress, fx::kStation}));
    EXPECT_EQ(d->Edit4->text().toStdString(), path("e1998.txt"));
    EXPECT_TRUE(d->Loadeventdata1->isChecked());
    EXPECT_TRUE(d->Showeventsdata1->isChecked());
    EXPECT_TRUE(d->Entireeventlist1->isEnabled());

    trigger(d, QStringLiteral("E&phemeris>Show e&vents data"));
    EXPECT_FALSE(d->eventListVisible());
    EXPECT_FALSE(d->ListBox2->isHidden());
    EXPECT_FALSE(d->Showeventsdata1->isChecked());
    d->Showeventsdata1Click();  // as the frame's toggle button runs it
    EXPECT_TRUE(d->eventListVisible());
    EXPECT_TRUE(d->Showeventsdata1->isChecked());

    // A file that cannot be read keeps the lines.
    loadEvents(d, "gone.txt");
    EXPECT_EQ(platform_.errors.back(), "Cannot open file " + path("gone.txt"));
    EXPECT_EQ(d->ListBox3Items->count(), 4);
    EXPECT_EQ(d->Edit4->text().toStdString(), path("e1998.txt"));
}

TEST_F(DialEphemerisTest, ALoadedEventFileIsShownFromItsFirstLine) {
    std::string many;
    for (int i = 0; i < 500; ++i) many += fx::kMarsPluto + "\r\n";
    write("e1999.txt", many);
    write("e2000.txt", fx::kFullMoon1998 + "\r\n" + many);
    TMDIChild* d = dial();
    loadEvents(d, "e1999.txt");
    QApplication::processEvents();
    d->ListBox3->scrollTo(d->ListBox3Items->index(400), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(d->ListBox3->indexAt(QPoint(2, 2)).row(), 400);
    loadEvents(d, "e2000.txt");
    QApplication::processEvents();
    EXPECT_EQ(d->ListBox3->indexAt(QPoint(2, 2)).data().toString().toStdString(),
              fx::kFullMoon1998);
    EXPECT_EQ(d->ListBox3->verticalScrollBar()->value(), 0);
}

TEST_F(DialEphemerisTest, TheEntireEventListMovesTheDialToEveryEventDay) {
    TMDIChild* d = dial();
    loadDaily(d);
    loadEvents(d);
    d->ClearScPad1Click();
    trigger(d, QStringLiteral("&Hits by...>&Entire event list"));
    // The full moon of 1998 on both Januaries; Mars-Pluto's point (200) holds no midpoint.
    EXPECT_EQ(pad(d), times(2, {kPicture, fx::kFullMoon1998, kSep}));
    EXPECT_EQ(state().Midp.degree, 200);
    EXPECT_EQ(results(d).front(), "20.00:Lib");
    EXPECT_EQ(d->Edit2->text(), QStringLiteral("0"));
    EXPECT_EQ(d->ScrollBar1->value(), 0);  // the bar is not moved
    EXPECT_TRUE(platform_.messages.empty());

    // Hidden, the list is not examined at all.
    d->Showeventsdata1Click();
    d->ClearScPad1Click();
    d->setScrollBarPosition(5);
    trigger(d, QStringLiteral("&Hits by...>&Entire event list"));
    EXPECT_TRUE(pad(d).empty());
    EXPECT_EQ(state().Midp.degree, 5);
}

TEST_F(DialEphemerisTest, EventsAtThisPointAlwaysEndWithTheirMessage) {
    TMDIChild* d = dial();
    loadDaily(d);
    loadEvents(d);
    d->setScrollBarPosition(291);
    d->ClearScPad1Click();
    trigger(d, QStringLiteral("&Hits by...>Events at this point"));
    EXPECT_EQ(pad(d), times(2, {kSep, fx::kFullMoon1998, kPicture}));
    EXPECT_EQ(state().Midp.degree, 291);
    EXPECT_EQ(platform_.messages, (std::vector<std::string>{"Entire event list checked."}));

    d->Showeventsdata1Click();
    d->ClearScPad1Click();
    trigger(d, QStringLiteral("&Hits by...>Events at this point"));
    EXPECT_TRUE(pad(d).empty());
    EXPECT_EQ(platform_.messages.size(), 2u);
}

TEST_F(DialEphemerisTest, ClickingAnEventPutsTheDialOnItsDay) {
    TMDIChild* d = dial();
    loadEvents(d);
    d->ClearScPad1Click();
    click(d->ListBox3, 0);  // without daily positions: nothing
    EXPECT_TRUE(pad(d).empty());
    EXPECT_EQ(state().pn1, "    Sun");

    loadDaily(d);
    d->ClearScPad1Click();
    click(d->ListBox3, 1);  // Mars-Pluto: a block even with no midpoint at Pluto's point
    EXPECT_EQ(pad(d), times(2, {fx::kMarsPluto, kSep}));
    EXPECT_EQ(state().pn2, "Pluto");
    d->ClearScPad1Click();
    click(d->ListBox3, 2);  // an ingress: nothing, the dial stays
    EXPECT_TRUE(pad(d).empty());
    EXPECT_EQ(state().Midp.degree, 200);

    // A progressed body on the point is written twice, by the listing and by the event day.
    write("p.prg", testsupport::chart({"21Cap10", " 3Tau00", " 6Gem00", "26Gem00", "10Ari20",
                                       "15Vir00", "22Lib00", "27Sco00", " 4Sag00", "18Cap00",
                                       "23Pis00"}));
    state().TPChart.loadFromFile(path("p.prg"));
    state().PChFileSelected = true;
    click(d->ListBox3, 0);
    const std::vector<std::string> block = {kPicture, "       |---------ProgSun : 21Cap10",
                                            "       |------  ProgSun : 21Cap10",
                                            fx::kFullMoon1998, kSep};
    EXPECT_EQ(pad(d), times(2, block));
    EXPECT_NEAR(state().Midp.degree, 291 + 20 / 60.0, 1e-9);
    EXPECT_EQ(d->Edit2->text(), QStringLiteral("1"));
}

TEST_F(DialEphemerisTest, AShortProgressedChartStopsTheEventCommandsWhereTheyFail) {
    TMDIChild* d = dial();
    loadDaily(d);
    loadEvents(d);
    d->setScrollBarPosition(291);
    state().TPChart = fx::chart({}, "10Sco00", 6);
    state().PChFileSelected = true;
    // Each stops at the first missing body line; what it wrote before stays, no message follows.
    const struct {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> written;
    } commands[] = {
        {"click", [&] { click(d->ListBox3, 0); }, {kPicture}},
        {"entire list", [&] { trigger(d, QStringLiteral("&Hits by...>&Entire event list")); },
         {kPicture}},
        {"at this point", [&] { trigger(d, QStringLiteral("&Hits by...>Events at this point")); },
         {kSep, fx::kFullMoon1998, kPicture}},
        {"tree", [&] { trigger(d, QStringLiteral("&Tree>&Create")); }, {kPicture}},
    };
    for (const auto& c : commands) {
        platform_.errors.clear();
        d->ClearScPad1Click();
        c.run();
        EXPECT_EQ(platform_.errors, (std::vector<std::string>{"List index out of bounds"})) << c.what;
        EXPECT_EQ(pad(d), c.written) << c.what;
        EXPECT_TRUE(platform_.messages.empty()) << c.what;
    }
}

TEST_F(DialEphemerisTest, TreesWriteTheirPairsBodiesAndTheSunsDates) {
    TMDIChild* d = dial();
    write("zeva/n.chf", testsupport::chart({"21Cap20", " 2Tau00", " 5Gem00", "25Gem00", " 8Leo00",
                                            "14Vir00", "20Lib00", "26Sco00", " 3Sag00", "17Cap00",
                                            "22Pis00"}));
    state().TChart.loadFromFile(path("zeva/n.chf"));
    state().ChFileSelected = true;
    d->setScrollBarPosition(291);
    d->ClearScPad1Click();
    trigger(d, QStringLiteral("&Tree>&Create"));
    EXPECT_EQ(pad(d), (std::vector<std::string>{kPicture, "       |------  TranSun : 21Cap20", kSep}));
    EXPECT_EQ(state().Midp.degree, 291);

    // Disabled until daily positions are loaded here.
    state().ChFileSelected = false;
    trigger(d, QStringLiteral("&Tree>Dates hit by this tree"));
    EXPECT_EQ(pad(d).size(), 3u);
    loadDaily(d);
    d->ComBox1->setCurrentText(QStringLiteral("Mer"));
    d->ComBox2->setCurrentText(QStringLiteral("Moon"));
    d->setScrollBarPosition(291);
    d->ClearScPad1Click();
    trigger(d, QStringLiteral("&Tree>Dates hit by this tree"));
    EXPECT_EQ(pad(d), (std::vector<std::string>{kPicture, " 1/11/98 Sun", " 1/12/98 Sun",
                                                " 1/13/98 Sun", " 1/11/99 Sun", " 1/12/99 Sun",
                                                " 1/13/99 Sun"}));
    EXPECT_EQ(d->ComBox1->currentText(), QStringLiteral("Sun"));
    EXPECT_EQ(d->ComBox2->currentText(), QString());
    // A full turn: back at the start, the bar with it.
    EXPECT_EQ(state().Midp.degree, 291);
    EXPECT_EQ(d->ScrollBar1->value(), 291);
}

TEST_F(DialEphemerisTest, TheDensePointIsTheLowestDegreeWithTheMostMidpoints) {
    TMDIChild* d = dial({mp("SuMo", "12Ari10", "Sun", "Moon"), mp("SuMe", "11Ari40", "Sun", "Mercury"),
                         mp("MaJu", "20Lib00", "Mars", "Jupiter"), mp("VeSa", "19Lib50", "Venus", "Saturn"),
                         mp("UrNe", " 5Tau00", "Uranus", "Neptune")});
    d->setScrollBarPosition(30);
    trigger(d, QStringLiteral("&Tree>Find dense point"));
    EXPECT_EQ(state().Midp.degree, 12);
    EXPECT_EQ(state().Npoint, 2);
    EXPECT_EQ(d->Edit2->text(), QStringLiteral("2"));
    EXPECT_EQ(results(d).front(), "12.00:Ari");
    EXPECT_EQ(d->ScrollBar1->value(), 30);
    EXPECT_TRUE(pad(d).empty());
}

TEST_F(DialEphemerisTest, ShowingDailyPositionsAsksForADonationNowAndThenAndOpensAViewer) {
    TMDIChild* d = dial();
    const auto children = [&] { return frame().mdiArea()->subWindowList().size(); };
    const auto before = children();
    for (unsigned seed = 0; seed < 20; ++seed) {
        platform_.seed = seed;
        trigger(d, QStringLiteral("E&phemeris>Show daily &positions"));
        EXPECT_NE(frame().activeViewer(), nullptr);
    }
    EXPECT_EQ(children(), before + 20);
    const std::size_t asked = platform_.messages.size();
    EXPECT_GT(asked, 0u);  // four draws in ten
    EXPECT_LT(asked, 20u);
    // The context menu's item opens one without asking.
    for (unsigned seed = 0; seed < 5; ++seed) {
        platform_.seed = seed;
        trigger(d, QStringLiteral("&Ephemeris"));
    }
    EXPECT_EQ(children(), before + 25);
    EXPECT_EQ(platform_.messages.size(), asked);
}

}  // namespace
