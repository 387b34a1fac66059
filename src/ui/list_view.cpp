#include "ui/list_view.h"

#include <QKeyEvent>

namespace ui {

void ListView::keyPressEvent(QKeyEvent* event) {
    inKeyPress_ = true;
    QListView::keyPressEvent(event);
    inKeyPress_ = false;
}

}  // namespace ui
