// The dial window through its real widgets: creation, the dial controls, loading, pictures,
// the scratch pad and activation, on small files written by each test.
#include <QClipboard>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>

#include "support/window_test.h"
#include "ui/long_pad.h"
#include "ui/memo.h"

namespace {

using testsupport::crlf;

using testsupport::asp;
using testsupport::mp;

const std::string kSuMo = mp("SuMo", "15Ari23", "Sun", "Moon");
const std::string kSuMoMars = asp("15Ari40", "Con", "Mars");
const std::string kSuMe = mp("SuMe", "14Can40", "Sun", "Mercury");
const std::string kMoVe = mp("MoVe", "16Lib10", "Moon", "Venus");
const std::string kMoVeSat = asp("16Lib00", "Squ", "Saturn");
const std::string kMaJu = mp("MaJu", "15Cap30", "Mars", "Jupiter");

const std::array<std::string, 11> kTransits = {"16Ari00", "20Tau00", " 3Gem10", "10Can00",
                                               "25Leo00", " 1Vir00", "12Lib00", " 7Sco00",
                                               "22Sag00", "29Cap00", " 4Aqu00"};

class DialWindowTest : public testsupport::WindowTest {
protected:
    void writeSample() {
        write("transit.mxf", crlf({kSuMo, kSuMoMars, "", kSuMe, kMoVe, kMoVeSat, kMaJu}));
    }
    std::vector<std::string> results(TMDIChild* d) { return d->ListBox1Items->lines().items(); }
    std::vector<std::string> block(TMDIChild* d) { return d->ListBox2Items->lines().items(); }
    std::vector<std::string> pad(TMDIChild* d) { return d->padLines().items(); }
    // The pad lines written after the greeting (and after `from` more lines).
    std::vector<std::string> padAfter(TMDIChild* d, std::size_t from) {
        std::vector<std::string> all = pad(d);
        return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
    }
    void click(QListView* view, int row) {
        const QModelIndex index = view->model()->index(row, 0);
        view->setCurrentIndex(index);
        emit view->clicked(index);
    }
};

TEST_F(DialWindowTest, CreationLoadsTransitMxfAndListsAtZeroOnHarmonicFour) {
    writeSample();
    TMDIChild* d = newDial();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->caption(), QStringLiteral("Dial 1"));
    EXPECT_EQ(d->Label2->text(), QStringLiteral("transit.mxf"));
    EXPECT_EQ(d->SpinEdit1->value(), 4);
    EXPECT_EQ(state().Midp.hn, 4);
    EXPECT_EQ(state().Midp.degree, 0);
    EXPECT_EQ(block(d).size(), 7u);
    EXPECT_EQ(state().Midp.count(), 7);
    EXPECT_EQ(results(d), (std::vector<std::string>{" 0.00:Ari", " 0.00:Can", " 0.00:Lib",
                                                     " 0.00:Cap"}));
    EXPECT_EQ(d->Edit2->text(), QStringLiteral("0"));
    const std::vector<std::string> greeting = pad(d);
    ASSERT_GE(greeting.size(), 2u);
    EXPECT_EQ(greeting[greeting.size() - 2], std::string(30, '='));
    EXPECT_EQ(greeting.back(), "");
    EXPECT_TRUE(platform_.errors.empty());
}

TEST_F(DialWindowTest, CreationWithoutTransitMxfStillOpensTheWindow) {
    TMDIChild* d = newDial();
    ASSERT_NE(d, nullptr);
    ASSERT_FALSE(platform_.errors.empty());
    EXPECT_EQ(platform_.errors.front(), "Cannot open file transit.mxf");
    EXPECT_TRUE(block(d).empty());
    EXPECT_EQ(state().Midp.count(), 0);
    EXPECT_EQ(results(d).size(), 4u);
    EXPECT_EQ(d->Label2->text(), QStringLiteral("transit.mxf"));
    EXPECT_EQ(d->SpinEdit1->value(), 4);
    EXPECT_EQ(frame().MDIChildCount(), 1);
}

