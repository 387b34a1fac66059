// zeva-batch commands over daily positions and event files: the date search, the event
// checks and the event day, the trees and the dense point. Each prints the lines the command
// writes to the scratch pad; a message box it shows goes to standard error.
#pragma once

#include <iosfwd>

namespace batch {

int datesCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
int eventsCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
int treeCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
int denseCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace batch
