// The zodiac core: sign tables, position texts to longitudes and back, the field value rule,
// rounding, and the body tables. Pure functions, no state, no Qt.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zodiac {

struct Sign {
    const char* name;   // three-letter name, "Ari"
    const char* code;   // two-letter code, "Ar" ("Cn" for Cancer, "Sc", "Sg")
};
extern const std::array<Sign, 12> kSigns;

// A whole text as a decimal number: optional sign, digits, optionally a point and digits,
// optionally "E"/"e" and an integer. None for anything else, and for a number too large for a
// double.
std::optional<double> parseNumber(std::string_view text);

// The value of a numeric field: leading blanks (spaces) skipped, then the whole rest must be a
// number as parseNumber reads it; else 0, silently.
double fieldValue(std::string_view field);

// Longitude of the three-letter position in a line. Modes: 0 (":" at 5, position at 7..13),
// 1 (no colon, degrees 16..17, sign exactly at 18..20, minutes 21..22), 2 (":" at 70, position
// at 72..78). The result is not reduced. With the required colon missing, no sign name in its
// place, or another mode, the value is 0, as a bad field reads 0.
double SigToDeg(std::string_view st, int sw);

// The three-letter sign name of a longitude. Values from 360 up and from -30 down take the
// sign of the longitude reduced into 0 up to under 360 (360 gives "Ari"); NaN and infinities,
// which have no place on the circle, give "Ari".
std::string DegToSig(double deg);

// A dial position as the command lines take it: decimal degrees from 0 to 360 ("15.3833",
// "360") or a position such as "15Ari23" or "5Leo7" (degrees below 30, a sign name, minutes
// below 60). None for anything else.
std::optional<double> parseDialPosition(std::string_view text);

// A two-letter cell such as "10Cp20" to its longitude; none when the cell holds no sign code.
std::optional<double> cellToDeg(std::string_view cell);

// Whole-degree rounding, halves to the even neighbour (14.5 -> 14, 15.5 -> 16). A real, never
// negative zero (so it prints as "0"); infinities and NaN come back unchanged.
double Round(double x);
// Toward zero, as an integer (NaN gives 0, values beyond the range the nearest limit) / as a
// real.
long long Trunc(double x);
double Int(double x);

// Bodies by planet number 1..11 (Sun .. Node); Ascendant and Midheaven have no number.
struct Body {
    int number;              // 1..11, 0 for Ascendant and Midheaven
    const char* name;        // "Sun", "Moon", "Mercury", ... "Node", "Ascendant", "Midheaven"
    int chartLine;           // 1-based line of a chart file (4..14; Asc 4, Mid 13)
    const char* fourLetter;  // "Sun", "Moon", "Merc", ...
    const char* searchName;  // the pair finder's: "Sun", "Moon", "Mer", ... "Midheaven"
};
extern const std::array<Body, 13> kBodies;  // planet numbers 1..11, then Asc, Mid
const Body& planet(int number);              // 1..11

}  // namespace zodiac
