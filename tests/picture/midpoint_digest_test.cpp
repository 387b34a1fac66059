#include "picture/midpoint_digest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dial/midpoint_file.h"
#include "picture/layout.h"
#include "ui/error.h"
#include "zodiac/zodiac.h"
#include "support/temp_folder.h"

namespace picture {
namespace {

namespace fs = std::filesystem;

class Random {
public:
    std::uint32_t below(std::uint32_t n) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33) % n;
    }

private:
    std::uint64_t state_ = 77;
};

// A midpoint file of `count` lines: most in the midpoint writer's form, a few in forms the
// listing reads otherwise, aspect lines between them. `crowd` puts most positions in a few
// degrees, so that the stacks there overflow; `order` 1 sorts them as the writer does, -1 the
// other way round (each midpoint then comes before all those read so far on its stack).
std::vector<std::string> midpointFile(std::size_t count, bool crowd, int order, Random& random) {
    const char* const pairs[] = {"SuMo", "MaJu", "VeSa", "MeNe", "UrPl"};
    struct Line {
        double longitude;
        std::string text;
    };
    std::vector<Line> lines;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t minute = crowd && random.below(4) != 0 ? 600 + random.below(300) + 1800 * random.below(2)
                                                                   : random.below(360 * 60);
        const std::string pair = pairs[random.below(5)];
        std::string text = pair + ": " + positionText(minute / 60.0) + " " + pair + " and the other";
        const std::uint32_t odd = random.below(100);
        if (odd == 0) text = "Midpoint       " + positionText(minute / 60.0) + " Con          Mars";
        if (odd == 1) text = pair + ": 30Ari60 past the sign";
        if (odd == 2) text = pair + ": 1.5Gem2 a fraction";
        if (odd == 3) text = pair + ": 12";
        if (odd == 4) text = pair + ":  5Pis99 many minutes";
        if (odd == 5) text = "";
        lines.push_back({minute / 60.0, text});
    }
    if (order != 0) {
        std::stable_sort(lines.begin(), lines.end(), [order](const Line& a, const Line& b) {
            return order > 0 ? a.longitude < b.longitude : a.longitude > b.longitude;
        });
    }
    std::vector<std::string> texts;
    for (const Line& line : lines) texts.push_back(line.text);
    return texts;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string box(const Box& b) {
    return number(b.x) + "," + number(b.y) + "," + number(b.w) + "," + number(b.h);
}

// Everything the painter draws of a scene on a square of `size`: the caption, the legend,
// the tree, every dot (its place, count, whether it is hit and the text of its first mark),
// the strokes of the full stacks, the count of those left out, the names and the glyphs.
std::vector<std::string> drawn(const Scene& s, double size) {
    Layout l = layoutScene(s, 0, 0, size, size);
    placeLabels(l, s, estimatedMeasure(l.textSize));
    std::vector<std::string> out = {s.caption, "hits " + std::to_string(s.hitCount),
                                    "unnamed " + std::to_string(l.unnamed), "hidden " + std::to_string(l.hidden),
                                    "tree at " + box(l.treeBox)};
    for (const std::string& line : legendLines(s)) out.push_back("legend " + line);
    for (const std::string& line : l.tree) out.push_back("tree " + line);
    std::vector<bool> hitDot(l.dots.size(), false);
    for (int index : s.hits)
        if (l.dotOf[static_cast<std::size_t>(index)] >= 0) hitDot[static_cast<std::size_t>(l.dotOf[static_cast<std::size_t>(index)])] = true;
    for (std::size_t d = 0; d < l.dots.size(); ++d) {
        const Dot& dot = l.dots[d];
        out.push_back("dot " + number(dot.at.x) + " " + number(dot.at.y) + " " + std::to_string(dot.count) +
                      (hitDot[d] ? " hit " : " ") + markText(s, s.marks[static_cast<std::size_t>(dot.first)]));
    }
    for (const Layout::Overflow& f : l.overflows)
        out.push_back("full " + std::to_string(f.bin) + " " + number(f.angle) + " " + std::to_string(f.count));
    for (const Label& label : l.labels) {
        out.push_back("name " + label.text + " " + box(label.box) + " " + number(label.anchor.x) + " " +
                      number(label.anchor.y) + (label.leader ? " leader" : "") +
                      (s.marks[static_cast<std::size_t>(label.mark)].hit ? " hit" : ""));
    }
    for (int g : l.glyphs) {
        const Mark& m = s.marks[static_cast<std::size_t>(g)];
        const Vec& at = l.at[static_cast<std::size_t>(g)];
        out.push_back("glyph " + std::string(ringName(m.ring)) + " " + std::to_string(m.number) + " " +
                      number(at.x) + " " + number(at.y) + (m.hit ? " hit" : ""));
    }
    return out;
}

dial::TTransit chart(double first, double step) {
    const char* names[] = {"Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi", "Satu", "Uran", "Nept", "Plut", "Node"};
    std::vector<std::string> lines = {"chart", "", ""};
    for (int i = 0; i < 11; ++i) lines.push_back(std::string(names[i]) + ": " + positionText(first + i * step));
    return dial::TTransit(lines);
}

