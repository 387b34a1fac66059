#include "ui/list_view.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace ui {

void showFromFirstLine(QAbstractItemView& view) {
    view.scrollToTop();
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->minimum());
}

void ListView::keyPressEvent(QKeyEvent* event) {
    inKeyPress_ = true;
    QListView::keyPressEvent(event);
    inKeyPress_ = false;
}

}  // namespace ui
