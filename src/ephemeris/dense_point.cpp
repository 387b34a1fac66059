#include "ephemeris/dense_point.h"

namespace ephemeris {

DensePoint findDensePoint(dial::DialState& state, DialView& view) {
    int max = 0;
    for (int i = 0; i <= 360; ++i) {
        const int count = listAt(state, view, i);
        if (count > max) max = count;
        if (view.countShown) view.countShown(count);
    }
    // The same listing gives the same count, so this stops at the latest at 360; the bound
    // only guards the loop.
    int i = 0;
    int count = 0;
    do {
        count = listAt(state, view, i);
        ++i;
    } while (count != max && i <= 360);
    state.Midp.degree = i - 1;
    return {i - 1, count};
}

}  // namespace ephemeris
