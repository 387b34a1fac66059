// The midpoint data file: line kinds, positions, factor fields, blocks and planetary pictures.
#pragma once

#include <string>
#include <string_view>

#include "ui/lines.h"

namespace dial {

// A midpoint line has ":" as character 5; every other line is an aspect line.
bool isMidpointLine(std::string_view line);
// SigToDeg mode 0 / mode 1 of the line.
double midpointPosition(std::string_view line);
double aspectPosition(std::string_view line);
// Characters 15..21 and 37..43 (those that exist).
std::string_view firstFactor(std::string_view line);
std::string_view secondFactor(std::string_view line);

// "first|second": the picture of a midpoint line, as the listing and the tree write it.
std::string midpointPicture(std::string_view line);
// The picture of a clicked line: a midpoint line's picture, or for any other line
// "       |----------N" followed by characters 37..43.
std::string pictureLine(std::string_view line);

// Index of the last line equal to text, or -1.
long long lastIndexOf(const ui::Lines& lines, std::string_view text);
// The block starting at index r: line r, then the lines after it up to the next midpoint line.
// An r outside the list raises "List index out of bounds".
ui::Lines blockAt(const ui::Lines& lines, long long r);

}  // namespace dial
