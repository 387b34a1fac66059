#include "ephemeris/event_matching.h"

#include <optional>

#include "ephemeris/decoded_days.h"
#include "ephemeris/event_lines.h"

namespace ephemeris {

namespace {

void eachDay(const DecodedDays& days, std::string_view E, int p, const EventStep& step) {
    for (std::uint32_t row : days.rowsWithKey(eventKey(E)))
        if (const std::optional<double> longitude = days.longitude(row, p)) step(E, *longitude);
}

}  // namespace

void forEachEventDay(dial::DialState& state, bool eventListVisible, const ui::Lines& events,
                     const EventStep& step) {
    if (!eventListVisible || state.TEphemeris.empty()) return;
    const DecodedDays& days = decodedDays(state.TEphemeris);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::string_view E = events[i];
        // The fields are taken for every day of the event's key, the same each time.
        if (!days.hasKey(eventKey(E))) continue;
        state.pn1 = firstBody(E);
        state.pn2 = secondBody(E);
        const int p = EventPlanet(E);
        if (p != 0) eachDay(days, E, p, step);
    }
}

void forEachDayOf(const dial::DialState& state, std::string_view E, int p, const EventStep& step) {
    if (state.TEphemeris.empty()) return;
    eachDay(decodedDays(state.TEphemeris), E, p, step);
}

}  // namespace ephemeris
