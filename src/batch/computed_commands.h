// zeva-batch commands that print the charts a dial takes as its second and third charts: the
// transits of a moment and the progressed chart of a natal chart for a date.
#pragma once

#include <iosfwd>

namespace batch {

// Print the chart file on out. A bad moment, zone, place, date or method is a usage error
// (exit 2), as is a moment the ephemeris lacks; a natal chart that cannot be read, is no
// chart, does not give its moment of birth or was born after the date is said on err (exit 1).
int transitsCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
int progressedCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace batch
