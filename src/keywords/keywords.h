// The keyword generator without a window: which file a selector's text names, the items a
// selector's list gets, and the draw of one theme line from three keyword lists.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "ui/lines.h"

namespace keywords {

// The selector text that stands for no body.
inline constexpr std::string_view kNone = "None";

// The 14 items of every body selector, "None" first.
const std::array<std::string_view, 14>& selectorItems();

// The bare name of the keyword file for a selector's text: the text, then ".txt".
std::string fileName(std::string_view text);

// Whether a selector's text may be turned into a file of the data folder: not when it holds a
// path separator ('/' or '\\') or a NUL, nor when it is "." or "..", so that typing into a
// selector never reaches a file outside the folder.
bool isSafeName(std::string_view text);

// Fills `items` for a selector showing `text`, `path` being the keyword file the text names:
// nothing for "None" (Planet 3 gets a single " " instead), else the lines of the file. A file
// that cannot be opened, or a text that is not safe, raises "Cannot open file PATH" with the
// list empty; "Line too long" leaves the lines before it in the list.
void readSelection(std::string_view text, bool planet3, const std::string& path, ui::Lines& items);

// The theme line: kw1, a space, kw2, a space, "=", kw3.
std::string themeLine(std::string_view kw1, std::string_view kw2, std::string_view kw3);

// The indices of one draw from three lists of the given sizes, in turn and uniformly, with a
// generator seeded by `seed`. An empty list raises "List index out of bounds".
std::array<std::size_t, 3> drawIndices(const std::array<std::size_t, 3>& sizes, unsigned seed);

// One keyword drawn from each list in turn, uniformly, with a generator seeded by `seed`, and
// joined into the theme line. An empty list raises "List index out of bounds".
std::string drawTheme(const ui::Lines& list1, const ui::Lines& list2, const ui::Lines& list3,
                      unsigned seed);

}  // namespace keywords
