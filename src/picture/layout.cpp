/*
 * Turns a scene into screen coordinates for a given area, finds room for its texts and maps points
 * back to marks. layoutScene comes first: it derives the radii from the area, gathers midpoints
 * into dots and spreads the glyphs. placeLabels then needs those places, because it enters glyphs
 * and fixed texts into a grid of occupied boxes before it tries the tree and the names against
 * them. The hit tests at the end only read the finished Layout, so they are as current as the last
 * placing. The working buffers of a placing live in the Layout's room and are reused by the next
 * one.
 */
#include "picture/layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace picture {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Boxes already placed, in cells of a grid over the surface, so that a new box is tested only
// against its neighbours. Kept from one placing to the next: emptied, its cells keep their room.
class BoxGrid {
public:
    // Must run before the boxes of a new placing are added. When the number of cells is unchanged
    // only the cells that held boxes are emptied; rows and columns may still have changed, which
    // does no harm as no box is left.
    void reset(const Box& area, double cell) {
        area_ = area;
        cell_ = std::max(8.0, cell);
        // One column more than the width needs, so that a box ending on the far edge has a cell: a
        // width of 800 with cells of 30 gives 27 + 1 = 28 columns.
        cols_ = std::max(1, static_cast<int>(std::ceil(area.w / cell_)) + 1);
        rows_ = std::max(1, static_cast<int>(std::ceil(area.h / cell_)) + 1);
        const std::size_t n = static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_);
        if (cells_.size() == n) {
            for (std::size_t k : touched_) cells_[k].clear();
        } else {
            cells_.clear();
            cells_.resize(n);
        }
        touched_.clear();
    }
    // A box is stored in all the cells it spans, so two overlapping boxes share at least one cell,
    // and looking through the cells of b is enough to find every overlap.
    bool free(const Box& b) const {
        const Span s = span(b);
        for (int r = s.r0; r <= s.r1; ++r)
            for (int c = s.c0; c <= s.c1; ++c) {
                const std::vector<Box>& cell = cells_[index(r, c)];
                // The latest first: a place is most often taken by a name just placed.
                for (auto it = cell.rbegin(); it != cell.rend(); ++it)
                    if (it->intersects(b)) return false;
            }
        return true;
    }
    void add(const Box& b) {
        const Span s = span(b);
        for (int r = s.r0; r <= s.r1; ++r)
            for (int c = s.c0; c <= s.c1; ++c) {
                const std::size_t k = index(r, c);
                // Noted only while the cell is still empty, so a cell enters touched_ once per
                // placing. This must come before the push, or reset would miss the cell and leave
                // old boxes in it.
                if (cells_[k].empty()) touched_.push_back(k);
                cells_[k].push_back(b);
            }
    }

private:
    // Columns and rows of the cells a box covers, both ends included.
    struct Span {
        int c0, c1, r0, r1;
    };
    // Parts of a box beyond the area are clamped to the border cells. Boxes outside the area
    // therefore still meet each other there instead of indexing out of range.
    Span span(const Box& b) const {
        return {std::clamp(static_cast<int>((b.x - area_.x) / cell_), 0, cols_ - 1),
                std::clamp(static_cast<int>((b.x + b.w - area_.x) / cell_), 0, cols_ - 1),
                std::clamp(static_cast<int>((b.y - area_.y) / cell_), 0, rows_ - 1),
                std::clamp(static_cast<int>((b.y + b.h - area_.y) / cell_), 0, rows_ - 1)};
    }
    std::size_t index(int r, int c) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(c);
    }

    Box area_;
    double cell_ = 8;
    int cols_ = 1, rows_ = 1;
    // Row by row, cols_ cells to a row.
    std::vector<std::vector<Box>> cells_;
    std::vector<std::size_t> touched_;  // the cells holding boxes
};

// pointAt gives an offset from the centre; adding cx and cy makes it a place on the surface.
Vec on(const Layout& l, double angle, double radius) {
    const Vec v = pointAt(angle, radius);
    return {l.cx + v.x, l.cy + v.y};
}

