/*
 * Shows a text too long for an editable memo as read-only lines, and switches between the two.
 * LongPadView keeps the lines as bytes and lays one out only when it is painted, hit or measured;
 * its vertical scroll value is the number of the first line shown. PadHolder has the memo and the
 * view in one layout with one of them hidden, and picks between them by bounds on lines and
 * characters. While the view is in use the holder keeps the undo history, as line counts to cut
 * back to. Where append or replace returns false, the pad is unchanged and the text is left to the
 * caller to put in the memo.
 */
#include "ui/long_pad.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/memo.h"
#include "ui/platform.h"

namespace ui {

namespace {

// The memo's own margin around its text, so that both look alike.
constexpr int kMargin = 4;

// True where every byte is printable ASCII or a tab, so that a byte is a character: byte counts
// then serve as columns and showText can be skipped. An empty line passes.
bool plainLine(std::string_view bytes) {
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u > 0x7e) return false;
    }
    return true;
}

// Characters that end a block when a memo takes text in (a CR LF pair is one end).
bool breaksBlock(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) ||
           c == QChar(0xfdd1);
}

}  // namespace

// What follows the last block end is added even when empty: "a\r\nb\n" gives "a", "b" and an empty
// line, and an empty text gives one empty line. A caller that wants no line for an empty text has
// to test for it first.
void addShownPadLines(Lines& out, const QString& text) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Kept from before i steps over the CR of a pair, so that neither the CR nor the LF ends
        // up in the line.
        const qsizetype end = i;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        if (breaksBlock(text[i])) {
            out.add(fromShown(text.mid(start, end - start)));
            start = i + 1;
        }
    }
    out.add(fromShown(text.mid(start)));
}

// Takes the lines from `from` up to but not including `to`. A line that is not plain is split
// again as shown text, since it may hold characters at which a memo breaks a block; one line given
// can therefore become several.
void addPadLines(Lines& out, const Lines& lines, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        const std::string_view bytes = lines[i];
        if (plainLine(bytes)) {
            out.add(bytes);
            continue;
        }
        // A CR that ends a line and the line end after it make one line end.
        QString shown = showText(bytes);
        // The last line of the range has no line end after it, so its CR stays and ends a block by
        // itself: "a\r" there gives "a" and an empty line.
        if (i + 1 < to && shown.endsWith(u'\r')) shown.chop(1);
        addShownPadLines(out, shown);
    }
}

// ---------------------------------------------------------------- the view

LongPadView::LongPadView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
}

// Never 0, as visibleLines and positionAt divide by it.
int LongPadView::lineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

// Counts whole lines only; paintEvent draws one more for the line cut off at the bottom.
int LongPadView::visibleLines() const {
    return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

std::size_t LongPadView::firstVisibleLine() const {
    return static_cast<std::size_t>(std::max(0, verticalScrollBar()->value()));
}

QString LongPadView::lineText(std::size_t line) const {
    return line < lines_.size() ? showText(lines_[line]) : QString();
}

// The length in characters as shown, which is the unit of every column here. A plain line is
// answered from its bytes without building a QString.
int LongPadView::lineLength(std::size_t line) const {
    const std::string_view bytes = line < lines_.size() ? lines_[line] : std::string_view();
    return plainLine(bytes) ? static_cast<int>(bytes.size())
                            : static_cast<int>(showText(bytes).size());
}

// widest_ is in bytes, a measure that needs no layout and so can be taken over the whole list. It
// only grows here, so appendLines passes the old size and looks at the new lines alone.
void LongPadView::noteLineWidths(std::size_t from) {
    for (std::size_t i = from; i < lines_.size(); ++i) widest_ = std::max(widest_, lines_[i].size());
}

// Both widths, the selection and the wanted column belong to the old lines, so they start again
// before the scroll ranges are worked out.
void LongPadView::setLines(const Lines& lines) {
    lines_ = lines;
    widest_ = 0;
    widestPixels_ = 0;
    noteLineWidths(0);
    anchor_ = cursor_ = {};
    wantedColumn_ = -1;
    updateScrollBars();
    viewport()->update();
}

void LongPadView::appendLines(const Lines& lines) {
    const std::size_t from = lines_.size();
    lines_.append(lines);
    noteLineWidths(from);
    updateScrollBars();
    viewport()->update();
}

// The cursor or the anchor may stand on a line now gone, so both are clamped before anything reads
// them. widest_ is left as it was, since finding it again would mean going through every line.
void LongPadView::truncate(std::size_t n) {
    lines_.truncate(n);
    anchor_ = clamp(anchor_);
    cursor_ = clamp(cursor_);
    updateScrollBars();
    viewport()->update();
}

// The ranges come first because setValue stops at the maximum in force, which may be from before
// the last lines came.
void LongPadView::scrollToEnd() {
    updateScrollBars();
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// The vertical bar counts lines and the horizontal one pixels. With 1000 lines and 40 shown the
// vertical range is 0 to 960. A widest_ of 200 at 8 pixels a character gives 1608 with both
// margins, so a viewport 800 wide scrolls from 0 to 808.
void LongPadView::updateScrollBars() {
    const int shown = visibleLines();
    const auto count = static_cast<long long>(lines_.size());
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, static_cast<int>(std::clamp<long long>(count - shown, 0, INT_MAX)));
    v->setPageStep(shown);
    const int charWidth = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('x')));
    // Multiplied as long long, because bytes times pixels can pass an int; the ranges are clamped
    // to INT_MAX below.
    const long long width = std::max<long long>(static_cast<long long>(widest_) * charWidth,
                                                widestPixels_) + 2 * kMargin;
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, static_cast<int>(std::clamp<long long>(width - viewport()->width(), 0, INT_MAX)));
    h->setPageStep(viewport()->width());
    h->setSingleStep(charWidth);
}

