// zeva-batch formulas: the formula window's commands on a natal and a transit chart.
#pragma once

#include <iosfwd>

namespace batch {

// formulas --natal CHF [--transit CHF] [--data-dir DIR] (--list | --at P | --hits all | --hits N)
// prints the lines the command writes to the memo. The transit chart, read by --hits alone,
// is by default n.chf of the data folder. A chart that cannot be read, or that lacks a line the
// command reads, prints what was written before, the message on err, and returns 1.
int formulasCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace batch
