/*
 * Converts chart text to longitudes and longitudes back to sign names, on top of a few shared
 * number rules. A position is cut out of its columns, its digits go through fieldValue to
 * parseNumber, and signOffset adds 30 degrees per sign. Two levels of strictness live side by
 * side: parseNumber and parseDialPosition refuse a bad text, while fieldValue and SigToDeg turn it
 * into 0. The tables are constant and nothing else is kept between calls, so the functions can be
 * called in any order.
 */
#include "zodiac/zodiac.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace zodiac {

// The order carries the meaning: index k is the sector that starts at 30 * k degrees, and both
// directions of conversion rely on it.
const std::array<Sign, 12> kSigns = {{
    {"Ari", "Ar"}, {"Tau", "Ta"}, {"Gem", "Ge"}, {"Can", "Cn"},
    {"Leo", "Le"}, {"Vir", "Vi"}, {"Lib", "Li"}, {"Sco", "Sc"},
    {"Sag", "Sg"}, {"Cap", "Cp"}, {"Aqu", "Aq"}, {"Pis", "Pi"},
}};

// The first eleven rows must stay in number order, because planet() indexes with number - 1. The
// last two rows have number 0 and can be reached only through the table itself.
const std::array<Body, 13> kBodies = {{
    {1, "Sun", 4, "Sun", "Sun"},
    {2, "Moon", 5, "Moon", "Moon"},
    {3, "Mercury", 6, "Merc", "Mer"},
    {4, "Venus", 7, "Venu", "Ven"},
    {5, "Mars", 8, "Mars", "Mar"},
    {6, "Jupiter", 9, "Jupi", "Jup"},
    {7, "Saturn", 10, "Satu", "Sat"},
    {8, "Uranus", 11, "Uran", "Ura"},
    {9, "Neptune", 12, "Nept", "Nep"},
    {10, "Pluto", 13, "Plut", "Plu"},
    {11, "Node", 14, "Node", "Node"},
    {0, "Ascendant", 4, "Asc", "Asc"},
    {0, "Midheaven", 13, "Mid", "Midheaven"},
}};

const Body& planet(int number) {
    if (number < 1 || number > 11) throw std::out_of_range("planet number out of 1..11");
    return kBodies[static_cast<std::size_t>(number - 1)];
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Characters a..b (1-based) of a line, those that exist. The zodiac core keeps its own copy of
// this rule so that it does not depend on the line list library.
std::string_view cut(std::string_view line, std::size_t a, std::size_t b) {
    // Short lines are normal input: columns 2..9 of "abc" give "bc", and a range wholly past the
    // end gives an empty view. The result points into the caller's text and must not outlive it.
    if (a < 1) a = 1;
    if (a > line.size() || b < a) return {};
    if (b > line.size()) b = line.size();
    return line.substr(a - 1, b - a + 1);
}

bool has(std::string_view text, const char* name) {
    return text.find(name) != std::string_view::npos;
}

// Adds 30 per sign for the last name of the table found in the window; whether any was found.
template <typename NameOf>
bool signOffset(std::string_view window, NameOf nameOf, double& offset) {
    // Every sign is tested in table order and the last one found wins, so search from the end.
    for (int k = 11; k >= 0; --k) {
        if (has(window, nameOf(kSigns[static_cast<std::size_t>(k)]))) {
            offset = 30.0 * k;
            return true;
        }
    }
    // The offset is left untouched here, so callers must test the result before using it.
    return false;
}

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    std::size_t start = 0;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '+') start = 1;  // from_chars takes no plus sign
        ++i;
    }
    const std::size_t intDigits = i;
    while (i < n && isDigit(text[i])) ++i;
    // A digit is required before the point, and below also after it, so ".5" and "5." are both
    // refused.
    if (i == intDigits) return std::nullopt;
    if (i < n && text[i] == '.') {
        const std::size_t fracDigits = ++i;
        while (i < n && isDigit(text[i])) ++i;
        if (i == fracDigits) return std::nullopt;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t expDigits = i;
        while (i < n && isDigit(text[i])) ++i;
        if (i == expDigits) return std::nullopt;
    }
    // Anything left over refuses the whole text, even one trailing blank.
    if (i != n) return std::nullopt;

    double value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + n;
    // from_chars ignores the locale, so the decimal separator is a point on every system.
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

double fieldValue(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    // Only leading blanks are forgiven: " 7" reads 7, but "7 " reads 0, so fields must be
    // right-aligned.
    return parseNumber(field.substr(i)).value_or(0.0);
}

