// Memos: their lines, and the edits the program makes in them. Program edits go through the
// text document like the user's typing, so that Ctrl+Z takes back a replaced or cleared memo.
#pragma once

#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "ui/lines.h"

class QAction;
class QPlainTextEdit;
class QWidget;

namespace ui {

class Platform;
struct FileDialog;

// A memo that may receive very long program output is laid out through holdLongPads, which
// returns the widget to put in its place: once a program edit would make it too long to edit,
// the memo gives way to a read-only view of its lines (ui/long_pad.h), and back on a clear or
// a replace by a short text. Every function here acts on whichever of the two shows.
// clearHow names the command that empties the pad.
QWidget* holdLongPads(QPlainTextEdit* memo, const QString& clearHow);
// The window's commands that change the memo's text (Cut, Paste): disabled while it is long.
void setMemoEditActions(QPlainTextEdit& memo, std::vector<QAction*> actions);

QStringList memoLines(const QPlainTextEdit& memo);
// The lines one by one, without a list of them all.
void forEachMemoLine(const QPlainTextEdit& memo, const std::function<void(const QString&)>& use);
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
// The same for lines of bytes (from..to of lines), each shown as ui::showText shows it.
void appendLinesToMemo(QPlainTextEdit& memo, const Lines& lines, std::size_t from,
                       std::size_t to);
// replaceMemo for lines of bytes.
void replaceMemoLines(QPlainTextEdit& memo, const Lines& lines);
// The clipboard commands on the memo or its long view (which only copies).
void copyMemo(QPlainTextEdit& memo);
void cutMemo(QPlainTextEdit& memo);
void pasteIntoMemo(QPlainTextEdit& memo);
void selectAllOfMemo(QPlainTextEdit& memo);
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