struct StepCase {
    const char* name;
    double startDegree;
    int startBar;
    QPushButton* TMDIChild::*button;
    double endDegree;
};

TEST_F(DialWindowTest, StepButtonsWrapOnceAndEndOnTheScrollBarsWholeDegree) {
    writeSample();
    TMDIChild* d = newDial();
    const StepCase cases[] = {
        {"+Degree", 15, 15, &TMDIChild::Button1, 16},
        {"+Degree wraps", 359, 359, &TMDIChild::Button1, 0},
        {"-Degree wraps", 0, 0, &TMDIChild::Button2, 359},
        {"+Sign wraps", 340, 340, &TMDIChild::Button3, 10},
        {"-Sign wraps", 10, 10, &TMDIChild::Button4, 340},
        {"-Degree", 10, 10, &TMDIChild::Button2, 9},
        {"+Degree from a fraction", 15.3833, 15, &TMDIChild::Button1, 16},
        {"+Degree from a half", 20.5, 20, &TMDIChild::Button1, 21},
    };
    for (const StepCase& c : cases) {
        d->setScrollBarPosition(c.startBar);
        state().Midp.degree = c.startDegree;
        (d->*c.button)->click();
        EXPECT_DOUBLE_EQ(state().Midp.degree, c.endDegree) << c.name;
        EXPECT_EQ(d->ScrollBar1->value(), static_cast<int>(c.endDegree)) << c.name;
        EXPECT_EQ(results(d).front(), dial::groupHeader(c.endDegree)) << c.name;
    }
}

TEST_F(DialWindowTest, AStepListsTwiceWhenTheScrollBarMoves) {
    writeSample();
    write("zeva/n.chf", testsupport::chart(kTransits));
    TMDIChild* d = newDial();
    // A chart whose Sun stands at 16 Aries: every listing at 16 writes its line to the pad.
    state().TChart.loadFromFile(path("zeva/n.chf"));
    state().ChFileSelected = true;
    d->setScrollBarPosition(15);
    const std::size_t before = pad(d).size();
    d->Button1->click();
    const std::string sunLine = "       |---------TranSun : 16Ari00";
    EXPECT_EQ(padAfter(d, before), (std::vector<std::string>{sunLine, sunLine}));
}

TEST_F(DialWindowTest, HarmonicSpinListsAtTheSamePositionAndStopsAtItsBounds) {
    writeSample();
    TMDIChild* d = newDial();
    d->setScrollBarPosition(200);
    d->SpinEdit1->setValue(5);
    EXPECT_EQ(state().Midp.hn, 5);
    EXPECT_EQ(results(d).size(), 5u);
    EXPECT_EQ(results(d).front(), "20.00:Lib");
    d->SpinEdit1->setValue(40);
    EXPECT_EQ(d->SpinEdit1->value(), 32);
    d->SpinEdit1->stepBy(5);
    EXPECT_EQ(d->SpinEdit1->value(), 32);
    d->SpinEdit1->setValue(0);
    EXPECT_EQ(d->SpinEdit1->value(), 1);
    EXPECT_EQ(state().Midp.hn, 1);
}

TEST_F(DialWindowTest, ResetReturnsToZeroAndEmptiesTheMidpointList) {
    writeSample();
    TMDIChild* d = newDial();
    d->setScrollBarPosition(100);
    d->SpinEdit1->setValue(8);
    state().Midp.hn = 3;  // as another dial may have left it
    d->Button5->click();
    EXPECT_EQ(state().Midp.degree, 0);
    EXPECT_EQ(state().Midp.hn, 8);
    EXPECT_EQ(d->ScrollBar1->value(), 0);
    EXPECT_EQ(results(d).size(), 8u);
    EXPECT_TRUE(block(d).empty());
}