void LongPadView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void LongPadView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Pixels measured in the old font say nothing about the new one. widest_ counts bytes and
        // still holds.
        widestPixels_ = 0;
        updateScrollBars();
    }
}

// The line is clamped first, as the column's limit is the length of the line it ends up on. With
// no lines the position is the start.
LongPadView::Position LongPadView::clamp(Position p) const {
    if (lines_.empty()) return {};
    p.line = std::min(p.line, lines_.size() - 1);
    p.column = std::clamp(p.column, 0, lineLength(p.line));
    return p;
}

namespace {

// Lays the text out as a single unwrapped line at the origin. Painting, hit testing and caret
// placing all go through here, so that their columns and pixels agree.
void layOut(QTextLayout& layout, const QFont& font) {
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(80);  // the memo's tab stops
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

}  // namespace

// x is measured from the left edge of the text, so the caller has already taken off the margin and
// added the scroll offset.
int LongPadView::columnAtX(std::size_t line, qreal x) const {
    QTextLayout layout(lineText(line));
    layOut(layout, font());
    return layout.lineCount() ? layout.lineAt(0).xToCursor(x) : 0;
}

qreal LongPadView::xOfColumn(std::size_t line, int column) const {
    QTextLayout layout(lineText(line));
    layOut(layout, font());
    return layout.lineCount() ? layout.lineAt(0).cursorToX(column) : 0;
}

LongPadView::Position LongPadView::positionAt(QPoint point) const {
    if (lines_.empty()) return {};
    const long long row = static_cast<long long>(firstVisibleLine()) +
                          static_cast<long long>(std::floor(
                              static_cast<double>(point.y() - kMargin) / lineHeight()));
    Position p;
    p.line = static_cast<std::size_t>(
        std::clamp<long long>(row, 0, static_cast<long long>(lines_.size()) - 1));
    p.column = columnAtX(p.line, point.x() - kMargin + horizontalScrollBar()->value());
    return clamp(p);
}

void LongPadView::setSelection(Position anchor, Position cursor) {
    anchor_ = clamp(anchor);
    cursor_ = clamp(cursor);
    wantedColumn_ = -1;
    ensureVisible(cursor_);
    viewport()->update();
}

// Leaves wantedColumn_ to the callers, since the key handler has to keep it from one vertical move
// to the next.
void LongPadView::moveCursor(Position to, bool select) {
    cursor_ = clamp(to);
    if (!select) anchor_ = cursor_;
    ensureVisible(cursor_);
    viewport()->update();
}

void LongPadView::ensureVisible(Position p) {
    QScrollBar* v = verticalScrollBar();
    const auto line = static_cast<long long>(p.line);
    if (line < v->value()) v->setValue(static_cast<int>(line));
    else if (line >= v->value() + visibleLines())
        v->setValue(static_cast<int>(line - visibleLines() + 1));
    QScrollBar* h = horizontalScrollBar();
    const int x = static_cast<int>(xOfColumn(p.line, p.column));
    const int room = viewport()->width() - 2 * kMargin;
    if (x < h->value()) h->setValue(x);
    else if (x > h->value() + room) {
        // Tabs and wide glyphs can put x beyond what the byte count allowed for. The range has to
        // grow before setValue, which would otherwise stop at the old maximum.
        widestPixels_ = std::max(widestPixels_, x + kMargin);
        updateScrollBars();
        h->setValue(x - room);
    }
}

// Joins the lines with LF, whichever end of the selection the cursor is at. Only the first and the
// last line are cut at a column; those between go in whole.
QString LongPadView::selectedText() const {
    if (!hasSelection()) return {};
    const Position from = std::min(anchor_, cursor_), to = std::max(anchor_, cursor_);
    if (from.line == to.line) return lineText(from.line).mid(from.column, to.column - from.column);
    QString text = lineText(from.line).mid(from.column);
    // Only a size to reserve: the lines between are counted in bytes, not in characters, so that
    // no line is converted twice.
    qsizetype size = text.size() + to.column + 1;
    for (std::size_t i = from.line + 1; i < to.line; ++i) size += lines_[i].size() + 1;
    text.reserve(size);
    for (std::size_t i = from.line + 1; i < to.line; ++i) {
        text += QChar(u'\n');
        const std::string_view bytes = lines_[i];
        if (plainLine(bytes)) text += QLatin1StringView(bytes.data(), static_cast<qsizetype>(bytes.size()));
        else text += showText(bytes);
    }
    text += QChar(u'\n');
    text += lineText(to.line).left(to.column);
    return text;
}

// Without a selection the clipboard keeps what it has.
void LongPadView::copy() const {
    if (hasSelection()) QApplication::clipboard()->setText(selectedText());
}

void LongPadView::selectAll() {
    if (lines_.empty()) return;
    anchor_ = {};
    const std::size_t last = lines_.size() - 1;
    cursor_ = {last, lineLength(last)};
    viewport()->update();
}

void LongPadView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    const int height = lineHeight();
    const std::size_t first = firstVisibleLine();
    // One more than the whole lines, for the line partly in view at the bottom, and never past the
    // end of the list.
    const std::size_t last = std::min(lines_.size(), first + static_cast<std::size_t>(visibleLines()) + 1);
    const qreal left = kMargin - horizontalScrollBar()->value();
    const Position from = std::min(anchor_, cursor_), to = std::max(anchor_, cursor_);
    const QColor text = pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    painter.setPen(text);
    // Starts from the width known so far and gathers the real widths of the lines painted, which
    // are laid out here anyway.
    int widest = widestPixels_;
    for (std::size_t i = first; i < last; ++i) {
        const qreal top = kMargin + static_cast<qreal>(i - first) * height;
        QTextLayout layout(lineText(i));
        layOut(layout, font());
        QList<QTextLayout::FormatRange> selections;
        const bool selected = hasSelection() && i >= from.line && i <= to.line;
        const qreal width = layout.lineCount() ? layout.lineAt(0).naturalTextWidth() : 0;
        widest = std::max(widest, static_cast<int>(std::ceil(width)) + kMargin);
        if (selected) {
            QTextLayout::FormatRange range;
            range.start = i == from.line ? from.column : 0;
            range.length = (i == to.line ? to.column : static_cast<int>(layout.text().size())) - range.start;
            range.format.setBackground(pal.brush(group, QPalette::Highlight));
            range.format.setForeground(pal.brush(group, QPalette::HighlightedText));
            selections.append(range);
            if (i != to.line) {  // the line end itself is selected
                // Drawn as one space after the text, which also makes an empty line inside the
                // selection visible.
                const int space = fontMetrics().horizontalAdvance(QLatin1Char(' '));
                painter.fillRect(QRectF(left + width, top, space, height),
                                 pal.brush(group, QPalette::Highlight));
            }
        }
        layout.draw(&painter, QPointF(left, top), selections);
        if (hasFocus() && i == cursor_.line && layout.lineCount()) {
            const qreal x = left + layout.lineAt(0).cursorToX(cursor_.column);
            painter.fillRect(QRectF(x, top, 1, height), text);
        }
    }
    // The bars change only when the width has grown. A repaint of the same lines finds nothing
    // wider, so painting does not keep setting itself off.
    if (widest > widestPixels_) {
        widestPixels_ = widest;
        updateScrollBars();
    }
}

