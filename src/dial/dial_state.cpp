#include "dial/dial_state.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdlib>

#include "dial/midpoint_file.h"
#include "zodiac/zodiac.h"

namespace dial {

void TZpos::setLines(ui::Lines lines) {
    lines_ = std::move(lines);
    indexValid_ = false;
}

void TZpos::loadFromFile(const std::string& name) {
    // "Line too long" leaves the lines before it in the list, so drop the index before reading.
    indexValid_ = false;
    lines_.loadFromFile(name, nullptr, {}, &midpointGrouping);
}

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

struct SignSlot {
    std::uint32_t window = 0;  // the name's three letters, packed; 0 for a slot of no sign
    int sign = 0;
};

const std::array<SignSlot, 32>& signSlots() {
    static const std::array<SignSlot, 32> slots = [] {
        std::array<SignSlot, 32> table{};
        for (int k = 0; k < 12; ++k) {
            const auto* name = reinterpret_cast<const unsigned char*>(zodiac::kSigns[static_cast<std::size_t>(k)].name);
            SignSlot& slot = table[(name[0] + name[2]) & 31];
            if (slot.window != 0) std::abort();  // two signs in one slot
            slot = {static_cast<std::uint32_t>(name[0] << 16 | name[1] << 8 | name[2]), k};
        }
        return table;
    }();
    return slots;
}

// The sign whose name stands in columns 9-11 of a line of at least 11 characters, or -1; the
// signs are told apart by the first and last letters of their names.
int signInWindow(std::string_view line) {
    const auto at = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(line[i]));
    };
    const std::uint32_t window = at(8) << 16 | at(9) << 8 | at(10);
    const SignSlot& slot = signSlots()[(at(8) + at(10)) & 31];
    return slot.window != 0 && slot.window == window ? slot.sign : -1;
}

}  // namespace

double quickMidpointPosition(std::string_view line) {
    if (line.size() >= 13 && (digit(line[6]) || line[6] == ' ') && digit(line[7]) &&
        digit(line[11]) && digit(line[12])) {
        // With digits around it, a sign's name in the window can only stand at 9-11.
        const int sign = signInWindow(line);
        if (sign >= 0) {
            const double degrees = (line[6] == ' ' ? 0 : (line[6] - '0') * 10) + (line[7] - '0');
            const double minutes = (line[11] - '0') * 10 + (line[12] - '0');
            return (degrees + minutes / 60.0) + 30.0 * static_cast<double>(sign);
        }
    }
    return midpointPosition(line);
}

const ui::Grouping TZpos::midpointGrouping{&TZpos::groupOf, TZpos::kDegreeGroups + 1};

double TZpos::roundedDegree(std::string_view line) {
    return zodiac::Round(quickMidpointPosition(line));
}

int TZpos::groupOf(std::string_view line) {
    if (!isMidpointLine(line)) return -1;
    // The midpoint writer's layout in whole minutes, rounded as Round rounds the position: the
    // position is whole degrees plus a fraction of whole minutes, exact where it is a half.
    if (line.size() >= 13) {
        const auto at = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
        const unsigned tens = at(6) - '0', units = at(7) - '0', minuteTens = at(11) - '0',
                       minuteUnits = at(12) - '0';
        const int sign = signInWindow(line);
        if (((tens <= 9) | (at(6) == ' ')) & (units <= 9) & (minuteTens <= 9) & (minuteUnits <= 9) &
            (sign >= 0)) {
            const int minutes = static_cast<int>((tens <= 9 ? tens * 10 : 0) + units) * 60 +
                                static_cast<int>(minuteTens * 10 + minuteUnits) + 1800 * sign;
            int degree = minutes / 60;
            const int rest = minutes % 60;
            degree += (rest > 30) | ((rest == 30) & (degree % 2 == 1));
            return degree - kLowestDegree;
        }
    }
    const double degree = roundedDegree(line);
    if (degree >= kLowestDegree && degree < kLowestDegree + kDegreeGroups)
        return static_cast<int>(degree) - kLowestDegree;
    return kDegreeGroups;
}

bool TZpos::Findpoints(std::string_view S, double k) {
    return zodiac::Round(zodiac::SigToDeg(S, 0)) == zodiac::Round(k);
}

void TZpos::rebuildIndex() const {
    // Positions read from two-character fields lie between about -10 and 431, so one bucket per
    // whole degree over the range that occurs is small.
    std::vector<std::pair<long long, int>> rounded;
    long long low = 0, high = -1;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view line = lines_[i];
        if (!isMidpointLine(line)) continue;
        const long long degree = zodiac::Trunc(zodiac::Round(midpointPosition(line)));
        if (rounded.empty()) {
            low = high = degree;
        } else {
            low = std::min(low, degree);
            high = std::max(high, degree);
        }
        rounded.emplace_back(degree, static_cast<int>(i));
    }
    buckets_.assign(rounded.empty() ? 0 : static_cast<std::size_t>(high - low + 1), {});
    for (const auto& [degree, index] : rounded)
        buckets_[static_cast<std::size_t>(degree - low)].push_back(index);
    indexLow_ = low;
    indexValid_ = true;
}

const std::vector<int>& TZpos::midpointsAt(double roundedPoint) const {
    static const std::vector<int> kNone;
    if (!indexValid_) rebuildIndex();
    const double point = zodiac::Round(roundedPoint);
    const double first = static_cast<double>(indexLow_);
    const double last = first + static_cast<double>(buckets_.size()) - 1;
    if (buckets_.empty() || !(point >= first && point <= last)) return kNone;
    return buckets_[static_cast<std::size_t>(zodiac::Trunc(point) - indexLow_)];
}

}  // namespace dial
