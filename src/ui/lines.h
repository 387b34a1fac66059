// Lines: the list of text lines that holds every data file and list of the program (no Qt).
// Text is kept as bytes; positions are byte positions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/error.h"

namespace ui {

class Lines {
public:
    // Longest line kept; the rest of a longer line is dropped.
    static constexpr std::size_t kMaxLineLength = 255;
    // A line longer than this (without its line end) stops the reading with "Line too long".
    static constexpr std::size_t kReadBuffer = 4096;

    Lines() = default;
    Lines(std::initializer_list<std::string> items) : items_(items) {}
    explicit Lines(std::vector<std::string> items) : items_(std::move(items)) {}

    std::size_t size() const { return items_.size(); }
    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }

    // Checked access: an index outside 0..size()-1 raises "List index out of bounds".
    const std::string& at(long long index) const;
    std::string& at(long long index);
    // Unchecked access, for loops that already know the bound.
    const std::string& operator[](std::size_t i) const { return items_[i]; }

    void add(std::string line) { items_.push_back(std::move(line)); }
    void clear() { items_.clear(); }
    void append(const Lines& other);

    // Reads a file: lines end at CR LF, LF or CR; a NUL or Ctrl-Z ends the text; a line keeps
    // its first 255 bytes. A file that cannot be opened raises "Cannot open file NAME" and the
    // list keeps what it held. A line longer than the read buffer raises "Line too long"; the
    // list then holds the lines before it.
    void loadFromFile(const std::string& name);
    // The same rules on text already in memory.
    static Lines parse(std::string_view text, bool* tooLong = nullptr);

    // Writes one line per item, each ended by CR LF. The text goes to a temporary file in the
    // same folder that is renamed over the target, so a failed save leaves an old file intact.
    // Failure raises "Cannot create file NAME".
    void saveToFile(const std::string& name) const;

    const std::vector<std::string>& items() const { return items_; }
    std::vector<std::string>& items() { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    bool operator==(const Lines& other) const = default;

private:
    std::vector<std::string> items_;
};

// Characters a to b (1-based, inclusive) of a line; those that exist, possibly none.
std::string_view chars(std::string_view line, std::size_t a, std::size_t b);
// Whether character n (1-based) of the line is c; false past the end.
inline bool charIs(std::string_view line, std::size_t n, char c) {
    return n >= 1 && n <= line.size() && line[n - 1] == c;
}
// Substring test with case respected; an empty text is contained in no line.
inline bool contains(std::string_view line, std::string_view text) {
    return !text.empty() && line.find(text) != std::string_view::npos;
}

}  // namespace ui
