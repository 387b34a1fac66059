// Where zeva-batch's lines go: --output FILE, written all or nothing for every command, and
// standard output, whose first failed write stops the command.
#include "batch/batch_output.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

class BatchOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zeva-output-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
        write("c.chf", chartText());
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string chartText() {
        std::string text = "Chart\nof a test\n\n";
        for (const char* name : {"Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi", "Satu", "Uran",
                                 "Nept", "Plut", "Node"})
            text += std::string(name) + ": 10Sco00\n";
        return text;
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    struct Result {
        int status;
        std::string out, err;
    };
    Result run(std::vector<std::string> args) const {
        args.insert(args.begin(), "zeva-batch");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::ostringstream out, err;
        const int status = runBatch(static_cast<int>(args.size()), argv.data(), out, err);
        return {status, out.str(), err.str()};
    }

    fs::path dir_;
};

// Every command writes to --output FILE what it prints, and nothing on standard output.
TEST_F(BatchOutputTest, OutputFileHoldsWhatStandardOutputWouldShow) {
    const std::vector<std::vector<std::string>> commands = {
        {"ephemeris", "--from", "1999-01-30", "--to", "1999-02-03"},
        {"lunations", "--from", "1999-01-01", "--to", "1999-03-31", "--zone", "+01:00"},
        {"aspects", "--from", "1999-01-01", "--to", "1999-03-31"},
        {"chart", "--name", "Test", "--date", "2000-01-01", "--time", "12:00", "--zone", "+01:00",
         "--lat", "52.5", "--lon", "13.4"},
        {"midpoints", "--chart", path("c.chf")},
        {"formulas", "--natal", path("c.chf"), "--list"},
    };
    for (const auto& command : commands) {
        const Result printed = run(command);
        ASSERT_EQ(0, printed.status) << command[0] << ": " << printed.err;
        ASSERT_FALSE(printed.out.empty()) << command[0];
        std::vector<std::string> args = command;
        args.insert(args.begin() + 1, {"--output", path("out.txt")});  // anywhere after the name
        write("out.txt", "old\n");
        const Result saved = run(args);
        EXPECT_EQ(0, saved.status) << command[0] << ": " << saved.err;
        EXPECT_EQ("", saved.out) << command[0];
        EXPECT_EQ(printed.out, read("out.txt")) << command[0];
    }
    // The listing of a midpoint file, with the option last.
    write("m.mxf", "SuMo: 15Ari23 Sun                   Moon\r\n");
    const Result listing = run({"listing", "--mxf", path("m.mxf"), "--at", "15", "--harmonic",
                                "4", "--output", path("list.txt")});
    EXPECT_EQ(0, listing.status) << listing.err;
    EXPECT_EQ("15.00:Ari\nSuMo: 15Ari23 Sun                   Moon\n15.00:Can\n15.00:Lib\n"
              "15.00:Cap\n",
              read("list.txt"));
}

// A refused command, a failed one and a failed save all leave the old file as it was.
TEST_F(BatchOutputTest, OldFileStaysOnAnyFailure) {
    write("short.chf", "Chart\nof a test\n\nSun : 10Sco00\n");
    write("m.mxf", "SuMo: 15Ari23 Sun                   Moon\r\n");
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"ephemeris", "--from", "1999-02-30", "--to", "1999-03-01"}, 2, "--from"},
        {{"ephemeris", "--from", "9990-01-01", "--to", "9999-12-31"}, 2, "no positions"},
        {{"chart", "--name", "X", "--date", "2000-01-01", "--time", "25:00", "--zone", "+00:00",
          "--lat", "0", "--lon", "0"}, 2, "--time"},
        {{"midpoints", "--chart", path("missing.chf")}, 1, "Cannot open file"},
        {{"midpoints", "--chart", path("short.chf")}, 1, "List index out of bounds"},
        // The listing prints what it listed before it failed; none of it reaches the file.
        {{"listing", "--mxf", path("m.mxf"), "--at", "15", "--harmonic", "4", "--chart",
          path("short.chf")}, 1, "List index out of bounds"},
    };
    for (const auto& c : cases) {
        write("keep.txt", "old\n");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--output", path("keep.txt")});
        const Result r = run(args);
        EXPECT_EQ(c.status, r.status) << c.args[0];
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
        EXPECT_EQ("", r.out);
        EXPECT_EQ("old\n", read("keep.txt")) << c.args[0];
    }
    // The save itself fails: a folder that does not exist, a folder, a device.
    for (const std::string& target : {path("no/such/folder.txt"), dir_.string(),
                                      std::string("/dev/full")}) {
        const Result r = run({"midpoints", "--chart", path("c.chf"), "--output", target});
        EXPECT_EQ(1, r.status) << target;
        EXPECT_EQ("Cannot create file " + target + "\n", r.err);
        EXPECT_EQ("", r.out);
    }
    EXPECT_FALSE(fs::exists(path("no")));
    // The option itself: twice, or without its name.
    EXPECT_EQ(2, run({"midpoints", "--chart", path("c.chf"), "--output", path("a"), "--output",
                      path("b")}).status);
    EXPECT_EQ(2, run({"midpoints", "--chart", path("c.chf"), "--output"}).status);
    EXPECT_FALSE(fs::exists(path("a")) || fs::exists(path("b")));
}

