// The event line reader and the matching of events to days. The input:
//
//   the event file, a NUL, the daily positions file
//
// Every event planet must be a planet number or none, the key and body fields no longer than
// their columns, and the matching through the index of the decoded days must meet exactly the
// days that a plain scan of the daily lines by month/day key meets, in the same order, with the
// same longitudes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dial/dial_state.h"
#include "ephemeris/daily_lines.h"
#include "ephemeris/event_lines.h"
#include "ephemeris/event_matching.h"
#include "fuzz_support.h"
#include "ui/lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> parts = fuzz::splitParts(fuzz::text(data, size), 2);
    const ui::Lines events = ui::Lines::parse(parts[0]);
    const ui::Lines daily = ui::Lines::parse(parts.size() > 1 ? parts[1] : std::string_view());

    using Met = std::vector<std::pair<std::size_t, double>>;  // (event index, longitude)
    Met plain;
    for (std::size_t e = 0; e < events.size(); ++e) {
        const std::string_view E = events[e];
        const int p = ephemeris::EventPlanet(E);
        FUZZ_CHECK(p >= 0 && p <= 10);
        FUZZ_CHECK(ephemeris::firstBody(E).size() <= 7 && ephemeris::secondBody(E).size() <= 7);
        FUZZ_CHECK(ephemeris::eventKey(E).size() <= 5);
        if (p == 0) continue;
        for (std::size_t i = 1; i < daily.size(); ++i) {
            if (ephemeris::dailyKey(daily[i]) != ephemeris::eventKey(E)) continue;
            if (const std::optional<double> longitude = ephemeris::CellToDeg(daily[i], p))
                plain.emplace_back(e, *longitude);
        }
    }

    dial::DialState state;
    state.TEphemeris.setLines(daily);
    Met indexed;
    std::size_t e = 0;
    ephemeris::forEachEventDay(state, true, events, [&](std::string_view E, double longitude) {
        // Lines lie one after another, so a line's start and length tell it from every other
        // line but an empty one, and an empty line names no planet.
        while (e < events.size() && (events[e].data() != E.data() || events[e].size() != E.size())) ++e;
        FUZZ_CHECK(e < events.size());
        indexed.emplace_back(e, longitude);
    });
    FUZZ_CHECK(indexed.size() == plain.size());
    for (std::size_t k = 0; k < plain.size(); ++k)
        FUZZ_CHECK(indexed[k].first == plain[k].first && indexed[k].second == plain[k].second);
    return 0;
}
