#include "ui/memo.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/guard.h"
#include "ui/long_pad.h"
#include "ui/platform.h"

namespace ui {

QWidget* holdLongPads(QPlainTextEdit* memo, const QString& clearHow) {
    return new PadHolder(memo, clearHow, memo->parentWidget());
}

void setMemoEditActions(QPlainTextEdit& memo, std::vector<QAction*> actions) {
    if (PadHolder* holder = PadHolder::of(memo)) holder->setEditActions(std::move(actions));
}

void forEachMemoLine(const QPlainTextEdit& memo, const std::function<void(const QString&)>& use) {
    if (const PadHolder* holder = PadHolder::of(memo); holder && holder->isLong()) {
        for (std::string_view line : holder->view()->lines()) use(showText(line));
        return;
    }
    const QTextDocument* doc = memo.document();
    if (doc->isEmpty()) return;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) use(block.text());
}

QStringList memoLines(const QPlainTextEdit& memo) {
    QStringList lines;
    if (const PadHolder* holder = PadHolder::of(memo); holder && holder->isLong()) {
        lines.reserve(holder->view()->lines().count());
        forEachMemoLine(memo, [&](const QString& line) { lines.append(line); });
        return lines;
    }
    const QTextDocument* doc = memo.document();
    if (doc->isEmpty()) return lines;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        lines.append(block.text());
    }
    return lines;
}

Lines memoByteLines(const QPlainTextEdit& memo) {
    if (const PadHolder* holder = PadHolder::of(memo); holder && holder->isLong())
        return holder->view()->lines();
    Lines lines;
    for (const QString& line : memoLines(memo)) lines.add(fromShown(line));
    return lines;
}

bool saveMemoAs(Platform& platform, QPlainTextEdit& memo, const FileDialog& dialog) {
    const std::optional<std::string> name = platform.saveFile(dialog);
    if (!name) return false;
    memoByteLines(memo).saveToFile(*name);
    markMemoSaved(memo);
    return true;
}