namespace {

// A plain move and the same move with selecting. The key handler switches on `move` for both and
// tells them apart by a flag.
struct Move {
    QKeySequence::StandardKey move, select;
};
constexpr Move kMoves[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
};

// Words end at white space and at '|' alone, so "a.b|c" is the two words "a.b" and "c".
bool isWordChar(QChar c) { return !c.isSpace() && c != u'|'; }

}  // namespace

bool LongPadView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The keys this view acts on are its own while it has the focus, as in a memo.
        auto* key = static_cast<QKeyEvent*>(event);
        bool own = key == QKeySequence::Copy || key == QKeySequence::SelectAll ||
                   key == QKeySequence::Undo;
        for (const Move& m : kMoves) own = own || key->matches(m.move) || key->matches(m.select);
        if (own) {
            // An accepted override makes Qt deliver the key as a normal key press, where a menu
            // shortcut on the same keys would otherwise take it.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Copy, Select All and Undo are handled before the test for an empty list, so that undo can still
// bring text back when no line is left. A move is worked out on a copy of the cursor and goes
// through moveCursor, which clamps it. A key that matches nothing goes on to the base class.
void LongPadView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) return copy();
    if (event == QKeySequence::SelectAll) return selectAll();
    if (event == QKeySequence::Undo) {
        // An unset canUndo counts as yes; an unset undo means that the key does nothing.
        if (undo && (!canUndo || canUndo())) undo();
        return;
    }
    if (lines_.empty()) return QAbstractScrollArea::keyPressEvent(event);
    const std::size_t last = lines_.size() - 1;
    for (const Move& m : kMoves) {
        const bool select = event->matches(m.select);
        if (!select && !event->matches(m.move)) continue;
        Position p = cursor_;
        const bool vertical = m.move == QKeySequence::MoveToNextLine ||
                              m.move == QKeySequence::MoveToPreviousLine ||
                              m.move == QKeySequence::MoveToNextPage ||
                              m.move == QKeySequence::MoveToPreviousPage;
        // A run of vertical moves aims at the column it began in: from column 30 through a line of
        // 5 characters the cursor stands at 5, then at 30 again on the next long line. -1 means
        // that no such run is on.
        if (vertical && wantedColumn_ < 0) wantedColumn_ = p.column;
        // One line less than is shown, so that a line of the old page stays in view; at least 1,
        // or a very low view would not move.
        const auto page = static_cast<std::size_t>(std::max(1, visibleLines() - 1));
        switch (m.move) {
        case QKeySequence::MoveToNextChar:
            if (p.column < lineLength(p.line)) ++p.column;
            else if (p.line < last) p = {p.line + 1, 0};
            break;
        case QKeySequence::MoveToPreviousChar:
            if (p.column > 0) --p.column;
            else if (p.line > 0) p = {p.line - 1, lineLength(p.line - 1)};
            break;
        // Goes past the rest of the word and the gap after it: in "ab  cd" column 1 goes to 4. At
        // the end of a line it goes to the start of the next one.
        case QKeySequence::MoveToNextWord: {
            const QString text = lineText(p.line);
            if (p.column >= text.size()) {
                if (p.line < last) p = {p.line + 1, 0};
                break;
            }
            int c = p.column;
            while (c < text.size() && isWordChar(text[c])) ++c;
            while (c < text.size() && !isWordChar(text[c])) ++c;
            p.column = c;
            break;
        }
        // Goes back over the gap first and then over the word: in "ab  cd" column 6 goes to 4, and
        // 4 goes to 0. At the start of a line it goes to the end of the one before.
        case QKeySequence::MoveToPreviousWord: {
            if (p.column == 0) {
                if (p.line > 0) p = {p.line - 1, lineLength(p.line - 1)};
                break;
            }
            const QString text = lineText(p.line);
            int c = p.column;
            while (c > 0 && !isWordChar(text[c - 1])) --c;
            while (c > 0 && isWordChar(text[c - 1])) --c;
            p.column = c;
            break;
        }
        case QKeySequence::MoveToNextLine: p.line = std::min(last, p.line + 1); break;
        case QKeySequence::MoveToPreviousLine: p.line = p.line > 0 ? p.line - 1 : 0; break;
        case QKeySequence::MoveToNextPage:
            p.line = std::min(last, p.line + page);
            // The view scrolls by the same page, so the cursor keeps its height on the screen;
            // setValue stops at the ends of the range.
            verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(page));
            break;
        case QKeySequence::MoveToPreviousPage:
            p.line = p.line > page ? p.line - page : 0;
            verticalScrollBar()->setValue(verticalScrollBar()->value() - static_cast<int>(page));
            break;
        case QKeySequence::MoveToStartOfLine: p.column = 0; break;
        case QKeySequence::MoveToEndOfLine: p.column = lineLength(p.line); break;
        case QKeySequence::MoveToStartOfDocument: p = {}; break;
        case QKeySequence::MoveToEndOfDocument: p = {last, lineLength(last)}; break;
        default: break;
        }
        // The column may be past the end of the new line. moveCursor cuts the cursor back, while
        // wantedColumn_ keeps the full value for the next move.
        if (vertical) p.column = wantedColumn_;
        else wantedColumn_ = -1;
        moveCursor(p, select);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void LongPadView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    wantedColumn_ = -1;
    // With Shift the anchor stays, so a click extends the selection; without it the anchor goes to
    // the click, where a drag then starts from.
    moveCursor(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    dragging_ = true;
}