std::optional<double> parseDialPosition(std::string_view text) {
    if (const std::optional<double> value = parseNumber(text)) {
        // A plain number outside the range ends here; it is not tried as a sign position.
        if (*value >= 0 && *value <= 360) return value;
        return std::nullopt;
    }
    // Degrees, a sign name, minutes: one or two digits each.
    auto digits = [&](std::size_t& i) {
        const std::size_t start = i;
        while (i < text.size() && i - start < 2 && isDigit(text[i])) ++i;
        return i > start;
    };
    std::size_t i = 0;
    if (!digits(i)) return std::nullopt;
    const double degrees = fieldValue(text.substr(0, i));
    for (std::size_t k = 0; k < kSigns.size(); ++k) {
        // The sign name must follow the degrees directly and in exactly this letter case.
        if (text.substr(i, 3) != kSigns[k].name) continue;
        std::size_t j = i + 3;
        const std::size_t minutesAt = j;
        if (!digits(j) || j != text.size()) return std::nullopt;
        const double minutes = fieldValue(text.substr(minutesAt));
        if (degrees >= 30 || minutes >= 60) return std::nullopt;
        // "5Leo7" gives 5 + 7/60 + 30 * 4 = 125.1167.
        return degrees + minutes / 60.0 + 30.0 * static_cast<double>(k);
    }
    return std::nullopt;
}

double SigToDeg(std::string_view st, int sw) {
    std::string_view degrees, minutes, window;
    switch (sw) {
    case 0:
        if (cut(st, 5, 5) != ":") return 0;
        degrees = cut(st, 7, 8);
        minutes = cut(st, 12, 13);
        // Modes 0 and 2 look for the sign anywhere in the whole position, whereas mode 1 accepts
        // it only in its own three columns.
        window = cut(st, 7, 13);
        break;
    case 1:
        degrees = cut(st, 16, 17);
        minutes = cut(st, 21, 22);
        window = cut(st, 18, 20);
        break;
    case 2:
        if (cut(st, 70, 70) != ":") return 0;
        degrees = cut(st, 72, 73);
        minutes = cut(st, 77, 78);
        window = cut(st, 72, 78);
        break;
    default:
        return 0;
    }
    double offset = 0;
    if (!signOffset(window, [](const Sign& s) { return s.name; }, offset)) return 0;
    // "10Cap20" in columns 7..13 gives 10 + 20/60 + 270 = 280.3333. An unreadable degree or minute
    // field counts as 0 and the sign still applies.
    return (fieldValue(degrees) + fieldValue(minutes) / 60.0) + offset;
}

std::string DegToSig(double deg) {
    double k = Int(deg / 30.0);
    // Written as a negated range so that NaN, which fails every comparison, also takes this
    // branch. For -45, k is -1, the reduced value is 315 and the sign is "Aqu". Values between -30
    // and 0 truncate to k = 0 and stay "Ari".
    if (!(k >= 0 && k <= 11)) {
        double reduced = std::fmod(deg, 360.0);
        if (reduced < 0) reduced += 360.0;
        // fmod of NaN or infinity is NaN; such a value has no sign of its own and reads as Aries.
        if (!(reduced >= 0 && reduced < 360.0)) reduced = 0;
        k = Int(reduced / 30.0);
        // Keeps the index inside the table should the division round up to 12 just below 360.
        if (k > 11) k = 11;
    }
    return kSigns[static_cast<std::size_t>(k)].name;
}

std::optional<double> cellToDeg(std::string_view cell) {
    double offset = 0;
    if (!signOffset(cell, [](const Sign& s) { return s.code; }, offset)) return std::nullopt;
    return fieldValue(cut(cell, 1, 2)) + fieldValue(cut(cell, 5, 6)) / 60.0 + offset;
}

double Round(double x) {
    if (!std::isfinite(x)) return x;
    double r = std::round(x);  // halves away from zero
    // Halving first finds the even neighbour: 14.5 becomes 7.25, rounds to 7 and gives 14, while
    // 15.5 becomes 7.75, rounds to 8 and gives 16.
    if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
    return r + 0.0;  // no negative zero, which would print as "-0"
}

long long Trunc(double x) {
    if (std::isnan(x)) return 0;
    constexpr double kLimit = 9.2233720368547748e18;  // 2^63
    // The limits are tested before the cast, since converting a double outside the integer's range
    // is undefined behaviour.
    if (x >= kLimit) return std::numeric_limits<long long>::max();
    if (x <= -kLimit) return std::numeric_limits<long long>::min();
    return static_cast<long long>(x);
}

double Int(double x) { return std::trunc(x) + 0.0; }

}  // namespace zodiac
