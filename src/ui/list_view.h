// A list view that tells whether the current row is moving because the user pressed a key in
// it, so that a list may follow the keyboard without following the moves Qt makes on its own
// (the first row made current when the focus comes back, a model reset).
#pragma once

#include <QListView>

namespace ui {

// Scrolls a list to its first line and its left edge: where a newly loaded file is seen from.
void showFromFirstLine(QAbstractItemView& view);

class ListView : public QListView {
public:
    using QListView::QListView;
    // True while a key press of the user's is being handled by the view.
    bool inKeyPress() const { return inKeyPress_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool inKeyPress_ = false;
};

}  // namespace ui
