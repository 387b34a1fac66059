// The options by which the commands that compute a chart take its place and zone: --place (a
// town of the atlas, or LAT,LON), --lat and --lon, --zone (a time zone such as Europe/Berlin,
// an offset from UT such as +01:00, or UT) and --pick for a local time the clocks skipped or
// repeated; also --node.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "almanac/chart_writer.h"
#include "almanac/sky.h"
#include "batch/batch_options.h"

namespace batch {

// A fixed offset ("+01:00", "UT") in minutes; none for the name of a time zone. Anything else
// is a usage error naming --zone.
std::optional<int> fixedZone(const std::string& text);

// Gives the request, whose local date and time are set, its place and its zone's offset at that
// moment. --place names a town (the atlas's best match gives latitude, longitude and zone, each
// of which --lat, --lon and --zone override; a note on err names the town chosen) or gives
// LAT,LON (then --lat and --lon are refused). A skipped or repeated local time takes the offset
// --pick names. Anything wrong is a usage error.
void readPlaceAndZone(const Options& options, almanac::ChartRequest& request, std::ostream& err);

// --node mean (the default) or --node true.
almanac::NodeKind readNode(const Options& options);

}  // namespace batch
