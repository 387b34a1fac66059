// Where a zeva-batch command's lines go: standard output as they come, or with --output FILE
// a file written all or nothing through the program's save.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace batch {

// The arguments of a command without its --output FILE (accepted anywhere after the command
// name), and the file named. --output twice or without a name is a usage error.
struct OutputChoice {
    std::vector<char*> args;  // argv without the option, for the command's own parsing
    std::optional<std::string> file;
};
OutputChoice takeOutputOption(int argc, char** argv);

// Runs a command on its arguments. Without a file its lines go to out, the run stopping at the
// first failed write ("cannot write to standard output", exit 1). With a file they are gathered
// and, when the command succeeded, saved in one go: the old file is replaced whole or, on any
// failure (of the command or of the save), kept as it was; a failed save says why and exits 1.
using Run = int (*)(int, char**, std::ostream&, std::ostream&);
int runWithOutput(Run run, const OutputChoice& choice, std::ostream& out, std::ostream& err);

}  // namespace batch
