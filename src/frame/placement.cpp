#include "frame/placement.h"

#include <algorithm>

namespace frame {

QRect formulaWindowPlace(const QRect& screen, const QRect& frame, const QRect& area, const QSize& outer) {
    const int top = std::clamp(area.top(), screen.top(), screen.bottom());
    const int roomBelow = screen.bottom() + 1 - top;
    QRect place;
    if (screen.right() - frame.right() >= outer.width()) {
        place = QRect(QPoint(frame.right() + 1, top), outer);
    } else if (frame.left() - screen.left() >= outer.width()) {
        place = QRect(QPoint(frame.left() - outer.width(), top), outer);
    } else {
        // Inside the area, at its right edge, where the children open last (they open at its
        // left corner); the area's part on the screen is what counts.
        const QRect room = area.intersected(screen);
        const QSize inside = outer.boundedTo(room.size());
        return QRect(QPoint(room.right() + 1 - inside.width(), room.top()), inside);
    }
    place.setHeight(std::min(place.height(), roomBelow));
    return place;
}

QRect cascadePlace(const QSize& area, const QSize& wanted, const QSize& least,
                   const QList<QPoint>& taken, int step) {
    const QSize needed = least.boundedTo(wanted);
    for (int k = 0; step > 0; ++k) {
        const QPoint at(k * step, k * step);
        const QSize room = area - QSize(at.x(), at.y());
        if (room.width() < needed.width() || room.height() < needed.height()) break;
        if (taken.contains(at)) continue;
        return QRect(at, wanted.boundedTo(room));
    }
    return QRect(QPoint(0, 0), wanted.boundedTo(area));
}

}  // namespace frame
