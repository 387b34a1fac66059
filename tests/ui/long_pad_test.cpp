#include "ui/long_pad.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "ui/memo.h"
#include "ui/platform.h"

namespace ui {
namespace {

int argc = 1;
char arg0[] = "long_pad_test";
char* argv[] = {arg0, nullptr};

// A window with a plain memo beside a held one that goes long at `longLines` lines.
struct Pads {
    explicit Pads(std::size_t longLines) {
        auto* layout = new QVBoxLayout(&window);
        plain = new QPlainTextEdit(&window);
        held = new QPlainTextEdit(&window);
        held->setTabChangesFocus(true);
        holder = new PadHolder(held, QStringLiteral("Clear"), &window, longLines);
        after = new QLineEdit(&window);
        layout->addWidget(plain);
        layout->addWidget(holder);
        layout->addWidget(after);
        window.resize(400, 500);
        window.show();
        QApplication::processEvents();
    }
    QApplication application{argc, argv};
    QWidget window;
    QPlainTextEdit* plain;
    QPlainTextEdit* held;
    PadHolder* holder;
    QLineEdit* after;
};

Lines numbered(int count, const std::string& stem = "line ") {
    Lines lines;
    for (int i = 0; i < count; ++i) lines.add(stem + std::to_string(i));
    return lines;
}

// The long view keeps the bytes the memo would have saved for the same program edits, odd
// lines included: Latin-1 saved as UTF-8, CRs, paragraph and frame marks that break a line in
// the memo, a CR before the line end that makes one line end with it.
TEST(LongPad, SavesTheBytesTheMemoWouldSave) {
    const std::vector<std::string> odd = {
        "plain\twith a tab", "caf\xe9 in Latin-1", "caf\xc3\xa9 in UTF-8",
        "no-break\xc2\xa0space", "a\rb", "ends in CR\r", "c\r\nd", "two\r\r",
        "para\xe2\x80\xa9mark", "line\xe2\x80\xa8sep", "frame\xef\xb7\x90mark",
        std::string("nul\0byte", 8), "", "\x01\x1f controls", "last\r"};
    struct Case {
        const char* name;
        const char* start;
    };
    for (const Case& c : {Case{"after a start text", "start"}, Case{"into an empty memo", ""}}) {
        SCOPED_TRACE(c.name);
        Pads pads(3);
        startMemo(*pads.plain, c.start);
        startMemo(*pads.held, c.start);
        Lines edit;
        for (const std::string& line : odd) edit.add(line);
        for (QPlainTextEdit* memo : {pads.plain, pads.held}) {
            appendLinesToMemo(*memo, edit, 0, edit.size());
            appendLinesToMemo(*memo, edit, 2, 6);  // a part of a list, the pad already long
            appendToMemo(*memo, QStringLiteral("text\rwith\u2029marks\nand\r\nends"));
        }
        ASSERT_TRUE(pads.holder->isLong());
        EXPECT_EQ(memoByteLines(*pads.plain).items(), memoByteLines(*pads.held).items());
        EXPECT_EQ(memoLines(*pads.plain), memoLines(*pads.held));
    }
    // A long text given whole, as a replace.
    Pads pads(3);
    Lines edit;
    for (const std::string& line : odd) edit.add(line);
    replaceMemoLines(*pads.plain, edit);
    replaceMemoLines(*pads.held, edit);
    ASSERT_TRUE(pads.holder->isLong());
    EXPECT_EQ(memoByteLines(*pads.plain).items(), memoByteLines(*pads.held).items());
}

// Keys and the mouse select in the long view as in a memo; Ctrl+C copies the selection, with
// the line ends between lines; Ctrl+A selects all; Tab leaves the view.
TEST(LongPad, SelectsWithKeysAndMouseAndCopies) {
    Pads pads(10);
    startMemo(*pads.held, "");
    appendLinesToMemo(*pads.held, numbered(50), 0, 50);
    ASSERT_TRUE(pads.holder->isLong());
    LongPadView* view = pads.holder->view();
    ASSERT_TRUE(view->isVisible());
    EXPECT_FALSE(pads.held->isVisible());
    QApplication::setActiveWindow(&pads.window);
    view->setFocus();

    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->firstVisibleLine(), 0u);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ne 0\nline 1"));
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(view->selectedText(), QStringLiteral("ne 0\nline "));

