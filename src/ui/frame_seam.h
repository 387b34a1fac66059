// What a window may ask of the frame that holds it: to open another child window. Windows get
// this seam instead of the frame's class, so that no subsystem depends on the frame.
#pragma once

class QWidget;

namespace ui {

class FrameSeam {
public:
    virtual ~FrameSeam() = default;
    // A new keyword window (no limit applies to them).
    virtual QWidget* openKeywordWindow() = 0;
    // A new ephemeris viewer. Viewers are not limited; they count toward the dial limit.
    virtual QWidget* openEphemerisViewer() = 0;
};

}  // namespace ui
