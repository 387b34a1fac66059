// How the scene reads a midpoint line's position and places its mark, shared by the scene's
// build and the digest of a midpoint file, so that both give a mark the same bits. Internal to
// the picture's pure part.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "dial/midpoint_file.h"
#include "picture/geometry.h"
#include "zodiac/zodiac.h"

namespace picture::marks {

// The whole degrees of the scene's table of runs: a midpoint that rounds to degree
// kLowDegree + k is in slot k; one beyond them in the last slot, kSlots.
constexpr long long kLowDegree = -128, kHighDegree = 512;
constexpr std::size_t kSlots = static_cast<std::size_t>(kHighDegree - kLowDegree);

inline bool digit(char c) { return c >= '0' && c <= '9'; }
// Two characters of a whole number as the field value rule reads them: a digit, or a blank
// and a digit.
inline bool twoDigits(std::string_view f, double& value) {
    if (!digit(f[1]) || !(digit(f[0]) || f[0] == ' ')) return false;
    value = (f[0] == ' ' ? 0 : (f[0] - '0') * 10) + (f[1] - '0');
    return true;
}


// The sign of a three-letter name, or -1: a hash of the letters (which sets the twelve names
// apart) finds the one name to compare with.
inline unsigned signHash(const char* c) {
    return (static_cast<unsigned char>(c[0]) * 5u + static_cast<unsigned char>(c[1]) * 3u +
            static_cast<unsigned char>(c[2])) & 31u;
}
inline int signNamed(const char* c) {
    static const std::array<signed char, 32> table = [] {
        std::array<signed char, 32> t;
        t.fill(-1);
        for (std::size_t k = 0; k < 12; ++k) {
            const char* n = zodiac::kSigns[k].name;
            if (n[0] && n[1] && n[2] && !n[3]) t[signHash(n)] = static_cast<signed char>(k);
        }
        return t;
    }();
    const int k = table[signHash(c)];
    if (k >= 0) {
        const char* n = zodiac::kSigns[static_cast<std::size_t>(k)].name;
        if (c[0] == n[0] && c[1] == n[1] && c[2] == n[2]) return k;
    }
    return -1;
}

// The common form «15Ari23» at characters 7..13 of a midpoint line: its degrees, minutes and
// sign. With digits or blanks around it, the sign at 9..11 is the only one the position's
// window can hold, so SigToDeg reads the same.
inline bool commonPosition(std::string_view line, double& d, double& m, std::size_t& sign) {
    if (line.size() < 13 || line[4] != ':') return false;
    if (!twoDigits(line.substr(6, 2), d) || !twoDigits(line.substr(11, 2), m)) return false;
    const int k = signNamed(line.data() + 8);
    if (k < 0) return false;
    sign = static_cast<std::size_t>(k);
    return true;
}

inline double commonLongitude(double d, double m, std::size_t sign) {
    return (d + m / 60.0) + 30.0 * static_cast<double>(sign);
}

constexpr int kMinutes = 360 * 60;

// What a midpoint's mark takes from its position, for one harmonic.
struct Placed {
    double longitude, angle;
    int bin;
    int slot;  // of the whole degree the listing rounds it to
};

inline int slotOf(double longitude) {
    const double r = zodiac::Round(longitude);
    return r >= kLowDegree && r < kHighDegree ? static_cast<int>(r - kLowDegree)
                                              : static_cast<int>(kHighDegree - kLowDegree);
}

inline Placed placed(double longitude, int harmonic) {
    return {longitude, angleOf(longitude, harmonic), static_cast<int>(dialBin(longitude, harmonic)),
            slotOf(longitude)};
}

// The minute of the zodiac of a line in the common form within the signs (degrees below 30,
// minutes below 60), or -1 for any other line.
inline int minuteCode(std::string_view line) {
    double d = 0, m = 0;
    std::size_t sign = 0;
    if (commonPosition(line, d, m, sign) && d < 30 && m < 60)
        return static_cast<int>(sign) * 1800 + static_cast<int>(d) * 60 + static_cast<int>(m);
    return -1;
}
// The longitude of a minute, as the line gives it.
inline double minuteLongitude(int code) {
    return commonLongitude(static_cast<double>((code % 1800) / 60), static_cast<double>(code % 60),
                           static_cast<std::size_t>(code / 1800));
}

// A midpoint's position as a code: its minuteCode, else -1 - its place among the other
// longitudes (a list of each part of the file read). A large file finds the marks of its
// minutes in a table made once for the harmonic.
class Positions {
public:
    Positions(int harmonic, std::size_t lines) : harmonic_(harmonic) {
        if (lines < 50000) return;
        table_.resize(kMinutes);
        for (int code = 0; code < kMinutes; ++code) table_[static_cast<std::size_t>(code)] = placed(minuteLongitude(code), harmonic);
    }
    int code(std::string_view line, std::vector<double>& other) const {
        const int minute = minuteCode(line);
        if (minute >= 0) return minute;
        other.push_back(dial::midpointPosition(line));
        return -static_cast<int>(other.size());
    }
    Placed of(int code, const std::vector<double>& other) const {
        if (code < 0) return placed(other[static_cast<std::size_t>(-code - 1)], harmonic_);
        if (!table_.empty()) return table_[static_cast<std::size_t>(code)];
        return placed(minuteLongitude(code), harmonic_);
    }
    int slot(int code, const std::vector<double>& other) const {
        if (code >= 0 && !table_.empty()) return table_[static_cast<std::size_t>(code)].slot;
        return slotOf(code < 0 ? other[static_cast<std::size_t>(-code - 1)] : minuteLongitude(code));
    }

private:
    int harmonic_;
    std::vector<Placed> table_;
};

}  // namespace picture::marks
