#include "ui/lines.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <chrono>
#include <string>
#include <vector>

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

// Names that are no regular file are refused at once, without waiting for a writer, and a file
// over the size limit before anything is read; the list keeps what it held.
TEST(LinesFile, OnlyRegularFilesWithinTheLimitAreRead) {
    TempDir dir;
    const std::string fifo = dir.file("pipe.mxf");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const std::string socketName = dir.file("socket.mxf");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketName.c_str());
    ASSERT_EQ(0, ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address));
    const std::string huge = dir.file("huge.mxf");
    {
        std::ofstream(huge) << "x";
        fs::resize_file(huge, Lines::kMaxFileSize + 1);  // sparse: nothing is written
    }
    struct Case {
        std::string name, message;
    } cases[] = {
        {fifo, "Cannot open file " + fifo},
        {socketName, "Cannot open file " + socketName},
        {"/dev/zero", "Cannot open file /dev/zero"},
        {dir.path().string(), "Cannot open file " + dir.path().string()},
        {huge, "File too large: " + huge},
    };
    for (const Case& c : cases) {
        Lines lines{"old"};
        try {
            lines.loadFromFile(c.name);
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const Error& e) {
            EXPECT_EQ(c.message, e.what());
        }
        EXPECT_EQ(Lines{"old"}, lines) << c.name;
    }
    ::close(sock);
}

// A file is read in pieces; what stands across the border of two pieces (a CR LF, a long line,
// a line cut at 255, a NUL) must read as it does from one text in memory.
// Lines grouped by their first letter: "a" and "b" lines, the rest in no group.
int firstLetter(std::string_view line) {
    if (line.empty()) return -1;
    if (line[0] == 'a') return 0;
    if (line[0] == 'b') return 1;
    return line[0] == 'z' ? 7 : -1;  // out of the groups' range: no group
}
const Grouping kByFirstLetter{&firstLetter, 2};

std::vector<std::string> group(const Lines& lines, int g) {
    std::vector<std::string> found;
    lines.forEachInGroup(g, [&](std::string_view line) { found.emplace_back(line); });
    return found;
}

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
                    // Grouped, the same lines in the same order.
                    Lines grouped;
                    try {
                        grouped.loadFromFile(name, nullptr, {}, &kByFirstLetter);
                    } catch (const Error&) {
                    }
                    ASSERT_EQ(want, grouped) << border << " " << show(end) << " " << shift;
                }
            }
        }
    }
}

// A file of many megabytes is read into memory mapped for it, whose pages are asked for
// ahead of the reads: the lines are those of parse, also where the text ends inside it.
TEST(LinesFile, LargeFileLoadsAsParse) {
    TempDir dir;
    const std::string name = dir.file("large.mxf");
    std::string text;
    for (std::size_t i = 0; text.size() < (std::size_t{12} << 20); ++i)
        text += std::string(1 + i * 7919 % 250, static_cast<char>('a' + i % 26)) + (i % 3 ? "\r\n" : "\n");
    for (const std::size_t end : {text.size(), std::size_t{10} << 20}) {
        std::string cut = text;
        if (end < cut.size()) cut[end] = '\0';
        writeBytes(name, cut);
        Lines lines{"old"};
        lines.loadFromFile(name);
        ASSERT_EQ(Lines::parse(cut), lines) << end;
    }
}

// A file whose text ends early is read only up to there: a sparse file of the largest size
// accepted, its text ended by a NUL or a Ctrl-Z, loads at once into the few lines before it,
// without the memory of the file.
TEST(LinesFile, ReadingStopsWhereTheTextEnds) {
    TempDir dir;
    const std::string name = dir.file("sparse.txt");
    for (const std::string& text : {std::string(1, '\0'), std::string("a\r\nb\x1a"),
                                    std::string("a\r\nb\r\n") + '\0'}) {
        writeBytes(name, text);
        fs::resize_file(name, Lines::kMaxFileSize);  // the rest is a hole of zeros
        rusage before {}, after {};
        ::getrusage(RUSAGE_SELF, &before);
        Lines lines{"old"};
        lines.loadFromFile(name);
        ::getrusage(RUSAGE_SELF, &after);
        EXPECT_EQ(Lines::parse(text), lines) << show(text);
        // Far below the 2 GiB a whole read would touch.
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << show(text);
    }
}

