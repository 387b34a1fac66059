/*
 * Drives the formula window through its buttons, menus, selectors and scroll bar, and checks what
 * the user would see: labels, enabled commands, memo lines, errors and printed lines. A fixture
 * writes a natal chart and today's chart to disk, opens the window over a scripted platform and a
 * counting frame, and destroys the window before the base class cleans up. Tests queue the answer
 * to a file or print dialog first, then click, then read the memo or the platform's records.
 * Errors and printed jobs pile up there during a test, so later checks either clear them or count
 * on from the earlier ones.
 */
#include "witte/witte_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "support/window_test.h"
#include "ui/frame_seam.h"
#include "ui/long_pad.h"
#include "ui/memo.h"

namespace {

using testsupport::chart;
using Strings = std::vector<std::string>;

// A frame as far as the formula window sees it: it counts the windows asked for.
class RecordingSeam : public ui::FrameSeam {
public:
    // The null result means no child window exists here, so the click handlers have to work
    // without a widget coming back.
    QWidget* openKeywordWindow() override {
        ++keywordWindows;
        return nullptr;
    }
    QWidget* openEphemerisViewer() override {
        ++viewers;
        return nullptr;
    }
    int keywordWindows = 0;
    int viewers = 0;
};

// Each entry is seven characters: degree padded to two places, a three-letter sign, two-digit
// minutes. The tests cut positions out of chart lines by column, so the padding must stay. The
// order is Sun, Moon, Mercury, Venus, Mars and on to Pluto and Node, and expected formulas
// elsewhere are worked out from these values.
const std::array<std::string, 11> kNatal = {"12Ari34", " 5Tau10", " 3Gem07", "21Can45",
                                             "20Cap00", " 8Leo16", "27Vir03", "14Lib59",
                                             " 1Sco22", "29Sag48", "17Aqu31"};
// Sun (21Can10) and Pluto (21Can50) share the degree of natal Venus, 21Can45, which gives the
// transit tests a sure hit. The others run through Virgo one degree apart, so a single position
// tells which line was read. Changing a value here changes the hits and the checks on TTran.
const std::array<std::string, 11> kToday = {"21Can10", " 1Vir00", " 2Vir00", " 3Vir00",
                                            " 4Vir00", " 5Vir00", " 6Vir00", " 7Vir00",
                                            " 8Vir00", "21Can50", " 9Vir00"};

// Reads the menu's own actions in order, without going into submenus. A separator would add an
// entry of its own, so comparing the whole list also fixes that there are none.
QStringList captions(const QMenu* menu) {
    QStringList out;
    for (const QAction* action : menu->actions()) out.append(action->text());
    return out;
}

// Owns the window and the frame it reports to; the scripted platform and the file helpers come
// from the base class.
class WitteWindow : public testsupport::WindowTest {
protected:
    void SetUp() override {
        // The base goes first because write and platform_ belong to it. Both chart files exist
        // before the window does, and a natal load reads the two of them.
        WindowTest::SetUp();
        write("natal.chf", chart(kNatal));
        write("zeva/n.chf", chart(kToday));
        window_ = std::make_unique<TWitte>(platform_, seam_);
        window_->show();
    }
    void TearDown() override {
        // The window works with platform_ and seam_ by reference, so it has to go while both are
        // still alive.
        window_.reset();
        WindowTest::TearDown();
    }

    TWitte& w() { return *window_; }
    // Turns the memo into plain strings so that a failed comparison prints readable lines. An
    // empty memo gives an empty list, not one empty line, and many tests rely on that.
    Strings memo() const {
        Strings out;
        for (const QString& line : ui::memoLines(*window_->Memo1)) out.push_back(line.toStdString());
        return out;
    }
    // The natal chart through the speed button, answering the dialog with name.
    void loadNatal(const std::string& name) {
        // The answer is queued before the click because the dialog is asked during it. With
        // nothing queued the dialog counts as cancelled, which other tests use on purpose.
        platform_.openAnswers.push_back(path(name));
        QTest::mouseClick(w().OpenBtn, Qt::LeftButton);
    }
    // This and commandsDisabled are two separate checks, not opposites: if only some of the
    // controls change state, both return false and the test fails whichever one it asks.
    bool commandsEnabled() {
        return w().Button1->isEnabled() && w().ComboBox1->isEnabled() &&
               w().ComboBox2->isEnabled() && w().ComboBox3->isEnabled() &&
               w().Listformulae1->isEnabled() && w().Hitsby1->menuAction()->isEnabled() &&
               w().Display1->menuAction()->isEnabled();
    }
    bool commandsDisabled() {
        return !w().Button1->isEnabled() && !w().ComboBox1->isEnabled() &&
               !w().ComboBox2->isEnabled() && !w().ComboBox3->isEnabled() &&
               !w().Listformulae1->isEnabled() && !w().Hitsby1->menuAction()->isEnabled() &&
               !w().Display1->menuAction()->isEnabled();
    }
    QStringList selectors() {
        return {w().ComboBox1->currentText(), w().ComboBox2->currentText(),
                w().ComboBox3->currentText()};
    }

