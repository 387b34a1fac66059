#include "ephemeris/daily_lines.h"

#include <cstddef>

#include "ui/lines.h"
#include "zodiac/zodiac.h"

namespace ephemeris {

std::string_view cellOf(std::string_view line, int p) {
    const std::size_t first = 10 + 7 * static_cast<std::size_t>(p - 1);
    return ui::chars(line, first, first + 5);
}

std::optional<double> CellToDeg(std::string_view line, int p) {
    return zodiac::cellToDeg(cellOf(line, p));
}

std::string_view dailyKey(std::string_view line) { return ui::chars(line, 1, 5); }

std::string_view dailyDate(std::string_view line) { return ui::chars(line, 1, 8); }

int planetOfName(std::string_view name) {
    for (int p = 1; p <= kCellPlanets; ++p)
        if (name == zodiac::planet(p).searchName) return p;
    return 0;
}

}  // namespace ephemeris
