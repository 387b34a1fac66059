#include "almanac/events.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "zodiac/zodiac.h"

namespace almanac {

namespace {

// The scan steps a day: no body moves 180 degrees against another in a day (which unwrapping
// needs), and two turns of one motion within a day do not happen among the planets.
constexpr double kStep = 1.0;
// Exact moments to well under a second.
constexpr double kTolerance = 1e-6;
// Scan a little beyond the range, so that an event rounded into the range's first or last
// minute is not lost.
constexpr double kMargin = 2.0 / 1440.0;

double wrap180(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r <= -180) r += 360;
    if (r > 180) r -= 360;
    return r;
}

int signOf(double longitude) {
    int s = static_cast<int>(std::floor(longitude / 30.0));
    return ((s % 12) + 12) % 12;
}

// A root of f between a and b, where fa and fb (f at a and b) differ in sign or one is zero:
// false position with the Illinois change, which keeps the bracket and converges fast.
template <class F>
double findRoot(F f, double a, double b, double fa, double fb) {
    if (fa == 0) return a;
    if (fb == 0) return b;
    int side = 0;
    double c = a;
    for (int i = 0; i < 80 && b - a > kTolerance; ++i) {
        const double previous = c;
        c = (a * fb - b * fa) / (fb - fa);
        if (!(c > a && c < b)) c = 0.5 * (a + b);
        const double fc = f(c);
        if (fc == 0) return c;
        if ((fc > 0) == (fb > 0)) {
            b = c;
            fb = fc;
            if (side == -1) fa /= 2;
            side = -1;
        } else {
            a = c;
            fa = fc;
            if (side == +1) fb /= 2;
            side = +1;
        }
        if (i > 0 && std::abs(c - previous) < kTolerance / 4) break;
    }
    return c;
}

// Whether a sign change from fa to fb belongs to the interval: a zero at its end does, one at
// its start belongs to the interval before.
bool changesSign(double fa, double fb) { return (fa > 0 && fb <= 0) || (fa < 0 && fb >= 0); }

Direction directionAt(Body body, double t, double speed) {
    if (body == Body::Sun || body == Body::Moon) return Direction::Direct;
    const double change = motion(body, t + 0.5).speed - motion(body, t - 0.5).speed;
    if (std::abs(speed) < std::abs(change)) return Direction::Stationary;
    return speed < 0 ? Direction::Retrograde : Direction::Direct;
}

// A part of a scan step in which a motion keeps its direction: a step is cut where it turns.
struct Piece {
    double from, to;
};

class Scanner {
public:
    Scanner(const std::vector<Body>& bodies, int spacing, bool lunations)
        : bodies_(bodies), spacing_(spacing), lunations_(lunations) {
        std::sort(bodies_.begin(), bodies_.end(),
                  [](Body x, Body y) { return number(x) < number(y); });
        bodies_.erase(std::unique(bodies_.begin(), bodies_.end()), bodies_.end());
    }

    std::vector<Event> run(double fromJd, double toJd, const RunControl& control) {
        const double start = fromJd - kMargin, end = toJd + kMargin;
        const long long steps = std::max(1LL, static_cast<long long>(std::ceil((end - start) / kStep)));
        // Both ends first: dates the ephemeris cannot serve are refused before a long search.
        sample(end);
        std::vector<Motion> before = sample(start), after;
        for (long long i = 1; i <= steps; ++i) {
            if (i % 64 == 1) {
                if (control.cancelled()) throw Cancelled();
                control.report(static_cast<double>(i - 1) / static_cast<double>(steps));
            }
            const double a = start + static_cast<double>(i - 1) * kStep;
            const double b = i == steps ? end : start + static_cast<double>(i) * kStep;
            after = sample(b);
            step(a, b, before, after);
            before.swap(after);
        }
        control.report(1.0);
        std::stable_sort(events_.begin(), events_.end(),
                         [](const Event& x, const Event& y) { return x.jdUt < y.jdUt; });
        return std::move(events_);
    }

private:
    std::vector<Motion> sample(double t) const {
        std::vector<Motion> m;
        m.reserve(bodies_.size());
        for (Body body : bodies_) m.push_back(motion(body, t));
        return m;
    }

