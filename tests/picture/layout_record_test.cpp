// The placed layouts of a table of scenes, kept as digests of every field to the bit: the tree,
// the names and their boxes, the leaders, the hidden and unnamed counts, the marks' places, and
// the scene's hits and caption after each turn. The picture on screen and every export are
// drawn from these, so a change of the placing that moves anything by a bit shows here.
// Each layout is placed again and again as the dial turns, as the picture window does, and the
// first surface of each scene is also placed afresh at every position: both must agree.
#include "picture/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dial/midpoint_writer.h"
#include "dial_fixtures.h"
#include "picture/midpoint_digest.h"

namespace picture {
namespace {

class Digest {
public:
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            hash_ ^= p[i];
            hash_ *= 1099511628211ULL;
        }
    }
    void number(double v) { bytes(&v, sizeof v); }
    void number(long long v) { bytes(&v, sizeof v); }
    void number(int v) { number(static_cast<long long>(v)); }
    void text(const std::string& s) {
        number(static_cast<long long>(s.size()));
        bytes(s.data(), s.size());
    }
    void box(const Box& b) {
        number(b.x);
        number(b.y);
        number(b.w);
        number(b.h);
    }
    void vec(const Vec& v) {
        number(v.x);
        number(v.y);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ULL;
};

void add(Digest& d, const Layout& l) {
    for (double v : {l.cx, l.cy, l.radius, l.rim, l.tickLong, l.tickMiddle, l.tickShort, l.labelRadius,
                     l.natalRadius, l.midpointBase, l.midpointPitch, l.midpointInner, l.transitBase,
                     l.progressedBase, l.bodyPitch, l.markSize, l.glyphSize, l.textSize, l.pointerWidth})
        d.number(v);
    d.number(l.midpointRows);
    d.box(l.area);
    d.number(static_cast<long long>(l.at.size()));
    for (const Vec& v : l.at) d.vec(v);
    for (bool b : l.shown) d.number(b ? 1 : 0);
    for (int i : l.dotOf) d.number(i);
    d.number(static_cast<long long>(l.dots.size()));
    for (const Dot& dot : l.dots) {
        d.vec(dot.at);
        d.number(dot.first);
        d.number(dot.count);
        d.number(dot.hit ? 1 : 0);
    }
    d.number(static_cast<long long>(l.overflows.size()));
    for (const Layout::Overflow& o : l.overflows) {
        d.number(o.bin);
        d.number(o.angle);
        d.number(o.count);
    }
    d.number(l.hidden);
    d.number(static_cast<long long>(l.glyphs.size()));
    for (int g : l.glyphs) d.number(g);
    d.number(static_cast<long long>(l.labels.size()));
    for (const Label& label : l.labels) {
        d.number(label.mark);
        d.text(label.text);
        d.box(label.box);
        d.vec(label.anchor);
        d.number(label.leader ? 1 : 0);
    }
    d.number(static_cast<long long>(l.tree.size()));
    for (const std::string& line : l.tree) d.text(line);
    d.box(l.treeBox);
    d.number(l.unnamed);
    d.number(static_cast<long long>(l.generation));
}

void add(Digest& d, const Scene& s) {
    d.number(s.position);
    d.number(s.pointerAngle);
    for (double p : s.points) d.number(p);
    d.number(static_cast<long long>(s.hits.size()));
    for (int h : s.hits) d.number(h);
    for (const Mark& m : s.marks) d.number(m.hit ? 1 : 0);
    d.number(s.hitCount);
    d.number(s.omittedHits);
    d.text(s.caption);
}

// Midpoint lines as the benchmarks write them: three in four midpoints spread over the circle,
// the others aspect lines that the picture skips.
ui::Lines midpointFile(int count) {
    std::uint64_t state = 20240601;
    const auto below = [&state](std::uint32_t n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 33) % n;
    };
    const char* abbreviations[] = {"Su", "Mo", "Me", "Ve", "Ma", "Ju", "Sa", "Ur", "Ne", "Pl", "No", "As", "Mc"};
    const char* names[] = {"Sun", "Moon", "Mercury", "Venus", "Mars", "Jupiter", "Saturn",
                           "Uranus", "Neptune", "Pluto", "Node", "Asc", "Midheaven"};
    ui::Lines lines;
    for (int written = 0; written < count; ++written) {
        const double position = below(360 * 60) / 60.0;
        const std::uint32_t a = below(13), b = below(13);
        std::string line;
        if (written == 0 || below(4) != 0) {
            std::string first = names[a];
            first.resize(22, ' ');
            line = std::string(abbreviations[a]) + abbreviations[b] + ": " + dial::formatPosition(position) + ' ' +
                   first + names[b];
        } else {
            line = "Midpoint       " + dial::formatPosition(position) + " Con";
            line.resize(line.size() + 10, ' ');
            line += names[b];
        }
        lines.add(line);
    }
    return lines;
}

using fixtures::chartAt;
using fixtures::factorMidpoints;