// A stream that takes a few bytes and then fails every write, as a full disk does.
class FullStream : public std::streambuf {
public:
    explicit FullStream(std::size_t room) : room_(room) {}
    std::size_t written = 0, refused = 0;

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        if (written + static_cast<std::size_t>(n) > room_) {
            ++refused;
            return 0;
        }
        written += static_cast<std::size_t>(n);
        return n;
    }

private:
    std::size_t room_;
};

// The first failed write ends the command: what it would still compute is not computed, and
// the failure is said. Lunations and aspects hand on each line as soon as it is final, so that
// their first lines fail before the rest of a long range is searched.
TEST_F(BatchOutputTest, FirstFailedWriteStopsTheCommand) {
    const std::vector<std::vector<std::string>> commands = {
        {"zeva-batch", "ephemeris", "--from", "1900-01-01", "--to", "1999-12-31"},
        {"zeva-batch", "lunations", "--from", "0001-01-01", "--to", "4999-12-31"},
        {"zeva-batch", "aspects", "--from", "0001-01-01", "--to", "4999-12-31", "--bodies",
         "Sun,Moon,Mercury,Venus,Mars,Jupiter,Saturn,Uranus,Neptune,Pluto"},
    };
    for (std::vector<std::string> args : commands) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        FullStream full(200);
        std::ostream out(&full);
        std::ostringstream err;
        const auto start = std::chrono::steady_clock::now();
        const int status = runBatch(static_cast<int>(args.size()), argv.data(), out, err);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(1, status) << args[1];
        EXPECT_EQ("zeva-batch: cannot write to standard output\n", err.str()) << args[1];
        EXPECT_EQ(1u, full.refused) << args[1];  // no write tried after the failed one
        // Computing the whole range takes from half a second (the daily positions) to
        // minutes; stopping at once, milliseconds.
        EXPECT_LT(seconds, 0.2) << args[1];
    }
}

#ifdef ZEVA_BATCH_PROGRAM
// The program on a full disk: standard output is /dev/full, and an --output file outgrows
// the largest file allowed (a full file system as the writer sees it).
TEST_F(BatchOutputTest, ProgramOnAFullDisk) {
    const std::string program = std::string("'") + ZEVA_BATCH_PROGRAM + "'";
    const std::string err = path("err.txt");
    auto shell = [&](const std::string& line) {
        const int status = std::system(line.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(1, shell(program + " ephemeris --from 1900-01-01 --to 1999-12-31 >/dev/full 2>'" +
                       err + "'"));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.3);
    EXPECT_EQ("zeva-batch: cannot write to standard output\n", read("err.txt"));

    write("daily.txt", "old\n");
    EXPECT_EQ(1, shell("ulimit -f 16; " + program +
                       " ephemeris --from 1900-01-01 --to 1999-12-31 --output '" +
                       path("daily.txt") + "' 2>'" + err + "'"));
    EXPECT_EQ("Cannot create file " + path("daily.txt") + "\n", read("err.txt"));
    EXPECT_EQ("old\n", read("daily.txt"));
    for (const auto& entry : fs::directory_iterator(dir_))  // no temporary file left
        EXPECT_NE('.', entry.path().filename().string()[0]) << entry.path();
}
#endif

}  // namespace
}  // namespace batch
