// The daily positions file decoded once: the longitude of every cell in a compact code, and
// the days of each month/day key. Built at the first use of a loaded file and kept beside its
// lines in the dial state until they change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dial/dial_state.h"
#include "ui/lines.h"

namespace ephemeris {

// Only the lines from the second on that have at least one cell with a sign code can give a
// longitude; each of them is a row here, in file order.
class DecodedDays {
public:
    // A cell's code. A cell of the usual form (degrees 0..29, a sign code, minutes 0..59) is
    // 60 * (whole degrees of its longitude) + minutes; kOdd marks any other cell with a sign
    // code, whose longitude is kept aside; kNone a cell without one.
    using Code = std::uint16_t;
    static constexpr Code kNone = 0xFFFF;
    static constexpr Code kOdd = 0xFFFE;
    static constexpr Code kLastUsual = 60 * 360 - 1;

    // A large file is decoded in runs of about linesPerRun lines on several threads at once.
    static constexpr std::size_t kLinesPerRun = std::size_t{1} << 18;
    explicit DecodedDays(const ui::Lines& lines, std::size_t linesPerRun = kLinesPerRun);

    std::size_t rows() const { return rowLine_.size(); }
    // The index in the file of a row's line.
    std::size_t lineOf(std::size_t row) const { return rowLine_[row]; }
    // The codes of planet p (1..10), one per row.
    std::span<const Code> codes(int p) const { return codes_[static_cast<std::size_t>(p - 1)]; }
    // CellToDeg of a row's line for planet p, bit for bit.
    std::optional<double> longitude(std::size_t row, int p) const;
    // The longitude of an odd cell.
    double oddLongitude(std::size_t row, int p) const;

    // Whether a line from the second on has this month/day key.
    bool hasKey(std::string_view key) const;
    // The rows whose line has this month/day key, in file order.
    std::span<const std::uint32_t> rowsWithKey(std::string_view key) const;

    // A usual code's longitude, computed as CellToDeg computes it.
    static double usualLongitude(Code code);
    // The code of a cell, and its longitude when the code is kOdd.
    static Code encode(std::string_view cell, double& oddLongitude);

private:
    std::vector<std::uint32_t> rowLine_;
    std::array<std::vector<Code>, 10> codes_;
    std::vector<std::pair<std::uint64_t, double>> odd_;  // (row * 10 + p - 1, longitude), sorted
    std::unordered_map<std::uint64_t, std::uint32_t> keySlots_;
    std::vector<std::uint32_t> slotStart_;  // slot s: slotRows_[slotStart_[s] .. slotStart_[s + 1])
    std::vector<std::uint32_t> slotRows_;
};

// The decoded form of the loaded daily positions, built now if its lines changed since. A
// window that loads a file calls it at once, so that no search waits for the decoding.
const DecodedDays& decodedDays(const dial::DailyPositions& ephemeris);

}  // namespace ephemeris
