/*
 * Reads a chart's three header lines back into a ChartHeader. Small readers each take one piece
 * off the front of a string_view and return false when the text does not fit, so a line is parsed
 * by chaining them from left to right. The moment and the place are parsed independently, and a
 * field that could not be read keeps its default. The raw text stays in the header as well, and
 * the date shown falls back on it.
 */
#include "library/chart_header.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace library {

namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// The cap keeps the value small and makes longer numbers fail in the next step: of "19500" a year
// takes "1950", and the "0" left over does not match the ", " expected there.
bool readInt(std::string_view& text, int& value, std::size_t maxDigits) {
    std::size_t n = 0;
    value = 0;
    while (n < text.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(text[n])))
        value = value * 10 + (text[n++] - '0');
    if (n == 0) return false;
    text.remove_prefix(n);
    return true;
}

bool eat(std::string_view& text, std::string_view word) {
    if (text.substr(0, word.size()) != word) return false;
    text.remove_prefix(word.size());
    return true;
}

// "+01:00" or "+00:39:58".
bool readOffset(std::string_view& text, int& seconds) {
    if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
    const int sign = text[0] == '-' ? -1 : 1;
    text.remove_prefix(1);
    int h = 0, m = 0, s = 0;
    if (!readInt(text, h, 2) || !eat(text, ":") || !readInt(text, m, 2)) return false;
    if (eat(text, ":") && !readInt(text, s, 2)) return false;
    // The sign covers the whole sum, not just the hours: "-00:39:58" gives -(39 * 60 + 58) =
    // -2398.
    seconds = sign * (h * 3600 + m * 60 + s);
    return true;
}

// "53.5507 N" and the rest after it.
bool readCoordinate(std::string_view& text, char positive, char negative, double& value) {
    // strtod needs a terminated string, which a view need not be, so it works on a short copy; end
    // then tells how much to drop from text.
    const std::string copy(text.substr(0, 32));
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    // The letter after the number carries the sign, so a number below zero is refused.
    if (end == copy.c_str() || v < 0) return false;
    text.remove_prefix(static_cast<std::size_t>(end - copy.c_str()));
    if (!eat(text, " ") || text.empty() || (text[0] != positive && text[0] != negative))
        return false;
    value = text[0] == negative ? -v : v;
    text.remove_prefix(1);
    return true;
}

void readMoment(ChartHeader& h) {
    std::string_view text = h.moment;
    int day = 0, year = 0, hour = 0, minute = 0;
    if (!readInt(text, day, 2) || !eat(text, " ")) return;
    int month = 0;
    for (int m = 0; m < 12 && !month; ++m)
        if (eat(text, kMonths[m])) month = m + 1;
    if (!month || !eat(text, " ") || !readInt(text, year, 4) || !eat(text, ", ")) return;
    if (!readInt(text, hour, 2) || !eat(text, ":") || !readInt(text, minute, 2)) return;
    const almanac::Date date{year, month, day};
    if (!almanac::isValidDate(date) || hour > 23 || minute > 59) return;
    // Date and time are set together, once both are valid, and stay even if no offset follows:
    // 11:15 gives 11 * 60 + 15 = 675.
    h.date = date;
    h.minuteOfDay = hour * 60 + minute;
    int offset = 0;
    if (!eat(text, " at ") || !readOffset(text, offset)) return;
    h.offsetSeconds = offset;
    // The rest up to " (": " CET Europe/Berlin", " local mean time of the place Europe/Berlin".
    const std::size_t open = text.rfind(" (");
    // Without a " (" open is npos, and substr then takes all that is left.
    std::string_view rest = text.substr(0, open);
    if (eat(rest, " local mean time of the place")) {
        h.placeMeanTime = true;
        h.abbreviation = "LMT";
        if (eat(rest, " ")) h.zoneName = std::string(rest);
        return;
    }
    if (!eat(rest, " ")) return;
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) {
        h.abbreviation = std::string(rest);
        return;
    }
    h.abbreviation = std::string(rest.substr(0, blank));
    h.zoneName = std::string(rest.substr(blank + 1));
}

void readPlace(ChartHeader& h) {
    // The coordinates close the line, or come before the Node's kind ("; mean Node").
    std::string_view text = h.place;
    const std::size_t semicolon = text.rfind("; ");
    if (semicolon != std::string_view::npos && text.substr(text.size() - 5) == " Node")
        text = text.substr(0, semicolon);
    // Tries for coordinates at the start and after each ", ", because a place name may hold commas
    // itself. In "Hamburg, Germany, 53.5507 N, 9.9930 E" the cut at 9 fails on "Germany"; the cut
    // at 18 fits through to the end, and the first 16 characters become the name.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        if (cut && (cut < 2 || text.substr(cut - 2, 2) != ", ")) continue;
        std::string_view rest = text.substr(cut);
        double lat = 0, lon = 0;
        if (!readCoordinate(rest, 'N', 'S', lat) || !eat(rest, ", ") ||
            !readCoordinate(rest, 'E', 'W', lon) || !rest.empty())
            continue;
        h.latitude = lat;
        h.longitude = lon;
        if (cut >= 2) h.placeName = std::string(text.substr(0, cut - 2));
        return;
    }
}

}  // namespace

ChartHeader readHeader(std::string_view line1, std::string_view line2, std::string_view line3) {
    ChartHeader h;
    h.name = std::string(line1);
    h.moment = std::string(line2);
    h.place = std::string(line3.substr(0, 6) == "Place " ? line3.substr(6) : line3);
    readMoment(h);
    readPlace(h);
    return h;
}

std::string headerDate(const ChartHeader& header) {
    return header.date ? almanac::isoDate(*header.date) : header.moment;
}

std::string headerTime(const ChartHeader& header) {
    return header.minuteOfDay >= 0 ? almanac::clockText(header.minuteOfDay) : std::string();
}

}  // namespace library
