#include "batch/computed_commands.h"

#include <ostream>
#include <string>

#include "almanac/calendar.h"
#include "almanac/computed_charts.h"
#include "almanac/sky.h"
#include "batch/batch_options.h"
#include "batch/place_options.h"
#include "dial/file_names.h"
#include "ui/error.h"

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

}  // namespace

int transitsCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options =
        parseOptions(argc, argv,
                     {"--at", "--zone", "--place", "--lat", "--lon", "--node", "--pick"}, {});
    const std::string& at = options.required("--at");
    const auto date = at.size() == 16 && at[10] == 'T' ? almanac::parseDate(at.substr(0, 10))
                                                       : std::nullopt;
    const auto clock = date ? almanac::parseClock(at.substr(11)) : std::nullopt;
    if (!date || !clock)
        throw UsageError{"--at: not a moment YYYY-MM-DDTHH:MM: " + at};
    almanac::ChartRequest moment;
    moment.date = *date;
    moment.minuteOfDay = *clock;
    readPlaceAndZone(options, moment, err);
    moment.node = readNode(options);
    const almanac::TransitRequest request = almanac::transitRequest(moment);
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
