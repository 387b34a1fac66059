#include "batch/place_options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "almanac/atlas.h"
#include "almanac/calendar.h"
#include "almanac/zones.h"

namespace batch {

namespace {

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

constexpr const char* kLatitude =
    "latitude in decimal degrees above -90 and below 90 (north positive)";
constexpr const char* kLongitude = "longitude in decimal degrees from -180 to 180 (east positive)";

double degrees(std::string_view text, const std::string& option, double limit) {
    const auto value = decimalDegrees(text);
    if (!value || *value < -limit || *value > limit || (limit == 90 && std::abs(*value) == 90))
        throw UsageError{option + ": not a " + (limit == 90 ? kLatitude : kLongitude) + ": " +
                         std::string(text)};
    return *value;
}

// "52.52,13.405": a latitude and a longitude rather than a town's name.
bool isCoordinates(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == ',' || c == '+' ||
              c == '-' || c == ' '))
            return false;
    return true;
}

}  // namespace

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

void readPlaceAndZone(const Options& options, almanac::ChartRequest& request, std::ostream& err) {
    // The atlas's best match gives coordinates and a zone; --lat, --lon and --zone win over it.
    std::optional<almanac::Town> town;
    if (options.has("--place")) {
        const std::string& text = options.values.at("--place");
        if (isCoordinates(text)) {
            if (options.has("--lat") || options.has("--lon"))
                throw UsageError{"--place and --lat/--lon exclude each other"};
            const std::size_t comma = text.find(',');
            request.latitude = degrees(text.substr(0, comma), "--place", 90);
            request.longitude = degrees(text.substr(comma + 1), "--place", 180);
        } else {
            const auto found = almanac::townAtlas().search(text, 1);
            if (found.empty()) throw UsageError{"--place: no town of the atlas matches " + text};
            town = found.front();
            err << "zeva-batch: note: --place " << text << " is " << town->name << ", "
                << (town->region.empty() ? "" : town->region + ", ") << town->country << ", "
                << almanac::placeText(town->latitude, town->longitude) << ", " << town->zone
                << '\n';
            request.placeName = almanac::placeLabel(*town);
            request.latitude = town->latitude;
            request.longitude = town->longitude;
        }
    }
    if (!options.has("--place") || (town && options.has("--lat")))
        request.latitude = degrees(options.required("--lat"), "--lat", 90);
    if (!options.has("--place") || (town && options.has("--lon")))
        request.longitude = degrees(options.required("--lon"), "--lon", 180);

    const std::string zoneText =
        town && !options.has("--zone") ? town->zone : options.required("--zone");
    if (auto fixed = fixedZone(zoneText)) {
        request.zoneMinutes = *fixed;
        return;
    }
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

almanac::NodeKind readNode(const Options& options) {
    if (!options.has("--node")) return almanac::NodeKind::Mean;
    const std::string& text = options.values.at("--node");
    if (auto kind = almanac::parseNodeKind(text)) return *kind;
    throw UsageError{"--node: not mean or true: " + text};
}

}  // namespace batch
