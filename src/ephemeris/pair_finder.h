// The pair finder and the rotation of the dial: the factor boxes put the dial on the midpoint
// of two factors or on an aspect of one factor to a midpoint, "Find" does the same unrounded
// and then searches the dates, "Rotate" steps to the next equivalent point of the harmonic.
// Each move lists, and the moves from the factor boxes and "Rotate" set the scroll bar, whose
// change handler lists again (DialView).
#pragma once

#include "dial/dial_state.h"
#include "ephemeris/dial_view.h"

namespace ephemeris {

// Every midpoint line that contains both P1 and P2 moves the dial to its position in turn and
// lists; only when the two texts differ. From the factor boxes the position is rounded to a
// whole degree and the scroll bar follows; from "Find" neither.
void pairSearch(dial::DialState& state, DialView& view, bool fromFactorBoxes);
// The same for every line that contains "Midpoint", P2 and "Con", at its aspect position;
// only when P1 or P2 is empty.
void conjunctionSearch(dial::DialState& state, DialView& view, bool fromFactorBoxes);

// ComBox1Change: the pair search.
void factorBox1Changed(dial::DialState& state, DialView& view);
// ComBox2Change: the pair search, then the conjunction search.
void factorBox2Changed(dial::DialState& state, DialView& view);
// BitBtn1Click ("Find"): both searches unrounded, then, with the daily positions loaded, the
// date search of P1 at the dial position when P1 alone is chosen; without them the message
// "You have not loaded the ephemeris data!".
void find(dial::DialState& state, DialView& view);
// Button6Click ("Rotate"): the dial steps by 360 / harmonic, wrapping once at 360, lists, and
// the scroll bar follows.
void rotate(dial::DialState& state, DialView& view);

}  // namespace ephemeris
