// The natal chart a progression starts from. The input is one byte of method (even: secondary
// progressions, odd: solar arc directions), two bytes of age in days, then the chart file's
// text. Its header is read for the moment and place without fault; a chart the progressions
// refuse raises ProgressionError, a moment the ephemeris lacks SkyError, nothing else; a chart
// made is a chart, and solar arc directions move every factor by the one arc.
#include <cmath>
#include <string_view>

#include "almanac/calendar.h"
#include "almanac/computed_charts.h"
#include "almanac/sky.h"
#include "dial/chart_file.h"
#include "fuzz_support.h"
#include "ui/lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const auto method = data[0] % 2 ? almanac::Progression::SolarArc : almanac::Progression::Secondary;
    const int days = data[1] | (data[2] << 8);
    const ui::Lines natal = ui::Lines::parse(fuzz::text(data + 3, size - 3));

    const auto place = almanac::chartPlace(natal);
    if (place) FUZZ_CHECK(place->latitude > -90 && place->latitude < 90);
    const auto moment = almanac::chartMoment(natal);
    if (moment) FUZZ_CHECK(place && std::isfinite(moment->jdUt));
    if (!moment || !almanac::isChart(natal)) {
        bool refused = false;
        try {
            almanac::progressedChart(natal, "x", method, {2000, 1, 1});
        } catch (const almanac::ProgressionError&) {
            refused = true;
        }
        FUZZ_CHECK(refused);
        return 0;
    }
    const almanac::LocalMinute birth = almanac::localMinute(moment->jdUt, 0);
    const almanac::Date target = almanac::dateOfDay(birth.day + days);
    if (!almanac::isValidDate(target)) return 0;
    try {
        const almanac::Progressed p = almanac::progressedChart(natal, "x", method, target);
        FUZZ_CHECK(almanac::isChart(p.chart));
        FUZZ_CHECK(p.age >= 0 && std::abs(p.arc) <= 180);
        if (method == almanac::Progression::SolarArc) {
            for (int planet = 1; planet <= 11; ++planet) {
                const double moved = std::remainder(dial::bodyPosition(p.chart, planet) -
                                                        dial::bodyPosition(natal, planet) - p.arc,
                                                    360.0);
                FUZZ_CHECK(std::abs(moved) <= 0.5 / 60 + 1e-9);
            }
        }
    } catch (const almanac::SkyError&) {
    } catch (const almanac::ProgressionError&) {
    }
    return 0;
}
