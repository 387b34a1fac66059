// Keyword files and the draw. The input:
//
//   line 1:      the seed of the draw (a whole number)
//   lines 2 to 4: the texts of the three selectors, as the user may type them
//   then:        the keyword files those texts name, separated by NULs (a file left out is
//                not written)
//
// The files are written into a private folder, and each selector is read as the keyword window
// reads it. A text that could name a file outside the folder must be refused with "Cannot open
// file" before anything is opened (it is handed a path that does exist, so that an open would
// show); any other text must give the lines of its file, or "Cannot open file" when there is
// none. A draw from three lists must take an item of each, and refuse an empty list.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "keywords/keywords.h"
#include "ui/lines.h"

namespace {

// What the fuzzer itself takes for a name inside the folder: no separator and no NUL, which
// would cut the name short, and not the folder itself or its parent.
bool staysInFolder(std::string_view text) {
    return text != "." && text != ".." &&
           text.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::PrivateFolder& folder = fuzz::privateFolder();
    std::string_view input = fuzz::text(data, size);
    const unsigned seed = static_cast<unsigned>(std::strtoul(std::string(fuzz::takeLine(input)).c_str(), nullptr, 10));
    std::string_view texts[3];
    for (std::string_view& text : texts) text = fuzz::takeLine(input);
    const auto files = fuzz::splitParts(input, 3);

    // A file that exists, handed with a text that must not be opened.
    const std::string decoy = folder.file("decoy.txt");
    FUZZ_CHECK(fuzz::writeFile(decoy, "decoy\r\n"));
    // The files of the texts that stay in the folder; a later text of the same name wins.
    std::map<std::string, std::string_view> written;
    for (std::size_t k = 0; k < 3 && k < files.size(); ++k) {
        if (!staysInFolder(texts[k]) || texts[k] == keywords::kNone) continue;
        const std::string path = folder.file(keywords::fileName(texts[k]));
        if (fuzz::writeFile(path, files[k])) written[path] = files[k];
    }

    ui::Lines lists[3];
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string_view text = texts[k];
        const bool planet3 = k == 2;
        const bool safe = keywords::isSafeName(text);
        FUZZ_CHECK(!safe || staysInFolder(text));
        const std::string path = safe ? folder.file(keywords::fileName(text)) : decoy;
        lists[k] = ui::Lines{"left from before"};
        std::string message;
        try {
            keywords::readSelection(text, planet3, path, lists[k]);
        } catch (const ui::Error& e) {
            message = e.what();
        }
        if (text == keywords::kNone) {
            FUZZ_CHECK(message.empty());
            FUZZ_CHECK(planet3 ? lists[k] == ui::Lines{" "} : lists[k].empty());
        } else if (const auto it = written.find(path); safe && it != written.end()) {
            FUZZ_CHECK(message.empty() || message == ui::kLineTooLong);
            FUZZ_CHECK(lists[k] == ui::Lines::parse(it->second));
        } else {
            FUZZ_CHECK(message == ui::cannotOpenFile(path));
            FUZZ_CHECK(lists[k].empty());
        }
    }

    const std::array<std::size_t, 3> sizes = {lists[0].size(), lists[1].size(), lists[2].size()};
    const bool someEmpty = sizes[0] == 0 || sizes[1] == 0 || sizes[2] == 0;
    try {
        const std::array<std::size_t, 3> drawn = keywords::drawIndices(sizes, seed);
        FUZZ_CHECK(!someEmpty);
        for (std::size_t k = 0; k < 3; ++k) FUZZ_CHECK(drawn[k] < sizes[k]);
        FUZZ_CHECK(keywords::drawIndices(sizes, seed) == drawn);
        const std::string theme = keywords::drawTheme(lists[0], lists[1], lists[2], seed);
        FUZZ_CHECK(theme == keywords::themeLine(lists[0][drawn[0]], lists[1][drawn[1]],
                                                lists[2][drawn[2]]));
    } catch (const ui::Error& e) {
        FUZZ_CHECK(someEmpty && std::string_view(e.what()) == ui::kIndexOutOfBounds);
    }

    for (const auto& [path, text] : written) std::remove(path.c_str());
    return 0;
}
