#include "library/aaf.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "almanac/chart_writer.h"
#include "almanac/sky.h"
#include "almanac/zones.h"
#include "ui/error.h"

namespace library {

namespace {

// White space in the sense of C's isspace is no part of a field.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> fields(std::string_view data) {
    std::vector<std::string> out;
    for (;;) {
        const std::size_t comma = data.find(',');
        out.emplace_back(trim(data.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        data.remove_prefix(comma + 1);
    }
    return out;
}

bool unknown(const std::string& field) { return field.empty() || field == "*"; }

// Digits from the front: none when there are none.
std::optional<long> number(std::string_view& text, std::size_t maxDigits = 9) {
    std::size_t n = 0;
    long value = 0;
    while (n < text.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(text[n])))
        value = value * 10 + (text[n++] - '0');
    if (!n) return std::nullopt;
    text.remove_prefix(n);
    return value;
}

bool eat(std::string_view& text, char c) {
    if (text.empty() || std::tolower(static_cast<unsigned char>(text.front())) != c) return false;
    text.remove_prefix(1);
    return true;
}

// "27.9.1970".
std::optional<almanac::Date> readDate(std::string_view text) {
    const auto d = number(text, 2);
    if (!d || !eat(text, '.')) return std::nullopt;
    const auto m = number(text, 2);
    if (!m || !eat(text, '.')) return std::nullopt;
    const auto y = number(text, 4);
    if (!y || !text.empty()) return std::nullopt;
    const almanac::Date date{static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d)};
    if (!almanac::isValidDate(date)) return std::nullopt;
    return date;
}

// "11:04", "11:04:30", "1.10": seconds of the day.
std::optional<int> readTime(std::string_view text) {
    const auto h = number(text, 2);
    if (!h || text.empty() || (text[0] != ':' && text[0] != '.')) return std::nullopt;
    text.remove_prefix(1);
    const auto m = number(text, 2);
    if (!m) return std::nullopt;
    long s = 0;
    if (!text.empty() && text[0] == ':') {
        text.remove_prefix(1);
        const auto sec = number(text, 2);
        if (!sec) return std::nullopt;
        s = *sec;
    }
    if (!text.empty() || *h > 23 || *m > 59 || s > 59) return std::nullopt;
    return static_cast<int>(*h * 3600 + *m * 60 + s);
}

// "49n05", "49n05:30", "8e11", "74w00": degrees.
std::optional<double> readCoordinate(std::string_view text, char positive, char negative,
                                     double limit) {
    const auto d = number(text, 3);
    if (!d || text.empty()) return std::nullopt;
    const char side = static_cast<char>(std::tolower(static_cast<unsigned char>(text.front())));
    if (side != positive && side != negative) return std::nullopt;
    text.remove_prefix(1);
    long m = 0, s = 0;
    if (!text.empty()) {
        const auto mm = number(text, 2);
        if (!mm) return std::nullopt;
        m = *mm;
        if (!text.empty()) {
            if (text.front() != ':') return std::nullopt;
            text.remove_prefix(1);
            const auto ss = number(text, 2);
            if (!ss || !text.empty()) return std::nullopt;
            s = *ss;
        }
    }
    if (m > 59 || s > 59) return std::nullopt;
    const double value = *d + m / 60.0 + s / 3600.0;
    if (value > limit || (limit == 90 && value == 90)) return std::nullopt;
    return side == negative ? -value : value;
}

// A zone: "1he", "1he00", "5hw", "0e21:48", "1", "-5", "5.5": seconds east of UT.
std::optional<int> readZone(std::string_view text) {
    int sign = 1;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        sign = text[0] == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    const auto h = number(text, 2);
    if (!h) return std::nullopt;
    double seconds = *h * 3600.0;
    if (!text.empty() && text[0] == '.') {
        text.remove_prefix(1);
        const std::string_view digits = text;
        const auto f = number(text, 6);
        if (!f || !text.empty()) return std::nullopt;
        seconds += *f * 3600.0 / std::pow(10.0, static_cast<double>(digits.size()));
    } else {
        eat(text, 'h');
        if (eat(text, 'w')) sign = -sign;
        else eat(text, 'e');
        if (!text.empty()) {
            const auto m = number(text, 2);
            if (!m || *m > 59) return std::nullopt;
            seconds += *m * 60.0;
            if (!text.empty()) {
                if (text[0] != ':') return std::nullopt;
                text.remove_prefix(1);
                const auto s = number(text, 2);
                if (!s || *s > 59 || !text.empty()) return std::nullopt;
                seconds += static_cast<double>(*s);
            }
        }
    }
    if (seconds > 15 * 3600) return std::nullopt;
    return sign * static_cast<int>(std::lround(seconds));
}

// Summer time in hours ("0", "1", "2", "0.5"); a letter (local mean time, "L", "m") is none.
std::optional<int> readDaylight(const std::string& text, bool& meanTime) {
    meanTime = false;
    if (unknown(text)) return 0;
    if (std::isalpha(static_cast<unsigned char>(text[0]))) {
        meanTime = text == "L" || text == "l" || text == "m" || text == "M";
        return 0;
    }
    char* end = nullptr;
    const double hours = std::strtod(text.c_str(), &end);
    if (*end || hours < -3 || hours > 3) return std::nullopt;
    return static_cast<int>(std::lround(hours * 3600));
}

std::optional<double> readJulianDay(const std::string& text) {
    char* end = nullptr;
    const double jd = std::strtod(text.c_str(), &end);
    if (*end || end == text.c_str() || !std::isfinite(jd)) return std::nullopt;
    return jd;
}

// The text with c and control characters made blanks, trimmed.
std::string without(const std::string& text, char c) {
    std::string out = text;
    for (char& ch : out)
        if (ch == c || static_cast<unsigned char>(ch) < 0x20) ch = ' ';
    return std::string(trim(out));
}

struct Record {
    int line = 0;
    std::string a93;
    std::vector<std::string> a, b;
    std::string abbreviation;
};

// The chart of a record, or why there is none.
std::string chartOf(const Record& r, const almanac::Atlas& atlas, ui::Lines& chart) {
    std::vector<std::string> a = r.a;
    // Some programs leave the sex out: the date then stands third.
    if (a.size() == 6 && readDate(a[2])) a.insert(a.begin() + 2, "*");
    if (a.size() < 5) return "the #A93 line has fewer than five fields";
    almanac::ChartRequest request;
    // Control characters have no place in a chart's header lines.
    for (std::string& field : a) field = without(field, '\0');
    const std::string last = unknown(a[0]) ? "" : a[0];
    const std::string first = unknown(a[1]) ? "" : a[1];
    request.name = first.empty() ? last : last.empty() ? first : first + " " + last;
    if (request.name.empty()) return "no name";
    const std::optional<almanac::Date> date = readDate(a[3]);
    const std::optional<int> time = readTime(a[4]);
    const std::string place = a.size() > 5 && !unknown(a[5]) ? a[5] : "";
    const std::string country = a.size() > 6 && !unknown(a[6]) ? a[6] : "";

    std::optional<double> jd, latitude, longitude;
    std::optional<int> zone, daylight = 0;
    bool meanTime = false;
    if (!r.b.empty()) {
        const std::vector<std::string>& b = r.b;
        if (b.size() < 3) return "the #B93 line has fewer than three fields";
        if (!unknown(b[0]) && !(jd = readJulianDay(b[0]))) return "the Julian day " + b[0];
        // Years 1 to 9999, with a day to spare either side for the zone.
        if (jd && (*jd < 1721424.5 || *jd > 5373485.5))
            return "the Julian day " + b[0] + " lies outside the years 1 to 9999";
        if (!unknown(b[1]) && !(latitude = readCoordinate(b[1], 'n', 's', 90)))
            return "the latitude " + b[1];
        if (!unknown(b[2]) && !(longitude = readCoordinate(b[2], 'e', 'w', 180)))
            return "the longitude " + b[2];
        if (b.size() > 3 && !unknown(b[3]) && !(zone = readZone(b[3]))) return "the zone " + b[3];
        if (b.size() > 4 && !(daylight = readDaylight(b[4], meanTime)))
            return "the summer time " + b[4];
    }
    if (!jd && (!date || !time))
        return !date ? "the date " + a[3] + " (day.month.year)" : "the time " + a[4] + " (hh:mm)";

    // No coordinates: the atlas's town of the place, with its zone.
    std::string namedZone;
    if (!latitude || !longitude) {
        if (place.empty()) return "no coordinates and no place";
        const std::string town(trim(place.substr(0, place.find('/'))));
        std::vector<almanac::Town> found = atlas.search(town, 20);
        if (found.empty()) return "no coordinates, and the atlas has no town " + town;
        const almanac::Town* best = &found.front();
        for (const almanac::Town& p : found)
            if (!country.empty() && (p.countryCode == country || p.country == country)) {
                best = &p;
                break;
            }
        latitude = best->latitude;
        longitude = best->longitude;
        namedZone = best->zone;
        request.placeName = almanac::placeLabel(*best);
    } else if (!place.empty()) {
        request.placeName = country.empty() ? place : place + ", " + country;
    }
    request.latitude = *latitude;
    request.longitude = *longitude;

    std::optional<int> offset;
    if (zone) offset = *zone + *daylight;
    else if (meanTime) offset = almanac::meanTimeSeconds(request.longitude);
    if (offset) {
        request.offsetSeconds = *offset;
        request.zoneAbbreviation = r.abbreviation;
        request.placeMeanTime = meanTime || r.abbreviation == "LMT";
    }

    if (jd) {
        // The Julian day wins: the local time follows from it where the offset is known.
        request.utJulianDay = *jd;
        if (!offset && !namedZone.empty() && date && time) {
            request.date = *date;
            request.minuteOfDay = *time / 60;
            almanac::applyZone(request, namedZone, 0);
            offset = request.offsetSeconds;
        }
        if (!offset && date && time) {
            const double local = almanac::julianDay(*date, *time / 60.0, 0);
            offset = static_cast<int>(std::lround((local - *jd) * 86400.0));
            request.offsetSeconds = *offset;
        }
        const almanac::LocalMinute here = almanac::localMinute(*jd + offset.value_or(0) / 86400.0, 0);
        request.date = almanac::dateOfDay(here.day);
        request.minuteOfDay = here.minuteOfDay;
        if (!offset) request.offsetSeconds = 0;
        if (!almanac::isValidDate(request.date))
            return "the Julian day " + r.b[0] + " lies outside the years 1 to 9999";
    } else {
        request.date = *date;
        request.minuteOfDay = *time / 60;
        if (!offset) {
            if (namedZone.empty()) return "no zone and no Julian day";
            const almanac::LocalOffsets found = almanac::applyZone(request, namedZone, std::nullopt);
            if (!request.offsetSeconds) return almanac::doubtText(request, found);
        }
        // Seconds of the local time count toward the moment.
        request.utJulianDay = almanac::julianDay(request.date, *time / 60.0, 0) -
                              *request.offsetSeconds / 86400.0;
    }
    if (request.offsetSeconds && std::abs(*request.offsetSeconds) > 15 * 3600)
        return "the zone and the Julian day disagree by more than 15 hours";
    try {
        chart = almanac::chartFile(request);
    } catch (const almanac::SkyError& e) {
        return std::string("no positions for the moment (") + e.what() + ")";
    }
    return {};
}


std::string coordinate(double value, char positive, char negative) {
    const long seconds = std::lround(std::abs(value) * 3600);
    char text[32];
    std::snprintf(text, sizeof text, "%ld%c%02ld:%02ld", seconds / 3600,
                  value < 0 ? negative : positive, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string zoneField(int seconds) {
    const int magnitude = std::abs(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%dh%c%02d", magnitude / 3600, seconds < 0 ? 'w' : 'e',
                  magnitude / 60 % 60);
    std::string field = text;
    if (magnitude % 60) {
        std::snprintf(text, sizeof text, ":%02d", magnitude % 60);
        field += text;
    }
    return field;
}

}  // namespace

AafCharts readAaf(std::string_view text, const almanac::Atlas& atlas) {
    std::vector<Record> records;
    int lineNumber = 0;
    // Lines of any length (a comment chunk may be long), ended by CR LF, LF or CR.
    std::vector<std::string_view> lines;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find_first_of("\r\n");
        lines.push_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + (rest.substr(end, 2) == "\r\n" ? 2 : 1));
    }
    for (std::string_view line : lines) {
        ++lineNumber;
        if (line.substr(0, 5) == "#A93:") {
            Record r;
            r.line = lineNumber;
            r.a93 = std::string(line);
            r.a = fields(line.substr(5));
            records.push_back(std::move(r));
        } else if (records.empty()) {
            continue;
        } else if (line.substr(0, 5) == "#B93:") {
            records.back().b = fields(line.substr(5));
        } else if (line.substr(0, 6) == "#ZNAM:") {
            records.back().abbreviation = std::string(trim(line.substr(6)));
            if (records.back().abbreviation == "*") records.back().abbreviation.clear();
        }
    }
    AafCharts result;
    for (const Record& r : records) {
        ui::Lines chart;
        const std::string why = chartOf(r, atlas, chart);
        if (why.empty())
            result.charts.push_back(std::move(chart));
        else
            result.problems.push_back({r.line, r.a93, why});
    }
    return result;
}

