// Memos: their lines, and the edits the program makes in them. Program edits go through the
// text document like the user's typing, so that Ctrl+Z takes back a replaced or cleared memo.
#pragma once

#include <QStringList>
#include <functional>
#include <string>

#include "ui/lines.h"

class QPlainTextEdit;

namespace ui {

class Platform;
struct FileDialog;

QStringList memoLines(const QPlainTextEdit& memo);
// The same lines as the bytes a file of them holds.
Lines memoByteLines(const QPlainTextEdit& memo);
// The save dialog, then the memo's lines into the file chosen; the memo counts as saved. False
// when the dialog is cancelled; a failed save raises ui::Error.
bool saveMemoAs(Platform& platform, QPlainTextEdit& memo, const FileDialog& dialog);

// Replaces the whole text in one edit that Ctrl+Z undoes; lines joined by line ends.
void replaceMemo(QPlainTextEdit& memo, const QString& text);
// The history Ctrl+Z walks back through is bounded: before a program edit, when the history
// holds this many steps or this much text, it is let go, so that the edit about to be made is
// again the first one to take back.
constexpr int kMemoUndoSteps = 100;
constexpr qsizetype kMemoUndoChars = qsizetype{16} << 20;  // 32 MB of UTF-16
inline void clearMemo(QPlainTextEdit& memo) { replaceMemo(memo, QString()); }
// Appends text (lines joined by line ends) in one edit and scrolls the memo to its end, so that
// what a command wrote shows whatever place the memo was scrolled to.
void appendToMemo(QPlainTextEdit& memo, const QString& text);
// Sets the text a memo starts with: not an edit, nothing to undo, nothing to save.
void startMemo(QPlainTextEdit& memo, const QString& text);
// Whether the memo holds changes since it was started or last saved.
bool memoModified(const QPlainTextEdit& memo);
void markMemoSaved(QPlainTextEdit& memo);

// Before a window with a memo closes: nothing is asked when nothing would be lost; else
// "Save changes to the scratch pad of OWNER?" with Save (save() runs: false when its dialog is
// cancelled, and a failure is shown in the error box; either keeps the window), Discard, or
// Cancel. True when the window may close.
bool confirmMemoClose(Platform& platform, const QPlainTextEdit& memo, const QString& owner,
                      const std::function<bool()>& save);

}  // namespace ui