// Whether hypot(dx, dy) < d, to the bit, with hypot taken only where the square of the
// distance lies too near the square of d to tell: the errors of both squares (a few units in
// the last place) and of hypot (under one) are far within the margin of 1e-9.
bool nearerThan(double dx, double dy, double d) {
    const double d2 = dx * dx + dy * dy, limit = d * d;
    if (d2 < limit * (1 - 1e-9)) return true;
    if (d2 > limit * (1 + 1e-9)) return false;
    return std::hypot(dx, dy) < d;
}

// Touching the outer box's edge still counts as inside.
bool inside(const Box& outer, const Box& b) {
    return b.x >= outer.x && b.y >= outer.y && b.x + b.w <= outer.x + outer.w &&
           b.y + b.h <= outer.y + outer.h;
}

// A text's box beside a point: to its right on the right half, to its left on the left.
Box besidePoint(const Layout& l, const Vec& p, double gap, double w, double h, bool flip) {
    // The flip inverts the side: a point right of the centre gets its text on the left and the
    // other way round.
    const bool right = (p.x >= l.cx) != flip;
    return {right ? p.x + gap : p.x - gap - w, p.y - h / 2, w, h};
}

// Where the ring's marks stand. For midpoints this is the radius of row 0, from which further rows
// go inward.
double glyphRadius(const Layout& l, Ring ring) {
    switch (ring) {
        case Ring::Natal: return l.natalRadius;
        case Ring::Transit: return l.transitBase;
        case Ring::Progressed: return l.progressedBase;
        case Ring::Midpoints: break;
    }
    return l.midpointBase;
}

}  // namespace

// A stand-by for real font metrics: 0.6 of the pixel size for a character. "5°" is three bytes but
// two characters, so at 10 pixels it measures 12 wide and 12.5 high. The size is captured by value
// because the function outlives this call.
TextMeasure estimatedMeasure(double pixels) {
    TextMeasure m;
    m.width = [pixels](const std::string& text) {
        // UTF-8 continuation bytes take no room of their own.
        double n = 0;
        for (unsigned char c : text)
            if ((c & 0xC0) != 0x80) ++n;
        return n * pixels * 0.6;
    };
    m.height = pixels * 1.25;
    return m;
}

// Moves angles apart to at least gap along the opened circle while keeping them as near their own
// places as least squares allows. Results are in the order of the input. For 10 and 12 with a gap
// of 6 the answer is 8 and 14, still centred on 11.
std::vector<double> spreadAngles(const std::vector<double>& angles, double gap) {
    const std::size_t n = angles.size();
    std::vector<double> result(angles);
    if (n < 2) return result;
    // More than 360/n for each of n angles cannot fit the circle, so a crowded ring gets an even
    // share instead.
    gap = std::min(gap, 360.0 / static_cast<double>(n));
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    // Stable, so marks at the same angle keep their input order and do not swap places between
    // layouts.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return normalizeAngle(angles[a]) < normalizeAngle(angles[b]); });
    // Cut the circle open at its widest gap, then spread along the line.
    std::size_t start = 0;
    double widest = -1;
    for (std::size_t k = 0; k < n; ++k) {
        const double a = normalizeAngle(angles[order[k]]);
        // The last angle's neighbour is the first one a full turn later, which makes the gap
        // across 0 comparable with the others.
        const double b = normalizeAngle(angles[order[(k + 1) % n]]) + (k + 1 == n ? 360.0 : 0.0);
        if (b - a > widest) {
            widest = b - a;
            start = (k + 1) % n;
        }
    }
    std::vector<double> line(n);
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t k = (start + j) % n;
        // Angles before the cut come after the others on the line, a turn further: 350 and 10 are
        // cut between 10 and 350 and become 350 and 370, twenty degrees apart rather than 340.
        line[j] = normalizeAngle(angles[order[k]]) + (k < start ? 360.0 : 0.0);
    }
    // Least squares with p[j+1] - p[j] >= gap: pool adjacent violators on line[j] - j·gap.
    struct Block {
        double sum;
        std::size_t count;
        double mean() const { return sum / static_cast<double>(count); }
    };
    std::vector<Block> blocks;
    for (std::size_t j = 0; j < n; ++j) {
        // Taking j·gap off turns the demand for a gap into the demand that values do not fall. 10
        // and 12 with a gap of 6 become 10 and 6, which do fall, so they merge into one block with
        // mean 8.
        blocks.push_back({line[j] - static_cast<double>(j) * gap, 1});
        // A merge lowers the earlier block's mean and may put it below the block before it, hence
        // a loop and not a single test. Afterwards the means never fall from block to block.
        while (blocks.size() > 1 && blocks[blocks.size() - 2].mean() > blocks.back().mean()) {
            blocks[blocks.size() - 2].sum += blocks.back().sum;
            blocks[blocks.size() - 2].count += blocks.back().count;
            blocks.pop_back();
        }
    }
    std::size_t j = 0;
    for (const Block& block : blocks) {
        // j runs on across the blocks, so it is the index on the line that was used when j·gap was
        // taken off; here it is added back. Mean 8 gives 8 + 0 and 8 + 6.
        for (std::size_t c = 0; c < block.count; ++c, ++j)
            result[order[(start + j) % n]] = normalizeAngle(block.mean() + static_cast<double>(j) * gap);
    }
    return result;
}

