// Where the bodies stand: tropical geocentric longitudes and speeds of the ten planets and the
// lunar Node (mean or true) at a moment in UT, and the Ascendant and Midheaven of a place. The
// one unit of the program that calls the Swiss Ephemeris; its calls are serialised here. The
// library keeps its state per thread: every thread that computes gets the folder before its
// first position and releases the library's state when it ends.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace almanac {

// By planet number, as in chart files and daily lines: Sun 1 .. Pluto 10, Node 11. The Node is
// the mean Node (its place on the Moon's mean orbit, with nutation); TrueNode is the Node on
// the Moon's osculating orbit, which the files write in the Node's place and under its name.
enum class Body {
    Sun = 1, Moon, Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto, Node, TrueNode
};
inline int number(Body body) { return static_cast<int>(body); }
inline bool isNode(Body body) { return body == Body::Node || body == Body::TrueNode; }

// Which lunar Node a chart or an aspect file gives.
enum class NodeKind { Mean, True };
inline Body nodeBody(NodeKind kind) { return kind == NodeKind::True ? Body::TrueNode : Body::Node; }
// "mean" and "true", as the command line and the files say them.
inline const char* nodeKindName(NodeKind kind) { return kind == NodeKind::True ? "true" : "mean"; }
inline std::optional<NodeKind> parseNodeKind(std::string_view text) {
    if (text == "mean") return NodeKind::Mean;
    if (text == "true") return NodeKind::True;
    return std::nullopt;
}

// The library refused a moment (outside the ephemeris it has) or a place.
class SkyError : public std::runtime_error {
public:
    explicit SkyError(const std::string& message) : std::runtime_error(message) {}
};

struct Motion {
    double longitude;  // degrees, 0 up to under 360
    double speed;      // degrees a day, negative while retrograde
};

// Julian day numbers count days in UT, the day starting at noon (2451545.0 is 2000-01-01 12:00).
Motion motion(Body body, double jdUt);
double longitude(Body body, double jdUt);
// The longitudes of several bodies at one moment, in the order given (out as long as bodies).
void longitudes(std::span<const Body> bodies, double jdUt, std::span<double> out);

// The motions of several bodies at one moment, in the order given (out as long as bodies).
// moshier, where given, tells whether any came from the Moshier theory; a quiet call (for a
// moment outside what the caller computes) leaves usedFallback as it was.
void motions(std::span<const Body> bodies, double jdUt, std::span<Motion> out,
             bool* moshier = nullptr, bool quiet = false);

struct Angles {
    double ascendant;  // degrees
    double midheaven;
};
// For a latitude (north positive, -90 < latitude < 90) and longitude (east positive).
Angles angles(double jdUt, double latitude, double longitude);

// The right ascension of a body (degrees, 0 up to under 360), for directing the angles.
double rightAscension(Body body, double jdUt);
// The right ascension of the Midheaven (ARMC) of a moment at a longitude (east positive).
double armc(double jdUt, double longitude);
// The Ascendant and Midheaven that stand at an ARMC for a latitude, with the obliquity of the
// ecliptic at the moment: the angles of a chart whose Midheaven has been directed.
Angles anglesOfArmc(double armcDegrees, double latitude, double jdUt);

// The folder of the ephemeris files, for every thread (by default /usr/share/libswe/ephe, the
// standard files of the years 1 to 5399; the current directory is never searched; the
// library's own SE_EPHE_PATH variable, where set, wins). Where a file for a moment is missing
// the library computes with its built-in Moshier theory instead.
void setEphemerisFolder(const std::string& folder);
std::string ephemerisFolder();
// Whether any position so far came from the Moshier theory.
bool usedFallback();
// The note saying so, once: the first call after the fallback was first used gives it, every
// later call nothing (until setEphemerisFolder starts afresh).
std::optional<std::string> takeFallbackNote();

}  // namespace almanac
