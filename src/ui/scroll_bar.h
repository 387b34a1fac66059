// A scroll bar that paints again only when what it shows changes. A list that is refilled on
// every step of the dial changes its bar's range nearly every time, while the handle mostly
// stays on its pixels; Qt repaints the bar on every change of range or value.
#pragma once

#include <QScrollBar>

namespace ui {

class ScrollBar : public QScrollBar {
public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;

private:
    struct Look {
        QRect handle;
        bool atMinimum = false, atMaximum = false, enabled = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const;
    Look shown_;
};

}  // namespace ui