// Moves the cursor end of the selection only; the anchor is where the press left it. The point is
// kept so that the timer can repeat the drag while the mouse is still.
void LongPadView::dragTo(QPoint point) {
    dragPoint_ = point;
    cursor_ = positionAt(point);
    ensureVisible(cursor_);
    viewport()->update();
    const bool outside = point.y() < 0 || point.y() > viewport()->height() || point.x() < 0 ||
                         point.x() > viewport()->width();
    // Started only when it is not running: the timer's own handler comes through here, and so does
    // every mouse move, and a restart each time would put off the next tick.
    if (outside && !autoScroll_.isActive()) autoScroll_.start(50, this);
    else if (!outside) autoScroll_.stop();
}

void LongPadView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    dragTo(event->position().toPoint());
}

void LongPadView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != autoScroll_.timerId()) return QAbstractScrollArea::timerEvent(event);
    // The drag can be over while the timer still runs; it then stops itself.
    if (!dragging_) return autoScroll_.stop();
    // Held beyond an edge, the selection goes on growing that way.
    QScrollBar* v = verticalScrollBar();
    // Only up and down need a step here. Past the left or right edge, positionAt gives a column
    // out of view and ensureVisible scrolls to it.
    if (dragPoint_.y() < 0) v->setValue(v->value() - 1);
    else if (dragPoint_.y() > viewport()->height()) v->setValue(v->value() + 1);
    // The same point now lies over another line, as the view has scrolled under it, so the
    // selection grows by that line.
    dragTo(dragPoint_);
}

