// How a chosen file name tells its kind: a chart file's name contains "CHF", a progressed chart
// file's "PRG". Only the file's own name is looked at, not the folders it lies in (a midpoint
// file in ~/prgdata/ stays a midpoint file), and letter case is not looked at, since names on
// Linux are usually in small letters.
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

// The name after its last folder separator ("/"; on Windows also "\").
inline std::string_view baseName(std::string_view path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\");
#else
    const std::size_t slash = path.find_last_of('/');
#endif
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

inline bool isChartFileName(std::string_view name) {
    return containsIgnoringCase(baseName(name), "CHF");
}
inline bool isProgressedFileName(std::string_view name) {
    return containsIgnoringCase(baseName(name), "PRG");
}

}  // namespace dial
