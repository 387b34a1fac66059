// Where the parts of a scene stand on a surface of a given size: the radii of the rim, the
// labels and the rings, the place of every mark, the glyphs of a ring spread apart so that they
// never overlap (each joined to its exact place by a tick), the midpoints that fall on one pixel
// drawn once, and the names of the marks placed where they overlap nothing. The painter draws
// from it and the picture window finds what is under the mouse in it. Pure, no Qt.
//
// layoutScene places what a scene's build fixes and costs the marks once per scene and size;
// placeLabels places what a move of the dial changes (the tree, the names of the hits) and
// costs what it names.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "picture/geometry.h"
#include "picture/scene.h"

namespace picture {

// A box on the surface, its top left corner and size.
struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    bool intersects(const Box& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    bool contains(double px, double py) const {
        return px >= x && px <= x + w && py >= y && py <= y + h;
    }
};

// How wide a text is set at the layout's text size, and how high a line is. The painter
// measures with the font it draws with; without it, an estimate for a proportional font.
struct TextMeasure {
    std::function<double(const std::string&)> width;
    double height = 0;
};
TextMeasure estimatedMeasure(double pixels);

struct Label {
    int mark;         // the mark it names
    std::string text;
    Box box;
    Vec anchor;       // the mark's place
    bool leader;      // drawn away from its mark, joined to it by a line
};

// Midpoints that stand on one pixel, drawn once.
struct Dot {
    Vec at;
    int first;   // the first of its marks, in the order of marks
    int count;   // marks on this pixel
    bool hit;    // any of them is hit
};

// What placeLabels keeps from one placing to the next (its grid of boxes, its lists), so that a
// turn of the dial asks for no memory. None of it is a result: a copy of a layout starts with
// none, and each layout has its own, so that layouts can be placed on several threads.
class PlacingRoom {
public:
    struct Kept;
    PlacingRoom();
    PlacingRoom(const PlacingRoom&);
    PlacingRoom(PlacingRoom&&) noexcept;
    PlacingRoom& operator=(const PlacingRoom&);
    PlacingRoom& operator=(PlacingRoom&&) noexcept;
    ~PlacingRoom();
    Kept& kept();

private:
    std::unique_ptr<Kept> kept_;
};

struct Layout {
    double cx = 0, cy = 0;  // the centre
    double radius = 0;      // of the whole picture
    double rim = 0;         // the dial's circle, with the ticks inside it
    double tickLong = 0, tickMiddle = 0, tickShort = 0;
    double labelRadius = 0;
    double natalRadius = 0;  // the natal glyphs, just inside the degree labels
    double midpointBase = 0, midpointPitch = 0, midpointInner = 0;
    int midpointRows = 0;    // rows the midpoint ring has room for
    double transitBase = 0, progressedBase = 0, bodyPitch = 0;
    double markSize = 0;     // a midpoint's dot
    double glyphSize = 0;    // a body's glyph, in pixels
    double textSize = 0;     // labels
    double pointerWidth = 0;
    Box area;

    std::vector<Vec> at;      // each mark's place, as the scene's marks (a glyph's: spread)
    std::vector<bool> shown;  // false for a midpoint beyond its stack's room
    std::vector<int> dotOf;   // each shown midpoint's dot, else -1
    std::vector<Dot> dots;
    struct Overflow {
        long long bin;
        double angle;
        int count;
    };
    std::vector<Overflow> overflows;  // per bin with midpoints left out
    int hidden = 0;
    std::vector<int> glyphs;  // the marks drawn as glyphs (natal, transit, progressed)

    // Placed by placeLabels for the position now.
    std::vector<Label> labels;
    std::vector<std::string> tree;  // the tree at the pointer, one line a group
    Box treeBox;                    // empty when there is no tree
    int unnamed = 0;                // hits without room for their name
    unsigned long long generation = 0;  // of the scene laid out
    PlacingRoom room;
};

Layout layoutScene(const Scene& scene, double x, double y, double width, double height);
// Lays out the tree at the pointer and the names of the marks for where the scene stands now,
// none of them overlapping another, a glyph, the caption or the legend. Hits are named first;
// the others while the dial holds few midpoints.
void placeLabels(Layout& layout, const Scene& scene, const TextMeasure& measure);
// The glyph box of a glyph mark, and the boxes the labels keep clear of: the caption's line at
// the top and the legend's lines at the bottom left, measured alike.
Box glyphBox(const Layout& layout, int mark);
Box captionBox(const Layout& layout, const Scene& scene, const TextMeasure& measure);
Box legendBox(const Layout& layout, const Scene& scene, const TextMeasure& measure);
// The legend's lines: what each ring that holds anything shows ("Natal: sample.chf").
std::vector<std::string> legendLines(const Scene& scene);

// The angle of a surface point and its distance from the centre.
double angleAtPoint(const Layout& layout, double x, double y);
double distanceFromCentre(const Layout& layout, double x, double y);
// The mark under a point: a label's, a glyph's, or the first of a dot's, nearest first; -1.
int markAt(const Scene& scene, const Layout& layout, double x, double y);
// The number of marks drawn at the place of a mark (a dot's count), 1 for a glyph.
int marksAtPlaceOf(const Layout& layout, int mark);
// Whether a point is on the pointer, or on the rim's band (ticks, labels and body rings), where
// a click puts the pointer.
bool onPointer(const Scene& scene, const Layout& layout, double x, double y);
bool onRim(const Layout& layout, double x, double y);

// Angles for glyphs of one ring so that no two stand closer than `gap` degrees, each as near
// its own angle as it can be (least squares), in the order of their angles round the circle.
std::vector<double> spreadAngles(const std::vector<double>& angles, double gap);

}  // namespace picture