// A measure whose widths differ from string to string of one length, as a real font's do
// (with a pair term, as kerning makes), so that a width taken for the wrong text shows.
TextMeasure unevenMeasure(double pixels) {
    TextMeasure m;
    m.width = [pixels](const std::string& text) {
        double w = 0;
        unsigned char last = 0;
        for (unsigned char c : text) {
            w += pixels * (0.31 + static_cast<double>(c % 11) * 0.047);
            if (last == 'A' || last == 'T' || c == '/') w -= pixels * 0.061;
            last = c;
        }
        return w;
    };
    m.height = pixels * 1.17;
    return m;
}

struct Size {
    double w, h;
};
const Size kSizes[] = {{200, 200}, {466, 688}, {3000, 3000}};
const double kPositions[] = {0, 17.5, 91, 163.25, 222, 300.75, 359, 359.7, 0.4, 44};
// Trees of other lengths than the picture's, for the limits of lines and items.
const int kTreeLimits[][2] = {{0, 6}, {1, 0}, {3, 1}, {8, 2}, {2, -1}, {20, 20}};

// The digest of each surface size for a scene turned through kPositions, each layout placed
// again at every position with both measures in turn.
std::vector<std::uint64_t> turned(Scene& scene) {
    std::vector<std::uint64_t> out;
    for (const Size& size : kSizes) {
        Layout l = layoutScene(scene, 3, 5, size.w, size.h);
        Digest d;
        for (double at : kPositions) {
            setPosition(scene, at);
            add(d, scene);
            if (&size == &kSizes[0]) {
                std::vector<std::string> kept;
                for (const auto& limit : kTreeLimits) {
                    const std::vector<std::string> tree = treeLines(scene, limit[0], limit[1]);
                    for (const std::string& line : tree) d.text(line);
                    d.number(static_cast<long long>(tree.size()));
                    treeLines(scene, kept, limit[0], limit[1]);  // the lines of the last limit written over
                    EXPECT_EQ(tree, kept) << limit[0] << " " << limit[1];
                }
            }
            for (int uneven = 0; uneven < 2; ++uneven) {
                const TextMeasure m = uneven ? unevenMeasure(l.textSize) : estimatedMeasure(l.textSize);
                placeLabels(l, scene, m);
                add(d, l);
                if (&size == &kSizes[0]) {
                    Layout fresh = layoutScene(scene, 3, 5, size.w, size.h);
                    placeLabels(fresh, scene, m);
                    Digest a, b;
                    add(a, l);
                    add(b, fresh);
                    EXPECT_EQ(a.value(), b.value()) << "placed again and afresh differ at " << at;
                }
            }
        }
        out.push_back(d.value());
    }
    return out;
}

std::string hex(const std::vector<std::uint64_t>& v) {
    std::string s;
    for (std::uint64_t x : v) {
        char text[24];
        std::snprintf(text, sizeof text, "0x%016llxULL, ", static_cast<unsigned long long>(x));
        s += text;
    }
    return s;
}

struct Case {
    const char* name;
    int harmonic;
    bool charts;
    std::vector<std::uint64_t> want;  // one a size of kSizes
};

// Generations differ from run to run; the digests leave them out by building each scene's
// layout from a scene whose generation is set to 1.
void check(const Case& c, Scene scene) {
    scene.generation = 1;
    const std::vector<std::uint64_t> got = turned(scene);
    EXPECT_EQ(c.want, got) << c.name << " H" << c.harmonic << (c.charts ? " with charts" : "")
                           << ": " << hex(got);
}

TEST(LayoutRecord, TenThousandMidpointsTurnedRoundTheCircle) {
    const ui::Lines file = midpointFile(10000);
    const dial::TTransit natal = chartAt(5, 31, true);
    const Case cases[] = {
        {"10k", 1, false, {0x971ce04cb07e721fULL, 0x0b27f1a8ec0878dfULL, 0x53e62dacab3c0e1fULL}},
        {"10k", 4, false, {0xe38a138fc83d3a08ULL, 0x0ea5ab242af87dd8ULL, 0x4ce7863cb6bf8b13ULL}},
        {"10k", 7, false, {0x2b2a9959b8d1bc43ULL, 0x27466f0437eedeb6ULL, 0x4abdf455106a8f13ULL}},
        {"10k", 32, false, {0xd0c8bebe2bd3eda0ULL, 0xbb70d5861f42dd60ULL, 0xbcb581b8440088a4ULL}},
        {"10k", 1, true, {0xbc194731eb08af2eULL, 0x2adba2c0bf4c6276ULL, 0x0bb7541a7791988fULL}},
        {"10k", 4, true, {0x9dfbb689ac9d81c3ULL, 0x73aafa4a2feddbd5ULL, 0x79ced580b611f470ULL}},
        {"10k", 7, true, {0x6128b971afdc2790ULL, 0x16b8f4cae0024fa5ULL, 0x265fb007a58db852ULL}},
        {"10k", 32, true, {0xa8863a135e163ab3ULL, 0xdb0b1fbda8c79306ULL, 0x6ef533ba21003f89ULL}},
    };
    for (const Case& c : cases) {
        dial::DialState state;
        state.Midp.setLines(file);
        SceneCharts charts;
        if (c.charts) {
            state.TChart = chartAt(10, 29.5);
            state.TPChart = chartAt(200, 33);
            state.ChFileSelected = state.PChFileSelected = true;
            charts = {&natal, "n.chf", "transit.mxf", "t.chf", "p.prg"};
        }
        check(c, buildScene(state, 0, c.harmonic, charts));
    }
}

