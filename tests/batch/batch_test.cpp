#include "batch/batch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace batch {
namespace {

namespace fs = std::filesystem;

const std::string kList(39, ' ');
const std::string kPad(7, ' ');

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zeva-batch-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
        write("m.mxf",
              "SuMo: 15Ari23 Sun                   Moon\r\n"
              "Midpoint       15Ari40 Con          Mars\r\n"
              "MeVe: 14Can40 Mercury               Venus\r\n"
              "JuSa: 16Lib10 Jupiter               Saturn\r\n"
              "UrNe: 15Cap30 Uranus                Neptune\r\n");
        write("c.chf", chart("15Ari10", "15Cap00"));
        write("p.prg", chart("10Sco00", "10Sco00", "14Can50"));
        // Header lines and Sun .. Mars only.
        std::string text = chart("15Ari10", "15Cap00");
        std::size_t end = 0;
        for (int i = 0; i < 8; ++i) end = text.find('\n', end) + 1;
        write("short.chf", text.substr(0, end));
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string chart(const std::string& sun, const std::string& mars,
                             const std::string& moon = "10Sco00") {
        std::string text = "Chart\nof a test\n\n";
        const char* names[] = {"Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi",
                               "Satu", "Uran", "Nept", "Plut", "Node"};
        for (int p = 0; p < 11; ++p) {
            std::string line = std::string(names[p]) + ": " +
                               (p == 0 ? sun : p == 4 ? mars : p == 1 ? moon : "10Sco00");
            if (p == 0) line += std::string(52, ' ') + "Asc :  1Ari00";
            if (p == 9) line += std::string(52, ' ') + "Mc  :  2Ari00";
            text += line + "\n";
        }
        return text;
    }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    struct Result {
        int status;
        std::string out, err;
    };
    // Runs the command; arguments naming a fixture ("m.mxf") are given its full path.
    Result run(std::vector<std::string> args) const {
        args.insert(args.begin(), "zeva-batch");
        std::vector<char*> argv;
        for (std::string& a : args) {
            if (fs::exists(dir_ / a) && !a.empty()) a = path(a);
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::ostringstream out, err;
        const int status = runBatch(static_cast<int>(args.size()), argv.data(), out, err);
        return {status, out.str(), err.str()};
    }

    fs::path dir_;
};

const std::string kSuMo = "SuMo: 15Ari23 Sun                   Moon";
const std::string kMeVe = "MeVe: 14Can40 Mercury               Venus";

TEST_F(BatchTest, Listing) {
    const std::string plain =
        "15.00:Ari\n" + kSuMo + "\n15.00:Can\n" + kMeVe + "\n15.00:Lib\n15.00:Cap\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "4"}, plain},
        {{"listing", "--harmonic", "4", "--at", "15Ari23", "--mxf", "m.mxf"}, plain},
        {{"listing", "--mxf", "m.mxf", "--at", "14.6", "--harmonic", "4"}, plain},
        {{"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "4", "--count"}, "2\n"},
        {{"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "4", "--pad"}, ""},
        {{"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "4", "--pad", "--events-shown"},
         "Sun    |Moon\nMercury|Venus\n"},
        {{"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "4", "--pad", "--every-picture"},
         "Sun    |Moon\nMercury|Venus\n"},
        {{"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "4", "--chart", "c.chf",
          "--progressed", "p.prg"},
         "15.00:Ari\n" + kSuMo + "\n" + kList + "|---------TranSun : 15Ari10\n15.00:Can\n" + kMeVe +
             "\n" + kList + "|---------ProgMoon: 14Can50\n15.00:Lib\n15.00:Cap\n" + kList +
             "|---------TranMars: 15Cap00\n"},
        {{"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "4", "--chart", "c.chf", "--pad"},
         kPad + "|---------TranSun : 15Ari10\n" + kPad + "|---------TranMars: 15Cap00\n"},
        {{"listing", "--mxf", "m.mxf", "--at", "360", "--harmonic", "1"}, " 0.00:Ari\n"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(0, r.status) << c.args.back() << r.err;
        EXPECT_EQ(c.out, r.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ("", r.err);
    }
}

TEST_F(BatchTest, FailuresKeepWhatWasWritten) {
    struct Case {
        std::vector<std::string> args;
        std::string out, err;
    } cases[] = {
        {{"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "4", "--chart", "short.chf"},
         "15.00:Ari\n" + kSuMo + "\n" + kList + "|---------TranSun : 15Ari10\n",
         "List index out of bounds\n"},
        {{"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "4", "--chart", "short.chf",
          "--count"},
         "", "List index out of bounds\n"},
        {{"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "4", "--chart", "short.chf",
          "--pad", "--every-picture"},
         "Sun    |Moon\n" + kPad + "|---------TranSun : 15Ari10\n", "List index out of bounds\n"},
        {{"midpoints", "--chart", "short.chf"}, "", "List index out of bounds\n"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(1, r.status) << ::testing::PrintToString(c.args);
        EXPECT_EQ(c.out, r.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(c.err, r.err) << ::testing::PrintToString(c.args);
    }
    const std::string missing = path("none.mxf");
    for (auto args : {std::vector<std::string>{"listing", "--mxf", missing, "--at", "1", "--harmonic", "4"},
                      std::vector<std::string>{"listing", "--mxf", "m.mxf", "--at", "1", "--harmonic", "4",
                                               "--progressed", missing},
                      std::vector<std::string>{"midpoints", "--chart", missing}}) {
        const Result r = run(args);
        EXPECT_EQ(1, r.status);
        EXPECT_EQ("", r.out);
        EXPECT_EQ("Cannot open file " + missing + "\n", r.err);
    }
}

TEST_F(BatchTest, UsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"listing", "--at", "15", "--harmonic", "4"},
        {"listing", "--mxf", "m.mxf", "--harmonic", "4"},
        {"listing", "--mxf", "m.mxf", "--at", "15"},
        {"listing", "--mxf", "m.mxf", "--at", "15Xyz00", "--harmonic", "4"},
        {"listing", "--mxf", "m.mxf", "--at", "15 ", "--harmonic", "4"},
        {"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "4.5"},
        {"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "99999"},
        {"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "0"},
        {"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "-1"},
        {"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "-32768"},
        {"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "33"},
        {"listing", "--mxf", "m.mxf", "--at", "-0.5", "--harmonic", "4"},
        {"listing", "--mxf", "m.mxf", "--at", "360.01", "--harmonic", "4"},
        {"listing", "--mxf", "m.mxf", "--at", "30Ari00", "--harmonic", "4"},
        {"listing", "--mxf", "m.mxf", "--at", "15Ari60", "--harmonic", "4"},
        {"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "4", "--pad", "--count"},
        {"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic", "4", "--fast"},
        {"listing", "--mxf", "m.mxf", "--at", "15", "--harmonic"},
        {"listing", "--mxf", "m.mxf", "--mxf", "m.mxf", "--at", "15", "--harmonic", "4"},
        {"midpoints"},
        {"midpoints", "--chart", "c.chf", "extra"},
    };
    for (const auto& args : cases) {
        const Result r = run(args);
        EXPECT_EQ(2, r.status) << ::testing::PrintToString(args);
        EXPECT_EQ("", r.out) << ::testing::PrintToString(args);
        EXPECT_NE(std::string::npos, r.err.find("usage: zeva-batch listing")) << r.err;
    }
}

TEST_F(BatchTest, MidpointFileOfAChartListsAsAnyOther) {
    const Result made = run({"midpoints", "--chart", "c.chf"});
    ASSERT_EQ(0, made.status) << made.err;
    int midpointLines = 0;
    std::istringstream lines(made.out);
    for (std::string line; std::getline(lines, line);) midpointLines += line.size() > 4 && line[4] == ':';
    EXPECT_EQ(78, midpointLines);
    // Sun 15Ari10 and Mars 15Cap00: their midpoint, on the shorter arc, is 0Pis05.
    EXPECT_NE(std::string::npos, made.out.find("SuMa:  0Pis05 Sun                   Mars\n"));

    write("c.mxf", made.out);
    const Result listed = run({"listing", "--mxf", "c.mxf", "--at", "0Pis05", "--harmonic", "1",
                               "--every-picture", "--pad"});
    EXPECT_EQ(0, listed.status) << listed.err;
    EXPECT_NE(std::string::npos, listed.out.find("Sun    |Mars\n")) << listed.out;
}

#ifdef ZEVA_BATCH_PROGRAM
TEST_F(BatchTest, ProgramWritesLinesAndExitStatus) {
    const std::string out = path("out.txt"), err = path("err.txt");
    auto shell = [&](const std::string& args) {
        const std::string command = std::string("'") + ZEVA_BATCH_PROGRAM + "' " + args + " >'" + out +
                                    "' 2>'" + err + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    auto read = [](const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_EQ(0, shell("listing --mxf '" + path("m.mxf") + "' --at 15 --harmonic 4"));
    EXPECT_EQ("15.00:Ari\n" + kSuMo + "\n15.00:Can\n" + kMeVe + "\n15.00:Lib\n15.00:Cap\n",
              read(out));
    EXPECT_EQ(1, shell("listing --mxf '" + path("m.mxf") +
                       "' --at 15 --harmonic 4 --chart '" + path("short.chf") + "'"));
    EXPECT_EQ("List index out of bounds\n", read(err));
    EXPECT_EQ(2, shell("listing"));
    // A failed write is said, not swallowed: a full disk, and a pipe closed by its reader.
    const std::string args = "listing --mxf '" + path("m.mxf") + "' --at 15 --harmonic 4";
    EXPECT_EQ(1, std::system(("'" + std::string(ZEVA_BATCH_PROGRAM) + "' " + args +
                              " >/dev/full 2>'" + err + "'; exit $?").c_str()) >> 8);
    EXPECT_NE(std::string::npos, read(err).find("cannot write to standard output"));
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    close(fds[0]);  // the reader is gone before the first line is written
    const std::string closedPipe = "exec 1>&" + std::to_string(fds[1]) + "; '" +
                                   ZEVA_BATCH_PROGRAM + "' " + args + " 2>'" + err + "'";
    const int status = std::system(closedPipe.c_str());
    close(fds[1]);
    EXPECT_EQ(1, WEXITSTATUS(status));
    EXPECT_NE(std::string::npos, read(err).find("cannot write to standard output"));
}
#endif

}  // namespace
}  // namespace batch