AafText writeAaf(const std::vector<ChartHeader>& charts) {
    AafText out;
    for (const ChartHeader& h : charts) {
        if (!h.date || h.minuteOfDay < 0 || !h.offsetSeconds || !h.latitude || !h.longitude) {
            out.problems.push_back({0, h.name,
                                    "its header lines do not tell the date, time, zone and "
                                    "place in the form this program writes them"});
            continue;
        }
        // The summer time part of the offset, where the zone is a named one.
        int daylight = 0;
        if (!h.zoneName.empty() && !h.placeMeanTime) {
            try {
                const almanac::LocalOffsets o =
                    almanac::zoneOffsets(h.zoneName, *h.date, h.minuteOfDay * 60, *h.longitude);
                for (const almanac::ZoneOffset* z : {&o.first, &o.second})
                    if (z->seconds == *h.offsetSeconds) {
                        daylight = z->daylightSeconds;
                        break;
                    }
            } catch (const almanac::ZoneError&) {
            }
        }
        std::string place = "*", country = "*";
        if (!h.placeName.empty()) {
            const std::size_t comma = h.placeName.rfind(", ");
            place = without(h.placeName.substr(0, comma), ',');
            if (comma != std::string::npos) country = without(h.placeName.substr(comma + 2), ',');
            if (place.empty()) place = "*";
            if (country.empty()) country = "*";
        }
        const double jd = almanac::julianDay(*h.date, h.minuteOfDay - *h.offsetSeconds / 60.0, 0);
        char line[512];
        std::snprintf(line, sizeof line, "#A93:%s,*,*,%d.%d.%04d,%02d:%02d,%s,%s\r\n",
                      without(h.name, ',').c_str(), h.date->day, h.date->month, h.date->year,
                      h.minuteOfDay / 60, h.minuteOfDay % 60, place.c_str(), country.c_str());
        out.text += line;
        char dst[16];
        if (daylight % 3600)
            std::snprintf(dst, sizeof dst, "%g", daylight / 3600.0);
        else
            std::snprintf(dst, sizeof dst, "%d", daylight / 3600);
        std::snprintf(line, sizeof line, "#B93:%.6f,%s,%s,%s,%s\r\n", jd,
                      coordinate(*h.latitude, 'n', 's').c_str(),
                      coordinate(*h.longitude, 'e', 'w').c_str(),
                      zoneField(*h.offsetSeconds - daylight).c_str(), dst);
        out.text += line;
        const std::string abbreviation = h.placeMeanTime ? "LMT" : without(h.abbreviation, ',');
        if (!abbreviation.empty()) out.text += "#ZNAM:" + abbreviation + "\r\n";
        ++out.written;
    }
    return out;
}

std::string readExchangeFile(const std::string& name) {
    constexpr std::uintmax_t kMaxExchangeFile = 64ull << 20;
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error)) throw ui::Error(ui::cannotOpenFile(name));
    if (std::filesystem::file_size(name, error) > kMaxExchangeFile)
        throw ui::Error(ui::fileTooLarge(name));
    std::ifstream in(name, std::ios::binary);
    if (!in) throw ui::Error(ui::cannotOpenFile(name));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> addAll(ChartLibrary& library, const std::vector<ui::Lines>& charts) {
    std::vector<std::string> added;
    added.reserve(charts.size());
    try {
        for (const ui::Lines& chart : charts) added.push_back(library.add(chart));
    } catch (...) {
        for (const std::string& base : added) library.discard(base);
        throw;
    }
    return added;
}

}  // namespace library
