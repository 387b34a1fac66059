#include "picture/scene.h"

#include "picture/mark_code.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "dial/chart_file.h"
#include "dial/listing.h"
#include "dial/midpoint_file.h"
#include "zodiac/zodiac.h"

namespace picture {

namespace {

std::string_view trimmedRight(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// A natal chart's Ascendant and Midheaven stand where their colon is (character 70).
bool hasSecondColumn(std::string_view line) { return line.size() >= 78 && line[69] == ':'; }

Mark markOf(Ring ring, int number, double longitude, int harmonic) {
    return {ring, false, number, longitude, angleOf(longitude, harmonic),
            static_cast<int>(dialBin(longitude, harmonic)), 0};
}

void addBodies(Scene& scene, const dial::TTransit& chart, Ring ring) {
    for (int planet = 1; planet <= 11; ++planet) {
        const std::size_t index = static_cast<std::size_t>(planet) + 2;
        if (index >= chart.size()) break;
        scene.marks.push_back(markOf(ring, planet, zodiac::SigToDeg(chart[index], 0), scene.harmonic));
    }
}

void addNatal(Scene& scene, const dial::TTransit& chart) {
    addBodies(scene, chart, Ring::Natal);
    if (chart.size() > 3 && hasSecondColumn(chart[3]))
        scene.marks.push_back(markOf(Ring::Natal, kAscendant, zodiac::SigToDeg(chart[3], 2), scene.harmonic));
    if (chart.size() > 12 && hasSecondColumn(chart[12]))
        scene.marks.push_back(markOf(Ring::Natal, kMidheaven, zodiac::SigToDeg(chart[12], 2), scene.harmonic));
}

void stackRing(Scene& scene, Ring ring, double separation) {
    std::vector<StackItem> items;
    std::vector<Mark*> marks;
    // The midpoints' ring is a run of marks of its own: the others lie before and after it.
    for (std::size_t i = 0; i < scene.marks.size(); ++i) {
        if (i == scene.firstMidpoint && scene.endMidpoints > i) i = scene.endMidpoints;
        if (i >= scene.marks.size()) break;
        Mark& mark = scene.marks[i];
        if (mark.ring != ring) continue;
        items.push_back({mark.angle, mark.bin, 0});
        marks.push_back(&mark);
    }
    const std::vector<int> rows = stackRows(items, separation);
    for (std::size_t i = 0; i < marks.size(); ++i) marks[i]->row = rows[i];
}

// The midpoints that can find room in a stack, in the order the stacking walks them: by whole
// degree of the dial, then angle, then place in marks. The k-th mark of a degree stands in row
// k or above, so only the first kMaxStackRows of each degree are ever looked at; the others are
// left out of the order and get that row, beyond any surface's room. One pass keeps, for each
// degree, the first kMaxStackRows seen so far (a heap with the last of them on top), so that a
// crowded degree costs a comparison a mark.
std::vector<int> midpointOrder(const Scene& scene) {
    struct Entry {
        double angle;
        int index;
    };
    const auto before = [](const Entry& a, const Entry& b) {
        return a.angle < b.angle || (a.angle == b.angle && a.index < b.index);
    };
    constexpr std::size_t kKept = kMaxStackRows;
    std::vector<std::vector<Entry>> kept;
    for (std::size_t i = scene.firstMidpoint; i < scene.endMidpoints; ++i) {
        const Mark& mark = scene.marks[i];
        const auto bin = static_cast<std::size_t>(std::max(0, mark.bin));
        if (bin >= kept.size()) kept.resize(bin + 1);
        std::vector<Entry>& heap = kept[bin];
        const Entry entry{mark.angle, static_cast<int>(i)};
        if (heap.size() < kKept) {
            heap.push_back(entry);
            if (heap.size() == kKept) std::make_heap(heap.begin(), heap.end(), before);
        } else if (before(entry, heap.front())) {
            std::pop_heap(heap.begin(), heap.end(), before);
            heap.back() = entry;
            std::push_heap(heap.begin(), heap.end(), before);
        }
    }
    std::vector<int> order;
    for (std::vector<Entry>& heap : kept) {
        std::sort(heap.begin(), heap.end(), before);
        for (const Entry& entry : heap) order.push_back(entry.index);
    }
    return order;
}

void stackMidpoints(Scene& scene) {
    // Only the marks in the order are stacked: their items alone, in that order.
    const std::vector<int> order = midpointOrder(scene);
    std::vector<StackItem> items(order.size());
    std::vector<int> walk(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Mark& mark = scene.marks[static_cast<std::size_t>(order[k])];
        items[k] = {mark.angle, mark.bin, 0};
        walk[k] = static_cast<int>(k);
    }
    const std::vector<int> rows = stackRowsInOrder(items, walk, kMidpointSeparation, kMaxStackRows);
    for (std::size_t i = scene.firstMidpoint; i < scene.endMidpoints; ++i) scene.marks[i].row = kMaxStackRows;
    for (std::size_t k = 0; k < order.size(); ++k)
        scene.marks[static_cast<std::size_t>(order[k])].row = rows[k];
}

constexpr std::size_t kAhead = 16;  // lines read ahead of the one parsed

// The marks of a large file take tens of megabytes at once: asked for in large pages, they
// cost a page fault every two megabytes instead of every four kilobytes.
template <class T>
void reserveLarge(std::vector<T>& v, std::size_t n) {
    v.reserve(n);
#if defined(__linux__)
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    if (n * sizeof(T) < 2 * kLarge) return;
    const auto from = (reinterpret_cast<std::uintptr_t>(v.data()) + kLarge - 1) & ~(kLarge - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(v.data()) + n * sizeof(T)) & ~(kLarge - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

}  // namespace

double midpointLongitude(std::string_view line) {
    // The common form read directly, to the same bits as SigToDeg gives.
    double d = 0, m = 0;
    std::size_t sign = 0;
    if (marks::commonPosition(line, d, m, sign)) return marks::commonLongitude(d, m, sign);
    return dial::midpointPosition(line);
}

namespace {

using marks::kHighDegree;
using marks::kLowDegree;
using marks::Placed;
using marks::Positions;

// Runs f(0) .. f(parts - 1), each on a thread of its own but the first, and waits for all.
template <class F>
void inParallel(std::size_t parts, F&& f) {
    std::vector<std::jthread> threads;
    threads.reserve(parts);
    for (std::size_t k = 1; k < parts; ++k) threads.emplace_back([&f, k] { f(k); });
    f(0);
}

// Asks for the pages of [from, to) at once, so that writing them later does not fault.
void populate(const void* from, const void* to) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    const auto a = (reinterpret_cast<std::uintptr_t>(from) + kPage - 1) & ~(kPage - 1);
    const auto b = reinterpret_cast<std::uintptr_t>(to) & ~(kPage - 1);
    if (b > a) ::madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)to;
#endif
}

// A file this large is read in parts on a few threads: each part's lines are decoded on its
// own, and each mark goes to the place the whole file's order gives it, so that the marks are
// the same however many parts there are.
constexpr std::size_t kLinesForParts = 100000;
constexpr std::size_t kMostParts = 4;

// The midpoint marks in order of their whole degree as the listing rounds it, in file order
// within a degree, those beyond the table's degrees last: the hits of a point are then one run
// of marks.
void addMidpoints(Scene& scene, const ui::Lines& lines) {
    struct Found {
        int line, code;
    };
    struct Part {
        std::size_t from = 0, to = 0;
        std::vector<Found> found;
        std::vector<double> other;  // the longitudes of the lines not in the common form
        std::vector<int> count;     // of marks a slot, then the place of the slot's next mark
    };
    const std::size_t n = lines.size();
    const Positions positions(scene.harmonic, n);
    const std::size_t slots = static_cast<std::size_t>(kHighDegree - kLowDegree);
    std::size_t parts = 1;
    if (n >= kLinesForParts)
        parts = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostParts);
    std::vector<Part> part(parts);
    for (std::size_t k = 0; k < parts; ++k) {
        part[k].from = n * k / parts;
        part[k].to = n * (k + 1) / parts;
    }
    inParallel(parts, [&](std::size_t k) {
        Part& p = part[k];
        reserveLarge(p.found, p.to - p.from);
        p.count.assign(slots + 1, 0);  // the last slot holds the far ones
        for (std::size_t i = p.from; i < p.to; ++i) {
            // A file loaded grouped by degree keeps its lines apart from the file's order:
            // each is asked for some steps ahead, so that none waits for memory when its turn
            // comes.
            if (i + kAhead < n) __builtin_prefetch(lines[i + kAhead].data());
            const std::string_view line = lines[i];
            if (!dial::isMidpointLine(line)) continue;
            const int code = positions.code(line, p.other);
            p.found.push_back({static_cast<int>(i), code});
            ++p.count[static_cast<std::size_t>(positions.slot(code, p.other))];
        }
    });
    scene.degreeLow = kLowDegree;
    scene.degreeStart.assign(slots + 2, 0);
    std::size_t total = 0;
    for (const Part& p : part) {
        total += p.found.size();
        for (std::size_t s = 0; s <= slots; ++s) scene.degreeStart[s + 1] += p.count[s];
    }
    for (std::size_t k = 1; k < scene.degreeStart.size(); ++k) scene.degreeStart[k] += scene.degreeStart[k - 1];
    // Each part's marks of a slot follow those of the parts before it.
    std::vector<int> next(scene.degreeStart.begin(), scene.degreeStart.end() - 1);
    for (Part& p : part) {
        for (std::size_t s = 0; s <= slots; ++s) {
            const int count = p.count[s];
            p.count[s] = next[s];
            next[s] += count;
        }
    }
    scene.firstMidpoint = scene.marks.size();
    reserveLarge(scene.marks, scene.marks.size() + total + 22);
    if (parts > 1) {
        // The marks' pages asked for by all the parts at once, before they are filled in.
        const Mark* const start = scene.marks.data() + scene.firstMidpoint;
        inParallel(parts, [&](std::size_t k) {
            populate(start + total * k / parts, start + total * (k + 1) / parts);
        });
    }
    scene.marks.resize(scene.firstMidpoint + total);
    Mark* const base = scene.marks.data() + scene.firstMidpoint;
    // Each mark written straight to its place: one pass in file order, no gather.
    inParallel(parts, [&](std::size_t k) {
        Part& p = part[k];
        for (const Found& f : p.found) {
            const Placed placedMark = positions.of(f.code, p.other);
            base[p.count[static_cast<std::size_t>(placedMark.slot)]++] = {
                Ring::Midpoints, false, f.line, placedMark.longitude, placedMark.angle, placedMark.bin, 0};
        }
    });
    scene.endMidpoints = scene.marks.size();
}

unsigned long long nextGeneration() {
    static unsigned long long counter = 0;
    return ++counter;
}

}  // namespace

const char* ringName(Ring ring) {
    switch (ring) {
        case Ring::Natal: return "Natal";
        case Ring::Midpoints: return "Midpoints";
        case Ring::Transit: return "Transit";
        case Ring::Progressed: return "Progressed";
    }
    return "";
}

namespace {

void appendPairLabel(std::string& out, std::string_view line) {
    out += trimmedRight(dial::firstFactor(line));
    out += '/';
    out += trimmedRight(dial::secondFactor(line));
}

void appendMarkLabel(std::string& out, const Scene& scene, const Mark& mark) {
    if (mark.ring == Ring::Midpoints) {
        if (mark.number >= 0 && static_cast<std::size_t>(mark.number) < scene.midpointLines.size())
            appendPairLabel(out, scene.midpointLines[static_cast<std::size_t>(mark.number)]);
        return;
    }
    if (mark.number == kAscendant) out += "Asc";
    else if (mark.number == kMidheaven) out += "Mid";
    else if (mark.number >= 1 && mark.number <= 11) out += zodiac::planet(mark.number).fourLetter;
}

void appendFactorName(std::string& out, const Mark& mark) {
    if (mark.ring == Ring::Transit) out += "T.";
    else if (mark.ring == Ring::Progressed) out += "P.";
    if (mark.number == kAscendant) out += "Asc";
    else if (mark.number == kMidheaven) out += "MC";
    else if (mark.number >= 1 && mark.number <= 11) out += zodiac::planet(mark.number).name;
}

}  // namespace

std::string markLabel(const Scene& scene, const Mark& mark) {
    std::string label;
    appendMarkLabel(label, scene, mark);
    return label;
}

void markLabel(const Scene& scene, const Mark& mark, std::string& out) {
    out.clear();
    appendMarkLabel(out, scene, mark);
}

std::string markText(const Scene& scene, const Mark& mark) {
    const ui::Lines& lines = mark.ring == Ring::Midpoints ? scene.midpointLines
                             : mark.ring == Ring::Transit ? scene.transitLines
                             : mark.ring == Ring::Natal   ? scene.natalLines
                                                          : scene.progressedLines;
    if (mark.ring == Ring::Natal && mark.number >= kAscendant)
        return markLabel(scene, mark) + " : " + markPosition(scene, mark);
    const std::size_t index =
        static_cast<std::size_t>(mark.number) + (mark.ring == Ring::Midpoints ? 0 : 2);
    if (mark.number < 0 || index >= lines.size()) return {};
    const std::string_view line = lines[index];
    return std::string(mark.ring == Ring::Midpoints ? line : dial::bodyLabel(line));
}

std::string markPosition(const Scene& scene, const Mark& mark) {
    const ui::Lines& lines = mark.ring == Ring::Midpoints ? scene.midpointLines
                             : mark.ring == Ring::Transit ? scene.transitLines
                             : mark.ring == Ring::Natal   ? scene.natalLines
                                                          : scene.progressedLines;
    std::size_t index = static_cast<std::size_t>(mark.number) + (mark.ring == Ring::Midpoints ? 0 : 2);
    std::size_t column = 6;
    if (mark.ring == Ring::Natal && mark.number >= kAscendant) {
        index = mark.number == kAscendant ? 3 : 12;
        column = 71;
    }
    if (mark.number >= 0 && index < lines.size()) {
        const std::string_view line = lines[index];
        if (line.size() >= column + 7) {
            const std::string_view text = line.substr(column, 7);
            if (text.find_first_not_of(' ') != std::string_view::npos) return std::string(text);
        }
    }
    return positionText(mark.longitude);
}

std::string positionText(double longitude) {
    if (!std::isfinite(longitude)) longitude = 0;
    long long minutes = std::llround(longitude * 60.0) % (360 * 60);
    if (minutes < 0) minutes += 360 * 60;
    char text[16];
    std::snprintf(text, sizeof text, "%2lld%s%02lld", (minutes / 60) % 30,
                  zodiac::kSigns[static_cast<std::size_t>(minutes / 1800)].name, minutes % 60);
    return text;
}

std::string pairLabel(std::string_view line) {
    std::string label;
    appendPairLabel(label, line);
    return label;
}

namespace {

// A scene of the midpoint lines given; with a digest, of those it kept, the others counted.
Scene makeScene(const dial::DialState& state, double position, int harmonic, const SceneCharts& charts,
                const ui::Lines& midpointLines, const MidpointDigest* digest) {
    Scene scene;
    scene.generation = nextGeneration();
    scene.harmonic = drawnHarmonic(harmonic);
    scene.listedHarmonic = harmonic;
    scene.ticks = degreeTicks(scene.harmonic);
    scene.labels = degreeLabels(scene.harmonic);
    scene.charts = charts;
    scene.charts.natal = nullptr;

    if (charts.natal) scene.natalLines = *charts.natal;
    addNatal(scene, scene.natalLines);

    scene.midpointLines = midpointLines;
    addMidpoints(scene, scene.midpointLines);
    if (digest) {
        scene.omittedAt = digest->omittedAt;
        scene.omittedAt.resize(scene.degreeStart.size() - 1, 0);
        scene.omittedInBin = digest->omittedInBin;
    }

    scene.transitSelected = state.ChFileSelected;
    scene.progressedSelected = state.PChFileSelected;
    if (state.ChFileSelected) scene.transitLines = state.TChart;
    if (state.PChFileSelected) scene.progressedLines = state.TPChart;
    addBodies(scene, scene.transitLines, Ring::Transit);
    addBodies(scene, scene.progressedLines, Ring::Progressed);

    stackRing(scene, Ring::Natal, kBodySeparation);
    stackMidpoints(scene);
    stackRing(scene, Ring::Transit, kBodySeparation);
    stackRing(scene, Ring::Progressed, kBodySeparation);

    scene.position = position;
    setPosition(scene, position);
    return scene;
}

}  // namespace

Scene buildScene(const dial::DialState& state, double position, int harmonic,
                 const SceneCharts& charts) {
    return makeScene(state, position, harmonic, charts, state.Midp.lines(), nullptr);
}

Scene buildScene(const dial::DialState& state, const MidpointDigest& midpoints,
                 const SceneCharts& charts) {
    return makeScene(state, midpoints.position, midpoints.harmonic, charts, midpoints.lines, &midpoints);
}

std::size_t midpointCount(const Scene& scene) {
    std::size_t count = scene.endMidpoints - scene.firstMidpoint;
    for (int omitted : scene.omittedAt) count += static_cast<std::size_t>(omitted);
    return count;
}

bool sceneServes(const Scene& scene, const dial::DialState& state, int harmonic,
                 const dial::TTransit* natal) {
    if (scene.listedHarmonic != harmonic || !scene.omittedAt.empty()) return false;
    if (scene.transitSelected != state.ChFileSelected || scene.progressedSelected != state.PChFileSelected)
        return false;
    if (state.ChFileSelected && !(scene.transitLines == state.TChart)) return false;
    if (state.PChFileSelected && !(scene.progressedLines == state.TPChart)) return false;
    const ui::Lines none;
    if (!(scene.natalLines == (natal ? *natal : none))) return false;
    return scene.midpointLines == state.Midp.lines();
}

void setPosition(Scene& scene, double position) {
    for (int index : scene.hits) scene.marks[static_cast<std::size_t>(index)].hit = false;
    scene.hits.clear();
    scene.position = position;
    scene.pointerAngle = angleOf(position, scene.harmonic);
    scene.points = listingPoints(position, scene.listedHarmonic);
    const auto take = [&scene](std::size_t i) {
        scene.hits.push_back(static_cast<int>(i));
        scene.marks[i].hit = true;
    };

    for (std::size_t i = 0; i < scene.firstMidpoint; ++i)
        if (isHit(scene.marks[i].longitude, scene.points)) take(i);
    const std::size_t natalHits = scene.hits.size();
    // The points lie at least 11.25 degrees apart, so a mark is hit by one point at most.
    const std::size_t first = scene.firstMidpoint;
    const std::size_t far = scene.degreeStart.size() - 2;
    scene.omittedHits = 0;
    for (double point : scene.points) {
        const double k = point - static_cast<double>(scene.degreeLow);
        if (k >= 0 && k < static_cast<double>(far)) {
            const auto slot = static_cast<std::size_t>(k);
            const auto from = static_cast<std::size_t>(scene.degreeStart[slot]);
            const auto to = static_cast<std::size_t>(scene.degreeStart[slot + 1]);
            for (std::size_t i = first + from; i < first + to; ++i) take(i);
            if (!scene.omittedAt.empty()) scene.omittedHits += scene.omittedAt[slot];
        } else {
            for (int i = scene.degreeStart[far]; i < scene.degreeStart[far + 1]; ++i)
                if (zodiac::Round(scene.marks[first + static_cast<std::size_t>(i)].longitude) == point)
                    take(first + static_cast<std::size_t>(i));
        }
    }
    scene.hitCount = static_cast<int>(scene.hits.size() - natalHits) + scene.omittedHits;
    for (std::size_t i = scene.endMidpoints; i < scene.marks.size(); ++i)
        if (isHit(scene.marks[i].longitude, scene.points)) take(i);
    std::string& caption = scene.caption;  // written over, its room kept
    caption.assign("Harmonic ");
    caption += std::to_string(scene.harmonic);
    caption += ", ";
    caption += dial::groupHeader(zodiac::Round(position));
    caption += ", Total Points ";
    caption += std::to_string(scene.hitCount);
}

std::vector<Arm> pointerArms(const Scene& scene) {
    const double span = dialSpan(scene.harmonic);
    std::vector<Arm> arms;
    arms.push_back({scene.pointerAngle, 0, 0});
    arms.push_back({normalizeAngle(scene.pointerAngle + 180), span / 2, 1});
    arms.push_back({normalizeAngle(scene.pointerAngle + 90), span / 4, 2});
    arms.push_back({normalizeAngle(scene.pointerAngle + 270), -span / 4, 2});
    return arms;
}

std::string factorName(const Mark& mark) {
    std::string name;
    appendFactorName(name, mark);
    return name;
}

std::vector<std::string> treeLines(const Scene& scene, int maxLines, int maxItems) {
    std::vector<std::string> lines;
    treeLines(scene, lines, maxLines, maxItems);
    return lines;
}

void treeLines(const Scene& scene, std::vector<std::string>& lines, int maxLines, int maxItems) {
    std::size_t used = 0;
    const auto nextLine = [&]() -> std::string& {
        if (used == lines.size()) lines.emplace_back();
        std::string& line = lines[used++];
        line.clear();
        return line;
    };
    // The group of a rounded longitude, by a table over the degrees files reach.
    constexpr long long kLow = -128, kHigh = 512;
    std::array<int, kHigh - kLow> groupOf;
    groupOf.fill(-1);
    for (std::size_t g = 0; g < scene.points.size(); ++g) {
        const double p = scene.points[g];
        if (p >= kLow && p < kHigh) groupOf[static_cast<std::size_t>(p - kLow)] = static_cast<int>(g);
    }
    // The factors hit, each with its group and whether it is a moving body, in the order of
    // the hits. The midpoints hit are runs of marks, one a whole degree: taken run by run below.
    struct Factor {
        int group;
        int mark;
        bool moving;
    };
    thread_local std::vector<Factor> factors;
    factors.clear();
    std::string name;
    // The hits stand natal factors first and bodies last: only those two ends are walked.
    std::size_t natalEnd = 0, bodiesFrom = scene.hits.size();
    while (natalEnd < bodiesFrom && static_cast<std::size_t>(scene.hits[natalEnd]) < scene.firstMidpoint) ++natalEnd;
    while (bodiesFrom > natalEnd && static_cast<std::size_t>(scene.hits[bodiesFrom - 1]) >= scene.endMidpoints)
        --bodiesFrom;
    for (std::size_t h = 0; h < scene.hits.size(); ++h) {
        if (h == natalEnd) h = bodiesFrom;
        if (h >= scene.hits.size()) break;
        const int index = scene.hits[h];
        const Mark& m = scene.marks[static_cast<std::size_t>(index)];
        if (m.ring == Ring::Midpoints) continue;
        const double r = zodiac::Round(m.longitude);
        int g = -1;
        if (r >= kLow && r < kHigh) {
            g = groupOf[static_cast<std::size_t>(r - kLow)];
        } else {
            for (std::size_t k = 0; k < scene.points.size() && g < 0; ++k)
                if (scene.points[k] == r) g = static_cast<int>(k);
        }
        if (g < 0) continue;
        name.clear();
        appendFactorName(name, m);
        // The natal factors go before the moving bodies, as the rings stand from the inside.
        factors.push_back({g, index, name.size() > 2 && name[1] == '.'});
    }
    const int pairRoom = std::max(0, maxItems);
    const std::size_t far = scene.degreeStart.empty() ? 0 : scene.degreeStart.size() - 2;
    int groupsLeft = 0;
    for (std::size_t g = 0; g < scene.points.size(); ++g) {
        int factorCount = 0;
        for (const Factor& f : factors) factorCount += f.group == static_cast<int>(g);
        // The pairs as setPosition finds them: the run of the point's whole degree, or the far
        // ones that round to it; the first pairRoom of them are named, the others counted.
        int runFrom = 0, runTo = 0, named = 0, more = 0;
        bool inRun = false;
        if (!scene.degreeStart.empty()) {
            const double k = scene.points[g] - static_cast<double>(scene.degreeLow);
            if (k >= 0 && k < static_cast<double>(far)) {
                const auto slot = static_cast<std::size_t>(k);
                runFrom = scene.degreeStart[slot];
                runTo = scene.degreeStart[slot + 1];
                named = std::min(runTo - runFrom, pairRoom);
                more = runTo - runFrom - named;
                if (!scene.omittedAt.empty()) more += scene.omittedAt[slot];
                inRun = true;
            } else {
                runFrom = scene.degreeStart[far];
                runTo = scene.degreeStart[far + 1];
                int count = 0;
                for (int i = runFrom; i < runTo; ++i)
                    count += zodiac::Round(scene.marks[scene.firstMidpoint + static_cast<std::size_t>(i)].longitude) ==
                             scene.points[g];
                named = std::min(count, pairRoom);
                more = count - named;
            }
        }
        if (factorCount == 0 && named == 0) continue;
        if (static_cast<int>(used) >= maxLines) {
            ++groupsLeft;
            continue;
        }
        const int total = factorCount + named + more;
        const int shown = std::min(factorCount + named, maxItems);
        std::string& line = nextLine();
        int item = 0;
        const auto separate = [&] {
            if (item++) line += " = ";
        };
        for (bool moving : {false, true})
            for (const Factor& f : factors) {
                if (item >= shown) break;
                if (f.group != static_cast<int>(g) || f.moving != moving) continue;
                separate();
                appendFactorName(line, scene.marks[static_cast<std::size_t>(f.mark)]);
            }
        for (int i = runFrom; i < runTo && item < shown; ++i) {
            const Mark& m = scene.marks[scene.firstMidpoint + static_cast<std::size_t>(i)];
            if (!inRun && zodiac::Round(m.longitude) != scene.points[g]) continue;
            separate();
            appendMarkLabel(line, scene, m);
        }
        if (total > shown) {
            line += " \u2026 +";
            line += std::to_string(total - shown);
        }
    }
    if (groupsLeft > 0) {
        std::string& line = nextLine();
        line += '+';
        line += std::to_string(groupsLeft);
        line += " more";
    }
    lines.resize(used);
}

}  // namespace picture
