// How a chosen file name tells its kind: a chart file's name contains "CHF", a progressed chart
// file's "PRG". Letter case is not looked at, since names on Linux are usually in small letters.
#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace dial {

inline bool containsIgnoringCase(std::string_view name, std::string_view word) {
    auto equal = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) ==
               std::toupper(static_cast<unsigned char>(b));
    };
    return !word.empty() &&
           std::search(name.begin(), name.end(), word.begin(), word.end(), equal) != name.end();
}

inline bool isChartFileName(std::string_view name) { return containsIgnoringCase(name, "CHF"); }
inline bool isProgressedFileName(std::string_view name) {
    return containsIgnoringCase(name, "PRG");
}

}  // namespace dial
