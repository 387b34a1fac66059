// What the drawn dial shows for a dial state, position and harmonic: the ticks and labels of the
// dial's span, the pointer, the listing's whole-degree points, and one mark for every midpoint
// and every transit and progressed body, with its row in its stack and whether the listing
// shows it. Pure, no Qt; the painter lays it out on whatever it draws on.
#pragma once

#include <string>
#include <vector>

#include "dial/dial_state.h"
#include "picture/geometry.h"

namespace picture {

enum class Ring { Midpoints, Transit, Progressed };

struct Mark {
    Ring ring;
    int number;        // the midpoint's line index in Midp, or the body's planet number 1..11
    double longitude;  // as read from its line
    double angle;
    long long bin;     // the whole degree of the dial it falls in
    int row;           // its place in the stack of its ring, 0 at the ring's base
    bool hit;          // within the listing's whole degree of a point: the listing shows it
    std::string label; // "Sun/Moon" for a midpoint, the four-letter name for a body
    std::string text;  // the whole midpoint line, or characters 1..13 of the body line
};

struct Scene {
    int harmonic = 1;       // as drawn
    double position = 0;    // the dial position
    double pointerAngle = 0;
    std::vector<double> points;  // the whole degrees the listing compares
    std::vector<Tick> ticks;
    std::vector<DegreeLabel> labels;
    std::vector<Mark> marks;  // the midpoints in file order, then transit, then progressed bodies
    int hitCount = 0;         // midpoints hit: the listing's count
    std::string caption;
};

// Least angle between two marks of one row, in degrees of the circle.
inline constexpr double kMidpointSeparation = 1.5;
inline constexpr double kBodySeparation = 5.0;

// The scene of a dial standing at `position` with `harmonic`. Body lines missing from a short
// chart are left out (the listing reports them); the midpoint lines are the midpoint lines of
// Midp (":" at character 5), each read with SigToDeg mode 0, as the listing reads them.
Scene buildScene(const dial::DialState& state, double position, int harmonic);

// "Sun/Moon": the two factor fields of a midpoint line without their trailing blanks.
std::string pairLabel(std::string_view line);

}  // namespace picture