    // Declared before window_, so it is also destroyed after it.
    RecordingSeam seam_;
    std::unique_ptr<TWitte> window_;
};

TEST_F(WitteWindow, StartsWithItsControlsAsTheFormMakesThem) {
    EXPECT_EQ(QStringLiteral("Witte's Formulae (A+B-C)"), w().windowTitle());
    EXPECT_TRUE(w().isWindow());
    EXPECT_EQ(QStringLiteral("Find sensitive points at this position"), w().GroupBox3->title());
    EXPECT_EQ(QStringLiteral("Set A+B-C"), w().GroupBox2->title());
    EXPECT_EQ(QStringLiteral("Files Opened (Chart , Transit/Progress)"), w().GroupBox1->title());
    EXPECT_EQ(QStringLiteral("Find &points"), w().Button1->text());
    EXPECT_EQ(QStringLiteral("C&lear"), w().Button2->text());
    EXPECT_EQ(QStringLiteral("&Close"), w().BitBtn1->text());
    EXPECT_EQ(QStringLiteral("0Ari"), w().Edit2->text());
    EXPECT_TRUE(w().Label3->text().isEmpty());
    EXPECT_TRUE(w().Label4->text().isEmpty());
    EXPECT_EQ(QStringLiteral("Sun"), w().ComboBox1->currentText());
    // Thirteen factors, so the last index is 12, checked next on another selector.
    EXPECT_EQ(13, w().ComboBox3->count());
    EXPECT_EQ(QStringLiteral("Mid"), w().ComboBox2->itemText(12));
    EXPECT_TRUE(commandsDisabled());
    EXPECT_TRUE(w().Button2->isEnabled());
    EXPECT_TRUE(w().ScrollBar1->isEnabled());
    EXPECT_EQ(0, w().ScrollBar1->minimum());
    // Both ends are allowed, so 360 is a position of its own besides 0; the two show the same
    // text.
    EXPECT_EQ(360, w().ScrollBar1->maximum());

    QStringList bar;
    for (const QAction* menu : w().MainMenu1->actions()) bar.append(menu->text());
    EXPECT_EQ((QStringList{"&File", "&Edit", "&Hits by ", "&Display"}), bar);
    EXPECT_EQ((QStringList{"Load &natal chart data", "Load &transit/progression data",
                           "Transits &for...", "Transits for n&ow", "&Print formulae",
                           "L&ist formulae", "&Exit"}),
              captions(w().File1));
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_P), w().PrintFormulae1->shortcut());
    EXPECT_EQ((QStringList{"&Copy", "C&ut", "&Paste", "&Select All "}), captions(w().Edit1));
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_A), w().SelectAll1->shortcut());
    EXPECT_EQ((QStringList{"All Planets", "Transit Sun", "Transit Moon", "Transit Mercury",
                           "Transit Venus", "Transit Mars", "Transit Jupiter ", "Transit Saturn",
                           "Transit Uranus", "Transit Neptune", "Transit Pluto ", "Transit Node"}),
              captions(w().Hitsby1));
    EXPECT_EQ((QStringList{"Natal chart", "Today's strengths"}), captions(w().Display1));

    // Listed from left to right as they stand on the bar. The same array serves the tool tips and
    // the check of the positions, so a new button has to go in at its place.
    const QToolButton* buttons[] = {w().OpenBtn,      w().CutBtn,       w().CopyBtn,
                                    w().PasteBtn,     w().SpeedButton1, w().SpeedButton2,
                                    w().SpeedButton3, w().SpeedButton4, w().SpeedButton6};
    QStringList tips;
    for (const QToolButton* b : buttons) tips.append(b->toolTip());
    EXPECT_EQ((QStringList{"Open chart data file", "Cut", "Copy", "Paste",
                           "Invoke keyword generator", "Show ephemeris data",
                           "Delete the contents of the scratch pad",
                           "Print the contents of the scratch pad", "Exit"}),
              tips);
    // Starts at 1 because each button is compared with the one before it. The positions mean
    // something only because the window was shown in SetUp.
    for (int i = 1; i < 9; ++i) EXPECT_LT(buttons[i - 1]->x(), buttons[i]->x()) << i;
    EXPECT_EQ(QStringLiteral("kw"), w().SpeedButton1->text());
    EXPECT_EQ(QStringLiteral("Eph"), w().SpeedButton2->text());
    EXPECT_EQ(QStringLiteral("Pad"), w().SpeedButton3->text());
    EXPECT_TRUE(w().SpeedButton3->font().strikeOut());

    EXPECT_EQ(QStringLiteral("Courier New"), w().Memo1->font().family());
    EXPECT_EQ(Qt::ScrollBarAlwaysOn, w().Memo1->horizontalScrollBarPolicy());
    EXPECT_EQ(Qt::ScrollBarAlwaysOn, w().Memo1->verticalScrollBarPolicy());
    EXPECT_TRUE(w().Memo1->tabChangesFocus());  // Tab moves on; tab characters read in stay
    EXPECT_TRUE(memo().empty());
}