    void step(double a, double b, const std::vector<Motion>& ma, const std::vector<Motion>& mb) {
        const std::size_t n = bodies_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (lunations_ || isNode(bodies_[i])) continue;
            bodyEvents(bodies_[i], a, b, ma[i], mb[i]);
        }
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j)
                pairEvents(bodies_[i], bodies_[j], a, b, ma[i], mb[i], ma[j], mb[j]);
    }

    // Stations, and ingresses on each side of one.
    void bodyEvents(Body body, double a, double b, const Motion& ma, const Motion& mb) {
        std::vector<Piece> pieces{{a, b}};
        if (changesSign(ma.speed, mb.speed)) {
            const double t = findRoot([&](double x) { return motion(body, x).speed; }, a, b,
                                      ma.speed, mb.speed);
            Event e;
            e.kind = EventKind::Station;
            e.jdUt = t;
            e.first = body;
            e.firstDirection = Direction::Stationary;
            e.firstSign = signOf(motion(body, t).longitude);
            e.turnsRetrograde = ma.speed > 0;
            events_.push_back(e);
            pieces = {{a, t}, {t, b}};
        }
        for (const Piece& piece : pieces) {
            const double lx = piece.from == a ? ma.longitude : motion(body, piece.from).longitude;
            const double ly = piece.to == b ? mb.longitude : motion(body, piece.to).longitude;
            const double delta = wrap180(ly - lx);
            for (long long k : linesCrossed(lx, lx + delta, 30)) {
                const double line = 30.0 * static_cast<double>(k);
                auto f = [&](double x) { return wrap180(motion(body, x).longitude - line); };
                const double t = findRoot(f, piece.from, piece.to, wrap180(lx - line),
                                          wrap180(lx + delta - line));
                const Motion m = motion(body, t);
                Event e;
                e.kind = EventKind::Ingress;
                e.jdUt = t;
                e.first = body;
                e.firstDirection = directionAt(body, t, m.speed);
                const int at = static_cast<int>(((k % 12) + 12) % 12);
                e.signEntered = delta > 0 ? at : (at + 11) % 12;
                e.firstSign = delta > 0 ? (at + 11) % 12 : at;
                events_.push_back(e);
            }
        }
    }

    void pairEvents(Body p, Body q, double a, double b, const Motion& pa, const Motion& pb,
                    const Motion& qa, const Motion& qb) {
        auto separation = [&](double t) {
            return motion(p, t).longitude - motion(q, t).longitude;
        };
        std::vector<Piece> pieces{{a, b}};
        const double wa = pa.speed - qa.speed, wb = pb.speed - qb.speed;
        if (changesSign(wa, wb)) {
            const double t = findRoot(
                [&](double x) { return motion(p, x).speed - motion(q, x).speed; }, a, b, wa, wb);
            pieces = {{a, t}, {t, b}};
        }
        for (const Piece& piece : pieces) {
            const double gx = piece.from == a ? pa.longitude - qa.longitude : separation(piece.from);
            const double gy = piece.to == b ? pb.longitude - qb.longitude : separation(piece.to);
            const double delta = wrap180(gy - gx);
            for (long long k : linesCrossed(gx, gx + delta, spacing_)) {
                const double line = static_cast<double>(spacing_) * static_cast<double>(k);
                auto f = [&](double x) { return wrap180(separation(x) - line); };
                const double t = findRoot(f, piece.from, piece.to, wrap180(gx - line),
                                          wrap180(gx + delta - line));
                const Motion mp = motion(p, t), mq = motion(q, t);
                Event e;
                e.kind = EventKind::Aspect;
                e.jdUt = t;
                e.first = p;
                e.second = q;
                e.firstSign = signOf(mp.longitude);
                e.secondSign = signOf(mq.longitude);
                e.firstDirection = directionAt(p, t, mp.speed);
                e.secondDirection = directionAt(q, t, mq.speed);
                const int eighth = static_cast<int>(((std::llround(line / 45.0) % 8) + 8) % 8);
                e.angle = 45 * (eighth <= 4 ? eighth : 8 - eighth);
                e.lunation = lunations_;
                events_.push_back(e);
            }
        }
    }

    // The multiples k of spacing that motion from x to y (|y - x| < 180) passes: for motion
    // upward x < k*spacing <= y, downward y <= k*spacing < x.
    static std::vector<long long> linesCrossed(double x, double y, int spacing) {
        std::vector<long long> ks;
        const double s = spacing;
        if (y > x) {
            for (long long k = static_cast<long long>(std::floor(x / s)) + 1; k * s <= y; ++k)
                ks.push_back(k);
        } else if (y < x) {
            for (long long k = static_cast<long long>(std::ceil(x / s)) - 1; k * s >= y; --k)
                ks.push_back(k);
        }
        return ks;
    }

    std::vector<Body> bodies_;
    int spacing_;
    bool lunations_;
    std::vector<Event> events_;
};

