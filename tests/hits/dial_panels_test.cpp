// The dial window's panels, today's strength and the keyword command.
#include <QFrame>
#include <QMenu>

#include "keywords/keyword_window.h"
#include "support/window_test.h"

namespace {

class DialPanelsTest : public testsupport::WindowTest {
protected:
    TMDIChild* dial() {
        write("transit.mxf", "");
        return newDial();
    }
    QAction* hideItem(TMDIChild* d, const QString& caption) {
        for (QAction* a : d->Display1->actions()) {
            if (a->text() != QStringLiteral("Hide/UnHide") || !a->menu()) continue;
            for (QAction* item : a->menu()->actions()) {
                if (item->text() == caption) return item;
            }
        }
        return nullptr;
    }
};

TEST_F(DialPanelsTest, EachToggleActsOnThePanelItsCaptionNames) {
    TMDIChild* d = dial();
    struct Case {
        const char* caption;
        QFrame* TMDIChild::*panel;
    };
    const Case cases[] = {{"Panel1", &TMDIChild::Panel3},
                          {"Panel 2", &TMDIChild::Panel4},
                          {"Panel 3", &TMDIChild::Panel6},
                          {"Panel 4", &TMDIChild::Panel5}};
    for (const Case& c : cases) {
        QAction* item = hideItem(d, QString::fromLatin1(c.caption));
        ASSERT_NE(item, nullptr) << c.caption;
        EXPECT_FALSE(item->isCheckable());
        QFrame* panel = d->*c.panel;
        ASSERT_FALSE(panel->isHidden()) << c.caption;
        item->trigger();
        EXPECT_TRUE(panel->isHidden()) << c.caption;
        item->trigger();
        EXPECT_FALSE(panel->isHidden()) << c.caption;
    }
    // A hidden panel's controls go on working.
    hideItem(d, QStringLiteral("Panel 2"))->trigger();
    d->appendPad("still written");
    EXPECT_EQ(d->padLines().items().back(), "still written");
}

TEST_F(DialPanelsTest, TodaysStrengthReplacesThePad) {
    TMDIChild* d = dial();
    write("zeva/n.str", "Sun   strong\r\n\r\nMoon  weak\r\n");
    d->Showtodaysstrength1Click();
    EXPECT_EQ(d->padLines().items(), (std::vector<std::string>{"Sun   strong", "", "Moon  weak"}));

    write("zeva/n.str", "");
    d->Showtodaysstrength1Click();
    EXPECT_TRUE(d->padLines().empty());

    d->appendPad("kept");
    QFile::remove(QString::fromStdString(path("zeva/n.str")));
    for (QAction* a : d->Ephemeris2->actions()) {
        if (a->text() == QStringLiteral("Show today's strength")) a->trigger();
    }
    EXPECT_EQ(platform_.errors.back(), "Cannot open file " + path("zeva/n.str"));
    EXPECT_EQ(d->padLines().items(), (std::vector<std::string>{"kept"}));
}

TEST_F(DialPanelsTest, KeywordsOpensAKeywordWindowThatCountsAsAChild) {
    TMDIChild* d = dial();
    EXPECT_EQ(d->Keywords1->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    d->Keywords1->trigger();
    EXPECT_NE(frame().activeKeywordWindow(), nullptr);
    EXPECT_EQ(frame().MDIChildCount(), 2);
    frame().FileNewItemClick();
    EXPECT_EQ(frame().activeDial()->caption(), QStringLiteral("Dial 3"));
}

}  // namespace
