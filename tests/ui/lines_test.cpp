#include "ui/lines.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ui {
namespace {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "zeva-lines-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void writeBytes(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

std::string readBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string show(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127) out += static_cast<char>(c);
        else out += "\\x" + std::to_string(c);
    }
    return out;
}

TEST(LinesParse, LineEndsAndTextEnds) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        Lines want;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\r\nb", {"a", "", "b"}},   // CR alone, then CR LF
        {"a\n\rb", {"a", "", "b"}},     // LF then CR are two line ends
        {"\n", {""}},
        {"a\n\n", {"a", ""}},
        {"  a \t\n", {"  a \t"}},        // blanks are kept
        {"a\nb\0c\nd"s, {"a", "b"}},     // NUL ends the text, also inside a line
        {"a\n\0b"s, {"a"}},
        {"a\x1a\nb", {"a"}},            // Ctrl-Z likewise
        {"\x1a", {}},
        {"caf\xc3\xa9\n\xff", {"caf\xc3\xa9", "\xff"}},  // bytes kept as they are
    };
    for (const Case& c : cases) {
        bool tooLong = true;
        EXPECT_EQ(c.want, Lines::parse(c.text, &tooLong)) << show(c.text);
        EXPECT_FALSE(tooLong) << show(c.text);
    }
}

TEST(LinesParse, LongLines) {
    const std::string x255(255, 'x');
    struct Case {
        std::string text;
        Lines want;
        bool tooLong;
    } cases[] = {
        {x255 + "\r\n", {x255}, false},
        {x255 + "yz\r\nb", {x255, "b"}, false},
        {std::string(4096, 'x') + "\nb", {x255, "b"}, false},       // fits the buffer exactly
        {std::string(4096, 'x'), {x255}, false},
        {"a\n" + std::string(4097, 'x') + "\nb", {"a"}, true},    // stops at the long line
        {"a\r\n" + std::string(5000, 'x'), {"a"}, true},
    };
    for (const Case& c : cases) {
        bool tooLong = false;
        EXPECT_EQ(c.want, Lines::parse(c.text, &tooLong)) << c.text.size();
        EXPECT_EQ(c.tooLong, tooLong) << c.text.size();
    }
}

TEST(LinesFile, LoadFailuresKeepOrReportTheList) {
    TempDir dir;
    Lines lines{"old"};
    const std::string missing = dir.file("missing.mxf");
    try {
        lines.loadFromFile(missing);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ("Cannot open file " + missing, e.what());
    }
    EXPECT_EQ(Lines{"old"}, lines);

    try {
        lines.loadFromFile(dir.path().string());
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ("Cannot open file " + dir.path().string(), e.what());
    }
    EXPECT_EQ(Lines{"old"}, lines);

    const std::string longLine = dir.file("long.mxf");
    writeBytes(longLine, "one\r\ntwo\r\n" + std::string(4097, 'x') + "\r\nthree\r\n");
    try {
        lines.loadFromFile(longLine);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ("Line too long", e.what());
    }
    EXPECT_EQ((Lines{"one", "two"}), lines);
}

// A file is read in pieces; what stands across the border of two pieces (a CR LF, a long line,
// a line cut at 255, a NUL) must read as it does from one text in memory.
TEST(LinesFile, LoadReadsAsParseAcrossReadPieces) {
    using namespace std::string_literals;
    TempDir dir;
    const std::string name = dir.file("big.mxf");
    for (std::size_t border : {std::size_t{1} << 16, std::size_t{1} << 17}) {
        for (const std::string& end : {"\r\n"s, "\r"s, "\n"s, "\n\r"s}) {
            for (long shift = -3; shift <= 2; ++shift) {
                for (const std::string& tail : {""s, "\0after"s, std::string(5000, 'y')}) {
                    // Lines of 300 bytes, the first one adjusted so that a line end falls at
                    // `shift` from the border.
                    std::string text;
                    const std::size_t first = 300 + (border + shift) % 300;
                    text += std::string(first - end.size(), 'a') + end;
                    while (text.size() < border + 2000)
                        text += std::string(300 - end.size(), 'b') + end;
                    text.insert(border - 1, tail);
                    writeBytes(name, text);

                    bool tooLong = false;
                    const Lines want = Lines::parse(text, &tooLong);
                    Lines got;
                    try {
                        got.loadFromFile(name);
                        EXPECT_FALSE(tooLong);
                    } catch (const Error& e) {
                        EXPECT_TRUE(tooLong) << e.what();
                    }
                    ASSERT_EQ(want, got) << border << " " << show(end) << " " << shift << " "
                                         << tail.size();
                }
            }
        }
    }
}

