/*
 * Manages a folder in which a chart is a pair of files with the same base name, the chart itself
 * and its midpoints, along with a list of the charts in memory. The list is ordered by folded name
 * and then base name; reload builds it from the heads of the files, and add inserts into it at the
 * right place. Callers name a chart by its index in that list, and filter returns such indexes, so
 * they hold only until the next call that changes the list. Changes go to the disk first and reach
 * the list afterwards.
 */
#include "library/library.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "almanac/atlas.h"
#include "dial/midpoint_writer.h"
#include "ui/error.h"

namespace library {

namespace fs = std::filesystem;

namespace {

constexpr const char* kChart = ".chf";
constexpr const char* kMidpoints = ".mxf";

// The first three lines of a file, read from its first kilobyte: a library of thousands of
// charts opens without reading their bodies.
bool readHead(const std::string& path, std::string_view (&lines)[3], std::string& buffer) {
    // O_NONBLOCK keeps the open from hanging on a named pipe that happens to bear a chart's name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    buffer.resize(1024);
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    if (got < 0) return false;
    buffer.resize(static_cast<std::size_t>(got));
    std::string_view text = buffer;
    // The lines are views into buffer, so they are good only until it is next changed; reload
    // shares one buffer among its files and copies the lines into an entry before reading on.
    // Lines the file does not have come out empty.
    for (std::string_view& line : lines) {
        const std::size_t end = text.find_first_of("\r\n");
        line = text.substr(0, std::min(end, ui::Lines::kMaxLineLength));
        if (end == std::string_view::npos) {
            text = {};
            continue;
        }
        // CR LF counts as one line end; otherwise the LF would yield an extra empty line and shift
        // the header.
        text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
    }
    return true;
}

bool oneLine(std::string_view name) {
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Without the cast, the bytes of UTF-8 letters would be negative where char is signed and
        // be refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

static LibraryChart entryFor(std::string base, std::string_view line1, std::string_view line2,
                      std::string_view line3) {
    LibraryChart chart;
    chart.base = std::move(base);
    chart.header = readHeader(line1, line2, line3);
    // The text filter searches. Its words hold no blanks, so the " | " between the fields keeps a
    // word from matching across two of them.
    chart.folded = almanac::foldForSearch(chart.header.name + " | " + headerDate(chart.header) +
                                          " " + headerTime(chart.header) + " | " +
                                          chart.header.place);
    return chart;
}

static std::string sortKey(const LibraryChart& chart) {
    // \x01 sorts below the blank and the letters, so a name comes before longer names that begin
    // with it. The base name settles the order of charts with equal names.
    return almanac::foldForSearch(chart.header.name) + '\x01' + chart.base;
}

ChartLibrary::ChartLibrary(std::string folder) : folder_(std::move(folder)) {}

// A folder that cannot be opened leaves the list empty, and a file that cannot be read is left
// out; neither raises an error.
void ChartLibrary::reload() {
    charts_.clear();
    std::error_code error;
    fs::directory_iterator it(folder_, error);
    if (error) return;
    std::string buffer;
    for (const fs::directory_entry& entry : it) {
        const fs::path& path = entry.path();
        if (path.extension() != kChart) continue;
        std::string_view lines[3];
        if (!readHead(path.string(), lines, buffer)) continue;
        charts_.push_back(entryFor(path.stem().string(), lines[0], lines[1], lines[2]));
    }
    // The keys are made once per chart and sorted with their indexes, instead of being folded anew
    // at every comparison.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(charts_.size());
    for (std::size_t i = 0; i < charts_.size(); ++i)
        keys.emplace_back(sortKey(charts_[i]), i);
    std::sort(keys.begin(), keys.end());
    std::vector<LibraryChart> sorted;
    sorted.reserve(charts_.size());
    for (const auto& key : keys) sorted.push_back(std::move(charts_[key.second]));
    charts_ = std::move(sorted);
}

// A chart is found when each word occurs somewhere in its folded text, in any order and also
// inside longer words. A text without words finds every chart, as all_of is true for an empty
// list.
std::vector<std::size_t> ChartLibrary::filter(std::string_view text) const {
    const std::string folded = almanac::foldForSearch(text);
    std::vector<std::string> words;
    for (std::size_t start = 0; start < folded.size();) {
        std::size_t end = folded.find(' ', start);
        if (end == std::string::npos) end = folded.size();
        if (end > start) words.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::size_t> found;
    found.reserve(charts_.size());
    for (std::size_t i = 0; i < charts_.size(); ++i) {
        const std::string& hay = charts_[i].folded;
        if (std::all_of(words.begin(), words.end(),
                        [&](const std::string& w) { return hay.find(w) != std::string::npos; }))
            found.push_back(i);
    }
    return found;
}

std::string ChartLibrary::chartPath(const LibraryChart& chart) const {
    return (fs::path(folder_) / (chart.base + kChart)).string();
}

std::string ChartLibrary::midpointPath(const LibraryChart& chart) const {
    return (fs::path(folder_) / (chart.base + kMidpoints)).string();
}

// Tries "Anna", "Anna (2)", "Anna (3)" and so on until neither file of the pair exists, so a
// midpoint file left without its chart is not overwritten either. The base in except counts as
// free: renaming "Anna (2)" to "Anna" while another "Anna" exists ends at "Anna (2)" again.
std::string ChartLibrary::uniqueBase(const std::string& wanted, const std::string& except) const {
    for (int n = 1;; ++n) {
        const std::string base = n == 1 ? wanted : wanted + " (" + std::to_string(n) + ")";
        if (base == except) return base;
        std::error_code error;
        const bool taken = fs::exists(fs::path(folder_) / (base + kChart), error) ||
                           fs::exists(fs::path(folder_) / (base + kMidpoints), error);
        if (!taken) return base;
    }
}

std::string ChartLibrary::add(const ui::Lines& chart) {
    // The midpoints first: a chart too short for them raises before any file is written.
    const ui::Lines midpoints = dial::writeMidpoints(chart);
    std::error_code error;
    fs::create_directories(folder_, error);
    const std::string base = uniqueBase(safeFileBase(trimmed(chart.empty() ? "" : chart[0])));
    const std::string chartFile = (fs::path(folder_) / (base + kChart)).string();
    const std::string midpointFile = (fs::path(folder_) / (base + kMidpoints)).string();
    ui::saveTogether({{&chart, chartFile}, {&midpoints, midpointFile}});
    // Into the list in its place, without reading the folder again (an import adds thousands).
    LibraryChart entry = entryFor(base, chart.size() > 0 ? chart[0] : "",
                                  chart.size() > 1 ? chart[1] : "", chart.size() > 2 ? chart[2] : "");
    const std::string key = sortKey(entry);
    // The search relies on charts_ being in sortKey order, the same order reload gives it. Since
    // the files are saved before this, a save that raises leaves the list as it was.
    auto at = std::lower_bound(charts_.begin(), charts_.end(), key,
                               [](const LibraryChart& c, const std::string& k) { return sortKey(c) < k; });
    charts_.insert(at, std::move(entry));
    return base;
}

// Takes back an added chart by its base name, as indexes shift with each insertion. Files already
// gone are no error, and erasing keeps the order of the rest, so no reload is needed.
void ChartLibrary::discard(const std::string& base) {
    std::error_code error;
    fs::remove(fs::path(folder_) / (base + kChart), error);
    fs::remove(fs::path(folder_) / (base + kMidpoints), error);
    charts_.erase(std::remove_if(charts_.begin(), charts_.end(),
                                 [&](const LibraryChart& c) { return c.base == base; }),
                  charts_.end());
}

void ChartLibrary::rename(std::size_t index, std::string_view newName) {
    if (index >= charts_.size()) throw ui::Error(ui::kIndexOutOfBounds);
    const std::string name = trimmed(newName);
    if (name.empty() || !oneLine(name))
        throw ui::Error("A chart's name is one line of text, not empty.");
    const LibraryChart old = charts_[index];
    ui::Lines chart;
    chart.loadFromFile(chartPath(old));
    std::vector<std::string> items = chart.items();
    // An empty file still gets a first line to hold the name.
    if (items.empty()) items.emplace_back();
    items[0] = name;
    const ui::Lines renamed(items);

    const std::string base = uniqueBase(safeFileBase(name), old.base);
    // With the base unchanged only the chart's first line differs, and the midpoint file already
    // has the right name.
    if (base == old.base) {
        renamed.saveToFile(chartPath(old));
    } else {
        LibraryChart now = old;
        now.base = base;
        // The new chart is written first and the old one removed last, so a failure in between
        // does not cost the chart.
        renamed.saveToFile(chartPath(now));
        std::error_code error;
        fs::rename(midpointPath(old), midpointPath(now), error);
        // A chart without a midpoint file also makes the rename fail, but that is no reason to
        // stop. If the file is there and could not be moved, the new chart is removed again and
        // the old pair stays.
        if (error && fs::exists(midpointPath(old))) {
            fs::remove(chartPath(now), error);
            throw ui::Error(ui::cannotCreateFile(midpointPath(now)));
        }
        fs::remove(chartPath(old), error);
    }
    reload();
}

void ChartLibrary::remove(std::size_t index,
                          const std::function<bool(const std::string&)>& toTrash) {
    if (index >= charts_.size()) throw ui::Error(ui::kIndexOutOfBounds);
    const LibraryChart chart = charts_[index];
    for (const std::string& path : {chartPath(chart), midpointPath(chart)}) {
        std::error_code error;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // present and gets deleted.
        if (!fs::exists(fs::symlink_status(path, error))) continue;
        // Without a toTrash, or when it returns false, the file is deleted outright.
        if (!(toTrash && toTrash(path))) fs::remove(path, error);
        // Success is judged by the file being gone, not by what toTrash or remove reported. The
        // reload comes before the throw because the chart may already be deleted when its midpoint
        // file resists, and the list must show that.
        if (fs::exists(fs::symlink_status(path, error))) {
            reload();
            throw ui::Error("Cannot delete file " + path);
        }
    }
    reload();
}

}  // namespace library