namespace {

// Program edits made and text put into or taken out of a memo since its history was last let
// go, and text taken out since the document last held only its own text: with Ctrl+Z on, the
// document keeps every text ever taken out, even once no step can bring it back.
constexpr char kHeldSteps[] = "zevaUndoSteps";
constexpr char kHeldChars[] = "zevaUndoChars";
constexpr char kRemovedChars[] = "zevaRemovedChars";
// Text taken out beyond which the document is rebuilt from what it shows, when that is less.
constexpr qsizetype kRebuildAfter = qsizetype{1} << 20;

qsizetype counter(const QTextDocument& doc, const char* name) {
    return doc.property(name).value<qsizetype>();
}
void setCounter(QTextDocument& doc, const char* name, qsizetype value) {
    doc.setProperty(name, QVariant::fromValue<qsizetype>(value));
}

// The memo set again to the text it shows, which lets the text kept for Ctrl+Z go; the cursor,
// the scroll position and whether the memo holds unsaved changes stay as they were.
void rebuild(QPlainTextEdit& memo) {
    QTextDocument& doc = *memo.document();
    const QString text = memoLines(memo).join(QChar('\n'));  // the blocks' own text, unchanged
    const bool modified = doc.isModified();
    const QTextCursor old = memo.textCursor();
    const int anchor = old.anchor(), position = old.position();
    const int vertical = memo.verticalScrollBar()->value();
    const int horizontal = memo.horizontalScrollBar()->value();
    memo.setPlainText(text);
    doc.setModified(modified);
    QTextCursor cursor(&doc);
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
    memo.verticalScrollBar()->setValue(vertical);
    memo.horizontalScrollBar()->setValue(horizontal);
}

// Lets the history go when it has grown to its bound, keeping whether the memo holds unsaved
// changes, and lets go of text taken out long ago; then counts the edit about to be made.
void boundHistory(QPlainTextEdit& memo, qsizetype editChars, qsizetype removedChars) {
    QTextDocument& doc = *memo.document();
    if (!doc.isUndoRedoEnabled()) return;
    qsizetype steps = counter(doc, kHeldSteps);
    qsizetype chars = counter(doc, kHeldChars);
    qsizetype removed = counter(doc, kRemovedChars);
    if (removed > kRebuildAfter && removed > 2 * static_cast<qsizetype>(doc.characterCount())) {
        rebuild(memo);
        steps = chars = removed = 0;
        if (PadHolder* holder = PadHolder::of(memo)) holder->forgetRestore();
    } else if (steps >= kMemoUndoSteps || chars + editChars > kMemoUndoChars) {
        // Switching undo off and on keeps the modified flag and frees the steps.
        doc.setUndoRedoEnabled(false);
        doc.setUndoRedoEnabled(true);
        steps = chars = 0;
        if (PadHolder* holder = PadHolder::of(memo)) holder->forgetRestore();
    }
    setCounter(doc, kHeldSteps, steps + 1);
    setCounter(doc, kHeldChars, chars + editChars);
    setCounter(doc, kRemovedChars, removed + removedChars);
}

// The memo's text for lines: decoded at once where they are plain ASCII, else line by line, so
// that one line in another encoding is shown as it is.
QString shownLines(const Lines& lines, std::size_t from, std::size_t to) {
    std::string joined;
    bool ascii = true;
    for (std::size_t i = from; i < to && ascii; ++i) {
        for (const char ch : lines[i]) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
    }
    if (ascii) {
        for (std::size_t i = from; i < to; ++i) {
            if (i > from) joined.push_back('\n');
            joined.append(lines[i]);
        }
        return QString::fromLatin1(joined.data(), static_cast<qsizetype>(joined.size()));
    }
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(to - from));
    for (std::size_t i = from; i < to; ++i) shown.append(showText(lines[i]));
    return shown.join(QChar('\n'));
}

// Repaints the memo's lines from the one holding document position `from` to the last, with
// the margin below it. Where a line stands is asked of a cursor made on its block, which does
// not lay out its text to find its place across the line.
void repaintFrom(QPlainTextEdit& memo, int from) {
    QWidget* const viewport = memo.viewport();
    if (!viewport->isVisible()) return;
    QTextDocument& doc = *memo.document();
    QTextBlock block = doc.findBlock(from);
    // A line out of reach above the view gives a place above it; one a long way below, a
    // place below it.
    const int top = memo.cursorRect(QTextCursor(block)).top();
    const QAbstractTextDocumentLayout* const layout = doc.documentLayout();
    qreal bottom = top;
    for (; block.isValid() && bottom < viewport->height(); block = block.next())
        bottom += layout->blockBoundingRect(block).height();
    const int first = std::max(0, top - 1);
    const int last = std::min(viewport->height(), static_cast<int>(std::ceil(bottom)) + 2);
    if (first < last) viewport->update(0, first, viewport->width(), last - first);
}

}  // namespace

void replaceMemo(QPlainTextEdit& memo, const QString& text) {
    if (PadHolder* holder = PadHolder::of(memo); holder && holder->replace(text)) return;
    QTextDocument* doc = memo.document();
    if (doc->isEmpty() && text.isEmpty()) return;
    const qsizetype shown = doc->characterCount();
    boundHistory(memo, shown + text.size(), shown);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    if (!text.isEmpty()) cursor.insertText(text);
    cursor.endEditBlock();
    memo.setTextCursor(cursor);
}