TEST_F(DialWindowTest, ScrollingTo360IsNotTheListingAt0) {
    write("transit.mxf", crlf({mp("AAAA", "29Pis36", "Sun", "Moon"), mp("BBBB", " 0Ari18", "Mars", "Node")}));
    TMDIChild* d = newDial();
    d->SpinEdit1->setValue(1);
    d->ScrollBar1->setValue(360);
    EXPECT_EQ(results(d), (std::vector<std::string>{" 0.00:Ari", mp("AAAA", "29Pis36", "Sun", "Moon")}));
    d->ScrollBar1->setValue(0);
    EXPECT_EQ(results(d), (std::vector<std::string>{" 0.00:Ari", mp("BBBB", " 0Ari18", "Mars", "Node")}));
    d->ScrollBar1->setValue(400);
    EXPECT_EQ(d->ScrollBar1->value(), 360);
}

TEST_F(DialWindowTest, OpenDialogSettingsAndCancelChangesNothing) {
    writeSample();
    TMDIChild* d = newDial();
    state().TChart = dial::TTransit{"kept"};
    const auto padBefore = pad(d);
    d->Open1->trigger();
    ASSERT_EQ(platform_.openAsked.size(), 1u);
    const ui::FileDialog& asked = platform_.openAsked.front();
    EXPECT_EQ(asked.title, "Open Midpoint data, chart data.");
    EXPECT_EQ(asked.filter,
              "Midpoint Aspect Data|*.mxf|Midpoint List|*.m|Chart Files|*.chf|Aspect Data|*.txt");
    EXPECT_EQ(asked.defaultExt, "mxf");
    EXPECT_EQ(asked.initialName, "r.mxf");
    EXPECT_EQ(state().TChart, dial::TTransit{"kept"});
    EXPECT_EQ(pad(d), padBefore);
}

TEST_F(DialWindowTest, OpeningAChartFileSelectsItWithoutRelisting) {
    writeSample();
    write("natal.chf", testsupport::chart(kTransits));
    TMDIChild* d = newDial();
    const auto resultsBefore = results(d);
    platform_.openAnswers.push_back(path("natal.chf"));
    d->Open1->trigger();
    EXPECT_TRUE(state().ChFileSelected);
    EXPECT_EQ(state().TChart.count(), 14);
    EXPECT_EQ(state().trFile, path("natal.chf"));
    EXPECT_EQ(d->Label6->text().toStdString(), path("natal.chf"));
    EXPECT_EQ(d->Label2->text(), QStringLiteral("transit.mxf"));
    EXPECT_EQ(pad(d).back(), "Transit file is : " + path("natal.chf"));
    EXPECT_EQ(results(d), resultsBefore);
}

TEST_F(DialWindowTest, OpeningAMidpointFileLoadsTheDefaultChartAndListsAtZero) {
    writeSample();
    write("zeva/n.chf", testsupport::chart(kTransits));
    write("other.mxf", crlf({kMoVe, kMoVeSat}));
    TMDIChild* d = newDial();
    d->SpinEdit1->setValue(1);
    d->setScrollBarPosition(50);
    const std::size_t before = pad(d).size();
    platform_.openAnswers.push_back(path("other.mxf"));
    d->Open1->trigger();
    EXPECT_EQ(state().trFile, "n.chf");
    EXPECT_TRUE(state().ChFileSelected);
    EXPECT_EQ(d->Label2->text().toStdString(), path("other.mxf"));
    EXPECT_EQ(d->caption().toStdString(), "-" + path("other.mxf"));
    EXPECT_EQ(block(d), (std::vector<std::string>{kMoVe, kMoVeSat}));
    EXPECT_EQ(state().Midp.degree, 0);
    EXPECT_EQ(state().Midp.hn, 1);
    EXPECT_EQ(d->ScrollBar1->value(), 50);  // the scroll bar is not moved
    EXPECT_EQ(padAfter(d, before),
              (std::vector<std::string>{platform_.date, "Midpoint data for :" + path("other.mxf"),
                                        "Transit file is : n.chf"}));
}

