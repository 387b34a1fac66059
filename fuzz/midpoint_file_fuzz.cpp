// The midpoint data file. The input is the file's text, read as the dial reads it. Every line
// is taken apart as the listing, the pictures and the blocks take it, and the dial state's
// index of midpoints by whole degree must find what a scan of the lines finds.
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dial/dial_state.h"
#include "dial/midpoint_file.h"
#include "fuzz_support.h"
#include "ui/lines.h"
#include "zodiac/zodiac.h"

namespace {

// A position field holds two-character numbers: degrees and minutes from -9 to 99, a sign
// adding up to 330.
bool onFieldScale(double position) {
    return std::isfinite(position) && position >= -9 - 9 / 60.0 && position <= 99 + 99 / 60.0 + 330;
}

bool isSignName(const std::string& name) {
    for (const zodiac::Sign& sign : zodiac::kSigns)
        if (name == sign.name) return true;
    return false;
}

// Whether the view lies within the line (or is empty).
bool within(std::string_view part, std::string_view line) {
    return part.empty() ||
           (part.data() >= line.data() && part.data() + part.size() <= line.data() + line.size());
}

bool raisesIndexError(auto&& run) {
    try {
        run();
    } catch (const ui::Error& e) {
        return std::string_view(e.what()) == ui::kIndexOutOfBounds;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ui::Lines lines = ui::Lines::parse(fuzz::text(data, size));

    std::map<double, std::vector<int>> byDegree;  // the scan: midpoint lines by rounded degree
    std::size_t blocks = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::string_view first = dial::firstFactor(line);
        const std::string_view second = dial::secondFactor(line);
        FUZZ_CHECK(first.size() <= 7 && within(first, line));
        FUZZ_CHECK(second.size() <= 7 && within(second, line));
        FUZZ_CHECK(dial::pictureLine(line).size() <= 19 + 7);

        const double aspect = dial::aspectPosition(line);
        FUZZ_CHECK(onFieldScale(aspect) && isSignName(zodiac::DegToSig(aspect)));
        if (!dial::isMidpointLine(line)) continue;

        const double position = dial::midpointPosition(line);
        FUZZ_CHECK(onFieldScale(position) && isSignName(zodiac::DegToSig(position)));
        FUZZ_CHECK(dial::midpointPicture(line) == dial::pictureLine(line));
        byDegree[zodiac::Round(position)].push_back(static_cast<int>(i));

        const long long last = dial::lastIndexOf(lines, line);
        FUZZ_CHECK(last >= static_cast<long long>(i) && lines[static_cast<std::size_t>(last)] == line);

        // A block: the midpoint line and the lines after it up to the next midpoint line. Only
        // the first blocks are taken, so that a file of one long block stays quick.
        if (++blocks > 64) continue;
        const ui::Lines block = dial::blockAt(lines, static_cast<long long>(i));
        FUZZ_CHECK(!block.empty() && block[0] == line);
        FUZZ_CHECK(i + block.size() <= lines.size());
        for (std::size_t k = 1; k < block.size(); ++k)
            FUZZ_CHECK(block[k] == lines[i + k] && !dial::isMidpointLine(block[k]));
        FUZZ_CHECK(i + block.size() == lines.size() || dial::isMidpointLine(lines[i + block.size()]));
    }
    FUZZ_CHECK(raisesIndexError([&] { (void)dial::blockAt(lines, -1); }));
    FUZZ_CHECK(raisesIndexError([&] { (void)dial::blockAt(lines, lines.count()); }));

    dial::TZpos midp;
    midp.setLines(lines);
    static const std::vector<int> kNone;
    auto scanned = [&](double degree) -> const std::vector<int>& {
        const auto it = byDegree.find(degree);
        return it == byDegree.end() ? kNone : it->second;
    };
    for (const auto& [degree, indices] : byDegree) {
        FUZZ_CHECK(midp.midpointsAt(degree) == indices);
        FUZZ_CHECK(midp.midpointsAt(degree - 1) == scanned(degree - 1));
        FUZZ_CHECK(midp.midpointsAt(degree + 1) == scanned(degree + 1));
    }
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    for (double far : {-1e300, -11.0, 432.0, 1e300, kInfinity, -kInfinity,
                       std::numeric_limits<double>::quiet_NaN()})
        FUZZ_CHECK(midp.midpointsAt(far).empty());
    return 0;
}
