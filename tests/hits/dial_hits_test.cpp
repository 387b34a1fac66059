// The hit commands of the dial window: transit bodies from the context menu and the "Transit"
// submenu, all planets, the progressed chart and its bodies, through the real menu items.
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "support/window_test.h"

namespace {

using testsupport::crlf;

using testsupport::mp;

const std::string kAt10 = mp("SuMo", "10Ari20", "Sun", "Moon");    // 10.33 -> 10
const std::string kAt11 = mp("MaJu", "11Can10", "Mars", "Jupiter");  // 101.17 -> 101
const std::string kAt101 = mp("VeSa", "10Can50", "Venus", "Saturn");  // 100.83 -> 101

// Sun at 10Ari36 (10.6), Moon where nothing stands, the rest spread out.
const std::array<std::string, 11> kTransits = {"10Ari36", " 2Tau00", " 5Gem00", "25Gem00",
                                               " 8Leo00", "14Vir00", "20Lib00", "26Sco00",
                                               " 3Sag00", "17Cap00", "22Pis00"};
const std::array<std::string, 11> kProgressed = {"11Ari00", " 3Tau00", " 6Gem00", "26Gem00",
                                                 "10Ari20", "15Vir00", "21Lib00", "27Sco00",
                                                 " 4Sag00", "18Cap00", "23Pis00"};

QAction* findAction(const QList<QAction*>& actions, const QString& path) {
    const QStringList parts = path.split(QLatin1Char('>'));
    QList<QAction*> level = actions;
    QAction* found = nullptr;
    for (const QString& part : parts) {
        found = nullptr;
        for (QAction* a : level) {
            if (a->text() == part) found = a;
        }
        if (!found) return nullptr;
        if (found->menu()) level = found->menu()->actions();
    }
    return found;
}

class DialHitsTest : public testsupport::WindowTest {
protected:
    TMDIChild* dialWithChart(bool loadChart = true) {
        write("transit.mxf", crlf({kAt10, "aspect of SuMo", kAt11, kAt101}));
        write("zeva/n.chf", testsupport::chart(kTransits));
        TMDIChild* d = newDial();
        d->SpinEdit1->setValue(4);
        if (loadChart) {
            state().TChart.loadFromFile(path("zeva/n.chf"));
            state().ChFileSelected = true;
        }
        d->ListBox2Items->setLines(ui::Lines{"something shown"});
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
    std::vector<std::string> pad(TMDIChild* d) { return d->padLines().items(); }
    std::vector<std::string> results(TMDIChild* d) { return d->ListBox1Items->lines().items(); }
};

TEST_F(DialHitsTest, ContextItemsStoreTheUnroundedPositionAndWriteACountedHeader) {
    TMDIChild* d = dialWithChart();
    trigger(d, QStringLiteral("&Sun"));
    EXPECT_DOUBLE_EQ(state().Midp.degree, 10.6);
    // Points 11, 101, 191, 281: the Sun itself stands at 11 and two midpoints at 101.
    EXPECT_EQ(results(d), (std::vector<std::string>{
                              "11.00:Ari", std::string(39, ' ') + "|---------TranSun : 10Ari36",
                              "11.00:Can", kAt11, kAt101, "11.00:Lib", "11.00:Cap"}));
    EXPECT_EQ(pad(d), (std::vector<std::string>{"       |---------TranSun : 10Ari36",
                                                "Hits by Transit Sun 2"}));
    EXPECT_EQ(d->Edit2->text(), QStringLiteral("2"));
    EXPECT_EQ(d->ListBox2Items->count(), 1);  // the context items leave the block alone

    trigger(d, QStringLiteral("&Moon"));
    EXPECT_EQ(pad(d).back(), "Hits by Transit Moon 0");
}

TEST_F(DialHitsTest, SubmenuItemsStoreTheRoundedPositionAndWriteEveryPicture) {
    TMDIChild* d = dialWithChart();
    trigger(d, QStringLiteral("&Hits by...>Transit>Sun"));
    EXPECT_EQ(state().Midp.degree, 11);
    EXPECT_TRUE(d->ListBox2Items->lines().empty());
    EXPECT_EQ(pad(d), (std::vector<std::string>{"       |---------TranSun : 10Ari36",
                                                "Mars   |Jupiter", "Venus  |Saturn"}));
}

TEST_F(DialHitsTest, TheNodeItemsWriteNoCountAndClearTheBlockEvenWithoutAChart) {
    TMDIChild* d = dialWithChart(false);
    trigger(d, QStringLiteral("&Node"));
    EXPECT_TRUE(d->ListBox2Items->lines().empty());
    EXPECT_TRUE(pad(d).empty());

    d->ListBox2Items->setLines(ui::Lines{"x"});
    trigger(d, QStringLiteral("&Sun"));  // without a chart: nothing at all
    EXPECT_EQ(d->ListBox2Items->count(), 1);
    trigger(d, QStringLiteral("&Hits by...>Transit>Saturn"));
    EXPECT_TRUE(d->ListBox2Items->lines().empty());
    trigger(d, QStringLiteral("&Hits by...>&All planets"));
    EXPECT_EQ(platform_.messages.back(), "You have NOT selected the chart or the transit data");
    EXPECT_TRUE(pad(d).empty());

    state().TChart.loadFromFile(path("zeva/n.chf"));
    state().ChFileSelected = true;
    trigger(d, QStringLiteral("&Node"));
    EXPECT_EQ(pad(d).back(), "Hits by Transit Node");
}

TEST_F(DialHitsTest, AllPlanetsWritesElevenSeparatorsAndEndsOnTheNode) {
    TMDIChild* d = dialWithChart();
    trigger(d, QStringLiteral("&Hits by...>&All planets"));
    const auto lines = pad(d);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(30, '=')), 11);
    EXPECT_EQ(lines.back(), std::string(30, '='));
    EXPECT_DOUBLE_EQ(state().Midp.degree, 352);  // 22 Pisces
    EXPECT_EQ(results(d).front(), "22.00:Pis");
}

