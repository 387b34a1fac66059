// The chart library: the folder charts/ of the data folder, one chart file ("Hamburg.chf") and
// its midpoint data file ("Hamburg.mxf") a chart, named from the chart's name. The list is read
// from the files' header lines each time; nothing else is kept.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "almanac/chart_writer.h"
#include "library/chart_header.h"
#include "ui/lines.h"

namespace library {

struct LibraryChart {
    std::string base;    // the files' name without .chf / .mxf
    ChartHeader header;  // what the chart file's header lines say
    std::string folded;  // name, date, time and place folded for the filter
};

// A file name from a chart's name, as the chart dialog makes it.
using almanac::safeFileBase;

class ChartLibrary {
public:
    explicit ChartLibrary(std::string folder);
    const std::string& folder() const { return folder_; }

    // Reads the header lines of every chart file of the folder (a missing folder is an empty
    // library), sorted by name in any letter case.
    void reload();
    const std::vector<LibraryChart>& charts() const { return charts_; }

    // The charts whose name, date, time or place contain every word of the text, in any letter
    // case and with or without accents: their positions in charts().
    std::vector<std::size_t> filter(std::string_view text) const;

    std::string chartPath(const LibraryChart& chart) const;
    std::string midpointPath(const LibraryChart& chart) const;

    // Keeps a chart: its file and its midpoint data file under a name made from line 1, made
    // unique in the folder (the folder is made where missing). Both files or neither: a
    // failure raises ui::Error and leaves no file. Returns the base name used; the chart takes
    // its place in the list.
    std::string add(const ui::Lines& chart);
    // Deletes both files of a chart just added, for an import that cannot finish.
    void discard(const std::string& base);
    // Gives the chart a new name (line 1) and the files the name made from it. ui::Error for an
    // empty name or one of more than one line, or a file that cannot be written.
    void rename(std::size_t index, std::string_view newName);
    // Takes both files away: through toTrash where it moves a file to the desktop's trash
    // (returning false where there is none), else deleted. ui::Error when a file stays.
    void remove(std::size_t index, const std::function<bool(const std::string&)>& toTrash);

private:
    std::string uniqueBase(const std::string& wanted, const std::string& except = {}) const;

    std::string folder_;
    std::vector<LibraryChart> charts_;
};

}  // namespace library
