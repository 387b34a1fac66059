#include "almanac/events.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "almanac/zones.h"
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

// Both reduce as std::fmod does, which leaves a value under 360 in size as it is, and takes
// exactly 360 off one from 360 up to 720.
double wrap180(double degrees) {
    double r = degrees > -360.0 && degrees < 360.0 ? degrees : std::fmod(degrees, 360.0);
    if (r <= -180) r += 360;
    if (r > 180) r -= 360;
    return r;
}

int signOf(double longitude) {
    int s = static_cast<int>(std::floor(longitude / 30.0));
    return ((s % 12) + 12) % 12;
}

// The aspect of p and q exact at t on the aspect line `line` (a multiple of the spacing, in
// degrees of separation), with the two bodies' motions and directions there.
Event aspectEvent(Body p, Body q, double t, double line, const Motion& mp, const Motion& mq,
                  Direction dp, Direction dq, bool lunation) {
    Event e;
    e.kind = EventKind::Aspect;
    e.jdUt = t;
    e.first = p;
    e.second = q;
    e.firstSign = signOf(mp.longitude);
    e.secondSign = signOf(mq.longitude);
    e.firstDirection = dp;
    e.secondDirection = dq;
    const int eighth = static_cast<int>(((std::llround(line / 45.0) % 8) + 8) % 8);
    e.angle = 45 * (eighth <= 4 ? eighth : 8 - eighth);
    e.lunation = lunation;
    return e;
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

// One body's longitude over one scan step, from the positions and speeds of four days around
// it (the day before the step, its two ends, the day after): the Hermite polynomial through
// them, of degree 7. How far it strays from the library's positions: curveBound.
class Curve {
public:
    // The times of the four days, relative to the step's start and increasing, each twice,
    // and what each longitude and speed weighs in each coefficient: the same for every body of
    // a step, and for every whole step.
    struct Nodes {
        double z[8];
        // [j][2k]: the longitude of day k in coefficient j; [j][2k + 1]: its speed.
        double weight[8][8];
    };
    static Nodes nodes(const double (&s)[4]) {
        Nodes n{};
        for (int i = 0; i < 8; ++i) n.z[i] = s[i / 2];
        // The divided differences are linear in the days' longitudes and speeds: those of each
        // alone give its weights.
        for (int k = 0; k < 8; ++k) {
            double y[4] = {}, v[4] = {};
            (k % 2 == 0 ? y : v)[k / 2] = 1;
            double c[8];
            differences(n.z, y, v, c);
            for (int j = 0; j < 8; ++j) n.weight[j][k] = c[j];
        }
        return n;
    }
    // Longitudes in degrees; speeds.
    void fit(const Nodes& n, const Motion (&m)[4]) {
        double y[4];
        y[0] = 0;
        for (int k = 1; k < 4; ++k) y[k] = y[k - 1] + wrap180(m[k].longitude - m[k - 1].longitude);
        base_ = m[1].longitude - y[1];
        const double d[8] = {y[0], m[0].speed, y[1], m[1].speed, y[2], m[2].speed, y[3], m[3].speed};
        for (int j = 0; j < 8; ++j) {
            z_[j] = n.z[j];
            double c = 0;
            for (int k = 0; k < 8; ++k) c += n.weight[j][k] * d[k];
            c_[j] = c;
        }
    }
    Motion at(double s) const {
        double v = c_[7], dv = 0;
        for (int j = 6; j >= 0; --j) {
            dv = dv * (s - z_[j]) + v;
            v = v * (s - z_[j]) + c_[j];
        }
        double longitude = base_ + v;
        if (longitude >= 360.0)
            longitude = longitude < 720.0 ? longitude - 360.0 : std::fmod(longitude, 360.0);
        else if (longitude <= -360.0)
            longitude = std::fmod(longitude, 360.0);
        if (longitude < 0) longitude += 360.0;
        if (longitude >= 360.0) longitude = 0.0;
        return {longitude, dv};
    }

private:
    // The Hermite coefficients of longitudes y and speeds v at the doubled times z: divided
    // differences in place, from the last down, the first of each doubled node its speed.
    static void differences(const double (&z)[8], const double (&y)[4], const double (&v)[4],
                            double (&c)[8]) {
        double q[8];
        for (int i = 0; i < 8; ++i) q[i] = y[i / 2];
        c[0] = q[0];
        for (int j = 1; j < 8; ++j) {
            for (int i = 7; i >= j; --i) {
                if (j == 1 && z[i] == z[i - 1])
                    q[i] = v[i / 2];
                else
                    q[i] = (q[i] - q[i - 1]) / (z[i] - z[i - j]);
            }
            c[j] = q[j];
        }
    }

    double z_[8] = {};
    double c_[8] = {};
    double base_ = 0;
};

// A part of a scan step in which a motion keeps its direction: a step is cut where it turns.
struct Piece {
    double from, to;
};

// How far the library's positions stray, at most, from a smooth curve through the days around
// them (its data files have short wiggles between the days): three times the most seen over
// six centuries in each of the years 1, 1700 and 3000, in degrees and in degrees a day, by
// planet number.
double wobble(Body body) {
    // The true Node's are guessed wide: its own wiggles are large and fast.
    static constexpr double kDegrees[] = {0,      1.6e-6, 3e-5,   5.1e-3, 1.8e-3, 2.6e-3, 7.5e-3,
                                          1.2e-2, 1.6e-2, 1.4e-2, 6.3e-3, 2e-7,   5e-2};
    return kDegrees[number(body)];
}
double speedWobble(Body body) {
    static constexpr double kSpeeds[] = {0,      6e-6,   4e-4, 2.6e-2, 9.3e-3, 1.5e-2, 7.2e-2,
                                         8.1e-2, 0.14,   9.6e-2, 5.6e-2, 1.1e-6, 1.0};
    return kSpeeds[number(body)];
}

// How far, at most, a curve strays from the library's positions (within its step) and speeds
// (within half a day around it), and how fast a body's speed changes (degrees, degrees a day,
// degrees a day per day), for a body away from the Sun (see sunClear): four times the most
// seen on curves read at every eighth of a day over fifty years in each of nine spans from
// 5390 BC to 5390 AD, one of them across the change of files in 1800 (the same maxima from
// 5, 3 and 1.5 degrees from the Sun on). Closer to the Sun the library bends a planet's light
// round it in a spike a few hours wide, which no curve through whole days follows; the true
// Node has spikes of its own, and no bound.
struct Bound {
    double lon, speed, accel;
};
std::optional<Bound> curveBound(Body body) {
    static constexpr Bound kBounds[] = {
        {0, 0, 0},
        {2.5e-6, 1.6e-5, 2e-3},    // Sun
        {5e-5, 6.5e-4, 1.0},       // Moon
        {5e-6, 7e-5, 0.4},         // Mercury
        {5e-6, 2.6e-5, 0.1},       // Venus
        {5.5e-6, 1.7e-5, 0.05},    // Mars
        {1e-6, 5e-6, 0.05},        // Jupiter
        {1.4e-6, 8e-6, 0.05},      // Saturn
        {1e-6, 3.2e-6, 0.05},      // Uranus
        {1e-6, 7e-6, 0.05},        // Neptune
        {4e-6, 5.1e-5, 0.05},      // Pluto
        {2.5e-7, 1.8e-6, 1e-4},    // mean Node
    };
    if (body == Body::TrueNode) return std::nullopt;
    return kBounds[number(body)];
}

// The bounds hold from 1.5 degrees from the Sun on, this far at each day of a curve by the
// Sun's rough place: curves whose four days all lie from 0.75 to 3 degrees from it stray no
// farther than those beyond, within their bounds (measured at every eighth of a day over 950
// years in six spans from the year 1 to 5350); from 0.5 degrees they stray up to 50 times as
// far (Mercury). Twice the distance where the spike still does not show; for Venus and Mars,
// whose curves stray no farther even from 0.25 degrees on (and up to 200 times as far nearer),
// 0.5 degrees.
double sunClear(Body body) { return body == Body::Venus || body == Body::Mars ? 0.5 : 1.5; }

// The Sun's longitude to within a quarter of a degree over the years the ephemeris files
// cover (the mean orbit with its equation of the centre, and the clock's drift from the
// Earth's turning as a parabola): enough to tell how near the Sun a planet stands.
double roughSunLongitude(double jdUt) {
    const double years = (jdUt - 2451545.0) / 365.2425 + 180.0;  // since 1820
    const double tt = jdUt + (32.0 * years * years / 1e4 - 20.0) / 86400.0;
    const double c = (tt - 2451545.0) / 36525.0;
    constexpr double rad = 3.14159265358979323846 / 180.0;
    const double mean = 280.46646 + c * (36000.76983 + c * 0.0003032);
    const double anomaly = (357.52911 + c * (35999.05029 - c * 0.0001537)) * rad;
    return mean + (1.914602 - c * (0.004817 + c * 0.000014)) * std::sin(anomaly) +
           (0.019993 - c * 0.000101) * std::sin(2 * anomaly) + 0.000289 * std::sin(3 * anomaly);
}

// How far the exact search's moment may lie from the library's root it brackets: it stops
// once its bracket is within a millionth of a day (and over 1.5 million events in six spans
// from the year 1 to 5350 it never ended farther from the root); a quarter more.
constexpr double kSpread = 1.25e-6;

// How far the slope that Newton's steps take may lie from the true slope of the library's
// motion (degrees a day), and how fast that slope changes at most (degrees a day per day); none
// known: the steps go on until one is under a millionth of a day.
struct Slope {
    double error = std::numeric_limits<double>::infinity();
    double bend = std::numeric_limits<double>::infinity();
};

// A scan over the range a day at a time: each day the bodies' positions and speeds, once, and
// between every two days the events of each body and pair found between them. Each day's
// events are handed on, in time order, as soon as the next day is scanned.
class Scanner {
public:
    // steady, where given, tells whether the zone's offset stays the same from t - margin to
    // t + margin.
    Scanner(const std::vector<Body>& bodies, int spacing, bool lunations,
            const std::function<void(const Event&)>& emit,
            std::function<bool(double t, double margin)> steady = {},
            Settling settling = Settling::Curves)
        : bodies_(bodies), spacing_(spacing), lunations_(lunations), emit_(emit),
          steady_(std::move(steady)), curvesOn_(settling == Settling::Curves) {
        std::sort(bodies_.begin(), bodies_.end(),
                  [](Body x, Body y) { return number(x) < number(y); });
        bodies_.erase(std::unique(bodies_.begin(), bodies_.end()), bodies_.end());
        curves_.resize(bodies_.size());
        bounded_.resize(bodies_.size());
    }

    void run(double fromJd, double toJd, const RunControl& control) {
        const double start = fromJd - kMargin, end = toJd + kMargin;
        const long long steps = std::max(1LL, static_cast<long long>(std::ceil((end - start) / kStep)));
        // The sample times: a day before the range, each step's ends, a day after it.
        auto time = [&](long long k) {
            if (k <= 0) return start - kStep;
            if (k > steps + 1) return end + kStep;
            if (k == steps + 1) return end;
            return start + static_cast<double>(k - 1) * kStep;
        };
        // Both ends first: dates the ephemeris cannot serve are refused before a long search.
        const Sample last = sample(end);
        // The days beyond the range are only for the curves: without them the steps next to
        // them are searched on the library's positions.
        auto gridSample = [&](long long k) -> std::optional<Sample> {
            if (k <= 0 || k > steps + 1) return tryToSample(time(k));
            if (k == steps + 1) return last;
            return sample(time(k));
        };
        std::optional<Sample> window[4] = {gridSample(0), gridSample(1), gridSample(2), {}};
        for (long long i = 1; i <= steps; ++i) {
            if (i % 64 == 1) {
                if (control.cancelled()) throw Cancelled();
                control.report(static_cast<double>(i - 1) / static_cast<double>(steps));
            }
            const double a = time(i), b = time(i + 1);
            window[3] = gridSample(i + 2);
            // Every curve through days a day apart: a range ending within a day of the last
            // whole step takes one more day for the step before.
            std::optional<Sample> dayAfter;
            const bool even = std::abs(time(i + 2) - b - kStep) < 1e-6;
            if (!even) dayAfter = tryToSample(b + kStep);
            const std::optional<Sample>& fourth = even ? window[3] : dayAfter;
            // Curves only through positions of one theory: the files', or else Moshier's.
            fast_ = window[0] && fourth;
            for (int k = 1; fast_ && k < 3; ++k) fast_ = window[k]->moshier == window[0]->moshier;
            fast_ = fast_ && fourth->moshier == window[0]->moshier && curvesOn_;
            if (fast_) fit(a - kStep, b, window[0]->motions, window[1]->motions, window[2]->motions,
                           fourth->motions, a);
            // The bounds of the curves hold for whole steps through the files' positions, for
            // bodies away from the Sun.
            const bool bounded = fast_ && !window[0]->moshier && even &&
                                 std::abs(b - a - kStep) < 1e-6;
            for (std::size_t k = 0; k < bodies_.size(); ++k) {
                const Body body = bodies_[k];
                bool sure = bounded && curveBound(body).has_value();
                if (sure && body != Body::Sun && body != Body::Moon && !isNode(body))
                    for (const Sample* day : std::initializer_list<const Sample*>{
                             &*window[0], &*window[1], &*window[2], &*fourth})
                        sure = sure && std::abs(wrap180(day->motions[k].longitude - day->sun)) >=
                                           sunClear(body);
                bounded_[k] = sure;
            }
            a_ = a;
            step(a, b, window[1]->motions, window[2]->motions);
            // In time order, equal moments as found (a step has a handful of events).
            for (std::size_t k = 1; k < found_.size(); ++k) {
                const Found f = found_[k];
                std::size_t m = k;
                for (; m > 0 && f.event.jdUt < found_[m - 1].event.jdUt; --m) found_[m] = found_[m - 1];
                found_[m] = f;
            }
            for (const Found& f : found_) emit_(f.event);
            found_.clear();
            for (int k = 0; k < 3; ++k) window[k] = std::move(window[k + 1]);
        }
        control.report(1.0);
    }

private:
    // Every body's position and speed at one moment.
    struct Sample {
        std::vector<Motion> motions;
        bool moshier = false;
        double sun = 0;  // roughly
    };
    Sample sample(double t, bool quiet = false) const {
        Sample s;
        s.motions.resize(bodies_.size());
        almanac::motions(bodies_, t, s.motions, &s.moshier, quiet);
        // Reduced once here, so that the distances from it each step take no fmod.
        s.sun = std::fmod(roughSunLongitude(t), 360.0);
        return s;
    }
    // A day outside the range, which the ephemeris may lack, and which never counts as a
    // position computed.
    std::optional<Sample> tryToSample(double t) const {
        try {
            return sample(t, true);
        } catch (const SkyError&) {
            return std::nullopt;
        }
    }

    // The curves of a step from a to b, through the days a day before and after it.
    void fit(double before, double b, const std::vector<Motion>& m0, const std::vector<Motion>& m1,
             const std::vector<Motion>& m2, const std::vector<Motion>& m3, double a) {
        const double s[4] = {before - a, 0, b - a, b - a + kStep};
        if (!std::equal(std::begin(s), std::end(s), std::begin(nodeTimes_))) {
            nodes_ = Curve::nodes(s);
            std::copy(std::begin(s), std::end(s), std::begin(nodeTimes_));
        }
        for (std::size_t i = 0; i < bodies_.size(); ++i) {
            const Motion m[4] = {m0[i], m1[i], m2[i], m3[i]};
            curves_[i].fit(nodes_, m);
        }
    }

    // Body i at t from the library, as the search on the library's positions reads it. The
    // search reads a root's motions again right after finding it there: the last few readings
    // are kept.
    Motion at(std::size_t i, double t) const {
        for (const Reading& r : readings_)
            if (r.body == i && r.t == t) return r.motion;
        Reading& r = readings_[nextReading_++ % std::size(readings_)];
        r = {i, t, motion(bodies_[i], t)};
        return r.motion;
    }

    Direction directionAt(std::size_t i, double t, double speed) const {
        const Body body = bodies_[i];
        if (body == Body::Sun || body == Body::Moon) return Direction::Direct;
        const double change = at(i, t + 0.5).speed - at(i, t - 0.5).speed;
        if (std::abs(speed) < std::abs(change)) return Direction::Stationary;
        return speed < 0 ? Direction::Retrograde : Direction::Direct;
    }

    // The direction of body i at t, its speed there known from the library: on the curves
    // where they leave no doubt, else as the library's positions give it.
    Direction directionNear(std::size_t i, double t, double speed) const {
        Direction sure{};
        if (bounded_[i] && curveDirection(i, t, speed, kSpread, sure)) return sure;
        if (wobbleDirection(i, t, speed, 1, sure)) return sure;
        return directionAt(i, t, speed);
    }

    // The direction of body i, bounded, at t, a root settled on the library's longitudes: on
    // its curve where that leaves no doubt, else from the library's speed there.
    Direction settledDirection(std::size_t i, double t, double left = 0) const {
        Direction d{};
        if (curveDirection(i, t, curves_[i].at(t - a_).speed, kSpread + left, d)) return d;
        return directionNear(i, t, motion(bodies_[i], t).speed);
    }

    // Whether every moment within margin days of jdUt rounds to its minute, and shows the
    // zone's offset there.
    bool clearMinute(double jdUt, double margin = kSpread) const {
        const double minutes = (jdUt - 2440587.5) * 1440.0;
        return std::abs(minutes - std::floor(minutes) - 0.5) >= margin * 1440.0 &&
               (!steady_ || steady_(jdUt, margin));
    }
    static bool clearOfLines(double value, double spacing, double margin) {
        const double r = std::fmod(std::abs(value), spacing);
        return r >= margin && spacing - r >= margin;
    }

    // The root of f (degrees, a library reading at t) near a first guess from the curves, by
    // Newton's steps on the library's positions, with the library's speeds or the curves' as
    // slope. False when it does not settle inside the piece; else the root, the motions read
    // last with how far from them it lies (off), and how far at most the root may lie from the
    // library's (left).
    template <class Read>
    static bool settle(Read read, double guess, double from, double to, double& root, double& off,
                       double& left, Slope known = {}) {
        double t = guess;
        for (int n = 0; n < 6; ++n) {
            const auto [f, slope] = read(t);
            if (!(std::abs(slope) > 1e-9)) return false;
            const double step = f / slope, size = std::abs(step), rate = std::abs(slope);
            // What a step leaves: the slope's error over the step and the motion's bend over
            // it (twice the step reaches the root at most, while the slope's error is under
            // half of it).
            double rest = std::numeric_limits<double>::infinity();
            if (known.error < 0.5 * rate && size < 1e-3 && known.bend * size < 0.1 * rate)
                rest = 2 * size * known.error / rate + 8 * known.bend * size * size / rate;
            // Each of Newton's steps squares the error: after a step under a millionth of a day
            // what is left is well under a millionth of a second, even where the wiggles bend
            // the motion most; or the bounds leave less than a thousandth of a second.
            if (size < 1e-6 || rest < 1e-8) {
                root = t - step;
                off = size;
                left = std::isfinite(rest) ? rest : 0.0;
                return root > from && root <= to;
            }
            t -= step;
            if (!(t > from - 1e-3 && t < to + 1e-3)) return false;
        }
        return false;
    }

    // The root of a difference on the curves between a and b, where it is fa and fb (read(t)
    // gives it and its rate): by Newton's steps from where the straight line between the ends
    // crosses, or where they stray, by bracketing.
    template <class Read>
    static double curveGuess(Read read, double a, double b, double fa, double fb) {
        double t = fa == fb ? 0.5 * (a + b) : (a * fb - b * fa) / (fb - fa);
        for (int n = 0; n < 8 && t >= a && t <= b; ++n) {
            const auto [f, rate] = read(t);
            if (!(std::abs(rate) > 0)) break;
            t -= f / rate;
            if (std::abs(f / rate) < 1e-9) return t;
        }
        return findRoot([&](double x) { return read(x).first; }, a, b, fa, fb);
    }

    // A root of a difference read off the curves (read(t) gives it in degrees, and its rate),
    // polished from a guess by Newton's steps. The curves stray from the library by at most
    // error (degrees) and its rate by rateError, and the rate changes by at most accel a day:
    // false where that leaves the root in doubt (a slow difference); else the root and how far
    // from it the exact search on the library's positions may end (slack, days).
    template <class Read>
    static bool curveRoot(Read read, double guess, double error, double rateError, double accel,
                          double& root, double& slack) {
        double t = guess;
        for (int n = 0; n < 4; ++n) {
            const auto [f, rate] = read(t);
            if (!(std::abs(rate) > 0)) return false;
            t -= f / rate;
            if (std::abs(f / rate) < 1e-12) break;
        }
        const auto [f, rate] = read(t);
        const double speed = std::abs(rate), reach = error / speed;
        if (!(reach < 1e-3) || !(std::abs(f) < 0.01 * error)) return false;
        // The least rate within twice reach of the root, where the library's root lies.
        const double least = speed - rateError - 2 * reach * accel;
        if (!(least > 0.5 * speed)) return false;
        root = t;
        slack = (error + std::abs(f)) / least + kSpread;
        return true;
    }

    // The direction of body i at t on its curves, speed its speed there, where the library's
    // positions within slack days of t give the same for certain.
    bool curveDirection(std::size_t i, double t, double speed, double slack, Direction& d) const {
        return directionBeyond(i, t, speed, d, [&](Body body) {
            const Bound bound = *curveBound(body);
            return 3 * (bound.speed + bound.accel * slack);
        });
    }

    // The direction of body i at t from its speed and its curve's change of speed over the day
    // around t, where doubt(body) (degrees a day) leaves it certain; the Sun and the Moon are
    // always direct.
    template <class Doubt>
    bool directionBeyond(std::size_t i, double t, double speed, Direction& d, Doubt doubt) const {
        const Body body = bodies_[i];
        if (body == Body::Sun || body == Body::Moon) {
            d = Direction::Direct;
            return true;
        }
        const double change = curves_[i].at(t + 0.5 - a_).speed - curves_[i].at(t - 0.5 - a_).speed;
        if (std::abs(std::abs(speed) - std::abs(change)) < doubt(body)) return false;
        d = std::abs(speed) < std::abs(change) ? Direction::Stationary
            : speed < 0                        ? Direction::Retrograde
                                               : Direction::Direct;
        return true;
    }

    // Whether body i's sign at t on its curve (longitude lon, speed) is certain within slack.
    bool clearSign(std::size_t i, const Motion& m, double slack) const {
        const Bound bound = *curveBound(bodies_[i]);
        return clearOfLines(m.longitude, 30,
                            bound.lon + (std::abs(m.speed) + bound.speed) * slack + 1e-9);
    }

    // An ingress of body i over line on its curve alone, near guess.
    bool curveIngress(std::size_t i, double line, double guess, double& t, double& slack,
                      Direction& d) const {
        const Curve& curve = curves_[i];
        const Bound bound = *curveBound(bodies_[i]);
        auto read = [&](double x) {
            const Motion m = curve.at(x - a_);
            return std::pair{wrap180(m.longitude - line), m.speed};
        };
        return curveRoot(read, guess, bound.lon, bound.speed, bound.accel, t, slack) &&
               clearMinute(t, slack) && curveDirection(i, t, curve.at(t - a_).speed, slack, d);
    }

    // The events of a step read off the curves and settled on the library's positions. False
    // when a result comes too near a decision (the minute it rounds to, a sign, a direction,
    // a line at a turn) to be sure the search on the library's positions gives the same; the
    // step is then searched that way.
    bool fastBody(std::size_t i, double a, double b, const Motion& ma, const Motion& mb) {
        if (changesSign(ma.speed, mb.speed)) return fastStation(i, a, b, ma, mb);
        const Body body = bodies_[i];
        const Curve& curve = curves_[i];
        const double lx = ma.longitude, delta = wrap180(mb.longitude - ma.longitude);
        for (long long k : linesCrossed(lx, lx + delta, 30)) {
            const double line = 30.0 * static_cast<double>(k);
            const double guess = curveGuess(
                [&](double x) {
                    const Motion m = curve.at(x - a_);
                    return std::pair{wrap180(m.longitude - line), m.speed};
                },
                a, b, wrap180(lx - line), wrap180(lx + delta - line));
            Event e;
            e.kind = EventKind::Ingress;
            e.first = body;
            const int on = static_cast<int>(((k % 12) + 12) % 12);
            e.signEntered = delta > 0 ? on : (on + 11) % 12;
            e.firstSign = delta > 0 ? (on + 11) % 12 : on;
            double t = 0, slack = 0;
            if (bounded_[i] && curveIngress(i, line, guess, t, slack, e.firstDirection)) {
                e.jdUt = t;
                found_.push_back({e, slack});
                continue;
            }
            Motion m{};
            double off = 0;
            // Where the curve is bounded its speed serves Newton's steps, and the library is
            // asked for longitudes alone, which costs less.
            auto read = [&](double x) {
                if (bounded_[i]) {
                    m.longitude = longitude(body, x);
                    return std::pair{wrap180(m.longitude - line), curve.at(x - a_).speed};
                }
                m = motion(body, x);
                return std::pair{wrap180(m.longitude - line), m.speed};
            };
            double left = 0;
            const Bound bound = bounded_[i] ? *curveBound(body) : Bound{};
            const Slope known = bounded_[i] ? Slope{bound.speed, bound.accel} : Slope{};
            if (!settle(read, guess, a, b, t, off, left, known)) return false;
            bool exact = false;
            if (!clearMinute(t, kSpread + left)) {
                // The root lies within the exact search's spread of a half-minute: its moment
                // as that search finds it, on the same bracket.
                t = findRoot([&](double x) { return wrap180(at(i, x).longitude - line); }, a, b,
                             wrap180(lx - line), wrap180(lx + delta - line));
                m = at(i, t);
                exact = true;
            }
            e.jdUt = t;
            e.firstDirection = bounded_[i] && !exact ? settledDirection(i, t, left)
                                                     : directionNear(i, t, m.speed);
            found_.push_back({e});
        }
        return true;
    }

    // A station of body i inside the step, settled on the library's speeds from where its
    // curve stands still, by Newton's steps with the curve's change of speed. The library's
    // speeds wobble by up to kSpeedNoise from one moment to the next (four times the most
    // seen), so a root is known only to where the speed's change outgrows that: for the slow
    // planets some minutes, and those are searched on the library's positions alone. False
    // also where the moment or the sign is in doubt, or an ingress falls in the step.
    bool fastStation(std::size_t i, double a, double b, const Motion& ma, const Motion& mb) {
        constexpr double kSpeedNoise = 4e-7;  // degrees a day
        if (!bounded_[i]) return false;
        const Curve& curve = curves_[i];
        auto change = [&](double x) {
            constexpr double h = 1e-3;
            return (curve.at(x + h - a_).speed - curve.at(x - h - a_).speed) / (2 * h);
        };
        double t = curveGuess(
            [&](double x) { return std::pair{curve.at(x - a_).speed, change(x)}; }, a, b,
            ma.speed, mb.speed);
        if (bodies_[i] != Body::Mercury && bodies_[i] != Body::Venus)
            return slowStation(i, a, b, ma, mb, t, change);
        const double band = kSpeedNoise / std::abs(change(t));
        if (!(band < 2e-5)) return false;
        const double enough = std::max(1e-7, 2 * band);
        Motion m{};
        bool settled = false;
        for (int n = 0; n < 6 && !settled; ++n) {
            m = motion(bodies_[i], t);
            const double step = m.speed / change(t);
            t -= step;
            settled = std::abs(step) < enough;
            if (!(t > a && t < b)) return false;
        }
        return settled && stationFound(i, t, 2 * enough + band + kSpread, m, ma, mb);
    }

    // A station of Mars or a planet beyond it, from t where its curve stands still. Their
    // speeds change so slowly that the wobble of the library's speeds leaves the root some
    // seconds wide, and the search on the library's speeds ends anywhere in that: two of
    // Newton's steps on the library's speeds (with the curve's change of speed) put the moment
    // within kSlowSpread / |change of speed| of where it ends (four times the most seen, over
    // 1,350 years in eight spans from the year 1 to 5350). False where that leaves the minute
    // or the sign in doubt, or an ingress falls in the step; and without asking the library
    // where the doubt is likelier than not (the slowest planets: Uranus to Pluto, mostly).
    template <class Change>
    bool slowStation(std::size_t i, double a, double b, const Motion& ma, const Motion& mb,
                     double t, Change change) {
        constexpr double kSlowSpread = 2e-7;  // degrees a day
        if (!((kSlowSpread / std::abs(change(t)) + kSpread) * 2880.0 < 0.5)) return false;
        Motion m{};
        for (int n = 0; n < 2; ++n) {
            m = motion(bodies_[i], t);
            const double step = m.speed / change(t);
            t -= step;
            if (!(t > a && t < b) || !(std::abs(step) < 0.05)) return false;
        }
        return stationFound(i, t, kSlowSpread / std::abs(change(t)) + kSpread, m, ma, mb);
    }

    // Takes the station of body i at t, within slack of a day, when that leaves its minute sure
    // and no ingress falls between the bracket's ends (ma, mb) and m, the motion read a step
    // before t.
    bool stationFound(std::size_t i, double t, double slack, const Motion& m, const Motion& ma,
                      const Motion& mb) {
        // The longitude read a step before the root, where the body all but stands still.
        if (!clearMinute(t, slack) || !clearOfLines(m.longitude, 30, 1e-7)) return false;
        if (!linesCrossed(ma.longitude, ma.longitude + wrap180(m.longitude - ma.longitude), 30)
                 .empty() ||
            !linesCrossed(m.longitude, m.longitude + wrap180(mb.longitude - m.longitude), 30)
                 .empty())
            return false;
        Event e;
        e.kind = EventKind::Station;
        e.jdUt = t;
        e.first = bodies_[i];
        e.firstDirection = Direction::Stationary;
        e.firstSign = signOf(m.longitude);
        e.turnsRetrograde = ma.speed > 0;
        found_.push_back({e, slack});
        return true;
    }

    // The aspect of bodies i and j on line on their curves alone, near guess.
    bool curveAspect(std::size_t i, std::size_t j, double line, double guess, Event& e,
                     double& slack) const {
        const Curve &cp = curves_[i], &cq = curves_[j];
        const Bound bp = *curveBound(bodies_[i]), bq = *curveBound(bodies_[j]);
        auto read = [&](double x) {
            const Motion mp = cp.at(x - a_), mq = cq.at(x - a_);
            return std::pair{wrap180(mp.longitude - mq.longitude - line), mp.speed - mq.speed};
        };
        double t = 0;
        if (!curveRoot(read, guess, bp.lon + bq.lon, bp.speed + bq.speed, bp.accel + bq.accel, t,
                       slack) ||
            !clearMinute(t, slack))
            return false;
        const Motion mp = cp.at(t - a_), mq = cq.at(t - a_);
        Direction dp{}, dq{};
        if (!clearSign(i, mp, slack) || !clearSign(j, mq, slack) ||
            !curveDirection(i, t, mp.speed, slack, dp) || !curveDirection(j, t, mq.speed, slack, dq))
            return false;
        e = aspectEvent(bodies_[i], bodies_[j], t, line, mp, mq, dp, dq, lunations_);
        return true;
    }

    // The direction of body i at t from its speed there and its curve's, where the curve's
    // largest stray leaves no doubt (twice that where the speed too is the curve's).
    bool wobbleDirection(std::size_t i, double t, double speed, int strays, Direction& d) const {
        return directionBeyond(i, t, speed, d,
                               [&](Body body) { return strays * speedWobble(body); });
    }

    // The aspect of bodies i and j on line, one of them near the Sun: settled on that one's
    // library positions and the other's curve, near guess.
    bool halfCurveAspect(std::size_t i, std::size_t j, double line, double guess, Event& e,
                         double& slack) const {
        const std::size_t onCurve = bounded_[i] ? i : j, read = bounded_[i] ? j : i;
        if (!curveBound(bodies_[read])) return false;
        const Curve& curve = curves_[onCurve];
        const Bound bound = *curveBound(bodies_[onCurve]), other = *curveBound(bodies_[read]);
        const double sign = onCurve == j ? 1.0 : -1.0;  // of the body read, in the separation
        // Mercury, Venus and Mars move fast enough near the Sun for their curves' speeds, off by
        // speedWobble at most, to serve Newton's steps and their direction: the library is
        // asked for their longitudes alone.
        const Body readBody = bodies_[read];
        const bool quick =
            readBody == Body::Mercury || readBody == Body::Venus || readBody == Body::Mars;
        Motion m{};
        auto reading = [&](double x) {
            if (quick)
                m = {longitude(readBody, x), curves_[read].at(x - a_).speed};
            else
                m = motion(readBody, x);
            const Motion c = curve.at(x - a_);
            return std::pair{wrap180(sign * (m.longitude - c.longitude) - line),
                             sign * (m.speed - c.speed)};
        };
        double t = 0, off = 0, left = 0;
        // The slope: the curve's exact rate, and the library's speed (a hair from its
        // longitude's rate) or the curve's, off by twice speedWobble at most; near the Sun a
        // speed changes by at most 10 degrees a day per day.
        const Slope known{quick ? 2 * speedWobble(readBody) : 1e-6, 10 + bound.accel};
        if (!settle(reading, guess, a_, a_ + kStep, t, off, left, known)) return false;
        const Motion c = curve.at(t - a_);
        // The library's root lies where the separation comes within the curve's stray of the
        // line; the rate there may differ by the strays of both speeds.
        const double rate = std::abs(m.speed - c.speed), reach = bound.lon / rate;
        const double least = rate - bound.speed - (quick ? 2 : 1) * speedWobble(readBody) -
                             2 * reach * (bound.accel + other.accel);
        if (!(reach < 1e-3) || !(least > 0.5 * rate)) return false;
        slack = bound.lon / least + off + left + kSpread;
        Direction dRead{}, dCurve{};
        if (!clearMinute(t, slack) ||
            !clearOfLines(m.longitude, 30, 1e-9 + off * 20 + std::abs(m.speed) * slack) ||
            !clearSign(onCurve, c, slack) || !curveDirection(onCurve, t, c.speed, slack, dCurve))
            return false;
        if (quick) m.speed = curves_[read].at(t - a_).speed;
        // Jupiter and the planets beyond, from 0.75 degrees from the Sun's rough place on: the
        // library's speed changes by at most kFarChange within a day either side (four times the
        // most seen over 1,200 years in six spans from the year 1 to 5350; nearer the Sun up to
        // 0.05), which is under their least speed there, so they move as their speed says.
        constexpr double kFarChange = 1e-2;  // degrees a day
        const bool pastSpike =
            !quick &&
            std::abs(wrap180(m.longitude - std::fmod(roughSunLongitude(t), 360.0))) >= 0.76;
        if (pastSpike && std::abs(m.speed) - 30 * (slack + off) > kFarChange) {
            dRead = m.speed < 0 ? Direction::Retrograde : Direction::Direct;
        } else if (!wobbleDirection(read, t, m.speed, quick ? 2 : 1, dRead)) {
            // As the library gives it half a day either side, where a shift of the moment by
            // slack cannot change it: near the Sun the speed changes by at most 10 degrees a
            // day per day.
            if (quick) m.speed = motion(readBody, t).speed;
            const double change = motion(readBody, t + 0.5).speed - motion(readBody, t - 0.5).speed;
            if (std::abs(std::abs(m.speed) - std::abs(change)) < 30 * (slack + off)) return false;
            dRead = std::abs(m.speed) < std::abs(change) ? Direction::Stationary
                    : m.speed < 0                        ? Direction::Retrograde
                                                         : Direction::Direct;
        }
        const bool readFirst = read == i;
        e = aspectEvent(bodies_[i], bodies_[j], t, line, readFirst ? m : c, readFirst ? c : m,
                        readFirst ? dRead : dCurve, readFirst ? dCurve : dRead, lunations_);
        return true;
    }

    bool fastPair(std::size_t i, std::size_t j, double a, double b, const Motion& pa,
                  const Motion& pb, const Motion& qa, const Motion& qb) {
        const Body p = bodies_[i], q = bodies_[j];
        const Curve &cp = curves_[i], &cq = curves_[j];
        const double gx = pa.longitude - qa.longitude, gy = pb.longitude - qb.longitude;
        const double wa = pa.speed - qa.speed, wb = pb.speed - qb.speed;
        if (changesSign(wa, wb)) {
            // A turn of the pair inside the step: sure only when no line is near.
            const double ts = findRoot(
                [&](double x) { return cp.at(x - a_).speed - cq.at(x - a_).speed; }, a, b, wa, wb);
            const double gt = cp.at(ts - a_).longitude - cq.at(ts - a_).longitude;
            const double margin = wobble(p) + wobble(q) + 1e-6;
            return linesCrossed(gx, gx + wrap180(gt - gx), spacing_).empty() &&
                   linesCrossed(gt, gt + wrap180(gy - gt), spacing_).empty() &&
                   clearOfLines(gt, spacing_, margin);
        }
        const double delta = wrap180(gy - gx);
        for (long long k : linesCrossed(gx, gx + delta, spacing_)) {
            const double line = static_cast<double>(spacing_) * static_cast<double>(k);
            auto onCurves = [&](double x) {
                const Motion mp = cp.at(x - a_), mq = cq.at(x - a_);
                return std::pair{wrap180(mp.longitude - mq.longitude - line), mp.speed - mq.speed};
            };
            const double guess =
                curveGuess(onCurves, a, b, wrap180(gx - line), wrap180(gx + delta - line));
            Event e;
            double slack = 0;
            if (bounded_[i] && bounded_[j] && curveAspect(i, j, line, guess, e, slack)) {
                found_.push_back({e, slack});
                continue;
            }
            if (bounded_[i] != bounded_[j] && halfCurveAspect(i, j, line, guess, e, slack)) {
                found_.push_back({e, slack});
                continue;
            }
            Motion mp{}, mq{};
            double t = 0, off = 0;
            const bool curveRates = bounded_[i] && bounded_[j];
            auto read = [&](double x) {
                if (curveRates) {
                    mp.longitude = longitude(p, x);
                    mq.longitude = longitude(q, x);
                    return std::pair{wrap180(mp.longitude - mq.longitude - line),
                                     cp.at(x - a_).speed - cq.at(x - a_).speed};
                }
                mp = motion(p, x);
                mq = motion(q, x);
                return std::pair{wrap180(mp.longitude - mq.longitude - line), mp.speed - mq.speed};
            };
            double left = 0;
            const Slope known =
                curveRates ? Slope{curveBound(p)->speed + curveBound(q)->speed,
                                   curveBound(p)->accel + curveBound(q)->accel}
                           : Slope{};
            if (!settle(read, guess, a, b, t, off, left, known)) return false;
            bool speeds = !curveRates;  // mp and mq hold the library's speeds at t
            if (!clearMinute(t, kSpread + left)) {
                // The root lies within the exact search's spread of a half-minute: its moment
                // as that search finds it, on the same bracket, with the motions read there.
                t = findRoot(
                    [&](double x) {
                        return wrap180(at(i, x).longitude - at(j, x).longitude - line);
                    },
                    a, b, wrap180(gx - line), wrap180(gx + delta - line));
                mp = at(i, t);
                mq = at(j, t);
                speeds = true;
            } else {
                // The signs where the motions were read, a hair from the root, and from where
                // the exact search may end (no body moves 20 degrees a day).
                const double hair = 1e-9 + (off + left + kSpread) * 20;
                if (!clearOfLines(mp.longitude, 30, hair) || !clearOfLines(mq.longitude, 30, hair))
                    return false;
            }
            const Direction dp = speeds ? directionNear(i, t, mp.speed) : settledDirection(i, t, left);
            const Direction dq = speeds ? directionNear(j, t, mq.speed) : settledDirection(j, t, left);
            found_.push_back({aspectEvent(p, q, t, line, mp, mq, dp, dq, lunations_)});
        }
        return true;
    }

    void step(double a, double b, const std::vector<Motion>& ma, const std::vector<Motion>& mb) {
        // Each body's and each pair's events, in the order of the search on the library's
        // positions (which the sort by time keeps for equal moments).
        using Source = SourceRange;
        sources_.clear();
        auto search = [&](std::size_t i, std::size_t j, bool exact) {
            const std::size_t mark = found_.size();
            const bool body = i == j;
            if (!exact && fast_ &&
                (body ? fastBody(i, a, b, ma[i], mb[i])
                      : fastPair(i, j, a, b, ma[i], mb[i], ma[j], mb[j]))) {
                // A source without events takes no part in the order.
                if (found_.size() > mark) sources_.push_back({i, j, mark, found_.size(), true});
                return;
            }
            found_.resize(mark);
            if (body)
                bodyEvents(i, a, b, ma[i], mb[i]);
            else
                pairEvents(i, j, a, b, ma[i], mb[i], ma[j], mb[j]);
            if (found_.size() > mark) sources_.push_back({i, j, mark, found_.size(), false});
        };
        const std::size_t n = bodies_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (!lunations_ && !isNode(bodies_[i])) search(i, i, false);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j)
                if (!quiet(ma[i], mb[i], ma[j], mb[j])) search(i, j, false);

        // Two events of a step so close in time that their order may differ from the order
        // on the library's positions alone: those settled on the curves are searched again.
        if (found_.size() < 2) return;
        std::vector<Moment>& times = moments_;
        times.clear();
        double widest = 0;
        for (std::size_t k = 0; k < sources_.size(); ++k)
            for (std::size_t e = sources_[k].begin; e < sources_[k].end; ++e) {
                times.push_back({found_[e].event.jdUt, found_[e].slack, k});
                widest = std::max(widest, found_[e].slack);
            }
        std::sort(times.begin(), times.end());
        std::vector<bool> again(sources_.size(), false);
        bool any = false;
        for (std::size_t k = 0; k < times.size(); ++k)
            for (std::size_t m = k + 1;
                 m < times.size() && times[m].t - times[k].t < 4e-6 + 2 * widest; ++m)
                if (times[m].t - times[k].t < 4e-6 + times[k].slack + times[m].slack &&
                    times[m].source != times[k].source)
                    for (std::size_t side : {times[k].source, times[m].source})
                        if (sources_[side].fast) again[side] = any = true;
        if (!any) return;
        const std::vector<Source> before = sources_;
        std::vector<Found> kept;
        kept.swap(found_);
        sources_.clear();
        for (std::size_t k = 0; k < before.size(); ++k) {
            if (again[k]) {
                search(before[k].i, before[k].j, true);
            } else {
                const std::size_t mark = found_.size();
                found_.insert(found_.end(), kept.begin() + static_cast<std::ptrdiff_t>(before[k].begin),
                              kept.begin() + static_cast<std::ptrdiff_t>(before[k].end));
                sources_.push_back({before[k].i, before[k].j, mark, found_.size(), before[k].fast});
            }
        }
    }

    // Stations, and ingresses on each side of one.
    void bodyEvents(std::size_t i, double a, double b, const Motion& ma, const Motion& mb) {
        const Body body = bodies_[i];
        std::vector<Piece> pieces{{a, b}};
        if (changesSign(ma.speed, mb.speed)) {
            const double t = findRoot([&](double x) { return at(i, x).speed; }, a, b,
                                      ma.speed, mb.speed);
            Event e;
            e.kind = EventKind::Station;
            e.jdUt = t;
            e.first = body;
            e.firstDirection = Direction::Stationary;
            e.firstSign = signOf(at(i, t).longitude);
            e.turnsRetrograde = ma.speed > 0;
            found_.push_back({e});
            pieces = {{a, t}, {t, b}};
        }
        for (const Piece& piece : pieces) {
            const double lx = piece.from == a ? ma.longitude : at(i, piece.from).longitude;
            const double ly = piece.to == b ? mb.longitude : at(i, piece.to).longitude;
            const double delta = wrap180(ly - lx);
            for (long long k : linesCrossed(lx, lx + delta, 30)) {
                const double line = 30.0 * static_cast<double>(k);
                auto f = [&](double x) { return wrap180(at(i, x).longitude - line); };
                const double t = findRoot(f, piece.from, piece.to, wrap180(lx - line),
                                          wrap180(lx + delta - line));
                const Motion m = at(i, t);
                Event e;
                e.kind = EventKind::Ingress;
                e.jdUt = t;
                e.first = body;
                e.firstDirection = directionAt(i, t, m.speed);
                const int on = static_cast<int>(((k % 12) + 12) % 12);
                e.signEntered = delta > 0 ? on : (on + 11) % 12;
                e.firstSign = delta > 0 ? (on + 11) % 12 : on;
                found_.push_back({e});
            }
        }
    }

    void pairEvents(std::size_t i, std::size_t j, double a, double b, const Motion& pa,
                    const Motion& pb, const Motion& qa, const Motion& qb) {
        const Body p = bodies_[i], q = bodies_[j];
        auto separation = [&](double t) { return at(i, t).longitude - at(j, t).longitude; };
        std::vector<Piece> pieces{{a, b}};
        const double wa = pa.speed - qa.speed, wb = pb.speed - qb.speed;
        if (changesSign(wa, wb)) {
            const double t = findRoot(
                [&](double x) { return at(i, x).speed - at(j, x).speed; }, a, b, wa, wb);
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
                const Motion mp = at(i, t), mq = at(j, t);
                found_.push_back({aspectEvent(p, q, t, line, mp, mq, directionAt(i, t, mp.speed),
                                              directionAt(j, t, mq.speed), lunations_)});
            }
        }
    }

    // Whether a pair has nothing in a step: no turn, and no line crossed (as linesCrossed
    // finds them), the most common case by far.
    bool quiet(const Motion& pa, const Motion& pb, const Motion& qa, const Motion& qb) const {
        if (changesSign(pa.speed - qa.speed, pb.speed - qb.speed)) return false;
        const double gx = pa.longitude - qa.longitude, gy = pb.longitude - qb.longitude;
        const double y = gx + wrap180(gy - gx), s = spacing_;
        if (y > gx) return static_cast<double>(static_cast<long long>(std::floor(gx / s)) + 1) * s > y;
        if (y < gx) return static_cast<double>(static_cast<long long>(std::ceil(gx / s)) - 1) * s < y;
        return true;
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
    std::function<void(const Event&)> emit_;
    std::function<bool(double, double)> steady_;
    bool curvesOn_;
    struct Reading {
        std::size_t body = static_cast<std::size_t>(-1);
        double t = 0;
        Motion motion{};
    };
    mutable Reading readings_[4];
    mutable std::size_t nextReading_ = 0;
    std::vector<Curve> curves_;
    Curve::Nodes nodes_{};                 // of the times below, kept from step to step
    double nodeTimes_[4] = {1, 1, 1, 1};  // none yet
    std::vector<bool> bounded_;  // by body: the step's curve keeps within its bounds
    // An event of the step being scanned, with how far at most its moment may lie from the
    // moment the search on the library's positions gives (0 where it is that moment, or is
    // settled on the library's positions).
    struct Found {
        Event event;
        double slack = 0;
    };
    std::vector<Found> found_;
    struct Moment {
        double t, slack;
        std::size_t source;
        bool operator<(const Moment& o) const { return t < o.t; }
    };
    std::vector<Moment> moments_;  // of the step's events, to check their order
    // Where the events of one body (j == i) or pair lie in found_, and whether they were
    // settled on the curves.
    struct SourceRange {
        std::size_t i, j, begin, end;
        bool fast;
    };
    std::vector<SourceRange> sources_;
    double a_ = 0;              // the step's start, where the curves' time is 0
    bool fast_ = false;         // the step has curves
};

