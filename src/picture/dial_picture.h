// The picture window of the active dial: the dial of its harmonic with the pointer and its
// arms, the natal factors, the midpoints and the transit and progressed bodies, the listing's
// hits in a strong colour and named, the tree at the pointer. Dragging the pointer, a click on
// the rim or on a mark, the wheel and the arrow keys move the dial as its scroll bar does; a
// double click on a midpoint shows its block in the dial; every listing of the dial redraws the
// picture, which is built once for a file, harmonic and charts and only turned on a move.
// "Save picture as...", printing and the report go through the same painter.
#pragma once

#include <QDockWidget>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QSemaphore>
#include <QWidget>
#include <memory>
#include <optional>

#include "dial/dial_source.h"
#include "picture/layout.h"
#include "picture/painter.h"
#include "picture/scene.h"
#include "ui/platform.h"

class QAction;
class QMenu;

namespace picture {

// Shown where there is no dial to draw.
inline constexpr const char* kNoDial = "No dial active";

// The tool tip of a mark: its name, its position and its ring, and how many more stand on its
// pixel.
std::string hoverTextOf(const Scene& scene, const Layout& layout, int mark);

class DialPicture : public QWidget, public dial::DialListener {
public:
    explicit DialPicture(ui::Platform& platform, QWidget* parent = nullptr);
    ~DialPicture() override;

    // The dial to draw, or null for none. The picture listens to it until it is gone.
    void setSource(dial::DialSource* source);
    dial::DialSource* source() const { return source_; }

    // The scene and layout of what is drawn now (built afresh when the dial has listed since);
    // null without a dial.
    const Scene* scene();
    const Layout& layout();
    // The text of the mark under the mouse, empty when there is none.
    QString hoverText() const { return hoverText_; }

    void savePictureAs();  // "Save picture as..."
    void printPicture();   // "Print picture..."
    void printReport();    // "Print report..."
    void saveReportAs();   // "Save report as PDF..."
    QAction* SavePicture1 = nullptr;
    QAction* PrintPicture1 = nullptr;
    QAction* PrintReport1 = nullptr;
    QAction* SaveReport1 = nullptr;
    // The number of scenes built so far, for telling a build from a turn.
    int scenesBuilt() const { return scenesBuilt_; }

    void dialMoved() override;
    void dialGone() override;

    QSize sizeHint() const override { return {480, 480}; }
    QSize minimumSizeHint() const override { return {200, 200}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The scene and layout for the dial as it stands; the tree and the names placed unless
    // told otherwise.
    void ensureScene(bool withLabels = true);
    void turnTo(double x, double y);
    void step(int degrees);
    void moveDial(long long degree);
    void setHovered(int mark, const QPoint& globalPos);
    void enableActions();
    PaintOptions paintOptions() const;
    // The scene for a file or the printer: the one drawn now.
    const Scene& sceneForOutput();
    // A frame of the picture is drawn in two halves: begun with the standing part copied where
    // the last frame's moving part was (on this thread) and the wedges and arms drawn over it
    // (by a task of the pool), and finished on this thread (the rest of the moving part).
    bool standingServes() const;
    void drawStanding();
    void beginFrame();
    void finishFrame();
    // Waits for the task of a frame begun, which reads the scene and the layout.
    void settle();
    // Lets a frame begun go: what its task drew is drawn over again by the next.
    void dropFrame();
    // Begins the frame after a move, before the window paints: the tree and the names are
    // placed while the task draws, and only where the moving part was or now is is painted.
    void prepareFrame();

    ui::Platform& platform_;
    dial::DialSource* source_ = nullptr;
    std::optional<Scene> scene_;
    bool dirty_ = true;
    Layout layout_;
    QSize layoutSize_;
    bool labelsPlaced_ = false;
    std::vector<std::uint64_t> hitDots_;  // for the position the labels are placed for
    int scenesBuilt_ = 0;
    // The part of the picture that stays while the dial moves, drawn once for a scene, size and
    // palette.
    QPixmap standing_;
    struct StandingKey {
        unsigned long long generation = 0;
        QSize size;
        qreal ratio = 0;
        bool dark = false;
        bool operator==(const StandingKey&) const = default;
    } standingKey_;
    // The standing part with the moving part over it: the picture as shown, the standing part's
    // pixels everywhere outside `shown_`.
    QImage frame_;
    QRegion shown_;
    bool frameCurrent_ = false;  // frame_ shows the dial as it stands
    struct Begun {
        QSemaphore restored, drawn;
        bool started = false, waited = false;
        QImage standing;
        PaintOptions options;
        QRegion under;  // where the task draws the wedges and arms
        // Where the frame puts its moving part, once the names are placed, and for which mark
        // under the mouse.
        QRegion moving;
        int movingFor = -1;
        bool movingKnown = false;
    };
    std::unique_ptr<Begun> begun_;
    bool preparing_ = false;  // a prepareFrame is posted
    TextCache texts_;
    int hovered_ = -1;
    QString hoverText_;
    bool dragging_ = false;
    int wheelRest_ = 0;
    QMenu* menu_ = nullptr;
};

// The frame's dock "Dial picture" holding the picture of the active dial.
class DialPictureDock : public QDockWidget {
public:
    explicit DialPictureDock(ui::Platform& platform, QWidget* parent = nullptr);

    DialPicture* picture() const { return picture_; }
    // Draws this dial from now on; null when no dial is active.
    void follow(dial::DialSource* dial) { picture_->setSource(dial); }
    // Adds the dock's toggle, "Save picture as..." and "Print picture..." to a menu.
    void fillViewMenu(QMenu* menu) const;
    // Adds "Print report..." and "Save report as PDF..." to a menu.
    void fillReportMenu(QMenu* menu) const;
    // The width the dock opens at in a frame of this width: the user's last, or a third of the
    // frame within bounds. From the first call on, the user's changes are remembered.
    int openingWidth(int frameWidth);
    // Called once the frame has given the dock its opening width.
    void rememberFromNow();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    DialPicture* picture_ = nullptr;
    bool remembering_ = false;
};

}  // namespace picture
