// zeva-batch import and export: the chart library of the data folder and the exchange format.
#pragma once

#include <iosfwd>

namespace batch {

// import FILE [--data-dir DIR] keeps the charts of an exchange file in the library, prints how
// many, and names on err each entry it could not read and why (then returns 1).
int importCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
// export [--out FILE] [--search TEXT] [--data-dir DIR] prints the library's charts (those the
// search finds) as an exchange file, or writes it to FILE whole; charts whose header lines do
// not tell their moment are named on err (then returns 1).
int exportCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace batch