TEST_F(WitteWindow, NatalLoadFromTheSpeedButtonNamesBothChartsAndEnablesTheCommands) {
    loadNatal("natal.chf");
    ASSERT_EQ(1u, platform_.openAsked.size());
    EXPECT_EQ("Open chart data", platform_.openAsked[0].title);
    EXPECT_EQ("chart files|*.chf", platform_.openAsked[0].filter);
    EXPECT_EQ("r.chf", platform_.openAsked[0].initialName);
    EXPECT_TRUE(platform_.errors.empty());
    // Three heading lines and one line for each of the eleven positions.
    EXPECT_EQ(14u, w().TChart.size());
    // Index 7 is three heading lines plus entry 4 of kToday. The first six characters are the
    // label, and the next seven are the position.
    EXPECT_EQ(" 4Vir00", std::string(w().TTran[7].substr(6, 7)));  // today's chart
    EXPECT_EQ(QString::fromStdString(path("natal.chf")), w().Label3->text());
    // Today's chart is named by its bare file name, while the natal label carries the full path.
    EXPECT_EQ(QStringLiteral("n.chf"), w().Label4->text());
    EXPECT_EQ((Strings{platform_.date, "Chart data for :" + path("natal.chf")}), memo());
    EXPECT_TRUE(commandsEnabled());
}

TEST_F(WitteWindow, NatalLoadFromTheMenuLeavesTheLabels) {
    platform_.openAnswers.push_back(path("natal.chf"));
    // The menu command loads the same charts and writes the same two memo lines as the speed
    // button; the labels are what tells the two routes apart.
    w().Open1->trigger();
    EXPECT_EQ(14u, w().TChart.size());
    EXPECT_TRUE(w().Label3->text().isEmpty());
    EXPECT_TRUE(w().Label4->text().isEmpty());
    EXPECT_EQ(2u, memo().size());
    EXPECT_TRUE(commandsEnabled());
}

TEST_F(WitteWindow, NatalLoadsThatDoNotGetThrough) {
    // Cancel: nothing changes.
    QTest::mouseClick(w().OpenBtn, Qt::LeftButton);
    EXPECT_TRUE(commandsDisabled());
    EXPECT_TRUE(w().Label3->text().isEmpty());

    // A natal file that cannot be read: both charts empty, the controls as they were.
    loadNatal("missing.chf");
    EXPECT_EQ((Strings{"Cannot open file " + path("missing.chf")}), platform_.errors);
    EXPECT_TRUE(w().TChart.empty());
    EXPECT_TRUE(w().TTran.empty());
    EXPECT_TRUE(commandsDisabled());
    EXPECT_TRUE(memo().empty());

    // Today's chart cannot be read: the natal chart stays, nothing is written or enabled.
    platform_.errors.clear();
    // Taken away only now, so the natal file itself reads well and the load fails at its second
    // step.
    std::filesystem::remove(path("zeva/n.chf"));
    loadNatal("natal.chf");
    EXPECT_EQ((Strings{"Cannot open file " + path("zeva/n.chf")}), platform_.errors);
    EXPECT_EQ(14u, w().TChart.size());
    EXPECT_TRUE(w().TTran.empty());
    EXPECT_TRUE(w().Label3->text().isEmpty());
    EXPECT_TRUE(memo().empty());
    EXPECT_TRUE(commandsDisabled());
}

