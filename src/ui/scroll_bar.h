// A scroll bar that paints again only when what it shows changes, and then from pictures of its
// parts. A list that is refilled on every step of the dial changes its bar's range nearly every
// time, while the handle mostly stays on its pixels; Qt repaints the bar on every change of
// range or value, and the style draws its gradients anew each time. Here the bar without its
// handle and the handle are kept as the style drew them (for the size, state and palette), and
// a move draws the handle's picture at its new place. Pressed or under the mouse, the style
// draws it as Qt does. Where the style's bar covers all of its pixels, the bar paints as an
// opaque widget, and the widgets under it are not painted again with it.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QScrollBar>
#include <vector>

namespace ui {

class ScrollBar : public QScrollBar {
public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Look {
        QRect handle;
        bool atMinimum = false, atMaximum = false, enabled = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const;
    Look shown_;

    struct Kept {
        QSize size;
        qreal ratio = 0;
        int state = 0;
        bool atMinimum = false, atMaximum = false;
        qint64 palette = 0;
        const void* style = nullptr;
        bool operator==(const Kept&) const = default;
    };
    // The bar without its handle in the few sizes and states it takes (a list's bar grows and
    // shrinks as the bar across it comes and goes).
    struct Bar {
        Kept kept;
        QPixmap groove, arrows;
    };
    std::vector<Bar> bars_;
    Kept handleFor_;
    struct Handle {
        QPixmap picture;  // the pixels the style drew, cut out of the bar
        QPoint from;      // where they stand from the handle's top left
    };
    // By the bar's size and the handle's length. A pad that grows line by line shortens its
    // handle a pixel at a time, down to the style's least: each length is drawn by the style
    // once, for as many lengths as a bar of a few hundred pixels has.
    QHash<quint64, Handle> handles_;
};

}  // namespace ui
