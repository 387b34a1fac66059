#include "ephemeris/pair_finder.h"

#include "dial/midpoint_file.h"
#include "ephemeris/date_search.h"
#include "ui/lines.h"
#include "zodiac/zodiac.h"

namespace ephemeris {

namespace {

// Moves the dial to one line's position and lists, as the two searches do.
void moveTo(dial::DialState& state, DialView& view, double position, bool fromFactorBoxes) {
    state.Midp.degree = fromFactorBoxes ? zodiac::Round(position) : position;
    listAt(state, view, state.Midp.degree);
    if (fromFactorBoxes) setScrollBar(state, view, zodiac::Trunc(state.Midp.degree));
}

}  // namespace

void pairSearch(dial::DialState& state, DialView& view, bool fromFactorBoxes) {
    if (view.P1 == view.P2) return;
    const ui::Lines& lines = state.Midp.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (ui::contains(line, view.P1) && ui::contains(line, view.P2))
            moveTo(state, view, dial::midpointPosition(line), fromFactorBoxes);
    }
}

void conjunctionSearch(dial::DialState& state, DialView& view, bool fromFactorBoxes) {
    if (!view.P1.empty() && !view.P2.empty()) return;
    const ui::Lines& lines = state.Midp.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (ui::contains(line, "Midpoint") && ui::contains(line, view.P2) &&
            ui::contains(line, "Con"))
            moveTo(state, view, dial::aspectPosition(line), fromFactorBoxes);
    }
}

void factorBox1Changed(dial::DialState& state, DialView& view) { pairSearch(state, view, true); }

void factorBox2Changed(dial::DialState& state, DialView& view) {
    pairSearch(state, view, true);
    conjunctionSearch(state, view, true);
}

void find(dial::DialState& state, DialView& view) {
    pairSearch(state, view, false);
    conjunctionSearch(state, view, false);
    if (state.TEphemeris.empty()) {
        showMessage(view, "You have not loaded the ephemeris data!");
        return;
    }
    if (view.P1.empty() || !view.P2.empty()) return;
    searchDates(state.TEphemeris, state.Midp.degree, view.P1, view.P2, view.pad);
}

void rotate(dial::DialState& state, DialView& view) {
    state.Midp.degree += 360.0 / state.Midp.hn;
    if (state.Midp.degree >= 360) state.Midp.degree -= 360;
    listAt(state, view, state.Midp.degree);
    setScrollBar(state, view, zodiac::Trunc(state.Midp.degree));
}

}  // namespace ephemeris
