// The daily positions reader: its cells, its month/day keys and the date search. The input:
//
//   line 1: a dial position as the field value rule reads it (284, 0.5; anything else is 0)
//   then:   the daily positions file
//
// Every line from the second on with a sign code in a cell must be a row of the decoded days,
// in file order, each cell giving bit for bit what CellToDeg gives on the line, and the row
// must be found under the line's month/day key. The date search of the Sun, Mercury and Pluto
// over the decoded cells, at the position, half a degree on, 0 and 359.5, must report the lines
// that a plain search of the lines by the rule reports.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "dial/dial_state.h"
#include "ephemeris/daily_lines.h"
#include "ephemeris/date_search.h"
#include "ephemeris/decoded_days.h"
#include "fuzz_support.h"
#include "ui/lines.h"
#include "zodiac/zodiac.h"

namespace {

bool sameLongitude(std::optional<double> a, std::optional<double> b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// The search as the rule says it, line by line.
ui::Lines plainSearch(const ui::Lines& lines, double d, const char* name, int p, int reach) {
    ui::Lines pad;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::optional<double> longitude = ephemeris::CellToDeg(lines[i], p);
        if (!longitude) continue;
        const double whole = zodiac::Int(*longitude);
        bool hit = false;
        for (int k = -reach; k <= reach; ++k) hit = hit || whole == zodiac::Int(d + k);
        if (hit) pad.add(std::string(ephemeris::dailyDate(lines[i])) + " " + name);
    }
    return pad;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::text(data, size);
    // The first line gives the dial positions to search at; the rest is the file.
    const std::string_view first = fuzz::takeLine(input);
    const ui::Lines lines = ui::Lines::parse(input);
    dial::DailyPositions positions;
    positions.setLines(lines);
    const ephemeris::DecodedDays& days = ephemeris::decodedDays(positions);

    std::size_t row = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        bool any = false;
        for (int p = 1; p <= ephemeris::kCellPlanets; ++p) any = any || ephemeris::CellToDeg(line, p);
        FUZZ_CHECK(days.hasKey(ephemeris::dailyKey(line)));
        if (!any) continue;
        FUZZ_CHECK(row < days.rows() && days.lineOf(row) == i);
        for (int p = 1; p <= ephemeris::kCellPlanets; ++p)
            FUZZ_CHECK(sameLongitude(ephemeris::CellToDeg(line, p), days.longitude(row, p)));
        bool indexed = false;
        for (std::uint32_t r : days.rowsWithKey(ephemeris::dailyKey(line))) indexed = indexed || r == row;
        FUZZ_CHECK(indexed);
        ++row;
    }
    FUZZ_CHECK(row == days.rows());

    const char* names[] = {"Sun", "Mer", "Plu"};
    const int planets[] = {1, 3, 10}, reaches[] = {1, 2, 1};
    for (double d : {zodiac::fieldValue(first), zodiac::fieldValue(first) + 0.5, 0.0, 359.5}) {
        for (int n = 0; n < 3; ++n) {
            ui::Lines pad;
            ephemeris::searchDates(positions, d, names[n], "", pad);
            FUZZ_CHECK(pad == plainSearch(lines, d, names[n], planets[n], reaches[n]));
        }
    }
    return 0;
}