const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kSignNames[] = {"Aries",  "Taurus",  "Gemini",      "Cancer",
                                  "Leo",    "Virgo",   "Libra",       "Scorpio",
                                  "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

// The offset of a named zone at a moment, in whole minutes, as the lines show it.
int zoneMinutesAt(const std::string& name, double jdUt) {
    return static_cast<int>(std::lround(offsetAtUt(name, jdUt) / 60.0));
}

// For a named zone: whether its offset stays the same within a margin of a moment.
std::function<bool(double, double)> steadyZone(const EventRequest& request) {
    if (request.zoneName.empty()) return {};
    return [name = request.zoneName](double t, double margin) {
        return zoneMinutesAt(name, t - margin) == zoneMinutesAt(name, t + margin);
    };
}

// Hands on the line of each event whose local date lies in the request's range.
std::function<void(const Event&)> inRange(const EventRequest& request,
                                          const std::function<void(std::string_view)>& emit) {
    const long long first = dayNumber(request.from), last = dayNumber(request.to);
    // A named zone: each event at its own offset.
    return [first, last, zone = request.zoneMinutes, name = request.zoneName,
            &emit](const Event& e) {
        const int minutes = name.empty() ? zone : zoneMinutesAt(name, e.jdUt);
        const long long day = localMinute(e.jdUt, minutes).day;
        if (day >= first && day <= last) emit(eventLine(e, minutes));
    };
}

// Local midnight of a day in the request's zone.
double midnight(const EventRequest& r, const Date& day) {
    if (r.zoneName.empty()) return julianDay(day, 0, r.zoneMinutes);
    return julianDay(day, -offsetAtLocal(r.zoneName, day, 0) / 60.0, 0);
}

double rangeStart(const EventRequest& r) { return midnight(r, r.from); }
double rangeEnd(const EventRequest& r) { return midnight(r, dateOfDay(dayNumber(r.to) + 1)); }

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
    std::vector<Event> events;
    Scanner({Body::Sun, Body::Moon}, 180, true, [&](const Event& e) { events.push_back(e); })
        .run(fromJd, toJd, control);
    return events;
}

