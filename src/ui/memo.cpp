#include "ui/memo.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVariant>

#include "ui/guard.h"
#include "ui/platform.h"

namespace ui {

QStringList memoLines(const QPlainTextEdit& memo) {
    QStringList lines;
    const QTextDocument* doc = memo.document();
    if (doc->isEmpty()) return lines;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        lines.append(block.text());
    }
    return lines;
}

Lines memoByteLines(const QPlainTextEdit& memo) {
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
    } else if (steps >= kMemoUndoSteps || chars + editChars > kMemoUndoChars) {
        // Switching undo off and on keeps the modified flag and frees the steps.
        doc.setUndoRedoEnabled(false);
        doc.setUndoRedoEnabled(true);
        steps = chars = 0;
    }
    setCounter(doc, kHeldSteps, steps + 1);
    setCounter(doc, kHeldChars, chars + editChars);
    setCounter(doc, kRemovedChars, removed + removedChars);
}

}  // namespace

void replaceMemo(QPlainTextEdit& memo, const QString& text) {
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
    boundHistory(memo, text.size(), 0);
    memo.appendPlainText(text);  // one edit, one step of Ctrl+Z
    // The new lines start at the left edge; the view goes to them, the caret stays.
    memo.horizontalScrollBar()->setValue(memo.horizontalScrollBar()->minimum());
    memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
}

void startMemo(QPlainTextEdit& memo, const QString& text) {
    memo.setPlainText(text);
    memo.document()->clearUndoRedoStacks();
    memo.document()->setModified(false);
}

bool memoModified(const QPlainTextEdit& memo) { return memo.document()->isModified(); }

void markMemoSaved(QPlainTextEdit& memo) { memo.document()->setModified(false); }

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
