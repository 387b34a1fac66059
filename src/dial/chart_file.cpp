#include "dial/chart_file.h"

#include <stdexcept>

#include "zodiac/zodiac.h"

namespace dial {

std::string_view bodyLine(const TTransit& chart, int planetNumber) {
    if (planetNumber < 1 || planetNumber > 11)
        throw std::out_of_range("planet number out of 1..11");
    return chart.at(zodiac::planet(planetNumber).chartLine - 1);
}

double bodyPosition(const TTransit& chart, int planetNumber) {
    return zodiac::SigToDeg(bodyLine(chart, planetNumber), 0);
}

std::string_view bodyLabel(std::string_view line) { return ui::chars(line, 1, 13); }

double ascendant(const TTransit& chart) { return zodiac::SigToDeg(chart.at(3), 2); }

double midheaven(const TTransit& chart) { return zodiac::SigToDeg(chart.at(12), 2); }

}  // namespace dial
