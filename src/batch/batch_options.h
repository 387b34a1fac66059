// What every zeva-batch subcommand shares: its options, the usage error, the readers of
// positions and harmonics, and the writer of result lines.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dial/dial_state.h"
#include "ui/lines.h"

namespace batch {

// A mistake in the command line: the command prints it with the usage and exits 2.
struct UsageError {
    std::string message;
};

// Options of a subcommand: those named in valued take the next argument as their value.
struct Options {
    std::map<std::string, std::string> values;
    std::vector<std::string> flags;

    bool has(const std::string& name) const;
    // The value of a valued option; missing, it is a usage error.
    const std::string& required(const std::string& name) const;
};

// Reads argv[2..] (argv[1] is the subcommand); an argument not named is a usage error.
Options parseOptions(int argc, char** argv, const std::vector<std::string>& valued,
                     const std::vector<std::string>& flags);

// A dial position: decimal degrees from 0 to 360 (15.3833, 360) or a position such as
// 15Ari23 (degrees below 30, minutes below 60). Anything else is a usage error naming option.
double parseDegrees(std::string_view text, const std::string& option = "--at");
// A harmonic from 1 to 32; anything else is a usage error naming option.
int parseHarmonic(std::string_view text, const std::string& option = "--harmonic");
// A whole number from low to high; anything else is a usage error naming option.
int parseWhole(std::string_view text, int low, int high, const std::string& option);

// The charts named by --chart and --progressed, each loaded and counted as selected.
void loadCharts(const Options& options, dial::DialState& state);

// The output failed (a full disk, a pipe whose reader has gone): the command stops at once,
// and zeva-batch says so and exits 1.
struct OutputFailed {};

// A line followed by "\n". Raises OutputFailed as soon as the stream has failed; what is
// buffered is handed on at least every tenth of a second, so that a pipe sees each line soon
// after it is final and a failed write stops a long computation early.
void writeLine(std::ostream& out, std::string_view line);
// Each line followed by "\n", as writeLine.
void writeLines(std::ostream& out, const ui::Lines& lines);

}  // namespace batch
