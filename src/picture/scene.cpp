#include "picture/scene.h"

#include <algorithm>
#include <array>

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

void addBodies(Scene& scene, const dial::TTransit& chart, bool selected, Ring ring) {
    if (!selected) return;
    for (int planet = 1; planet <= 11; ++planet) {
        const std::size_t index = static_cast<std::size_t>(planet) + 2;
        if (index >= chart.size()) break;
        const std::string_view line = chart[index];
        const double longitude = zodiac::SigToDeg(line, 0);
        scene.marks.push_back({ring, planet, longitude, angleOf(longitude, scene.harmonic),
                               dialBin(longitude, scene.harmonic), 0,
                               isHit(longitude, scene.points)});
    }
}

void stackRing(Scene& scene, Ring ring, double separation) {
    std::vector<StackItem> items;
    std::vector<Mark*> marks;
    for (Mark& mark : scene.marks) {
        if (mark.ring != ring) continue;
        items.push_back({mark.angle, mark.bin, mark.hit ? 0 : 1});
        marks.push_back(&mark);
    }
    const std::vector<int> rows = stackRows(items, separation);
    for (std::size_t i = 0; i < marks.size(); ++i) marks[i]->row = rows[i];
}

// Whether a whole degree is one of the points: a table over the degrees that positions read
// from files reach, the points themselves beyond it.
class HitTable {
public:
    explicit HitTable(const std::vector<double>& points) : points_(points) {
        for (double p : points)
            if (p >= kLow && p < kHigh) table_[static_cast<std::size_t>(p - kLow)] = true;
    }
    bool contains(double rounded) const {
        if (rounded >= kLow && rounded < kHigh) return table_[static_cast<std::size_t>(rounded - kLow)];
        return std::find(points_.begin(), points_.end(), rounded) != points_.end();
    }

private:
    static constexpr double kLow = -128, kHigh = 512;
    const std::vector<double>& points_;
    std::array<bool, 640> table_{};
};

// The midpoints' rows: the order by whole degree and angle is the harmonic's, kept in the
// cache; within each degree the hits go first.
void stackMidpoints(Scene& scene, const MidpointCache::OnDial& onDial) {
    std::vector<StackItem> items(onDial.order.size());
    std::vector<int> order;
    order.reserve(onDial.order.size());
    std::vector<int> rest;
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = {scene.marks[i].angle, scene.marks[i].bin, scene.marks[i].hit ? 0 : 1};
    for (std::size_t k = 0; k < onDial.order.size();) {
        const long long bin = items[static_cast<std::size_t>(onDial.order[k])].bin;
        rest.clear();
        for (; k < onDial.order.size() && items[static_cast<std::size_t>(onDial.order[k])].bin == bin; ++k) {
            const int index = onDial.order[k];
            (items[static_cast<std::size_t>(index)].priority == 0 ? order : rest).push_back(index);
        }
        order.insert(order.end(), rest.begin(), rest.end());
    }
    const std::vector<int> rows = stackRowsInOrder(items, order, kMidpointSeparation);
    for (std::size_t i = 0; i < items.size(); ++i) scene.marks[i].row = rows[i];
}

}  // namespace

const std::vector<MidpointCache::Entry>& MidpointCache::entries(const ui::Lines& lines) {
    if (valid_ && lines_ == lines) return entries_;
    lines_ = lines;
    entries_.clear();
    dialValid_ = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view line = lines_[i];
        if (!dial::isMidpointLine(line)) continue;
        const double longitude = dial::midpointPosition(line);
        entries_.push_back({static_cast<int>(i), longitude, zodiac::Round(longitude)});
    }
    valid_ = true;
    return entries_;
}

