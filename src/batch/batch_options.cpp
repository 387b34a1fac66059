#include "batch/batch_options.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>

#include "zodiac/zodiac.h"

namespace batch {

bool Options::has(const std::string& name) const {
    return values.count(name) || std::find(flags.begin(), flags.end(), name) != flags.end();
}

const std::string& Options::required(const std::string& name) const {
    auto it = values.find(name);
    if (it == values.end()) throw UsageError{"missing " + name};
    return it->second;
}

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

double parseDegrees(std::string_view text, const std::string& option) {
    if (auto value = zodiac::parseDialPosition(text)) return *value;
    if (zodiac::parseNumber(text))
        throw UsageError{option + ": not between 0 and 360: " + std::string(text)};
    throw UsageError{option + ": not a position: " + std::string(text)};
}

int parseWhole(std::string_view text, int low, int high, const std::string& option) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value < low || value > high)
        throw UsageError{option + ": not a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ": " + std::string(text)};
    return value;
}

int parseHarmonic(std::string_view text, const std::string& option) {
    return parseWhole(text, 1, 32, option);
}

void loadCharts(const Options& options, dial::DialState& state) {
    if (options.has("--chart")) {
        state.TChart.loadFromFile(options.values.at("--chart"));
        state.ChFileSelected = true;
    }
    if (options.has("--progressed")) {
        state.TPChart.loadFromFile(options.values.at("--progressed"));
        state.PChFileSelected = true;
    }
}

void writeLine(std::ostream& out, std::string_view line) {
    using Clock = std::chrono::steady_clock;
    thread_local Clock::time_point lastFlush = Clock::now();
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.put('\n');
    const Clock::time_point now = Clock::now();
    if (now - lastFlush >= std::chrono::milliseconds(100)) {
        out.flush();
        lastFlush = now;
    }
    if (!out) throw OutputFailed{};
}

void writeLines(std::ostream& out, const ui::Lines& lines) {
    for (std::string_view line : lines) writeLine(out, line);
}

}  // namespace batch