TEST_F(WitteWindow, ANameWithoutChfLeavesTheChartsEmptyButEnablesForGood) {
    // The content is a valid chart, so nothing but the name can be the reason the charts stay
    // empty.
    write("natal.txt", chart(kNatal));
    loadNatal("natal.txt");
    EXPECT_TRUE(platform_.errors.empty());
    EXPECT_TRUE(w().TChart.empty());
    EXPECT_TRUE(w().TTran.empty());
    EXPECT_TRUE(memo().empty());
    EXPECT_TRUE(commandsEnabled());

    // A later load that fails disables nothing; the letter case of "chf" does not matter.
    loadNatal("missing.chf");
    EXPECT_TRUE(commandsEnabled());
    write("Natal.CHF", chart(kNatal));
    loadNatal("Natal.CHF");
    EXPECT_EQ(14u, w().TChart.size());
}

TEST_F(WitteWindow, TransitLoadReplacesTheTransitChartUntilTheNextNatalLoad) {
    // Holds the natal positions, so a later look at the transit chart can tell this file from
    // today's chart.
    write("progressed.dat", chart(kNatal));
    platform_.openAnswers.push_back(path("progressed.dat"));  // no "CHF" test here
    w().OpenTransitProgressiondata1->trigger();
    ASSERT_EQ(1u, platform_.openAsked.size());
    EXPECT_EQ("Open transit or progression data", platform_.openAsked[0].title);
    EXPECT_EQ("Transit/Progression  data|*.chf", platform_.openAsked[0].filter);
    EXPECT_EQ("chf", platform_.openAsked[0].defaultExt);
    EXPECT_EQ(14u, w().TTran.size());
    EXPECT_EQ(QString::fromStdString(path("progressed.dat")), w().Label4->text());
    EXPECT_TRUE(memo().empty());
    // A transit chart alone does not enable the commands; that is left to the natal load.
    EXPECT_TRUE(commandsDisabled());

    // Cancel keeps it; a file that cannot be read empties it and keeps the label.
    w().OpenTransitProgressiondata1->trigger();
    EXPECT_EQ(14u, w().TTran.size());
    platform_.openAnswers.push_back(path("missing.chf"));
    w().OpenTransitProgressiondata1->trigger();
    EXPECT_TRUE(w().TTran.empty());
    EXPECT_EQ(QString::fromStdString(path("progressed.dat")), w().Label4->text());

    // The natal load from the menu brings today's chart back and leaves the label.
    platform_.openAnswers.push_back(path("natal.chf"));
    w().Open1->trigger();
    // Entry 7 would read 20Cap00 if progressed.dat were still loaded, so this value proves the
    // chart was replaced.
    EXPECT_EQ(" 4Vir00", std::string(w().TTran[7].substr(6, 7)));
    EXPECT_EQ(QString::fromStdString(path("progressed.dat")), w().Label4->text());
}

TEST_F(WitteWindow, EveryChangeOfASelectorWritesTheFormulaOfTheThree) {
    loadNatal("natal.chf");
    ui::clearMemo(*w().Memo1);
    w().ComboBox3->lineEdit()->clear();  // "": names no factor, nothing written
    // Each key is a change of text of its own, so the four letters write four formulas, for M, Ma,
    // Mar and Mars.
    QTest::keyClicks(w().ComboBox3->lineEdit(), "Mars");
    w().ComboBox2->setCurrentIndex(1);   // a choice from the list
    // "M" stands last in Pluto's line, by its "Mid" label; "Ma" only in Mars's.
    EXPECT_EQ((Strings{"Sun+Sun-M 25Can20", "Sun+Sun-Ma 5Can 8", "Sun+Sun-Mar 5Can 8",
                       "Sun+Sun-Mars 5Can 8", "Sun+Moon-Mars 27Can44"}),
              memo());
    EXPECT_TRUE(platform_.errors.empty());
}

TEST_F(WitteWindow, ATypedFactorKeepsItsTextWhenTheTypingEnds) {
    loadNatal("natal.chf");
    // Keyboard focus is given only inside the active window, so without this the focus check below
    // would mean nothing.
    QApplication::setActiveWindow(&w());
    QLineEdit* edit = w().ComboBox1->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "sun");
    // Cleared after the typing, because typing can write formulas too; from here on only Return
    // and Tab could add a line.
    ui::clearMemo(*w().Memo1);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(w().ComboBox1->currentText().toStdString(), "sun");
    EXPECT_FALSE(edit->hasFocus());
    // An editable combo box by default adds typed text to its list on Return, so the count shows
    // that "sun" was not added.
    EXPECT_EQ(w().ComboBox1->count(), 13);
    EXPECT_TRUE(memo().empty());  // no change of text, so no formula written
}

