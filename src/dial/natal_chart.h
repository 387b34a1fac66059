// The natal chart of a midpoint data file: the chart file of the same name beside it
// ("natal.mxf" and "natal.chf"), from which the midpoints were made.
#pragma once

#include <string>

namespace dial {

// The chart file beside a midpoint file (its name with the extension ".chf", or ".CHF"), where
// that is a regular file; else empty.
std::string chartBeside(const std::string& midpointFile);

}  // namespace dial
