// The dial window's panels, today's strength and the keyword command.
#include <QFrame>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <functional>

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

namespace {

// Every command that replaces or clears a memo is taken back by Ctrl+Z.
TEST_F(DialPanelsTest, CommandsThatReplaceOrClearAMemoCanBeUndone) {
    TMDIChild* d = dial();
    write("zeva/n.str", "Sun   strong\r\n");
    d->appendPad("mine");
    struct Case {
        const char* name;
        std::function<void()> command;
        QPlainTextEdit* memo;
    };
    Tkw* keywords = nullptr;
    auto keywordMemo = [&] {
        keywords = frame().openKeywordWindow();
        keywords->Memo1->appendPlainText(QStringLiteral("Sun: bright"));
        return keywords->Memo1;
    };
    QPlainTextEdit* kwMemo = keywordMemo();
    const Case cases[] = {
        {"Show today's strength", [&] { d->Showtodaysstrength1Click(); }, d->Memo1},
        {"Clear Sc. Pad", [&] { d->ClearScPad1Click(); }, d->Memo1},
        {"Pad on a dial", [&] {
             frame().mdiArea()->setActiveSubWindow(
                 qobject_cast<QMdiSubWindow*>(d->parentWidget()));
             frame().SpeedButton3Click();
         }, d->Memo1},
        {"Clear ", [&] { keywords->Button2Click(); }, kwMemo},
        {"Pad on a keyword window", [&] {
             frame().mdiArea()->setActiveSubWindow(
                 qobject_cast<QMdiSubWindow*>(keywords->parentWidget()));
             frame().SpeedButton3Click();
         }, kwMemo},
    };
    for (const Case& c : cases) {
        const QString before = c.memo->toPlainText();
        c.command();
        ASSERT_NE(before, c.memo->toPlainText()) << c.name;
        c.memo->undo();
        EXPECT_EQ(before, c.memo->toPlainText()) << c.name;
    }
}

// The top panels keep their height when the panel below them is hidden; hiding a top panel
// lets the one below take its place.
TEST_F(DialPanelsTest, TopPanelsKeepTheirHeight) {
    TMDIChild* d = dial();
    auto* sub = qobject_cast<QMdiSubWindow*>(d->parentWidget());
    sub->resize(1000, 700);
    QApplication::processEvents();
    struct Case {
        QFrame* top;
        QFrame* filling;
    } cases[] = {{d->Panel5, d->Panel6}, {d->Panel3, d->Panel4}};
    for (const Case& c : cases) {
        const int height = c.top->height();
        const QPoint at = c.top->mapTo(d, QPoint());
        c.filling->hide();
        QApplication::processEvents();
        EXPECT_EQ(height, c.top->height()) << c.top->objectName().toStdString();
        EXPECT_EQ(at, c.top->mapTo(d, QPoint()));
        c.filling->show();
        c.top->hide();
        QApplication::processEvents();
        EXPECT_LE(c.filling->mapTo(d, QPoint()).y(), at.y() + 8);  // moved up to the top
        c.top->show();
        QApplication::processEvents();
    }
}

}  // namespace