// A scene of the digest draws what the scene of every midpoint draws, to the bit, for files
// large and small, crowded or spread, sorted or not, at several harmonics and positions, with
// and without charts, on surfaces large and small.
TEST(MidpointDigest, ItsSceneDrawsThePictureOfEveryMidpoint) {
    struct Case {
        std::size_t lines;
        bool crowd;
        int order;
        int harmonic;
        double position;
    };
    const Case cases[] = {
        {0, false, 0, 32, 15},      {1, false, 0, 32, 15},       {90, false, 0, 4, 15},
        {110, true, 0, 5, 20},      {3000, true, 0, 32, 15},     {3000, true, 1, 32, 10.5},
        {20000, true, 0, 1, 0},     {20000, false, 1, 1, 359.5}, {20000, true, 0, 7, 123.4},
        {30000, true, 1, 32, 20},   {30000, false, 0, 16, 200},  {30000, true, 0, 3, 10},
        {50000, false, -1, 1, 100}, {30000, true, -1, 32, 15},
    };
    Random random;
    const dial::TTransit natal = chart(3, 31), transit = chart(7, 29), progressed = chart(11, 17);
    for (const Case& c : cases) {
        dial::DialState state;
        state.Midp.setLines(ui::Lines(midpointFile(c.lines, c.crowd, c.order, random)));
        const bool charts = c.lines % 2 == 0;
        if (charts) {
            state.TChart = transit;
            state.TPChart = progressed;
            state.ChFileSelected = state.PChFileSelected = true;
        }
        const SceneCharts named{charts ? &natal : nullptr, "natal.chf", "file.mxf", "transit.chf", ""};
        const Scene all = buildScene(state, c.position, c.harmonic, named);
        const MidpointDigest digest = digestMidpoints(state.Midp.lines(), c.position, c.harmonic);
        const Scene some = buildScene(state, digest, named);
        const std::string where = std::to_string(c.lines) + " lines at " + number(c.position) + ", harmonic " +
                                  std::to_string(c.harmonic);
        EXPECT_EQ(midpointCount(all), midpointCount(some)) << where;
        for (double size : {800.0, 3000.0, 120.0}) {
            EXPECT_EQ(drawn(all, size), drawn(some, size)) << where << " on " << size;
        }
        // It keeps what the stacks can hold and the tree names, whatever the size of the file.
        const double bound = (std::floor(dialSpan(c.harmonic)) + 1) * kDrawnRows +
                             static_cast<double>(listingPoints(c.position, c.harmonic).size()) * kTreeItems;
        EXPECT_LE(static_cast<double>(digest.lines.size()), bound) << where;
        // It serves its own position only.
        EXPECT_FALSE(sceneServes(some, state, c.harmonic, charts ? &natal : nullptr)) << where;
    }
}

using TempDir = testsupport::TempFolder;

void expectSameDigest(const MidpointDigest& want, const MidpointDigest& got, const std::string& where) {
    EXPECT_EQ(want.lines.items(), got.lines.items()) << where;
    EXPECT_EQ(want.omittedAt, got.omittedAt) << where;
    EXPECT_EQ(want.omittedInBin, got.omittedInBin) << where;
}

// Read from a file in any number of runs, the digest is the digest of the lines a load reads,
// also where the text ends early; the failures are the load's.
TEST(MidpointDigest, ReadFromAFileInRunsAsFromItsLines) {
    TempDir dir;
    const std::string name = dir.file("file.mxf");
    Random random;
    for (int round = 0; round < 3; ++round) {
        const std::vector<std::string> lines = midpointFile(12000, round != 1, round - 1, random);
        std::string text;
        for (const std::string& line : lines) text += line + (round == 1 ? "\n" : "\r\n");
        if (round == 2) text[text.size() * 2 / 3] = '\x1a';
        std::ofstream(name, std::ios::binary) << text;
        ui::Lines loaded;
        loaded.loadFromFile(name);
        const MidpointDigest want = digestMidpoints(loaded, 15, 32);
        for (std::size_t runs : {1, 3, 8})
            expectSameDigest(want, readMidpointDigest(name, 15, 32, runs, 1000), "in " + std::to_string(runs) + " runs");
    }
    const auto failure = [](const std::string& file) {
        try {
            readMidpointDigest(file, 15, 32, 4, 1000);
        } catch (const ui::Error& e) {
            return std::string(e.what());
        }
        return std::string("none");
    };
    EXPECT_EQ("Cannot open file " + dir.file("none.mxf"), failure(dir.file("none.mxf")));
    std::string tooLong;
    for (int i = 0; i < 3000; ++i) tooLong += "SuMo:  5Ari07 Sun and Moon\r\n";
    std::ofstream(name, std::ios::binary) << tooLong + std::string(ui::Lines::kReadBuffer + 1, 'x');
    EXPECT_EQ(ui::kLineTooLong, failure(name));
}

}  // namespace
}  // namespace picture
