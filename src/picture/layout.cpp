#include "picture/layout.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace picture {

Layout layoutScene(const Scene& scene, double x, double y, double width, double height) {
    Layout l;
    l.cx = x + width / 2;
    l.cy = y + height / 2;
    const double r = std::max(10.0, std::min(width, height) / 2 * 0.96);
    l.radius = r;
    l.rim = 0.70 * r;
    l.tickLong = 0.06 * r;
    l.tickMiddle = 0.04 * r;
    l.tickShort = 0.022 * r;
    l.labelRadius = 0.60 * r;
    l.midpointBase = 0.52 * r;
    l.midpointPitch = std::max(0.022 * r, 2.5);
    l.midpointInner = 0.10 * r;
    l.midpointRows = 1 + static_cast<int>((l.midpointBase - l.midpointInner) / l.midpointPitch);
    l.transitBase = 0.765 * r;
    l.progressedBase = 0.905 * r;
    l.bodyPitch = 0.06 * r;
    l.markSize = std::max(3.0, 0.016 * r);
    l.glyphSize = std::max(9.0, 0.055 * r);
    l.textSize = std::max(8.0, 0.032 * r);
    l.pointerWidth = std::max(1.5, 0.006 * r);

    l.at.reserve(scene.marks.size());
    l.shown.reserve(scene.marks.size());
    std::map<long long, int> left;
    for (const Mark& mark : scene.marks) {
        double radius = 0;
        bool shown = true;
        switch (mark.ring) {
            case Ring::Midpoints:
                shown = mark.row < l.midpointRows;
                radius = l.midpointBase - mark.row * l.midpointPitch;
                if (!shown) ++left[mark.bin];
                break;
            case Ring::Transit:
                radius = l.transitBase + std::min(mark.row, 1) * l.bodyPitch;
                break;
            case Ring::Progressed:
                radius = l.progressedBase + std::min(mark.row, 1) * l.bodyPitch;
                break;
        }
        if (shown) {
            const Vec v = pointAt(mark.angle, radius);
            l.at.push_back({l.cx + v.x, l.cy + v.y});
        } else {
            l.at.push_back({l.cx, l.cy});  // not drawn: no place of its own
        }
        l.shown.push_back(shown);
    }
    for (const auto& [bin, count] : left) {
        l.overflows.push_back({bin, angleOf(static_cast<double>(bin), scene.harmonic), count});
        l.hidden += count;
    }
    return l;
}

double angleAtPoint(const Layout& layout, double x, double y) {
    return angleAt(x - layout.cx, y - layout.cy);
}

double distanceFromCentre(const Layout& layout, double x, double y) {
    return std::hypot(x - layout.cx, y - layout.cy);
}

int markAt(const Scene& scene, const Layout& layout, double x, double y) {
    int best = -1;
    double bestDistance = 0;
    for (std::size_t i = 0; i < scene.marks.size() && i < layout.at.size(); ++i) {
        if (!layout.shown[i]) continue;
        const double reach = scene.marks[i].ring == Ring::Midpoints
                                 ? std::max(layout.markSize, std::min(layout.midpointPitch, 6.0))
                                 : layout.glyphSize * 0.6;
        const double d = std::hypot(layout.at[i].x - x, layout.at[i].y - y);
        if (d <= reach && (best < 0 || d < bestDistance)) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

bool onPointer(const Scene& scene, const Layout& layout, double x, double y) {
    const double distance = distanceFromCentre(layout, x, y);
    if (distance > layout.radius * 1.02) return false;
    const double turn = angleDifference(scene.pointerAngle, angleAtPoint(layout, x, y));
    if (std::fabs(turn) >= 90) return false;
    const double across = distance * std::sin(std::fabs(turn) * 3.14159265358979323846 / 180.0);
    return across <= std::max(6.0, layout.pointerWidth * 3);
}

bool onRim(const Layout& layout, double x, double y) {
    const double distance = distanceFromCentre(layout, x, y);
    return distance >= layout.midpointBase + layout.midpointPitch &&
           distance <= layout.radius * 1.03;
}

}  // namespace picture
