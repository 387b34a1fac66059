#include "ui/memo.h"

#include <QPlainTextEdit>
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
// go; the document keeps all of that text for Ctrl+Z.
constexpr char kHeldSteps[] = "zevaUndoSteps";
constexpr char kHeldChars[] = "zevaUndoChars";

// Lets the history go when it has grown to its bound, keeping whether the memo holds unsaved
// changes; then counts the edit about to be made.
void boundHistory(QTextDocument& doc, qsizetype editChars) {
    if (!doc.isUndoRedoEnabled()) return;
    qsizetype steps = doc.property(kHeldSteps).value<qsizetype>();
    qsizetype chars = doc.property(kHeldChars).value<qsizetype>();
    if (steps >= kMemoUndoSteps || chars + editChars > kMemoUndoChars) {
        // Switching undo off and on keeps the modified flag and frees the text held for it.
        doc.setUndoRedoEnabled(false);
        doc.setUndoRedoEnabled(true);
        steps = chars = 0;
    }
    doc.setProperty(kHeldSteps, QVariant::fromValue<qsizetype>(steps + 1));
    doc.setProperty(kHeldChars, QVariant::fromValue<qsizetype>(chars + editChars));
}

}  // namespace

void appendMemo(QPlainTextEdit& memo, const QString& text) {
    boundHistory(*memo.document(), text.size());
    memo.appendPlainText(text);  // one edit, one step of Ctrl+Z
}

void replaceMemo(QPlainTextEdit& memo, const QString& text) {
    QTextDocument* doc = memo.document();
    if (doc->isEmpty() && text.isEmpty()) return;
    boundHistory(*doc, doc->characterCount() + text.size());
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    if (!text.isEmpty()) cursor.insertText(text);
    cursor.endEditBlock();
    memo.setTextCursor(cursor);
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
