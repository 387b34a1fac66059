#include "picture/dial_picture.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>
#include <cmath>
#include <memory>

#include "dial/midpoint_file.h"
#include "frame/main_form.h"
#include "picture/painter.h"
#include "picture/picture_file.h"
#include "support/settings.h"
#include "support/window_test.h"
#include "ui/error.h"

namespace {

using testsupport::crlf;
using testsupport::mp;

class DialPictureTest : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        write("transit.mxf", crlf({mp("SuMo", " 0Tau10", "Sun", "Moon"),       // 30.17
                                   mp("VeMa", "29Leo50", "Venus", "Mars"),     // 149.83
                                   mp("JuSa", " 0Sco00", "Jupiter", "Saturn"),  // 210
                                   mp("MeNo", "10Ari00", "Mercury", "Node")}));
    }

    // A dial window and its picture, shown.
    void open() {
        dial_ = newDial();
        ASSERT_NE(nullptr, dial_);
        picture_ = std::make_unique<picture::DialPicture>(platform_);
        picture_->resize(400, 400);
        picture_->show();
        picture_->setSource(dial_);
        QApplication::processEvents();
    }
    // A chart and 400 midpoints spread round the zodiac: enough for a tree of many lines,
    // which stands beyond the dial's rings.
    void openManyMidpoints() {
        write("transit.chf", testsupport::chart({"23Pis22", "24Lib32", "18Pis48", " 8Aqu03", " 1Aqu54", " 1Can18",
                                                 "23Cap14", " 9Cap11", "14Cap16", "17Sco38", "14Aqu38"}));
        const char* signs[] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir", "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};
        std::string lines;
        for (int i = 0; i < 400; ++i) {
            const int minutes = (i * 7919) % (360 * 60);
            char at[8];
            std::snprintf(at, sizeof at, "%2d%s%02d", minutes / 60 % 30, signs[minutes / 1800], minutes % 60);
            lines += mp("SuMo", at, "Sun", "Moon") + "\r\n";
        }
        write("transit.mxf", lines);
        open();
    }
    void TearDown() override {
        picture_.reset();
        WindowTest::TearDown();
    }

    // The fraction of the picture's radius where the rim's ticks stand.
    double rim() {
        const picture::Layout& l = picture_->layout();
        return (l.rim - l.tickShort * 0.5) / l.radius;
    }
    // The surface point at an angle of the dial and a fraction of the picture's radius.
    QPointF at(double angle, double fraction) {
        const picture::Layout& l = picture_->layout();
        const picture::Vec v = picture::pointAt(angle, l.radius * fraction);
        return {l.cx + v.x, l.cy + v.y};
    }
    void mouse(QEvent::Type type, const QPointF& p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, p, picture_->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(picture_.get(), &event);
    }
    void press(const QPointF& p) { mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void drag(const QPointF& p) { mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(const QPointF& p) { mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void hover(const QPointF& p) { mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    void wheel(int notches) {
        const QPointF p = at(0, 0.3);
        QWheelEvent event(p, picture_->mapToGlobal(p), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(picture_.get(), &event);
    }

    std::vector<std::string> listed() const { return dial_->ListBox1Items->lines().items(); }

    TMDIChild* dial_ = nullptr;
    std::unique_ptr<picture::DialPicture> picture_;
};

TEST_F(DialPictureTest, DraggingThePointerMovesTheDialAsItsScrollBar) {
    open();
    ASSERT_EQ(4, state().Midp.hn);
    press(at(0, 0.4));  // on the pointer, inside the midpoint ring
    for (double angle : {30.0, 60.0, 90.0, 120.0}) drag(at(angle, 0.4));
    release(at(120, 0.4));

    EXPECT_EQ(30, dial_->ScrollBar1->value());
    EXPECT_EQ(30, state().Midp.degree);
    EXPECT_EQ("2", dial_->Edit2->text().toStdString());
    const std::vector<std::string> lines = listed();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(" 0.00:Tau", lines[0]);
    EXPECT_EQ(mp("SuMo", " 0Tau10", "Sun", "Moon"), lines[1]);

    // The picture follows: pointer at 30 · 4, the two listed midpoints in the strong colour.
    const picture::Scene* scene = picture_->scene();
    ASSERT_NE(nullptr, scene);
    EXPECT_DOUBLE_EQ(120, scene->pointerAngle);
    EXPECT_EQ(2, scene->hitCount);
    for (const picture::Mark& m : scene->marks) {
        const std::string label = picture::markLabel(*scene, m);
        EXPECT_EQ(label == "Sun/Moon" || label == "Jupiter/Saturn", m.hit) << label;
    }

    // After the release the mouse no longer turns the dial.
    hover(at(200, 0.4));
    EXPECT_EQ(30, dial_->ScrollBar1->value());
}

TEST_F(DialPictureTest, TurningPastTheTopWrapsRoundTheZodiac) {
    open();
    press(at(0, 0.5));
    drag(at(356, 0.5));  // a quarter of a degree's turn back: one degree of longitude at H 4
    EXPECT_EQ(359, dial_->ScrollBar1->value());
    EXPECT_EQ("29.00:Pis", listed()[0]);
    drag(at(4, 0.5));
    EXPECT_EQ(1, dial_->ScrollBar1->value());
    EXPECT_EQ(1, state().Midp.degree);
    release(at(4, 0.5));
}

TEST_F(DialPictureTest, AClickOnTheRimAndTheWheel) {
    open();
    const QPointF onRim = at(160, rim());
    press(onRim);
    release(onRim);
    EXPECT_EQ(40, dial_->ScrollBar1->value());
    wheel(1);
    EXPECT_EQ(41, dial_->ScrollBar1->value());
    wheel(-2);
    EXPECT_EQ(39, dial_->ScrollBar1->value());
    EXPECT_EQ(39, state().Midp.degree);
    // The pointer turns the shorter way: from 156 to 240 on the circle, 21 degrees on.
    press(at(240, rim()));
    release(at(240, rim()));
    EXPECT_EQ(60, dial_->ScrollBar1->value());

    // A click in the midpoint ring away from the pointer moves nothing.
    press(at(100, 0.3));
    release(at(100, 0.3));
    EXPECT_EQ(60, dial_->ScrollBar1->value());

    // On a dial of harmonic 1 a click at the top from 355 goes on to 0, as +Degree does.
    dial_->SpinEdit1->setValue(1);
    dial_->ScrollBar1->setValue(355);
    press(at(0, rim()));
    release(at(0, rim()));
    EXPECT_EQ(0, dial_->ScrollBar1->value());
    wheel(-1);
    EXPECT_EQ(359, dial_->ScrollBar1->value());
}

TEST_F(DialPictureTest, EveryMoveOfTheDialByItsOwnControlsRedrawsThePicture) {
    open();
    dial_->Button3Click();  // +Sign
    ASSERT_NE(nullptr, picture_->scene());
    EXPECT_EQ(30, picture_->scene()->position);
    EXPECT_DOUBLE_EQ(120, picture_->scene()->pointerAngle);
    dial_->SpinEdit1->setValue(8);
    EXPECT_EQ(8, picture_->scene()->harmonic);
    EXPECT_DOUBLE_EQ(240, picture_->scene()->pointerAngle);
    dial_->Button5Click();  // Reset
    EXPECT_EQ(0, picture_->scene()->position);
    QApplication::processEvents();  // and it paints without fault
}

TEST_F(DialPictureTest, BodiesAndHoverLabels) {
    write("zeva/n.chf", testsupport::chart({"10Leo00", " 0Tau00", "10Ari00", "10Ari00", " 0Sco10",
                                            "10Ari00", "10Ari00", "10Ari00", "10Ari00", "10Ari00",
                                            "10Ari00"}));
    open();
    state().TChart.loadFromFile(path("zeva/n.chf"));
    state().ChFileSelected = true;
    dial_->ScrollBar1->setValue(30);
    const picture::Scene* scene = picture_->scene();
    ASSERT_NE(nullptr, scene);
    int transit = 0;
    for (const picture::Mark& m : scene->marks) {
        if (m.ring != picture::Ring::Transit) continue;
        ++transit;
        EXPECT_EQ(m.number == 2 || m.number == 5, m.hit) << m.number;  // Moon and Mars on the points
    }
    EXPECT_EQ(11, transit);

    const picture::Layout& l = picture_->layout();
    for (std::size_t i = 0; i < scene->marks.size(); ++i) {
        const picture::Mark& m = scene->marks[i];
        const std::string label = picture::markLabel(*scene, m);
        if (label != "Venus/Mars" && label != "Mars") continue;
        hover(QPointF(l.at[i].x, l.at[i].y));
        const std::string text = picture_->hoverText().toStdString();
        if (m.ring == picture::Ring::Midpoints) {
            EXPECT_EQ("Venus/Mars  29Leo50  Midpoints", text);
        } else {
            EXPECT_EQ("T.Mars   0Sco10  Transit, listed", text);
        }
    }
    hover(at(0, 0.0));
    EXPECT_TRUE(picture_->hoverText().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A click on a mark puts the pointer there; a double click on a midpoint shows its block in
// the dial window, as a click on its line in the groupings does.
TEST_F(DialPictureTest, ClickAndDoubleClickOnAMark) {
    open();
    const picture::Scene* scene = picture_->scene();
    const picture::Layout& l = picture_->layout();
    int venusMars = -1;
    for (std::size_t i = 0; i < scene->marks.size(); ++i)
        if (picture::markLabel(*scene, scene->marks[i]) == "Venus/Mars") venusMars = static_cast<int>(i);
    ASSERT_GE(venusMars, 0);
    const QPointF p(l.at[static_cast<std::size_t>(venusMars)].x, l.at[static_cast<std::size_t>(venusMars)].y);
    press(p);
    release(p);
    EXPECT_EQ(150, dial_->ScrollBar1->value());  // 29Leo50 as the listing compares it
    EXPECT_EQ(150, state().Midp.degree);
    mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    release(p);
    const ui::Lines& midp = state().Midp.lines();
    EXPECT_EQ(dial::blockAt(midp, 1).items(), dial_->ListBox2Items->lines().items());
    // The listed line is the current one of the groupings.
    EXPECT_EQ(mp("VeMa", "29Leo50", "Venus", "Mars"),
              std::string(dial_->ListBox1Items->at(dial_->ListBox1->currentIndex().row())));
    EXPECT_TRUE(platform_.errors.empty());
}

// The chart file of the midpoint file's name is its natal chart, on the inner ring; the scene is
// built once for a file, a harmonic and the charts, and only turned by the dial's steps.
TEST_F(DialPictureTest, NatalRingAndASceneBuiltOnce) {
    write("transit.chf", testsupport::chart({"23Pis22", "24Lib32", "18Pis48", " 8Aqu03", " 1Aqu54", " 1Can18",
                                             "23Cap14", " 9Cap11", "14Cap16", "17Sco38", "14Aqu38"}));
    open();
    int natal = 0;
    for (const picture::Mark& m : picture_->scene()->marks) natal += m.ring == picture::Ring::Natal;
    EXPECT_EQ(13, natal);
    const int built = picture_->scenesBuilt();
    for (int v = 1; v <= 20; ++v) {
        dial_->ScrollBar1->setValue(v);
        QApplication::processEvents();
        ASSERT_EQ(v, picture_->scene()->position);
    }
    EXPECT_EQ(built, picture_->scenesBuilt());
    dial_->SpinEdit1->setValue(8);
    picture_->scene();
    EXPECT_EQ(built + 1, picture_->scenesBuilt());
    // Its legend names the rings that hold anything.
    const std::vector<std::string> legend = picture::legendLines(*picture_->scene());
    ASSERT_EQ(2u, legend.size());
    EXPECT_EQ("Natal: transit.chf", legend[0]);
    EXPECT_EQ("Midpoints: transit.mxf", legend[1]);
}

// The window draws the names, the tree, the caption and the glyphs of the hits from texts it
// keeps laid out: to the pixel what the painter draws without them, at every step.
TEST_F(DialPictureTest, KeptTextsDrawAsThePainterDraws) {
    write("transit.chf", testsupport::chart({"23Pis22", "24Lib32", "18Pis48", " 8Aqu03", " 1Aqu54", " 1Can18",
                                             "23Cap14", " 9Cap11", "14Cap16", "17Sco38", "14Aqu38"}));
    open();
    picture::TextCache texts;
    for (int v : {0, 30, 150, 210, 211, 353}) {
        dial_->ScrollBar1->setValue(v);
        QApplication::processEvents();
        const picture::Scene& scene = *picture_->scene();
        const picture::Layout& layout = picture_->layout();
        ASSERT_FALSE(layout.tree.empty() && layout.labels.empty()) << v;
        // Without the cache, and with it as a text first comes and as it comes again; and the
        // translucent fills band by band, as the window draws them, in one band and in many.
        QImage drawn[5];
        for (int kept = 0; kept < 5; ++kept) {
            drawn[kept] = QImage(400, 400, QImage::Format_ARGB32_Premultiplied);
            drawn[kept].fill(Qt::white);
            QPainter painter(&drawn[kept]);
            picture::PaintOptions options;
            options.layers = picture::Layers::Moving;
            options.texts = kept ? &texts : nullptr;
            options.bandRows = kept == 3 ? 16 : kept == 4 ? 1000 : 0;
            picture::paintScene(painter, QRectF(0, 0, 400, 400), scene, layout, options);
        }
        EXPECT_TRUE(drawn[0] == drawn[1]) << "at " << v;
        EXPECT_TRUE(drawn[0] == drawn[2]) << "at " << v << ", laid out";
        EXPECT_TRUE(drawn[0] == drawn[3]) << "at " << v << ", in bands";
        EXPECT_TRUE(drawn[0] == drawn[4]) << "at " << v << ", in one band";
    }
}

// The window draws a step as the standing picture with the moving part over it, the moving
// part's wedges and arms on a thread of the pool: to the pixel the painter's own drawing of
// the two, in order, at every step and with a mark under the mouse.
TEST_F(DialPictureTest, AStepDrawsAsTheStandingAndMovingPartsInOrder) {
    write("transit.chf", testsupport::chart({"23Pis22", "24Lib32", "18Pis48", " 8Aqu03", " 1Aqu54", " 1Can18",
                                             "23Cap14", " 9Cap11", "14Cap16", "17Sco38", "14Aqu38"}));
    open();
    picture::TextCache texts;
    const QImage::Format format = QPixmap(1, 1).toImage().format();
    for (int v : {0, 30, 150, 211, 353}) {
        dial_->ScrollBar1->setValue(v);
        QApplication::processEvents();
        if (v == 211) {
            // The pointer's tip: the hovered ring is drawn over the rest.
            const picture::Layout& l = picture_->layout();
            const int mark = l.glyphs.empty() ? -1 : l.glyphs.front();
            ASSERT_GE(mark, 0);
            const picture::Vec at = l.at[static_cast<std::size_t>(mark)];
            QMouseEvent move(QEvent::MouseMove, QPointF(at.x, at.y), picture_->mapToGlobal(QPointF(at.x, at.y)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(picture_.get(), &move);
        }
        const QImage shown = picture_->grab().toImage();
        const picture::Scene& scene = *picture_->scene();
        const picture::Layout& layout = picture_->layout();
        QImage drawn(shown.size(), format);
        {
            QPainter painter(&drawn);
            picture::PaintOptions options;
            options.hovered = v == 211 ? (layout.glyphs.empty() ? -1 : layout.glyphs.front()) : -1;
            options.captionPixels = QFontInfo(picture_->font()).pixelSize();
            options.layers = picture::Layers::Standing;
            picture::paintScene(painter, QRectF(0, 0, 400, 400), scene, layout, options);
            options.layers = picture::Layers::Moving;
            options.texts = &texts;
            picture::paintScene(painter, QRectF(0, 0, 400, 400), scene, layout, options);
        }
        EXPECT_TRUE(drawn.convertToFormat(shown.format()) == shown) << "at " << v;
        if (v == 211) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(picture_.get(), &leave);
        }
    }
}

// A move paints again only where the moving part was and now is: what the window shows (its
// pixels as flushed to the screen) is at every step the painter's own drawing of the standing
// and the moving part, through moves that carry the tree and the names round the circle, a
// mark under the mouse, a step of the arrow keys and a change of size.
TEST_F(DialPictureTest, WhatAMoveLeavesShownIsTheWholePicture) {
    openManyMidpoints();
    picture_->resize(420, 760);  // room above and below the dial, where the tree goes
    QApplication::processEvents();
    picture::TextCache texts;
    const QImage::Format format = QPixmap(1, 1).toImage().format();
    const auto shownIsWhole = [&](const std::string& what) {
        QApplication::processEvents();
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(picture_->winId()).toImage();
        const picture::Scene& scene = *picture_->scene();
        const picture::Layout& layout = picture_->layout();
        const QRectF area(QPointF(0, 0), QSizeF(picture_->size()));
        QImage drawn(picture_->size(), format);
        {
            QPainter painter(&drawn);
            picture::PaintOptions options;
            options.captionPixels = QFontInfo(picture_->font()).pixelSize();
            options.layers = picture::Layers::Standing;
            picture::paintScene(painter, area, scene, layout, options);
            options.layers = picture::Layers::Moving;
            options.texts = &texts;
            picture::paintScene(painter, area, scene, layout, options);
        }
        ASSERT_EQ(drawn.size(), shown.size()) << what;
        EXPECT_TRUE(drawn.convertToFormat(shown.format()) == shown) << what;
    };
    for (int v = 0; v <= 360; v += 7) {
        dial_->ScrollBar1->setValue(v);
        shownIsWhole("at " + std::to_string(v));
    }
    for (int h : {32, 5}) {
        dial_->SpinEdit1->setValue(h);
        for (int v : {3, 4, 100, 101, 250}) {
            dial_->ScrollBar1->setValue(v);
            shownIsWhole("at " + std::to_string(v) + " h" + std::to_string(h));
        }
    }
    picture_->setFocus();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(picture_.get(), &right);
    shownIsWhole("a key");
    picture_->resize(380, 380);
    shownIsWhole("smaller");
    for (int v : {17, 18, 300}) {
        dial_->ScrollBar1->setValue(v);
        shownIsWhole("smaller, at " + std::to_string(v));
    }
}

// The region a move paints again holds every pixel the moving part changes: the moving part
// drawn over the standing part differs from the standing part alone only there, at harmonics
// of wide and narrow wedges, round the circle, with a mark under the mouse, on a tall and a
// small surface.
TEST_F(DialPictureTest, TheMovingRegionHoldsAllTheMovingPartDraws) {
    openManyMidpoints();
    const QImage::Format format = QPixmap(1, 1).toImage().format();
    for (const QSize size : {QSize(420, 760), QSize(230, 230)}) {
        picture_->resize(size);
        for (int h : {32, 7, 1}) {
            dial_->SpinEdit1->setValue(h);
            for (int v = 0; v < 360; v += 13) {
                dial_->ScrollBar1->setValue(v);
                QApplication::processEvents();
                const picture::Scene& scene = *picture_->scene();
                const picture::Layout& layout = picture_->layout();
                const QRectF area(QPointF(0, 0), QSizeF(size));
                for (int hovered : {-1, layout.glyphs.empty() ? -1 : layout.glyphs.front()}) {
                    picture::PaintOptions options;
                    options.captionPixels = QFontInfo(picture_->font()).pixelSize();
                    options.hovered = hovered;
                    QImage standing(size, format), moved(size, format);
                    options.layers = picture::Layers::Standing;
                    for (QImage* image : {&standing, &moved}) {
                        QPainter painter(image);
                        picture::paintScene(painter, area, scene, layout, options);
                    }
                    {
                        QPainter painter(&moved);
                        options.layers = picture::Layers::Moving;
                        picture::paintScene(painter, area, scene, layout, options);
                    }
                    const QRegion region = picture::movingRegion(scene, layout, area, options);
                    int outside = 0;
                    for (int y = 0; y < size.height(); ++y)
                        for (int x = 0; x < size.width(); ++x)
                            if (standing.pixel(x, y) != moved.pixel(x, y) && !region.contains(QPoint(x, y))) ++outside;
                    EXPECT_EQ(0, outside) << "at " << v << " h" << h << " " << size.width() << " hovered " << hovered;
                    // Much of the surface is left alone.
                    long long covered = 0;
                    for (const QRect& r : region) covered += static_cast<long long>(r.width()) * r.height();
                    if (h == 32 && size.height() == 760) {
                        EXPECT_LT(covered, size.width() * size.height() * 2 / 3) << v;
                    }
                }
            }
        }
    }
}

// The dock opens wide enough for a dial of 420 pixels on a 1600 by 1000 screen, and at the
// user's width after that.
TEST_F(DialPictureTest, TheDockOpensLargeAndRemembersItsWidth) {
    const testsupport::OwnSettings settings(path("settings"));
    QCoreApplication::setOrganizationName(QStringLiteral("zeva-test"));
    frame_ = std::make_unique<TMainForm>(platform_);
    frame_->resize(1600, 1000);
    frame_->show();
    QApplication::processEvents();
    picture::DialPicture* shown = frame_->PictureDock->picture();
    EXPECT_GE(std::min(shown->width(), shown->height()), 420)
        << shown->width() << "x" << shown->height();
    frame_->resizeDocks({frame_->PictureDock}, {470}, Qt::Horizontal);
    QApplication::processEvents();
    const int chosen = frame_->PictureDock->width();
    frame_.reset();
    frame_ = std::make_unique<TMainForm>(platform_);
    frame_->resize(1600, 1000);
    frame_->show();
    QApplication::processEvents();
    EXPECT_EQ(chosen, frame_->PictureDock->width());
    frame_.reset();
    QCoreApplication::setOrganizationName(QString());
}

TEST_F(DialPictureTest, TheReportPrintedAndSavedAsPdf) {
    open();
    dial_->ScrollBar1->setValue(30);
    dial_->appendPad("a note of the pad");
    platform_.printAnswers.push_back(true);
    picture_->PrintReport1->trigger();
    ASSERT_EQ(1u, platform_.printed.size());
    const auto& job = platform_.printed[0];
    EXPECT_TRUE(job.finished);
    EXPECT_EQ(1u, job.pages.size());
    std::vector<std::string> lines;
    for (const auto& line : job.lines) lines.push_back(line.text.toStdString());
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(std::string(21, ' ') + "Data File : transit.mxf         Transit File :        Harmonic : 4", lines[5]);
    EXPECT_EQ(std::string(21, ' ') + "a note of the pad", lines.back());

    platform_.saveAnswers.push_back(path("report.pdf"));
    picture_->SaveReport1->trigger();
    ASSERT_TRUE(platform_.errors.empty()) << platform_.errors[0];
    ASSERT_EQ("Save report as PDF", platform_.saveAsked.back().title);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QString::fromStdString(path("report.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const std::string out = text.readAll().toStdString();
    EXPECT_NE(std::string::npos, out.find(" 0.00:Tau")) << out;
    EXPECT_NE(std::string::npos, out.find("0Tau10 Sun")) << out;
    EXPECT_NE(std::string::npos, out.find("a note of the pad")) << out;
    EXPECT_NE(std::string::npos, out.find("Harmonic : 4")) << out;

    platform_.saveAnswers.push_back(path("no such folder/report.pdf"));
    picture_->SaveReport1->trigger();
    ASSERT_EQ(1u, platform_.errors.size());
    EXPECT_EQ(ui::cannotCreateFile(path("no such folder/report.pdf")), platform_.errors[0]);
}

TEST_F(DialPictureTest, NoDialActiveAndADialThatGoes) {
    picture::DialPicture empty(platform_);
    empty.resize(200, 200);
    EXPECT_EQ(nullptr, empty.scene());
    EXPECT_FALSE(empty.SavePicture1->isEnabled());
    EXPECT_FALSE(empty.grab().isNull());

    open();
    EXPECT_TRUE(picture_->SavePicture1->isEnabled());
    frame().FileCloseItemClick();  // the dial window closes and is freed
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(nullptr, picture_->source());
    EXPECT_EQ(nullptr, picture_->scene());
    EXPECT_FALSE(picture_->PrintPicture1->isEnabled());
    wheel(1);  // nothing to turn
    press(at(30, 0.8));
    EXPECT_FALSE(picture_->grab().isNull());
}

TEST_F(DialPictureTest, ColoursFollowALightOrADarkPalette) {
    open();
    QPalette dark = picture_->palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    picture_->setPalette(dark);
    EXPECT_EQ(picture::coloursFor(true).background, picture_->grab().toImage().pixelColor(2, 2));
    QPalette light = picture_->palette();
    light.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xf0));
    picture_->setPalette(light);
    EXPECT_EQ(picture::coloursFor(false).background, picture_->grab().toImage().pixelColor(2, 2));
}

TEST_F(DialPictureTest, SavePictureAsAndPrint) {
    open();
    platform_.saveAnswers.push_back(path("dial.png"));
    picture_->SavePicture1->trigger();
    ASSERT_EQ(1u, platform_.saveAsked.size());
    EXPECT_EQ(picture::kPictureFilter, platform_.saveAsked[0].filter);
    const QImage saved(QString::fromStdString(path("dial.png")));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(800, saved.width());
    EXPECT_TRUE(platform_.errors.empty());

    platform_.saveAnswers.push_back(path("dial.jpg"));
    picture_->SavePicture1->trigger();
    ASSERT_EQ(1u, platform_.errors.size());
    EXPECT_EQ(picture::kNotAPictureName, platform_.errors[0]);

    platform_.saveAnswers.push_back(path("no such folder/dial.svg"));
    picture_->SavePicture1->trigger();
    ASSERT_EQ(2u, platform_.errors.size());
    EXPECT_EQ(ui::cannotCreateFile(path("no such folder/dial.svg")), platform_.errors[1]);

    picture_->PrintPicture1->trigger();  // cancelled
    EXPECT_TRUE(platform_.printed.empty());
    platform_.printAnswers.push_back(true);
    picture_->PrintPicture1->trigger();
    ASSERT_EQ(1u, platform_.printed.size());
    const auto& job = platform_.printed[0];
    EXPECT_TRUE(job.finished);
    ASSERT_EQ(1u, job.pages.size());
    // The dial is drawn on the page: its pointer's colour is there.
    const QImage& page = job.pages[0];
    bool pointer = false;
    for (int y = 0; y < page.height() && !pointer; ++y)
        for (int x = 0; x < page.width() && !pointer; ++x)
            pointer = page.pixelColor(x, y) == picture::coloursFor(false).pointer;
    EXPECT_TRUE(pointer);
}

TEST_F(DialPictureTest, AFailingListingIsReportedAndTheDialStaysUsable) {
    open();
    state().TChart = dial::TTransit{"one", "two", "three", "Sun : 10Ari00"};
    state().ChFileSelected = true;
    wheel(1);
    ASSERT_EQ(1u, platform_.errors.size());
    EXPECT_EQ(ui::kIndexOutOfBounds, platform_.errors[0]);
    EXPECT_EQ(1, dial_->ScrollBar1->value());
    ASSERT_NE(nullptr, picture_->scene());
    EXPECT_EQ(1, picture_->scene()->position);
}

}  // namespace