std::vector<Event> findEvents(const std::vector<Body>& bodies, double fromJd, double toJd,
                              const RunControl& control) {
    std::vector<Event> events;
    Scanner(bodies, 45, false, [&](const Event& e) { events.push_back(e); })
        .run(fromJd, toJd, control);
    return events;
}

std::string eventLine(const Event& e, int zoneMinutes) {
    const LocalMinute local = localMinute(e.jdUt, zoneMinutes);
    const Date date = dateOfDay(local.day);
    const int hour = local.minuteOfDay / 60;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12, minute = local.minuteOfDay % 60;
    // Written into a buffer by hand, as "(%s) %2d/%2d/%04d %2d:%02d%s %7s " and the rest would
    // be (a long search writes over a million lines); the longest line has 67 characters.
    char buffer[96];
    char* out = buffer;
    auto put = [&](std::string_view text) {
        for (const char c : text) *out++ = c;
    };
    auto two = [&](int n, char pad) {
        *out++ = n < 10 ? pad : static_cast<char>('0' + n / 10);
        *out++ = static_cast<char>('0' + n % 10);
    };
    auto bracketed = [&](int sign, Direction direction) {
        *out++ = direction == Direction::Retrograde ? '[' : direction == Direction::Stationary ? '<' : '(';
        put(zodiac::kSigns[static_cast<std::size_t>(sign)].name);
        *out++ = direction == Direction::Retrograde ? ']' : direction == Direction::Stationary ? '>' : ')';
    };
    if (date.year >= 0 && date.year <= 9999) {
        *out++ = '(';
        put(kWeekdays[weekday(local.day)]);
        put(") ");
        two(date.month, ' ');
        *out++ = '/';
        two(date.day, ' ');
        *out++ = '/';
        two(date.year / 100, '0');
        two(date.year % 100, '0');
        *out++ = ' ';
        two(hour12, ' ');
        *out++ = ':';
        two(minute, '0');
        put(hour < 12 ? "am " : "pm ");
        const std::string_view name = bodyName(e.first);
        for (std::size_t k = name.size(); k < 7; ++k) *out++ = ' ';
        put(name);
        *out++ = ' ';
    } else {
        const int n = std::snprintf(buffer, 64, "(%s) %2d/%2d/%04d %2d:%02d%s %7s ",
                                    kWeekdays[weekday(local.day)], date.month, date.day,
                                    date.year, hour12, minute, hour < 12 ? "am" : "pm",
                                    bodyName(e.first));
        out += std::clamp(n, 0, 63);
    }
    bracketed(e.firstSign, e.firstDirection);
    switch (e.kind) {
        case EventKind::Aspect:
            *out++ = ' ';
            put(aspectCode(e.angle));
            *out++ = ' ';
            bracketed(e.secondSign, e.secondDirection);
            *out++ = ' ';
            put(bodyName(e.second));
            if (e.lunation) put(e.angle == 0 ? " (New Moon)" : " (Full Moon)");
            break;
        case EventKind::Ingress:
            put(" --> ");
            put(kSignNames[e.signEntered]);
            break;
        case EventKind::Station:
            put(e.turnsRetrograde ? " S/R" : " S/D");
            break;
    }
    return std::string(buffer, out);
}

void writeLunations(const EventRequest& request,
                    const std::function<void(std::string_view)>& emit, const RunControl& control) {
    Scanner({Body::Sun, Body::Moon}, 180, true, inRange(request, emit), steadyZone(request),
            request.settling)
        .run(rangeStart(request), rangeEnd(request), control);
}

void writeAspects(const EventRequest& request, const std::vector<Body>& bodies,
                  const std::function<void(std::string_view)>& emit, const RunControl& control) {
    Scanner(bodies, 45, false, inRange(request, emit), steadyZone(request), request.settling)
        .run(rangeStart(request), rangeEnd(request), control);
}

ui::Lines lunationFile(const EventRequest& request, const RunControl& control) {
    ui::Lines lines;
    writeLunations(request, [&](std::string_view line) { lines.add(line); }, control);
    return lines;
}

ui::Lines aspectFile(const EventRequest& request, const std::vector<Body>& bodies,
                     const RunControl& control) {
    ui::Lines lines;
    writeAspects(request, bodies, [&](std::string_view line) { lines.add(line); }, control);
    return lines;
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
