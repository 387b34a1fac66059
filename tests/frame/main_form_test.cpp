// The frame window: start, the dial limit and captions, the enabling rule, merged menus, the
// frame's commands on the active child and printing.
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTextBrowser>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest/QTest>
#include <QLayout>
#include <QScreen>

#include "keywords/keyword_window.h"
#include "support/window_test.h"
#include "witte/witte_window.h"

namespace {

using testsupport::crlf;

// Eleven chart positions, the degree padded to two places with a space. The first, 15 Aries, is
// the one that the focus test further down sets its dial to.
const std::array<std::string, 11> kTransits = {"15Ari00", "20Tau00", " 3Gem10", "10Can00",
                                               "25Leo00", " 1Vir00", "12Lib00", " 7Sco00",
                                               "22Sag00", "29Cap00", " 4Aqu00"};

// Adds short readers of the frame's state to the shared window fixture. The tests queue answers in
// platform_ before they trigger a command, because the dialogs are answered from there, and then
// read from the same object what was asked, reported or printed.
class MainFormTest : public testsupport::WindowTest {
protected:
    // The titles from left to right without separators, so a comparison covers both which menus
    // are merged in and where they stand.
    QStringList menuTitles() {
        QStringList titles;
        for (QAction* action : frame().menuBar()->actions()) {
            if (!action->isSeparator()) titles << action->text();
        }
        return titles;
    }
    // The area lists its windows in order of creation unless told otherwise, so last() is the
    // newest child, whichever one is active.
    QStringList captions() {
        QStringList list;
        for (QMdiSubWindow* sub : frame().mdiArea()->subWindowList()) list << sub->windowTitle();
        return list;
    }
    std::vector<std::string> pad(TMDIChild* d) { return d->padLines().items(); }
};

TEST_F(MainFormTest, StartsWithOnlyTheCommandsThatNeedNoChildEnabled) {
    TMainForm& f = frame();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("ZEVA  (ZEVA)"));
    EXPECT_EQ(f.MDIChildCount(), 0);
    EXPECT_EQ(menuTitles(), (QStringList{"&Dial", "&Window", "&View", "&Help"}));
    // These commands act on a child window, so with none open they are disabled. The assertions
    // further down cover those that work without one.
    for (QToolButton* b : {f.OpenBtn, f.SaveBtn, f.CutBtn, f.CopyBtn, f.PasteBtn, f.SpeedButton1,
                           f.SpeedButton2, f.SpeedButton3, f.SpeedButton4}) {
        EXPECT_FALSE(b->isEnabled()) << b->toolTip().toStdString();
    }
    for (QAction* a : {f.FileCloseItem, f.WindowCascadeItem, f.WindowTileItem,
                       f.WindowArrangeItem, f.WindowMinimizeItem}) {
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    }
    EXPECT_TRUE(f.SpeedButton7->isEnabled());
    EXPECT_TRUE(f.SpeedButton6->isEnabled());
    EXPECT_TRUE(f.FileNewItem->isEnabled());
    EXPECT_TRUE(f.Print1->isEnabled());
    EXPECT_TRUE(f.FileExitItem->isEnabled());
}

