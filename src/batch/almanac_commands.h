// zeva-batch commands that compute their files from the ephemeris: daily positions, new and
// full moons, aspects, and a chart.
#pragma once

#include <iosfwd>

namespace batch {

// Each runs on argv[2..] and prints the file on out. A bad date, time, zone, place or body list
// is a usage error (exit 2); a moment the ephemeris lacks is one too, said on err.
int ephemerisCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
int lunationsCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
int aspectsCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
int chartCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace batch
