// The date search: the days of the daily positions file on which one planet stands on the
// dial position, each written as its date, a blank and the planet's name.
#pragma once

#include <string_view>

#include "dial/dial_state.h"
#include "ui/lines.h"

namespace ephemeris {

// Appends to pad one line per day, from the second line of the file on, whose planet P1 has
// the whole degrees of d - 1, d or d + 1 (cut toward zero; for Mercury d - 2 .. d + 2) on the
// straight scale, without a wrap at 360. Nothing when P2 is not empty, when P1 is not exactly
// a planet's search name, or for the Moon. Reads the decoded cells, decoding them first if
// the lines changed since.
void searchDates(const dial::DailyPositions& ephemeris, double d, std::string_view P1,
                 std::string_view P2, ui::Lines& pad);

}  // namespace ephemeris
