#include "ui/memo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace ui {
namespace {

int argc = 1;
char arg0[] = "memo_test";
char* argv[] = {arg0, nullptr};

// The blocks as they stand (toPlainText would turn a no-break space into a space).
QString text(const QPlainTextEdit& memo) { return memoLines(memo).join(QChar('\n')); }

// Each program edit is one step of Ctrl+Z, and the history is bounded: after many edits the
// newest still comes back step by step, the oldest are gone, and unsaved work stays unsaved.
TEST(Memo, ProgramEditsAreOneStepEachWithinABoundedHistory) {
    QApplication app(argc, argv);
    QPlainTextEdit memo;
    startMemo(memo, "start");
    EXPECT_FALSE(memoModified(memo));

    appendToMemo(memo, "a\nb\nc");
    appendToMemo(memo, "d");
    EXPECT_EQ("start\na\nb\nc\nd", text(memo));
    memo.undo();
    EXPECT_EQ("start\na\nb\nc", text(memo));
    memo.undo();
    EXPECT_EQ("start", text(memo));
    memo.redo();
    memo.redo();

    clearMemo(memo);
    EXPECT_EQ("", text(memo));
    memo.undo();
    EXPECT_EQ("start\na\nb\nc\nd", text(memo));

    // Far more edits than the history keeps: the last one is still taken back, and the undo
    // steps never pile up beyond the bound.
    for (int i = 0; i < 10 * kMemoUndoSteps; ++i) {
        appendToMemo(memo, QString::number(i));
        if (i % 10 == 9) clearMemo(memo);
        // Qt counts the commands of an edit, a few for each
        ASSERT_LE(memo.document()->availableUndoSteps(), 8 * kMemoUndoSteps) << i;
    }
    const QString last = text(memo);
    appendToMemo(memo, "final");
    memo.undo();
    EXPECT_EQ(last, text(memo));
    for (int i = 0; i < 4 * kMemoUndoSteps; ++i) memo.undo();
    EXPECT_NE("start\na\nb\nc\nd", text(memo));  // that far back is gone
    EXPECT_TRUE(memoModified(memo));

    // A replaced memo comes back whole, also after the history was let go.
    replaceMemo(memo, "x\ny");
    memo.undo();
    EXPECT_NE("x\ny", text(memo));
    memo.redo();
    EXPECT_EQ("x\ny", text(memo));
    markMemoSaved(memo);
    EXPECT_FALSE(memoModified(memo));
}

// Text cleared again and again is let go, not kept for ever: the memo then still shows what it
// showed, byte for byte (a no-break space stays one), keeps its cursor and unsaved state, and
// the next edit is still taken back.
TEST(Memo, ClearedTextIsLetGoKeepingWhatIsShown) {
    QApplication app(argc, argv);
    QPlainTextEdit memo;
    startMemo(memo, "");
    QStringList block;
    for (int i = 0; i < 4000; ++i) block.append(QString(100, QChar('a' + i % 26)));
    const QString big = block.join(QChar('\n'));
    for (int round = 0; round < 2; ++round) {
        appendToMemo(memo, big);
        clearMemo(memo);
    }
    appendToMemo(memo, big);
    const QString kept = QStringLiteral("caf\u00e9 \u00a0x\nsecond");
    replaceMemo(memo, kept);
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(3);
    memo.setTextCursor(cursor);
    appendToMemo(memo, "last");  // lets the cleared text go first
    EXPECT_EQ(kept + "\nlast", text(memo));
    EXPECT_EQ(3, memo.textCursor().position());
    EXPECT_TRUE(memoModified(memo));
    memo.undo();
    EXPECT_EQ(kept, text(memo));
    memo.undo();
    EXPECT_EQ(kept, text(memo)) << "the history before was let go with the cleared text";
    EXPECT_EQ(QChar(0x00a0), memo.document()->firstBlock().text().at(5));
}

}  // namespace
}  // namespace ui