TEST_F(WitteWindow, TabLeavesTheMemoAndACommandsLinesShowAtItsEnd) {
    loadNatal("natal.chf");
    QApplication::setActiveWindow(&w());
    w().Listformulae1->trigger();  // far more lines than the memo shows
    const QString text = w().Memo1->toPlainText();
    w().Memo1->setFocus();
    QTest::keyClick(w().Memo1, Qt::Key_Tab);
    EXPECT_FALSE(w().Memo1->hasFocus());
    // A Tab taken as input would have put a tab character into the text.
    EXPECT_EQ(w().Memo1->toPlainText(), text);

    // Scrolled back to the top, the memo shows the formula a choice then writes.
    QPlainTextEdit* memo = w().Memo1;
    // Moves away from the end first, so that the new line can only be seen if the window scrolls
    // to it.
    memo->verticalScrollBar()->setValue(0);
    w().ComboBox2->setCurrentIndex(1);
    // Lets pending layout and scrolling finish before the viewport is measured.
    QApplication::processEvents();
    // A point four pixels in from the left and bottom edges; the block found there must be the
    // last one, whose number is the block count less one.
    const QPoint bottom(4, memo->viewport()->height() - 4);
    EXPECT_EQ(memo->cursorForPosition(bottom).blockNumber(), memo->blockCount() - 1);
}

TEST_F(WitteWindow, FindPointsUsesTheScrollPositionAndLeavesTheSelectorsAtMid) {
    loadNatal("natal.chf");
    ui::clearMemo(*w().Memo1);
    // Position 35 is 30 degrees of Aries plus 5 of Taurus.
    w().ScrollBar1->setValue(35);  // 5 Tau: the Moon's degree
    EXPECT_EQ(QStringLiteral("5Tau"), w().Edit2->text());
    QTest::mouseClick(w().Button1, Qt::LeftButton);
    const Strings lines = memo();
    // Stops the test here if nothing was found, since front() on an empty list is undefined.
    ASSERT_FALSE(lines.empty());
    // Sun+Moon-Sun cancels to the Moon, 5Tau10. The minutes do not count in the search, which goes
    // by whole degree.
    EXPECT_EQ("Sun+Moon-Sun 5Tau10", lines.front());
    // The leading space matters: without it 15Tau and 25Tau would pass as well.
    for (const std::string& line : lines) EXPECT_NE(std::string::npos, line.find(" 5Tau")) << line;
    // Setting the selectors in the loop wrote nothing of its own.
    EXPECT_EQ((QStringList{"Mid", "Mid", "Mid"}), selectors());
    EXPECT_TRUE(platform_.errors.empty());
}

TEST_F(WitteWindow, ThePositionTextFollowsTheScrollBar) {
    // 45 is 30+15, so 15Tau; 359 is 330+29, so 29Pis. Zero comes after other positions because a
    // scroll bar signals only a changed value, and it starts out at 0.
    const std::pair<int, const char*> cases[] = {{45, "15Tau"}, {359, "29Pis"}, {0, "0Ari"},
                                                 {360, "0Ari"}};
    for (const auto& [position, text] : cases) {
        w().ScrollBar1->setValue(position);
        EXPECT_EQ(QString::fromLatin1(text), w().Edit2->text()) << position;
    }
}

TEST_F(WitteWindow, AChartTooShortStopsTheCommandAndKeepsTheSelectorsWhereItStopped) {
    // Three heading lines and the Sun only. It loads without an error, so the shortage shows up
    // first when a command asks for the Moon's line.
    write("short.chf", testsupport::crlf({"h", "h", "h", "Sun : 12Ari34"}));
    loadNatal("short.chf");
    ASSERT_TRUE(platform_.errors.empty());
    ui::clearMemo(*w().Memo1);
    QTest::mouseClick(w().Button1, Qt::LeftButton);
    w().Listformulae1->trigger();
    // One message for each of the two commands: both stop at their first formula, and neither
    // carries on with the next.
    EXPECT_EQ((Strings{ui::kIndexOutOfBounds, ui::kIndexOutOfBounds}), platform_.errors);
    // Sun, Moon, Sun is the first combination tried, and it needs the missing Moon, so the
    // selectors stay there instead of running on to Mid.
    EXPECT_EQ((QStringList{"Sun", "Moon", "Sun"}), selectors());
    EXPECT_TRUE(memo().empty());
}

