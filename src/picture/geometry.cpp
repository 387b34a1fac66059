#include "picture/geometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "zodiac/zodiac.h"

namespace picture {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEpsilon = 1e-9;
// Below this the quotients of the remainders are whole numbers held exactly.
constexpr double kExactRange = 1e12;

bool isMultiple(double value, double step) {
    const double q = value / step;
    return std::fabs(q - std::round(q)) < 1e-6;
}

}  // namespace

int drawnHarmonic(int harmonic) { return harmonic < 1 ? 1 : harmonic; }

double dialSpan(int harmonic) { return 360.0 / drawnHarmonic(harmonic); }

double normalizeAngle(double angle) {
    if (!std::isfinite(angle)) return 0;
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360.0;
    // fmod of a value just under a multiple of 360 may round up to 360 once it is added back.
    return a >= 360.0 ? 0.0 : a;
}

double angleOf(double longitude, int harmonic) {
    const double x = longitude * drawnHarmonic(harmonic);
    // Every mark of a file passes here. For a positive angle of the circle's size the
    // remainder is found without fmod: with the quotient floored (or one off, put right),
    // x - 360q is exact, so the result is fmod's to the bit.
    if (x > 0 && x < kExactRange) {
        const double q = std::floor(x * (1.0 / 360.0));
        double r = x - q * 360.0;
        if (r < 0) r += 360.0;
        else if (r >= 360.0) r -= 360.0;
        return r;
    }
    return normalizeAngle(x);
}

double angleDifference(double from, double to) {
    double d = normalizeAngle(to - from);
    if (d > 180.0) d -= 360.0;
    return d;
}

double angleDistance(double a, double b) { return std::fabs(angleDifference(a, b)); }

long long positionForAngle(double angle, int harmonic, double position) {
    const int h = drawnHarmonic(harmonic);
    const double target = position + angleDifference(angleOf(position, h), angle) / h;
    long long r = std::llround(target);
    if (r == zodiac::Trunc(position)) return r;
    // A dial position taken unreduced from a file may lie far off the circle.
    r %= 360;
    if (r < 0) r += 360;
    return r;
}

long long stepPosition(double position, int step) {
    double d = position + step;
    if (step > 0 && d >= 360) d -= 360;
    if (step < 0 && d < 0) d += 360;
    return zodiac::Trunc(d);
}

std::vector<double> listingPoints(double position, int harmonic) {
    // The same arithmetic as the listing, step by step, so that the picture compares exactly
    // the whole degrees the listing compares.
    std::vector<double> points;
    if (harmonic < 1) return points;
    points.reserve(static_cast<std::size_t>(harmonic));
    double deg = zodiac::Round(position);
    for (int i = 1; i <= harmonic; ++i) {
        points.push_back(zodiac::Round(deg));
        deg += 360.0 / harmonic;
        if (deg >= 360) deg -= 360;
    }
    return points;
}

bool isHit(double longitude, const std::vector<double>& points) {
    const double rounded = zodiac::Round(longitude);
    return std::find(points.begin(), points.end(), rounded) != points.end();
}

double tickStep(int harmonic) {
    const double span = dialSpan(harmonic);
    for (double step : {0.25, 0.5}) {
        if (span / step <= 120.0) return step;
    }
    return 1.0;
}

double labelStep(int harmonic) {
    if (drawnHarmonic(harmonic) == 1) return 30.0;
    const double span = dialSpan(harmonic);
    for (double step : {1.0, 2.0, 5.0, 10.0, 15.0}) {
        if (span / step <= 24.0) return step;
    }
    return 30.0;
}

std::vector<Tick> degreeTicks(int harmonic) {
    const int h = drawnHarmonic(harmonic);
    const double span = dialSpan(h), step = tickStep(h), label = labelStep(h);
    const double middle = step < 1.0 ? 1.0 : 5.0;
    std::vector<Tick> ticks;
    for (int k = 0; k * step < span - kEpsilon; ++k) {
        const double longitude = k * step;
        const int level = isMultiple(longitude, label) ? 2 : isMultiple(longitude, middle) ? 1 : 0;
        ticks.push_back({longitude, angleOf(longitude, h), level});
    }
    return ticks;
}