TEST_F(DialWindowTest, AnOpenedMidpointFileIsShownFromItsFirstLine) {
    writeSample();
    write("zeva/n.chf", testsupport::chart(kTransits));
    auto numbered = [](const std::string& label) {
        std::string text;
        for (int i = 0; i < 1000; ++i) text += mp(label, "15Ari23", "Sun", std::to_string(i)) + "\r\n";
        return text;
    };
    write("old.mxf", numbered("Old "));
    write("new.mxf", numbered("New "));
    TMDIChild* d = newDial();
    platform_.openAnswers.push_back(path("old.mxf"));
    d->Open1->trigger();
    QApplication::processEvents();
    const QModelIndex line200 = d->ListBox2Items->index(200);
    d->ListBox2->scrollTo(line200, QAbstractItemView::PositionAtTop);
    ASSERT_EQ(d->ListBox2->indexAt(QPoint(2, 2)).row(), 200);

    platform_.openAnswers.push_back(path("new.mxf"));
    d->Open1->trigger();
    QApplication::processEvents();
    EXPECT_EQ(d->ListBox2->indexAt(QPoint(2, 2)).data().toString().toStdString(),
              mp("New ", "15Ari23", "Sun", "0"));
    EXPECT_EQ(d->ListBox2->verticalScrollBar()->value(), 0);
}

TEST_F(DialWindowTest, OpenFailuresStopWhereTheySay) {
    writeSample();
    TMDIChild* d = newDial();
    const auto padBefore = pad(d);

    // No default chart: nothing of the midpoint file is taken.
    write("other.mxf", crlf({kMoVe}));
    platform_.openAnswers.push_back(path("other.mxf"));
    d->Open1->trigger();
    EXPECT_EQ(platform_.errors.back(), "Cannot open file " + path("zeva/n.chf"));
    EXPECT_EQ(d->Label2->text(), QStringLiteral("transit.mxf"));
    EXPECT_EQ(d->caption(), QStringLiteral("Dial 1"));
    EXPECT_EQ(pad(d), padBefore);
    EXPECT_TRUE(state().TChart.empty());

    // A chart file that cannot be read leaves the chart empty and the flag as it was.
    platform_.openAnswers.push_back(path("missing.chf"));
    d->Open1->trigger();
    EXPECT_EQ(platform_.errors.back(), "Cannot open file " + path("missing.chf"));
    EXPECT_FALSE(state().ChFileSelected);

    // A midpoint file that cannot be read: the chart, names and pad lines are already changed,
    // the lists keep what they held.
    write("zeva/n.chf", testsupport::chart(kTransits));
    platform_.openAnswers.push_back(path("gone.mxf"));
    d->Open1->trigger();
    EXPECT_EQ(platform_.errors.back(), "Cannot open file " + path("gone.mxf"));
    EXPECT_EQ(state().trFile, "n.chf");
    EXPECT_EQ(d->Label2->text().toStdString(), path("gone.mxf"));
    EXPECT_EQ(pad(d).back(), "Midpoint data for :" + path("gone.mxf"));
    EXPECT_EQ(block(d).size(), 7u);
    EXPECT_EQ(state().Midp.count(), 7);
}

