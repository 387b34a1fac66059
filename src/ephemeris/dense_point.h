// The dense point: the lowest whole degree at which the listing finds the most midpoints.
#pragma once

#include "dial/dial_state.h"
#include "ephemeris/dial_view.h"

namespace ephemeris {

struct DensePoint {
    int degree = 0;
    int count = 0;
};

// Finddensepoint1Click ("Find dense point"): lists at each whole degree 0..360, telling each
// count to view.countShown; then lists again from 0 up to the first degree whose count is the
// greatest, and leaves the dial there. The scroll bar does not move.
DensePoint findDensePoint(dial::DialState& state, DialView& view);

}  // namespace ephemeris
