#include "batch/computed_commands.h"

#include <ostream>
#include <string>

#include "almanac/calendar.h"
#include "almanac/computed_charts.h"
#include "almanac/sky.h"
#include "batch/batch_options.h"
#include "dial/file_names.h"
#include "ui/error.h"
#include "zodiac/zodiac.h"

namespace batch {

namespace {

UsageError outsideEphemeris(const almanac::SkyError& e) {
    return UsageError{std::string("no positions for this moment: the ephemeris reaches from the "
                                  "year 1 to about 5400 with the standard data files, to about "
                                  "3000 without them (") +
                      e.what() + ")"};
}

void noteFallback(std::ostream& err) {
    if (auto note = almanac::takeFallbackNote()) err << "zeva-batch: note: " << *note << '\n';
}

double coordinate(std::string_view text, const std::string& option, double limit) {
    const auto value = zodiac::parseNumber(text);
    const bool latitude = limit == 90;
    if (!value || *value < -limit || *value > limit || (latitude && std::abs(*value) == 90))
        throw UsageError{option + ": not a " +
                         (latitude ? "latitude in decimal degrees above -90 and below 90 (north "
                                     "positive)"
                                   : "longitude in decimal degrees from -180 to 180 (east "
                                     "positive)") +
                         ": " + std::string(text)};
    return *value;
}

// --place LAT,LON or --lat and --lon.
void place(const Options& options, double& latitude, double& longitude) {
    if (options.has("--place")) {
        if (options.has("--lat") || options.has("--lon"))
            throw UsageError{"--place and --lat/--lon exclude each other"};
        const std::string& text = options.values.at("--place");
        const std::size_t comma = text.find(',');
        if (comma == std::string::npos)
            throw UsageError{"--place: not a latitude and longitude LAT,LON: " + text};
        latitude = coordinate(text.substr(0, comma), "--place", 90);
        longitude = coordinate(text.substr(comma + 1), "--place", 180);
        return;
    }
    latitude = coordinate(options.required("--lat"), "--lat", 90);
    longitude = coordinate(options.required("--lon"), "--lon", 180);
}

}  // namespace

int transitsCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options =
        parseOptions(argc, argv, {"--at", "--zone", "--place", "--lat", "--lon", "--node"}, {});
    const std::string& at = options.required("--at");
    const auto date = at.size() == 16 && at[10] == 'T' ? almanac::parseDate(at.substr(0, 10))
                                                       : std::nullopt;
    const auto clock = date ? almanac::parseClock(at.substr(11)) : std::nullopt;
    if (!date || !clock)
        throw UsageError{"--at: not a moment YYYY-MM-DDTHH:MM: " + at};
    const std::string& zoneText = options.required("--zone");
    const auto zone = almanac::parseZone(zoneText);
    if (!zone)
        throw UsageError{"--zone: not an offset from UT +HH:MM or -HH:MM, at most 14:00: " +
                         zoneText};
    almanac::TransitRequest request{*date, *clock, *zone, 0, 0};
    place(options, request.latitude, request.longitude);
    if (options.has("--node")) {
        const std::string& text = options.values.at("--node");
        const auto node = almanac::parseNodeKind(text);
        if (!node) throw UsageError{"--node: not mean or true: " + text};
        request.node = *node;
    }
    ui::Lines chart;
    try {
        chart = almanac::transitChart(request);
    } catch (const almanac::SkyError& e) {
        throw outsideEphemeris(e);
    }
    writeLines(out, chart);
    noteFallback(err);
    return 0;
}

int progressedCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options = parseOptions(argc, argv, {"--natal", "--date", "--method"}, {});
    const std::string& name = options.required("--natal");
    const std::string& dateText = options.required("--date");
    const auto date = almanac::parseDate(dateText);
    if (!date)
        throw UsageError{"--date: not a date YYYY-MM-DD from 0001-01-01 to 9999-12-31: " +
                         dateText};
    const std::string& methodText = options.required("--method");
    almanac::Progression method;
    if (methodText == "secondary")
        method = almanac::Progression::Secondary;
    else if (methodText == "solar-arc")
        method = almanac::Progression::SolarArc;
    else
        throw UsageError{"--method: secondary or solar-arc, not " + methodText};

    almanac::Progressed progressed;
    try {
        dial::TTransit natal;
        natal.loadFromFile(name);
        progressed = almanac::progressedChart(natal, natal.empty() ? "" : natal[0], method, *date);
    } catch (const ui::Error& e) {
        err << "zeva-batch: " << e.what() << '\n';
        return 1;
    } catch (const almanac::ProgressionError& e) {
        err << "zeva-batch: the natal chart " << name << ' ' << e.what() << '\n';
        return 1;
    } catch (const almanac::SkyError& e) {
        throw outsideEphemeris(e);
    }
    writeLines(out, progressed.chart);
    noteFallback(err);
    return 0;
}

}  // namespace batch
