// The pair finder's factor boxes as the user types into them: the text typed is the text the
// searches use, whichever way the typing ends, and a choice from the list sets the item's text.
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "ephemeris/ephemeris_fixtures.h"
#include "support/window_test.h"

namespace {

using testsupport::crlf;
using testsupport::mp;
namespace fx = ephemeris::testing;

// The Sun and Moon's midpoint at 21Cap20 (291.33), where the daily file's Sun stands on 12 January.
const std::string kSuMo = mp("SuMo", "21Cap20", "Sun", "Moon");

std::string dailyFile() {
    std::string text;
    for (std::string_view line : fx::sunJanuary(1999)) text += std::string(line) + "\r\n";
    return text;
}

class DialPairsTest : public testsupport::WindowTest {
protected:
    TMDIChild* dial() {
        write("transit.mxf", crlf({kSuMo}));
        write("daily.txt", dailyFile());
        TMDIChild* d = newDial();
        platform_.openAnswers.push_back(path("daily.txt"));
        d->Loaddailypositions1->trigger();
        d->ClearScPad1Click();
        QApplication::setActiveWindow(&frame());
        return d;
    }
    // Types text into a factor box as the user does: the focus in its text, all of it selected.
    static void type(QComboBox* box, const QString& text) {
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
    }
    std::vector<std::string> pad(TMDIChild* d) { return d->padLines().items(); }
};

TEST_F(DialPairsTest, TypedTextStaysAsTypedWhicheverWayTheTypingEnds) {
    enum class End { Return, Enter, Tab, ClickOnFind };
    const struct {
        End end;
        const char* name;
    } cases[] = {{End::Return, "Return"}, {End::Enter, "Enter"}, {End::Tab, "Tab"},
                 {End::ClickOnFind, "a click on Find"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMDIChild* d = dial();
        // "Moon" chosen in P2, "sun" typed in P1: no midpoint line holds "sun", so the dial stays.
        d->ComBox2->setCurrentIndex(2);
        type(d->ComBox1, QStringLiteral("sun"));
        ASSERT_TRUE(d->ComBox1->lineEdit()->hasFocus());
        switch (c.end) {
        case End::Return: QTest::keyClick(d->ComBox1->lineEdit(), Qt::Key_Return); break;
        case End::Enter: QTest::keyClick(d->ComBox1->lineEdit(), Qt::Key_Enter); break;
        case End::Tab: QTest::keyClick(d->ComBox1->lineEdit(), Qt::Key_Tab); break;
        case End::ClickOnFind: QTest::mouseClick(d->BitBtn1, Qt::LeftButton); break;
        }
        QApplication::processEvents();
        EXPECT_EQ(d->ComBox1->currentText().toStdString(), "sun");
        EXPECT_EQ(d->ComBox1->count(), 14);
        EXPECT_EQ(state().Midp.degree, 0);
        EXPECT_EQ(d->ScrollBar1->value(), 0);
        EXPECT_TRUE(pad(d).empty());
        frame_.reset();  // a fresh frame and dial state for the next case
        QApplication::processEvents();
    }
}

TEST_F(DialPairsTest, FindAndSearchDatesReportNothingForATypedNameThatIsNoPlanetsName) {
    TMDIChild* d = dial();
    d->ScrollBar1->setValue(291);  // the Sun of 11 to 13 January
    d->ClearScPad1Click();
    type(d->ComBox1, QStringLiteral("sun"));
    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    d->Searchdates1->trigger();
    EXPECT_EQ(d->ComBox1->currentText().toStdString(), "sun");
    EXPECT_TRUE(pad(d).empty());

    // Typed as the item is spelt, the same search reports the Sun's days.
    type(d->ComBox1, QStringLiteral("Sun"));
    QTest::keyClick(d->ComBox1->lineEdit(), Qt::Key_Return);
    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(pad(d), (std::vector<std::string>{" 1/11/99 Sun", " 1/12/99 Sun", " 1/13/99 Sun"}));
}

TEST_F(DialPairsTest, AChoiceFromTheListSetsTheItemsText) {
    TMDIChild* d = dial();
    // With the keys: Down steps from the empty item to "Sun".
    d->ComBox1->setFocus();
    QTest::keyClick(d->ComBox1->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(d->ComBox1->currentText().toStdString(), "Sun");
    // With the mouse, from the open list: "Moon" in P2 puts the dial on the pair, rounded.
    d->ComBox2->showPopup();
    QListView* list = qobject_cast<QListView*>(d->ComBox2->view());
    ASSERT_NE(list, nullptr);
    const QRect moon = list->visualRect(d->ComBox2->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, moon.center());
    QTRY_VERIFY(!list->isVisible());
    EXPECT_EQ(d->ComBox2->currentText().toStdString(), "Moon");
    EXPECT_EQ(state().Midp.degree, 291);
    EXPECT_EQ(d->ScrollBar1->value(), 291);
}

}  // namespace
