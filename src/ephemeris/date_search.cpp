#include "ephemeris/date_search.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ephemeris/daily_lines.h"
#include "ephemeris/decoded_days.h"
#include "zodiac/zodiac.h"

namespace ephemeris {

void searchDates(const dial::DailyPositions& ephemeris, double d, std::string_view P1,
                 std::string_view P2, ui::Lines& pad) {
    if (!P2.empty()) return;
    const int p = planetOfName(P1);
    int reach = 1;
    if (p == 0 || p == 2) return;  // the Moon has no offsets, so it is never reported
    if (p == 3) reach = 2;

    // The accepted whole degrees Int(d + k), k = -reach .. reach.
    double accepted[5];
    int count = 0;
    for (int k = -reach; k <= reach; ++k) accepted[count++] = zodiac::Int(d + k);
    auto accepts = [&](double whole) {
        return std::find(accepted, accepted + count, whole) != accepted + count;
    };

    const DecodedDays& days = decodedDays(ephemeris);
    const auto codes = days.codes(p);
    // The usual codes are 60 * whole degrees + minutes, 0 up to kLastUsual. Int is monotone
    // and steps by at most 1 between d + k and d + k + 1, so the accepted degrees are mostly
    // every whole number from the first to the last: one range of codes. Near a rounding of
    // d + k they may not be, and each code's degrees are then looked up.
    constexpr double kLastDegree = DecodedDays::kLastUsual / 60;
    const double low = accepted[0], high = accepted[count - 1];
    bool contiguous = low <= high;
    for (int k = 1; k < count && contiguous; ++k)
        contiguous = accepted[k] == accepted[k - 1] || accepted[k] == accepted[k - 1] + 1;
    const bool usualCanHit = contiguous && high >= 0 && low <= kLastDegree;
    const unsigned first = usualCanHit ? 60u * static_cast<unsigned>(std::max(low, 0.0)) : 0u;
    const unsigned span =
        usualCanHit ? 60u * static_cast<unsigned>(std::min(high, kLastDegree)) + 59u - first : 0u;

    std::string result;
    const ui::Lines& lines = ephemeris.lines();
    for (std::size_t row = 0; row < codes.size(); ++row) {
        const DecodedDays::Code code = codes[row];
        bool hit;
        if (code <= DecodedDays::kLastUsual) {
            hit = contiguous ? usualCanHit && static_cast<unsigned>(code - first) <= span
                             : accepts(code / 60);
        } else if (code == DecodedDays::kOdd) {
            hit = accepts(zodiac::Int(days.oddLongitude(row, p)));
        } else {
            continue;
        }
        if (!hit) continue;
        result.assign(dailyDate(lines[days.lineOf(row)]));
        result += ' ';
        result.append(P1);
        pad.add(result);
    }
}

}  // namespace ephemeris
