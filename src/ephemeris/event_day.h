// The event day: a click on an event line puts the dial on the event planet's longitude of
// that month and day, in each year of the daily positions, and writes a block for each.
#pragma once

#include <string_view>

#include "dial/dial_state.h"
#include "ephemeris/dial_view.h"

namespace ephemeris {

// ListBox3Click, E being the clicked line: pn1 and pn2 take its body fields; then, for each
// daily line of its month and day whose cell of the event planet has a sign code, the dial
// moves to that longitude and lists, and the progressed bodies on the dial position, E and the
// separator follow, whatever the listing found. Nothing more without daily positions or an
// event planet.
void eventDay(dial::DialState& state, DialView& view, std::string_view E);

}  // namespace ephemeris
