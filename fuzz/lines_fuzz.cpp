// Reading a line list. The input is a file's text. It is read from memory (Lines::parse) and,
// written to a file, by Lines::loadFromFile; both must give the lines that a plain reading of
// the line rules gives: lines end at CR LF, LF or CR, a NUL or Ctrl-Z ends the text, a line
// keeps its first 255 bytes, and a line longer than 4096 bytes stops the reading with
// "Line too long", the lines before it kept. A load grouped by the first byte gives the same,
// and so does a reading in runs (ui::readLineRuns) however many runs the file is cut into.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "ui/line_runs.h"
#include "ui/lines.h"

namespace {

struct Reading {
    std::vector<std::string> lines;
    bool tooLong = false;
};

Reading plainReading(std::string_view text) {
    Reading reading;
    text = text.substr(0, text.find_first_of(std::string_view("\0\x1a", 2)));
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        if (end - at > 4096) {
            reading.tooLong = true;
            break;
        }
        reading.lines.emplace_back(text.substr(at, std::min<std::size_t>(end - at, 255)));
        if (end == text.size()) break;
        at = end + 1;
        if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
    }
    return reading;
}

// Lines grouped by their first byte into four groups, those starting with a digit in none.
int firstByte(std::string_view line) {
    if (line.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(line[0]);
    return c >= '0' && c <= '9' ? -1 : c % 4;
}
const ui::Grouping kByFirstByte{&firstByte, 4};

bool sameLines(const ui::Lines& lines, const std::vector<std::string>& expected) {
    if (lines.size() != expected.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (lines[i] != expected[i] || lines.at(static_cast<long long>(i)) != expected[i])
            return false;
    std::size_t i = 0;
    for (std::string_view line : lines)
        if (i >= expected.size() || line != expected[i++]) return false;
    return i == expected.size();
}

bool raises(const std::string& message, auto&& run) {
    try {
        run();
    } catch (const ui::Error& e) {
        return e.what() == message;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const Reading expected = plainReading(text);

    const ui::Lines parsed = ui::Lines::parse(text);
    FUZZ_CHECK(sameLines(parsed, expected.lines));
    FUZZ_CHECK(raises(ui::kIndexOutOfBounds, [&] { (void)parsed.at(-1); }));
    FUZZ_CHECK(raises(ui::kIndexOutOfBounds,
                      [&] { (void)parsed.at(static_cast<long long>(parsed.size())); }));

    // The list read into already held lines: a file replaces them, also when it stops with
    // "Line too long"; a file that cannot be opened leaves them.
    const std::string name = fuzz::privateFolder().file("lines.txt");
    FUZZ_CHECK(fuzz::writeFile(name, text));
    ui::Lines loaded{"held before", ""};
    bool tooLong = false;
    try {
        loaded.loadFromFile(name);
    } catch (const ui::Error& e) {
        FUZZ_CHECK(std::string_view(e.what()) == ui::kLineTooLong);
        tooLong = true;
    }
    FUZZ_CHECK(tooLong == expected.tooLong);
    FUZZ_CHECK(sameLines(loaded, expected.lines));

    // Keeping only some lines gives those of the whole reading, in order.
    ui::Lines some;
    std::vector<std::string> expectedSome;
    for (const std::string& line : expected.lines)
        if (line.size() % 2 == 0) expectedSome.push_back(line);
    try {
        some.loadFromFile(name, nullptr, [](std::string_view line) { return line.size() % 2 == 0; });
        FUZZ_CHECK(!expected.tooLong);
    } catch (const ui::Error& e) {
        FUZZ_CHECK(std::string_view(e.what()) == ui::kLineTooLong && expected.tooLong);
    }
    FUZZ_CHECK(sameLines(some, expectedSome));

    // Grouped (by the first byte, some lines in no group), the same lines in the same order, and
    // each group's lines in that order; a change of a grouped list leaves the list as it was.
    ui::Lines grouped;
    try {
        grouped.loadFromFile(name, nullptr, {}, &kByFirstByte);
        FUZZ_CHECK(!expected.tooLong);
    } catch (const ui::Error& e) {
        FUZZ_CHECK(std::string_view(e.what()) == ui::kLineTooLong && expected.tooLong);
    }
    FUZZ_CHECK(sameLines(grouped, expected.lines));
    for (int g = 0; g < kByFirstByte.groups; ++g) {
        std::vector<std::string> want, got;
        for (const std::string& line : expected.lines)
            if (firstByte(line) == g) want.push_back(line);
        grouped.forEachInGroup(g, [&](std::string_view line) { got.emplace_back(line); });
        FUZZ_CHECK(want == got);
    }
    ui::Lines changedGroup = grouped;
    changedGroup.append(parsed);
    changedGroup.truncate(expected.lines.size() + 1);
    FUZZ_CHECK(sameLines(grouped, expected.lines));
    FUZZ_CHECK(changedGroup.size() == std::min(2 * expected.lines.size(), expected.lines.size() + 1));

    // In runs, each starting wherever the cut falls: the lines of the runs the text holds, in
    // order, or "Line too long".
    for (std::size_t runs : {1, 2, 3, 7}) {
        std::vector<std::vector<std::string>> got(runs);
        try {
            const std::size_t kept = ui::readLineRuns(
                name, runs, [&](std::size_t run, std::string_view line) { got.at(run).emplace_back(line); }, 1);
            FUZZ_CHECK(!expected.tooLong && kept <= runs);
            std::vector<std::string> all;
            for (std::size_t k = 0; k < kept; ++k) all.insert(all.end(), got[k].begin(), got[k].end());
            FUZZ_CHECK(all == expected.lines);
        } catch (const ui::Error& e) {
            FUZZ_CHECK(std::string_view(e.what()) == ui::kLineTooLong && expected.tooLong);
        }
    }

    const std::string missing = fuzz::privateFolder().file("missing.txt");
    FUZZ_CHECK(raises(ui::cannotOpenFile(missing), [&] { loaded.loadFromFile(missing); }));
    FUZZ_CHECK(sameLines(loaded, expected.lines));

    // A copy shares the lines until one of them changes; the change stays in the copy.
    ui::Lines copy = loaded;
    copy.append(parsed);
    copy.add("added");
    FUZZ_CHECK(sameLines(loaded, expected.lines));
    FUZZ_CHECK(copy.size() == 2 * expected.lines.size() + 1);
    FUZZ_CHECK(copy[copy.size() - 1] == "added");
    return 0;
}
