// The astrological exchange format (AAF) that most programs of the field read and write: a
// text of records, each opened by a line "#A93:" (name, first name, sex, date, time, place,
// country) and followed by other chunks, among them "#B93:" (Julian day in UT, latitude,
// longitude, zone, summer time) and "#ZNAM:" (the zone's abbreviation). Unknown fields are
// "*"; where both the local time and the Julian day are given, the Julian day wins.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "almanac/atlas.h"
#include "library/chart_header.h"
#include "library/library.h"
#include "ui/lines.h"

namespace library {

// An entry that could not be read or written, and why.
struct AafProblem {
    int line = 0;       // the entry's first line in the file (1 based); 0 when exporting
    std::string entry;  // its #A93 line, or the chart's name
    std::string reason;
};

struct AafCharts {
    std::vector<ui::Lines> charts;  // the chart files of the entries read
    std::vector<AafProblem> problems;
};

// Computes the chart file of every record of the text. A record without coordinates takes
// those of the atlas's town of its place, and its zone with it; a record without a Julian day
// takes its offset from the zone.
AafCharts readAaf(std::string_view text, const almanac::Atlas& atlas);

struct AafText {
    std::string text;  // the records, lines ended by CR LF
    std::vector<AafProblem> problems;  // charts whose header lines do not tell their moment
    int written = 0;
};
// The records of the charts, from their header lines.
AafText writeAaf(const std::vector<ChartHeader>& charts);

// The text of an exchange file: a regular file of at most 64 MiB, else ui::Error
// ("Cannot open file", "File too large").
std::string readExchangeFile(const std::string& name);

// Keeps every chart in the library, or none: a chart that cannot be written takes back those
// written before it and raises ui::Error. Returns their base names.
std::vector<std::string> addAll(ChartLibrary& library, const std::vector<ui::Lines>& charts);

}  // namespace library
