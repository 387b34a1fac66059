// Trees: the pairs of the midpoints the dial lists, the chart bodies on the points of the
// harmonic, and the dates on which the Sun passes those points.
#pragma once

#include <string_view>

#include "dial/chart_file.h"
#include "dial/dial_state.h"
#include "ephemeris/dial_view.h"
#include "ui/lines.h"

namespace ephemeris {

inline constexpr std::string_view kProgressedMark = "       |------  Prog";
inline constexpr std::string_view kTransitMark = "       |------  Tran";

// A pair line for each midpoint line (":" at character 5) of the result list: characters
// 15..21, "|", characters 37..43.
void appendTreePairs(const ui::Lines& results, ui::Lines& pad);
// For the chart's body lines 4..14 whose position rounds to the same whole degree as point:
// mark and the first 13 characters of the line. A chart of fewer lines raises
// "List index out of bounds" at the first missing line.
void appendBodiesOn(const dial::TTransit& chart, double point, std::string_view mark,
                    ui::Lines& pad);

// Both commands read the pairs from view.results, which the window fills with the lines of
// ListBox1 before it calls them.
//
// Create1Click ("&Create"): the pairs of the result list, then for each of the harmonic's points
// from the dial position on, the progressed and the transit bodies on it, then the separator.
// The dial does not move.
void createTree(dial::DialState& state, DialView& view);

// Treehits1Click ("Dates hit by this tree"): nothing unless the daily positions were loaded
// in this window; else the pairs, P1 := "Sun" and P2 := "" (their change handlers do not
// run), then harmonic times "Find" and "Rotate".
void treeDates(dial::DialState& state, DialView& view, bool dailyPositionsLoadedHere);

}  // namespace ephemeris
