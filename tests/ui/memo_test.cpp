#include "ui/memo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>

namespace ui {
namespace {

int argc = 1;
char arg0[] = "memo_test";
char* argv[] = {arg0, nullptr};

QString text(const QPlainTextEdit& memo) { return memo.toPlainText(); }

// Each program edit is one step of Ctrl+Z, and the history is bounded: after many edits the
// newest still comes back step by step, the oldest are gone, and unsaved work stays unsaved.
TEST(Memo, ProgramEditsAreOneStepEachWithinABoundedHistory) {
    QApplication app(argc, argv);
    QPlainTextEdit memo;
    startMemo(memo, "start");
    EXPECT_FALSE(memoModified(memo));

    appendMemo(memo, "a\nb\nc");
    appendMemo(memo, "d");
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
        appendMemo(memo, QString::number(i));
        if (i % 10 == 9) clearMemo(memo);
        // Qt counts the commands of an edit, a few for each
        ASSERT_LE(memo.document()->availableUndoSteps(), 8 * kMemoUndoSteps) << i;
    }
    const QString last = text(memo);
    appendMemo(memo, "final");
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

}  // namespace
}  // namespace ui