// The lengths build on each other from the outside in: radius, rim, ticks, degree labels, natal
// glyphs, midpoint rows. Changing one shifts everything further in. Labels and the tree are left
// to placeLabels.
Layout layoutScene(const Scene& scene, double x, double y, double width, double height) {
    Layout l;
    l.generation = scene.generation;
    l.area = {x, y, width, height};
    l.cx = x + width / 2;
    l.cy = y + height / 2;
    const double r = std::max(10.0, std::min(width, height) / 2 * 0.96);
    l.radius = r;

    bool transit = false, progressed = false, natal = false;
    // The scene's marks stand in three runs: natal before firstMidpoint, midpoints up to
    // endMidpoints, then the outer rings. Any index in the first run means a natal ring.
    for (std::size_t i = 0; i < scene.firstMidpoint; ++i) natal = true;
    for (std::size_t i = scene.endMidpoints; i < scene.marks.size(); ++i) {
        transit = transit || scene.marks[i].ring == Ring::Transit;
        progressed = progressed || scene.marks[i].ring == Ring::Progressed;
    }
    const int outer = (transit ? 1 : 0) + (progressed ? 1 : 0);
    // The dial grows into the room of the rings it has not got.
    l.rim = r * (outer == 2 ? 0.72 : outer == 1 ? 0.85 : 0.97);
    // Width of one outer ring; with none the divisor is held at 1. For an area of 1000 by 800 the
    // radius is 384, and with both rings the rim is 276.5 and a band 53.8.
    const double band = (r - l.rim) / std::max(1, outer);
    l.bodyPitch = outer ? band : 0.13 * r;
    l.transitBase = l.rim + band * 0.56;
    l.progressedBase = l.rim + band * (transit ? 1.56 : 0.56);
    // Rings that are absent still get a radius, so that both bases hold usable numbers whatever
    // the scene contains.
    if (!transit) l.transitBase = l.rim + 0.56 * l.bodyPitch;
    if (!progressed) l.progressedBase = l.transitBase + l.bodyPitch;

    const double s = l.rim;
    l.tickLong = 0.085 * s;
    l.tickMiddle = 0.057 * s;
    l.tickShort = 0.031 * s;
    l.glyphSize = std::max(10.0, 0.062 * r);
    l.textSize = std::max(10.0, 0.04 * r);
    l.labelRadius = s - l.tickLong - l.textSize * 0.8;
    l.natalRadius = l.labelRadius - l.textSize * 0.7 - l.glyphSize * 0.75;
    // Without natal glyphs the midpoints start directly inside the degree numbers and gain the
    // freed rows.
    l.midpointBase = natal ? l.natalRadius - l.glyphSize * 1.1 : l.labelRadius - l.textSize * 1.2;
    // The floor of 2.5 keeps rows apart on a small dial and the divisor of the row count above
    // zero.
    l.midpointPitch = std::max(0.031 * s, 2.5);
    // Rows stop before this radius. In the 1000 by 800 example with natal marks the base is 185.9,
    // the inner end 38.7 and the pitch 8.57, which makes 1 + 17 = 18 rows before the cap.
    l.midpointInner = 0.14 * s;
    // At most kDrawnRows, which a scene's digest counts on.
    l.midpointRows = std::clamp(1 + static_cast<int>((l.midpointBase - l.midpointInner) / l.midpointPitch), 1,
                                kDrawnRows);
    l.markSize = std::max(3.0, 0.022 * s);
    l.pointerWidth = std::max(1.5, 0.006 * r);

    const std::size_t n = scene.marks.size();
    // Defaults for marks that get no place: at the centre, not shown, on no dot. Midpoints dropped
    // below keep them, so shown must be asked before at is used.
    l.at.assign(n, Vec{l.cx, l.cy});
    l.shown.assign(n, false);
    l.dotOf.assign(n, -1);
    std::vector<int> left;
    std::unordered_map<long long, int> pixel;
    for (std::size_t i = scene.firstMidpoint; i < scene.endMidpoints; ++i) {
        const Mark& mark = scene.marks[i];
        // Too deep for this size of dial: the mark is only counted, under its whole degree, for
        // the overflow figures. A negative bin counts with 0.
        if (mark.row >= l.midpointRows) {
            const auto bin = static_cast<std::size_t>(std::max(0, mark.bin));
            if (left.size() <= bin) left.resize(bin + 1, 0);
            ++left[bin];
            continue;
        }
        const Vec v = on(l, mark.angle, l.midpointBase - mark.row * l.midpointPitch);
        l.at[i] = v;
        l.shown[i] = true;
        // One number for the rounded pixel, distinct as long as the y values lie less than 1000003
        // apart: (400, 300) gives 400001500.
        const long long key = std::llround(v.x) * 1000003LL + std::llround(v.y);
        // emplace leaves an existing entry alone, so the first midpoint on a pixel makes the dot
        // and stays its representative. New dots start at count 0 because the increment below
        // serves both cases.
        const auto [it, added] = pixel.emplace(key, static_cast<int>(l.dots.size()));
        if (added) l.dots.push_back({v, static_cast<int>(i), 0, false});
        ++l.dots[static_cast<std::size_t>(it->second)].count;
        l.dotOf[i] = it->second;
    }
    // The midpoints a digest left out never find room either.
    if (left.size() < scene.omittedInBin.size()) left.resize(scene.omittedInBin.size(), 0);
    for (std::size_t bin = 0; bin < scene.omittedInBin.size(); ++bin) left[bin] += scene.omittedInBin[bin];
    for (std::size_t bin = 0; bin < left.size(); ++bin) {
        if (!left[bin]) continue;
        // The bin number is itself a longitude in whole degrees, so angleOf gives the direction in
        // which the missing marks would have stood.
        l.overflows.push_back({static_cast<long long>(bin), angleOf(static_cast<double>(bin), scene.harmonic), left[bin]});
        l.hidden += left[bin];
    }

    // The glyphs of each ring, spread so that none covers another.
    for (Ring ring : {Ring::Natal, Ring::Transit, Ring::Progressed}) {
        std::vector<int> members;
        std::vector<double> angles;
        for (std::size_t i = 0; i < n; ++i) {
            // Jumps over the run of midpoints. The index may land on the end of the marks, so the
            // range is tested again before use.
            if (i == scene.firstMidpoint) i = scene.endMidpoints;
            if (i >= n) break;
            if (scene.marks[i].ring != ring) continue;
            members.push_back(static_cast<int>(i));
            angles.push_back(scene.marks[i].angle);
        }
        const double radius = glyphRadius(l, ring);
        // Square boxes side by side on a slant need a wider chord than along an axis.
        const double gap = l.glyphSize * 1.6 / std::max(1.0, radius) * 180.0 / kPi;
        // spread[k] belongs to members[k], as spreadAngles keeps the input order. With a glyph
        // size of 23.8 at radius 212 the gap is about 10.3 degrees.
        const std::vector<double> spread = spreadAngles(angles, gap);
        for (std::size_t k = 0; k < members.size(); ++k) {
            const auto i = static_cast<std::size_t>(members[k]);
            l.at[i] = on(l, spread[k], radius);
            l.shown[i] = true;
            l.glyphs.push_back(members[k]);
        }
    }
    return l;
}

