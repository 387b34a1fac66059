// The digest of a midpoint file for the drawn dial. The input's first byte picks the harmonic
// (1 to 32), the next two the dial position (0 to 360 in steps of 1/128 degree, past 360 too),
// the rest is the midpoint file's text. The scene made from the digest must draw what the scene
// of every midpoint draws, laid out on a large and a small surface: the same dots (place,
// count, hit, the line of the first), the same full stacks, names, tree, caption and counts. The
// digest read from the file in runs must be the digest of the lines a load reads, or give the
// load's failure.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "picture/layout.h"
#include "picture/midpoint_digest.h"
#include "ui/lines.h"

namespace {

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::vector<std::string> drawn(const picture::Scene& s, double size) {
    using namespace picture;
    Layout l = layoutScene(s, 0, 0, size, size);
    placeLabels(l, s, estimatedMeasure(l.textSize));
    std::vector<std::string> out = {s.caption, std::to_string(s.hitCount), std::to_string(l.unnamed),
                                    std::to_string(l.hidden), number(l.treeBox.x) + number(l.treeBox.y)};
    for (const std::string& line : legendLines(s)) out.push_back(line);
    for (const std::string& line : l.tree) out.push_back(line);
    std::vector<bool> hitDot(l.dots.size(), false);
    for (int index : s.hits) {
        const int dot = l.dotOf[static_cast<std::size_t>(index)];
        if (dot >= 0) hitDot[static_cast<std::size_t>(dot)] = true;
    }
    for (std::size_t d = 0; d < l.dots.size(); ++d) {
        const Dot& dot = l.dots[d];
        out.push_back(number(dot.at.x) + " " + number(dot.at.y) + " " + std::to_string(dot.count) +
                      (hitDot[d] ? "+" : " ") + markText(s, s.marks[static_cast<std::size_t>(dot.first)]));
    }
    for (const Layout::Overflow& f : l.overflows)
        out.push_back(std::to_string(f.bin) + " " + number(f.angle) + " " + std::to_string(f.count));
    for (const Label& label : l.labels)
        out.push_back(label.text + " " + number(label.box.x) + " " + number(label.box.y) +
                      (label.leader ? " leader" : ""));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return -1;
    const int harmonic = 1 + data[0] % 32;
    const double position = static_cast<double>(data[1] | data[2] << 8) / 128.0;
    const std::string_view text = fuzz::text(data + 3, size - 3);

    bool tooLong = false;
    dial::DialState state;
    state.Midp.setLines(ui::Lines::parse(text, &tooLong));
    const picture::MidpointDigest digest = picture::digestMidpoints(state.Midp.lines(), position, harmonic);
    const picture::Scene all = picture::buildScene(state, position, harmonic);
    const picture::Scene some = picture::buildScene(state, digest);
    FUZZ_CHECK(picture::midpointCount(all) == picture::midpointCount(some));
    for (double side : {800.0, 90.0}) FUZZ_CHECK(drawn(all, side) == drawn(some, side));

    const std::string name = fuzz::privateFolder().file("digest.mxf");
    FUZZ_CHECK(fuzz::writeFile(name, text));
    for (std::size_t runs : {1, 3}) {
        try {
            const picture::MidpointDigest read = picture::readMidpointDigest(name, position, harmonic, runs, 1);
            FUZZ_CHECK(!tooLong);
            FUZZ_CHECK(read.lines.items() == digest.lines.items());
            FUZZ_CHECK(read.omittedAt == digest.omittedAt && read.omittedInBin == digest.omittedInBin);
        } catch (const ui::Error& e) {
            FUZZ_CHECK(tooLong && std::string_view(e.what()) == ui::kLineTooLong);
        }
    }
    return 0;
}