TEST_F(WitteWindow, ListAndHitsAppendWithoutClearingAndCtrlZTakesACommandBack) {
    loadNatal("natal.chf");
    w().Listformulae1->trigger();
    Strings lines = memo();
    // Two lines from the load, then the formulas: 13 factors make 78 different pairs A+B, and each
    // pair with 13 choices of C gives 78 x 13 = 1014.
    ASSERT_EQ(2u + 1014u, lines.size());
    EXPECT_EQ("Sun+Moon-Sun 5Tau10", lines[2]);

    // Today's Sun and Pluto stand in natal Venus's degree.
    w().AllPlanets1->trigger();
    lines = memo();
    // The search starts behind the first 1016 lines because the full list can hold the same
    // formula; only a line added by the hits command may count.
    const auto hit = std::find(lines.begin() + 1016, lines.end(), "Sun+Venu-Sun 21Can45");
    ASSERT_NE(lines.end(), hit);
    // Here the name of the transiting planet stands directly above the formula. This has to be
    // read before lines is filled again, which makes the iterator invalid.
    EXPECT_EQ("Transit Sun ", *(hit - 1));
    const std::size_t before = lines.size();
    w().Sun1->trigger();
    lines = memo();
    ASSERT_GT(lines.size(), before);
    // A single planet's hits come in blocks of three lines: the planet, the formula and a line
    // holding one space. A remainder would make the steps of three below read the wrong lines.
    ASSERT_EQ(0u, (lines.size() - before) % 3);
    for (std::size_t i = before; i < lines.size(); i += 3) {
        EXPECT_EQ("Transit Sun ", lines[i]);
        EXPECT_EQ(" ", lines[i + 2]);
    }
    // The same position as in the hits for all planets, but this command writes a space before the
    // minutes.
    EXPECT_NE(lines.end(), std::find(lines.begin() + before, lines.end(), "Sun+Venu-Sun 21Can 45"));
    EXPECT_EQ((QStringList{"Mid", "Mid", "Mid"}), selectors());

    w().Memo1->undo();
    // One undo removes the whole block of a command, however many lines it wrote, and the second
    // one leads back to the end of the formula list.
    EXPECT_EQ(before, memo().size());
    w().Memo1->undo();
    EXPECT_EQ(1016u, memo().size());
}

TEST_F(WitteWindow, NatalChartAddsEveryLineAndStrengthsReplaceTheMemo) {
    // One line more than the 14 of a normal chart, to show that the command goes by the length of
    // the file and not by a fixed count.
    write("long.chf", chart(kNatal) + "Last line\r\n");
    loadNatal("long.chf");
    w().Natalchart1->trigger();
    Strings lines = memo();
    // The two lines of the load stay, and the 15 chart lines follow them, headings included.
    ASSERT_EQ(2u + 15u, lines.size());
    EXPECT_EQ("Last line", lines.back());
    EXPECT_EQ("Node: 17Aqu31", lines[lines.size() - 2]);

    // No strength file: the memo stays.
    w().Todaysstrengths1->trigger();
    EXPECT_EQ((Strings{"Cannot open file " + path("zeva/n.str")}), platform_.errors);
    EXPECT_EQ(lines, memo());
    // Written only now, so the first attempt met a missing file and the second one succeeds with
    // the same window.
    write("zeva/n.str", testsupport::crlf({"Strength of today", "Sun  +3"}));
    w().Todaysstrengths1->trigger();
    EXPECT_EQ((Strings{"Strength of today", "Sun  +3"}), memo());
}

