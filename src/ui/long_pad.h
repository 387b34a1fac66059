// Pads that take very long program output: a read-only view that paints only the lines it
// shows from a line store (a byte a character plus four bytes a line), and the holder that puts
// it in a memo's place once a program edit makes the memo too long to edit, and the memo back
// when the pad is cleared. The functions of ui/memo.h act on whichever of the two shows.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "ui/lines.h"

class QAction;
class QLabel;
class QPlainTextEdit;

namespace ui {

// A program edit that would make a memo longer than this many lines, or this many characters,
// puts its pad into the long view.
constexpr std::size_t kLongPadLines = 100000;
constexpr std::size_t kLongPadChars = std::size_t{8} << 20;

// The lines a memo holds after lines from..to of bytes are appended to it in one edit, as
// bytes: each line itself where it is plain text, else what the memo makes of it (Latin-1
// written as UTF-8, a CR, a paragraph or frame mark breaking the line, a CR before the line end
// making one line end with it), so that the long view saves what the memo would.
void addPadLines(Lines& out, const Lines& lines, std::size_t from, std::size_t to);
// The same for text already decoded, lines joined by line ends.
void addShownPadLines(Lines& out, const QString& text);

// A read-only view of many lines: scrolls by wheel, keys and scroll bars, selects with the mouse
// and Shift with the movement keys, copies (Ctrl+C, context menu), selects all (Ctrl+A), and
// asks its owner to take back the last edit on Ctrl+Z.
class LongPadView : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Position {
        std::size_t line = 0;
        int column = 0;  // in the characters the line shows
        friend bool operator==(const Position&, const Position&) = default;
        friend auto operator<=>(const Position&, const Position&) = default;
    };

    explicit LongPadView(QWidget* parent = nullptr);

    const Lines& lines() const { return lines_; }
    // The whole content anew, the caret at the start.
    void setLines(const Lines& lines);
    // Lines added at the end (the caret and selection stay), or the end cut back to n lines.
    void appendLines(const Lines& lines);
    void truncate(std::size_t n);
    // The last lines at the left edge, as after an append to a memo.
    void scrollToEnd();

    Position cursorPosition() const { return cursor_; }
    Position anchorPosition() const { return anchor_; }
    void setSelection(Position anchor, Position cursor);
    bool hasSelection() const { return anchor_ != cursor_; }
    // The selected text, lines joined by line ends, as the memo's selection would copy.
    QString selectedText() const;
    void copy() const;
    void selectAll();
    // The first line shown.
    std::size_t firstVisibleLine() const;
    int lineHeight() const;
    // Whether Ctrl+Z has something to take back, and what it does.
    std::function<bool()> canUndo;
    std::function<void()> undo;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString lineText(std::size_t line) const;
    int lineLength(std::size_t line) const;  // in shown characters
    Position clamp(Position p) const;
    Position positionAt(QPoint point) const;
    int columnAtX(std::size_t line, qreal x) const;
    qreal xOfColumn(std::size_t line, int column) const;
    void moveCursor(Position to, bool select);
    void ensureVisible(Position p);
    void updateScrollBars();
    void noteLineWidths(std::size_t from);
    void dragTo(QPoint point);
    int visibleLines() const;

    Lines lines_;
    Position anchor_, cursor_;
    int wantedColumn_ = -1;     // the column Up and Down keep to
    std::size_t widest_ = 0;    // the longest line in bytes, for the horizontal range
    int widestPixels_ = 0;      // the widest line painted so far
    bool dragging_ = false;
    QPoint dragPoint_;
    QBasicTimer autoScroll_;
};

// The place of a memo in its window: the memo itself, or for a long pad a short note and the
// long view. Program edits of the memo reach it through ui/memo.h.
class PadHolder : public QWidget {
    Q_OBJECT
public:
    // Takes the memo into its layout; clearHow names the command that empties the pad, for the
    // note shown above a long pad.
    PadHolder(QPlainTextEdit* memo, QString clearHow, QWidget* parent = nullptr,
              std::size_t longLines = kLongPadLines, std::size_t longChars = kLongPadChars);
    // The holder a memo sits in, or null for a memo on its own.
    static PadHolder* of(const QPlainTextEdit& memo);

    bool isLong() const { return long_; }
    // Commands that change the text (Cut, Paste), disabled while the pad is long.
    void setEditActions(std::vector<QAction*> actions);
    LongPadView* view() const { return view_; }
    QLabel* note() const { return note_; }
    QPlainTextEdit* memo() const { return memo_; }

    // Program edits given as lines of bytes (from..to of lines) or as text: false when the memo
    // takes them as it always has (short pad, short edit); else done here.
    bool append(const Lines& lines, std::size_t from, std::size_t to);
    bool append(const QString& text);
    bool replace(const QString& text);
    bool replace(const Lines& lines);
    // The memo started again: no long pad, nothing to take back.
    void reset();
    // The memo's history was let go: what Ctrl+Z would bring back from here goes with it.
    void forgetRestore() { restore_ = {}; }

    bool modified() const;
    void markSaved();
    // Ctrl+Z on the long pad: the last append, or back to the memo as it was before the pad
    // grew long.
    bool canUndo() const { return long_ && !steps_.empty(); }
    void undo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Step {
        bool toMemo = false;    // the edit that made the pad long: back to the memo's own text
        std::size_t lines = 0;  // else an append: the pad's length before it
    };
    // A long pad cleared or replaced by a short text, kept while Ctrl+Z can still bring it back.
    struct Restore {
        Lines lines;
        bool modified = false;
        bool held = false;
    };
    bool wouldBeLong(std::size_t lines, std::size_t chars) const;
    void goLong(const Lines& lines, bool undoable);
    void goShort(const QString& text);
    void pushStep(Step step);
    void restoreLong();
    void updateNote();
    void updateActions();

    QPlainTextEdit* memo_;
    LongPadView* view_;
    QLabel* note_;
    QString clearHow_;
    std::size_t longLines_, longChars_;
    bool long_ = false;
    std::vector<Step> steps_;
    // Edits made since the pad went long, less those taken back; the count at the last save or
    // -1 when that state can no longer come back.
    long long depth_ = 0, savedDepth_ = 0;
    Restore restore_;
    std::vector<QPointer<QAction>> editActions_;
};

}  // namespace ui