TEST_F(DialHitsTest, AShortChartStopsTheCommandAndKeepsWhatItWrote) {
    TMDIChild* d = dialWithChart();
    state().TChart = dial::TTransit{"h", "h", "h", "Sun : 10Ari36", "Moon:  2Tau00"};
    trigger(d, QStringLiteral("&Hits by...>&All planets"));
    EXPECT_EQ(platform_.errors.back(), "List index out of bounds");
    const auto lines = pad(d);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(30, '=')), 0);
    trigger(d, QStringLiteral("&Mercury"));
    EXPECT_EQ(platform_.errors.size(), 2u);
}

TEST_F(DialHitsTest, LoadingAProgressedChartAndItsNameRule) {
    TMDIChild* d = dialWithChart();
    write("zeva/chart1.prg", testsupport::chart(kProgressed));
    write("zeva/other.txt", testsupport::chart(kTransits));

    trigger(d, QStringLiteral("E&phemeris>Load progressed chart data"));  // cancelled
    ASSERT_EQ(platform_.openAsked.size(), 1u);
    const ui::FileDialog& asked = platform_.openAsked.front();
    EXPECT_EQ(asked.title, "Select progressed chart data file");
    EXPECT_EQ(asked.filter, "Progressed chart data|prg");
    EXPECT_EQ(asked.initialName, "*.prg");
    EXPECT_EQ(asked.defaultExt, "prg");
    EXPECT_EQ(asked.initialDir, platform_.dataDir());
    EXPECT_FALSE(state().PChFileSelected);

    platform_.openAnswers.push_back(path("zeva/chart1.prg"));
    trigger(d, QStringLiteral("E&phemeris>Load progressed chart data"));
    EXPECT_TRUE(state().PChFileSelected);
    EXPECT_EQ(state().TPChart.count(), 14);
    EXPECT_EQ(d->Edit5->text().toStdString(), path("zeva/chart1.prg"));
    EXPECT_EQ(pad(d).back(), "Progressed file is : " + path("zeva/chart1.prg"));

    // A name without PRG, and a file that cannot be read, keep the chart loaded before.
    const std::size_t padSize = pad(d).size();
    platform_.openAnswers.push_back(path("zeva/other.txt"));
    trigger(d, QStringLiteral("E&phemeris>Load progressed chart data"));
    platform_.openAnswers.push_back(path("zeva/gone.prg"));
    trigger(d, QStringLiteral("E&phemeris>Load progressed chart data"));
    EXPECT_EQ(platform_.errors.back(), "Cannot open file " + path("zeva/gone.prg"));
    EXPECT_TRUE(state().PChFileSelected);
    EXPECT_EQ(state().TPChart.count(), 14);
    EXPECT_EQ(d->Edit5->text().toStdString(), path("zeva/chart1.prg"));
    EXPECT_EQ(pad(d).size(), padSize);
}

