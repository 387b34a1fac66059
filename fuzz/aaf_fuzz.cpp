// The exchange format (AAF) as an import reads it, and the chart header lines as the library
// reads them. The input is the text of an exchange file. Every record read gives a whole chart
// file; every record refused is named by its first line with a reason; the charts read, written
// out again and read back, are as many and have the same names and moments.
#include <string>

#include "fuzz_support.h"
#include "library/aaf.h"
#include "library/chart_header.h"

namespace {

// A small atlas of its own, so that a run does not depend on the system's towns.
class TinyAtlas : public almanac::Atlas {
public:
    std::vector<almanac::Town> search(std::string_view text, std::size_t limit) const override {
        std::vector<almanac::Town> found;
        const almanac::Town hamburg{"Hamburg", "Hamburg", "Germany", "DE", "Europe/Berlin",
                                     53.5507, 9.993, 1739117};
        if (limit > 0 && almanac::foldForSearch(text).rfind("ham", 0) == 0) found.push_back(hamburg);
        return found;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 20000) return -1;  // the run time grows with the records, not with faults
    const TinyAtlas atlas;
    const std::string_view text = fuzz::text(data, size);
    const library::AafCharts read = library::readAaf(text, atlas);
    std::vector<library::ChartHeader> headers;
    for (const ui::Lines& chart : read.charts) {
        FUZZ_CHECK(chart.size() == 14);
        headers.push_back(library::readHeader(chart[0], chart[1], chart[2]));
        FUZZ_CHECK(headers.back().date && headers.back().offsetSeconds && headers.back().longitude);
    }
    for (const library::AafProblem& p : read.problems) {
        FUZZ_CHECK(p.line >= 1);
        FUZZ_CHECK(p.entry.rfind("#A93:", 0) == 0);
        FUZZ_CHECK(!p.reason.empty());
    }

    const library::AafText written = library::writeAaf(headers);
    FUZZ_CHECK(written.problems.empty());
    FUZZ_CHECK(written.written == static_cast<int>(headers.size()));
    const library::AafCharts again = library::readAaf(written.text, atlas);
    FUZZ_CHECK(again.problems.empty());
    FUZZ_CHECK(again.charts.size() == read.charts.size());
    for (std::size_t i = 0; i < again.charts.size() && i < read.charts.size(); ++i) {
        const library::ChartHeader h =
            library::readHeader(again.charts[i][0], again.charts[i][1], again.charts[i][2]);
        FUZZ_CHECK(library::headerDate(h) == library::headerDate(headers[i]));
        FUZZ_CHECK(library::headerTime(h) == library::headerTime(headers[i]));
    }
    return 0;
}
