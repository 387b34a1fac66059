// Charts and midpoint files for the layout's tests: a chart of bodies a fixed step apart, and
// the fullest dial of one chart (its 13 factors and their 78 midpoints).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "dial/chart_file.h"
#include "picture/scene.h"
#include "ui/lines.h"
#include "zodiac/zodiac.h"

namespace picture::fixtures {

// The eleven bodies from `first`, `step` degrees apart; with the Ascendant and the Midheaven in
// the second column where asked.
inline dial::TTransit chartAt(double first, double step, bool secondColumn = false) {
    const char* names[] = {"Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi", "Satu", "Uran", "Nept", "Plut", "Node"};
    std::vector<std::string> lines = {"chart", "", ""};
    for (int i = 0; i < 11; ++i) {
        std::string line = std::string(names[i]) + ": " + positionText(std::fmod(first + i * step, 360));
        if (secondColumn && (i == 0 || i == 9)) {
            line.resize(65, ' ');
            line += (i == 0 ? "Asc : " : "Mid : ") + positionText(std::fmod(first + 3 + i * 1.5, 360));
        }
        lines.push_back(line);
    }
    return dial::TTransit(lines);
}

// The 78 midpoints of a chart's 13 factors (its bodies, Ascendant and Midheaven).
inline ui::Lines factorMidpoints(const dial::TTransit& natal) {
    std::vector<double> factors;
    for (std::size_t i = 3; i < 14; ++i) factors.push_back(zodiac::SigToDeg(natal[i], 0));
    factors.push_back(zodiac::SigToDeg(natal[3], 2));
    factors.push_back(zodiac::SigToDeg(natal[12], 2));
    ui::Lines lines;
    for (std::size_t a = 0; a < factors.size(); ++a)
        for (std::size_t b = a + 1; b < factors.size(); ++b) {
            double m = (factors[a] + factors[b]) / 2;
            if (std::fabs(factors[a] - factors[b]) > 180) m = std::fmod(m + 180, 360);
            std::string line = "F" + std::to_string(a) + std::to_string(b);
            line.resize(4, ' ');
            line += ": " + positionText(m) + " Factor" + std::to_string(a);
            line.resize(36, ' ');
            lines.add(line + "Factor" + std::to_string(b));
        }
    return lines;
}

}  // namespace picture::fixtures