    // A click on the third line shown, then a Shift+click on the fifth: from one to the other.
    const int h = view->lineHeight();
    const int x = 4 + view->fontMetrics().horizontalAdvance(QStringLiteral("li"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(x + 1, 4 + 2 * h + h / 2));
    EXPECT_FALSE(view->hasSelection());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(x + 1, 4 + 4 * h + h / 2));
    copyMemo(*pads.held);  // the window's Copy command
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ne 2\nline 3\nli"));

    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->selectedText().count(QChar(u'\n')), 49);
    EXPECT_TRUE(view->selectedText().endsWith(QStringLiteral("line 49")));

    // Page Down scrolls; Tab moves on to the next control, the pad unchanged.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_GT(view->firstVisibleLine(), 0u);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(pads.after->hasFocus());
    EXPECT_EQ(memoByteLines(*pads.held), numbered(50));
}

// Ctrl+Z takes back program edits of a long pad one by one, the last one back to the memo as
// it was; the modified flag follows the saves; a clear gives the editable memo, and Ctrl+Z
// there brings the long pad back.
TEST(LongPad, UndoClearAndTheModifiedFlag) {
    Pads pads(10);
    startMemo(*pads.held, "greeting");
    QApplication::setActiveWindow(&pads.window);
    pads.held->setFocus();
    appendLinesToMemo(*pads.held, numbered(20), 0, 20);
    ASSERT_TRUE(pads.holder->isLong());
    LongPadView* view = pads.holder->view();
    EXPECT_TRUE(view->hasFocus());
    EXPECT_TRUE(pads.holder->note()->text().contains(QStringLiteral("21 lines")));
    EXPECT_TRUE(memoModified(*pads.held));
    markMemoSaved(*pads.held);
    EXPECT_FALSE(memoModified(*pads.held));

    appendLinesToMemo(*pads.held, numbered(3, "more "), 0, 3);
    EXPECT_EQ(memoByteLines(*pads.held).size(), 24u);
    // At the end after the append, left edge shown.
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    EXPECT_TRUE(memoModified(*pads.held));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memoByteLines(*pads.held).size(), 21u);
    EXPECT_FALSE(memoModified(*pads.held)) << "back to what was saved";

    // Clear: the memo again, empty and editable; Ctrl+Z brings the long pad back.
    clearMemo(*pads.held);
    EXPECT_FALSE(pads.holder->isLong());
    EXPECT_TRUE(pads.held->isVisible());
    EXPECT_FALSE(pads.held->isReadOnly());
    EXPECT_TRUE(memoLines(*pads.held).isEmpty());
    EXPECT_TRUE(memoModified(*pads.held));
    pads.held->setFocus();
    QTest::keyClicks(pads.held, "typed");
    QTest::keyClick(pads.held, Qt::Key_Z, Qt::ControlModifier);  // the typing first
    EXPECT_FALSE(pads.holder->isLong());
    while (pads.held->document()->isUndoAvailable()) pads.held->undo();
    QTest::keyClick(pads.held, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(pads.holder->isLong());
    EXPECT_EQ(memoByteLines(*pads.held).size(), 21u);
    EXPECT_FALSE(memoModified(*pads.held)) << "the pad as saved";

    // The first program edit taken back: the memo with its own text, counting as changed
    // since the save was of the long pad.
    appendLinesToMemo(*pads.held, numbered(1), 0, 1);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memoByteLines(*pads.held).size(), 21u);
    EXPECT_TRUE(pads.holder->isLong()) << "the edit that made it long is not the last here";
    EXPECT_FALSE(pads.holder->canUndo()) << "nothing before the pad came back";

    // A fresh long pad from a short memo: the first Ctrl+Z is back to the memo's text.
    clearMemo(*pads.held);
    replaceMemo(*pads.held, "mine");
    markMemoSaved(*pads.held);
    appendLinesToMemo(*pads.held, numbered(20), 0, 20);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(pads.holder->isLong());
    EXPECT_EQ(memoLines(*pads.held), QStringList{"mine"});
    EXPECT_FALSE(memoModified(*pads.held));
    EXPECT_TRUE(pads.held->hasFocus());
}

}  // namespace
}  // namespace ui
