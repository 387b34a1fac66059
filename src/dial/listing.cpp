#include "dial/listing.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "dial/chart_file.h"
#include "dial/midpoint_file.h"
#include "zodiac/zodiac.h"

namespace dial {

namespace {

constexpr std::string_view kListBlanks = "                                       ";  // 39
constexpr std::string_view kPadBlanks = "       ";                                   // 7
static_assert(kListBlanks.size() == 39 && kPadBlanks.size() == 7);

// Writes lines into a list from its start. The list is emptied but keeps its room: a dial moved
// step by step, or the dense point sweep, lists again and again into the same output, which
// then costs no allocation. What was written before a failure stays written.
class LineWriter {
public:
    explicit LineWriter(ui::Lines& lines) : lines_(lines) { lines_.clear(); }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    LineWriter& next() {
        lines_.startLine();
        return *this;
    }
    LineWriter& append(std::string_view piece) {
        lines_.extendLine(piece);
        return *this;
    }

private:
    ui::Lines& lines_;
};

// One chart's bodies. A chart does not change during a listing, so the rounded position of
// each body line is read once, at the first point; a missing line fails there, in the order of
// the bodies, as reading it at every point would.
struct ChartBodies {
    const TTransit& chart;
    bool selected;
    std::string_view literal;
    std::string_view lines[11] = {};
    double rounded[11] = {};

    void read(int body) {
        lines[body] = chart.at(3 + body);
        rounded[body] = zodiac::Round(zodiac::SigToDeg(lines[body], 0));
    }
    void write(int body, LineWriter& results, LineWriter& pad) const {
        const std::string_view label = bodyLabel(lines[body]);
        results.next().append(kListBlanks).append(literal).append(label);
        pad.next().append(kPadBlanks).append(literal).append(label);
    }
};

}  // namespace

namespace {

// The header text into a (reused) string. The degree within the sign is a whole number from
// 0 to 30 on the circle, which is written directly; anything else (a position far off the
// circle, from a file) goes through the general format.
void writeHeader(std::string& header, double point) {
    const double inSign = zodiac::Round(point - 30.0 * zodiac::Int(point / 30.0));
    if (inSign >= 0 && inSign <= 99) {
        const int whole = static_cast<int>(inSign);
        header += whole < 10 ? ' ' : static_cast<char>('0' + whole / 10);
        header += static_cast<char>('0' + whole % 10);
        header += ".00";
    } else {
        char text[400];  // a double's "%.2f" has at most 309 digits before the point
        const int length = std::snprintf(text, sizeof text, "%5.2f", inSign);
        if (length > 0) header.append(text, std::min<std::size_t>(length, sizeof text - 1));
    }
    header += ':';
    header += zodiac::DegToSig(point);
}

}  // namespace

std::string groupHeader(double point) {
    std::string header;
    writeHeader(header, point);
    return header;
}

int harmonicListing(const DialState& state, double zo, int hn, bool picturesToPad,
                    ListingOutput& out) {
    LineWriter results(out.results);
    LineWriter pad(out.pad);
    ChartBodies transit{state.TChart, state.ChFileSelected, "|---------Tran"};
    ChartBodies progressed{state.TPChart, state.PChFileSelected, "|---------Prog"};

    double deg = zodiac::Round(zo);
    int cnt = 0;
    std::string header;
    for (int i = 1; i <= hn; ++i) {
        header.clear();
        writeHeader(header, deg);
        results.next().append(header);

        const double point = zodiac::Round(deg);
        if (picturesToPad) {
            state.Midp.forEachMidpointAt(point, [&](std::string_view line) {
                results.next().append(line);
                pad.next().append(firstFactor(line)).append("|").append(secondFactor(line));
                ++cnt;
            });
        } else {
            // The lines of the point's degree in one go (a large file lists tens of thousands).
            const std::size_t before = out.results.size();
            state.Midp.addMidpointsAt(point, out.results);
            cnt += static_cast<int>(out.results.size() - before);
        }

        for (int body = 0; body < 11; ++body) {
            for (ChartBodies* chart : {&transit, &progressed}) {
                if (!chart->selected) continue;
                if (i == 1) chart->read(body);
                if (chart->rounded[body] == point) chart->write(body, results, pad);
            }
        }

        deg += 360.0 / hn;
        if (deg >= 360) deg -= 360;
    }
    return cnt;
}

namespace {

}  // namespace

std::function<bool(std::string_view)> listedLines(double zo, int hn) {
    // The points as harmonicListing steps through them, each as the degree index looks it up.
    std::vector<long long> degrees;
    double deg = zodiac::Round(zo);
    for (int i = 1; i <= hn; ++i) {
        const double point = zodiac::Round(zodiac::Round(deg));
        if (point >= -1e9 && point <= 1e9) degrees.push_back(zodiac::Trunc(point));
        deg += 360.0 / hn;
        if (deg >= 360) deg -= 360;
    }
    std::sort(degrees.begin(), degrees.end());
    degrees.erase(std::unique(degrees.begin(), degrees.end()), degrees.end());
    return [degrees = std::move(degrees)](std::string_view line) {
        if (!isMidpointLine(line)) return false;
        const double rounded = zodiac::Round(quickMidpointPosition(line));
        if (!(rounded >= -1e9 && rounded <= 1e9)) return false;
        return std::binary_search(degrees.begin(), degrees.end(), zodiac::Trunc(rounded));
    };
}

int ProcessData(const DialState& state, double zo, int hn, bool eventListVisible,
                ListingOutput& out) {
    return harmonicListing(state, zo, hn, eventListVisible, out);
}

int ProcessData1(const DialState& state, double zo, int hn, ListingOutput& out) {
    return harmonicListing(state, zo, hn, true, out);
}

}  // namespace dial