void LongPadView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
    dragging_ = false;
    autoScroll_.stop();
    QClipboard* clipboard = QApplication::clipboard();
    const Position from = std::min(anchor_, cursor_), to = std::max(anchor_, cursor_);
    // What the mouse selected goes to the selection clipboard where there is one, as a memo's
    // does; a selection of a whole long pad is left to Copy.
    if (hasSelection() && clipboard->supportsSelection() && to.line - from.line < 10000)
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void LongPadView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
    const Position p = positionAt(event->position().toPoint());
    const QString text = lineText(p.line);
    // Grows from the clicked column both ways as long as there are word characters. With a
    // separator on either side both loops stop at once and the selection is empty.
    int start = p.column, end = p.column;
    while (start > 0 && isWordChar(text[start - 1])) --start;
    while (end < text.size() && isWordChar(text[end])) ++end;
    anchor_ = {p.line, start};
    cursor_ = {p.line, end};
    viewport()->update();
}

void LongPadView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* undoAction = menu.addAction(tr("&Undo"), QKeySequence::Undo, [this] {
        if (undo) undo();
    });
    // Asks the same question as the Undo key, once, as the menu opens.
    undoAction->setEnabled(undo && (!canUndo || canUndo()));
    menu.addSeparator();
    QAction* copyAction = menu.addAction(tr("&Copy"), QKeySequence::Copy, [this] { copy(); });
    copyAction->setEnabled(hasSelection());
    QAction* all = menu.addAction(tr("Select All"), QKeySequence::SelectAll, [this] { selectAll(); });
    all->setEnabled(!lines_.empty());
    menu.exec(event->globalPos());
}

