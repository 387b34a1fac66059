// What a window may ask of the frame that holds it: to open another child window. Windows get
// this seam instead of the frame's class, so that no subsystem depends on the frame.
#pragma once

#include <string>

class QWidget;

namespace ui {

class FrameSeam {
public:
    virtual ~FrameSeam() = default;
    // A new keyword window (no limit applies to them).
    virtual QWidget* openKeywordWindow() = 0;
    // A new ephemeris viewer. Viewers are not limited; they count toward the dial limit.
    virtual QWidget* openEphemerisViewer() = 0;

    // What the chart library does with a chart file and its midpoint data file: a new dial on
    // the midpoints, the active dial's transit or progressed chart, the formula window's natal
    // chart. A frame that cannot (no dial open, the dial limit) says so.
    virtual void openDialOnChart(const std::string& midpointFile, const std::string& chartFile) {
        (void)midpointFile;
        (void)chartFile;
    }
    virtual void loadTransitChart(const std::string& chartFile) { (void)chartFile; }
    virtual void loadProgressedChart(const std::string& chartFile) { (void)chartFile; }
    virtual void loadNatalChart(const std::string& chartFile) { (void)chartFile; }
    // The chart library's window, opened or brought to the front.
    virtual QWidget* openChartLibrary() { return nullptr; }
};

}  // namespace ui
