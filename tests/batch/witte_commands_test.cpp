#include "batch/batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace batch {
namespace {

namespace fs = std::filesystem;

using Positions = std::array<const char*, 11>;

std::string chart(const Positions& bodies, std::size_t lines = 14) {
    static const char* names[11] = {"Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi",
                                    "Satu", "Uran", "Nept", "Plut", "Node"};
    std::string text = "Chart\r\nfor a test\r\n\r\n";
    for (std::size_t i = 0; i + 3 < lines && i < 11; ++i) {
        std::string line = std::string(names[i]) + ": " + bodies[i];
        if (i == 0) line += std::string(52, ' ') + "Asc : 10Can05";
        if (i == 9) line += std::string(52, ' ') + "Mid : 20Ari00";
        text += line + "\r\n";
    }
    return text;
}

const Positions kNatal = {"12Ari34", " 5Tau10", " 3Gem07", "21Can45", "20Cap00", " 8Leo16",
                          "27Vir03", "14Lib59", " 1Sco22", "29Sag48", "17Aqu31"};
// Sun and Pluto in natal Venus's degree; the others where hardly any formula stands.
const Positions kToday = {"21Can10", " 1Vir00", " 2Vir00", " 3Vir00", " 4Vir00", " 5Vir00",
                          " 6Vir00", " 7Vir00", " 8Vir00", "21Can50", " 9Vir00"};

class FormulasCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zeva-formulas-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
        fs::create_directory(dir_ / "zeva");
        write("natal.chf", chart(kNatal));
        write("zeva/n.chf", chart(kToday));
        write("short.chf", chart(kToday, 8));  // Sun .. Mars
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    struct Result {
        int status;
        std::vector<std::string> lines;
        std::string err;
    };
    // Runs "formulas" with the arguments; a name of a fixture is given its full path.
    Result run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"zeva-batch", "formulas"});
        std::vector<char*> argv;
        for (std::string& a : args) {
            if (!a.empty() && a[0] != '-' && fs::exists(dir_ / a)) a = path(a);
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::ostringstream out, err;
        const int status = runBatch(static_cast<int>(args.size()), argv.data(), out, err);
        std::vector<std::string> lines;
        std::istringstream text(out.str());
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        if (!out.str().empty()) {
            EXPECT_EQ('\n', out.str().back());
        }
        return {status, lines, err.str()};
    }

    fs::path dir_;
};

TEST_F(FormulasCommand, ListsAllFormulaeAndThoseOnADegree) {
    const Result list = run({"--natal", "natal.chf", "--list"});
    EXPECT_EQ(0, list.status);
    ASSERT_EQ(1014u, list.lines.size());
    EXPECT_EQ("Sun+Moon-Sun 5Tau10", list.lines[0]);
    EXPECT_EQ("Sun+Moon-Mars 27Can44", list.lines[4]);
    EXPECT_EQ("Asc+Mid-Mid 10Can 5", list.lines[1013]);

    const Result at = run({"--natal", "natal.chf", "--at", "35"});
    EXPECT_EQ(0, at.status);
    ASSERT_FALSE(at.lines.empty());
    EXPECT_EQ("Sun+Moon-Sun 5Tau10", at.lines[0]);
    for (const std::string& line : at.lines) EXPECT_NE(std::string::npos, line.find(" 5Tau")) << line;
    EXPECT_TRUE(run({"--natal", "natal.chf", "--at", "360"}).lines.empty());
}

TEST_F(FormulasCommand, HitsOfTheDataFoldersChartOrTheOneGiven) {
    const Result sun = run({"--natal", "natal.chf", "--data-dir", path("zeva"), "--hits", "4"});
    EXPECT_EQ(0, sun.status) << sun.err;
    ASSERT_FALSE(sun.lines.empty());
    ASSERT_EQ(0u, sun.lines.size() % 3);
    EXPECT_EQ("Transit Sun ", sun.lines[0]);
    EXPECT_EQ(" ", sun.lines[2]);
    EXPECT_NE(sun.lines.end(), std::find(sun.lines.begin(), sun.lines.end(), "Sun+Venu-Sun 21Can 45"));

    const Result all =
        run({"--natal", "natal.chf", "--transit", path("zeva/n.chf"), "--hits", "all"});
    EXPECT_EQ(0, all.status) << all.err;
    const auto hit = std::find(all.lines.begin(), all.lines.end(), "Sun+Venu-Sun 21Can45");
    ASSERT_NE(all.lines.end(), hit);
    ASSERT_LT(hit + 3, all.lines.end());
    EXPECT_EQ("Transit Sun ", *(hit - 1));
    EXPECT_EQ("Transit Plut", *(hit + 2));
    EXPECT_EQ(*hit, *(hit + 3));
}

TEST_F(FormulasCommand, FailuresPrintWhatWasWrittenAndTheMessage) {
    const Result missing = run({"--natal", path("none.chf"), "--list"});
    EXPECT_EQ(1, missing.status);
    EXPECT_TRUE(missing.lines.empty());
    EXPECT_EQ("Cannot open file " + path("none.chf") + "\n", missing.err);

    // The transit chart lacks line 9: the first formula's hits before it are written.
    write("moon.chf", chart({"15Sco33", " 5Tau30", "15Sco33", "15Sco33", "15Sco33", "", "", "",
                             "", "", ""},
                            8));
    const Result all = run({"--natal", "natal.chf", "--transit", "moon.chf", "--hits", "all"});
    EXPECT_EQ(1, all.status);
    EXPECT_EQ((std::vector<std::string>{"Transit Moon", "Sun+Moon-Sun 5Tau10", " "}), all.lines);
    EXPECT_EQ("List index out of bounds\n", all.err);

    const Result node = run({"--natal", "natal.chf", "--transit", "short.chf", "--hits", "14"});
    EXPECT_EQ(1, node.status);
    EXPECT_TRUE(node.lines.empty());

    const Result shortNatal = run({"--natal", "short.chf", "--at", "0"});
    EXPECT_EQ(1, shortNatal.status);
    EXPECT_EQ("List index out of bounds\n", shortNatal.err);

    // Without --hits the transit chart is not read.
    EXPECT_EQ(0, run({"--natal", "natal.chf", "--data-dir", path("nowhere"), "--list"}).status);
    EXPECT_EQ(1, run({"--natal", "natal.chf", "--data-dir", path("nowhere"), "--hits", "all"})
                     .status);
}

TEST_F(FormulasCommand, UsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"--list"},
        {"--natal", "natal.chf"},
        {"--natal", "natal.chf", "--list", "--at", "3"},
        {"--natal", "natal.chf", "--at", "361"},
        {"--natal", "natal.chf", "--at", "15.5"},
        {"--natal", "natal.chf", "--hits", "3"},
        {"--natal", "natal.chf", "--hits", "15"},
        {"--natal", "natal.chf", "--hits", "All"},
        {"--natal", "natal.chf", "--list", "--harmonic", "4"},
    };
    for (const std::vector<std::string>& args : cases) {
        const Result r = run(args);
        EXPECT_EQ(2, r.status) << args.back();
        EXPECT_TRUE(r.lines.empty());
        EXPECT_NE(std::string::npos, r.err.find("usage:")) << args.back();
    }
}

}  // namespace
}  // namespace batch
