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
    // The lines the marks were read from (copies share the bytes of the dial's lists).
    ui::Lines midpointLines, transitLines, progressedLines;
};

// The positions of the midpoint lines of one list of lines, read once and kept until the lines
// change, so that a picture redrawn on every step of the dial does not read them again.
class MidpointCache {
public:
    struct Entry {
        int line;
        double longitude;
        double rounded;  // the whole degree the listing compares
    };
    // Where the entries stand on the dial of one harmonic, and their order by whole degree of
    // the dial and angle, which the stacking walks.
    struct OnDial {
        int harmonic = 0;
        std::vector<double> angle;
        std::vector<long long> bin;
        std::vector<int> order;
    };
    const std::vector<Entry>& entries(const ui::Lines& lines);
    const OnDial& onDial(const ui::Lines& lines, int harmonic);

private:
    ui::Lines lines_;
    std::vector<Entry> entries_;
    bool valid_ = false;
    OnDial dial_;
    bool dialValid_ = false;
};

// Least angle between two marks of one row, in degrees of the circle.
inline constexpr double kMidpointSeparation = 1.5;
inline constexpr double kBodySeparation = 5.0;

// The scene of a dial standing at `position` with `harmonic`. Body lines missing from a short
// chart are left out (the listing reports them); the midpoint lines are the midpoint lines of
// Midp (":" at character 5), each read with SigToDeg mode 0, as the listing reads them.
Scene buildScene(const dial::DialState& state, double position, int harmonic,
                 MidpointCache* cache = nullptr);

// "Sun/Moon" for a midpoint, the four-letter name for a body.
std::string markLabel(const Scene& scene, const Mark& mark);
// The whole midpoint line, or characters 1..13 of the body line.
std::string markText(const Scene& scene, const Mark& mark);

// "Sun/Moon": the two factor fields of a midpoint line without their trailing blanks.
std::string pairLabel(std::string_view line);

}  // namespace picture