TEST_F(MainFormTest, SpeedBarOrderHintsAndShortcuts) {
    TMainForm& f = frame();
    struct Expect {
        QToolButton* button;
        const char* tooltip;
        const char* status;
    };
    // The rows stand in the order of the buttons on the bar, because the loop below also checks
    // the positions. Moving a button means moving its row. Cut, Copy and Paste have a tooltip but
    // an empty status text.
    const Expect expected[] = {
        {f.SpeedButton7, "Open a new dial", "Open a new dial"},
        {f.OpenBtn, "Open midpoint or chart data file", "Open midpoint or chart data file"},
        {f.SaveBtn, "Save planetary picture", "Save planetary picture"},
        {f.CutBtn, "Cut", ""},
        {f.CopyBtn, "Copy", ""},
        {f.PasteBtn, "Paste", ""},
        {f.SpeedButton1, "Invoke keyword generator", "Invoke keyword generator"},
        {f.SpeedButton2, "Name of the current transit file", "Name of the current transit file"},
        {f.SpeedButton10, "Transits for now: this moment's chart as the dial's transit chart",
         "Transits for now: this moment's chart as the dial's transit chart"},
        {f.SpeedButton8, "Show ephemeris data", "Show ephemeris data"},
        {f.SpeedButton9, "Generate Witte's Formulae (A+B-C)", "Generate Witte's Formulae (A+B-C)"},
        {f.SpeedButton3, "Delete the contents of the scratch pad", "Delete the contents of the scratch pad"},
        {f.SpeedButton4, "Print the contents of the scratch pad", "Print the contents of the scratch pad"},
        {f.SpeedButton5, "Toggle between midpoint list and event list",
         "Toggle between midpoint list and event list"},
        {f.SpeedButton6, "Exit ZEVA", "Exit ZEVA"},
    };
    // Starts at -1 so that a first button at x = 0 still counts as further right.
    int lastX = -1;
    for (const Expect& e : expected) {
        EXPECT_EQ(e.button->toolTip(), QString::fromLatin1(e.tooltip));
        EXPECT_EQ(e.button->statusTip(), QString::fromLatin1(e.status));
        EXPECT_GT(e.button->x(), lastX) << e.tooltip;
        lastX = e.button->x();
    }
    EXPECT_EQ(f.SpeedButton7->text(), QStringLiteral("New"));
    EXPECT_EQ(f.SpeedButton1->text(), QStringLiteral("kw"));
    EXPECT_EQ(f.SpeedButton2->text(), QStringLiteral("Tr"));
    EXPECT_EQ(f.SpeedButton8->text(), QStringLiteral("Eph"));
    EXPECT_EQ(f.SpeedButton9->text(), QStringLiteral("WF"));
    EXPECT_EQ(f.menWitte->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    // "&Dial": New Dial, Witte's Formulae, the two computing dialogs, the chart library, the
    // computed transits and their setting at start, Close, Print, Recent files, Exit.
    QStringList dialItems;
    // Only the top level is read: a submenu such as the recent files appears as one entry,
    // whatever it contains.
    for (QAction* a : f.File1->actions())
        if (!a->isSeparator()) dialItems << a->text();
    EXPECT_EQ(dialItems, (QStringList{"&New Dial", "Witte's Formulae", "New &chart...",
                                      "Make &ephemeris files...", "&Charts...",
                                      "&Transits for...", "Transits for n&ow",
                                      "Today's transit chart at &start...", "&Close", "&Print...",
                                      "Print report...", "Save report as PDF...", "Recent &files",
                                      "E&xit"}));
    EXPECT_TRUE(f.SpeedButton3->font().strikeOut());
    EXPECT_EQ(f.FileNewItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(f.FileCloseItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    EXPECT_EQ(f.Print1->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));

    // A hint shows in the status line.
    QStatusTipEvent tip(QStringLiteral("Open a new dial"));
    // Sent, not posted, so the frame has handled it by the time the next line reads the status
    // text.
    QApplication::sendEvent(&f, &tip);
    EXPECT_EQ(f.StatusLine->text(), QStringLiteral("Open a new dial"));
}

TEST_F(MainFormTest, TheDialLimitCountsEveryKindOfChildWindow) {
    TMainForm& f = frame();
    // Four children opened in three ways: the speed button, the keyword command and the menu. A
    // dial's number is the count of children at that moment plus one, so the keyword window uses
    // up 2 and the next dial is called Dial 3.
    f.SpeedButton7->click();
    f.openKeywordWindow();
    f.FileNewItem->trigger();
    f.FileNewItem->trigger();
    EXPECT_EQ(captions(), (QStringList{"Dial 1", "Keyword combinations", "Dial 3", "Dial 4"}));
    // A fifth child is refused with a message, and the count stays at four.
    f.FileNewItem->trigger();
    EXPECT_EQ(f.MDIChildCount(), 4);
    ASSERT_EQ(platform_.messages.size(), 1u);
    EXPECT_EQ(platform_.messages.front(), "No more Dials. Please!");

    // Closing one child lets the next new dial take a number already in use.
    f.mdiArea()->setActiveSubWindow(f.mdiArea()->subWindowList().front());
    // Events are processed after a close here and in the tests below, so that a removal left to
    // the event loop is done before the children are counted.
    f.FileCloseItem->trigger();
    QApplication::processEvents();
    EXPECT_EQ(f.MDIChildCount(), 3);
    // Three children remain, so the new dial is numbered 3 + 1 = 4 although a Dial 4 is still
    // open. Captions are therefore no unique key for a window.
    f.FileNewItem->trigger();
    EXPECT_EQ(captions().last(), QStringLiteral("Dial 4"));
    EXPECT_EQ(captions().count(QStringLiteral("Dial 4")), 2);
}

TEST_F(MainFormTest, ClosingTheLastChildDisablesTheChildCommandsAgain) {
    TMainForm& f = frame();
    f.FileNewItemClick();
    EXPECT_TRUE(f.OpenBtn->isEnabled());
    EXPECT_TRUE(f.WindowTileItem->isEnabled());
    // The same button has two meanings: with a child it closes that child, without one it closes
    // the frame. The order of the steps below matters, since the last click ends the run.
    f.SpeedButton6->click();  // with a child active: closes the child only
    QApplication::processEvents();
    EXPECT_EQ(f.MDIChildCount(), 0);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.OpenBtn->isEnabled());
    EXPECT_FALSE(f.FileCloseItem->isEnabled());
    EXPECT_FALSE(f.WindowTileItem->isEnabled());
    EXPECT_TRUE(f.SpeedButton7->isEnabled());
    f.FileCloseItem->trigger();  // nothing to close: nothing happens
    f.WindowMinimizeItemClick();
    f.SpeedButton6->click();  // no child left: ends the run
    EXPECT_FALSE(f.isVisible());
}

TEST_F(MainFormTest, TheActiveChildsMenusStandBetweenDialAndWindow) {
    TMainForm& f = frame();
    TMDIChild* d = newDial();
    // Kept because opening the keyword window makes that one active, and the dial has to be
    // activated again later through its subwindow.
    QMdiSubWindow* dialSub = f.mdiArea()->currentSubWindow();
    EXPECT_EQ(menuTitles(), (QStringList{"&Dial", "&File", "&Edit", "&Hits by...", "E&phemeris",
                                         "&Tree", "Display", "&Window", "&View", "&Help"}));
    EXPECT_EQ(d->Open1->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    f.openKeywordWindow();
    // The dial's six menus give way to the keyword window's single one, while the frame's own four
    // stay in place.
    EXPECT_EQ(menuTitles(), (QStringList{"&Dial", "&Themes", "&Window", "&View", "&Help"}));
    f.mdiArea()->setActiveSubWindow(dialSub);
    // Ten is the dial's whole set from the first check: four of the frame's and six of its own.
    EXPECT_EQ(menuTitles().size(), 10);

    // The list of windows is filled in when the menu is about to show. No menu is opened here, so
    // the signal is sent by hand. The window entries are told from the fixed commands by being
    // checkable.
    emit f.Window1->aboutToShow();
    QStringList listed;
    for (QAction* a : f.Window1->actions()) {
        if (a->isCheckable()) listed << a->text();
    }
    EXPECT_EQ(listed, (QStringList{"&1 Dial 1", "&2 Keyword combinations"}));

    // Closes the active child, and the second call closes the one that became active after it.
    // With both gone no child menu may be left in the bar.
    f.FileCloseItemClick();
    QApplication::processEvents();
    f.FileCloseItemClick();
    QApplication::processEvents();
    EXPECT_EQ(menuTitles(), (QStringList{"&Dial", "&Window", "&View", "&Help"}));
}

TEST_F(MainFormTest, TransitFileReportAndPadButton) {
    write("transit.mxf", "");
    write("natal.chf", testsupport::chart(kTransits));
    TMainForm& f = frame();
    TMDIChild* d = newDial();
    f.SpeedButton2->click();
    // With no transit chart loaded, the message still appears, with nothing after the colon.
    EXPECT_EQ(platform_.messages.back(), "Current transit file is: ");
    // The answer must be queued before the trigger, because the dialog is asked for and answered
    // inside it.
    platform_.openAnswers.push_back(path("natal.chf"));
    d->Open1->trigger();
    f.SpeedButton2->click();
    EXPECT_EQ(platform_.messages.back(), "Current transit file is: " + path("natal.chf"));

    // The button clears the pad of whichever child is active, here the dial's and below the
    // keyword window's memo.
    f.SpeedButton3->click();
    EXPECT_TRUE(d->Memo1->document()->isEmpty());
    Tkw* kw = f.openKeywordWindow();
    kw->Memo1->setPlainText(QStringLiteral("theme"));
    f.SpeedButton3->click();
    EXPECT_TRUE(kw->Memo1->document()->isEmpty());
}

TEST_F(MainFormTest, FrameOpenKeepsTheDialPositionAndNamesTheWindowByTheFile) {
    write("transit.mxf", "");
    // The chart in the data folder is the transit chart a new dial starts with, as the label and
    // the last pad line show further down.
    write("zeva/n.chf", testsupport::chart(kTransits));
    write("other.mxf", crlf({"SuMo: 3Leo00  Sun                   Moon"}));
    write("natal.chf", testsupport::chart(kTransits));
    TMainForm& f = frame();
    TMDIChild* d = newDial();
    // Two settings made before the file is opened: the position must survive the opening, while
    // the event list must give way to the midpoint list.
    d->setScrollBarPosition(123);
    d->setEventListVisible(true);
    platform_.openAnswers.push_back(path("other.mxf"));
    f.OpenBtn->click();
    EXPECT_FALSE(d->eventListVisible());
    EXPECT_EQ(state().Midp.degree, 123);
    // Leo begins at 120 degrees, so position 123 is 3 degrees of Leo, which is also where the one
    // midpoint in the file stands.
    EXPECT_EQ(d->ListBox1Items->lines().items().front(), " 3.00:Leo");
    EXPECT_EQ(d->caption().toStdString(), path("other.mxf"));
    EXPECT_EQ(d->Label6->text(), QStringLiteral("n.chf "));
    const auto p = pad(d);
    EXPECT_EQ(p.back(), "Transit file is : n.chf");

    platform_.openAnswers.push_back(path("natal.chf"));
    // Measured just before the chart is opened. It must add exactly two lines to the pad, the date
    // and the transit file's name, at the indexes before and before + 1.
    const std::size_t before = pad(d).size();
    f.OpenBtn->click();
    const auto after = pad(d);
    // A fatal check, because the lines below index into the list and would read past its end if it
    // were shorter.
    ASSERT_EQ(after.size(), before + 2);
    EXPECT_EQ(after[before], platform_.date);
    EXPECT_EQ(after[before + 1], "Transit file is : " + path("natal.chf"));
    // The label carries a space after the name, which the comparison has to include.
    EXPECT_EQ(d->Label6->text().toStdString(), path("natal.chf") + " ");
    EXPECT_EQ(state().trFile, path("natal.chf"));

    // With a keyword window active the dial commands do nothing.
    f.openKeywordWindow();
    // The handlers are called directly and the number of dialogs asked for is compared, so the
    // check holds whether or not the buttons are enabled at that moment.
    const std::size_t asked = platform_.openAsked.size();
    f.OpenBtnClick();
    f.SaveBtnClick();
    EXPECT_EQ(platform_.openAsked.size(), asked);
    EXPECT_TRUE(platform_.saveAsked.empty());
}

TEST_F(MainFormTest, ClipboardButtonsWorkOnTheActiveDialsPad) {
    write("transit.mxf", "");
    TMainForm& f = frame();
    TMDIChild* d = newDial();
    d->setPadLines(ui::Lines{"alpha"});
    d->Memo1->selectAll();
    f.CopyBtn->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha"));
    QTextCursor end = d->Memo1->textCursor();
    // After copying, the text is still selected and a paste would replace it, leaving "alpha".
    // With the cursor at the end and nothing selected the paste appends, giving "alphaalpha".
    end.movePosition(QTextCursor::End);
    d->Memo1->setTextCursor(end);
    f.PasteBtn->click();
    EXPECT_EQ(d->Memo1->toPlainText(), QStringLiteral("alphaalpha"));
    d->Memo1->selectAll();
    f.CutBtn->click();
    EXPECT_TRUE(d->Memo1->toPlainText().isEmpty());
}

TEST_F(MainFormTest, KwButtonOpensAKeywordWindowAndWaitsForTheNextRule) {
    write("transit.mxf", "");
    TMainForm& f = frame();
    newDial();
    // Opening the keyword window leaves its button disabled. The button comes back when the
    // enabling rule runs again, which the new dial brings about.
    f.SpeedButton1->click();
    EXPECT_NE(f.activeKeywordWindow(), nullptr);
    EXPECT_FALSE(f.SpeedButton1->isEnabled());
    f.FileNewItemClick();
    EXPECT_TRUE(f.SpeedButton1->isEnabled());
}

TEST_F(MainFormTest, PrintingADialWritesTheHeadingAndThePadInItsFont) {
    write("transit.mxf", "");
    TMainForm& f = frame();
    TMDIChild* d = newDial();
    // Set so that the heading shows a harmonic chosen by the test. It is printed as "Harmonic :
    // 16" below.
    d->SpinEdit1->setValue(16);
    d->setPadLines(ui::Lines{"Sun    |Moon", "second"});
    // The queued true stands for a print dialog that was accepted.
    platform_.printAnswers.push_back(true);
    f.SpeedButton4->click();
    ASSERT_EQ(platform_.printed.size(), 1u);
    const auto& job = platform_.printed.front();
    EXPECT_TRUE(job.finished);
    // Five empty lines, the heading and the two lines of the pad: 5 + 1 + 2 = 8. So the heading is
    // at index 5 and the pad begins at 6.
    ASSERT_EQ(job.lines.size(), 8u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(job.lines[static_cast<std::size_t>(i)].text.isEmpty());
    // Every printed line that has text is indented by 21 spaces, the heading included.
    const QString margin(21, QLatin1Char(' '));
    EXPECT_EQ(job.lines[5].text, margin + QStringLiteral("Data File : transit.mxf         Transit File : "
                                                         "       Harmonic : 16"));
    // Courier New is kept for the pad, whose columns line up only in a font of fixed width. The
    // heading is printed in another one.
    EXPECT_NE(job.lines[5].fontFamily, QStringLiteral("Courier New"));
    EXPECT_EQ(job.lines[6].text, margin + QStringLiteral("Sun    |Moon"));
    EXPECT_EQ(job.lines[6].fontFamily, QStringLiteral("Courier New"));
    EXPECT_EQ(job.lines[6].pixelSize, 13);
    EXPECT_EQ(job.lines[7].text, margin + QStringLiteral("second"));

    // An empty pad: the empty lines and the heading only.
    d->ClearScPad1Click();
    platform_.printAnswers.push_back(true);
    f.Print1->trigger();
    EXPECT_EQ(platform_.printed.back().lines.size(), 6u);

    // Cancelled: nothing printed.
    f.Print1Click();
    // No answer was queued for the third request, and that counts as a cancelled dialog: three
    // times asked, two jobs printed.
    EXPECT_EQ(platform_.printed.size(), 2u);
    EXPECT_EQ(platform_.printAsked, 3);
}

TEST_F(MainFormTest, PrintingAKeywordWindowAndNoChild) {
    TMainForm& f = frame();
    platform_.printAnswers.push_back(true);
    f.Print1Click();  // no child window: no job sent
    // Either outcome is accepted: no job at all, or one that was begun and not finished.
    EXPECT_TRUE(platform_.printed.empty() || !platform_.printed.front().finished);

    Tkw* kw = f.openKeywordWindow();
    kw->Memo1->setPlainText(QStringLiteral("energy love =freedom"));
    platform_.printAnswers.push_back(true);
    f.Print1Click();
    const auto& job = platform_.printed.back();
    EXPECT_TRUE(job.finished);
    // Five empty lines and the memo's one line. A keyword window gets no heading, so its text
    // begins at index 5, where a dial has the heading.
    ASSERT_EQ(job.lines.size(), 6u);
    EXPECT_EQ(job.lines[5].text, QString(21, QLatin1Char(' ')) + QStringLiteral("energy love =freedom"));
    // The memo's own font is used, so the expected family is read from the widget instead of being
    // written down here.
    EXPECT_EQ(job.lines[5].fontFamily, kw->Memo1->font().family());
}

}  // namespace

namespace {

TEST_F(MainFormTest, RegainingTheFocusIsNoNewActivation) {
    write("transit.mxf", "");
    write("zeva/n.chf", testsupport::chart(kTransits));
    TMainForm& f = frame();
    TMDIChild* d = newDial();
    // The Sun stands at 15 Aries, so that every listing at 15 writes its line to the pad.
    state().TChart.loadFromFile(path("zeva/n.chf"));
    // The chart is put straight into the shared state, without the open dialog, so the pad gets no
    // lines from opening a file.
    state().ChFileSelected = true;
    d->setScrollBarPosition(15);
    // Counted after the dial was set to 15, so the line written for that listing is already
    // included. A second listing would make the pad longer.
    const std::size_t before = pad(d).size();

    // Another window takes the focus (as a message box does) and gives it back: the area
    // reports no active child, then the same child again.
    QMdiSubWindow* sub = f.mdiArea()->currentSubWindow();
    // The area's signal is sent by hand with no window, as if the focus had gone elsewhere, which
    // does not depend on a window manager.
    emit f.mdiArea()->subWindowActivated(nullptr);
    EXPECT_EQ(menuTitles().size(), 10);  // the child's menus stay while a dialog is up
    emit f.mdiArea()->subWindowActivated(sub);
    // A midpoint file gone meanwhile is not reported again and again.
    QFile::remove(QString::fromStdString(path("transit.mxf")));
    // The same round trip once the file is gone. A frame that took this for a new activation would
    // read the file again and report an error.
    emit f.mdiArea()->subWindowActivated(nullptr);
    emit f.mdiArea()->subWindowActivated(sub);
    EXPECT_TRUE(platform_.errors.empty());
    EXPECT_EQ(pad(d).size(), before);
    EXPECT_EQ(menuTitles().size(), 10);
}

}  // namespace

namespace {

// "Eph" opens a viewer, which counts as a child, and waits for the next run of the enabling rule;
// with a viewer active it does nothing. The formula window is there from the start.
TEST_F(MainFormTest, EphOpensAViewerAndWfBringsBackTheFormulaWindow) {
    write("transit.mxf", "");
    TMainForm& f = frame();
    ASSERT_NE(f.Witte, nullptr);
    EXPECT_TRUE(f.Witte->isVisible());
    // Closing hides the formula window but does not destroy it: the same pointer is used again
    // below and must stay valid for as long as the frame lives.
    f.Witte->close();
    EXPECT_FALSE(f.Witte->isVisible());
    // The button's handler and the menu item are tried one after the other, with the window closed
    // in between so that the second has something to show.
    f.SpeedButton9Click();
    EXPECT_TRUE(f.Witte->isVisible());
    f.Witte->close();
    f.menWitte->trigger();
    EXPECT_TRUE(f.Witte->isVisible());

    newDial();
    f.SpeedButton8->click();
    ASSERT_NE(f.activeViewer(), nullptr);
    EXPECT_EQ(f.mdiArea()->currentSubWindow()->windowTitle(), QStringLiteral("Ephemeris"));
    EXPECT_EQ(2, f.MDIChildCount());
    EXPECT_FALSE(f.SpeedButton8->isEnabled());
    f.SpeedButton8Click();  // a viewer is active: nothing
    EXPECT_EQ(2, f.MDIChildCount());
    f.SpeedButton5Click();  // not a dial: nothing
    f.FileNewItemClick();
    // The dial and the viewer were open, so the new dial is numbered 2 + 1 = 3.
    EXPECT_EQ(f.activeDial()->caption(), QStringLiteral("Dial 3"));
    EXPECT_TRUE(f.SpeedButton8->isEnabled());

    TMDIChild* d = f.activeDial();
    ASSERT_FALSE(d->eventListVisible());
    // The button is a toggle, so the second click must restore the midpoint list.
    f.SpeedButton5->click();
    EXPECT_TRUE(d->eventListVisible());
    f.SpeedButton5->click();
    EXPECT_FALSE(d->eventListVisible());
}

// Closing a window, or the program, never loses a changed scratch pad or keyword memo without
// asking; nothing is asked when nothing would be lost.
TEST_F(MainFormTest, ClosingAsksBeforeUnsavedWorkIsLost) {
    write("transit.mxf", "");
    using Answer = ui::Platform::SaveChanges;
    // One row for each way a close can go. answers replies to the question about saving, and
    // saveAs replies to the file dialog that follows a Save, where nullopt means cancelled. closes
    // and saved are the expected results. When saving was chosen and did not succeed, the window
    // must stay open.
    struct Case {
        const char* name;
        bool keywordWindow;
        bool changed;
        std::vector<Answer> answers;
        std::vector<std::optional<std::string>> saveAs;
        bool closes;
        bool saved;
    } cases[] = {
        {"unchanged dial", false, false, {}, {}, true, false},
        {"discard", false, true, {Answer::Discard}, {}, true, false},
        {"cancel", false, true, {Answer::Cancel}, {}, false, false},
        {"save", false, true, {Answer::Save}, {"pad.txt"}, true, true},
        {"save, dialog cancelled", false, true, {Answer::Save}, {std::nullopt}, false, false},
        {"save fails", false, true, {Answer::Save}, {"no/such/folder/pad.txt"}, false, false},
        {"unchanged keywords", true, false, {}, {}, true, false},
        {"keywords cancel", true, true, {Answer::Cancel}, {}, false, false},
        {"keywords save", true, true, {Answer::Save}, {"pad.txt"}, true, true},
    };
    // The rows share one frame, so each must leave it without children. The check at the end of
    // the loop guards this, since a child left over would distort the next row.
    for (const Case& c : cases) {
        TMainForm& f = frame();
        // A file saved by an earlier row would make this one look saved, and questions or answers
        // left over would be taken for its own. All of them are cleared first.
        QFile::remove(QString::fromStdString(path("pad.txt")));
        platform_.saveChangesAsked.clear();
        platform_.saveChangesAnswers.assign(c.answers.begin(), c.answers.end());
        platform_.saveAnswers.clear();
        // Names are placed inside the test's folder, while an empty entry stays empty and so still
        // means a cancelled dialog.
        for (const auto& name : c.saveAs) platform_.saveAnswers.push_back(name ? std::optional(path(*name)) : std::nullopt);

        QPlainTextEdit* memo = nullptr;
        QString owner;
        if (c.keywordWindow) {
            memo = f.openKeywordWindow()->Memo1;
            owner = QStringLiteral("Keyword combinations");
        } else {
            memo = f.activeDial() ? f.activeDial()->Memo1 : newDial()->Memo1;
            owner = f.activeDial()->caption();
        }
        // The change goes through the memo's document, which marks itself as modified. That mark
        // decides whether closing asks, as the reset further down shows.
        if (c.changed) memo->appendPlainText(QStringLiteral("Sun    |Moon"));
        // Taken after the window was opened, so a close that succeeds must give exactly one less.
        const int before = f.MDIChildCount();
        f.FileCloseItemClick();
        QApplication::processEvents();

        EXPECT_EQ(c.closes ? before - 1 : before, f.MDIChildCount()) << c.name;
        if (c.changed) {
            EXPECT_EQ(platform_.saveChangesAsked,
                      std::vector<std::string>{"Save changes to the scratch pad of " +
                                               owner.toStdString() + "?"})
                << c.name;
        } else {
            EXPECT_TRUE(platform_.saveChangesAsked.empty()) << c.name;
        }
        EXPECT_EQ(c.saved, QFile::exists(QString::fromStdString(path("pad.txt")))) << c.name;
        // The memo may be read only where the window stayed open. In the other rows it is gone
        // together with its window, and the pointer no longer leads anywhere.
        if (!c.closes) {
            EXPECT_TRUE(memo->toPlainText().endsWith(QStringLiteral("Sun    |Moon"))) << c.name;
            // Left as it was for the next case: saved, so that it closes without a word.
            memo->document()->setModified(false);
            f.FileCloseItemClick();
            QApplication::processEvents();
        }
        EXPECT_EQ(0, f.MDIChildCount()) << c.name;
    }
    // The row with the folder that does not exist is the one that has to report an error. It is
    // checked after the loop because the errors are not cleared between rows.
    EXPECT_FALSE(platform_.errors.empty());  // the failed save was reported
}

TEST_F(MainFormTest, ExitAsksEveryChangedPadAndACancelKeepsEverything) {
    write("transit.mxf", "");
    TMainForm& f = frame();
    TMDIChild* first = newDial();
    TMDIChild* second = newDial();
    newDial();  // unchanged: not asked
    first->appendPad("first");
    second->appendPad("second");

    // The answers are used in the order of the questions: the first dial's pad is discarded, then
    // the second dial's question is cancelled.
    platform_.saveChangesAnswers = {ui::Platform::SaveChanges::Discard,
                                    ui::Platform::SaveChanges::Cancel};
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    // All three are still there, also the first one, whose pad had been answered with Discard. No
    // window may close before the last question has been answered.
    EXPECT_EQ(3, f.MDIChildCount());
    EXPECT_EQ(platform_.saveChangesAsked,
              (std::vector<std::string>{"Save changes to the scratch pad of Dial 1?",
                                        "Save changes to the scratch pad of Dial 2?"}));
    EXPECT_EQ(second->padLines().items().back(), "second");

    // Both pads must be asked about again: the Discard given before the cancel must not have
    // marked the first pad as unchanged. That is why two questions are expected below.
    platform_.saveChangesAsked.clear();
    platform_.saveChangesAnswers = {ui::Platform::SaveChanges::Discard,
                                    ui::Platform::SaveChanges::Discard};
    EXPECT_TRUE(f.close());
    EXPECT_EQ(2u, platform_.saveChangesAsked.size());
}

// Closing the active child brings back the one used before it, and new children open inside
// the visible area.
TEST_F(MainFormTest, ClosingReturnsToTheChildUsedBeforeAndNewChildrenOpenInside) {
    write("transit.mxf", "");
    TMainForm& f = frame();
    // A fixed size gives the area room for four windows, so the check does not depend on the
    // default size.
    f.resize(900, 700);
    QApplication::processEvents();
    newDial();
    QMdiSubWindow* dial1 = f.mdiArea()->currentSubWindow();
    newDial();
    newDial();
    QMdiSubWindow* dial3 = f.mdiArea()->currentSubWindow();
    f.openKeywordWindow();
    // Subwindow geometry is measured within the viewport, so the viewport's own rectangle is the
    // right one to compare with.
    const QRect area = f.mdiArea()->viewport()->rect();
    for (QMdiSubWindow* sub : f.mdiArea()->subWindowList()) {
        EXPECT_TRUE(area.contains(sub->geometry())) << sub->windowTitle().toStdString();
    }

    // The order of use is now dial 3, then dial 1. When dial 1 closes, dial 3 must come back,
    // although the keyword window is the newest child.
    f.mdiArea()->setActiveSubWindow(dial3);
    f.mdiArea()->setActiveSubWindow(dial1);
    f.FileCloseItemClick();
    QApplication::processEvents();
    EXPECT_EQ(f.mdiArea()->currentSubWindow(), dial3);
}

}  // namespace

namespace {

// Help: a guide that names the data folder of the run, and the About box with the version.
TEST_F(MainFormTest, HelpShowsTheGuideAndAbout) {
    TMainForm& f = frame();
    QStringList items;
    for (QAction* a : f.Help1->actions()) items << a->text();
    EXPECT_EQ(items, (QStringList{"&Guide", "About ZEVA"}));
    f.GuideItem->trigger();
    // The guide is found as a child of the frame. The trigger has returned by then, so the window
    // is shown without blocking the test.
    auto* guide = f.findChild<QTextBrowser*>();
    ASSERT_NE(guide, nullptr);
    const QString text = guide->toPlainText();
    // Phrases the guide has to contain, among them the column marks and file names a user must get
    // exactly right.
    for (const char* word : {"|---------Tran", "|---------Prog", "Panel 3", "n.chf", "CHF", "hard link"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(word))) << word;
    // The folder is the one of this run, so the guide's text cannot be fixed in advance.
    EXPECT_TRUE(text.contains(QString::fromStdString(platform_.dataDir())));
    f.AboutItem->trigger();
    auto* about = f.findChild<QMessageBox*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->text().contains(QStringLiteral(ZEVA_VERSION)));
    EXPECT_TRUE(about->text().contains(QStringLiteral("Affero")));
    about->close();
}

// On exit the formula window's memo is asked about as the pads are.
TEST_F(MainFormTest, ExitAsksAboutTheFormulaMemo) {
    TMainForm& f = frame();
    f.Witte->Memo1->appendPlainText(QStringLiteral("Sun+Moon-Mars 27Can44"));
    // Cancelling at the formula memo must keep the frame open, just as cancelling at a dial's pad
    // does.
    platform_.saveChangesAnswers = {ui::Platform::SaveChanges::Cancel};
    EXPECT_FALSE(f.close());
    ASSERT_EQ(1u, platform_.saveChangesAsked.size());
    EXPECT_EQ(platform_.saveChangesAsked[0],
              "Save changes to the scratch pad of " + f.Witte->windowTitle().toStdString() + "?");
    platform_.saveChangesAnswers = {ui::Platform::SaveChanges::Save};
    platform_.saveAnswers = {path("formulae.txt")};
    // This time the question is answered with Save and a file name, so the frame closes and the
    // memo must be on disk.
    EXPECT_TRUE(f.close());
    std::ifstream saved(path("formulae.txt"), std::ios::binary);
    std::string line;
    std::getline(saved, line);
    // getline removes the line feed and leaves the carriage return, which shows that the saved
    // lines end in CR LF.
    EXPECT_EQ(line, "Sun+Moon-Mars 27Can44\r");
}

}  // namespace

namespace {

// Qt's warnings while a test runs, to see that no key was left without an owner.
class WarningCatcher {
public:
    // The message handler belongs to the whole process. The one in place before is kept and put
    // back by the destructor, so an early return from the test restores it as well.
    WarningCatcher() { previous_ = qInstallMessageHandler(&WarningCatcher::handle); }
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    // Static because Qt takes a plain function as its handler, which has no object to write to.
    // The list outlives each catcher, so it must be cleared before each use.
    static QStringList& caught() {
        static QStringList list;
        return list;
    }

private:
    // Takes messages of all kinds, not just warnings, and does not pass them on, so they do not
    // reach the usual output while a catcher lives.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        caught() << message;
    }
    QtMessageHandler previous_ = nullptr;
};

// Ctrl+W shows the formula window whichever child window has the keyboard; the child's own
// Close is Ctrl+F4.
TEST_F(MainFormTest, CtrlWShowsTheFormulaWindowOverEveryChildAndCtrlF4ClosesTheChild) {
    write("transit.mxf", "");
    TMainForm& f = frame();
    // Shortcuts work in the active window only, so the test waits until the frame really is active
    // before it sends any key.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    struct Case {
        const char* name;
        // A function and not a widget, so that each child is created when its turn comes and the
        // one before has already been closed.
        std::function<QWidget*()> open;  // the widget that takes the keys
    } cases[] = {
        {"dial", [&] { return static_cast<QWidget*>(newDial()->Memo1); }},
        {"viewer", [&] { return static_cast<QWidget*>(f.openEphemerisViewer()); }},
        {"keyword window", [&] { return static_cast<QWidget*>(f.openKeywordWindow()->Memo1); }},
    };
    for (const Case& c : cases) {
        WarningCatcher catcher;
        WarningCatcher::caught().clear();
        QWidget* typing = c.open();
        // Counted with the new child open: Ctrl+W must leave the number as it is, and Ctrl+F4 must
        // lower it by one.
        const int children = f.MDIChildCount();
        // Hidden first, so that seeing it again can only be the work of the key.
        f.Witte->close();
        ASSERT_FALSE(f.Witte->isVisible());
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f)) << c.name;
        typing->setFocus();
        // The key goes to the widget that really holds the focus, which may be one inside the
        // widget named by the case.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << c.name;
        QTest::keyClick(focused, Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(f.Witte->isVisible()) << c.name;
        EXPECT_EQ(f.MDIChildCount(), children) << c.name;
        // When two enabled actions claim the same key, Qt runs neither and logs an "Ambiguous
        // shortcut overload" message. Looking for that word tells a clash from a key that nobody
        // handles.
        for (const QString& warning : WarningCatcher::caught())
            EXPECT_FALSE(warning.contains(QStringLiteral("Ambiguous"))) << c.name << ": " << warning.toStdString();

        // The formula window that was just shown may have become the active one. The frame has to
        // be active again, or Ctrl+F4 would not reach the child.
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f)) << c.name;
        typing->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(f.MDIChildCount(), children - 1) << c.name;
    }
}

}  // namespace