void LongPadView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The caret is drawn only with the focus, and the highlight colours depend on it, so a change
    // of focus has to repaint.
    viewport()->update();
}

void LongPadView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---------------------------------------------------------------- the holder

PadHolder::PadHolder(QPlainTextEdit* memo, QString clearHow, QWidget* parent,
                     std::size_t longLines, std::size_t longChars)
    : QWidget(parent), memo_(memo), clearHow_(std::move(clearHow)), longLines_(longLines),
      longChars_(longChars) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->setFrameShape(QFrame::StyledPanel);
    note_->setMargin(3);
    note_->setAutoFillBackground(true);
    note_->setBackgroundRole(QPalette::ToolTipBase);
    note_->setForegroundRole(QPalette::ToolTipText);
    note_->hide();
    view_ = new LongPadView(this);
    view_->hide();
    // The history lives in the holder, so the view asks here both whether there is a step and to
    // take it.
    view_->canUndo = [this] { return canUndo(); };
    view_->undo = [this] { undo(); };
    layout->addWidget(note_);
    // Adding the memo to the layout makes the holder its parent widget, which is how of() finds
    // the holder again.
    layout->addWidget(memo_, 1);
    layout->addWidget(view_, 1);
    // Lets eventFilter see the memo's Ctrl+Z before the memo does, for bringing back a long pad.
    memo_->installEventFilter(this);
}

// Null where the memo's direct parent is not a holder.
PadHolder* PadHolder::of(const QPlainTextEdit& memo) {
    return qobject_cast<PadHolder*>(memo.parentWidget());
}

// Measures the memo's present text with the addition against both bounds; passing either is
// enough. An empty document still counts as one block, so with a bound of 1000 lines, 1000 new
// ones are already too many.
bool PadHolder::wouldBeLong(std::size_t lines, std::size_t chars) const {
    const QTextDocument& doc = *memo_->document();
    return static_cast<std::size_t>(doc.blockCount()) + lines > longLines_ ||
           static_cast<std::size_t>(doc.characterCount()) + chars > longChars_;
}

void PadHolder::updateNote() {
    const QString count = QLocale(QLocale::English).toString(static_cast<qulonglong>(view_->lines().size()));
    note_->setText(tr("This pad holds %1 lines, too many to edit: it is shown read-only. "
                      "Save, Print, Copy and Ctrl+Z work as usual; %2 empties it for writing.")
                       .arg(count, clearHow_));
}

void PadHolder::setEditActions(std::vector<QAction*> actions) {
    // Held as QPointers, so an action deleted elsewhere reads as null in updateActions and is
    // passed over.
    editActions_.assign(actions.begin(), actions.end());
    updateActions();
}

void PadHolder::updateActions() {
    for (const QPointer<QAction>& action : editActions_) {
        if (action) action->setEnabled(!long_);
    }
}

void PadHolder::pushStep(Step step) {
    // Depths name states of the text. Saved at depth 5, undone to 3 and then added to, the pad is
    // at 4, and one more step would reach 5 with another text; -1 matches no depth, so the pad
    // counts as modified until the next save.
    if (savedDepth_ > depth_) savedDepth_ = -1;  // the saved text can no longer come back
    steps_.push_back(step);
    // The same bound as a memo's history; the steps themselves are a count each.
    if (steps_.size() > static_cast<std::size_t>(kMemoUndoSteps)) steps_.erase(steps_.begin());
    // Goes on counting when the oldest step is dropped, so it can be more than steps_.size() and
    // can still be compared with savedDepth_.
    ++depth_;
}