TEST(LinesFile, SaveWritesCrLfAndLoadsBack) {
    TempDir dir;
    const std::string name = dir.file("pad.txt");
    const Lines pad{"Sun    |Moon", "", "  indented  ", "=============================="};
    pad.saveToFile(name);
    EXPECT_EQ("Sun    |Moon\r\n\r\n  indented  \r\n==============================\r\n",
              readBytes(name));
    Lines back;
    back.loadFromFile(name);
    EXPECT_EQ(pad, back);

    // Replacing a file keeps its permissions and leaves no temporary file behind.
    ::chmod(name.c_str(), 0640);
    Lines{"second"}.saveToFile(name);
    EXPECT_EQ("second\r\n", readBytes(name));
    EXPECT_EQ(fs::perms(0640), fs::status(name).permissions() & fs::perms::mask);
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));

    Lines{}.saveToFile(name);
    EXPECT_EQ("", readBytes(name));
}

TEST(LinesFile, FailedSaveReportsAndKeepsTheOldFile) {
    TempDir dir;
    const std::string noFolder = dir.file("no/such/folder.txt");
    try {
        Lines{"a"}.saveToFile(noFolder);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ("Cannot create file " + noFolder, e.what());
    }
    EXPECT_THROW(Lines{"a"}.saveToFile(dir.path().string()), Error);

    // A write that fails half-way (the file size limit) must not touch the file it replaces.
    const std::string name = dir.file("kept.txt");
    writeBytes(name, "precious\r\n");
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    Lines big;
    for (int i = 0; i < 1000; ++i) big.add(std::string(60, 'x'));
    EXPECT_THROW(big.saveToFile(name), Error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ("precious\r\n", readBytes(name));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
}

TEST(Lines, IndexOutOfBounds) {
    Lines lines{"a", "b"};
    EXPECT_EQ("b", lines.at(1));
    for (long long bad : {-1LL, 2LL, 1LL << 40}) {
        try {
            (void)lines.at(bad);
            FAIL() << bad;
        } catch (const Error& e) {
            EXPECT_STREQ("List index out of bounds", e.what()) << bad;
        }
    }
    EXPECT_THROW(Lines{}.at(0), Error);
}

TEST(Lines, CharacterPositions) {
    EXPECT_EQ("Sun    ", chars("SuMo: 15Ari23 Sun                   Moon", 15, 21));
    EXPECT_EQ("Moon", chars("SuMo: 15Ari23 Sun                   Moon", 37, 43));
    EXPECT_EQ("", chars("short", 37, 43));
    EXPECT_EQ("rt", chars("short", 4, 9));
    EXPECT_EQ("", chars("short", 4, 3));
    EXPECT_TRUE(charIs("SuMo:", 5, ':'));
    EXPECT_FALSE(charIs("SuMo", 5, ':'));
    EXPECT_FALSE(charIs("SuMo:", 0, 'S'));
    EXPECT_TRUE(contains("Mars", "Mar"));
    EXPECT_FALSE(contains("Mars", "mar"));
    EXPECT_FALSE(contains("Mars", ""));
    EXPECT_FALSE(contains("", ""));
}

}  // namespace
}  // namespace ui
