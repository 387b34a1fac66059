// Where the frame puts its windows: the formula window at start, beside the frame's child-window
// area or inside it, and each new child window in the area, down and to the right of the ones
// already there, as a cascade places them. Geometry only, so that every case can be tried
// without a window system.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace frame {

// The formula window's rectangle, its own frame included, for a window of size outer: beside
// the frame (right, else left) where the screen has room, at the height of the child-window
// area; else inside the area at its right edge. It covers neither the frame's menu bar nor its
// speed bar (both above the area), lies wholly on the screen, and is cut to what room there is.
QRect formulaWindowPlace(const QRect& screen, const QRect& frame, const QRect& area, const QSize& outer);

// The geometry of a new child window in an area of the given size: at the first step k (0, 1,
// 2, ...) of the cascade, (k × step, k × step), whose corner no other child takes and where the
// window, cut to the area, keeps at least least; at the area's corner when there is no such step.
QRect cascadePlace(const QSize& area, const QSize& wanted, const QSize& least,
                   const QList<QPoint>& taken, int step);

}  // namespace frame
