#include "ephemeris/decoded_days.h"

#include <algorithm>
#include <memory>
#include <thread>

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

namespace {

// The rows of a run of lines, decoded apart from the others: rows are numbered within the run.
struct DecodedRun {
    std::vector<std::uint32_t> rowLine;
    std::vector<std::uint64_t> lineKey;  // of every line, row or not: every line has its key
    std::vector<std::uint8_t> lineIsRow;
    std::array<std::vector<DecodedDays::Code>, kCellPlanets> codes;
    std::vector<std::pair<std::uint64_t, double>> odd;

    void decode(const ui::Lines& lines, std::size_t from, std::size_t to) {
        rowLine.reserve(to - from);
        lineKey.reserve(to - from);
        lineIsRow.reserve(to - from);
        for (auto& planet : codes) planet.reserve(to - from);
        for (std::size_t i = from; i < to; ++i) {
            const std::string_view line = lines[i];
            DecodedDays::Code cell[kCellPlanets];
            double oddValue[kCellPlanets] = {};
            bool any = false;
            // A line that holds all ten cells is cut without the bounds of a shorter one.
            const bool whole = line.size() >= 78;
            for (int p = 1; p <= kCellPlanets; ++p) {
                const std::string_view text = whole ? line.substr(9 + 7 * (p - 1), 6) : cellOf(line, p);
                cell[p - 1] = DecodedDays::encode(text, oddValue[p - 1]);
                any = any || cell[p - 1] != DecodedDays::kNone;
            }
            lineKey.push_back(packKey(dailyKey(line)));
            lineIsRow.push_back(any ? 1 : 0);
            if (!any) continue;
            const std::uint64_t row = rowLine.size();
            rowLine.push_back(static_cast<std::uint32_t>(i));
            for (int p = 0; p < kCellPlanets; ++p) {
                codes[static_cast<std::size_t>(p)].push_back(cell[p]);
                if (cell[p] == DecodedDays::kOdd) odd.emplace_back(row * kCellPlanets + p, oddValue[p]);
            }
        }
    }
};

}  // namespace

DecodedDays::DecodedDays(const ui::Lines& lines, std::size_t linesPerRun) {
    // The runs are decoded on threads of their own and then joined in file order.
    const std::size_t first = 1, end = lines.size();
    const std::size_t count = end > first ? end - first : 0;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t runCount =
        std::clamp<std::size_t>(count / std::max<std::size_t>(linesPerRun, 1), 1, std::min<std::size_t>(cores, 8));
    std::vector<DecodedRun> runs(runCount);
    {
        std::vector<std::thread> workers;
        for (std::size_t r = 0; r < runCount; ++r) {
            const std::size_t from = first + count * r / runCount, to = first + count * (r + 1) / runCount;
            if (r + 1 == runCount) runs[r].decode(lines, from, to);
            else workers.emplace_back([&runs, &lines, r, from, to] { runs[r].decode(lines, from, to); });
        }
        for (std::thread& worker : workers) worker.join();
    }

    std::size_t rowCount = 0;
    for (const DecodedRun& run : runs) rowCount += run.rowLine.size();
    rowLine_.reserve(rowCount);
    for (std::vector<Code>& planet : codes_) planet.reserve(rowCount);
    std::vector<std::uint32_t> slotOfRow;
    std::vector<std::uint32_t> slotSize;
    slotOfRow.reserve(rowCount);
    // The key slots are numbered in the order the keys first appear, as one pass would.
    std::uint64_t lastKey = ~std::uint64_t{0};
    std::uint32_t lastSlot = 0;
    for (const DecodedRun& run : runs) {
        const std::uint64_t base = rowLine_.size();
        rowLine_.insert(rowLine_.end(), run.rowLine.begin(), run.rowLine.end());
        for (std::size_t p = 0; p < codes_.size(); ++p)
            codes_[p].insert(codes_[p].end(), run.codes[p].begin(), run.codes[p].end());
        for (const auto& [at, value] : run.odd) odd_.emplace_back(at + base * kCellPlanets, value);
        for (std::size_t k = 0; k < run.lineKey.size(); ++k) {
            const std::uint64_t key = run.lineKey[k];
            if (key != lastKey) {
                const auto [slot, isNew] =
                    keySlots_.try_emplace(key, static_cast<std::uint32_t>(slotSize.size()));
                if (isNew) slotSize.push_back(0);
                lastKey = key;
                lastSlot = slot->second;
            }
            if (!run.lineIsRow[k]) continue;
            slotOfRow.push_back(lastSlot);
            ++slotSize[lastSlot];
        }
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
