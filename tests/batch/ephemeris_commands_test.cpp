#include "batch/batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/ephemeris_fixtures.h"

namespace batch {
namespace {

namespace fs = std::filesystem;
using namespace ephemeris::testing;

const std::string kSep(30, '=');
const std::string kSunMoon = midpoint("21Cap20");                          // 291.33
const std::string kMarsJupiter = midpoint("20Lib00", "Mars", "Jupiter");   // 200
const std::string kVenusSaturn = midpoint("20Lib10", "Venus", "Saturn");   // 200.17

class EphemerisCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zeva-ephemeris-batch-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
        write("m.mxf", ui::Lines{kSunMoon, kMarsJupiter, kVenusSaturn});
        write("d.txt", sunJanuary(1999));  // Pluto and the others at 20Li00 every day
        write("e.txt", ui::Lines{kFullMoon1998, kMarsPluto, kIngress});
        write("c.chf", chart({{1, "21Cap20"}}));
        write("p.prg", chart({{1, "21Cap20"}}));
        write("short.prg", chart({{1, "21Cap20"}}, "10Sco00", 8));
        write("empty.txt", ui::Lines{});
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& name, const ui::Lines& lines) const {
        std::ofstream out(dir_ / name, std::ios::binary);
        for (std::string_view line : lines) out << line << "\r\n";
    }

    struct Result {
        int status;
        std::string out, err;
    };
    Result run(std::vector<std::string> args) const {
        args.insert(args.begin(), "zeva-batch");
        std::vector<char*> argv;
        for (std::string& a : args) {
            if (!a.empty() && fs::exists(dir_ / a)) a = (dir_ / a).string();
            argv.push_back(a.data());
        }
        std::ostringstream out, err;
        const int status = runBatch(static_cast<int>(args.size()), argv.data(), out, err);
        return {status, out.str(), err.str()};
    }

    fs::path dir_;
};

std::string text(const ui::Lines& lines) {
    std::string all;
    for (std::string_view line : lines) (all += line) += '\n';
    return all;
}

