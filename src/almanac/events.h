// Event files: new and full moons, and aspects, ingresses and stations, each at its exact
// moment (found by root-finding on the longitudes), one line per event in time order:
//   "(Wed)  1/13/1999  4:01pm    Mars (Lib) SSq (Sag) Pluto"
//   "(Tue)  1/26/1999  6:31am    Mars (Lib) --> Scorpio"
//   "(Fri)  3/12/1999 11:37pm   Pluto <Sag> S/R"
// The brackets round a sign tell how the body moves at that moment: (Lib) direct, [Lib]
// retrograde, <Lib> stationary, that is within about a day of turning: at its present change
// of speed it would come to a standstill within a day (so a station line always shows <>).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "almanac/calendar.h"
#include "almanac/run_control.h"
#include "almanac/sky.h"
#include "ui/lines.h"

namespace almanac {

enum class EventKind { Aspect, Ingress, Station };
enum class Direction { Direct, Retrograde, Stationary };

struct Event {
    EventKind kind = EventKind::Aspect;
    double jdUt = 0;
    Body first = Body::Sun;
    Direction firstDirection = Direction::Direct;
    int firstSign = 0;       // 0 Aries .. 11 Pisces; for an ingress the sign left
    // Aspects:
    Body second = Body::Node;
    Direction secondDirection = Direction::Direct;
    int secondSign = 0;
    int angle = 0;           // 0, 45, 90, 135 or 180
    bool lunation = false;   // a Sun-Moon conjunction or opposition, named as a new/full moon
    // Ingresses:
    int signEntered = 0;
    // Stations:
    bool turnsRetrograde = false;  // "S/R"; else "S/D"
};

// "Con", "SSq", "Squ", "Ses", "Opp" for 0, 45, 90, 135, 180.
const char* aspectCode(int angle);

// The moments of the conjunctions (new moons) and oppositions (full moons) of the Sun and the
// Moon from fromJd up to toJd, in time order.
std::vector<Event> findLunations(double fromJd, double toJd, const RunControl& control = {});
// Between every two of bodies the conjunctions, semi-squares, squares, sesquiquadrates and
// oppositions; the ingresses and stations of each of them but the Node; in time order.
std::vector<Event> findEvents(const std::vector<Body>& bodies, double fromJd, double toJd,
                              const RunControl& control = {});

// The line of an event, its date and time those of its exact moment in the zone, rounded to
// the minute.
std::string eventLine(const Event& event, int zoneMinutes);

// How a search finds its events: one position with speed per body and day, each event read
// off curves through them and settled on the library's positions where it comes near a
// decision (Curves); or every event searched on the library's positions alone, several times
// slower (Library). Both give the same lines.
enum class Settling { Curves, Library };

struct EventRequest {
    Date from;
    Date to;              // not before from
    int zoneMinutes = 0;  // east of UT
    std::string zoneName = {};  // a time zone whose offset at each event stands for zoneMinutes
    Settling settling = Settling::Curves;
};
// The files: the lines of the events whose local date (to the minute) lies from from to to,
// each handed to emit as soon as every line before it is final (the search goes on in time
// order). Raise SkyError for moments the ephemeris lacks (both ends are tried before the first
// line), Cancelled when control's flag is set; what emit raises stops the search.
void writeLunations(const EventRequest& request,
                    const std::function<void(std::string_view)>& emit,
                    const RunControl& control = {});
void writeAspects(const EventRequest& request, const std::vector<Body>& bodies,
                  const std::function<void(std::string_view)>& emit,
                  const RunControl& control = {});
// The same, gathered into lines.
ui::Lines lunationFile(const EventRequest& request, const RunControl& control = {});
ui::Lines aspectFile(const EventRequest& request, const std::vector<Body>& bodies,
                     const RunControl& control = {});

// Mars, Jupiter, Saturn, Uranus, Neptune, Pluto and the (mean) Node.
std::vector<Body> defaultAspectBodies();
// The bodies with their Node the one of kind.
std::vector<Body> withNode(std::vector<Body> bodies, NodeKind kind);
// A list such as "Sun,Mercury,Venus,Mars" (full names, letter case not looked at), as the
// bodies of an aspect file: those named, in planet order, and the Node. None when a name is not
// a body's or the list is empty.
std::optional<std::vector<Body>> parseBodies(std::string_view list);
// "Sun", "Moon", "Mercury", ... "Node".
const char* bodyName(Body body);

}  // namespace almanac
