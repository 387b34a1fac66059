#include "ephemeris/event_day.h"

#include <string>

#include "ephemeris/event_lines.h"
#include "ephemeris/event_matching.h"
#include "ephemeris/tree.h"

namespace ephemeris {

void eventDay(dial::DialState& state, DialView& view, std::string_view clicked) {
    const std::string E(clicked);
    state.pn1 = firstBody(E);
    state.pn2 = secondBody(E);
    const int p = EventPlanet(E);
    if (p == 0) return;
    forEachDayOf(state, E, p, [&](std::string_view event, double longitude) {
        state.Midp.degree = longitude;
        listAt(state, view, state.Midp.degree);
        if (state.PChFileSelected)
            appendBodiesOn(state.TPChart, state.Midp.degree, kProgressedMark, view.pad);
        view.pad.add(event);
        view.pad.add(kSeparator);
    });
}

}  // namespace ephemeris
