#include "ephemeris/event_checks.h"

#include "ephemeris/event_matching.h"
#include "ephemeris/tree.h"
#include "zodiac/zodiac.h"

namespace ephemeris {

void checkEntireEventList(dial::DialState& state, DialView& view, const ui::Lines& events) {
    forEachEventDay(state, view.eventListVisible, events, [&](std::string_view E, double longitude) {
        state.Midp.degree = longitude;
        listAt(state, view, state.Midp.degree);
        if (state.Npoint <= 0) return;
        if (state.PChFileSelected)
            appendBodiesOn(state.TPChart, state.Midp.degree, kProgressedMark, view.pad);
        view.pad.add(E);
        view.pad.add(kSeparator);
    });
}

void checkEventsAtPoint(dial::DialState& state, DialView& view, const ui::Lines& events) {
    forEachEventDay(state, view.eventListVisible, events, [&](std::string_view E, double longitude) {
        if (zodiac::Round(state.Midp.degree - longitude) != 0) return;
        view.pad.add(kSeparator);
        view.pad.add(E);
        listAt(state, view, longitude);
    });
    showMessage(view, "Entire event list checked.");
}

}  // namespace ephemeris
