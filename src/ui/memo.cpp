#include "ui/memo.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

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

void replaceMemo(QPlainTextEdit& memo, const QString& text) {
    QTextDocument* doc = memo.document();
    if (doc->isEmpty() && text.isEmpty()) return;
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    if (!text.isEmpty()) cursor.insertText(text);
    cursor.endEditBlock();
    memo.setTextCursor(cursor);
}

void appendToMemo(QPlainTextEdit& memo, const QString& text) {
    memo.appendPlainText(text);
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
