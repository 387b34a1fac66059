#include "ephemeris/dial_view.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace ephemeris {

const std::string kSeparator(30, '=');

namespace {

void takeListing(DialView& view) {
    view.pad.append(view.work.pad);
    std::swap(view.results, view.work.results);
    view.listed = true;
}

}  // namespace

int listAt(dial::DialState& state, DialView& view, double zo) {
    const int harmonic = static_cast<std::int16_t>(state.Midp.hn);
    int count = 0;
    try {
        count = dial::ProcessData(state, zo, harmonic, view.eventListVisible, view.work);
    } catch (...) {
        takeListing(view);
        throw;
    }
    takeListing(view);
    state.Npoint = count;
    view.counted = true;
    return count;
}

void setScrollBar(dial::DialState& state, DialView& view, long long position) {
    const int clamped = static_cast<int>(std::clamp<long long>(position, 0, 360));
    if (clamped == view.scrollBar) return;
    view.scrollBar = clamped;
    state.Midp.degree = clamped;
    listAt(state, view, state.Midp.degree);
}

void showMessage(DialView& view, std::string text) {
    view.messages.push_back({view.pad.size(), std::move(text)});
}

}  // namespace ephemeris