void appendToMemo(QPlainTextEdit& memo, const QString& text) {
    if (PadHolder* holder = PadHolder::of(memo); holder && holder->append(text)) return;
    boundHistory(memo, text.size(), 0);
    QTextDocument& doc = *memo.document();
    // The plain text layout repaints the whole memo for an edit that adds more than one line,
    // although an append changes nothing above its first line (it repaints only the lines
    // themselves for one). Its request is let go while the document hands it the edit, and
    // the lines from the last one before the append down are repainted instead; the scroll to
    // the new end then moves what stays and paints only what comes into view.
    QAbstractTextDocumentLayout* const layout = doc.documentLayout();
    const int changedFrom = doc.lastBlock().position();
    {
        std::optional<QSignalBlocker> quiet;
        // Let go however the append ends: the connections hold the blocker by reference.
        struct Watch {
            QMetaObject::Connection change, changed;
            ~Watch() {
                QObject::disconnect(change);
                QObject::disconnect(changed);
            }
        } watch{QObject::connect(&doc, &QTextDocument::contentsChange, layout, [&] { quiet.emplace(layout); }),
                QObject::connect(&doc, &QTextDocument::contentsChanged, layout, [&] { quiet.reset(); })};
        memo.appendPlainText(text);  // one edit, one step of Ctrl+Z
    }
    repaintFrom(memo, changedFrom);
    // The new lines start at the left edge; the view goes to them, the caret stays.
    memo.horizontalScrollBar()->setValue(memo.horizontalScrollBar()->minimum());
    memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
}

void appendLinesToMemo(QPlainTextEdit& memo, const Lines& lines, std::size_t from,
                       std::size_t to) {
    to = std::min(to, lines.size());
    if (from >= to) return;
    if (PadHolder* holder = PadHolder::of(memo); holder && holder->append(lines, from, to)) return;
    appendToMemo(memo, shownLines(lines, from, to));
}

void replaceMemoLines(QPlainTextEdit& memo, const Lines& lines) {
    if (PadHolder* holder = PadHolder::of(memo); holder && holder->replace(lines)) return;
    replaceMemo(memo, shownLines(lines, 0, lines.size()));
}

void copyMemo(QPlainTextEdit& memo) {
    if (PadHolder* holder = PadHolder::of(memo); holder && holder->isLong()) holder->view()->copy();
    else memo.copy();
}

void cutMemo(QPlainTextEdit& memo) {
    // A long pad is read-only: nothing is taken out of it.
    if (PadHolder* holder = PadHolder::of(memo); !holder || !holder->isLong()) memo.cut();
}

void pasteIntoMemo(QPlainTextEdit& memo) {
    if (PadHolder* holder = PadHolder::of(memo); !holder || !holder->isLong()) memo.paste();
}

void selectAllOfMemo(QPlainTextEdit& memo) {
    if (PadHolder* holder = PadHolder::of(memo); holder && holder->isLong())
        holder->view()->selectAll();
    else memo.selectAll();
}

void startMemo(QPlainTextEdit& memo, const QString& text) {
    if (PadHolder* holder = PadHolder::of(memo)) holder->reset();
    memo.setPlainText(text);
    memo.document()->clearUndoRedoStacks();
    memo.document()->setModified(false);
}

bool memoModified(const QPlainTextEdit& memo) {
    if (const PadHolder* holder = PadHolder::of(memo)) return holder->modified();
    return memo.document()->isModified();
}

void markMemoSaved(QPlainTextEdit& memo) {
    if (PadHolder* holder = PadHolder::of(memo)) holder->markSaved();
    else memo.document()->setModified(false);
}

bool confirmMemoClose(Platform& platform, const QPlainTextEdit& memo, const QString& owner,
                      const std::function<bool()>& save) {
    if (!memoModified(memo)) return true;
    const std::string question = "Save changes to the scratch pad of " + fromShown(owner) + "?";
    switch (platform.askSaveChanges(question)) {
    case Platform::SaveChanges::Save: {
        bool saved = false;
        runGuarded(platform, [&] { saved = save(); });
        return saved;
    }
    case Platform::SaveChanges::Discard:
        return true;
    case Platform::SaveChanges::Cancel:
        break;
    }
    return false;
}

}  // namespace ui