// Puts the lines in the view and hides the memo, starting a new history. `undoable` tells whether
// its first step leads back to the memo's text; without it the pad counts as modified unless the
// caller sets savedDepth_ afterwards, as restoreLong does.
void PadHolder::goLong(const Lines& lines, bool undoable) {
    // Asked before the memo is hidden, since hiding takes its focus away; the view is given it
    // below.
    const bool hadFocus = memo_->hasFocus();
    restore_ = {};
    steps_.clear();
    depth_ = 0;
    // The memo keeps its own text, which Ctrl+Z returns to; unsaved work there stays unsaved.
    savedDepth_ = memo_->document()->isModified() ? -1 : 0;
    // Pushed at depth 0, where a clean memo counts as saved. The long pad is then at depth 1 and
    // so shows as modified.
    if (undoable) pushStep({true, 0});
    else savedDepth_ = -1;
    long_ = true;
    view_->setFont(memo_->font());
    view_->setToolTip(memo_->toolTip());
    view_->setLines(lines);
    if (!lines.empty()) view_->setSelection({lines.size() - 1, 0}, {lines.size() - 1, 0});
    updateNote();
    memo_->hide();
    note_->show();
    view_->show();
    view_->scrollToEnd();
    if (hadFocus) view_->setFocus();
    updateActions();
}

// Puts a short text in the memo and empties the view. The caller has to take what it wants of the
// long pad beforehand, since the lines and steps are gone afterwards.
void PadHolder::goShort(const QString& text) {
    const bool hadFocus = view_->hasFocus();
    long_ = false;
    steps_.clear();
    memo_->setPlainText(text);
    QTextDocument& doc = *memo_->document();
    // eventFilter brings the long pad back only when the memo has nothing to undo, so the memo has
    // to start with an empty history.
    doc.clearUndoRedoStacks();
    doc.setModified(true);
    view_->setLines({});
    view_->hide();
    note_->hide();
    memo_->show();
    memo_->moveCursor(QTextCursor::End);
    if (hadFocus) memo_->setFocus();
    updateActions();
}

// Returns true when the view has taken the lines. An empty range changes nothing and only tells
// whether the pad is long.
bool PadHolder::append(const Lines& lines, std::size_t from, std::size_t to) {
    to = std::min(to, lines.size());
    if (from >= to) return long_;
    if (!long_) {
        // One character a line for the line ends, with the bytes of each line added to it.
        std::size_t chars = to - from;
        for (std::size_t i = from; i < to; ++i) chars += lines[i].size();
        if (!wouldBeLong(to - from, chars)) return false;
        Lines all;
        const QTextDocument& doc = *memo_->document();
        // An empty document still has one block, which would become a blank line ahead of the
        // added ones.
        if (!doc.isEmpty()) {
            for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
                all.add(fromShown(block.text()));
        }
        Lines added;
        // The list can be taken as it is only when it is wanted whole and each line is plain;
        // otherwise lines may have to be split or left out.
        if (from == 0 && to == lines.size() && std::all_of(lines.begin(), lines.end(), plainLine)) {
            added = lines;  // shares the lines
        } else {
            added.reserve(to - from, chars);
            addPadLines(added, lines, from, to);
        }
        all.append(added);
        goLong(all, true);
        return true;
    }
    const std::size_t before = view_->lines().size();
    Lines added;
    addPadLines(added, lines, from, to);
    // Growth is undone by cutting back to the old count, so a step needs just that number and no
    // copy of the text.
    pushStep({false, before});
    view_->appendLines(added);
    updateNote();
    view_->scrollToEnd();
    return true;
}

bool PadHolder::append(const QString& text) {
    if (!long_) {
        // One line more than there are LFs: "a\nb" counts as 2.
        const auto lines = static_cast<std::size_t>(text.count(QChar(u'\n'))) + 1;
        if (!wouldBeLong(lines, static_cast<std::size_t>(text.size()))) return false;
        Lines all;
        const QTextDocument& doc = *memo_->document();
        if (!doc.isEmpty()) {
            for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
                all.add(fromShown(block.text()));
        }
        // addShownPadLines makes a line even of an empty text, so empty added to empty is kept out
        // here.
        if (!(doc.isEmpty() && text.isEmpty())) addShownPadLines(all, text);
        goLong(all, true);
        return true;
    }
    Lines added;
    addShownPadLines(added, text);
    pushStep({false, view_->lines().size()});
    view_->appendLines(added);
    updateNote();
    view_->scrollToEnd();
    return true;
}