// A strength file of more lines than a memo edits well shows in the long view, read-only; its
// lines are printed and saved as they are, Copy takes what is selected, and Clear gives the
// editable memo back.
TEST_F(WitteWindow, ALongStrengthFileShowsReadOnlyAndClearGivesTheMemoBack) {
    std::vector<std::string> rows;
    std::string file;
    for (int i = 0; i < 120000; ++i) {
        rows.push_back("Strength " + std::to_string(i));
        file += rows.back() + "\r\n";
    }
    write("zeva/n.str", file);
    // Gives the undo further down something to bring back.
    w().Memo1->appendPlainText(QStringLiteral("before"));
    w().Todaysstrengths1->trigger();
    ui::PadHolder* holder = ui::PadHolder::of(*w().Memo1);
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->isLong());
    EXPECT_TRUE(holder->view()->isVisible());
    EXPECT_TRUE(holder->note()->text().contains(QStringLiteral("the Clear button")));
    EXPECT_EQ(rows, w().memoLines().items());

    platform_.printAnswers.push_back(true);
    w().PrintFormulae1->trigger();
    ASSERT_EQ(platform_.printed.size(), 1u);
    // Five empty lines and the header come before the rows.
    EXPECT_EQ(platform_.printed.back().lines.size(), 6u + rows.size());
    // Rows count from 0, so the last is 119999, indented by 21 spaces like the rest of the print.
    EXPECT_EQ(platform_.printed.back().lines.back().text, QString(21, QLatin1Char(' ')) + QStringLiteral("Strength 119999"));

    holder->view()->setSelection({1, 9}, {2, 3});
    w().Copy1Click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1\nStr"));

    // Ctrl+Z takes the replace back, as in a memo.
    QApplication::setActiveWindow(&w());
    // The long view gets the key itself, so it needs the focus, and the focus needs the active
    // window set just before.
    holder->view()->setFocus();
    QTest::keyClick(holder->view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(holder->isLong());
    EXPECT_EQ((Strings{"before"}), memo());

    // Loads the file again because the undo has left the long view; Clear is to be tried from
    // there.
    w().Todaysstrengths1->trigger();
    ASSERT_TRUE(holder->isLong());
    QTest::mouseClick(w().Button2, Qt::LeftButton);
    EXPECT_FALSE(holder->isLong());
    EXPECT_TRUE(w().Memo1->isVisible());
    EXPECT_TRUE(memo().empty());
    // Shows that the memo takes text again and that no row of the long file is left behind in it.
    w().Memo1->appendPlainText(QStringLiteral("typed"));
    EXPECT_EQ((Strings{"typed"}), memo());
}

TEST_F(WitteWindow, PadAndClearEmptyTheMemoAlike) {
    // The casts bring two different button classes to one type, which the braced list needs to
    // form a single range.
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(w().Button2), static_cast<QAbstractButton*>(w().SpeedButton3)}) {
        w().Memo1->appendPlainText(QStringLiteral("a line"));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(memo().empty());
        // Clearing can be undone, so a slip on either button does not lose the text.
        w().Memo1->undo();
        EXPECT_EQ((Strings{"a line"}), memo());
        // Empties the memo again so that the second button starts from the same state as the
        // first.
        ui::clearMemo(*w().Memo1);
    }
}

