#include "ephemeris/event_lines.h"

#include "ui/lines.h"
#include "zodiac/zodiac.h"

namespace ephemeris {

namespace {

// The planet named in a field by the search names of planets from..10, the last found
// winning; 0 when none is named.
int lastNamed(std::string_view field, int from) {
    int found = 0;
    for (int p = from; p <= 10; ++p)
        if (ui::contains(field, zodiac::planet(p).searchName)) found = p;
    return found;
}

}  // namespace

std::string_view eventKey(std::string_view line) { return ui::chars(line, 7, 11); }
std::string_view firstBody(std::string_view line) { return ui::chars(line, 26, 32); }
std::string_view secondBody(std::string_view line) { return ui::chars(line, 50, 56); }

int EventPlanet(std::string_view line) {
    const std::string_view b1 = firstBody(line), b2 = secondBody(line);
    int p = 0;
    auto replace = [&p](int found) {
        if (found != 0) p = found;
    };
    if (ui::contains(b2, "Sun")) p = 1;
    if (ui::contains(b2, "Moon")) replace(lastNamed(b1, 1));
    replace(lastNamed(b2, 3));
    if (ui::contains(b2, "Node")) replace(lastNamed(b1, 1));
    return p;
}

}  // namespace ephemeris
