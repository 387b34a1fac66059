// What the drawn dial shows for a dial state, position and harmonic: the ticks and labels of the
// dial's span, the pointer and its arms, the listing's whole-degree points, one mark for every
// natal factor, every midpoint and every transit and progressed body, with its row in its stack
// and whether the listing shows it, and the tree of the listing at the pointer.
//
// The scene is built once for a midpoint file, a harmonic and the charts (`buildScene`); a move
// of the dial only turns the pointer and marks again what the listing shows (`setPosition`),
// at the cost of the marks it shows. Pure, no Qt; the painter lays it out on whatever it draws.
#pragma once

#include <string>
#include <vector>

#include "dial/dial_state.h"
#include "picture/geometry.h"

namespace picture {

// From the inside out.
enum class Ring : unsigned char { Natal, Midpoints, Transit, Progressed };

// The natal chart's factors: the planets 1..11 of the chart lines, then these two.
inline constexpr int kAscendant = 12;
inline constexpr int kMidheaven = 13;

// Small, since a file of a million lines makes three quarters of a million of them.
struct Mark {
    Ring ring;
    bool hit;          // within the listing's whole degree of a point: the listing shows it
    int number;        // the midpoint's line index in Midp, or the factor's number 1..13
    double longitude;  // as read from its line
    double angle;
    int bin;           // the whole degree of the dial it falls in
    int row;           // its place in the stack of its ring, 0 at the ring's base
};

// The charts a scene is drawn with, and their names for the legend.
struct SceneCharts {
    const dial::TTransit* natal = nullptr;  // null or empty: no natal ring
    std::string natalName, midpointName, transitName, progressedName;
};

struct Scene {
    int harmonic = 1;       // as drawn
    int listedHarmonic = 1; // as the listing takes it (below 1: no points)
    double position = 0;    // the dial position
    double pointerAngle = 0;
    std::vector<double> points;  // the whole degrees the listing compares
    std::vector<Tick> ticks;
    std::vector<DegreeLabel> labels;
    // The natal factors, the midpoints, then the transit and progressed bodies. The midpoints
    // stand in order of the whole degree the listing rounds them to, in file order within one
    // degree, so that the hits of a point are one run of marks.
    std::vector<Mark> marks;
    std::size_t firstMidpoint = 0, endMidpoints = 0;  // the midpoints' range in marks
    // The marks hit now: the natal factors, the midpoints point by point in the listing's
    // order, then the bodies.
    std::vector<int> hits;
    int hitCount = 0;       // midpoints hit: the listing's count
    std::string caption;
    SceneCharts charts;     // names only; the pointer to the natal chart is not kept
    // The lines the marks were read from (copies share the bytes of the dial's lists).
    ui::Lines midpointLines, transitLines, progressedLines, natalLines;
    bool transitSelected = false, progressedSelected = false;
    // Where the midpoints of each whole degree begin: those of degree low + k are the marks
    // firstMidpoint + degreeStart[k] up to firstMidpoint + degreeStart[k + 1]; the last run
    // holds those beyond the table's degrees.
    long long degreeLow = 0;
    std::vector<int> degreeStart;
    // A scene made from a digest of its midpoint file (MidpointDigest) holds only the midpoints
    // that the picture at its position can show or name; the others are counted here, per run
    // of degreeStart and per whole degree of the dial, and among the hits. Such a scene serves
    // its own position only. Empty and 0 in a scene of every midpoint.
    std::vector<int> omittedAt, omittedInBin;
    int omittedHits = 0;
    // Changes whenever the scene is built afresh, so that a layout knows when to follow.
    unsigned long long generation = 0;
};

// Least angle between two marks of one row, in degrees of the circle.
inline constexpr double kMidpointSeparation = 1.5;
inline constexpr double kBodySeparation = 5.0;
// Rows above this are never drawn on any surface; a stack stops looking for room there.
inline constexpr int kMaxStackRows = 64;
// No surface has room for more rows of midpoints than this (layoutScene stops there), so that
// of each whole degree of the dial only the first kDrawnRows midpoints by angle can be drawn.
inline constexpr int kDrawnRows = 32;
// Pairs the tree names in a line before it counts the rest.
inline constexpr int kTreeItems = 6;

// The midpoints of a file as the picture at one position and harmonic needs them. Of each whole
// degree of the dial only the first kDrawnRows midpoints by angle can find room in its stack,
// and of each degree the listing compares at the position the tree names the first kTreeItems;
// every other midpoint is only counted. The digest keeps the lines of those midpoints (and of
// any far off the circle) and counts the others, so that a scene made from it draws the picture
// of the whole file at that position to the byte, whatever the size of the file, at the cost of
// at most kDrawnRows marks a whole degree of the dial and kTreeItems a point of the listing.
// digestMidpoints (midpoint_digest.h) makes one from lines or straight from a file.
struct MidpointDigest {
    double position = 0;
    int harmonic = 1;
    ui::Lines lines;                // the midpoint lines kept, in the order of the file
    std::vector<int> omittedAt;     // the others, per run of the scene's degreeStart
    std::vector<int> omittedInBin;  // the same, per whole degree of the dial
};

// The scene of a dial standing at `position` with `harmonic`. Body lines missing from a short
// chart are left out (the listing reports them); the midpoint lines are the midpoint lines of
// Midp (":" at character 5), each read with SigToDeg mode 0, as the listing reads them.
Scene buildScene(const dial::DialState& state, double position, int harmonic,
                 const SceneCharts& charts = {});
// The same with the midpoints of a digest instead of Midp's, at the digest's position and
// harmonic: the picture it draws is the one of every midpoint the digest was made from.
Scene buildScene(const dial::DialState& state, const MidpointDigest& midpoints,
                 const SceneCharts& charts = {});
// The midpoints the scene stands for, those left out of its marks counted.
std::size_t midpointCount(const Scene& scene);
// Whether a scene was built from these lines, charts and harmonic, so that setPosition serves.
bool sceneServes(const Scene& scene, const dial::DialState& state, int harmonic,
                 const dial::TTransit* natal);
// Turns the pointer to `position` and marks again what the listing shows there; costs the
// hits of the old and the new position, not the whole file.
void setPosition(Scene& scene, double position);

// "Sun/Moon" for a midpoint, the four-letter name for a body.
std::string markLabel(const Scene& scene, const Mark& mark);
// The same into `out`, whose room is kept.
void markLabel(const Scene& scene, const Mark& mark, std::string& out);
// The whole midpoint line, or characters 1..13 of the body line ("Asc : 10Can05" for the
// natal chart's Ascendant and "Mid : …" for its Midheaven).
std::string markText(const Scene& scene, const Mark& mark);
// The mark's longitude as a three-letter position, «15Ari23»: as its line writes it.
std::string markPosition(const Scene& scene, const Mark& mark);
// "Natal", "Midpoints", "Transit", "Progressed".
const char* ringName(Ring ring);

// The position of a midpoint line, as SigToDeg mode 0 reads it (to the same bits), with the
// common form read directly.
double midpointLongitude(std::string_view line);

// "Sun/Moon": the two factor fields of a midpoint line without their trailing blanks.
std::string pairLabel(std::string_view line);
// A longitude as a three-letter position, «15Ari23», minutes rounded.
std::string positionText(double longitude);

// The sensitive points drawn as arms of the pointer on the dial of harmonic H: the pointer,
// its axis (the half point, opposite) and the cross (the quarter points), each at its angle.
struct Arm {
    double angle;
    double offset;  // degrees of longitude from the pointer on the dial: 0, span/2, ±span/4
    int level;      // 0 the pointer, 1 the axis, 2 the cross (lighter)
};
std::vector<Arm> pointerArms(const Scene& scene);

// The tree of the listing at the pointer, one line per whole degree of the listing that shows
// anything, in the listing's order: the factors standing there, then the pairs, joined by
// " = " ("Sun = Mars/Saturn = Moon/Node"). At most maxLines lines of at most maxItems items;
// what is left out is counted at the end of a line ("… +3") or on a last line ("+2 more").
// A scene made from a digest names no more than kTreeItems pairs a line.
std::vector<std::string> treeLines(const Scene& scene, int maxLines = 8, int maxItems = kTreeItems);
// The same into `lines`, whose strings are written over, so that a turn of the dial builds its
// tree without asking for memory once the lines have their room.
void treeLines(const Scene& scene, std::vector<std::string>& lines, int maxLines = 8,
               int maxItems = kTreeItems);
// The name a factor goes by in the tree: "Sun" natal, "T.Sun" transit, "P.Sun" progressed.
std::string factorName(const Mark& mark);

}  // namespace picture
