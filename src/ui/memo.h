// The lines of a memo, as its document's blocks: one per line, none for an empty memo.
#pragma once

#include <QStringList>

class QPlainTextEdit;

namespace ui {

QStringList memoLines(const QPlainTextEdit& memo);

}  // namespace ui
