// The event line: its month/day key, its two body fields and the planet that makes the event.
#pragma once

#include <string_view>

namespace ephemeris {

// Columns 7..11 (" 1/12"), compared exactly with a daily line's key.
std::string_view eventKey(std::string_view line);
// The first-body field B1 (columns 26..32) and the second-body field B2 (columns 50..56).
std::string_view firstBody(std::string_view line);
std::string_view secondBody(std::string_view line);

// The planet 1..10 of an event, or 0 when it has none: the second body, or the first when the
// second is the Moon or the Node. Every test is a substring test on the seven-character
// field, and a later test that finds a planet replaces the planet an earlier one found.
int EventPlanet(std::string_view line);

}  // namespace ephemeris
