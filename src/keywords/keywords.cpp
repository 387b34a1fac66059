#include "keywords/keywords.h"

#include <random>

namespace keywords {

const std::array<std::string_view, 14>& selectorItems() {
    static constexpr std::array<std::string_view, 14> items = {
        "None", "Sun",     "Moon",   "Mercury", "Venus", "Mars", "Jupiter",
        "Saturn", "Uranus", "Neptune", "Pluto",   "Node",  "Asc",  "Mid"};
    return items;
}

std::string fileName(std::string_view text) {
    std::string name(text);
    name += ".txt";
    return name;
}

bool isSafeName(std::string_view text) {
    if (text == "." || text == "..") return false;
    return text.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void readSelection(std::string_view text, bool planet3, const std::string& path, ui::Lines& items) {
    items.clear();
    if (text == kNone) {
        if (planet3) items.add(" ");
        return;
    }
    if (!isSafeName(text)) throw ui::Error(ui::cannotOpenFile(path));
    items.loadFromFile(path);
}

std::string themeLine(std::string_view kw1, std::string_view kw2, std::string_view kw3) {
    std::string line;
    line.reserve(kw1.size() + kw2.size() + kw3.size() + 3);
    line.append(kw1).append(" ").append(kw2).append(" =").append(kw3);
    return line;
}

std::array<std::size_t, 3> drawIndices(const std::array<std::size_t, 3>& sizes, unsigned seed) {
    std::mt19937 engine(seed);
    std::array<std::size_t, 3> drawn{};
    // Drawn one after the other, as the line reads: kw1 first, kw3 last.
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        if (sizes[k] == 0) throw ui::Error(ui::kIndexOutOfBounds);
        drawn[k] = std::uniform_int_distribution<std::size_t>(0, sizes[k] - 1)(engine);
    }
    return drawn;
}

std::string drawTheme(const ui::Lines& list1, const ui::Lines& list2, const ui::Lines& list3,
                      unsigned seed) {
    const auto drawn = drawIndices({list1.size(), list2.size(), list3.size()}, seed);
    return themeLine(list1[drawn[0]], list2[drawn[1]], list3[drawn[2]]);
}

}  // namespace keywords