std::vector<DegreeLabel> degreeLabels(int harmonic) {
    const int h = drawnHarmonic(harmonic);
    std::vector<DegreeLabel> labels;
    if (h == 1) {
        for (int sign = 0; sign < 12; ++sign) {
            const double longitude = 30.0 * sign + 15.0;
            labels.push_back({longitude, angleOf(longitude, h), zodiac::kSigns[sign].name, sign});
        }
        return labels;
    }
    const double span = dialSpan(h), step = labelStep(h);
    for (int k = 0; k * step < span - kEpsilon; ++k) {
        const double longitude = k * step;
        // A label just before the end of the span would stand on top of the 0.
        if (k > 0 && span - longitude < step / 2) break;
        labels.push_back({longitude, angleOf(longitude, h),
                          std::to_string(static_cast<long long>(std::llround(longitude))) + "\u00B0",
                          -1});
    }
    return labels;
}

long long dialBin(double longitude, int harmonic) {
    const double span = dialSpan(harmonic);
    if (!std::isfinite(longitude)) return 0;
    double d;
    if (longitude > 0 && longitude < kExactRange) {
        // fmod's remainder longitude - n·span is exact; with n floored (or one off, put
        // right), the fused multiply-add gives that exact value.
        double n = std::floor(longitude / span);
        d = std::fma(-n, span, longitude);
        if (d < 0) {
            n -= 1;
            d = std::fma(-n, span, longitude);
        } else if (d >= span) {
            n += 1;
            d = std::fma(-n, span, longitude);
        }
    } else {
        d = std::fmod(longitude, span);
        if (d < 0) d += span;
    }
    const double bin = std::floor(d + 0.5);
    return bin + 0.5 > span ? 0 : static_cast<long long>(bin);
}

std::vector<int> stackRows(const std::vector<StackItem>& items, double minSeparation) {
    std::vector<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const StackItem &x = items[static_cast<std::size_t>(a)], &y = items[static_cast<std::size_t>(b)];
        if (x.bin != y.bin) return x.bin < y.bin;
        if (x.priority != y.priority) return x.priority < y.priority;
        return x.angle < y.angle;
    });
    return stackRowsInOrder(items, order, minSeparation);
}

std::vector<int> stackRowsInOrder(const std::vector<StackItem>& items,
                                  const std::vector<int>& order, double minSeparation,
                                  int maxRows) {
    const std::size_t cap = maxRows < 0 ? std::size_t(-1) : static_cast<std::size_t>(maxRows);
    struct Row {
        double first, last;
        long long lastBin;
    };
    std::vector<Row> rows;
    std::vector<int> result(items.size(), 0);
    long long bin = 0;
    std::size_t inBin = 0;
    bool started = false;
    for (int index : order) {
        const StackItem& item = items[static_cast<std::size_t>(index)];
        if (!started || item.bin != bin) {
            bin = item.bin;
            inBin = 0;
            started = true;
        }
        // The marks of one bin never share a row, so the k-th of them stands in row k or
        // above; starting there keeps a crowded degree linear.
        if (inBin >= cap) {
            result[static_cast<std::size_t>(index)] = static_cast<int>(cap);
            ++inBin;
            continue;
        }
        std::size_t r = std::min(inBin, rows.size());
        for (; r < rows.size() && r < cap; ++r) {
            const Row& row = rows[r];
            if (row.lastBin == item.bin) continue;
            if (minSeparation > 0 && (angleDistance(row.last, item.angle) < minSeparation ||
                                      angleDistance(row.first, item.angle) < minSeparation))
                continue;
            break;
        }
        if (r >= cap) {
            r = cap;
        } else if (r == rows.size()) {
            rows.push_back({item.angle, item.angle, item.bin});
        } else {
            rows[r].last = item.angle;
            rows[r].lastBin = item.bin;
        }
        result[static_cast<std::size_t>(index)] = static_cast<int>(r);
        ++inBin;
    }
    return result;
}

Vec pointAt(double angle, double radius) {
    const double a = angle * kPi / 180.0;
    return {-std::sin(a) * radius, -std::cos(a) * radius};
}

double angleAt(double dx, double dy) {
    if (dx == 0 && dy == 0) return 0;
    return normalizeAngle(std::atan2(-dx, -dy) * 180.0 / kPi);
}

}  // namespace picture
