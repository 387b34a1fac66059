// The daily positions line: the date, the month/day key, and the cells of the ten planets.
#pragma once

#include <optional>
#include <string_view>

namespace ephemeris {

// Planets with a cell in a daily line: Sun 1, Moon 2, Mercury 3 ... Pluto 10.
inline constexpr int kCellPlanets = 10;

// The six characters of planet p's cell (columns 10 + 7 (p - 1) onward), those that exist.
std::string_view cellOf(std::string_view line, int p);
// The longitude of planet p (1..10) on a daily line; none when its cell holds no sign code.
std::optional<double> CellToDeg(std::string_view line, int p);

// Columns 1..5, the key that joins a day with the events of the same month and day.
std::string_view dailyKey(std::string_view line);
// Columns 1..8, the date as the line writes it (" 1/ 4/99").
std::string_view dailyDate(std::string_view line);

// The planet of a factor box's text for the date search: 1..10 for exactly "Sun", "Moon",
// "Mer", "Ven", "Mar", "Jup", "Sat", "Ura", "Nep", "Plu"; 0 for any other text.
int planetOfName(std::string_view name);

}  // namespace ephemeris