// A load stopped through its progress keeps the list as it was.
TEST(LinesFile, CancelledLoadKeepsTheList) {
    TempDir dir;
    const std::string name = dir.file("a.mxf");
    writeBytes(name, "new\r\n");
    LoadProgress progress;
    progress.cancel = true;
    Lines lines{"old"};
    EXPECT_FALSE(lines.loadFromFile(name, &progress));
    EXPECT_EQ(Lines{"old"}, lines);
    LoadProgress going;
    EXPECT_TRUE(lines.loadFromFile(name, &going));
    EXPECT_EQ(Lines{"new"}, lines);
    EXPECT_EQ(5u, going.done.load());
    EXPECT_EQ(5u, going.total.load());
}

// A second load of a file that has not changed for a while shares the lines of the first; a
// change of the file, or of either list, parts them.
TEST(LinesFile, UnchangedFilesShareTheirLines) {
    TempDir dir;
    const std::string name = dir.file("shared.mxf");
    writeBytes(name, "one\r\ntwo\r\n");
    const auto settle = [&] {
        fs::last_write_time(name, fs::file_time_type::clock::now() - std::chrono::hours(1));
        // The change time cannot be set: it must have stood for a while.
        std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    };
    Lines fresh;
    fresh.loadFromFile(name);  // just written: read, not kept for others
    settle();
    Lines first, second;
    first.loadFromFile(name);
    second.loadFromFile(name);
    EXPECT_EQ((Lines{"one", "two"}), second);
    EXPECT_EQ(first[0].data(), second[0].data()) << "one copy of the bytes";
    EXPECT_NE(fresh[0].data(), first[0].data());

    // A list that changes gets its own copy; the other, and later loads, keep the file's lines.
    second.add("three");
    Lines third;
    third.loadFromFile(name);
    EXPECT_EQ((Lines{"one", "two"}), first);
    EXPECT_EQ((Lines{"one", "two"}), third);
    EXPECT_EQ(first[0].data(), third[0].data());
    // The only holder changing its lines in place no longer hands them out.
    first = Lines();
    third.truncate(1);
    Lines fourth;
    fourth.loadFromFile(name);
    EXPECT_EQ((Lines{"one", "two"}), fourth);

    // The file rewritten with the same size is read again.
    writeBytes(name, "uno\r\ndos\r\n");
    settle();
    Lines fifth;
    fifth.loadFromFile(name);
    EXPECT_EQ((Lines{"uno", "dos"}), fifth);
}

