// The chart file (and the progressed chart file, of the same layout). The input is the file's
// text. Every body line, label, Ascendant and Midheaven is read as the dial and the formula
// window read them: a line the file lacks raises "List index out of bounds", nothing else.
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "dial/chart_file.h"
#include "fuzz_support.h"
#include "ui/lines.h"
#include "zodiac/zodiac.h"

namespace {

bool onFieldScale(double position) {
    return std::isfinite(position) && position >= -9 - 9 / 60.0 && position <= 99 + 99 / 60.0 + 330;
}

// Runs read: true when it returned, false when it raised "List index out of bounds".
bool reads(auto&& read) {
    try {
        read();
        return true;
    } catch (const ui::Error& e) {
        FUZZ_CHECK(std::string_view(e.what()) == ui::kIndexOutOfBounds);
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const dial::TTransit chart = ui::Lines::parse(fuzz::text(data, size));

    for (int planet = 1; planet <= 11; ++planet) {
        const std::size_t number = static_cast<std::size_t>(planet) + 3;  // 1-based line
        std::string_view line;
        double position = 0;
        const bool read = reads([&] {
            line = dial::bodyLine(chart, planet);
            position = dial::bodyPosition(chart, planet);
        });
        FUZZ_CHECK(read == (chart.size() >= number));
        if (!read) continue;
        FUZZ_CHECK(line == chart[number - 1]);
        FUZZ_CHECK(onFieldScale(position));
        const std::string_view label = dial::bodyLabel(line);
        FUZZ_CHECK(label.size() == std::min<std::size_t>(line.size(), 13) &&
                   line.substr(0, label.size()) == label);
    }
    for (int outside : {0, 12, -1})
        try {
            (void)dial::bodyLine(chart, outside);
            FUZZ_CHECK(!"a planet number outside 1..11 is refused");
        } catch (const std::out_of_range&) {
        }

    double asc = 0, mid = 0;
    FUZZ_CHECK(reads([&] { asc = dial::ascendant(chart); }) == (chart.size() >= 4));
    FUZZ_CHECK(reads([&] { mid = dial::midheaven(chart); }) == (chart.size() >= 13));
    FUZZ_CHECK(onFieldScale(asc) && onFieldScale(mid));
    return 0;
}
