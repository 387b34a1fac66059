// The rule a zone's data file ends with (a POSIX TZ string such as "CET-1CEST,M3.5.0,M10.5.0/3"),
// which governs every moment after the data's last listed change of clocks: the system's data
// lists changes up to 2037 only.
#pragma once

#include <optional>
#include <string>

namespace almanac {

// Plain C++17, since this unit is built as such.
struct TailOffsets {
    int kind = 0;  // 0 one offset, 1 skipped, 2 repeated (as LocalOffsets::Kind)
    int firstSeconds = 0, secondSeconds = 0;
    int firstSave = 0, secondSave = 0;  // summer time, in seconds
    std::string firstAbbreviation, secondAbbreviation;
};

// The offsets of the rule at a local moment in seconds since 1970-01-01 (local), or none when
// the rule cannot be read.
std::optional<TailOffsets> tailOffsets(const std::string& rule, long long localSeconds);

}  // namespace almanac