TEST_F(DialHitsTest, ProgressedItemsAndTheirExtraMarsLine) {
    TMDIChild* d = dialWithChart();
    trigger(d, QStringLiteral("&Hits by...>All progressed planets"));
    EXPECT_EQ(platform_.messages.back(), "You have NOT selected the progressed chart");
    trigger(d, QStringLiteral("&Hits by...>Progressed>Mars"));  // not loaded: nothing
    EXPECT_TRUE(pad(d).empty());

    write("p.prg", testsupport::chart(kProgressed));
    state().TPChart.loadFromFile(path("p.prg"));
    state().PChFileSelected = true;
    state().ChFileSelected = false;

    // Progressed Mars at 10Ari20 lists at 10, with the midpoint there and Mars's own line.
    trigger(d, QStringLiteral("&Hits by...>Progressed>Mars"));
    EXPECT_EQ(state().Midp.degree, 10);
    EXPECT_EQ(pad(d), (std::vector<std::string>{"Sun    |Moon", "       |---------ProgMars: 10Ari20",
                                                "       |---------ProgMars"}));
    EXPECT_EQ(results(d)[2], std::string(39, ' ') + "|---------ProgMars: 10Ari20");

    d->ClearScPad1Click();
    trigger(d, QStringLiteral("&Hits by...>Progressed>Moon"));  // the listing's line, no more
    EXPECT_EQ(pad(d), (std::vector<std::string>{"       |---------ProgMoon:  3Tau00"}));

    trigger(d, QStringLiteral("&Hits by...>All progressed planets"));
    const auto lines = pad(d);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(30, '=')), 11);
    EXPECT_DOUBLE_EQ(state().Midp.degree, 353);  // the progressed Node, 23 Pisces
}

TEST_F(DialHitsTest, ContextShortcutsAndCaptions) {
    TMDIChild* d = dialWithChart();
    const QStringList captions = {"&Sun", "&Moon", "&Mercury", "&Venus", "&Mars", "&Jupiter",
                                  "&Saturn", "&Uranus", "&Neptune", "&Pluto", "&Node"};
    const QList<QAction*> items = d->PopupMenu1->actions();
    ASSERT_GE(items.size(), captions.size());
    for (int i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(items[i]->text(), captions[i]);
        EXPECT_EQ(items[i]->shortcut(), QKeySequence(QStringLiteral("Shift+F%1").arg(i + 1)));
    }
}

