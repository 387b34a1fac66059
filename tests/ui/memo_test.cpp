#include "ui/memo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <functional>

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

// An append repaints only what it changed: after every append the memo on screen is the memo
// drawn anew, and it stands where Qt's own append leaves a memo of the same text (scroll
// ranges and positions, pixels), whether the memo is empty, filling, full, scrolled back or
// sideways, just cleared, or given more lines than it shows or a line wider than all, with its
// lines wrapped or not.
TEST(Memo, AnAppendShowsWhatTheWholeMemoDrawnAnewShows) {
    QApplication app(argc, argv);
    for (const auto wrap : {QPlainTextEdit::NoWrap, QPlainTextEdit::WidgetWidth}) {
        SCOPED_TRACE(wrap == QPlainTextEdit::NoWrap ? "lines not wrapped" : "lines wrapped");
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        QPlainTextEdit* memo = new QPlainTextEdit;
        QPlainTextEdit* qts = new QPlainTextEdit;  // appended to by Qt alone
        for (QPlainTextEdit* m : {memo, qts}) {
            m->setLineWrapMode(wrap);
            m->setFixedSize(240, 300);
            startMemo(*m, "");
            row->addWidget(m);
        }
        window.show();
        memo->setFocus();
        QApplication::processEvents();

        QStringList many;
        for (int i = 0; i < 40; ++i) many.append(QStringLiteral("line %1").arg(i));
        const QString wide = QString(120, QChar('w'));
        struct Step {
            const char* what;
            std::function<void(QPlainTextEdit&)> before;  // what the user did first
            QString text;
        };
        const auto scrollTo = [](bool vertical, int value) {
            return [=](QPlainTextEdit& m) {
                (vertical ? m.verticalScrollBar() : m.horizontalScrollBar())->setValue(value);
            };
        };
        const Step steps[] = {
            {"one line into the empty memo", nullptr, "first"},
            {"several lines", nullptr, "a\nb\nc"},
            {"a line", nullptr, "d"},
            {"a line wider than the memo", nullptr, wide + wide},
            {"lines beyond the bottom", nullptr, many.mid(0, 20).join('\n')},
            {"two lines into a full memo", nullptr, "e\nf"},
            {"scrolled back", scrollTo(true, 3), "g\nh"},
            {"scrolled sideways", [&](QPlainTextEdit& m) {
                 appendToMemo(m, wide);
                 scrollTo(false, 40)(m);
             }, "i\nj"},
            {"a line wider than all", nullptr, "k\n" + wide + wide},
            {"more lines than it shows", nullptr, many.join('\n')},
            {"the caret at the end", [](QPlainTextEdit& m) { m.moveCursor(QTextCursor::End); }, "l\nm"},
            {"just cleared", [](QPlainTextEdit& m) { clearMemo(m); }, "n\no"},
        };
        for (const Step& step : steps) {
            memo->setFocus();
            QApplication::processEvents();
            if (step.before) {
                step.before(*memo);
                step.before(*qts);
            }
            appendToMemo(*memo, step.text);
            qts->appendPlainText(step.text);
            qts->horizontalScrollBar()->setValue(qts->horizontalScrollBar()->minimum());
            qts->verticalScrollBar()->setValue(qts->verticalScrollBar()->maximum());
            QApplication::processEvents();

            ASSERT_EQ(text(*qts), text(*memo)) << step.what;
            for (auto bar : {&QPlainTextEdit::horizontalScrollBar, &QPlainTextEdit::verticalScrollBar}) {
                EXPECT_EQ((qts->*bar)()->maximum(), (memo->*bar)()->maximum()) << step.what;
                EXPECT_EQ((qts->*bar)()->value(), (memo->*bar)()->value()) << step.what;
            }
            QWidget* viewport = memo->viewport();
            const QPoint at = viewport->mapTo(&window, QPoint(0, 0));
            const QImage shown = QGuiApplication::primaryScreen()
                                     ->grabWindow(window.winId(), at.x(), at.y(), viewport->width(),
                                                  viewport->height())
                                     .toImage();
            const QImage drawn = viewport->grab().toImage().convertToFormat(shown.format());
            EXPECT_TRUE(shown == drawn) << step.what;
            // The caret shows in the memo with the focus; the two are compared without it.
            memo->clearFocus();
            EXPECT_TRUE(memo->viewport()->grab().toImage() == qts->viewport()->grab().toImage())
                << step.what;
        }
    }
}

}  // namespace
}  // namespace ui
