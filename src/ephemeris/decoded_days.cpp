#include "ephemeris/decoded_days.h"

#include <algorithm>
#include <memory>

#include "ephemeris/daily_lines.h"
#include "zodiac/zodiac.h"

namespace ephemeris {

namespace {

// A key has at most five bytes; their count goes above them, so that keys of different
// lengths never pack alike.
std::uint64_t packKey(std::string_view key) {
    std::uint64_t packed = 0;
    for (unsigned char c : key) packed = (packed << 8) | c;
    return packed | (static_cast<std::uint64_t>(key.size()) << 40);
}

// The sign index of a two-letter code, or -1: a table of every pair of 7-bit characters,
// since the signs of successive cells follow no pattern a branch could learn.
int signOfCode(char first, char second) {
    struct Table {
        std::array<std::int8_t, 128 * 128> sign;
        Table() {
            sign.fill(-1);
            for (std::size_t k = 0; k < zodiac::kSigns.size(); ++k) {
                const char* code = zodiac::kSigns[k].code;
                sign[static_cast<std::size_t>(code[0]) * 128 + static_cast<std::size_t>(code[1])] =
                    static_cast<std::int8_t>(k);
            }
        }
    };
    static const Table table;
    const auto a = static_cast<unsigned char>(first), b = static_cast<unsigned char>(second);
    if ((a | b) & 0x80) return -1;
    return table.sign[a * 128u + b];
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A two-character field of a blank or digit and a digit, as the field value rule reads it.
bool twoDigitField(char tens, char units, int& value) {
    if (!isDigit(units) || !(tens == ' ' || isDigit(tens))) return false;
    value = (tens == ' ' ? 0 : (tens - '0') * 10) + (units - '0');
    return true;
}

}  // namespace

DecodedDays::Code DecodedDays::encode(std::string_view cell, double& oddLongitude) {
    // The usual cell: with digits or blanks around it, the code in the middle is the only
    // letter pair, so it is the sign the general rule would find.
    int degrees = 0, minutes = 0;
    if (cell.size() == 6 && twoDigitField(cell[0], cell[1], degrees) &&
        twoDigitField(cell[4], cell[5], minutes)) {
        const int sign = signOfCode(cell[2], cell[3]);
        if (sign >= 0 && degrees <= 29 && minutes <= 59)
            return static_cast<Code>(60 * (degrees + 30 * sign) + minutes);
    }
    const std::optional<double> longitude = zodiac::cellToDeg(cell);
    if (!longitude) return kNone;
    oddLongitude = *longitude;
    return kOdd;
}

double DecodedDays::usualLongitude(Code code) {
    const int whole = code / 60;
    const double degrees = whole % 30, minutes = code % 60, sign = whole / 30;
    // The order of the two-letter cell conversion: degrees + minutes / 60, then the sign.
    return degrees + minutes / 60.0 + 30.0 * sign;
}

DecodedDays::DecodedDays(const ui::Lines& lines) {
    std::vector<std::uint32_t> slotOfRow;
    std::vector<std::uint32_t> slotSize;
    // Nearly every line of a daily positions file is a row.
    const std::size_t lineCount = lines.empty() ? 0 : lines.size() - 1;
    rowLine_.reserve(lineCount);
    slotOfRow.reserve(lineCount);
    for (std::vector<Code>& planet : codes_) planet.reserve(lineCount);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const auto [slot, isNew] =
            keySlots_.try_emplace(packKey(dailyKey(line)), static_cast<std::uint32_t>(slotSize.size()));
        if (isNew) slotSize.push_back(0);

        Code cell[kCellPlanets];
        double oddValue[kCellPlanets] = {};
        bool any = false;
        // A line that holds all ten cells is cut without the bounds of a shorter one.
        const bool whole = line.size() >= 78;
        for (int p = 1; p <= kCellPlanets; ++p) {
            const std::string_view text = whole ? line.substr(9 + 7 * (p - 1), 6) : cellOf(line, p);
            cell[p - 1] = encode(text, oddValue[p - 1]);
            any = any || cell[p - 1] != kNone;
        }
        if (!any) continue;

        const std::uint64_t row = rowLine_.size();
        rowLine_.push_back(static_cast<std::uint32_t>(i));
        for (int p = 0; p < kCellPlanets; ++p) {
            codes_[static_cast<std::size_t>(p)].push_back(cell[p]);
            if (cell[p] == kOdd) odd_.emplace_back(row * kCellPlanets + p, oddValue[p]);
        }
        slotOfRow.push_back(slot->second);
        ++slotSize[slot->second];
    }

    slotStart_.assign(slotSize.size() + 1, 0);
    for (std::size_t s = 0; s < slotSize.size(); ++s) slotStart_[s + 1] = slotStart_[s] + slotSize[s];
    slotRows_.resize(rowLine_.size());
    std::vector<std::uint32_t> next(slotStart_.begin(), slotStart_.end() - 1);
    for (std::size_t row = 0; row < slotOfRow.size(); ++row)
        slotRows_[next[slotOfRow[row]]++] = static_cast<std::uint32_t>(row);
}

double DecodedDays::oddLongitude(std::size_t row, int p) const {
    const std::uint64_t key = static_cast<std::uint64_t>(row) * kCellPlanets + (p - 1);
    const auto it = std::lower_bound(odd_.begin(), odd_.end(), key,
                                     [](const auto& entry, std::uint64_t k) { return entry.first < k; });
    return it != odd_.end() && it->first == key ? it->second : 0.0;
}

std::optional<double> DecodedDays::longitude(std::size_t row, int p) const {
    const Code code = codes(p)[row];
    if (code == kNone) return std::nullopt;
    if (code == kOdd) return oddLongitude(row, p);
    return usualLongitude(code);
}

bool DecodedDays::hasKey(std::string_view key) const { return keySlots_.count(packKey(key)) != 0; }

std::span<const std::uint32_t> DecodedDays::rowsWithKey(std::string_view key) const {
    const auto it = keySlots_.find(packKey(key));
    if (it == keySlots_.end()) return {};
    return std::span<const std::uint32_t>(slotRows_).subspan(
        slotStart_[it->second], slotStart_[it->second + 1] - slotStart_[it->second]);
}

const DecodedDays& decodedDays(const dial::DailyPositions& ephemeris) {
    std::shared_ptr<const DecodedDays>& decoded = ephemeris.decoded();
    if (!decoded) decoded = std::make_shared<const DecodedDays>(ephemeris.lines());
    return *decoded;
}

}  // namespace ephemeris