// A square of 1.1 glyph sizes about the mark's place. Its diagonal, about 1.56 glyph sizes, stays
// under the 1.6 used for the spreading gap, so neighbours on a slant clear each other unless the
// ring is too crowded for that gap.
Box glyphBox(const Layout& l, int mark) {
    const Vec& v = l.at[static_cast<std::size_t>(mark)];
    const double half = l.glyphSize * 0.55;
    return {v.x - half, v.y - half, 2 * half, 2 * half};
}

namespace {

// Each of the legend's lines, written into `line` in turn.
template <class F>
void forEachLegendLine(const Scene& scene, std::string& line, F f) {
    const auto has = [&scene](Ring ring) {
        for (std::size_t i = scene.endMidpoints; i < scene.marks.size(); ++i)
            if (scene.marks[i].ring == ring) return true;
        return false;
    };
    const auto named = [&](const char* ring, const std::string& name) {
        line.assign(ring);
        line += ": ";
        // Both arms are made string_views so that the choice does not copy the name.
        line += name.empty() ? std::string_view("(unnamed)") : std::string_view(name);
        f(static_cast<const std::string&>(line));
    };
    if (scene.firstMidpoint > 0) named("Natal", scene.charts.natalName);
    if (midpointCount(scene) > 0) named("Midpoints", scene.charts.midpointName);
    if (has(Ring::Transit)) named("Transit", scene.charts.transitName);
    if (has(Ring::Progressed)) named("Progressed", scene.charts.progressedName);
}

// The legend stands in the lower left corner and grows upward: two lines of height 20 take 40 plus
// a margin of 6, so the box begins 46 above the area's bottom. No lines give a width of 0, by
// which placeLabels knows to reserve nothing.
Box legendBoxOf(const Layout& l, const Scene& scene, const TextMeasure& m, std::string& line) {
    double w = 0;
    std::size_t count = 0;
    forEachLegendLine(scene, line, [&](const std::string& text) {
        w = std::max(w, m.width(text));
        ++count;
    });
    const double h = static_cast<double>(count) * m.height;
    if (count == 0) return {l.area.x, l.area.y + l.area.h, 0, 0};
    return {l.area.x, l.area.y + l.area.h - h - m.height * 0.3, w + m.height * 1.6, h + m.height * 0.3};
}

}  // namespace

