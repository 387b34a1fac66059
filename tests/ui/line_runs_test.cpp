#include "ui/line_runs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/error.h"
#include "ui/lines.h"
#include "support/temp_folder.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

using TempDir = testsupport::TempFolder;

void writeBytes(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// The lines as the runs give them, those of the runs after the text's end dropped; or the
// message of the failure.
struct Outcome {
    std::vector<std::string> lines;
    std::optional<std::string> failure;
};

Outcome readInRuns(const std::string& name, std::size_t runs, std::size_t runBytes) {
    std::vector<std::vector<std::string>> got(runs);
    Outcome out;
    try {
        const std::size_t kept = readLineRuns(
            name, runs, [&](std::size_t run, std::string_view line) { got.at(run).emplace_back(line); },
            runBytes);
        for (std::size_t k = 0; k < kept; ++k) out.lines.insert(out.lines.end(), got[k].begin(), got[k].end());
    } catch (const Error& e) {
        out.failure = e.what();
    }
    return out;
}

Outcome loaded(const std::string& name) {
    Outcome out;
    Lines lines;
    try {
        lines.loadFromFile(name);
        out.lines = lines.items();
    } catch (const Error& e) {
        out.failure = e.what();
    }
    return out;
}

void expectSameAsLoad(const std::string& name, const std::string& text, std::size_t runs,
                      std::size_t runBytes) {
    const Outcome want = loaded(name), got = readInRuns(name, runs, runBytes);
    const std::string where = "text of " + std::to_string(text.size()) + " bytes in " +
                              std::to_string(runs) + " runs of at least " + std::to_string(runBytes);
    EXPECT_EQ(want.failure, got.failure) << where;
    if (!want.failure) {
        EXPECT_EQ(want.lines, got.lines) << where;
    }
}

// Texts whose line ends, text ends and long lines fall on every place a run can begin: each is
// read in every number of runs up to its length, so that a run starts at each of its bytes.
TEST(LineRuns, ReadTheLinesALoadReadsWhereverARunBegins) {
    const std::string longest(Lines::kReadBuffer, 'x');
    const std::vector<std::string> texts = {
        "",
        "a",
        "\r\n",
        "ab\r\ncd\ref\ngh",
        "ab\r\ncd\r\n",
        "\r\r\n\n\r\n\r",
        "one\r\rtwo\n\nthree\r\n\r\nfour",
        "lines\r\nend\x1a" "after\r\nthe end\r\n",
        "a NUL\0 ends\r\nthe text\r\n",
        "\0",
        "tail\x1a",
        "a\r\n" + std::string(300, 'k') + "\r\nb\r\n",
        "a\r\n" + longest + "\r\nb\n",
        "a\r\n" + longest + "x\r\nb\r\n",
        "a\r\n" + longest + "x",
        "a\r\n" + longest + "x\0after",
        "a\0" + longest + "x\r\n",
        "ends\r\nin a CR\r",
    };
    TempDir dir;
    const std::string name = dir.file("text");
    for (const std::string& text : texts) {
        writeBytes(name, text);
        const std::size_t most = text.size() < 64 ? text.size() + 1 : 24;
        for (std::size_t runs = 1; runs <= most; ++runs) expectSameAsLoad(name, text, runs, 1);
    }
}

// Large texts that take many pieces a run, with every kind of line end and line, also lines
// that cross the end of a piece.
TEST(LineRuns, ReadLargeTextsAsALoad) {
    TempDir dir;
    const std::string name = dir.file("large");
    std::uint64_t state = 2024;
    const auto next = [&state](std::uint32_t n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 33) % n;
    };
    for (int round = 0; round < 6; ++round) {
        std::string text;
        const std::size_t size = 200000 + next(600000);
        while (text.size() < size) {
            const std::uint32_t kind = next(1000);
            const std::size_t length = kind < 5 ? 250 + next(4000) : kind < 8 ? 4090 + next(12) : next(60);
            for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + next(26));
            const std::uint32_t end = next(100);
            text += end < 50 ? "\r\n" : end < 75 ? "\n" : end < 98 ? "\r" : "\r\r\n";
        }
        // Some rounds end the text somewhere, some leave the last line open.
        if (round % 3 == 1) text[size / 2 + next(1000)] = round % 2 ? '\0' : '\x1a';
        if (round % 2 == 0) text.pop_back();
        writeBytes(name, text);
        for (std::size_t runs : {1, 2, 3, 7, 16}) expectSameAsLoad(name, text, runs, 1);
    }
}

TEST(LineRuns, FailuresAreALoadsFailures) {
    TempDir dir;
    const std::string missing = dir.file("missing");
    EXPECT_EQ("Cannot open file " + missing, readInRuns(missing, 4, 1).failure);
    fs::create_directory(dir.file("folder"));
    EXPECT_EQ("Cannot open file " + dir.file("folder"), readInRuns(dir.file("folder"), 4, 1).failure);
    // A line too long stops the reading, in whichever run it stands; past the end of the text
    // it does not count.
    const std::string name = dir.file("long");
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\r\n";
    text += std::string(Lines::kReadBuffer + 1, 'z') + "\r\n";
    for (int i = 0; i < 2000; ++i) text += "more " + std::to_string(i) + "\r\n";
    writeBytes(name, text);
    for (std::size_t runs : {1, 2, 5}) EXPECT_EQ(kLineTooLong, readInRuns(name, runs, 1).failure);
    text[text.size() / 3] = '\0';
    writeBytes(name, text);
    for (std::size_t runs : {1, 2, 5}) {
        const Outcome got = readInRuns(name, runs, 1);
        EXPECT_FALSE(got.failure);
        EXPECT_EQ(loaded(name).lines, got.lines);
    }
}

TEST(LineRuns, SmallFilesAreReadInOneRun) {
    TempDir dir;
    const std::string name = dir.file("small");
    writeBytes(name, std::string(1000, 'a') + "\r\nb\r\n");
    std::vector<std::size_t> seen;
    std::mutex guard;
    EXPECT_EQ(1u, readLineRuns(name, 8, [&](std::size_t run, std::string_view) {
                  std::lock_guard<std::mutex> lock(guard);
                  seen.push_back(run);
              }));
    EXPECT_EQ((std::vector<std::size_t>{0, 0}), seen);
}

}  // namespace
}  // namespace ui
