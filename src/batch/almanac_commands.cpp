#include "batch/almanac_commands.h"

#include <optional>
#include <string_view>
#include <ostream>
#include <string>

#include "almanac/calendar.h"
#include "almanac/chart_writer.h"
#include "almanac/daily_file.h"
#include "almanac/events.h"
#include "almanac/sky.h"
#include "batch/batch_options.h"
#include "batch/place_options.h"
#include "zodiac/zodiac.h"

namespace batch {

namespace {

almanac::Date date(const Options& options, const std::string& option) {
    const std::string& text = options.required(option);
    if (auto d = almanac::parseDate(text)) return *d;
    throw UsageError{option + ": not a date YYYY-MM-DD from 0001-01-01 to 9999-12-31: " + text};
}

int clock(const Options& options, const std::string& option, const char* byDefault) {
    const std::string text = options.has(option) ? options.values.at(option) : byDefault;
    if (auto t = almanac::parseClock(text)) return *t;
    throw UsageError{option + ": not a time HH:MM from 00:00 to 23:59: " + text};
}

// The zone of a file over a range of days: an offset, UT, or a time zone whose offset follows
// each day's or event's moment.
struct RangeZone {
    int minutes = 0;
    std::string name;
};
RangeZone rangeZone(const Options& options) {
    if (!options.has("--zone")) return {};
    const std::string& text = options.values.at("--zone");
    if (auto fixed = fixedZone(text)) return {*fixed, {}};
    return {0, text};
}

struct Range {
    almanac::Date from, to;
};

Range range(const Options& options) {
    const Range r{date(options, "--from"), date(options, "--to")};
    if (almanac::dayNumber(r.to) < almanac::dayNumber(r.from))
        throw UsageError{"--to is before --from"};
    return r;
}

// The ephemeris lacks a moment of the range: a date the command cannot serve.
UsageError outsideEphemeris(const almanac::SkyError& e) {
    return UsageError{std::string("no positions for these dates: the ephemeris reaches from the "
                                  "year 1 to about 5400 with the standard data files, to about "
                                  "3000 without them (") +
                      e.what() + ")"};
}

void noteFallback(std::ostream& err) {
    if (auto note = almanac::takeFallbackNote()) err << "zeva-batch: note: " << *note << '\n';
}

// Prints the file the almanac computes, each line as soon as it is final, or refuses dates it
// cannot serve; then the note of a fallback to the built-in theory, once.
template <class Compute>
int printComputed(std::ostream& out, std::ostream& err, Compute compute) {
    try {
        compute([&](std::string_view line) { writeLine(out, line); });
    } catch (const almanac::SkyError& e) {
        throw outsideEphemeris(e);
    }
    noteFallback(err);
    return 0;
}

}  // namespace

int ephemerisCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options = parseOptions(argc, argv, {"--from", "--to", "--time", "--zone"}, {});
    const Range r = range(options);
    const RangeZone z = rangeZone(options);
    const almanac::DailyRequest request{r.from, r.to, clock(options, "--time", "00:00"), z.minutes,
                                        z.name};
    try {
        // Every moment is checked before the first line, so a refusal prints nothing.
        almanac::writeDailyPositions(request, [&](std::string_view line) { writeLine(out, line); });
    } catch (const almanac::SkyError& e) {
        throw outsideEphemeris(e);
    } catch (const almanac::RepeatedDates& e) {
        throw UsageError{std::string("--to: ") + e.what() +
                         " Run zeva-batch ephemeris once for each."};
    }
    noteFallback(err);
    return 0;
}

int lunationsCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options = parseOptions(argc, argv, {"--from", "--to", "--zone"}, {});
    const Range r = range(options);
    const RangeZone z = rangeZone(options);
    const almanac::EventRequest request{r.from, r.to, z.minutes, z.name};
    return printComputed(out, err, [&](const auto& emit) { almanac::writeLunations(request, emit); });
}

int aspectsCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options =
        parseOptions(argc, argv, {"--from", "--to", "--zone", "--bodies", "--node"}, {});
    const Range r = range(options);
    const RangeZone z = rangeZone(options);
    const almanac::EventRequest request{r.from, r.to, z.minutes, z.name};
    std::vector<almanac::Body> bodies = almanac::defaultAspectBodies();
    if (options.has("--bodies")) {
        const std::string& list = options.values.at("--bodies");
        auto parsed = almanac::parseBodies(list);
        if (!parsed)
            throw UsageError{"--bodies: not a list of Sun, Moon, Mercury, Venus, Mars, Jupiter, "
                             "Saturn, Uranus, Neptune, Pluto, Node: " + list};
        bodies = *parsed;
    }
    bodies = almanac::withNode(bodies, readNode(options));
    return printComputed(out, err,
                         [&](const auto& emit) { almanac::writeAspects(request, bodies, emit); });
}

int chartCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options = parseOptions(
        argc, argv,
        {"--name", "--date", "--time", "--zone", "--lat", "--lon", "--node", "--place", "--pick"},
        {});
    almanac::ChartRequest request;
    request.name = options.required("--name");
    // The name is the chart's first line, by which the user knows it: a name is required.
    if (request.name.find_first_not_of(" \t") == std::string::npos)
        throw UsageError{"--name: the chart needs a name (one line of text, not empty)"};
    for (unsigned char c : request.name)
        if (c < 0x20 || c == 0x7f)
            throw UsageError{"--name: one line of text without control characters"};
    request.date = date(options, "--date");
    options.required("--time");
    request.minuteOfDay = clock(options, "--time", "");
    readPlaceAndZone(options, request, err);
    request.node = readNode(options);
    return printComputed(out, err, [&](const auto& emit) {
        for (std::string_view line : almanac::chartFile(request)) emit(line);
    });
}

}  // namespace batch