std::vector<std::string> legendLines(const Scene& scene) {
    std::vector<std::string> lines;
    std::string line;
    forEachLegendLine(scene, line, [&lines](const std::string& text) { lines.push_back(text); });
    return lines;
}

Box captionBox(const Layout& l, const Scene& scene, const TextMeasure& m) {
    return {l.area.x, l.area.y, m.width(scene.caption) + m.height, m.height * 1.3};
}

Box legendBox(const Layout& l, const Scene& scene, const TextMeasure& m) {
    std::string line;
    return legendBoxOf(l, scene, m, line);
}

// Working memory of placeLabels. Nothing in it is part of the result, so losing it costs only new
// allocations.
struct PlacingRoom::Kept {
    BoxGrid grid;
    std::vector<int> wanted;          // the marks to name, in order
    std::vector<unsigned> takenAt;    // per dot, the placing that named it
    // Number of the current placing. Raising it frees all dots at once without clearing takenAt.
    unsigned placing = 0;
    std::string text;                 // the name being placed, the legend's line being measured
};

PlacingRoom::PlacingRoom() = default;
// A copied room starts empty and an assigned one keeps its own buffers, so two Layouts never work
// in the same memory. Moving hands the buffers over.
PlacingRoom::PlacingRoom(const PlacingRoom&) {}
PlacingRoom::PlacingRoom(PlacingRoom&&) noexcept = default;
PlacingRoom& PlacingRoom::operator=(const PlacingRoom&) { return *this; }
PlacingRoom& PlacingRoom::operator=(PlacingRoom&&) noexcept = default;
PlacingRoom::~PlacingRoom() = default;

