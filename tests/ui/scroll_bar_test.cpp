#include "ui/scroll_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QStyle>

namespace ui {
namespace {

int argc = 1;
char arg0[] = "scroll_bar_test";
char* argv[] = {arg0, nullptr};

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// A change of range that leaves the handle on its pixels paints nothing; one that moves it, a
// move, or reaching an end paints, and the bar (drawn from the pictures of its parts) then
// looks as Qt's own bar in the same state, upright and across.
TEST(ScrollBar, PaintsOnlyWhatItShowsAnew) {
    QApplication app(argc, argv);
    for (Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
    ScrollBar ours(orientation);
    QScrollBar qt(orientation);
    for (QScrollBar* bar : {static_cast<QScrollBar*>(&ours), &qt}) {
        bar->resize(orientation == Qt::Vertical ? QSize(16, 300) : QSize(300, 16));
        bar->move(400, 400);  // away from the pointer, which Qt's bar would draw as hovered
        bar->setRange(0, 10000);
        bar->setPageStep(20);
        bar->show();
    }
    settle();
    ASSERT_FALSE(ours.underMouse());
    PaintCounter counter;
    ours.installEventFilter(&counter);
    struct Step {
        int minimum, maximum, value;
        bool paints;
    } steps[] = {
        {0, 10003, 0, false},    // a few rows more: the handle stays
        {0, 9990, 0, false},
        {0, 9990, 5000, true},   // moved
        {0, 9991, 5000, false},
        {0, 12, 5000, true},     // a short list: the value goes to its end, the handle grows
        {0, 12, 0, true},
        {0, 0, 0, true},         // nothing to scroll
        {0, 12, 0, true},
    };
    for (const Step& s : steps) {
        counter.paints = 0;
        for (QScrollBar* bar : {static_cast<QScrollBar*>(&ours), &qt}) {
            bar->setRange(s.minimum, s.maximum);
            bar->setValue(s.value);
        }
        settle();
        EXPECT_EQ(s.paints, counter.paints > 0) << s.maximum << " " << s.value;
        EXPECT_TRUE(ours.grab().toImage() == qt.grab().toImage()) << s.maximum << " " << s.value;
    }
    for (int grow : {0, -40, 0, -40}) {  // a bar that shrinks and grows again
        for (QScrollBar* bar : {static_cast<QScrollBar*>(&ours), &qt})
            bar->resize(orientation == Qt::Vertical ? QSize(16, 300 + grow) : QSize(300 + grow, 16));
        settle();
        EXPECT_TRUE(ours.grab().toImage() == qt.grab().toImage()) << grow;
    }
    for (int v = 0; v <= 12; v += 3) {  // a handle of one length at every place
        ours.setValue(v);
        qt.setValue(v);
        settle();
        EXPECT_TRUE(ours.grab().toImage() == qt.grab().toImage()) << v;
    }
    // A pad growing line by line, its handle at the end and shorter each time, and once more
    // from the pictures kept.
    for (int round = 0; round < 2; ++round)
        for (int lines = 20; lines <= 200; lines += 9) {
            for (QScrollBar* bar : {static_cast<QScrollBar*>(&ours), &qt}) {
                bar->setRange(0, lines);
                bar->setValue(lines);
            }
            settle();
            EXPECT_TRUE(ours.grab().toImage() == qt.grab().toImage()) << lines;
        }
    }
}

// A bar that covers its pixels is painted alone: the list it scrolls is not painted again under
// it when its handle moves, and it still looks as Qt's own bar there.
TEST(ScrollBar, AMoveOfItsHandleLeavesTheWidgetUnderItUnpainted) {
    QApplication app(argc, argv);
    QWidget under, qtUnder;
    under.resize(200, 320);
    qtUnder.resize(200, 320);
    ScrollBar ours(Qt::Vertical, &under);
    QScrollBar qt(Qt::Vertical, &qtUnder);
    for (QScrollBar* bar : {static_cast<QScrollBar*>(&ours), &qt}) {
        bar->setGeometry(180, 10, 16, 300);
        bar->setRange(0, 1000);
        bar->setPageStep(20);
    }
    under.move(400, 400);
    qtUnder.move(700, 400);
    PaintCounter beneath, bar;
    ours.installEventFilter(&bar);
    under.show();
    qtUnder.show();
    // Under a window manager the windows are shown a little later.
    QElapsedTimer shown;
    shown.start();
    while (bar.paints == 0 && shown.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    settle();
    // Fusion's bar covers its pixels; another style's may let what is under it show.
    if (QApplication::style()->name() != QLatin1String("fusion")) GTEST_SKIP() << "not the Fusion style";
    ASSERT_TRUE(ours.testAttribute(Qt::WA_OpaquePaintEvent));
    under.installEventFilter(&beneath);
    bar.paints = 0;
    for (int value : {100, 500, 1000, 0}) {
        ours.setValue(value);
        qt.setValue(value);
        settle();
        // An opaque widget's picture comes without the alpha channel it has not got.
        EXPECT_EQ(ours.grab().toImage().convertToFormat(QImage::Format_ARGB32),
                  qt.grab().toImage().convertToFormat(QImage::Format_ARGB32)) << value;
    }
    EXPECT_GT(bar.paints, 0);
    EXPECT_EQ(beneath.paints, 0);
}

}  // namespace
}  // namespace ui