// The context menu as the user meets it: a right click on the dial opens it, and it closes after
// a choice, on Escape and on a click outside it, leaving no window behind. Keys and clicks go to
// the windows as the window system hands them over. These tests also run under a real X server
// with a window manager (tests/support/under_x.sh).
class DialContextMenuTest : public DialHitsTest {
protected:
    // Right-clicks the dial's "Harmonic " label, runs inMenu once the menu is shown, and returns
    // when the menu's own loop has ended. A menu still open after a few seconds is closed here
    // so that a failing test ends; that counts as a failure.
    void withMenuOpen(TMDIChild* d, const std::function<void(QMenu*)>& inMenu) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
        QMenu* menu = d->PopupMenu1;
        bool ran = false;
        QTimer open;
        open.setInterval(20);
        QObject::connect(&open, &QTimer::timeout, [&] {
            if (ran || !menu->isVisible() || !menu->windowHandle() ||
                !menu->windowHandle()->isExposed())
                return;
            ran = true;
            open.stop();
            QTest::qWait(100);  // the grab of a popup under X is taken after it shows
            // A real popup: no frame of the window manager, the application's active popup.
            EXPECT_EQ(menu->windowType(), Qt::Popup);
            EXPECT_EQ(QApplication::activePopupWidget(), menu);
            EXPECT_TRUE(menu->frameGeometry() == menu->geometry())
                << "the menu has a window frame";
            inMenu(menu);
        });
        bool stuck = false;
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            stuck = menu->isVisible();
            menu->close();
        });
        open.start();
        rescue.start(5000);
        const QPoint at = d->Label1->mapTo(&frame(), d->Label1->rect().center());
        QTest::mouseClick(frame().windowHandle(), Qt::RightButton, {}, at);
        QElapsedTimer clock;
        clock.start();
        while (!ran && clock.elapsed() < 5000) QTest::qWait(20);
        rescue.stop();
        EXPECT_TRUE(ran) << "the context menu did not open";
        EXPECT_FALSE(stuck) << "the context menu stayed open";
        QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 2000);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // Top-level windows that are shown: the frame (and the formula window it opens).
    static int shownWindows() {
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) shown += w->isVisible() ? 1 : 0;
        return shown;
    }
};

TEST_F(DialContextMenuTest, AChoiceRunsItsCommandAndClosesTheMenu) {
    TMDIChild* d = dialWithChart();
    const int before = shownWindows();
    // From the keyboard: the first item, "&Sun", and Return.
    withMenuOpen(d, [&](QMenu*) {
        QTest::keyClick(frame().windowHandle(), Qt::Key_Down);
        QTest::keyClick(frame().windowHandle(), Qt::Key_Return);
    });
    EXPECT_EQ(pad(d).back(), "Hits by Transit Sun 2");
    // With the mouse: "&Moon".
    d->ClearScPad1Click();
    withMenuOpen(d, [&](QMenu* menu) {
        const QRect item = menu->actionGeometry(menu->actions().at(1));
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, item.center());
    });
    EXPECT_EQ(pad(d).back(), "Hits by Transit Moon 0");
    EXPECT_EQ(shownWindows(), before);
}

TEST_F(DialContextMenuTest, EscapeAndAClickOutsideCloseTheMenuWithoutAChoice) {
    TMDIChild* d = dialWithChart();
    withMenuOpen(d, [&](QMenu*) { QTest::keyClick(frame().windowHandle(), Qt::Key_Escape); });
    withMenuOpen(d, [&](QMenu* menu) {
        // Beside the menu, on the frame: left of it or, with no room there, right of it.
        const QPoint corner = frame().mapFromGlobal(menu->geometry().topLeft());
        const QPoint outside = corner.x() > 20 ? QPoint(corner.x() - 10, corner.y() + 5)
                                               : frame().mapFromGlobal(
                                                     menu->geometry().topRight() + QPoint(10, 5));
        QTest::mouseClick(frame().windowHandle(), Qt::LeftButton, {}, outside);
    });
    EXPECT_TRUE(pad(d).empty());
    EXPECT_EQ(state().Midp.degree, 0);
    // The window's commands take the keys again: the context shortcut Shift+F1 runs "&Sun".
    d->Memo1->setFocus();
    QTest::keyClick(frame().windowHandle(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(pad(d).back(), "Hits by Transit Sun 2");
}

}  // namespace