// A dial of few midpoints, where every one is named; a dial of charts alone; an empty one; a
// crowd of hits in a few degrees, more than are named; and a digest's scene.
TEST(LayoutRecord, SparseCrowdedAndDigestedDials) {
    const dial::TTransit natal = chartAt(353.4, 97.1, true);
    dial::DialState full;
    full.Midp.setLines(factorMidpoints(natal));
    full.TChart = chartAt(40, 3.3);
    full.TPChart = chartAt(95, 41);
    full.ChFileSelected = full.PChFileSelected = true;
    const SceneCharts named{&natal, "n.chf", "n.mxf", "t.chf", "p.prg"};
    const Case factors[] = {
        {"factors", 1, true, {0x4d5c70bdc77e2531ULL, 0x2ae4321bbf8de275ULL, 0xeeed2584eb8b05c7ULL}},
        {"factors", 4, true, {0xf666f470997aea1dULL, 0xf380ca894bae1a9fULL, 0x9a0667c49857bb19ULL}},
        {"factors", 7, true, {0x9ebcc41c8de72358ULL, 0xe5ddca5279998647ULL, 0xe438f5ea16580bd6ULL}},
        {"factors", 32, true, {0x0639182671f8967aULL, 0xcc997b2773b11717ULL, 0xc197e272f4f90679ULL}},
    };
    for (const Case& c : factors)
        check(c, buildScene(full, 0, c.harmonic, named));

    dial::DialState charts;
    charts.TChart = chartAt(10, 29.5);
    charts.ChFileSelected = true;
    check({"charts only", 4, true,
           {0x6e77a49a3dce267cULL, 0x6508f4978bef7609ULL, 0x119e6bd82a31321dULL}},
          buildScene(charts, 0, 4, {&natal, "", "", "", ""}));
    check({"empty", 1, false,
           {0x26ef4f383c17a8d7ULL, 0xca46dcdc861824afULL, 0xe701ee221b904dffULL}},
          buildScene(dial::DialState{}, 0, 1));

    // 600 midpoints within a few degrees of a few points: stacks full, hits beyond the names.
    dial::DialState crowd;
    ui::Lines lines;
    const char* spots[] = {"15Ari", "15Can", " 0Lib", "29Pis", " 7Sco", " 0Ari"};
    for (int i = 0; i < 600; ++i) {
        std::string line = "SuMo: " + std::string(spots[i % 6]) + (i % 60 < 10 ? "0" : "") + std::to_string(i % 60) +
                           " Sun";
        line.resize(36, ' ');
        lines.add(line + (i % 3 ? "Moon" : "Saturn"));
    }
    crowd.Midp.setLines(lines);
    const Case crowds[] = {
        {"crowd", 1, false, {0x0d51677a4c036a33ULL, 0x6c3e0d6f9f1d06b3ULL, 0x060a14c3fa645934ULL}},
        {"crowd", 4, false, {0x9ac375283893c968ULL, 0xb00acae07cd4588dULL, 0x0b9256dc59b55a76ULL}},
        {"crowd", 32, false, {0x016e10657bcfaf13ULL, 0xdcbda41955172baeULL, 0x047848435887c9a9ULL}},
    };
    for (const Case& c : crowds)
        check(c, buildScene(crowd, 0, c.harmonic));

    // A digest serves its own position only: placed there, with each measure, on each size.
    dial::DialState big;
    big.Midp.setLines(midpointFile(10000));
    for (int harmonic : {4, 32}) {
        Scene s = buildScene(big, digestMidpoints(big.Midp.lines(), 163, harmonic));
        s.generation = 1;
        std::vector<std::uint64_t> got;
        for (const Size& size : kSizes) {
            Layout l = layoutScene(s, 0, 0, size.w, size.h);
            Digest d;
            placeLabels(l, s, unevenMeasure(l.textSize));
            add(d, l);
            placeLabels(l, s, estimatedMeasure(l.textSize));
            add(d, l);
            got.push_back(d.value());
        }
        const std::vector<std::uint64_t> h4{0x3db76873c1403983ULL, 0x88d4322ddba145c3ULL, 0x7aec9783e5587a42ULL};
        const std::vector<std::uint64_t> h32{0x18de0551ea6d731bULL, 0xe7b6a7e12f1f8546ULL, 0x8dd70f157c39081cULL};
        const std::vector<std::uint64_t>& want = harmonic == 4 ? h4 : h32;
        EXPECT_EQ(want, got) << "digest H" << harmonic << ": " << hex(got);
    }
}

}  // namespace
}  // namespace picture
