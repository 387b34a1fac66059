// What a drawn dial asks of the dial it draws: where it stands, its harmonic and state, a
// word after every listing, and a move exactly as its scroll bar moves it. The dial window
// implements it; the picture listens.
#pragma once

#include <string>
#include <vector>

#include "dial/chart_file.h"
#include "dial/dial_state.h"

namespace dial {

class DialListener {
public:
    virtual ~DialListener() = default;
    // The dial listed again: it moved, or its harmonic, midpoints or charts changed.
    virtual void dialMoved() = 0;
    // The dial is going away; it must not be asked anything more.
    virtual void dialGone() = 0;
};

class DialSource {
public:
    DialSource() = default;
    DialSource(const DialSource&) = delete;
    DialSource& operator=(const DialSource&) = delete;
    // Tells the listeners that the dial is gone.
    virtual ~DialSource();

    // The position and harmonic of the dial's listing (Midp.degree and Midp.hn).
    virtual double position() const = 0;
    virtual int harmonic() const = 0;
    virtual const DialState& dialState() const = 0;
    // Moves the dial to a whole degree 0..360 as its scroll bar does: when the bar's position
    // changes, its change handler lists. A failure of the listing travels to the caller.
    virtual void moveTo(double degree) = 0;
    // Shows the block of the midpoint line with this index of Midp in the dial, as a click on
    // its line in the groupings list does.
    virtual void showBlock(int midpointLine) = 0;

    // The name of the dial's midpoint file, as the dial shows it.
    virtual std::string midpointFile() const = 0;
    // The natal chart whose midpoints the dial holds, empty when it has none, read from the
    // file natalChartName() names and read again only when that file changes.
    virtual const TTransit& natalChart() const;
    // Its file name, empty without one: by default the chart file of the same name beside the
    // midpoint file (dial::chartBeside).
    virtual std::string natalChartName() const;
    // The name of the progressed chart file the dial shows, empty without one.
    virtual std::string progressedChartName() const { return {}; }

    // What a printed report of the dial holds besides the picture: the heading's data file,
    // transit file and harmonic as the dial shows them, the listing and the scratch pad.
    struct Report {
        std::string dataFile, transitFile, progressedFile;
        int harmonic = 0;
        ui::Lines listing, pad;
    };
    virtual Report report() const { return {}; }

    void addListener(DialListener* listener);
    void removeListener(DialListener* listener);

protected:
    // Called by the dial after every listing, a failed one too.
    void notifyMoved();

private:
    std::vector<DialListener*> listeners_;
    mutable TTransit natal_;
    mutable std::string natalFile_;
    mutable long long natalStamp_ = -1, natalSize_ = -1;
};

}  // namespace dial