// Made on first use, and again after the buffers were moved away.
PlacingRoom::Kept& PlacingRoom::kept() {
    if (!kept_) kept_ = std::make_unique<Kept>();
    return *kept_;
}

// Can be called again on the same Layout: the counters, tree and labels of the former placing are
// replaced. Room goes to whoever comes first, so fixed things are entered before the tree, the
// tree before the names, and hits before other midpoints. Dots are not entered, so a name may
// cover one.
void placeLabels(Layout& l, const Scene& scene, const TextMeasure& m) {
    PlacingRoom::Kept& room = l.room.kept();
    l.unnamed = 0;
    BoxGrid& grid = room.grid;
    grid.reset(l.area, m.height * 2);
    for (int g : l.glyphs) grid.add(glyphBox(l, g));
    grid.add(captionBox(l, scene, m));
    const Box legend = legendBoxOf(l, scene, m, room.text);
    if (legend.w > 0) grid.add(legend);
    // The degree numbers inside the rim.
    for (const DegreeLabel& d : scene.labels) {
        const Vec v = on(l, d.angle, l.labelRadius);
        // A sign takes the square of a glyph, a degree number the width of its text.
        const double w = d.sign >= 0 ? l.glyphSize : m.width(d.text);
        const double h = d.sign >= 0 ? l.glyphSize : m.height * 0.8;
        grid.add({v.x - w / 2, v.y - h / 2, w, h});
    }

    // The tree beside the pointer's tip, on a card of its own.
    treeLines(scene, l.tree);
    l.treeBox = {};
    if (!l.tree.empty()) {
        double w = 0;
        for (const std::string& line : l.tree) w = std::max(w, m.width(line));
        w += m.height;
        const double h = static_cast<double>(l.tree.size()) * m.height + m.height * 0.4;
        Box best{};
        bool found = false;
        // Best outside the circle, in the room the surface has beyond it, as near the tip's
        // direction as it can be; else over the rim beside the tip.
        const double edge = l.radius + m.height * 0.3;
        // Smaller turns from the pointer come first, to both sides alternately, so the first free
        // place is also the one nearest its direction.
        for (double turn : {0.0, 20.0, -20.0, 40.0, -40.0, 60.0, -60.0, 90.0, -90.0}) {
            const Vec dir = pointAt(scene.pointerAngle + turn, 1.0);
            // Moves the card outward by half a text height until it clears the circle; the bound
            // ends the search in any case.
            for (double t = edge; t < edge + std::max(l.area.w, l.area.h); t += m.height * 0.5) {
                const Box b{l.cx + dir.x * t - w / 2, l.cy + dir.y * t - h / 2, w, h};
                // The point of the card nearest the centre: if that lies outside the edge, the
                // whole card does.
                const double nx = std::clamp(l.cx, b.x, b.x + b.w), ny = std::clamp(l.cy, b.y, b.y + b.h);
                if (nearerThan(nx - l.cx, ny - l.cy, edge)) continue;
                if (inside(l.area, b) && grid.free(b)) {
                    best = b;
                    found = true;
                    goto placed;
                }
                break;  // the first place outside the circle is the one to take or leave
            }
        }
        for (double fraction : {1.0, 0.98, 0.9, 0.8, 0.7}) {
            const Vec tip = on(l, scene.pointerAngle, l.radius * fraction);
            for (bool flip : {false, true}) {
                Box b = besidePoint(l, tip, m.height * 0.5, w, h, flip);
                // Pushes the card back into the area. The inner max matters when the card is wider
                // than the area: std::clamp must not get an upper bound below the lower one, and
                // the card then starts at the left edge.
                b.x = std::clamp(b.x, l.area.x, std::max(l.area.x, l.area.x + l.area.w - b.w));
                b.y = std::clamp(b.y, l.area.y, std::max(l.area.y, l.area.y + l.area.h - b.h));
                // The first candidate is kept even if occupied, so the tree gets a place when
                // nothing is free.
                if (!found) best = b;
                found = true;
                if (grid.free(b)) {
                    best = b;
                    goto placed;
                }
            }
        }
    placed:
        l.treeBox = best;
        grid.add(best);
    }

    // The names: the hits first, one a dot, then every midpoint of a sparse dial.
    std::vector<int>& wanted = room.wanted;
    wanted.clear();
    // A dot is taken when its mark in takenAt is this placing's.
    if (room.takenAt.size() != l.dots.size() || ++room.placing == 0) {
        // Also reached when the counter wraps to 0, since old marks could then equal new numbers.
        // Zero stands for a dot that no placing has taken.
        room.takenAt.assign(l.dots.size(), 0);
        room.placing = 1;
    }
    const unsigned placing = room.placing;
    int hitsWanted = 0;
    l.unnamed += scene.omittedHits;  // none of them has room in its stack
    for (int index : scene.hits) {
        const auto i = static_cast<std::size_t>(index);
        if (i < scene.firstMidpoint || i >= scene.endMidpoints) continue;  // not a midpoint
        if (!l.shown[i]) {
            ++l.unnamed;
            continue;
        }
        const int dot = l.dotOf[i];
        // Another hit on this dot already stands for it, so this one is neither named nor counted
        // as unnamed.
        if (dot >= 0 && room.takenAt[static_cast<std::size_t>(dot)] == placing) continue;
        // Marked before the limit is tested, so beyond the limit a dot with several hits adds one
        // to unnamed, not one per hit.
        if (dot >= 0) room.takenAt[static_cast<std::size_t>(dot)] = placing;
        if (hitsWanted >= 160) {
            ++l.unnamed;
            continue;
        }
        wanted.push_back(index);
        ++hitsWanted;
    }
    if (midpointCount(scene) <= 120) {
        // Dots without a hit are named after their first midpoint.
        for (std::size_t d = 0; d < l.dots.size(); ++d)
            if (room.takenAt[d] != placing) wanted.push_back(l.dots[d].first);
    }

    const double step = m.height * 0.9;
    // Steps enough to reach the degree numbers from the outermost row, and two more. With a text
    // height of 20 a step is 18; from 185.9 to 240.7 that is 3 + 2 = 5.
    const int outward = std::max(2, static_cast<int>((l.labelRadius - l.midpointBase) / step) + 2);
    const double th = m.height * 0.9;
    std::size_t named = 0;  // labels written over, then those added
    for (const int index : wanted) {
        const Mark& mark = scene.marks[static_cast<std::size_t>(index)];
        const Vec anchor = l.at[static_cast<std::size_t>(index)];
        const double radius = distanceFromCentre(l, anchor.x, anchor.y);
        markLabel(scene, mark, room.text);
        const double tw = m.width(room.text);
        // Along the mark's radius, as pointAt goes: its direction once, its distances by steps.
        const double a = mark.angle * kPi / 180.0;
        const double dx = -std::sin(a), dy = -std::cos(a);
        Box box{};
        bool leader = false, placed = false;
        // Beside the mark, then pushed outward along its radius, then inward.
        for (int k = 0; k <= outward + 4 && !placed; ++k) {
            // With outward at 5, k from 0 to 5 gives shifts 0 to 5, and 6 to 9 gives -1 to -4.
            const int shift = k <= outward ? k : outward - k;
            const double r = radius + shift * step;
            const Vec q{l.cx + dx * r, l.cy + dy * r};
            for (bool flip : {false, true}) {
                // The other side is tried only right beside the mark; a shifted name stays on its
                // usual side.
                if (flip && shift != 0) continue;
                const Box b = besidePoint(l, q, l.markSize, tw, th, flip);
                if (!inside(l.area, b) || !grid.free(b)) continue;
                box = b;
                // A name that is not in its usual place needs a line back to its anchor.
                leader = shift != 0 || flip;
                placed = true;
                break;
            }
        }
        if (placed) {
            grid.add(box);
            // Labels of the former placing are overwritten in place so their strings keep their
            // memory; new ones are appended only beyond them.
            if (named == l.labels.size()) {
                l.labels.push_back({index, room.text, box, anchor, leader});
            } else {
                Label& label = l.labels[named];
                label.mark = index;
                label.text = room.text;
                label.box = box;
                label.anchor = anchor;
                label.leader = leader;
            }
            ++named;
        } else if (mark.hit) {
            ++l.unnamed;
        }
    }
    // Drops what is left of a longer former list, which markAt would otherwise still find.
    l.labels.resize(named);
}

