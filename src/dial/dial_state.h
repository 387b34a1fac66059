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

namespace ephemeris {
class DecodedDays;
}

namespace dial {

// The lines of one midpoint data file with the dial position and harmonic. The rounded
// position of every midpoint line is kept in an index that is rebuilt only when the lines
// change, so a listing need not parse the lines again.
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

private:
    void rebuildIndex() const;

    ui::Lines lines_;
    mutable bool indexValid_ = false;
    mutable long long indexLow_ = 0;                   // rounded degree of bucket 0
    mutable std::vector<std::vector<int>> buckets_;
};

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
