// Where the frame puts the formula window and new child windows.
#include <gtest/gtest.h>

#include "frame/placement.h"

namespace {

TEST(FormulaWindowPlace, BesideTheFrameWhereThereIsRoomElseInsideTheArea) {
    const QSize window(521, 560);
    struct Case {
        const char* name;
        QRect screen, frame, area;
        QRect want;
    } cases[] = {
        // No window manager: the frame at its own size, room at its right.
        {"right", {0, 0, 1600, 1000}, {0, 0, 1066, 666}, {0, 54, 800, 540}, {1066, 54, 521, 560}},
        {"left", {0, 0, 1600, 1000}, {560, 0, 1040, 666}, {560, 54, 800, 540}, {39, 54, 521, 560}},
        // Maximized: inside the area, at its right edge, below the bars.
        {"inside", {0, 0, 1600, 1000}, {0, 0, 1600, 1000}, {0, 75, 1200, 805}, {679, 75, 521, 560}},
        {"small screen", {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 75, 768, 600}, {247, 75, 521, 560}},
        // Too little room: cut to the area, never over the bars above it.
        {"cut", {0, 0, 800, 600}, {0, 0, 800, 600}, {0, 75, 500, 400}, {0, 75, 500, 400}},
        // Beside the frame, cut at the screen's bottom.
        {"bottom", {0, 0, 1600, 700}, {0, 0, 1000, 500}, {0, 300, 800, 150}, {1000, 300, 521, 400}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.want, frame::formulaWindowPlace(c.screen, c.frame, c.area, window)) << c.name;
    }
}

TEST(CascadePlace, EachNewChildStepsDownAndRightWithinTheArea) {
    const QSize area(1000, 700), wanted(900, 720), least(400, 300);
    struct Case {
        const char* name;
        QList<QPoint> taken;
        QRect want;
    } cases[] = {
        {"first", {}, {0, 0, 900, 700}},
        {"second", {{0, 0}}, {24, 24, 900, 676}},
        {"fourth", {{0, 0}, {24, 24}, {48, 48}}, {72, 72, 900, 628}},
        // A corner freed by a closed child is taken again.
        {"gap", {{0, 0}, {48, 48}}, {24, 24, 900, 676}},
        // Children the user moved elsewhere do not count.
        {"moved", {{300, 10}}, {0, 0, 900, 700}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.want, frame::cascadePlace(area, wanted, least, c.taken, 24)) << c.name;
    }
    // No step left where the window keeps its least size: back to the corner.
    EXPECT_EQ(QRect(0, 0, 450, 330), frame::cascadePlace({450, 330}, wanted, least, {{0, 0}, {24, 24}}, 24));
}

}  // namespace
