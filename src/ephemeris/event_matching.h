// The matching of events to days: each event line meets the daily lines of its month and day
// in every year of the file, through the index of the decoded days.
#pragma once

#include <functional>
#include <string_view>

#include "dial/dial_state.h"
#include "ui/lines.h"

namespace ephemeris {

using EventStep = std::function<void(std::string_view event, double longitude)>;

// For each event line E in order, and each daily line D from the second on with E's month/day
// key, in file order: pn1 and pn2 take E's body fields; an E without an event planet is
// skipped, and so is a D whose cell of that planet holds no sign code; else step(E, the
// planet's longitude on D) runs. Nothing is examined while the event list is hidden. The step
// may list and move the dial, but not change the events or the daily positions.
void forEachEventDay(dial::DialState& state, bool eventListVisible, const ui::Lines& events,
                     const EventStep& step);

// The same for the one event line E, whose planet p (EventPlanet, not 0) is given.
void forEachDayOf(const dial::DialState& state, std::string_view E, int p, const EventStep& step);

}  // namespace ephemeris
