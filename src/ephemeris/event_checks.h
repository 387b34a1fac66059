// The two checks of the event list against the dial: every event's point with the midpoints
// it holds, and the events that fall on the dial position.
#pragma once

#include "dial/dial_state.h"
#include "ephemeris/dial_view.h"
#include "ui/lines.h"

namespace ephemeris {

// Entireeventlist1Click ("&Entire event list"), events being the lines of ListBox3: for each
// event and day (forEachEventDay) the dial moves to the planet's longitude and lists; when the
// listing finds midpoints, the progressed bodies on the dial position, the event line and the
// separator follow. Nothing at all while the event list is hidden; no closing message.
void checkEntireEventList(dial::DialState& state, DialView& view, const ui::Lines& events);

// N1Click ("Events at this point"): for each event and day whose longitude rounds with the
// dial position to a difference of 0, the separator, the event line and the listing at that
// longitude, the dial staying where it is. Then, always, "Entire event list checked.".
void checkEventsAtPoint(dial::DialState& state, DialView& view, const ui::Lines& events);

}  // namespace ephemeris
