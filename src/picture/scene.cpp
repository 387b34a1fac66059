#include "picture/scene.h"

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
                               isHit(longitude, scene.points), zodiac::planet(planet).fourLetter,
                               std::string(dial::bodyLabel(line))});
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

}  // namespace

std::string pairLabel(std::string_view line) {
    std::string label(trimmedRight(dial::firstFactor(line)));
    label += '/';
    label += trimmedRight(dial::secondFactor(line));
    return label;
}

Scene buildScene(const dial::DialState& state, double position, int harmonic) {
    Scene scene;
    scene.harmonic = drawnHarmonic(harmonic);
    scene.position = position;
    scene.pointerAngle = angleOf(position, scene.harmonic);
    scene.points = listingPoints(position, harmonic);
    scene.ticks = degreeTicks(scene.harmonic);
    scene.labels = degreeLabels(scene.harmonic);

    const ui::Lines& lines = state.Midp.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (!dial::isMidpointLine(line)) continue;
        const double longitude = dial::midpointPosition(line);
        const bool hit = isHit(longitude, scene.points);
        if (hit) ++scene.hitCount;
        scene.marks.push_back({Ring::Midpoints, static_cast<int>(i), longitude,
                               angleOf(longitude, scene.harmonic),
                               dialBin(longitude, scene.harmonic), 0, hit, pairLabel(line),
                               std::string(line)});
    }
    addBodies(scene, state.TChart, state.ChFileSelected, Ring::Transit);
    addBodies(scene, state.TPChart, state.PChFileSelected, Ring::Progressed);
    stackRing(scene, Ring::Midpoints, kMidpointSeparation);
    stackRing(scene, Ring::Transit, kBodySeparation);
    stackRing(scene, Ring::Progressed, kBodySeparation);

    scene.caption = "Harmonic " + std::to_string(scene.harmonic) + ", " +
                    dial::groupHeader(zodiac::Round(position)) + ", Total Points " +
                    std::to_string(scene.hitCount);
    return scene;
}

}  // namespace picture
