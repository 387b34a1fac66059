// Deterministic data files for the benchmarks, written into a temporary folder that is removed
// when the program ends.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dial/midpoint_writer.h"

namespace bench {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zeva-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A fixed pseudo-random sequence, so that every run lists the same file.
class Sequence {
public:
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    std::uint32_t below(std::uint32_t n) { return next() % n; }

private:
    std::uint64_t state_ = 20240601;
};

inline const char* const kAbbreviations[] = {"Su", "Mo", "Me", "Ve", "Ma", "Ju", "Sa",
                                             "Ur", "Ne", "Pl", "No", "As", "Mc"};
inline const char* const kNames[] = {"Sun", "Moon", "Mercury", "Venus", "Mars", "Jupiter",
                                     "Saturn", "Uranus", "Neptune", "Pluto", "Node", "Asc",
                                     "Midheaven"};

inline std::string padded(std::string text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// A midpoint file of `lines` lines: about three in four are midpoint lines at positions spread
// over the circle, the others aspect lines, in the layout the midpoint writer uses. Lines end
// in CR LF.
inline void writeMidpointFile(const std::string& name, int lines) {
    Sequence random;
    std::ofstream out(name, std::ios::binary);
    for (int written = 0; written < lines; ++written) {
        const double position = random.below(360 * 60) / 60.0;
        const std::uint32_t a = random.below(13), b = random.below(13);
        if (written == 0 || random.below(4) != 0) {
            out << kAbbreviations[a] << kAbbreviations[b] << ": " << dial::formatPosition(position)
                << ' ' << padded(kNames[a], 22) << kNames[b] << "\r\n";
        } else {
            out << "Midpoint       " << dial::formatPosition(position) << padded(" Con", 14)
                << kNames[b] << "\r\n";
        }
    }
}

// A chart file of 14 lines with the bodies spread over the circle.
inline void writeChartFile(const std::string& name, int seed) {
    std::ofstream out(name, std::ios::binary);
    out << "Chart\r\nfor the benchmark\r\n\r\n";
    const char* fourLetter[] = {"Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi",
                                "Satu", "Uran", "Nept", "Plut", "Node"};
    for (int body = 0; body < 11; ++body) {
        const double position = std::fmod(seed + body * 33.7, 360.0);
        out << fourLetter[body] << ": " << dial::formatPosition(position);
        if (body == 0 || body == 9)
            out << std::string(52, ' ') << (body == 0 ? "Asc :" : "Mc  :") << ' '
                << dial::formatPosition(position + 90);
        out << "\r\n";
    }
}

// Resident memory of this process in kB, from /proc: the peak (VmHWM) or now (VmRSS). Writing
// 5 to /proc/self/clear_refs starts the peak afresh at the present size.
inline long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == field) {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

}  // namespace bench
