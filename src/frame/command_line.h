// zeva's own command line: the help and the version, answered without a display, and the
// data folder, taken as the system's bytes so that a folder whose name is not UTF-8 is the
// folder given.
#pragma once

#include <string>

namespace frame {

struct StartOptions {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    std::string dataDir;  // absolute, the system's bytes; empty for the system's data folder
    std::string message;  // why the line is refused
};

// Help (-h, -?, --help, --help-all) or Version (-v, --version) where the line asks for either,
// wherever it stands; else Run. Needs no application object.
StartOptions::Action helpOrVersion(int argc, char** argv);

// The line after the toolkit has taken its own options out of it: --data-dir DIR (or
// --data-dir=DIR), at most once, and nothing else.
StartOptions readStartOptions(int argc, char** argv);

// What --help and --version print.
const char* helpText();
std::string versionText();

}  // namespace frame
