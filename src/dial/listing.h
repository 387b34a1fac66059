// The harmonic listing: for a dial position and harmonic, the group headers, the midpoints on
// every sensitive point and the transit and progressed bodies standing there.
#pragma once

#include <functional>
#include <string_view>

#include "dial/dial_state.h"
#include "ui/lines.h"

namespace dial {

struct ListingOutput {
    // Both are replaced by each listing (an output may be reused from one listing to the next).
    ui::Lines results;  // the result list
    ui::Lines pad;      // the lines this listing appends to the scratch pad
};

// Group header of a point: the whole degree within the sign, width 5 with 2 decimals, ":" and
// the sign of the point (« 0.00:Ari», «15.00:Can»).
std::string groupHeader(double point);

// ProcessData: pictures of midpoints go to the pad only while the event list is visible.
// Returns the count. A short chart raises "List index out of bounds" mid-listing; out then
// holds what was written so far and the caller keeps its old count.
int ProcessData(const DialState& state, double zo, int hn, bool eventListVisible,
                ListingOutput& out);
// ProcessData1: the picture of every listed midpoint goes to the pad.
int ProcessData1(const DialState& state, double zo, int hn, ListingOutput& out);

// The lines of a midpoint file that the listing at zo, hn can show (its midpoint lines on the
// listing's points): a reader that lists once keeps only these (ui::Lines::loadFromFile's keep)
// and lists exactly as from the whole file.
std::function<bool(std::string_view)> listedLines(double zo, int hn);

// The common listing of the two.
int harmonicListing(const DialState& state, double zo, int hn, bool picturesToPad,
                    ListingOutput& out);

}  // namespace dial
