#include "ui/scroll_bar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace ui {

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
    shown_ = look();
}

namespace {
bool coversItself(const QPixmap& picture) {
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return !image.isNull();
}
}  // namespace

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

void ScrollBar::paintEvent(QPaintEvent* event) {
    if (isSliderDown() || underMouse()) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const qreal ratio = devicePixelRatioF();
    const QRect handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    const Kept kept{size(), ratio, static_cast<int>(option.state), value() <= minimum(), value() >= maximum(),
                    palette().cacheKey(), style()};
    const auto draw = [&](QPixmap& picture, QStyle::SubControls parts) {
        picture = QPixmap(size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        QStyleOptionSlider o = option;
        o.subControls = parts;
        style()->drawComplexControl(QStyle::CC_ScrollBar, &o, &painter, this);
    };
    // In the style's order: the groove, the handle over it, the arrows over the handle's ends.
    const QStyle::SubControls arrows = QStyle::SC_ScrollBarAddLine | QStyle::SC_ScrollBarSubLine |
                                       QStyle::SC_ScrollBarFirst | QStyle::SC_ScrollBarLast;
    auto bar = std::find_if(bars_.begin(), bars_.end(), [&kept](const Bar& b) { return b.kept == kept; });
    if (bar == bars_.end()) {
        if (bars_.size() >= 4) bars_.erase(bars_.begin());
        Bar drawn{kept, {}, {}};
        draw(drawn.groove, QStyle::SC_All & ~(arrows | QStyle::SC_ScrollBarSlider));
        draw(drawn.arrows, arrows);
        // A style whose groove covers the bar's every pixel makes the bar opaque: a move of its
        // handle then costs the bar alone, not the widgets under it as well.
        setAttribute(Qt::WA_OpaquePaintEvent, coversItself(drawn.groove));
        bars_.push_back(std::move(drawn));
        bar = bars_.end() - 1;
    }
    // A handle's picture serves any place of a handle of its length.
    Kept handleKept = kept;
    handleKept.atMinimum = handleKept.atMaximum = false;
    handleKept.size = QSize();
    if (!(handleKept == handleFor_)) {
        handles_.clear();
        handleFor_ = handleKept;
    }
    const bool upright = orientation() == Qt::Vertical;
    const quint64 length = (quint64(width() & 0xfffff) << 40) | (quint64(height() & 0xfffff) << 20) |
                           quint64((upright ? handle.height() : handle.width()) & 0xfffff);
    auto found = handles_.find(length);
    if (found == handles_.end()) {
        if (handles_.size() >= 256) handles_.clear();
        Handle drawn;
        draw(drawn.picture, QStyle::SC_ScrollBarSlider);
        drawn.from = -handle.topLeft();
        // Only what the style drew is kept (all of it where the pixels are not the widget's).
        const QImage image = drawn.picture.toImage();
        if (ratio == 1 && image.hasAlphaChannel()) {
            int left = image.width(), right = -1, top = image.height(), bottom = -1;
            for (int y = 0; y < image.height(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    if (qAlpha(line[x]) == 0) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
            const QRect used = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
            drawn.picture = used.isEmpty() ? QPixmap() : QPixmap::fromImage(image.copy(used));
            drawn.from += used.topLeft();
        }
        found = handles_.insert(length, drawn);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, bar->groove);
    if (handle.isValid() && !handle.isEmpty() && !found->picture.isNull())
        painter.drawPixmap(handle.topLeft() + found->from, found->picture);
    painter.drawPixmap(0, 0, bar->arrows);
}

}  // namespace ui
