#include "batch/batch.h"

#include "batch/almanac_commands.h"
#include "batch/batch_options.h"
#include "batch/batch_output.h"
#include "batch/computed_commands.h"
#include "batch/witte_commands.h"
#include "batch/ephemeris_commands.h"
#include "batch/library_commands.h"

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
    "       zeva-batch dates --ephemeris FILE --at DEG --p1 NAME [--p2 NAME]\n"
    "       zeva-batch events --mxf FILE --ephemeris FILE --events FILE --at DEG --harmonic H\n"
    "                  (--entire | --at-point | --click N) [--progressed PRG] [--chart CHF]\n"
    "       zeva-batch tree --mxf FILE --at DEG --harmonic H [--chart CHF] [--progressed PRG]\n"
    "                  [--dates --ephemeris FILE]\n"
    "       zeva-batch dense --mxf FILE --harmonic H [--chart CHF] [--progressed PRG]\n"
    "       zeva-batch ephemeris --from YYYY-MM-DD --to YYYY-MM-DD [--time HH:MM] [--zone ZONE]\n"
    "       zeva-batch lunations --from YYYY-MM-DD --to YYYY-MM-DD [--zone ZONE]\n"
    "       zeva-batch aspects   --from YYYY-MM-DD --to YYYY-MM-DD [--zone ZONE] [--bodies LIST]\n"
    "                            [--node mean|true]\n"
    "       zeva-batch chart     --name TEXT --date YYYY-MM-DD --time HH:MM\n"
    "                            (--place TOWN | --zone ZONE --lat DEG --lon DEG)\n"
    "                            [--pick earlier|later] [--node mean|true]\n"
    "       zeva-batch formulas --natal CHF [--transit CHF] [--data-dir DIR]\n"
    "                           (--list | --at P | --hits all | --hits N)\n"
    "       zeva-batch import FILE [--data-dir DIR]\n"
    "       zeva-batch export [--out FILE] [--search TEXT] [--data-dir DIR]\n"
    "       zeva-batch transits --at YYYY-MM-DDTHH:MM --zone +HH:MM\n"
    "                           (--place LAT,LON | --lat DEG --lon DEG) [--node mean|true]\n"
    "       zeva-batch progressed --natal CHF --date YYYY-MM-DD --method secondary|solar-arc\n"
    "       zeva-batch COMMAND ... --output FILE\n"
    "\n"
    "--output   writes the lines to FILE instead of standard output, all or nothing: the file\n"
    "           is replaced only when the command succeeded and the whole file was written,\n"
    "           else it stays as it was (exit 1 with the message). Safer than > FILE.\n"
    "listing    prints the result list of the harmonic listing of a midpoint file at a dial\n"
    "           position; --pad prints the lines it adds to the scratch pad instead, --count\n"
    "           only the number of midpoints found. --at takes decimal degrees (15.3833, 360)\n"
    "           or a position such as 15Ari23. A chart given counts as selected.\n"
    "           --events-shown lists as with the event list shown (pictures go to the pad);\n"
    "           --every-picture writes the picture of every listed midpoint to the pad.\n"
    "midpoints  prints the midpoint data file of a chart file.\n"
    "dates      the days of the daily positions on which planet --p1 (Sun, Mer, ... Plu)\n"
    "           stands at --at.\n"
    "events     checks the event list, shown, against the dial: --entire every event's point,\n"
    "           --at-point the events on the dial position, --click N a click on event line N.\n"
    "tree       the tree of the dial's listing; with --dates its pairs and the Sun's dates on\n"
    "           the points of the harmonic.\n"
    "dense      finds the dense point; the last line is the degree found and its count.\n"
    "           These four print the lines their dial command writes to the scratch pad, and\n"
    "           a message it shows on standard error. The dial stands at --at, its scroll bar\n"
    "           on the whole degree; a chart given counts as selected.\n"
    "ephemeris  prints a daily positions file from --from to --to, each line at local --time\n"
    "           (default 00:00) in --zone, the offset from UT from -12:00 to +14:00 (default\n"
    "           +00:00), or a time zone (Europe/Berlin) whose offset on each day, and at each\n"
    "           event for lunations and aspects, comes from the system's time zone data. Its dates give the year with two digits, so one file holds at most\n"
    "           100 years (1950-01-01 to 2049-12-31); run it once for each 100 years.\n"
    "lunations  prints the new and full moons of the dates, at their times in --zone.\n"
    "aspects    prints the aspects (Con, SSq, Squ, Ses, Opp) among the bodies and from each to\n"
    "           the Node, and their ingresses and stations, at their times in --zone. The bodies\n"
    "           are by default Mars,Jupiter,Saturn,Uranus,Neptune,Pluto; --bodies names others\n"
    "           (Sun, Moon, Mercury, Venus, ... Pluto, separated by commas). --node true\n"
    "           takes the true Node instead of the mean Node (the default).\n"
    "           In event lines (Lib) is a body moving direct, [Lib] retrograde and <Lib>\n"
    "           stationary: within about a day of turning.\n"
    "chart      prints the chart file of a moment and place: latitude north and longitude east\n"
    "           positive, in decimal degrees (52.52, -0.1276). A name is required. --zone is\n"
    "           an offset from UT (+01:00), UT, or a time zone (Europe/Berlin) whose offset at\n"
    "           the moment comes from the system's time zone data; before standard time that is\n"
    "           the local mean time of --lon. --place takes the atlas's best match for a town's\n"
    "           name (noted on standard error) with its coordinates and zone. A local time the\n"
    "           clocks skipped or repeated needs --pick earlier or later (the offset before or\n"
    "           after). The Node is the mean Node, or with --node true the true Node; the third\n"
    "           line says which.\n"
    "formulas   prints the lines the formula window writes for the natal chart: --list all\n"
    "           1014 formulae A+B-C, --at the formulae on the whole degree P (0 to 360),\n"
    "           --hits all those on which a planet of the transit chart stands, --hits N\n"
    "           those of the planet of transit line N (4 Sun to 14 Node). The transit chart\n"
    "           is by default n.chf of the data folder (~/zeva, or --data-dir DIR).\n"
    "import     keeps the charts of an exchange file (AAF: #A93 and #B93 lines) in the chart\n"
    "           library, charts/ of the data folder, and names the entries it could not read.\n"
    "export     prints the library's charts (those --search finds) as an exchange file, or\n"
    "           writes it whole to --out.\n"
    "transits   prints the transit chart of a local moment in --zone at a place (latitude\n"
    "           north and longitude east positive, in decimal degrees), for --chart.\n"
    "progressed prints the progressed chart of a natal chart made by the program (its header\n"
    "           gives the birth) for --date, for --progressed: secondary progressions (a day\n"
    "           for a year, the angles by solar arc in right ascension) or solar arc\n"
    "           directions (every factor moved by the progressed Sun's arc).\n";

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
        // Only the lines this one listing shows are kept of the file, which lists the same.
        ui::Lines lines;
        try {
            lines.loadFromFile(mxf, nullptr, dial::listedLines(at, hn));
        } catch (...) {
            state.Midp.setLines(std::move(lines));
            throw;
        }
        state.Midp.setLines(std::move(lines));
        loadCharts(options, state);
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
    struct Command {
        const char* name;
        Run run;
    };
    // Every subcommand, by the name it is called with.
    static const Command commands[] = {
        {"listing", listing},
        {"midpoints", midpoints},
        {"dates", datesCommand},
        {"events", eventsCommand},
        {"tree", treeCommand},
        {"dense", denseCommand},
        {"ephemeris", ephemerisCommand},
        {"lunations", lunationsCommand},
        {"aspects", aspectsCommand},
        {"chart", chartCommand},
        {"formulas", formulasCommand},
        {"import", importCommand},
        {"export", exportCommand},
        {"transits", transitsCommand},
        {"progressed", progressedCommand},
    };
    const std::string command = argc >= 2 ? argv[1] : "";
    try {
        for (const Command& c : commands)
            if (command == c.name)
                return runWithOutput(c.run, takeOutputOption(argc, argv), out, err);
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
