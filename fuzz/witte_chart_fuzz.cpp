// The formula window's chart reader over fuzzed charts. The input: the natal chart's text, a
// NUL, the transit chart's text, a NUL, and a byte choosing the whole degree of "Find points".
// A natal chart shorter than 14 lines must be refused by every command with "List index out of
// bounds" and nothing else; a longer one must give each factor's position as its fields read
// (from 0 up to 330 plus 99 degrees 99 minutes) or none, list exactly the formulae whose three
// factors it names, in loop order, each line naming them, find on a degree no more formulae
// than the list holds, and the transit commands must end with their lines or that message.
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "ui/error.h"
#include "ui/lines.h"
#include "witte/formulae.h"

namespace {

bool outOfBounds(const ui::Error& e) { return std::string_view(e.what()) == ui::kIndexOutOfBounds; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::splitParts(fuzz::text(data, size), 3);
    const dial::TTransit natal = ui::Lines::parse(parts[0]);
    const dial::TTransit transit = ui::Lines::parse(parts.size() > 1 ? parts[1] : "");
    const int position = parts.size() > 2 && !parts[2].empty()
                             ? static_cast<unsigned char>(parts[2][0]) % 361
                             : 0;
    const bool complete = natal.size() >= 14;

    std::optional<double> degrees[witte::kFactors.size()];
    for (std::size_t f = 0; f < witte::kFactors.size(); ++f) {
        try {
            degrees[f] = witte::FactorDegree(natal, witte::kFactors[f]);
            FUZZ_CHECK(complete);
            // Fields are read as written: two digits of degrees past a sign's 30, minutes
            // past 59, are taken as they stand.
            if (degrees[f]) FUZZ_CHECK(*degrees[f] >= 0 && *degrees[f] < 360 + 100 + 2);
        } catch (const ui::Error& e) {
            FUZZ_CHECK(!complete && outOfBounds(e));
        }
    }

    witte::Output list;
    try {
        witte::listFormulae(natal, list);
        FUZZ_CHECK(complete);
    } catch (const ui::Error& e) {
        FUZZ_CHECK(!complete && outOfBounds(e) && list.lines.empty());
        return 0;
    }
    std::size_t named = 0;
    for (const witte::Formula& f : witte::formulae())
        if (degrees[f.a] && degrees[f.b] && degrees[f.c]) ++named;
    FUZZ_CHECK(list.lines.size() == named);
    std::size_t k = 0;
    for (const witte::Formula& f : witte::formulae()) {
        if (!(degrees[f.a] && degrees[f.b] && degrees[f.c])) continue;
        const std::string head = std::string(witte::kFactors[f.a]) + "+" +
                                 std::string(witte::kFactors[f.b]) + "-" +
                                 std::string(witte::kFactors[f.c]);
        FUZZ_CHECK(list.lines[k].starts_with(head));
        ++k;
    }

    witte::Output points;
    witte::findPoints(natal, position, points);
    FUZZ_CHECK(points.lines.size() <= named);

    witte::Output hits;
    try {
        witte::allPlanetHits(natal, transit, hits);
    } catch (const ui::Error& e) {
        FUZZ_CHECK(outOfBounds(e) && transit.size() < 14);
    }
    for (int line = witte::kFirstTransitLine; line <= witte::kLastTransitLine; ++line) {
        witte::Output one;
        try {
            witte::planetHits(natal, transit, line, one);
        } catch (const ui::Error& e) {
            FUZZ_CHECK(outOfBounds(e) && transit.size() < static_cast<std::size_t>(line));
        }
    }
    return 0;
}