TEST_F(EphemerisCommandsTest, PadLinesOfEachCommand) {
    const std::vector<std::string> events = {"events", "--mxf", "m.mxf", "--ephemeris", "d.txt",
                                             "--events", "e.txt", "--harmonic", "1"};
    auto with = [](std::vector<std::string> base, std::vector<std::string> more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    struct Case {
        std::vector<std::string> args;
        ui::Lines out;
        std::string err = "";
    } cases[] = {
        {{"dates", "--ephemeris", "d.txt", "--at", "284", "--p1", "Sun"},
         {" 1/ 4/99 Sun", " 1/ 5/99 Sun", " 1/ 6/99 Sun"}},
        {{"dates", "--ephemeris", "d.txt", "--at", "14Cap00", "--p1", "Sun", "--p2", ""},
         {" 1/ 4/99 Sun", " 1/ 5/99 Sun", " 1/ 6/99 Sun"}},
        {{"dates", "--ephemeris", "d.txt", "--at", "284", "--p1", "Sun", "--p2", "Moon"}, {}},
        {{"dates", "--ephemeris", "empty.txt", "--at", "284", "--p1", "Sun"}, {}},
        {with(events, {"--at", "0", "--entire"}),
         {"Sun    |Moon", kFullMoon1998, kSep, "Mars   |Jupiter", "Venus  |Saturn", kMarsPluto, kSep}},
        {with(events, {"--at", "0", "--entire", "--progressed", "p.prg"}),
         {"Sun    |Moon", "       |---------ProgSun : 21Cap20", "       |------  ProgSun : 21Cap20",
          kFullMoon1998, kSep, "Mars   |Jupiter", "Venus  |Saturn", kMarsPluto, kSep}},
        {with(events, {"--at", "200.4", "--at-point"}),
         {kSep, kMarsPluto, "Mars   |Jupiter", "Venus  |Saturn"}, "Entire event list checked.\n"},
        {with(events, {"--at", "0", "--click", "1"}), {"Sun    |Moon", kFullMoon1998, kSep}},
        {with(events, {"--at", "0", "--click", "3"}), {}},
        {{"tree", "--mxf", "m.mxf", "--at", "291", "--harmonic", "1", "--chart", "c.chf"},
         {"Sun    |Moon", "       |------  TranSun : 21Cap20", kSep}},
        {{"tree", "--mxf", "m.mxf", "--at", "291.4", "--harmonic", "2", "--dates", "--ephemeris", "d.txt"},
         {"Sun    |Moon", " 1/11/99 Sun", " 1/12/99 Sun", " 1/13/99 Sun"}},
        {{"tree", "--mxf", "m.mxf", "--at", "291", "--harmonic", "2", "--dates", "--ephemeris",
          "empty.txt"},
         {"Sun    |Moon"},
         "You have not loaded the ephemeris data!\nYou have not loaded the ephemeris data!\n"},
        {{"dense", "--mxf", "m.mxf", "--harmonic", "1"}, {"200 2"}},
        // The other bodies at 220 on the sweep's 40 and 220, the Sun on its 111 and 291; the
        // second run, from 0 up to 20, meets none.
        {{"dense", "--mxf", "m.mxf", "--harmonic", "2", "--progressed", "p.prg"},
         [] {
             ui::Lines others, pad;
             const char* names[] = {"Moon", "Merc", "Venu", "Mars", "Jupi", "Satu", "Uran", "Nept", "Plut", "Node"};
             for (const char* name : names) others.add(std::string("       |---------Prog") + name + ": 10Sco00");
             for (int twice = 0; twice < 2; ++twice) {
                 pad.append(others);
                 pad.add("       |---------ProgSun : 21Cap20");
             }
             pad.add("20 2");
             return pad;
         }()},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(0, r.status) << ::testing::PrintToString(c.args) << r.err;
        EXPECT_EQ(text(c.out), r.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(c.err, r.err) << ::testing::PrintToString(c.args);
    }
}

TEST_F(EphemerisCommandsTest, FailuresKeepWhatWasWritten) {
    const std::string missing = (dir_ / "none.txt").string();
    struct Case {
        std::vector<std::string> args;
        ui::Lines out;
        std::string err;
    } cases[] = {
        {{"events", "--mxf", "m.mxf", "--ephemeris", "d.txt", "--events", "e.txt", "--harmonic", "1",
          "--at", "200", "--at-point", "--progressed", "short.prg"},
         {kSep, kMarsPluto, "Mars   |Jupiter", "Venus  |Saturn"}, "List index out of bounds\n"},
        {{"events", "--mxf", "m.mxf", "--ephemeris", "d.txt", "--events", "e.txt", "--harmonic", "1",
          "--at", "0", "--click", "4"},
         {}, "List index out of bounds\n"},
        {{"tree", "--mxf", "m.mxf", "--at", "291", "--harmonic", "1", "--progressed", "short.prg"},
         {"Sun    |Moon", "       |------  ProgSun : 21Cap20"}, "List index out of bounds\n"},
        {{"dense", "--mxf", "m.mxf", "--harmonic", "1", "--progressed", "short.prg"}, {},
         "List index out of bounds\n"},
        {{"dates", "--ephemeris", missing, "--at", "1", "--p1", "Sun"}, {}, "Cannot open file " + missing + "\n"},
        {{"events", "--mxf", "m.mxf", "--ephemeris", "d.txt", "--events", missing, "--harmonic", "1",
          "--at", "0", "--entire"},
         {}, "Cannot open file " + missing + "\n"},
        {{"tree", "--mxf", "m.mxf", "--at", "1", "--harmonic", "1", "--dates", "--ephemeris", missing},
         {}, "Cannot open file " + missing + "\n"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(1, r.status) << ::testing::PrintToString(c.args);
        EXPECT_EQ(text(c.out), r.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(c.err, r.err) << ::testing::PrintToString(c.args);
    }
}

TEST_F(EphemerisCommandsTest, BadInputIsReadAsWhatItIs) {
    // Lines ended by CR alone are lines like any others.
    std::string crOnly;
    for (std::string_view line : sunJanuary(1999)) (crOnly += line) += '\r';
    std::ofstream(dir_ / "cr.txt", std::ios::binary) << crOnly;
    const Result cr = run({"dates", "--ephemeris", "cr.txt", "--at", "284", "--p1", "Sun"});
    EXPECT_EQ(0, cr.status);
    EXPECT_EQ(" 1/ 4/99 Sun\n 1/ 5/99 Sun\n 1/ 6/99 Sun\n", cr.out);

    // Binary data, short lines and lines without signs: nothing is found, nothing fails.
    std::string junk = " 1/12\n(Mon)  1/12\n 1/12/99 21\n 1/12/99 21Cp\n";
    std::uint32_t x = 12345;
    for (int i = 0; i < 4000; ++i) {
        x = x * 1103515245u + 12345u;
        junk += static_cast<char>(x >> 24);
    }
    std::ofstream(dir_ / "junk.txt", std::ios::binary) << junk;
    const std::vector<std::vector<std::string>> cases = {
        {"dates", "--ephemeris", "junk.txt", "--at", "0", "--p1", "Sun"},
        {"events", "--mxf", "junk.txt", "--ephemeris", "junk.txt", "--events", "junk.txt", "--harmonic",
         "8", "--at", "0", "--entire"},
        {"events", "--mxf", "m.mxf", "--ephemeris", "junk.txt", "--events", "e.txt", "--harmonic", "8",
         "--at", "0", "--at-point"},
        {"events", "--mxf", "m.mxf", "--ephemeris", "d.txt", "--events", "junk.txt", "--harmonic", "8",
         "--at", "0", "--click", "1"},
        {"tree", "--mxf", "junk.txt", "--at", "0", "--harmonic", "8", "--dates", "--ephemeris", "junk.txt"},
        {"dense", "--mxf", "junk.txt", "--harmonic", "8"},
    };
    for (const auto& args : cases) {
        const Result r = run(args);
        EXPECT_EQ(0, r.status) << ::testing::PrintToString(args) << r.err;
    }
}

TEST_F(EphemerisCommandsTest, UsageErrors) {
    const std::vector<std::string> events = {"events", "--mxf", "m.mxf", "--ephemeris", "d.txt",
                                             "--events", "e.txt", "--harmonic", "1", "--at", "0"};
    auto with = [](std::vector<std::string> base, std::vector<std::string> more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    const std::vector<std::vector<std::string>> cases = {
        {"dates", "--ephemeris", "d.txt", "--at", "284"},
        {"dates", "--ephemeris", "d.txt", "--at", "361", "--p1", "Sun"},
        {"dates", "--at", "284", "--p1", "Sun"},
        events,
        with(events, {"--entire", "--at-point"}),
        with(events, {"--entire", "--click", "1"}),
        with(events, {"--click", "0"}),
        with(events, {"--click", "x"}),
        {"events", "--mxf", "m.mxf", "--ephemeris", "d.txt", "--harmonic", "1", "--at", "0", "--entire"},
        {"tree", "--mxf", "m.mxf", "--at", "1", "--harmonic", "1", "--dates"},
        {"tree", "--mxf", "m.mxf", "--at", "1", "--harmonic", "33"},
        {"dense", "--mxf", "m.mxf"},
        {"dense", "--mxf", "m.mxf", "--harmonic", "1", "--at", "5"},
    };
    for (const auto& args : cases) {
        const Result r = run(args);
        EXPECT_EQ(2, r.status) << ::testing::PrintToString(args);
        EXPECT_EQ("", r.out) << ::testing::PrintToString(args);
        EXPECT_NE(std::string::npos, r.err.find("zeva-batch dates --ephemeris")) << r.err;
    }
}

}  // namespace
}  // namespace batch
