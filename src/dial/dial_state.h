// The dial state shared by every dial window: the midpoint list with its position and harmonic,
// the count of the last listing, the transit and progressed charts and the loaded ephemeris.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dial/chart_file.h"
#include "ui/lines.h"
#include "zodiac/zodiac.h"

namespace ephemeris {
class DecodedDays;
}

namespace dial {

// midpointPosition, read directly where the line has the midpoint writer's layout (" 5Ari07":
// whole degrees in characters 7-8, the sign in 9-11, minutes in 12-13), which gives the same
// value as the general reading; any other line goes through the general reading.
double quickMidpointPosition(std::string_view line);

// The lines of one midpoint data file with the dial position and harmonic. A midpoint file is
// loaded grouped by the whole degree of its midpoint lines (midpointGrouping), so that the
// lines a listing shows for one point lie together in memory, whatever the order of the file.
// Lines set otherwise get an index of line numbers per degree, built when first asked for and
// again only when the lines change. Either way a listing need not parse the lines again.
class TZpos {
public:
    double degree = 0;  // the dial position
    int hn = 0;         // the harmonic, 1..32

    const ui::Lines& lines() const { return lines_; }
    int count() const { return lines_.count(); }
    void setLines(ui::Lines lines);
    // Replaces the lines from a file (ui::Lines rules); on failure as Lines::loadFromFile.
    void loadFromFile(const std::string& name);

    // Whether the position of line S and k round to the same whole degree.
    static bool Findpoints(std::string_view S, double k);
    static bool IsPointActive(std::string_view x, double k) { return Findpoints(x, k); }

    // Indices of the midpoint lines whose position rounds to the whole degree point, in order.
    const std::vector<int>& midpointsAt(double roundedPoint) const;
    // Calls f(line) for each midpoint line whose position rounds to the whole degree point, in
    // the order of the file.
    template <class F>
    void forEachMidpointAt(double roundedPoint, F&& f) const;
    // Adds those lines to a list, in the order of the file.
    void addMidpointsAt(double roundedPoint, ui::Lines& to) const;

    // The grouping of a midpoint file's lines: a midpoint line by its rounded position, degree
    // -64 as group 0; the one group past the degrees holds midpoint lines far off the circle
    // (none that a two-digit field can give); every other line has no group.
    static constexpr int kLowestDegree = -64;
    static constexpr int kDegreeGroups = 576;
    static const ui::Grouping midpointGrouping;

private:
    void rebuildIndex() const;
    static double roundedDegree(std::string_view line);
    static int groupOf(std::string_view line);

    ui::Lines lines_;
    mutable bool indexValid_ = false;
    mutable long long indexLow_ = 0;                   // rounded degree of bucket 0
    mutable std::vector<std::vector<int>> buckets_;
};

template <class F>
void TZpos::forEachMidpointAt(double roundedPoint, F&& f) const {
    if (!lines_.groupedBy(midpointGrouping)) {
        for (const int i : midpointsAt(roundedPoint)) f(lines_[static_cast<std::size_t>(i)]);
        return;
    }
    const double point = zodiac::Round(roundedPoint);
    if (point >= kLowestDegree && point < kLowestDegree + kDegreeGroups) {
        lines_.forEachInGroup(static_cast<int>(point) - kLowestDegree, f);
        return;
    }
    lines_.forEachInGroup(kDegreeGroups, [&](std::string_view line) {
        if (roundedDegree(line) == point) f(line);
    });
}

inline void TZpos::addMidpointsAt(double roundedPoint, ui::Lines& to) const {
    const double point = zodiac::Round(roundedPoint);
    if (lines_.groupedBy(midpointGrouping) && point >= kLowestDegree && point < kLowestDegree + kDegreeGroups) {
        to.addGroup(lines_, static_cast<int>(point) - kLowestDegree);
        return;
    }
    forEachMidpointAt(roundedPoint, [&to](std::string_view line) { to.add(line); });
}

// The loaded daily positions file. The ephemeris layer decodes its cells and indexes its days
// once, at first use, and keeps the result here until the lines change.
class DailyPositions {
public:
    const ui::Lines& lines() const { return lines_; }
    int count() const { return lines_.count(); }
    bool empty() const { return lines_.empty(); }
    void setLines(ui::Lines lines) {
        lines_ = std::move(lines);
        decoded_.reset();
    }
    // Replaces the lines from a file (ui::Lines rules); on failure as Lines::loadFromFile.
    void loadFromFile(const std::string& name) {
        decoded_.reset();
        lines_.loadFromFile(name);
    }
    std::shared_ptr<const ephemeris::DecodedDays>& decoded() const { return decoded_; }

private:
    ui::Lines lines_;
    mutable std::shared_ptr<const ephemeris::DecodedDays> decoded_;
};

struct DialState {
    TZpos Midp;
    int Npoint = 0;
    TTransit TChart;
    bool ChFileSelected = false;
    TTransit TPChart;
    bool PChFileSelected = false;
    std::string trFile;
    DailyPositions TEphemeris;
    // The first-body and second-body fields of the last event examined (at most 7 characters).
    std::string pn1;
    std::string pn2;
};

}  // namespace dial