namespace {

// The speed bar's pictures stand out from their buttons on a light palette and on a dark one:
// enough of each picture's pixels differ clearly in lightness from the button's face.
TEST_F(MainFormTest, EveryPictureShowsOnLightAndDarkPalettes) {
    // The palette belongs to the whole application, so the old one is kept for the light case and
    // put back at the end for the tests that follow.
    const QPalette original = QApplication::palette();
    QPalette dark;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        dark.setColor(role, QColor(53, 53, 53));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        dark.setColor(role, QColor(230, 230, 230));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    struct Case {
        const char* name;
        QPalette palette;
    } cases[] = {{"light", original}, {"dark", dark}};
    for (const Case& c : cases) {
        // Set before the frame is created, so that the buttons and their pictures are made under
        // the palette being tested.
        QApplication::setPalette(c.palette);
        TMainForm& f = frame();
        newDial();  // every button enabled
        for (QToolButton* b : {f.OpenBtn, f.SaveBtn, f.CutBtn, f.CopyBtn, f.PasteBtn, f.SpeedButton4,
                               f.SpeedButton5, f.SpeedButton6}) {
            ASSERT_FALSE(b->icon().isNull()) << c.name << " " << b->toolTip().toStdString();
            // Draws the button into an image without taking it from the screen, so windows lying
            // over it do not matter.
            const QImage shot = b->grab().toImage();
            // The face is sampled three pixels in from the left edge at half height, beside the
            // picture in the middle.
            const int face = qGray(shot.pixel(3, shot.height() / 2));
            // A square of 16 by 16 pixels about the centre, 256 in all. At least 20 of them must
            // differ from the face by 90 or more levels of gray: on a face of 53 that takes a
            // pixel of 143 or lighter.
            const QRect middle(shot.width() / 2 - 8, shot.height() / 2 - 8, 16, 16);
            int clear = 0;
            for (int y = middle.top(); y <= middle.bottom(); ++y)
                for (int x = middle.left(); x <= middle.right(); ++x)
                    if (std::abs(qGray(shot.pixel(x, y)) - face) >= 90) ++clear;
            EXPECT_GE(clear, 20) << c.name << " " << b->toolTip().toStdString();
        }
        // Drops the frame with its children, so the next case gets a new one built under its own
        // palette.
        frame_.reset();
        QApplication::processEvents();
    }
    QApplication::setPalette(original);
}

}  // namespace

