// zeva-batch: the harmonic listing and the midpoint file writer as a command for scripts.
#pragma once

#include <iosfwd>

namespace batch {

// Runs one subcommand ("listing", "midpoints") on argv[1..]; argv[0] is the program name.
// Lines go to out, each ended by "\n"; messages go to err. Returns the exit status: 0 done,
// 1 a file or listing failure (the lines written before it are kept), 2 a usage error.
int runBatch(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace batch
