// Where the parts of a scene stand on a surface of a given size: the radii of the rim, the
// labels and the three rings, the place of every mark, and which marks a stack has no room
// for. The painter draws from it and the picture window finds the mark under the mouse in it.
// Pure, no Qt.
#pragma once

#include <vector>

#include "picture/geometry.h"
#include "picture/scene.h"

namespace picture {

struct Layout {
    double cx = 0, cy = 0;  // the centre
    double radius = 0;      // of the whole picture
    double rim = 0;         // the dial's circle, with the ticks inside it
    double tickLong = 0, tickMiddle = 0, tickShort = 0;
    double labelRadius = 0;
    double midpointBase = 0, midpointPitch = 0, midpointInner = 0;
    int midpointRows = 0;   // rows the midpoint ring has room for
    double transitBase = 0, progressedBase = 0, bodyPitch = 0;
    double markSize = 0;    // a midpoint's dot
    double glyphSize = 0;   // a body's glyph, in pixels
    double textSize = 0;    // labels
    double pointerWidth = 0;

    std::vector<Vec> at;      // each mark's place, as the scene's marks
    std::vector<bool> shown;  // false for a midpoint beyond its stack's room
    struct Overflow {
        long long bin;
        double angle;
        int count;
    };
    std::vector<Overflow> overflows;  // per bin with midpoints left out
    int hidden = 0;
};

Layout layoutScene(const Scene& scene, double x, double y, double width, double height);

// The angle of a surface point and its distance from the centre.
double angleAtPoint(const Layout& layout, double x, double y);
double distanceFromCentre(const Layout& layout, double x, double y);
// The shown mark nearest to a point within reach of it, or -1.
int markAt(const Scene& scene, const Layout& layout, double x, double y);
// Whether a point is on the pointer, or on the rim's band (ticks, labels and body rings), where
// a click puts the pointer.
bool onPointer(const Scene& scene, const Layout& layout, double x, double y);
bool onRim(const Layout& layout, double x, double y);

}  // namespace picture
