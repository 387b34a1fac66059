// The geometry of the drawn dial: longitudes and harmonics to angles, degree ticks and labels
// for the dial's span, the listing's whole-degree points, stacking of marks, and the pointer's
// angle back to a dial position. Pure functions, no Qt.
#pragma once

#include <string>
#include <vector>

namespace picture {

// Angles are degrees on the drawn circle, 0 up to under 360. A harmonic below 1 is drawn as 1.
int drawnHarmonic(int harmonic);
// The dial of harmonic H shows 360/H degrees of longitude around its circle.
double dialSpan(int harmonic);
// (λ·H) mod 360: the H sensitive points of a position fall on one radius.
double angleOf(double longitude, int harmonic);
// Into 0 up to under 360.
double normalizeAngle(double angle);
// The signed turn from one angle to another, above -180 and up to 180.
double angleDifference(double from, double to);
// Shortest distance of two angles on the circle, 0 to 180.
double angleDistance(double a, double b);

// The whole dial position the pointer stands for when it is turned to `angle` on a dial of
// harmonic H standing at `position`: the pointer turns the shorter way, and a turn by A moves
// the dial by A/H degrees of longitude, to the nearest whole degree. A result that is the
// position's own whole degree is returned as it is (360 stays 360); any other passes the end of
// the zodiac once, as the degree buttons do: 360 and above wrap to 0 up, below 0 to 359 down.
long long positionForAngle(double angle, int harmonic, double position);
// One step of `step` whole degrees from a position, as "+Degree" and "-Degree" step: wrapped
// once, then cut to the whole degree the scroll bar takes.
long long stepPosition(double position, int step);

// The whole degrees that the harmonic listing compares its points as: the position rounded,
// then 360/H steps reduced once below 360, each rounded (none for a harmonic below 1).
std::vector<double> listingPoints(double position, int harmonic);
// The listing's rule: a longitude hits when it rounds to one of the points.
bool isHit(double longitude, const std::vector<double>& points);

struct Tick {
    double longitude;  // on the dial, 0 up to under the span
    double angle;
    int level;         // 0 short, 1 middle, 2 long (at a label)
};
struct DegreeLabel {
    double longitude;
    double angle;
    std::string text;  // "5°", or the sign's three-letter name on the dial of harmonic 1
    int sign;          // 0..11 for a sign label, -1 for a degree
};
// Degrees of longitude between two ticks and between two labels on a dial of harmonic H.
double tickStep(int harmonic);
double labelStep(int harmonic);
std::vector<Tick> degreeTicks(int harmonic);
// Degree numbers every labelStep; on the dial of harmonic 1 the twelve signs, each at the
// middle of its thirty degrees.
std::vector<DegreeLabel> degreeLabels(int harmonic);

// The whole degree of the dial (0 up to under the span) that a longitude falls in; the sliver
// before the end of the span counts with 0, where it stands on the circle.
long long dialBin(double longitude, int harmonic);

struct StackItem {
    double angle;
    long long bin;  // dialBin
    int priority;   // lower first within its bin (the hits before the others)
};
// Rows for marks on one ring, counted from the ring's base: marks of one whole degree never
// share a row, and marks closer than minSeparation degrees of angle never share one either.
// Within a bin the marks take rows in order of priority, then of angle.
std::vector<int> stackRows(const std::vector<StackItem>& items, double minSeparation);
// The same with the items already in that order (by bin, then priority, then angle): order
// holds their indices. Items not in order keep row 0. With maxRows, no row from maxRows up is
// looked into: an item without room below it gets maxRows, and so does every item whose bin
// already filled the rows below.
std::vector<int> stackRowsInOrder(const std::vector<StackItem>& items,
                                  const std::vector<int>& order, double minSeparation,
                                  int maxRows = -1);

// The drawn circle on the screen: angle 0 at the top, growing counter-clockwise; y downward.
struct Vec {
    double x;
    double y;
};
Vec pointAt(double angle, double radius);
// The angle of a point relative to the centre (0 for the centre itself).
double angleAt(double dx, double dy);

}  // namespace picture
