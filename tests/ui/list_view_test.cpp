#include "ui/list_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <memory>

#include "ui/lines_model.h"
#include "ui/platform.h"

namespace ui {
namespace {

int argc = 1;
char arg0[] = "list_view_test";
char* argv[] = {arg0, nullptr};

Lines listing(int n, int longAt = -1) {
    Lines lines;
    for (int i = 0; i < n; ++i) {
        std::string line = (i % 5 == 0) ? "15.00:Ari" : "SuMo: 15Ari23 Sun                    Moon";
        if (i == longAt) line += std::string(60, '-') + "|---------TranMars: 15Ari40";
        lines.add(line + " " + std::to_string(i));
    }
    return lines;
}

// The row-numbered view and QListView side by side over the same lines, in the same size and font.
struct Pair {
    LinesModel model;
    QListView qt;
    ListView ours;
    explicit Pair(const Lines& lines, const QFont& font = QApplication::font(), QSize size = {260, 180}) {
        model.setUniformFont(font);
        model.setLines(lines);
        for (QListView* v : {&qt, static_cast<QListView*>(&ours)}) {
            v->setFont(font);
            v->setModel(&model);
            v->setUniformItemSizes(true);
            v->setTextElideMode(Qt::ElideNone);
            v->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            v->resize(size);
            v->show();
        }
        settle();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    template <class F>
    void both(F f) {
        f(static_cast<QListView&>(qt));
        f(static_cast<QListView&>(ours));
        settle();
    }
};

// Each with the focus in its turn, as one list of a window has it.
QImage look(QListView& v) {
    v.activateWindow();
    v.setFocus();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    return v.grab().toImage();
}

void expectSameLook(Pair& p, const char* what) {
    const QImage a = look(p.qt), b = look(p.ours);
    ASSERT_EQ(a.size(), b.size()) << what;
    EXPECT_TRUE(a == b) << what;
    for (QScrollBar* (QAbstractScrollArea::*bar)() const :
         {&QAbstractScrollArea::verticalScrollBar, &QAbstractScrollArea::horizontalScrollBar}) {
        EXPECT_EQ((p.qt.*bar)()->maximum(), (p.ours.*bar)()->maximum()) << what;
        EXPECT_EQ((p.qt.*bar)()->value(), (p.ours.*bar)()->value()) << what;
        EXPECT_EQ((p.qt.*bar)()->pageStep(), (p.ours.*bar)()->pageStep()) << what;
        EXPECT_EQ((p.qt.*bar)()->isVisible(), (p.ours.*bar)()->isVisible()) << what;
    }
}

// It draws, scrolls and answers where the rows are as QListView does, through the moves a
// user makes: a current and selected row, scrolling to a row at the top, middle and bottom,
// the keys, a longer listing and a shorter one, a line wider than the view.
TEST(ListView, DrawsAndPlacesRowsAsQListViewDoes) {
    QApplication app(argc, argv);
    Pair p(listing(300, 7));
    expectSameLook(p, "as loaded");

    p.both([](QListView& v) { v.setCurrentIndex(v.model()->index(3, 0)); });
    expectSameLook(p, "row 3 current");
    for (auto hint : {QAbstractItemView::PositionAtCenter, QAbstractItemView::PositionAtBottom,
                      QAbstractItemView::PositionAtTop, QAbstractItemView::EnsureVisible}) {
        for (int row : {150, 299, 40}) {
            p.both([&](QListView& v) { v.scrollTo(v.model()->index(row, 0), hint); });
            expectSameLook(p, ("scrolled to " + std::to_string(row) + " hint " + std::to_string(hint)).c_str());
        }
    }
    for (int key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Home}) {
        p.both([&](QListView& v) {
            look(v);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&v, &press);
        });
        EXPECT_EQ(p.qt.currentIndex().row(), p.ours.currentIndex().row()) << "key " << key;
        expectSameLook(p, ("after key " + std::to_string(key)).c_str());
    }
    for (const QPoint at : {QPoint(5, 5), QPoint(100, 60), QPoint(250, 170), QPoint(5, 400)}) {
        EXPECT_EQ(p.qt.indexAt(at), p.ours.indexAt(at)) << at.x() << "," << at.y();
        EXPECT_EQ(p.qt.visualRect(p.qt.indexAt(at)), p.ours.visualRect(p.ours.indexAt(at)));
    }

    for (const QPoint at : {QPoint(30, 45), QPoint(200, 120)}) {
        p.both([&](QListView& v) {
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent event(type, QPointF(at), v.viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(v.viewport(), &event);
            }
        });
        EXPECT_EQ(p.qt.currentIndex().row(), p.ours.currentIndex().row());
        EXPECT_EQ(p.qt.selectionModel()->selectedRows(), p.ours.selectionModel()->selectedRows());
        expectSameLook(p, "clicked");
    }

    p.model.setLines(listing(12));
    p.settle();
    expectSameLook(p, "a shorter listing");
    p.model.setLines(listing(40000, 39990));
    p.settle();
    p.both([](QListView& v) { v.scrollToBottom(); });
    expectSameLook(p, "a long listing at its end");
    p.model.clear();
    p.settle();
    expectSameLook(p, "empty");

    // In the dial's bold fixed-pitch face, scrolled sideways.
    QFont bold(QStringLiteral("Courier New"), 10);
    bold.setBold(true);
    // Its rows are drawn from a table of the face's glyphs; a proportional face's text that it
    // kerns, and text outside printable ASCII, are laid out row by row.
    const QString row = QStringLiteral("SuMo: 15Ari23 Sun |---------TranMars: 15Ari40 ~{}");
    EXPECT_TRUE(ListView::drawsFromGlyphTable(bold, row));
    QFont dials = fixedPitchFont(13);
    dials.setBold(true);
    EXPECT_TRUE(ListView::drawsFromGlyphTable(dials, row));
    EXPECT_FALSE(ListView::drawsFromGlyphTable(dials, QStringLiteral("15\u00b0 23'")));
    EXPECT_FALSE(ListView::drawsFromGlyphTable(dials, QStringLiteral("Sun\tMoon")));
    const QFont sans(QStringLiteral("Noto Sans"), 10);
    EXPECT_TRUE(ListView::drawsFromGlyphTable(sans, QStringLiteral("Sun")));
    EXPECT_FALSE(ListView::drawsFromGlyphTable(sans, QStringLiteral("AVATAR Tower")));
    EXPECT_FALSE(ListView::drawsFromGlyphTable(sans, QStringLiteral("Sun")));  // not since
    Pair fixed(listing(50, 3), bold);
    expectSameLook(fixed, "bold fixed pitch");
    fixed.both([](QListView& v) { v.horizontalScrollBar()->setValue(40); });
    expectSameLook(fixed, "scrolled sideways");

    // The dial's own list face, rows with characters outside the table among them.
    Lines mixed = listing(40, 5);
    mixed.add("SuMo: 15\xc2\xb0 23' Sun\tMoon");
    mixed.add("");
    Pair dial(mixed, dials, {300, 720});
    expectSameLook(dial, "the dial's face");
}

}  // namespace
}  // namespace ui
