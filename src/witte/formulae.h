// Witte's formulae A+B-C over a natal chart: the factor lookup, the value of a formula, its
// output line, and the commands of the formula window as functions from the two charts to the
// lines they write into the memo. No Qt.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dial/chart_file.h"
#include "ui/lines.h"

namespace witte {

// The factors, in the order of the selectors' items and of the formula loops.
inline constexpr std::array<std::string_view, 13> kFactors = {
    "Sun", "Moon", "Merc", "Venu", "Mars", "Jupi", "Satu",
    "Uran", "Nept", "Plut", "Node", "Asc", "Mid"};

// One formula by the positions of its factors in kFactors.
struct Formula {
    int a = 0, b = 0, c = 0;
};
// The 1014 formulae in loop order: a from 0 to 12, b from a+1 to 12, c from 0 to 12.
inline constexpr std::size_t kFormulaCount = 1014;
const std::array<Formula, kFormulaCount>& formulae();

// The transit lines the hit commands read: Sun (4) to Node (14).
inline constexpr int kFirstTransitLine = 4;
inline constexpr int kLastTransitLine = 14;

// The longitude of the factor named by a selector's text: the last of lines 4 to 14 that
// contains the text (case respected, an empty text in no line), by its body position; "Asc" and
// "Mid" exactly take the second column of line 4 and 13 instead. None when no line contains the
// text. A chart without line 14 raises "List index out of bounds", whatever the text.
std::optional<double> FactorDegree(const dial::TTransit& chart, std::string_view text);

// (d1 + d2) - d3, brought once into 0 up to under 360 (360 added below 0, then taken away from
// 360 up). Chart positions are whole minutes, and so is their sum: a sum that binary fractions
// leave a hair off a whole minute is taken as that minute, so that an exact 15°00' is 15, not
// 14°59.99...', and an exact 360 is 0.
double FormulaDegree(double d1, double d2, double d3);

// "A+B-C " + degree within the sign + sign + minutes right-aligned in `width` characters. The
// degree is cut and the minutes rounded on their own, so 14.995 writes "14Ari60".
std::string FormulaText(std::string_view a, std::string_view b, std::string_view c, double value,
                        int width);

// What a formula command wrote, and where it left the three selectors (positions in kFactors):
// at "Mid", "Mid", "Mid" after a whole run, at the formula it stopped on after a failure.
struct Output {
    ui::Lines lines;
    Formula selectors{12, 12, 12};
};

// The formula of three typed texts, as a selector's change writes it: none when a text names
// no factor. Raises "List index out of bounds" for a natal chart without line 14.
std::optional<std::string> currentFormula(const dial::TTransit& natal, std::string_view a,
                                          std::string_view b, std::string_view c);

// The commands. Each appends to out.lines and raises ui::Error at the first chart line it lacks;
// what was written before stays in out. A formula with a factor that no natal line names is
// skipped, and nothing is read for it.

// "Find points": every formula whose whole degree is `position` (0 to 360).
void findPoints(const dial::TTransit& natal, int position, Output& out);
// "List formulae": all 1014 formulae with their values.
void listFormulae(const dial::TTransit& natal, Output& out);
// The hits of the transit planet of line `line` (4 to 14): its label, the formula with minutes
// in three places, and a line holding one blank, for each formula in the planet's whole degree.
void planetHits(const dial::TTransit& natal, const dial::TTransit& transit, int line, Output& out);
// "All Planets": for each formula, the hits of the transit lines 4 to 14 in order, with minutes
// in two places.
void allPlanetHits(const dial::TTransit& natal, const dial::TTransit& transit, Output& out);

}  // namespace witte
