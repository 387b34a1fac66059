/*
 * Checks the keyword code without a window: which names may be read, how a selection fills a list,
 * how a theme line is put together and how a seed picks its keywords. Selection tests write small
 * files into a temporary folder and start from a list with a stale item, to see that old content
 * goes away. Draw tests use keywords of fixed length, so that the place of a character in the line
 * tells which list it came from. Failures are expected as ui::Error with an exact text.
 */
#include "keywords/keywords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

// Holds a folder named after the random seed and the running test, so that tests do not share
// files. It has to be made inside a test body, because outside one there is no current test info
// to take the name from.
class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("zeva_keywords_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name can be the same in a later run, so anything left from a run that was cut short
        // is removed first.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    // Missing parent folders are made on the way, so "data/Long.txt" works without further setup.
    // Binary mode keeps the line ends as given.
    std::string file(const std::string& name, const std::string& bytes) const {
        const fs::path p = path_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // Only builds the path and creates nothing, which suits a test that needs a missing file.
    std::string path(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

TEST(KeywordFileName, SafeNamesOnly) {
    struct Case {
        std::string text;
        bool safe;
    };
    // Exactly "." and ".." are refused, while "..." and the empty name pass. Backslashes and drive
    // prefixes count as unsafe on every system. The last text is built with its length of 5, or it
    // would end at the zero character and be just "Ma".
    const Case cases[] = {
        {"Mars", true},          {"mars", true},     {"Ma", true},
        {"", true},              {"...", true},      {"New Moon", true},
        {".", false},            {"..", false},      {"../Mars", false},
        {"sub/Mars", false},     {"/etc/x", false},  {"..\\Mars", false},
        {"C:\\zeva\\x", false},  {std::string("Ma\0rs", 5), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.safe, keywords::isSafeName(c.text)) << '"' << c.text << '"';
        // fileName() adds ".txt" to unsafe names too. It does no checking, so the result alone
        // does not say whether the file may be opened.
        EXPECT_EQ(c.text + ".txt", keywords::fileName(c.text));
    }
}

TEST(KeywordSelection, NoneGivesNothingButPlanet3Space) {
    ui::Lines items{"stale"};
    // Opening this path would throw, so returning normally shows that "None" touches no file.
    keywords::readSelection("None", false, "/nonexistent/None.txt", items);
    EXPECT_TRUE(items.empty());
    items = ui::Lines{"stale"};
    keywords::readSelection("None", true, "/nonexistent/None.txt", items);
    EXPECT_EQ(ui::Lines{" "}, items);
    // Only the exact text means no body.
    EXPECT_THROW(keywords::readSelection("none", true, "/nonexistent/none.txt", items), ui::Error);
    // The space from the call before is gone although reading failed: the list is emptied first,
    // and the Planet 3 flag adds no space for a body whose file cannot be read.
    EXPECT_TRUE(items.empty());
}

TEST(KeywordSelection, ReadsFileLinesWhole) {
    TempDir dir;
    // Outer spaces and the empty line are kept, and a lone "\r" ends a line just as "\r\n" does.
    // Reading stops at the 0x1A character, so "after" is dropped. The literal is split there
    // because "a" would count as a hexadecimal digit.
    const std::string path =
        dir.file("Mars.txt", std::string("  energy \r\n\r\nhot\rdrive\nlast\x1A" "after"));
    ui::Lines items{"stale"};
    keywords::readSelection("Mars", false, path, items);
    EXPECT_EQ((ui::Lines{"  energy ", "", "hot", "drive", "last"}), items);
}

TEST(KeywordSelection, FailuresLeaveWhatWasRead) {
    TempDir dir;
    dir.file("evil.txt", "secret\n");  // beside the data folder: must never be read
    const std::string data = dir.path("data");
    dir.file("data/Long.txt", "one\ntwo\n" + std::string(5000, 'x') + "\nthree\n");

    ui::Lines items{"stale"};
    try {
        keywords::readSelection("../evil", false, data + "/../evil.txt", items);
        FAIL() << "unsafe name was read";
    } catch (const ui::Error& e) {
        // The text is the same as for a missing file, so the user is not told that the file
        // exists.
        EXPECT_EQ("Cannot open file " + data + "/../evil.txt", std::string(e.what()));
    }
    EXPECT_TRUE(items.empty());

    items = ui::Lines{"stale"};
    try {
        keywords::readSelection("Sun", false, data + "/Sun.txt", items);
        FAIL() << "missing file was read";
    } catch (const ui::Error& e) {
        EXPECT_EQ("Cannot open file " + data + "/Sun.txt", std::string(e.what()));
    }
    EXPECT_TRUE(items.empty());

    try {
        keywords::readSelection("Long", false, data + "/Long.txt", items);
        FAIL() << "overlong line was read";
    } catch (const ui::Error& e) {
        EXPECT_EQ(ui::kLineTooLong, std::string(e.what()));
    }
    // The list was empty before the call, so these two lines come from the file itself. They stay,
    // and the line after the overlong one is never reached.
    EXPECT_EQ((ui::Lines{"one", "two"}), items);
}

TEST(ThemeLine, JoinsWithSpaceSpaceEquals) {
    struct Case {
        const char *kw1, *kw2, *kw3, *want;
    };
    // The separators are always written, even around empty keywords: three empty ones leave one
    // space and then " =", which is two spaces and "=".
    const Case cases[] = {
        {"energy", "love", "freedom", "energy love =freedom"},
        {" ", " ", " ", "    = "},     // all three at "None"
        {"drive", "", "x", "drive  =x"},  // an empty keyword: two spaces side by side
        {"", "", "", "  ="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, keywords::themeLine(c.kw1, c.kw2, c.kw3)) << c.want;
}

TEST(DrawTheme, EachKeywordFromItsOwnListAndSeedRepeats) {
    const ui::Lines l1{"a1", "a2"}, l2{"b1"}, l3{"c1", "c2", "c3"};
    for (unsigned seed = 0; seed < 50; ++seed) {
        const std::string line = keywords::drawTheme(l1, l2, l3, seed);
        // All the keywords have two characters, so any line has nine: 2, a space, 2, the two of "
        // =", and 2. Fixed places can then be checked: characters 2 to 7 must be " b1 =c", and
        // only the two digits depend on the seed.
        ASSERT_EQ(line.size(), std::string("a1 b1 =c1").size()) << line;
        EXPECT_EQ('a', line[0]) << line;
        EXPECT_EQ(" b1 =c", line.substr(2, 6)) << line;
        EXPECT_EQ(line, keywords::drawTheme(l1, l2, l3, seed)) << "seed " << seed;
    }
}

TEST(DrawTheme, UniformOverEveryItem) {
    // Every index, the last included, comes up about equally often over many seeds.
    const ui::Lines four{"w", "x", "y", "z"}, one{"-"};
    std::map<std::string, int> first, third;
    const int draws = 4000;
    for (int seed = 0; seed < draws; ++seed) {
        const std::string line = keywords::drawTheme(four, one, four, static_cast<unsigned>(seed));
        ++first[line.substr(0, 1)];
        ++third[line.substr(line.size() - 1)];
    }
    for (const auto* counts : {&first, &third}) {
        // Four different keys must have come up, so an index that is never drawn fails here before
        // the counts are looked at.
        ASSERT_EQ(4u, counts->size());
        for (const auto& [kw, n] : *counts) {
            // The expected count is 4000 / 4 = 1000 for an item, and anything from 851 to 1149
            // passes.
            EXPECT_GT(n, draws / 4 * 85 / 100) << kw;
            EXPECT_LT(n, draws / 4 * 115 / 100) << kw;
        }
    }
}

TEST(DrawTheme, EmptyListIsOutOfBounds) {
    const ui::Lines full{"k"}, empty;
    // The empty list takes each of the three places in turn, because a check on just one list
    // would let the others read past their end.
    const ui::Lines* lists[][3] = {
        {&empty, &full, &full}, {&full, &empty, &full}, {&full, &full, &empty}};
    for (const auto& l : lists) {
        try {
            keywords::drawTheme(*l[0], *l[1], *l[2], 7);
            // Records the failure and goes on, so the remaining places are still tried. FAIL()
            // would leave the test at once.
            ADD_FAILURE() << "drew from an empty list";
        } catch (const ui::Error& e) {
            EXPECT_EQ(ui::kIndexOutOfBounds, std::string(e.what()));
        }
    }
}

}  // namespace
