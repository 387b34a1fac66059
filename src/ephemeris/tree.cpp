#include "ephemeris/tree.h"

#include <string>

#include "dial/midpoint_file.h"
#include "ephemeris/pair_finder.h"

namespace ephemeris {

void appendTreePairs(const ui::Lines& results, ui::Lines& pad) {
    std::string pair;
    for (std::string_view line : results) {
        if (!ui::charIs(line, 5, ':')) continue;
        pair.assign(dial::firstFactor(line));
        pair += '|';
        pair.append(dial::secondFactor(line));
        pad.add(pair);
    }
}

void appendBodiesOn(const dial::TTransit& chart, double point, std::string_view mark,
                    ui::Lines& pad) {
    std::string text;
    for (int k = 4; k <= 14; ++k) {
        const std::string_view line = chart.at(k - 1);
        if (!dial::TZpos::IsPointActive(line, point)) continue;
        text.assign(mark);
        text.append(dial::bodyLabel(line));
        pad.add(text);
    }
}

void createTree(dial::DialState& state, DialView& view) {
    appendTreePairs(view.results, view.pad);
    double q = state.Midp.degree;
    for (int turn = 0; turn < state.Midp.hn; ++turn) {
        if (state.PChFileSelected) appendBodiesOn(state.TPChart, q, kProgressedMark, view.pad);
        if (state.ChFileSelected) appendBodiesOn(state.TChart, q, kTransitMark, view.pad);
        q += 360.0 / state.Midp.hn;
        if (q >= 360) q -= 360;
    }
    view.pad.add(kSeparator);
}

void treeDates(dial::DialState& state, DialView& view, bool dailyPositionsLoadedHere) {
    if (!dailyPositionsLoadedHere) return;
    appendTreePairs(view.results, view.pad);
    view.P1 = "Sun";
    view.P2.clear();
    const int turns = state.Midp.hn;
    for (int turn = 0; turn < turns; ++turn) {
        find(state, view);
        rotate(state, view);
    }
}

}  // namespace ephemeris
