#include "batch/almanac_commands.h"

#include <cctype>
#include <cmath>
#include <charconv>
#include <optional>
#include <string_view>
#include <ostream>
#include <string>

#include "almanac/atlas.h"
#include "almanac/calendar.h"
#include "almanac/chart_writer.h"
#include "almanac/daily_file.h"
#include "almanac/events.h"
#include "almanac/sky.h"
#include "batch/batch_options.h"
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

// A fixed offset ("+01:00", "UT"); none for anything else. A name the time zone data does not
// know either is a usage error.
std::optional<int> fixedZone(const std::string& text) {
    if (text == "UT") return 0;
    if (auto z = almanac::parseZone(text)) return *z;
    if (almanac::isZoneName(text)) return std::nullopt;
    const bool offsetLike = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) ||
                                              text[0] == '+' || text[0] == '-');
    if (offsetLike)
        throw UsageError{"--zone: not an offset from UT +HH:MM or -HH:MM from -12:00 to +14:00: " +
                         text};
    throw UsageError{"--zone: not a time zone such as Europe/Berlin, nor an offset from UT "
                     "+HH:MM or -HH:MM, nor UT: " + text};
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

// A signed decimal as the README gives places (52.52, -0.1276): a sign, digits with at most
// one point, nothing else (no exponent, no blanks, no "inf").
std::optional<double> decimalDegrees(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    bool point = false, digit = false;
    for (char c : digits) {
        if (c == '.' && !point) point = true;
        else if (c >= '0' && c <= '9') digit = true;
        else return std::nullopt;
    }
    if (!digit) return std::nullopt;
    // from_chars takes no "+" and reads in no locale.
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return text.front() == '-' ? -value : value;
}

double degrees(const Options& options, const std::string& option, double limit,
               const char* what) {
    const std::string& text = options.required(option);
    const auto value = decimalDegrees(text);
    if (!value || *value < -limit || *value > limit || (limit == 90 && std::abs(*value) == 90))
        throw UsageError{option + ": not a " + what + ": " + text};
    return *value;
}

// --node mean (the default) or --node true.
almanac::NodeKind node(const Options& options) {
    if (!options.has("--node")) return almanac::NodeKind::Mean;
    const std::string& text = options.values.at("--node");
    if (auto kind = almanac::parseNodeKind(text)) return *kind;
    throw UsageError{"--node: not mean or true: " + text};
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
    bodies = almanac::withNode(bodies, node(options));
    return printComputed(out, err,
                         [&](const auto& emit) { almanac::writeAspects(request, bodies, emit); });
}

int chartCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options = parseOptions(
        argc, argv,
        {"--name", "--date", "--time", "--zone", "--lat", "--lon", "--node", "--place", "--pick"},
        {});
    almanac::ChartRequest request;
    // The atlas's best match gives coordinates and a zone; --lat, --lon and --zone win over it.
    std::optional<almanac::Town> place;
    if (options.has("--place")) {
        const std::string& text = options.values.at("--place");
        const auto found = almanac::townAtlas().search(text, 1);
        if (found.empty()) throw UsageError{"--place: no town of the atlas matches " + text};
        place = found.front();
        err << "zeva-batch: note: --place " << text << " is " << place->name << ", "
            << (place->region.empty() ? "" : place->region + ", ") << place->country << ", "
            << almanac::placeText(place->latitude, place->longitude) << ", " << place->zone
            << '\n';
        request.placeName = almanac::placeLabel(*place);
    }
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
    request.latitude = place && !options.has("--lat")
                           ? place->latitude
                           : degrees(options, "--lat", 90,
                                     "latitude in decimal degrees above -90 and below 90 (north "
                                     "positive)");
    request.longitude = place && !options.has("--lon")
                            ? place->longitude
                            : degrees(options, "--lon", 180,
                                      "longitude in decimal degrees from -180 to 180 (east "
                                      "positive)");
    const std::string zoneText =
        place && !options.has("--zone") ? place->zone : options.required("--zone");
    if (auto fixed = fixedZone(zoneText)) {
        request.zoneMinutes = *fixed;
    } else {
        std::optional<int> pick;
        if (options.has("--pick")) {
            const std::string& which = options.values.at("--pick");
            if (which != "earlier" && which != "later")
                throw UsageError{"--pick: earlier or later, not " + which};
            pick = which == "later" ? 1 : 0;
        }
        const almanac::LocalOffsets offsets = almanac::applyZone(request, zoneText, pick);
        if (!request.offsetSeconds)
            throw UsageError{almanac::doubtText(request, offsets) +
                             " Give --pick earlier or --pick later for the offset meant."};
    }
    request.node = node(options);
    return printComputed(out, err, [&](const auto& emit) {
        for (std::string_view line : almanac::chartFile(request)) emit(line);
    });
}

}  // namespace batch