namespace {

// At start the formula window shows whole, over neither the menu bar nor the speed bar, and at
// a size that shows 20 lines of its memo.
TEST_F(MainFormTest, TheFormulaWindowOpensInViewBesideTheMenusWithTwentyLines) {
    TMainForm& f = frame();
    ASSERT_TRUE(f.Witte->isVisible());
    // The outer rectangle with title bar and borders, in screen coordinates, since these parts
    // could also cover a menu or run off the screen.
    const QRect witte = f.Witte->frameGeometry();
    const QRect screen = f.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(witte)) << witte.x() << "," << witte.y();
    for (QWidget* bar : {static_cast<QWidget*>(f.menuBar()), f.SpeedPanel}) {
        // The bars know their position only within the frame. They are mapped to the screen so
        // that they can be compared with the formula window, which is a window of its own.
        const QRect covered(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        EXPECT_FALSE(witte.intersects(covered)) << bar->metaObject()->className();
    }

    // At the size it asks for, the memo shows 20 lines.
    f.Witte->resize(f.formulaWindowSize());
    // The layout is carried out at once. Otherwise the memo would keep its old height until events
    // are processed, and the count below would be wrong.
    f.Witte->layout()->activate();
    QPlainTextEdit* memo = f.Witte->Memo1;
    // The margin is taken off at the top and at the bottom, and the division drops a line that
    // shows only in part. With a height of 408, a margin of 4 and a spacing of 20 this gives 400 /
    // 20 = 20.
    const int shown = (memo->viewport()->height() - 2 * static_cast<int>(memo->document()->documentMargin())) /
                      memo->fontMetrics().lineSpacing();
    EXPECT_GE(shown, 20);
}

}  // namespace

