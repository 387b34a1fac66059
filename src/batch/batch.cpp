#include "batch/batch.h"

#include "batch/batch_options.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dial/dial_state.h"
#include "dial/listing.h"
#include "dial/midpoint_writer.h"
#include "ui/error.h"
#include "zodiac/zodiac.h"

namespace batch {

namespace {

constexpr const char* kUsage =
    "usage: zeva-batch listing --mxf FILE --at DEG --harmonic H [--chart CHF]\n"
    "                  [--progressed PRG] [--events-shown] [--every-picture] [--pad | --count]\n"
    "       zeva-batch midpoints --chart CHF\n"
    "\n"
    "listing    prints the result list of the harmonic listing of a midpoint file at a dial\n"
    "           position; --pad prints the lines it adds to the scratch pad instead, --count\n"
    "           only the number of midpoints found. --at takes decimal degrees (15.3833, 360)\n"
    "           or a position such as 15Ari23. A chart given counts as selected.\n"
    "           --events-shown lists as with the event list shown (pictures go to the pad);\n"
    "           --every-picture writes the picture of every listed midpoint to the pad.\n"
    "midpoints  prints the midpoint data file of a chart file.\n";

int listing(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options =
        parseOptions(argc, argv, {"--mxf", "--at", "--harmonic", "--chart", "--progressed"},
                     {"--events-shown", "--every-picture", "--pad", "--count"});
    const std::string& mxf = options.required("--mxf");
    const double at = parseDegrees(options.required("--at"));
    const int hn = parseHarmonic(options.required("--harmonic"));
    if (options.has("--pad") && options.has("--count"))
        throw UsageError{"--pad and --count exclude each other"};

    dial::DialState state;
    try {
        state.Midp.loadFromFile(mxf);
        if (options.has("--chart")) {
            state.TChart.loadFromFile(options.values.at("--chart"));
            state.ChFileSelected = true;
        }
        if (options.has("--progressed")) {
            state.TPChart.loadFromFile(options.values.at("--progressed"));
            state.PChFileSelected = true;
        }
    } catch (const ui::Error& e) {
        err << e.what() << '\n';
        return 1;
    }
    state.Midp.degree = at;
    state.Midp.hn = hn;

    dial::ListingOutput result;
    const ui::Lines& printed = options.has("--pad") ? result.pad : result.results;
    try {
        state.Npoint = options.has("--every-picture")
                           ? dial::ProcessData1(state, at, hn, result)
                           : dial::ProcessData(state, at, hn, options.has("--events-shown"),
                                               result);
    } catch (const ui::Error& e) {
        // What the listing wrote before it stopped; the count was never set.
        if (!options.has("--count")) writeLines(out, printed);
        err << e.what() << '\n';
        return 1;
    }
    if (options.has("--count"))
        out << state.Npoint << '\n';
    else
        writeLines(out, printed);
    return 0;
}

int midpoints(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options = parseOptions(argc, argv, {"--chart"}, {});
    const std::string& name = options.required("--chart");
    try {
        dial::TTransit chart;
        chart.loadFromFile(name);
        writeLines(out, dial::writeMidpoints(chart));
    } catch (const ui::Error& e) {
        err << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int runBatch(int argc, char** argv, std::ostream& out, std::ostream& err) {
    using Run = int (*)(int, char**, std::ostream&, std::ostream&);
    struct Command {
        const char* name;
        Run run;
    };
    // Every subcommand, by the name it is called with.
    static const Command commands[] = {
        {"listing", listing},
        {"midpoints", midpoints},
    };
    const std::string command = argc >= 2 ? argv[1] : "";
    try {
        for (const Command& c : commands)
            if (command == c.name) return c.run(argc, argv, out, err);
        if (command == "--help" || command == "-h") {
            out << kUsage;
            return 0;
        }
        throw UsageError{command.empty() ? "no command given" : "unknown command " + command};
    } catch (const UsageError& e) {
        err << "zeva-batch: " << e.message << '\n' << kUsage;
        return 2;
    } catch (const std::exception& e) {
        err << "zeva-batch: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace batch