bool PadHolder::replace(const Lines& lines) {
    // Bytes and one line end a line, without converting anything.
    std::size_t chars = lines.byteSize() + lines.size();
    if (!long_ && lines.size() <= longLines_ && chars <= longChars_) return false;
    if (lines.size() > longLines_ || chars > longChars_) {
        Lines all;
        addPadLines(all, lines, 0, lines.size());
        // Ctrl+Z brings back the memo's text; a long pad replaced is let go, one being kept
        // at a time.
        goLong(all, !long_);
        return true;
    }
    // A long pad that gets a short list: it goes on as one text through the other replace, which
    // measures it again and keeps the long pad for Ctrl+Z.
    QStringList shown;
    shown.reserve(lines.count());
    for (std::string_view line : lines) shown.append(showText(line));
    return replace(shown.join(QChar(u'\n')));
}

bool PadHolder::replace(const QString& text) {
    const auto lines = static_cast<std::size_t>(text.count(QChar(u'\n'))) + 1;
    const bool longText = lines > longLines_ || static_cast<std::size_t>(text.size()) > longChars_;
    if (!long_ && !longText) return false;
    if (longText) {
        Lines all;
        if (!text.isEmpty()) addShownPadLines(all, text);
        goLong(all, !long_);
        return true;
    }
    // A long pad cleared or replaced by a short text: the memo again, and Ctrl+Z there brings
    // the long pad back while that stays within the history's bound.
    Restore restore;
    // Both the lines and the modified state are read before goShort, which empties the view and
    // clears long_.
    restore.lines = view_->lines();
    restore.modified = modified();
    // `held` is what eventFilter goes by: past the bound the long pad is let go and Ctrl+Z stays
    // with the memo.
    restore.held = restore.lines.byteSize() <= static_cast<std::size_t>(2 * kMemoUndoChars);
    goShort(text);
    if (restore.held) restore_ = std::move(restore);
    return true;
}

// Moved out first, as goLong clears restore_ while it still reads the lines given to it. There is
// no step back to the short text. goLong leaves depth_ at 0, so a savedDepth_ of 0 means
// unmodified and -1 modified.
void PadHolder::restoreLong() {
    Restore restore = std::move(restore_);
    restore_ = {};
    goLong(restore.lines, false);
    savedDepth_ = restore.modified ? -1 : 0;
}

// Goes back to the memo with whatever text that has, and sets neither the text nor its modified
// state; both are left to the caller. A long pad kept for Ctrl+Z is forgotten even when the memo
// is already in use.
void PadHolder::reset() {
    restore_ = {};
    if (!long_) return;
    long_ = false;
    steps_.clear();
    view_->setLines({});
    view_->hide();
    note_->hide();
    memo_->show();
    updateActions();
}

bool PadHolder::modified() const {
    // A long pad is unmodified just at the depth it was saved at, so undoing back to that depth
    // makes it clean again.
    return long_ ? depth_ != savedDepth_ : memo_->document()->isModified();
}

void PadHolder::markSaved() {
    if (long_) savedDepth_ = depth_;
    else {
        memo_->document()->setModified(false);
        restore_.modified = true;  // the pad Ctrl+Z would bring back is not what was saved
    }
}

// Takes the last step back: either cuts the view to its earlier line count or, for the step that
// made the pad long, returns to the memo, which has kept its text all the while.
void PadHolder::undo() {
    if (!canUndo()) return;
    const Step step = steps_.back();
    steps_.pop_back();
    --depth_;
    if (!step.toMemo) {
        view_->truncate(step.lines);
        updateNote();
        view_->scrollToEnd();
        return;
    }
    // Back to the memo as it stood before the pad grew long.
    const bool hadFocus = view_->hasFocus();
    // Read after the step is taken off, so it is about the memo's own text. A save made while the
    // pad was long has set savedDepth_ to 1 or more, so the memo then comes back as modified.
    const bool clean = depth_ == savedDepth_;
    long_ = false;
    steps_.clear();
    view_->setLines({});
    view_->hide();
    note_->hide();
    memo_->show();
    memo_->document()->setModified(!clean);
    if (hadFocus) memo_->setFocus();
    updateActions();
}

// The memo's own undo goes first; once it has run out, Ctrl+Z brings the long pad back. The
// override is accepted without acting on it, so that the same key then comes as a key press, and
// the pad is restored only once.
bool PadHolder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memo_ && restore_.held &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key == QKeySequence::Undo && !memo_->document()->isUndoAvailable()) {
            if (event->type() == QEvent::KeyPress) restoreLong();
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
