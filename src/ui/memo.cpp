#include "ui/memo.h"

#include <QPlainTextEdit>
#include <QTextBlock>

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

}  // namespace ui
