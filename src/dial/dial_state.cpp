#include "dial/dial_state.h"

#include <algorithm>
#include <cmath>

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
    lines_.loadFromFile(name);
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