TEST_F(DialWindowTest, ClickingTheListingShowsBlocks) {
    const std::string dup = mp("SuMo", "15Ari23", "Sun", "Moon");
    write("transit.mxf", crlf({dup, "first aspect", kSuMe, dup, "second aspect", "", kMaJu,
                              "last aspect"}));
    TMDIChild* d = newDial();
    d->setScrollBarPosition(15);
    ASSERT_EQ(results(d), (std::vector<std::string>{"15.00:Ari", dup, dup, "15.00:Can", kSuMe,
                                                     "15.00:Lib", "15.00:Cap"}));
    click(d->ListBox1, 1);  // a line that occurs twice: the later block
    EXPECT_EQ(block(d), (std::vector<std::string>{dup, "second aspect", ""}));
    click(d->ListBox1, 0);  // the header row: Midp from row 0 up to the next midpoint line
    EXPECT_EQ(block(d), (std::vector<std::string>{dup, "first aspect"}));
    click(d->ListBox1, 4);  // a midpoint found at another row of Midp
    EXPECT_EQ(block(d), (std::vector<std::string>{kSuMe}));
    click(d->ListBox1, 3);  // a header in the middle: Midp from the same row number on
    EXPECT_EQ(block(d), (std::vector<std::string>{dup, "second aspect", ""}));

    d->SpinEdit1->setValue(1);
    d->setScrollBarPosition(286);
    ASSERT_EQ(results(d), (std::vector<std::string>{"16.00:Cap", kMaJu}));
    click(d->ListBox1, 1);  // the last midpoint: it and all lines after it
    EXPECT_EQ(block(d), (std::vector<std::string>{kMaJu, "last aspect"}));
}

TEST_F(DialWindowTest, TheKeyboardWalksTheGroupingsAndWritesPictures) {
    writeSample();
    TMDIChild* d = newDial();
    d->setScrollBarPosition(15);
    frame().activateWindow();
    QApplication::setActiveWindow(&frame());
    d->ListBox1->setFocus();
    d->ListBox1->setCurrentIndex(d->ListBox1Items->index(0));
    ASSERT_TRUE(d->ListBox1->hasFocus());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(d->ListBox1, &down);
    EXPECT_EQ(block(d), (std::vector<std::string>{kSuMo, kSuMoMars, ""}));

    const std::size_t before = pad(d).size();
    d->ListBox2->setFocus();
    d->ListBox2->setCurrentIndex(d->ListBox2Items->index(1));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(d->ListBox2, &enter);
    EXPECT_EQ(padAfter(d, before), (std::vector<std::string>{"       |----------NMars"}));
}

