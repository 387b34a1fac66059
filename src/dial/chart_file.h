// The chart file (also the progressed chart file): body lines by planet number, positions,
// labels, Ascendant and Midheaven.
#pragma once

#include <string>
#include <string_view>

#include "ui/lines.h"

namespace dial {

// A chart file's lines, loaded whole.
using TTransit = ui::Lines;

// The body line of planet 1..11 (chart line number + 3). A missing line raises
// "List index out of bounds". Another planet number is a caller's fault (std::out_of_range).
std::string_view bodyLine(const TTransit& chart, int planetNumber);
// SigToDeg mode 0 of the body line.
double bodyPosition(const TTransit& chart, int planetNumber);
// Characters 1..13 of a body line, as shown in the listing.
std::string_view bodyLabel(std::string_view line);
// SigToDeg mode 2 of line 4 / line 13.
double ascendant(const TTransit& chart);
double midheaven(const TTransit& chart);

}  // namespace dial