double angleAtPoint(const Layout& layout, double x, double y) {
    return angleAt(x - layout.cx, y - layout.cy);
}

double distanceFromCentre(const Layout& layout, double x, double y) {
    return std::hypot(x - layout.cx, y - layout.cy);
}

// A label under the point wins outright. Otherwise the nearest glyph or dot within its own reach
// is taken, and -1 means nothing was near enough. A dot answers with its first midpoint, whatever
// others share it.
int markAt(const Scene& scene, const Layout& layout, double x, double y) {
    for (const Label& label : layout.labels)
        if (label.box.contains(x, y)) return label.mark;
    int best = -1;
    double bestDistance = 0;
    const auto consider = [&](int mark, double reach) {
        const Vec& v = layout.at[static_cast<std::size_t>(mark)];
        const double d = std::hypot(v.x - x, v.y - y);
        // Strictly nearer is required to replace a find, so on equal distance a glyph wins over a
        // dot.
        if (d <= reach && (best < 0 || d < bestDistance)) {
            best = mark;
            bestDistance = d;
        }
    };
    for (int g : layout.glyphs)
        if (static_cast<std::size_t>(g) < scene.marks.size()) consider(g, layout.glyphSize * 0.6);
    // Small marks get a wider reach, up to the row pitch but not over 6 unless the mark itself is
    // larger.
    const double reach = std::max(layout.markSize, std::min(layout.midpointPitch, 6.0));
    for (const Dot& dot : layout.dots) consider(dot.first, reach);
    return best;
}