// Tab leaves the pad for the next control and changes nothing in it; Tab from the step buttons
// reaches the scroll bar, whose arrow keys move the dial a degree at a time.
TEST_F(DialWindowTest, TabLeavesThePadAndReachesTheScrollBar) {
    writeSample();
    TMDIChild* d = newDial();
    QApplication::setActiveWindow(&frame());
    d->Memo1->setFocus();
    ASSERT_TRUE(d->Memo1->hasFocus());
    const QString text = d->Memo1->toPlainText();
    QTest::keyClick(d->Memo1, Qt::Key_Tab);
    EXPECT_FALSE(d->Memo1->hasFocus());
    EXPECT_EQ(d->Memo1->toPlainText(), text);
    EXPECT_FALSE(ui::memoModified(*d->Memo1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(d->Memo1->hasFocus());

    d->Button5->setFocus();
    for (int presses = 0; presses < 10 && !d->ScrollBar1->hasFocus(); ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(d->ScrollBar1->hasFocus());
    EXPECT_TRUE(d->ScrollBarFocus->isVisible());  // the style draws no focus of its own there
    QTest::keyClick(d->ScrollBar1, Qt::Key_Right);
    QTest::keyClick(d->ScrollBar1, Qt::Key_Right);
    EXPECT_EQ(d->ScrollBar1->value(), 2);
    EXPECT_EQ(state().Midp.degree, 2);
    QTest::keyClick(d->ScrollBar1, Qt::Key_Left);
    EXPECT_EQ(state().Midp.degree, 1);
    EXPECT_EQ(results(d).front(), " 1.00:Ari");
    QTest::keyClick(d->ScrollBar1, Qt::Key_PageDown);  // ten degrees on
    EXPECT_EQ(state().Midp.degree, 11);
    QTest::keyClick(d->ScrollBar1, Qt::Key_Tab);
    EXPECT_FALSE(d->ScrollBar1->hasFocus());
    EXPECT_FALSE(d->ScrollBarFocus->isVisible());
}

// Whatever place the user scrolled the pad to, what a command writes there shows.
TEST_F(DialWindowTest, ThePadShowsTheLinesACommandAppends) {
    writeSample();
    TMDIChild* d = newDial();
    ui::Lines many;
    for (int i = 0; i < 300; ++i) many.add("line " + std::to_string(i));
    d->setPadLines(many);
    QApplication::processEvents();
    QPlainTextEdit* memo = d->Memo1;
    auto lastLineShown = [memo] {
        const QPoint bottom(4, memo->viewport()->height() - 4);
        return memo->cursorForPosition(bottom).blockNumber() == memo->blockCount() - 1;
    };
    ASSERT_GT(memo->verticalScrollBar()->maximum(), 0);

    struct Case {
        const char* scrolledTo;
        int vertical;
    };
    for (const Case& c : {Case{"the top", 0}, Case{"the middle", 150}}) {
        SCOPED_TRACE(c.scrolledTo);
        memo->verticalScrollBar()->setValue(c.vertical);
        memo->horizontalScrollBar()->setValue(memo->horizontalScrollBar()->maximum());
        ASSERT_FALSE(lastLineShown());
        // A block line clicked in the midpoint list writes its picture.
        d->setScrollBarPosition(15);
        click(d->ListBox1, 0);
        const QRect line = d->ListBox2->visualRect(d->ListBox2Items->index(1));
        QTest::mouseClick(d->ListBox2->viewport(), Qt::LeftButton, {}, line.center());
        QApplication::processEvents();
        EXPECT_EQ(pad(d).back(), "       |----------NMars");
        EXPECT_TRUE(lastLineShown());
        EXPECT_EQ(memo->horizontalScrollBar()->value(), 0);
    }
}

// An output of more lines than a memo edits well (a tree's dates over many years) shows in
// the long view, read-only with a note, at its end; the pad's commands act on it: a further
// append, Save (the bytes a short pad of these lines saves), Print, the question on close, and
// Clear, which gives the editable pad back.
TEST_F(DialWindowTest, ThePadShowsALongOutputReadOnlyAndKeepsItsCommands) {
    writeSample();
    TMDIChild* d = newDial();
    QApplication::setActiveWindow(&frame());
    const ui::Lines greeting = d->padLines();
    ui::Lines dates;
    for (int i = 0; i < 150000; ++i) dates.add(std::to_string(1 + i % 28) + ".1." + std::to_string(i) + " Sun");
    d->appendPad(dates);
    QApplication::processEvents();
    ui::PadHolder* holder = ui::PadHolder::of(*d->Memo1);
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->isLong());
    ui::LongPadView* view = holder->view();
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(d->Memo1->isVisible());
    EXPECT_TRUE(holder->note()->isVisible());
    EXPECT_TRUE(holder->note()->text().contains(QStringLiteral("150,0")));
    EXPECT_TRUE(holder->note()->text().contains(QStringLiteral("read-only")));
    EXPECT_EQ(view->font(), d->Memo1->font());
    EXPECT_FALSE(d->Cut1->isEnabled());
    EXPECT_FALSE(d->Paste1->isEnabled());
    EXPECT_TRUE(d->Copy1->isEnabled());
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    EXPECT_GT(view->firstVisibleLine(), dates.size() - 100) << "the last lines show";

    d->appendPad("Hits by Transit Sun 3");
    EXPECT_EQ(pad(d).back(), "Hits by Transit Sun 3");
    EXPECT_EQ(pad(d).size(), greeting.size() + dates.size() + 1);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());

    std::string expected;
    for (std::string_view line : greeting) expected.append(line).append("\r\n");
    for (std::string_view line : dates) expected.append(line).append("\r\n");
    expected += "Hits by Transit Sun 3\r\n";
    platform_.saveAnswers.push_back(path("long.txt"));
    d->Close1->trigger();
    std::ifstream in(path("long.txt"), std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(saved == expected) << saved.size() << " bytes saved, " << expected.size() << " expected";
    EXPECT_FALSE(ui::memoModified(*d->Memo1));

    platform_.printAnswers.push_back(true);
    frame().Print1Click();
    ASSERT_EQ(platform_.printed.size(), 1u);
    const auto& printed = platform_.printed.back().lines;
    ASSERT_EQ(printed.size(), 6 + greeting.size() + dates.size() + 1);
    EXPECT_EQ(printed.back().text, QString(21, QLatin1Char(' ')) + QStringLiteral("Hits by Transit Sun 3"));

    // Ctrl+C copies what Shift+keys selected; Ctrl+Z takes back the last append.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), ui::showText(dates[dates.size() - 1]) + QChar(u'\n'));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pad(d).size(), greeting.size() + dates.size());
    EXPECT_TRUE(ui::memoModified(*d->Memo1));
    platform_.saveChangesAnswers.push_back(ui::Platform::SaveChanges::Cancel);
    EXPECT_FALSE(d->confirmClose());
    EXPECT_EQ(platform_.saveChangesAsked.back(), "Save changes to the scratch pad of Dial 1?");

    // Clear: the editable pad again, and a short output goes into it as ever.
    d->ClearScPad1->trigger();
    EXPECT_FALSE(holder->isLong());
    EXPECT_TRUE(d->Memo1->isVisible());
    EXPECT_FALSE(d->Memo1->isReadOnly());
    EXPECT_FALSE(holder->note()->isVisible());
    EXPECT_TRUE(pad(d).empty());
    EXPECT_TRUE(d->Cut1->isEnabled());
    EXPECT_TRUE(d->Paste1->isEnabled());
    d->appendPad("short");
    EXPECT_EQ(pad(d), std::vector<std::string>{"short"});
    EXPECT_EQ(d->Memo1->toPlainText(), QStringLiteral("short"));
}

// Only a click, or the user's own key press, chooses the block: the focus coming back to the
// groupings after a listing (from another control, by Tab, from a dialog) makes a row current
// without the user, and the block chosen stays.
TEST_F(DialWindowTest, TheFocusComingBackLeavesTheChosenBlock) {
    writeSample();
    TMDIChild* d = newDial();
    frame().activateWindow();
    QApplication::setActiveWindow(&frame());
    d->setScrollBarPosition(15);
    click(d->ListBox1, 3);  // SuMe, not the first block of the file
    const std::vector<std::string> chosen = block(d);
    ASSERT_EQ(chosen, (std::vector<std::string>{kSuMe}));

    for (int step = 0; step < 3; ++step) {
        d->Memo1->setFocus();
        d->Button1->click();  // a listing resets the groupings and their current row
        d->Button2->click();
        d->ListBox1->setFocus(step == 0 ? Qt::TabFocusReason
                              : step == 1 ? Qt::ActiveWindowFocusReason
                                          : Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(d->ListBox1->hasFocus());
        EXPECT_TRUE(d->ListBox1->currentIndex().isValid()) << "Qt made no row current";
        EXPECT_EQ(block(d), chosen) << step;
    }
    d->FormActivate();  // the activation step relists too
    d->ListBox1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(block(d), chosen);
}

TEST_F(DialWindowTest, ClickingARowBeyondTheMidpointListReportsTheIndexError) {
    write("transit.mxf", crlf({kSuMo}));
    TMDIChild* d = newDial();
    click(d->ListBox1, 3);  // the fourth header; Midp has one line
    EXPECT_EQ(platform_.errors.back(), "List index out of bounds");
    EXPECT_TRUE(block(d).empty());
}

TEST_F(DialWindowTest, ClickingBlockLinesWritesBothKindsOfPicture) {
    write("transit.mxf", crlf({kSuMo, kSuMoMars, "Midpoint       15Ari40 Con", mp("SuMe", "14Can40", "Sun", "")}));
    TMDIChild* d = newDial();
    const std::size_t before = pad(d).size();
    for (int row = 0; row < 4; ++row) click(d->ListBox2, row);
    EXPECT_EQ(padAfter(d, before),
              (std::vector<std::string>{"Sun    |Moon", "       |----------NMars",
                                        "       |----------N", "Sun    |"}));
}

TEST_F(DialWindowTest, SaveWritesThePadAndCancelLeavesTheOldFile) {
    writeSample();
    TMDIChild* d = newDial();
    d->ClearScPad1->trigger();
    d->appendPad("Sun    |Moon");
    d->appendPad("second");
    platform_.saveAnswers.push_back(path("pictures.txt"));
    d->Close1->trigger();
    EXPECT_EQ(platform_.saveAsked.back().title, "Save Planetary Pictures");
    EXPECT_TRUE(platform_.saveAsked.back().filter.empty());
    std::ifstream in(path("pictures.txt"), std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, "Sun    |Moon\r\nsecond\r\n");

    d->appendPad("third");
    d->Close1->trigger();  // no answer queued: cancelled
    std::ifstream again(path("pictures.txt"), std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, saved);

    platform_.saveAnswers.push_back(path("no/such/folder/x.txt"));
    d->Close1->trigger();
    EXPECT_EQ(platform_.errors.back(), "Cannot create file " + path("no/such/folder/x.txt"));
}

TEST_F(DialWindowTest, AShortChartStopsTheListingAndKeepsTheOldCount) {
    writeSample();
    TMDIChild* d = newDial();
    d->setScrollBarPosition(15);
    ASSERT_EQ(d->Edit2->text(), QStringLiteral("2"));
    state().TChart = dial::TTransit{"h1", "h2", "h3", "Sun : 15Ari00"};
    state().ChFileSelected = true;
    d->Button1->click();  // to 16: the listing meets the missing Moon line
    EXPECT_EQ(platform_.errors.back(), "List index out of bounds");
    EXPECT_EQ(d->Edit2->text(), QStringLiteral("2"));
    EXPECT_EQ(state().Npoint, 2);
    ASSERT_FALSE(results(d).empty());
    EXPECT_EQ(results(d).front(), "16.00:Ari");
}

TEST_F(DialWindowTest, ActivatingADialBringsItsMidpointsBackAtTheLastPosition) {
    writeSample();
    write("other.mxf", crlf({mp("XXXX", "10Ari00", "Pluto", "Node")}));
    write("zeva/n.chf", testsupport::chart(kTransits));
    TMDIChild* first = newDial();
    platform_.openAnswers.push_back(path("other.mxf"));
    first->Open1->trigger();
    QMdiSubWindow* firstSub = frame().mdiArea()->currentSubWindow();

    TMDIChild* second = newDial();
    ASSERT_NE(second, first);
    EXPECT_EQ(state().Midp.count(), 7);  // the new dial's transit.mxf
    second->SpinEdit1->setValue(2);
    second->setScrollBarPosition(10);

    frame().mdiArea()->setActiveSubWindow(firstSub);
    EXPECT_EQ(state().Midp.count(), 1);
    EXPECT_EQ(state().Midp.degree, 10);
    EXPECT_EQ(state().Midp.hn, 2);  // whatever the first window's spin edit shows
    EXPECT_EQ(first->SpinEdit1->value(), 4);
    EXPECT_EQ(results(first), (std::vector<std::string>{"10.00:Ari", mp("XXXX", "10Ari00", "Pluto", "Node"),
                                                         "10.00:Lib"}));
}

TEST_F(DialWindowTest, ActivationReportsAMidpointFileThatIsGone) {
    writeSample();
    TMDIChild* first = newDial();
    QMdiSubWindow* firstSub = frame().mdiArea()->currentSubWindow();
    newDial();
    QFile::remove(QString::fromStdString(path("transit.mxf")));
    const int linesBefore = state().Midp.count();
    frame().mdiArea()->setActiveSubWindow(firstSub);
    EXPECT_EQ(platform_.errors.back(), "Cannot open file transit.mxf");
    EXPECT_EQ(state().Midp.count(), linesBefore);
    EXPECT_NE(first, nullptr);
}

}  // namespace