namespace {

// New child windows open down and to the right of each other, as a cascade places them, each
// wholly inside the area; a corner freed by a closed child is taken again.
TEST_F(MainFormTest, NewChildWindowsOpenInACascadeInsideTheArea) {
    write("transit.mxf", "");
    TMainForm& f = frame();
    f.resize(1000, 760);
    QApplication::processEvents();
    newDial();
    newDial();
    f.openKeywordWindow();
    newDial();
    // In order of creation the index of a window is also its place in the cascade, which the loop
    // below relies on.
    const QList<QMdiSubWindow*> subs = f.mdiArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(subs.size(), 4);
    const QRect area = f.mdiArea()->viewport()->rect();
    // The step is measured from the first two windows instead of being fixed, as it may depend on
    // the style. More than 10 pixels are required, so that the windows do not simply lie on top of
    // each other.
    const int step = subs[1]->pos().x() - subs[0]->pos().x();
    EXPECT_GT(step, 10);
    for (int i = 0; i < subs.size(); ++i) {
        // The same step down as to the right: the first window stands at the corner and the fourth
        // three steps away from it.
        EXPECT_EQ(subs[i]->pos(), QPoint(i * step, i * step)) << i;
        EXPECT_TRUE(area.contains(subs[i]->geometry())) << i;
    }
    // The second closes; the next new dial takes its place in the cascade.
    f.mdiArea()->setActiveSubWindow(subs[1]);
    f.FileCloseItemClick();
    QApplication::processEvents();
    newDial();
    // Three windows are left, at places 0, 2 and 3. The new one must take the free place 1, and
    // not the place that a mere count of windows would give.
    EXPECT_EQ(f.mdiArea()->currentSubWindow()->pos(), QPoint(step, step));
}

}  // namespace