// An index out of range gives 0. A mark on no dot, such as a glyph, counts as 1.
int marksAtPlaceOf(const Layout& layout, int mark) {
    if (mark < 0 || static_cast<std::size_t>(mark) >= layout.dotOf.size()) return 0;
    const int dot = layout.dotOf[static_cast<std::size_t>(mark)];
    return dot < 0 ? 1 : layout.dots[static_cast<std::size_t>(dot)].count;
}

bool onPointer(const Scene& scene, const Layout& layout, double x, double y) {
    const double distance = distanceFromCentre(layout, x, y);
    if (distance > layout.radius * 1.02) return false;
    const double turn = angleDifference(scene.pointerAngle, angleAtPoint(layout, x, y));
    // Leaves out the half of the circle behind the centre, where the sine below would also be
    // small.
    if (std::fabs(turn) >= 90) return false;
    // Distance square to the pointer's line. Two degrees off is 3.5 at distance 100 but 7.0 at
    // 200; with a pointer width of 2.3 the limit is 6.9, so only the first is on it.
    const double across = distance * std::sin(std::fabs(turn) * kPi / 180.0);
    return across <= std::max(6.0, layout.pointerWidth * 3);
}

// The band starts one row pitch outside the outermost midpoints and ends just past the circle. It
// takes in the degree numbers and the glyph rings, so it can be true where markAt also finds a
// mark.
bool onRim(const Layout& layout, double x, double y) {
    const double distance = distanceFromCentre(layout, x, y);
    return distance >= layout.midpointBase + layout.midpointPitch &&
           distance <= layout.radius * 1.03;
}

}  // namespace picture
