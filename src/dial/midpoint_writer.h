// Makes the midpoint data file of a chart: the 78 midpoints of its 13 factors, sorted by
// longitude, each followed by the aspect lines of the factors on its harmonic-4 points.
#pragma once

#include <string>

#include "dial/chart_file.h"
#include "ui/lines.h"

namespace dial {

// A longitude as a three-letter position: « 5Leo07», whole minutes, reduced into 0..360.
std::string formatPosition(double longitude);

// Factors: the body lines 4..14 (mode 0), the Ascendant and Midheaven (mode 2 of lines 4 and
// 13). Each midpoint is the one on the shorter arc; a chart shorter than 14 lines raises
// "List index out of bounds".
ui::Lines writeMidpoints(const TTransit& chart);

}  // namespace dial
