// The harmonic listing over a fuzzed midpoint file, transit chart and progressed chart, at a
// fuzzed dial position and harmonic. The input:
//
//   line 1: the position as strtod reads it (15.5, -3, 1e300, nan, inf), the harmonic (a whole
//           number, taken into 1..32), and letters: c the transit chart is selected, p the
//           progressed chart is selected, e the event list is shown, 1 ProcessData1
//   then:   the midpoint file, a NUL, the transit chart, a NUL, the progressed chart
//
// A selected chart shorter than 14 lines must stop the listing with "List index out of
// bounds"; otherwise the listing must hold one header per sensitive point, the count must be
// the number of midpoint lines listed, each of them a line of the file, and the pad must hold
// a picture per midpoint (when pictures go there) and a line per body listed. Listing again
// into the same output, after another listing, must give the same lines.
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "dial/dial_state.h"
#include "dial/listing.h"
#include "dial/midpoint_file.h"
#include "fuzz_support.h"
#include "ui/lines.h"

namespace {

struct Request {
    double zo = 0;
    int hn = 4;
    bool chart = false, progressed = false, eventsShown = false, everyPicture = false;
};

Request readRequest(std::string_view line) {
    Request r;
    const std::string text(line);
    char* end = nullptr;
    r.zo = std::strtod(text.c_str(), &end);
    const char* at = end;
    const long long h = std::strtoll(at, &end, 10);
    r.hn = static_cast<int>((h % 32 + 31) % 32) + 1;
    const std::string_view flags(end);
    r.chart = flags.find('c') != std::string_view::npos;
    r.progressed = flags.find('p') != std::string_view::npos;
    r.eventsShown = flags.find('e') != std::string_view::npos;
    r.everyPicture = flags.find('1') != std::string_view::npos;
    return r;
}

int list(const dial::DialState& state, const Request& r, double zo, dial::ListingOutput& out) {
    return r.everyPicture ? dial::ProcessData1(state, zo, r.hn, out)
                          : dial::ProcessData(state, zo, r.hn, r.eventsShown, out);
}

constexpr std::string_view kBodyInList = "                                       |---------";
constexpr std::string_view kBodyInPad = "       |---------";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::text(data, size);
    const Request r = readRequest(fuzz::takeLine(input));
    const auto parts = fuzz::splitParts(input, 3);

    dial::DialState state;
    state.Midp.setLines(ui::Lines::parse(parts[0]));
    if (parts.size() > 1) state.TChart = ui::Lines::parse(parts[1]);
    if (parts.size() > 2) state.TPChart = ui::Lines::parse(parts[2]);
    state.ChFileSelected = r.chart;
    state.PChFileSelected = r.progressed;
    state.Midp.degree = r.zo;
    state.Midp.hn = r.hn;

    const bool shortChart = (r.chart && state.TChart.size() < 14) ||
                            (r.progressed && state.TPChart.size() < 14);
    dial::ListingOutput out;
    int count = -1;
    try {
        count = list(state, r, r.zo, out);
    } catch (const ui::Error& e) {
        FUZZ_CHECK(std::string_view(e.what()) == ui::kIndexOutOfBounds);
    }
    FUZZ_CHECK((count < 0) == shortChart);
    if (shortChart) return 0;

    std::unordered_set<std::string_view> fileLines;
    for (std::string_view line : state.Midp.lines())
        if (dial::isMidpointLine(line)) fileLines.insert(line);
    int headers = 0, midpoints = 0, bodies = 0;
    for (std::string_view line : out.results) {
        if (dial::isMidpointLine(line)) {
            FUZZ_CHECK(fileLines.count(line));
            ++midpoints;
        } else if (line.starts_with(kBodyInList)) {
            ++bodies;
        } else {
            ++headers;
        }
    }
    FUZZ_CHECK(headers == r.hn);
    FUZZ_CHECK(midpoints == count);
    const bool pictures = r.everyPicture || r.eventsShown;
    int padBodies = 0;
    for (std::string_view line : out.pad) padBodies += line.starts_with(kBodyInPad);
    FUZZ_CHECK(padBodies == bodies);
    FUZZ_CHECK(out.pad.count() == bodies + (pictures ? count : 0));

    const ui::Lines results = out.results, pad = out.pad;
    list(state, r, r.zo + 97, out);
    FUZZ_CHECK(list(state, r, r.zo, out) == count);
    FUZZ_CHECK(out.results == results && out.pad == pad);

    // Only the lines this listing can show, kept as a reader that lists once keeps them,
    // list the same.
    dial::DialState kept = state;
    ui::Lines few;
    const auto listed = dial::listedLines(r.zo, r.hn);
    for (std::string_view line : state.Midp.lines())
        if (listed(line)) few.add(line);
    kept.Midp.setLines(few);
    FUZZ_CHECK(list(kept, r, r.zo, out) == count);
    FUZZ_CHECK(out.results == results && out.pad == pad);
    return 0;
}