const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kSignNames[] = {"Aries",  "Taurus",  "Gemini",      "Cancer",
                                  "Leo",    "Virgo",   "Libra",       "Scorpio",
                                  "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

std::string bracketed(int sign, Direction direction) {
    const char* open = direction == Direction::Retrograde   ? "["
                       : direction == Direction::Stationary ? "<"
                                                            : "(";
    const char* close = direction == Direction::Retrograde   ? "]"
                        : direction == Direction::Stationary ? ">"
                                                             : ")";
    return std::string(open) + zodiac::kSigns[static_cast<std::size_t>(sign)].name + close;
}

ui::Lines linesInRange(const std::vector<Event>& events, const EventRequest& request) {
    const long long first = dayNumber(request.from), last = dayNumber(request.to);
    ui::Lines lines;
    for (const Event& e : events) {
        const long long day = localMinute(e.jdUt, request.zoneMinutes).day;
        if (day >= first && day <= last) lines.add(eventLine(e, request.zoneMinutes));
    }
    return lines;
}

double rangeStart(const EventRequest& r) { return julianDay(r.from, 0, r.zoneMinutes); }
double rangeEnd(const EventRequest& r) {
    return julianDay(dateOfDay(dayNumber(r.to) + 1), 0, r.zoneMinutes);
}

}  // namespace

const char* aspectCode(int angle) {
    switch (angle) {
        case 0: return "Con";
        case 45: return "SSq";
        case 90: return "Squ";
        case 135: return "Ses";
        default: return "Opp";
    }
}

const char* bodyName(Body body) {
    return zodiac::planet(isNode(body) ? number(Body::Node) : number(body)).name;
}

std::vector<Event> findLunations(double fromJd, double toJd, const RunControl& control) {
    return Scanner({Body::Sun, Body::Moon}, 180, true).run(fromJd, toJd, control);
}

std::vector<Event> findEvents(const std::vector<Body>& bodies, double fromJd, double toJd,
                              const RunControl& control) {
    return Scanner(bodies, 45, false).run(fromJd, toJd, control);
}

std::string eventLine(const Event& e, int zoneMinutes) {
    const LocalMinute local = localMinute(e.jdUt, zoneMinutes);
    const Date date = dateOfDay(local.day);
    const int hour = local.minuteOfDay / 60;
    char head[64];
    std::snprintf(head, sizeof head, "(%s) %2d/%2d/%04d %2d:%02d%s %7s ",
                  kWeekdays[weekday(local.day)], date.month, date.day, date.year,
                  hour % 12 == 0 ? 12 : hour % 12, local.minuteOfDay % 60,
                  hour < 12 ? "am" : "pm", bodyName(e.first));
    std::string line = head + bracketed(e.firstSign, e.firstDirection);
    switch (e.kind) {
        case EventKind::Aspect:
            line += ' ';
            line += aspectCode(e.angle);
            line += ' ' + bracketed(e.secondSign, e.secondDirection) + ' ' + bodyName(e.second);
            if (e.lunation) line += e.angle == 0 ? " (New Moon)" : " (Full Moon)";
            break;
        case EventKind::Ingress:
            line += " --> ";
            line += kSignNames[e.signEntered];
            break;
        case EventKind::Station:
            line += e.turnsRetrograde ? " S/R" : " S/D";
            break;
    }
    return line;
}

ui::Lines lunationFile(const EventRequest& request, const RunControl& control) {
    return linesInRange(findLunations(rangeStart(request), rangeEnd(request), control), request);
}

ui::Lines aspectFile(const EventRequest& request, const std::vector<Body>& bodies,
                     const RunControl& control) {
    return linesInRange(findEvents(bodies, rangeStart(request), rangeEnd(request), control),
                        request);
}

std::vector<Body> defaultAspectBodies() {
    return {Body::Mars, Body::Jupiter, Body::Saturn, Body::Uranus,
            Body::Neptune, Body::Pluto, Body::Node};
}

std::vector<Body> withNode(std::vector<Body> bodies, NodeKind kind) {
    for (Body& body : bodies)
        if (isNode(body)) body = nodeBody(kind);
    return bodies;
}

std::optional<std::vector<Body>> parseBodies(std::string_view list) {
    std::vector<Body> bodies;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) comma = list.size();
        const std::string_view name = list.substr(start, comma - start);
        std::optional<Body> found;
        for (int n = 1; n <= 11; ++n) {
            const std::string_view full = zodiac::planet(n).name;
            if (name.size() == full.size() &&
                std::equal(name.begin(), name.end(), full.begin(), [](char x, char y) {
                    return std::tolower(static_cast<unsigned char>(x)) ==
                           std::tolower(static_cast<unsigned char>(y));
                }))
                found = static_cast<Body>(n);
        }
        if (!found) return std::nullopt;
        bodies.push_back(*found);
        start = comma + 1;
    }
    bodies.push_back(Body::Node);
    std::sort(bodies.begin(), bodies.end(),
              [](Body x, Body y) { return number(x) < number(y); });
    bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
    return bodies;
}

}  // namespace almanac