const MidpointCache::OnDial& MidpointCache::onDial(const ui::Lines& lines, int harmonic) {
    const std::vector<Entry>& all = entries(lines);
    if (dialValid_ && dial_.harmonic == harmonic) return dial_;
    dial_.harmonic = harmonic;
    dial_.angle.resize(all.size());
    dial_.bin.resize(all.size());
    dial_.order.resize(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        dial_.angle[i] = angleOf(all[i].longitude, harmonic);
        dial_.bin[i] = dialBin(all[i].longitude, harmonic);
        dial_.order[i] = static_cast<int>(i);
    }
    std::stable_sort(dial_.order.begin(), dial_.order.end(), [this](int a, int b) {
        const auto x = static_cast<std::size_t>(a), y = static_cast<std::size_t>(b);
        if (dial_.bin[x] != dial_.bin[y]) return dial_.bin[x] < dial_.bin[y];
        return dial_.angle[x] < dial_.angle[y];
    });
    dialValid_ = true;
    return dial_;
}

std::string markLabel(const Scene& scene, const Mark& mark) {
    if (mark.ring == Ring::Midpoints) {
        if (mark.number < 0 || static_cast<std::size_t>(mark.number) >= scene.midpointLines.size())
            return {};
        return pairLabel(scene.midpointLines[static_cast<std::size_t>(mark.number)]);
    }
    return mark.number >= 1 && mark.number <= 11 ? zodiac::planet(mark.number).fourLetter : "";
}

std::string markText(const Scene& scene, const Mark& mark) {
    const ui::Lines& lines = mark.ring == Ring::Midpoints ? scene.midpointLines
                             : mark.ring == Ring::Transit ? scene.transitLines
                                                          : scene.progressedLines;
    const std::size_t index =
        static_cast<std::size_t>(mark.number) + (mark.ring == Ring::Midpoints ? 0 : 2);
    if (mark.number < 0 || index >= lines.size()) return {};
    const std::string_view line = lines[index];
    return std::string(mark.ring == Ring::Midpoints ? line : dial::bodyLabel(line));
}

std::string pairLabel(std::string_view line) {
    std::string label(trimmedRight(dial::firstFactor(line)));
    label += '/';
    label += trimmedRight(dial::secondFactor(line));
    return label;
}

Scene buildScene(const dial::DialState& state, double position, int harmonic, MidpointCache* cache) {
    Scene scene;
    scene.harmonic = drawnHarmonic(harmonic);
    scene.position = position;
    scene.pointerAngle = angleOf(position, scene.harmonic);
    scene.points = listingPoints(position, harmonic);
    scene.ticks = degreeTicks(scene.harmonic);
    scene.labels = degreeLabels(scene.harmonic);

    scene.midpointLines = state.Midp.lines();
    MidpointCache local;
    MidpointCache& positions = cache ? *cache : local;
    const std::vector<MidpointCache::Entry>& entries = positions.entries(scene.midpointLines);
    const MidpointCache::OnDial& onDial = positions.onDial(scene.midpointLines, scene.harmonic);
    const HitTable hits(scene.points);
    scene.marks.reserve(entries.size() + 22);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool hit = hits.contains(entries[i].rounded);
        if (hit) ++scene.hitCount;
        scene.marks.push_back({Ring::Midpoints, entries[i].line, entries[i].longitude,
                               onDial.angle[i], onDial.bin[i], 0, hit});
    }
    stackMidpoints(scene, onDial);
    if (state.ChFileSelected) scene.transitLines = state.TChart;
    if (state.PChFileSelected) scene.progressedLines = state.TPChart;
    addBodies(scene, scene.transitLines, state.ChFileSelected, Ring::Transit);
    addBodies(scene, scene.progressedLines, state.PChFileSelected, Ring::Progressed);
    stackRing(scene, Ring::Transit, kBodySeparation);
    stackRing(scene, Ring::Progressed, kBodySeparation);

    scene.caption = "Harmonic " + std::to_string(scene.harmonic) + ", " +
                    dial::groupHeader(zodiac::Round(position)) + ", Total Points " +
                    std::to_string(scene.hitCount);
    return scene;
}

}  // namespace picture
