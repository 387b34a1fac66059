#include "batch/batch.h"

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

struct UsageError {
    std::string message;
};

// A position such as 15Ari23 or 5Leo7: degrees, a sign name, minutes.
std::optional<double> parsePosition(std::string_view text) {
    auto digits = [&](std::size_t& i) {
        const std::size_t start = i;
        while (i < text.size() && i - start < 2 && text[i] >= '0' && text[i] <= '9') ++i;
        return i > start;
    };
    std::size_t i = 0;
    if (!digits(i)) return std::nullopt;
    const double degrees = zodiac::fieldValue(text.substr(0, i));
    for (std::size_t k = 0; k < zodiac::kSigns.size(); ++k) {
        if (text.substr(i, 3) != zodiac::kSigns[k].name) continue;
        std::size_t j = i + 3;
        const std::size_t minutesAt = j;
        if (!digits(j) || j != text.size()) return std::nullopt;
        return degrees + zodiac::fieldValue(text.substr(minutesAt)) / 60.0 + 30.0 * k;
    }
    return std::nullopt;
}

double parseDegrees(std::string_view text) {
    if (auto value = zodiac::parseNumber(text)) return *value;
    if (auto value = parsePosition(text)) return *value;
    throw UsageError{"--at: not a position: " + std::string(text)};
}

int parseHarmonic(std::string_view text) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The harmonic is a 16-bit number to the listing.
    if (ec != std::errc() || ptr != text.data() + text.size() || value < -32768 || value > 32767)
        throw UsageError{"--harmonic: not a whole number: " + std::string(text)};
    return value;
}

// Options of a subcommand: those named in valued take the next argument as their value.
struct Options {
    std::map<std::string, std::string> values;
    std::vector<std::string> flags;

    bool has(const std::string& name) const {
        return values.count(name) || std::find(flags.begin(), flags.end(), name) != flags.end();
    }
    const std::string& required(const std::string& name) const {
        auto it = values.find(name);
        if (it == values.end()) throw UsageError{"missing " + name};
        return it->second;
    }
};

Options parseOptions(int argc, char** argv, const std::vector<std::string>& valued,
                     const std::vector<std::string>& flags) {
    Options options;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (std::find(valued.begin(), valued.end(), arg) != valued.end()) {
            if (i + 1 >= argc) throw UsageError{arg + " needs a value"};
            if (options.values.count(arg)) throw UsageError{arg + " given twice"};
            options.values[arg] = argv[++i];
        } else if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            if (!options.has(arg)) options.flags.push_back(arg);
        } else {
            throw UsageError{"unknown argument " + arg};
        }
    }
    return options;
}

void writeLines(std::ostream& out, const ui::Lines& lines) {
    for (const std::string& line : lines) {
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        out.put('\n');
    }
}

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
    const std::string command = argc >= 2 ? argv[1] : "";
    try {
        if (command == "listing") return listing(argc, argv, out, err);
        if (command == "midpoints") return midpoints(argc, argv, out, err);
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
