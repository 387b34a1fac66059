/*
 * Turns planetary longitudes into fixed-width text, one line per day, and works out which ranges
 * of days can share a file whose dates give two-digit years. The range check runs first, then the
 * first and last day are tried against the ephemeris, and after that the header and the lines go
 * to the caller's emit function. One line buffer serves the whole run, and the single-line and
 * gathered forms use the same cell and date writers, so the columns agree.
 */
#include "almanac/daily_file.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "almanac/sky.h"
#include "almanac/zones.h"
#include "zodiac/zodiac.h"

namespace almanac {

namespace {

constexpr long long kCircleMinutes = 360 * 60;

constexpr std::array<Body, 10> kPlanets = {Body::Sun,     Body::Moon,   Body::Mercury,
                                           Body::Venus,   Body::Mars,   Body::Jupiter,
                                           Body::Saturn,  Body::Uranus, Body::Neptune,
                                           Body::Pluto};

// Writes the six characters of a cell at out.
void putCell(double longitude, char* out) {
    // Rounding to whole minutes comes before the split into sign, degree and minute, so a carry
    // reaches all three: 29.995 is 1799.7 minutes, rounds to 1800 and gives degree 0 of the second
    // sign. A value that is not finite is written as 0.
    long long minutes = std::isfinite(longitude) ? std::llround(longitude * 60.0) : 0;
    minutes %= kCircleMinutes;
    // The remainder of a negative number is negative in C++, so -0.5 degrees, -30 minutes, becomes
    // 21570, which is 359 deg 30'.
    if (minutes < 0) minutes += kCircleMinutes;
    const long long degrees = minutes / 60;
    const int inSign = static_cast<int>(degrees % 30);
    const char* code = zodiac::kSigns[static_cast<std::size_t>(degrees / 30)].code;
    const int m = static_cast<int>(minutes % 60);
    out[0] = inSign >= 10 ? static_cast<char>('0' + inSign / 10) : ' ';
    out[1] = static_cast<char>('0' + inSign % 10);
    out[2] = code[0];
    out[3] = code[1];
    out[4] = static_cast<char>('0' + m / 10);
    out[5] = static_cast<char>('0' + m % 10);
}

// Copies eight characters without the terminator, since out points into a longer line. Month and
// day must have at most two digits to keep that width.
void putDate(const Date& date, char* out) {
    char text[12];
    std::snprintf(text, sizeof text, "%2d/%2d/%02d", date.month, date.day, date.year % 100);
    for (int i = 0; i < 8; ++i) out[i] = text[i];
}

}  // namespace

std::string cell(double longitude) {
    std::string text(6, ' ');
    putCell(longitude, text.data());
    return text;
}

std::string shortDate(const Date& date) {
    std::string text(8, ' ');
    putDate(date, text.data());
    return text;
}

std::string dailyLine(const Date& date, const std::array<double, 10>& longitudes) {
    std::string line(79, ' ');
    putDate(date, line.data());
    // The date fills columns 0 to 7 and column 8 stays blank; cell p starts at 9 + 7p, so the
    // tenth covers 72 to 77 and the last column, 78, is blank.
    for (std::size_t p = 0; p < 10; ++p) putCell(longitudes[p], line.data() + 9 + 7 * p);
    return line;
}

std::optional<Date> lastDayOfOneFile(const Date& from) {
    // A date repeats when the same month and day come a hundred years on (a multiple of a
    // hundred, and a hundred comes first). The first day of the range to have its repeat is
    // `from` itself, or, for a 29 February whose year a hundred on is not a leap year, the day
    // after it.
    Date first = from;
    if (!isValidDate({from.year + 100, from.month, from.day})) first = dateOfDay(dayNumber(from) + 1);
    const Date repeat{first.year + 100, first.month, first.day};
    // From 2000-02-29 the first day with a repeat is 2000-03-01; it recurs on 2100-03-01, so the
    // last day returned is 2100-02-28.
    if (!isValidDate(repeat)) return std::nullopt;
    return dateOfDay(dayNumber(repeat) - 1);
}

std::optional<std::string> repeatedDatesProblem(const Date& from, const Date& to) {
    const std::optional<Date> last = lastDayOfOneFile(from);
    if (!last || dayNumber(to) <= dayNumber(*last)) return std::nullopt;
    const Date repeat = dateOfDay(dayNumber(*last) + 1);

    auto piece = [](const Date& a, const Date& b) {
        return a == b ? isoDate(a) : isoDate(a) + " to " + isoDate(b);
    };
    // The early return has dealt with a range that fits one file, so this loop yields at least two
    // pieces. Each starts the day after the one before it ends: 1950-01-01 to 2060-06-30 splits
    // after 2049-12-31.
    std::vector<std::string> pieces;
    Date start = from;
    for (;;) {
        const std::optional<Date> end = lastDayOfOneFile(start);
        if (!end || dayNumber(to) <= dayNumber(*end)) {
            pieces.push_back(piece(start, to));
            break;
        }
        pieces.push_back(piece(start, *end));
        start = dateOfDay(dayNumber(*end) + 1);
    }
    std::string split;
    if (pieces.size() == 2) {
        split = pieces[0] + " and " + pieces[1];
    } else if (pieces.size() == 3) {
        split = pieces[0] + ", " + pieces[1] + " and " + pieces[2];
    } else {
        split = pieces[0] + ", " + pieces[1] + " and so on, up to " + isoDate(to);
    }
    return "One daily positions file holds at most 100 years, since its dates give the year "
           "with two digits: from " + isoDate(from) + " its last day is " + isoDate(*last) +
           ", as " + isoDate(repeat) + " would repeat the date \"" + shortDate(repeat) +
           "\". Please make one file for each 100 years: " + split + ".";
}

void writeDailyPositions(const DailyRequest& request,
                         const std::function<void(std::string_view)>& emit,
                         const RunControl& control) {
    if (auto problem = repeatedDatesProblem(request.from, request.to))
        throw RepeatedDates(*problem);
    const long long first = dayNumber(request.from);
    const long long last = dayNumber(request.to);
    // With a named zone the offset is looked up for each day, so a change of clocks within the
    // range is followed. The offset is divided by 60 to give minutes and taken from the local
    // time, hence the zone of 0.
    auto moment = [&](long long day) {
        const Date date = dateOfDay(day);
        if (!request.zoneName.empty())
            return julianDay(date, request.minuteOfDay -
                                       offsetAtLocal(request.zoneName, date, request.minuteOfDay) / 60.0,
                             0);
        return julianDay(date, request.minuteOfDay, request.zoneMinutes);
    };
    // The ephemeris covers one unbroken span: if it has both ends it has every day between.
    for (long long day : {first, last})
        for (Body body : kPlanets) (void)longitude(body, moment(day));

    std::array<double, 10> longitudes{};

    emit(kDailyHeader);
    // The blanks between columns are set once here, and each day overwrites the same date and cell
    // positions. emit gets a view of this buffer, so a receiver that keeps a line must copy it
    // before the next day.
    std::string line(79, ' ');
    const long long days = last - first + 1;
    const long long reportEvery = 512;
    for (long long day = first; day <= last; ++day) {
        // Cancelling is looked at on the first day and then every 512 days, so up to 512 lines may
        // still come out after the flag is set, and the header and earlier lines have been emitted
        // by then.
        if ((day - first) % reportEvery == 0) {
            if (control.cancelled()) throw Cancelled();
            control.report(static_cast<double>(day - first) / static_cast<double>(days));
        }
        // The qualified name is needed because the local array longitudes hides the function.
        almanac::longitudes(kPlanets, moment(day), longitudes);
        putDate(dateOfDay(day), line.data());
        for (std::size_t p = 0; p < 10; ++p) putCell(longitudes[p], line.data() + 9 + 7 * p);
        emit(line);
    }
    // The fractions reported in the loop stay below 1, so completion is reported separately.
    control.report(1.0);
}

ui::Lines dailyPositions(const DailyRequest& request, const RunControl& control) {
    ui::Lines lines;
    writeDailyPositions(request, [&](std::string_view line) { lines.add(line); }, control);
    return lines;
}

}  // namespace almanac