TEST_F(WitteWindow, ClosingOnlyHidesAndTheWindowComesBackIntact) {
    loadNatal("natal.chf");
    const Strings lines = memo();
    QTest::mouseClick(w().BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(w().isVisible());
    // Brought back after each way of closing; otherwise the next check would pass on a window that
    // was hidden already.
    w().bringToFront();
    EXPECT_TRUE(w().isVisible());
    QTest::mouseClick(w().SpeedButton6, Qt::LeftButton);
    EXPECT_FALSE(w().isVisible());
    w().bringToFront();
    w().Exit1->trigger();
    EXPECT_FALSE(w().isVisible());
    w().bringToFront();
    EXPECT_EQ(lines, memo());
    EXPECT_EQ(14u, w().TChart.size());
    EXPECT_TRUE(commandsEnabled());
}

TEST_F(WitteWindow, PrintsTheHeaderOfTheDialogsLastNamesAndTheMemoInItsFace) {
    // Cancelled (from the keyboard): nothing printed.
    w().activateWindow();
    // Ctrl+P is a menu shortcut and works only in the active window, so the test stops here if the
    // window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
    QTest::keyClick(w().Memo1, Qt::Key_P, Qt::ControlModifier);
    // The question was asked even though no job followed, which tells a cancelled print from a key
    // that did nothing.
    EXPECT_EQ(1, platform_.printAsked);
    EXPECT_TRUE(platform_.printed.empty());

    // Before any load, an empty memo: five empty lines and the header.
    const QString margin(21, QLatin1Char(' '));
    platform_.printAnswers.push_back(true);
    QTest::mouseClick(w().SpeedButton4, Qt::LeftButton);
    ASSERT_EQ(1u, platform_.printed.size());
    const auto& first = platform_.printed[0];
    ASSERT_EQ(6u, first.lines.size());
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(first.lines[i].text.isEmpty());
    // With nothing loaded the header takes the natal dialog's suggested name, r.chf, and leaves
    // the transit name empty.
    EXPECT_EQ(margin + "Data File : r.chf         Transit File : ", first.lines[5].text);
    EXPECT_TRUE(first.finished);

    // After a natal load the header names the dialogs' files, not today's chart.
    loadNatal("natal.chf");
    platform_.printAnswers.push_back(true);
    w().PrintFormulae1->trigger();
    ASSERT_EQ(2u, platform_.printed.size());
    const auto& second = platform_.printed[1];
    // Five empty lines, the header and the two memo lines of the load.
    ASSERT_EQ(8u, second.lines.size());
    EXPECT_EQ(margin + "Data File : " + QString::fromStdString(path("natal.chf")) +
                  "         Transit File : ",
              second.lines[5].text);
    // The header keeps the printer's own face; the memo's face is set only for the lines after it.
    EXPECT_NE(QStringLiteral("Courier New"), second.lines[5].fontFamily);
    EXPECT_EQ(margin + QString::fromStdString(platform_.date), second.lines[6].text);
    EXPECT_EQ(QStringLiteral("Courier New"), second.lines[6].fontFamily);
    EXPECT_EQ(-1, second.lines[6].pixelSize);  // the face only, in the printer's size

    write("tr.chf", chart(kToday));
    platform_.openAnswers.push_back(path("tr.chf"));
    w().OpenTransitProgressiondata1->trigger();
    platform_.printAnswers.push_back(true);
    w().PrintFormulae1->trigger();
    EXPECT_EQ(margin + "Data File : " + QString::fromStdString(path("natal.chf")) +
                  "         Transit File : " + QString::fromStdString(path("tr.chf")),
              platform_.printed[2].lines[5].text);
}

// A printer that fails at its seventh line, the first of the memo.
class FailingPrinter : public ui::ScriptedPlatform {
public:
    // The counts live in the printer because the caller owns the job and destroys it; the test
    // still reads them afterwards.
    class Job : public ui::PrintJob {
    public:
        explicit Job(FailingPrinter& printer) : printer_(printer) {}
        void setFont(const QFont&) override {}
        void writeLine(const QString&) override {
            // Counts before it compares, so the failing line is included and written stands at 7.
            if (++printer_.written == 7) throw ui::Error("Cannot print: out of paper");
        }
        void drawPage(const std::function<void(QPainter&, const QRectF&)>&) override {}
        void finish() override { ++printer_.finished; }

    private:
        FailingPrinter& printer_;
    };
    // Hands out a job at once, so no queued print answer is needed.
    std::unique_ptr<ui::PrintJob> print() override { return std::make_unique<Job>(*this); }
    int written = 0;
    int finished = 0;
};

TEST_F(WitteWindow, APrintingErrorIsShownAndTheJobEndsAllTheSame) {
    FailingPrinter printer;
    // A second window beside the fixture's, since the platform is fixed on construction. It is
    // declared after the printer and so is destroyed before it.
    TWitte window(printer, seam_);
    // Two lines would make eight with the five empty ones and the header. The error at "one" means
    // "two" is not written, and the count stays at 7.
    window.Memo1->appendPlainText(QStringLiteral("one\ntwo"));
    window.PrintFormulae1->trigger();
    EXPECT_EQ(7, printer.written);
    // Exactly one: the error must neither skip the end of the job nor end it twice.
    EXPECT_EQ(1, printer.finished);
    EXPECT_EQ((Strings{"Cannot print: out of paper"}), printer.errors);
}

TEST_F(WitteWindow, KwAndEphAskTheFrameForANewWindowEachClick) {
    QTest::mouseClick(w().SpeedButton1, Qt::LeftButton);
    // The second click must ask again and not reuse an earlier window, so the count reaches 2.
    QTest::mouseClick(w().SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(w().SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(2, seam_.keywordWindows);
    EXPECT_EQ(1, seam_.viewers);
}

TEST_F(WitteWindow, TheMemoCountsAsChangedUntilTheFrameHasSavedIt) {
    EXPECT_FALSE(w().memoModified());
    // The two lines the load writes are enough to count as a change; no typing is needed.
    loadNatal("natal.chf");
    EXPECT_TRUE(w().memoModified());
    EXPECT_EQ(2u, w().memoLines().size());
    // Only the mark is reset here; the next change of the memo is up to the window to notice.
    w().markMemoSaved();
    EXPECT_FALSE(w().memoModified());
}

}  // namespace
