#include "ui/scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace ui {

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
    shown_ = look();
}

ScrollBar::Look ScrollBar::look() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() <= minimum(), value() >= maximum(), isEnabled()};
}

void ScrollBar::sliderChange(SliderChange change) {
    // The style draws the handle where its rectangle is and the arrows by the ends reached.
    const Look now = look();
    if (change == SliderOrientationChange || !(now == shown_)) {
        shown_ = now;
        QScrollBar::sliderChange(change);
    }
}

}  // namespace ui