// A grouped load holds the file's lines in the file's order, hands out each group's lines in
// that order, and behaves as a plain list wherever it is read, changed, saved or shared.
TEST(LinesFile, GroupedLoadKeepsTheFileAndItsOrder) {
    TempDir dir;
    const std::string name = dir.file("grouped.txt");
    std::string text;
    std::vector<std::string> as, bs;
    for (int i = 0; i < 5000; ++i) {  // enough for many runs of memory per group
        const std::string a = "a" + std::to_string(i) + std::string(i % 40, 'x');
        const std::string b = "b" + std::to_string(i);
        text += a + "\r\n" + b + "\n";
        as.push_back(a);
        bs.push_back(b);
        if (i % 500 == 0) text += "\r" + std::string(300, 'a') + "\r\nzed\r\nc\r\n";
    }
    for (int i = 0; i < 10; ++i) as.insert(as.begin() + 501 * i + 1, std::string(255, 'a'));
    writeBytes(name, text);

    Lines plain, grouped;
    plain.loadFromFile(name);
    grouped.loadFromFile(name, nullptr, {}, &kByFirstLetter);
    ASSERT_TRUE(grouped.groupedBy(kByFirstLetter));
    EXPECT_FALSE(plain.groupedBy(kByFirstLetter));
    ASSERT_EQ(plain, grouped);
    EXPECT_EQ(plain.items(), grouped.items());
    EXPECT_EQ(plain.byteSize(), grouped.byteSize());
    EXPECT_EQ(as, group(grouped, 0));
    EXPECT_EQ(bs, group(grouped, 1));
    EXPECT_EQ(plain.longest(), grouped.longest());
    EXPECT_EQ(std::string(255, 'a'), grouped[grouped.longest()]);

    // Changed, a grouped list becomes a plain copy; whoever shares it keeps the file's lines.
    Lines changed = grouped;
    changed.add("tail");
    changed.truncate(3);
    changed.extendLine("+");
    EXPECT_EQ((Lines{plain[0], plain[1], std::string(plain[2]) + "+"}), changed);
    EXPECT_EQ(plain, grouped);
    Lines joined{"first"};
    joined.append(grouped);
    EXPECT_EQ(plain.size() + 1, joined.size());
    EXPECT_EQ(plain[plain.size() - 1], joined[joined.size() - 1]);
    // A group's lines added in one go, as one by one; to the list itself too.
    Lines added{"first"};
    added.addGroup(grouped, 0);
    added.addGroup(grouped, 1);
    std::vector<std::string> want{"first"};
    want.insert(want.end(), as.begin(), as.end());
    want.insert(want.end(), bs.begin(), bs.end());
    EXPECT_EQ(want, added.items());
    Lines itself = grouped;
    itself.addGroup(itself, 1);
    ASSERT_EQ(plain.size() + bs.size(), itself.size());
    EXPECT_EQ(plain[plain.size() - 1], itself[plain.size() - 1]);
    EXPECT_EQ(bs.front(), itself[plain.size()]);
    EXPECT_EQ(bs.back(), itself[itself.size() - 1]);
    EXPECT_EQ(plain, grouped);
    Lines emptied = grouped;
    emptied.clear();
    emptied.add("again");
    EXPECT_EQ(Lines{"again"}, emptied);
    EXPECT_EQ(plain, grouped);

    grouped.saveToFile(dir.file("saved.txt"));
    plain.saveToFile(dir.file("plain.txt"));
    EXPECT_EQ(readBytes(dir.file("plain.txt")), readBytes(dir.file("saved.txt")));

    // A settled file is shared between grouped loads, and between plain ones, not across.
    fs::last_write_time(name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    Lines first, second, third;
    first.loadFromFile(name, nullptr, {}, &kByFirstLetter);
    second.loadFromFile(name, nullptr, {}, &kByFirstLetter);
    third.loadFromFile(name);
    EXPECT_EQ(first[0].data(), second[0].data());
    EXPECT_NE(first[0].data(), third[0].data());
    EXPECT_TRUE(second.groupedBy(kByFirstLetter));
    EXPECT_FALSE(third.groupedBy(kByFirstLetter));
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

// Saving does what a plain overwrite would do, atomically: through links, with a name as long as
// the system allows, never over a file the user may not write.
TEST(LinesFile, SaveKeepsLinksAndLongNames) {
    TempDir dir;
    const Lines pad{"new"};

    const std::string dangling = dir.file("dangling.txt");
    ASSERT_EQ(0, ::symlink("later/../target.txt", dangling.c_str()));
    ASSERT_TRUE(fs::create_directory(dir.path() / "later"));
    pad.saveToFile(dangling);
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ("new\r\n", readBytes(dir.file("target.txt")));

    const std::string chain = dir.file("chain.txt");
    ASSERT_EQ(0, ::symlink(dangling.c_str(), chain.c_str()));  // a link to a link
    Lines{"newer"}.saveToFile(chain);
    EXPECT_TRUE(fs::is_symlink(chain) && fs::is_symlink(dangling));
    EXPECT_EQ("newer\r\n", readBytes(dir.file("target.txt")));

    const std::string loop = dir.file("loop.txt");
    ASSERT_EQ(0, ::symlink("loop.txt", loop.c_str()));
    EXPECT_THROW(pad.saveToFile(loop), Error);

    for (std::size_t length : {249u, 255u}) {
        const std::string name = dir.file(std::string(length - 4, 'n') + ".txt");
        pad.saveToFile(name);
        EXPECT_EQ("new\r\n", readBytes(name)) << length;
        fs::remove(name);
    }
    const std::string tooLong = dir.file(std::string(256, 'n'));
    try {
        pad.saveToFile(tooLong);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ("Cannot create file " + tooLong, e.what());
    }

    // A new file gets the permissions a plain create would give it.
    const mode_t mask = ::umask(0022);
    pad.saveToFile(dir.file("fresh.txt"));
    ::umask(mask);
    EXPECT_EQ(fs::perms(0644), fs::status(dir.file("fresh.txt")).permissions() & fs::perms::mask);

    // Nothing temporary stays behind.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".zeva-")) << entry.path();
}

// A read-only file in a writable folder is refused and kept. Root may write any file, so the
// save runs as an ordinary user when the tests run as root.
TEST(LinesFile, SaveRefusesAReadOnlyFile) {
    TempDir dir;
    const std::string name = dir.file("readonly.txt");
    writeBytes(name, "precious\r\n");
    ASSERT_EQ(0, ::chmod(name.c_str(), 0444));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0) {
            const uid_t nobody = 65534;
            if (::chown(dir.path().c_str(), nobody, nobody) != 0 || ::chown(name.c_str(), 0, 0) != 0 ||
                ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(3);
        }
        try {
            Lines{"replaced"}.saveToFile(name);
        } catch (const Error& e) {
            ::_exit(std::string(e.what()) == "Cannot create file " + name ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: saved over it, 2: another message, 3: setup";
    EXPECT_EQ("precious\r\n", readBytes(name));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
}

// Files saved together: all of them, or none changes.
TEST(LinesFile, SaveTogetherWritesAllOrNone) {
    TempDir dir;
    const Lines chart{"chart"}, midpoints{"midpoints"};
    writeBytes(dir.file("a.chf"), "old chart\r\n");
    saveTogether({{&chart, dir.file("a.chf")}, {&midpoints, dir.file("a.mxf")}});
    EXPECT_EQ("chart\r\n", readBytes(dir.file("a.chf")));
    EXPECT_EQ("midpoints\r\n", readBytes(dir.file("a.mxf")));

    // The second cannot be written (a folder stands under its name), or the first cannot:
    // the files there keep their text, whichever failed.
    writeBytes(dir.file("b.chf"), "old chart\r\n");
    ASSERT_TRUE(fs::create_directory(dir.path() / "b.mxf"));
    try {
        saveTogether({{&chart, dir.file("b.chf")}, {&midpoints, dir.file("b.mxf")}});
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ("Cannot create file " + dir.file("b.mxf"), e.what());
    }
    EXPECT_EQ("old chart\r\n", readBytes(dir.file("b.chf")));
    writeBytes(dir.file("c.mxf"), "old midpoints\r\n");
    ASSERT_TRUE(fs::create_directory(dir.path() / "c.chf"));
    EXPECT_THROW(saveTogether({{&chart, dir.file("c.chf")}, {&midpoints, dir.file("c.mxf")}}),
                 Error);
    EXPECT_EQ("old midpoints\r\n", readBytes(dir.file("c.mxf")));

    // Two names of one file are refused before anything is written.
    ASSERT_EQ(0, ::symlink("a.chf", dir.file("link.mxf").c_str()));
    EXPECT_THROW(saveTogether({{&midpoints, dir.file("a.chf")}, {&chart, dir.file("link.mxf")}}),
                 Error);
    EXPECT_EQ("chart\r\n", readBytes(dir.file("a.chf")));

    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".zeva-")) << entry.path();
}

TEST(LinesFile, SameFileFollowsLinks) {
    TempDir dir;
    writeBytes(dir.file("a.txt"), "a\r\n");
    writeBytes(dir.file("b.txt"), "b\r\n");
    ASSERT_EQ(0, ::symlink("a.txt", dir.file("soft.txt").c_str()));
    ASSERT_EQ(0, ::link(dir.file("a.txt").c_str(), dir.file("hard.txt").c_str()));
    ASSERT_EQ(0, ::symlink("new.txt", dir.file("dangling.txt").c_str()));
    ASSERT_EQ(0, ::symlink(".", dir.file("here").c_str()));
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {dir.file("a.txt"), dir.file("a.txt"), true},
        {dir.file("a.txt"), dir.file("./a.txt"), true},
        {dir.file("a.txt"), dir.file("soft.txt"), true},
        {dir.file("soft.txt"), dir.file("a.txt"), true},
        {dir.file("a.txt"), dir.file("hard.txt"), true},
        {dir.file("a.txt"), dir.file("here/a.txt"), true},
        {dir.file("new.txt"), dir.file("dangling.txt"), true},
        {dir.file("new.txt"), dir.file("here/new.txt"), true},
        {dir.file("a.txt"), dir.file("b.txt"), false},
        {dir.file("a.txt"), dir.file("new.txt"), false},
        {dir.file("new.txt"), dir.file("other.txt"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.same, sameFile(c.a, c.b)) << c.a << " " << c.b;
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

TEST(Lines, LongestIsTheFirstOfTheLongestLines) {
    const struct {
        Lines lines;
        std::size_t longest;
    } cases[] = {
        {{}, 0},
        {{""}, 0},
        {{"", ""}, 0},
        {{"", "ab", "cd", "a"}, 1},
        {{"a", "b", "cde"}, 2},
        {{std::string(300, 'x'), std::string(299, 'y')}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.longest, c.lines.longest()) << c.lines.size();
}

TEST(Lines, BuildsTruncatesAndAppends) {
    Lines lines;
    lines.startLine();
    lines.extendLine("Sun");
    lines.extendLine("|Moon");
    lines.add("");
    lines.add("third");
    EXPECT_EQ((std::vector<std::string>{"Sun|Moon", "", "third"}), lines.items());
    lines.append(Lines{"x", "y"});
    EXPECT_EQ((Lines{"Sun|Moon", "", "third", "x", "y"}), lines);
    lines.truncate(2);
    EXPECT_EQ((Lines{"Sun|Moon", ""}), lines);
    lines.add("z");
    EXPECT_EQ((Lines{"Sun|Moon", "", "z"}), lines);
    lines.truncate(9);
    EXPECT_EQ(3u, lines.size());
    lines.clear();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(Lines{}, lines);

    // A copy shares the bytes until one side changes; the other side never sees the change.
    const Lines original{"a", "b"};
    Lines copy = original;
    EXPECT_EQ(original[0].data(), copy[0].data());
    copy.extendLine("!");
    copy.add("c");
    Lines cleared = original;
    cleared.clear();
    cleared.add("x");
    EXPECT_EQ((Lines{"a", "b"}), original);
    EXPECT_EQ((Lines{"a", "b!", "c"}), copy);
    EXPECT_EQ(Lines{"x"}, cleared);
    copy.append(copy);  // a list appended to itself doubles once
    EXPECT_EQ((Lines{"a", "b!", "c", "a", "b!", "c"}), copy);
}

// A save replaces the file it names with a new one: a second name of the old file (a hard
// link) keeps the old text, as the Guide says. Another line end may be given.
TEST(LinesFile, SaveThroughAHardLinkReplacesThatNameOnly) {
    TempDir dir;
    writeBytes(dir.file("a.txt"), "old\r\n");
    fs::create_hard_link(dir.file("a.txt"), dir.file("b.txt"));
    Lines{"new", "text"}.saveToFile(dir.file("a.txt"));
    EXPECT_EQ("new\r\ntext\r\n", readBytes(dir.file("a.txt")));
    EXPECT_EQ("old\r\n", readBytes(dir.file("b.txt")));
    Lines{"lf", "ends"}.saveToFile(dir.file("c.txt"), "\n");
    EXPECT_EQ("lf\nends\n", readBytes(dir.file("c.txt")));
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
