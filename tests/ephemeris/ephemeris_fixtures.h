// Small daily positions, event, midpoint and chart lines for the tests of the ephemeris layer.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "dial/dial_state.h"
#include "ui/lines.h"

namespace ephemeris::testing {

inline const char* const kCodes[] = {"Ar", "Ta", "Ge", "Cn", "Le", "Vi",
                                     "Li", "Sc", "Sg", "Cp", "Aq", "Pi"};

// The two-letter cell of a longitude in whole minutes, as "10Cp20".
inline std::string cell(double longitude) {
    const int minutes = static_cast<int>(std::lround(longitude * 60));
    const int sign = minutes / 1800, degrees = minutes % 1800 / 60;
    char text[40];
    std::snprintf(text, sizeof text, "%2d%s%02d", degrees, kCodes[sign % 12], minutes % 60);
    return text;
}

// The three-letter position of a longitude in whole minutes, as "15Ari23".
inline std::string position(double longitude) {
    const char* names[] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                           "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};
    const int minutes = static_cast<int>(std::lround(longitude * 60));
    const int sign = minutes / 1800, degrees = minutes % 1800 / 60;
    char text[40];
    std::snprintf(text, sizeof text, "%2d%s%02d", degrees, names[sign % 12], minutes % 60);
    return text;
}

inline const std::string kDailyHeader =
    "Mo/Dy/Yr  Sun    Moon   Merc   Venu   Mars   Jupi   Satu   Uran   Nept   Plut  ";

// A daily line: the date, then the ten cells, every planet at `rest` but those given
// (planet number, longitude).
inline std::string day(const std::string& date, std::vector<std::pair<int, double>> planets,
                       double rest = 200) {
    std::string line = date;
    for (int p = 1; p <= 10; ++p) {
        double longitude = rest;
        for (const auto& [number, value] : planets)
            if (number == p) longitude = value;
        line += ' ' + cell(longitude);
    }
    return line + ' ';
}

// " 1/ 4/99" for month 1, day 4 of 1999.
inline std::string date(int month, int dayOfMonth, int year) {
    char text[40];
    std::snprintf(text, sizeof text, "%2d/%2d/%02d", month, dayOfMonth, year % 100);
    return text;
}

// The sample data's January: the Sun at 10Cp20 on the first and one degree further each day.
inline ui::Lines sunJanuary(int year, int days = 31) {
    ui::Lines lines{kDailyHeader};
    for (int d = 1; d <= days; ++d) lines.add(day(date(1, d, year), {{1, 280 + 20 / 60.0 + d - 1}}));
    return lines;
}

inline dial::DailyPositions daily(ui::Lines lines) {
    dial::DailyPositions positions;
    positions.setLines(std::move(lines));
    return positions;
}

inline const std::string kFullMoon1998 =
    "(Mon)  1/12/1998 11:57am     Sun (Cap) Opp (Can) Moon (Full Moon)";
inline const std::string kMarsPluto = "(Wed)  1/13/1999  4:01pm    Mars (Lib) SSq (Sag) Pluto";
inline const std::string kIngress = "(Tue)  1/26/1999  6:31am    Mars (Lib) --> Scorpio";
inline const std::string kStation = "(Fri)  3/12/1999 11:37pm   Pluto <Sag> S/R";

// A midpoint line of two factors at a three-letter position.
inline std::string midpoint(const std::string& position, const std::string& a = "Sun",
                            const std::string& b = "Moon") {
    std::string line = "SuMo: " + position + " " + a;
    line.resize(36, ' ');
    return line + b;
}

// A chart of 14 lines with every body at `rest` but those given; `lines` cuts it short.
inline dial::TTransit chart(std::vector<std::pair<int, std::string>> bodies,
                            const std::string& rest = "10Sco00", int lines = 14) {
    const char* names[] = {"Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi",
                           "Satu", "Uran", "Nept", "Plut", "Node"};
    dial::TTransit c{"chart", "", ""};
    for (int p = 1; p <= 11; ++p) {
        std::string position = rest;
        for (const auto& [number, text] : bodies)
            if (number == p) position = text;
        c.add(std::string(names[p - 1]) + ": " + position);
    }
    dial::TTransit cut;
    for (int i = 0; i < lines && i < c.count(); ++i) cut.add(c[static_cast<std::size_t>(i)]);
    return cut;
}

}  // namespace ephemeris::testing
