#include "picture/dial_picture.h"

#include <QAction>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSemaphore>
#include <QSettings>
#include <QThreadPool>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <cmath>
#include <filesystem>

#include "picture/painter.h"
#include "picture/picture_file.h"
#include "picture/report.h"
#include "ui/error.h"
#include "ui/guard.h"
#include "zodiac/zodiac.h"

namespace picture {

std::string hoverTextOf(const Scene& scene, const Layout& layout, int mark) {
    const Mark& m = scene.marks[static_cast<std::size_t>(mark)];
    const std::string name = m.ring == Ring::Midpoints ? markLabel(scene, m) : factorName(m);
    std::string text = name + "  " + markPosition(scene, m) + "  " + ringName(m.ring);
    if (m.hit) text += ", listed";
    const int here = marksAtPlaceOf(layout, mark);
    if (here > 1) text += "\n+" + std::to_string(here - 1) + " more midpoints on this place";
    return text;
}

DialPicture::DialPicture(ui::Platform& platform, QWidget* parent)
    : QWidget(parent), platform_(platform) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setStatusTip(QStringLiteral("Drag the pointer or click the rim to turn the dial"));

    menu_ = new QMenu(this);
    SavePicture1 = menu_->addAction(QStringLiteral("Save picture as..."));
    PrintPicture1 = menu_->addAction(QStringLiteral("Print picture..."));
    connect(SavePicture1, &QAction::triggered, this,
            ui::guarded(platform_, [this] { savePictureAs(); }));
    connect(PrintPicture1, &QAction::triggered, this,
            ui::guarded(platform_, [this] { printPicture(); }));
    menu_->addSeparator();
    PrintReport1 = menu_->addAction(QStringLiteral("Print report..."));
    SaveReport1 = menu_->addAction(QStringLiteral("Save report as PDF..."));
    PrintReport1->setStatusTip(QStringLiteral("Print the dial, its listing and the scratch pad"));
    SaveReport1->setStatusTip(QStringLiteral("Save the dial, its listing and the scratch pad as a PDF document"));
    connect(PrintReport1, &QAction::triggered, this,
            ui::guarded(platform_, [this] { printReport(); }));
    connect(SaveReport1, &QAction::triggered, this,
            ui::guarded(platform_, [this] { saveReportAs(); }));
    enableActions();
}

void DialPicture::enableActions() {
    for (QAction* action : {SavePicture1, PrintPicture1, PrintReport1, SaveReport1})
        if (action) action->setEnabled(source_ != nullptr);
}

DialPicture::~DialPicture() {
    settle();
    if (source_) source_->removeListener(this);
}

namespace {
// Qt's raster engine fills a run of 96 spans or more in parts on its thread pool and waits
// for them. A band of this many rows of a translucent fill (a few spans a row) and a copy of
// this many rows of the frame stay under that on the thread that draws them.
constexpr int kBandRows = 16;
constexpr int kCopyRows = 64;

// Posted to the picture on a move of its dial: handled before the window paints, whose request
// comes at a lower priority.
QEvent::Type prepareEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
}  // namespace

void DialPicture::setSource(dial::DialSource* source) {
    if (source == source_) return;
    if (source_) source_->removeListener(this);
    source_ = source;
    if (source_) source_->addListener(this);
    dragging_ = false;
    hovered_ = -1;
    hoverText_.clear();
    dropFrame();
    scene_.reset();
    dirty_ = true;
    enableActions();
    update();
}

void DialPicture::dialMoved() {
    // Built when drawn: a command that lists many times in a row (the dense point search)
    // costs one scene, begun once the command has ended.
    dropFrame();
    dirty_ = true;
    // The picture asks for its paint when the frame is begun, where the old and the new moving
    // part are known: the window's other widgets, changed by the command, are then painted
    // first, while the pool's thread draws the wedges and the arms. Its window is asked now to
    // paint what is due once the frame is begun (as Qt asks it when a widget changes, at a
    // lower priority than the frame's beginning).
    if (!preparing_) {
        preparing_ = true;
        QCoreApplication::postEvent(this, new QEvent(prepareEventType()), Qt::NormalEventPriority);
        QCoreApplication::postEvent(window(), new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
}

void DialPicture::dialGone() {
    // The dial is being destroyed and has let go of its listeners already.
    dropFrame();
    source_ = nullptr;
    dragging_ = false;
    hovered_ = -1;
    hoverText_.clear();
    scene_.reset();
    dirty_ = true;
    enableActions();
    update();
}

void DialPicture::settle() {
    if (begun_ && begun_->started && !begun_->waited) {
        begun_->drawn.acquire();
        begun_->waited = true;
    }
}

void DialPicture::dropFrame() {
    frameCurrent_ = false;
    if (!begun_) return;
    settle();
    const QRegion under = begun_->under;
    begun_.reset();
    shown_ += under;  // where the task drew the wedges and arms
}

void DialPicture::ensureScene(bool withLabels) {
    if (!source_) {
        dropFrame();
        scene_.reset();
        return;
    }
    if (dirty_ || !scene_) {
        dropFrame();
        const dial::DialState& state = source_->dialState();
        const dial::TTransit& natal = source_->natalChart();
        const int harmonic = source_->harmonic();
        if (scene_ && sceneServes(*scene_, state, harmonic, &natal)) {
            // The same file, harmonic and charts: the pointer turns and the hits change.
            if (scene_->position != source_->position()) setPosition(*scene_, source_->position());
        } else {
            SceneCharts charts;
            charts.natal = &natal;
            charts.natalName = std::filesystem::path(source_->natalChartName()).filename().string();
            charts.midpointName = source_->midpointFile();
            charts.transitName = state.trFile;
            charts.progressedName = source_->progressedChartName();
            scene_ = buildScene(state, source_->position(), harmonic, charts);
            ++scenesBuilt_;
        }
        dirty_ = false;
        labelsPlaced_ = false;
        if (hovered_ >= static_cast<int>(scene_->marks.size())) hovered_ = -1;
    }
    if (layoutSize_ != size() || layout_.generation != scene_->generation) {
        dropFrame();
        layout_ = layoutScene(*scene_, 0, 0, width(), height());
        layoutSize_ = size();
        labelsPlaced_ = false;
    }
    if (withLabels && !labelsPlaced_) {
        placeLabels(layout_, *scene_, fontMeasure(layout_.textSize));
        hitDots_ = hitDotBits(*scene_, layout_);
        labelsPlaced_ = true;
    }
}

const Scene* DialPicture::scene() {
    ensureScene();
    return scene_ ? &*scene_ : nullptr;
}

const Layout& DialPicture::layout() {
    ensureScene();
    return layout_;
}

PaintOptions DialPicture::paintOptions() const {
    PaintOptions options;
    options.colours = coloursFor(isDark(palette()));
    options.hovered = hovered_;
    options.captionPixels = QFontInfo(font()).pixelSize();
    if (labelsPlaced_) options.hitDots = &hitDots_;
    return options;
}

bool DialPicture::event(QEvent* event) {
    if (event->type() == prepareEventType()) {
        preparing_ = false;
        prepareFrame();
        return true;
    }
    return QWidget::event(event);
}

bool DialPicture::standingServes() const {
    const StandingKey key{scene_->generation, size(), devicePixelRatioF(), isDark(palette())};
    return key == standingKey_ && !standing_.isNull();
}

void DialPicture::drawStanding() {
    ensureScene();
    standing_ = QPixmap(size() * devicePixelRatioF());
    standing_.setDevicePixelRatio(devicePixelRatioF());
    QPainter under(&standing_);
    PaintOptions still = paintOptions();
    still.layers = Layers::Standing;
    paintScene(under, QRectF(rect()), *scene_, layout_, still);
    standingKey_ = {scene_->generation, size(), devicePixelRatioF(), isDark(palette())};
    shown_ = QRegion(rect());  // all of the frame is drawn again
    frameCurrent_ = false;
}

// The moving part goes onto a frame that holds the standing part elsewhere. Its large
// translucent fills (wedges, arms, the tree's card) are what the raster engine cuts into parts
// for its thread pool when drawn from this thread, waking its threads and waiting for them;
// drawn from a task of the pool, or on this thread in bands of a few rows, they are filled by
// the thread that draws them. The wedges and arms need only the pointer and the listing's
// degrees: this thread puts the standing part back where the last moving part was, and a task
// draws them over it while this thread places the tree and the names. The same drawing in the
// same order: the same pixels.
void DialPicture::beginFrame() {
    dropFrame();
    auto begun = std::make_unique<Begun>();
    begun->standing = standing_.toImage();
    const QImage& standing = begun->standing;
    if (frame_.size() != standing.size() || frame_.format() != standing.format()) {
        frame_ = QImage(standing.size(), standing.format());
        shown_ = QRegion(rect());
    }
    frame_.setDevicePixelRatio(standing.devicePixelRatio());
    begun->options = paintOptions();
    begun->options.layers = Layers::MovingUnder;
    begun->under = movingUnderRegion(*scene_, layout_, QRectF(rect()));
    // The rows of the frame to put back, in its pixels; the frame detached here, on this thread.
    std::vector<QRect> back;
    const qreal ratio = frame_.devicePixelRatio();
    for (const QRect& r : shown_)
        back.push_back(QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect() & frame_.rect());
    uchar* const bits = frame_.bits();
    const qsizetype line = frame_.bytesPerLine();
    const int depth = frame_.depth() / 8;
    Begun* const b = begun.get();
    const QRectF area(rect());
    const auto draw = [this, b, area] {
        QPainter onFrame(&frame_);
        paintScene(onFrame, area, *scene_, layout_, b->options);
    };
    shown_ = QRegion();
    begun_ = std::move(begun);
    // The task is started first and waits for the standing part put back: this thread copies
    // while a thread of the pool wakes.
    begun_->started = QThreadPool::globalInstance()->tryStart([b, draw] {
        b->restored.acquire();
        draw();
        b->drawn.release();
    });
    const uchar* from = b->standing.constBits();
    for (const QRect& r : back)
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(bits + y * line + r.left() * depth, from + y * line + r.left() * depth,
                        static_cast<std::size_t>(r.width() * depth));
    if (begun_->started) {
        b->restored.release();
    } else {  // no thread free: here, band by band
        b->options.bandRows = kBandRows;
        draw();
    }
}

void DialPicture::finishFrame() {
    settle();
    {
        QPainter onFrame(&frame_);
        PaintOptions options = paintOptions();
        options.layers = Layers::MovingOver;
        options.texts = &texts_;
        options.bandRows = kBandRows;
        paintScene(onFrame, QRectF(rect()), *scene_, layout_, options);
        shown_ = begun_ && begun_->movingKnown && begun_->movingFor == options.hovered
                     ? begun_->moving
                     : movingRegion(*scene_, layout_, QRectF(rect()), options);
    }
    begun_.reset();
    frameCurrent_ = true;
}

void DialPicture::prepareFrame() {
    if (!source_ || !isVisible() || begun_ || frameCurrent_) return;
    const QRegion before = shown_;
    try {
        ensureScene(false);
        if (!scene_ || !standingServes()) {
            update();  // drawn whole when painted
            return;
        }
        beginFrame();
        ensureScene();  // the labels, touching no part of the layout the task reads
    } catch (...) {
        dropFrame();
        update();  // the paint meets the failure again, as a paint without this would
        return;
    }
    PaintOptions options = paintOptions();
    begun_->moving = movingRegion(*scene_, layout_, QRectF(rect()), options);
    begun_->movingFor = options.hovered;
    begun_->movingKnown = true;
    update(before + begun_->moving);
}

void DialPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (begun_ && (!scene_ || !standingServes() || dirty_ || layoutSize_ != size())) dropFrame();
    if (!begun_) {
        ensureScene(false);
        if (!scene_) {
            paintMessage(painter, QRectF(rect()), QString::fromLatin1(kNoDial), coloursFor(isDark(palette())));
            frameCurrent_ = false;
            return;
        }
        if (!standingServes()) drawStanding();
        if (!frameCurrent_) {
            const QRegion before = shown_;
            beginFrame();
            try {
                ensureScene();  // the labels, touching no part of the layout the task reads
            } catch (...) {
                dropFrame();
                throw;
            }
            finishFrame();
            // A frame drawn on a paint of only a part (an expose) shows the rest at the next.
            const QRegion rest = (before + shown_) - event->region();
            if (!rest.isEmpty()) update(rest);
        }
    } else {
        finishFrame();
    }
    // Rectangle by rectangle of the region painted: each lies within the painter's clip and is
    // copied whole, where one image drawn through a clip of several rectangles would be blended
    // span by span. A copy of many rows the raster engine hands to its pool in parts; one of
    // fewer it makes on this thread.
    const qreal ratio = frame_.devicePixelRatio();
    const int rows = std::max(1, static_cast<int>(kCopyRows / ratio));
    for (const QRect& r : event->region())
        for (int top = r.top(); top <= r.bottom(); top += rows) {
            const QRect band(r.left(), top, r.width(), std::min(rows, r.bottom() - top + 1));
            painter.drawImage(QRectF(band), frame_,
                              QRectF(QPointF(band.topLeft()) * ratio, QSizeF(band.size()) * ratio));
        }
}

void DialPicture::moveDial(long long degree) {
    if (!source_) return;
    ui::runGuarded(platform_, [this, degree] {
        if (source_) source_->moveTo(static_cast<double>(degree));
    });
}

void DialPicture::turnTo(double x, double y) {
    if (!source_) return;
    ensureScene();
    const double angle = angleAtPoint(layout_, x, y);
    const double position = source_->position();
    const long long target = positionForAngle(angle, source_->harmonic(), position);
    if (static_cast<double>(target) != position) moveDial(target);
}

void DialPicture::step(int degrees) {
    if (!source_) return;
    moveDial(stepPosition(source_->position(), degrees));
}

void DialPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !source_) {
        QWidget::mousePressEvent(event);
        return;
    }
    ensureScene();
    const QPointF p = event->position();
    const int mark = markAt(*scene_, layout_, p.x(), p.y());
    if (onPointer(*scene_, layout_, p.x(), p.y())) {
        dragging_ = true;
    } else if (mark >= 0) {
        // The pointer goes to the mark: the dial to the whole degree the listing compares it as.
        double degree = zodiac::Round(scene_->marks[static_cast<std::size_t>(mark)].longitude);
        if (!std::isfinite(degree)) degree = 0;
        degree = std::fmod(degree, 360.0);
        if (degree < 0) degree += 360.0;
        if (degree != source_->position()) moveDial(static_cast<long long>(degree));
    } else if (onRim(layout_, p.x(), p.y())) {
        dragging_ = true;
        turnTo(p.x(), p.y());
    }
    event->accept();
}

void DialPicture::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    if (dragging_ && source_) {
        // Turning past the centre gives no angle worth following.
        if (distanceFromCentre(layout_, p.x(), p.y()) > layout_.radius * 0.05) turnTo(p.x(), p.y());
        event->accept();
        return;
    }
    if (!source_) return;
    ensureScene();
    setHovered(markAt(*scene_, layout_, p.x(), p.y()), event->globalPosition().toPoint());
}

void DialPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void DialPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !source_) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    ensureScene();
    const QPointF p = event->position();
    const int mark = markAt(*scene_, layout_, p.x(), p.y());
    if (mark >= 0 && scene_->marks[static_cast<std::size_t>(mark)].ring == Ring::Midpoints) {
        const int line = scene_->marks[static_cast<std::size_t>(mark)].number;
        ui::runGuarded(platform_, [this, line] {
            if (source_) source_->showBlock(line);
        });
    }
    event->accept();
}

void DialPicture::wheelEvent(QWheelEvent* event) {
    if (!source_) {
        event->ignore();
        return;
    }
    // One notch (120) is one degree; fine-grained wheels add up to notches.
    wheelRest_ += event->angleDelta().y();
    while (wheelRest_ >= 120) {
        wheelRest_ -= 120;
        step(1);
    }
    while (wheelRest_ <= -120) {
        wheelRest_ += 120;
        step(-1);
    }
    event->accept();
}

void DialPicture::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Up:
            step(1);
            break;
        case Qt::Key_Left:
        case Qt::Key_Down:
            step(-1);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void DialPicture::contextMenuEvent(QContextMenuEvent* event) { menu_->exec(event->globalPos()); }

void DialPicture::leaveEvent(QEvent* event) {
    setHovered(-1, {});
    QWidget::leaveEvent(event);
}

void DialPicture::setHovered(int mark, const QPoint& globalPos) {
    if (mark == hovered_) return;
    hovered_ = mark;
    if (mark >= 0 && scene_ && mark < static_cast<int>(scene_->marks.size())) {
        hoverText_ = ui::showText(hoverTextOf(*scene_, layout_, mark));
        QToolTip::showText(globalPos, hoverText_, this);
    } else {
        hoverText_.clear();
        QToolTip::hideText();
    }
    dropFrame();
    update();
}

const Scene& DialPicture::sceneForOutput() {
    ensureScene();
    if (!scene_) throw ui::Error(kNoDial);
    return *scene_;
}

void DialPicture::savePictureAs() {
    if (!source_) return;
    ui::FileDialog dialog;
    dialog.title = "Save picture as";
    dialog.filter = kPictureFilter;
    dialog.defaultExt = "svg";
    dialog.initialName = "dial.svg";
    const std::optional<std::string> name = platform_.saveFile(dialog);
    if (!name) return;
    const Scene& scene = sceneForOutput();
    savePicture(*name, scene, std::max(800, std::min(width(), height()) * 2), coloursFor(false));
}

void DialPicture::printPicture() {
    if (!source_) return;
    const Scene scene = sceneForOutput();
    std::unique_ptr<ui::PrintJob> job = platform_.print();
    if (!job) return;
    picture::printPicture(*job, scene);
}

void DialPicture::printReport() {
    if (!source_) return;
    const Scene scene = sceneForOutput();
    const dial::DialSource::Report report = source_->report();
    std::unique_ptr<ui::PrintJob> job = platform_.print();
    if (!job) return;
    writeReport(*job, scene, report);
}

void DialPicture::saveReportAs() {
    if (!source_) return;
    ui::FileDialog dialog;
    dialog.title = "Save report as PDF";
    dialog.filter = kReportFilter;
    dialog.defaultExt = "pdf";
    dialog.initialName = "dial report.pdf";
    const std::optional<std::string> name = platform_.saveFile(dialog);
    if (!name) return;
    const Scene scene = sceneForOutput();
    saveReportPdf(*name, scene, source_->report());
}

DialPictureDock::DialPictureDock(ui::Platform& platform, QWidget* parent)
    : QDockWidget(QStringLiteral("Dial picture"), parent) {
    setObjectName(QStringLiteral("DialPictureDock"));
    picture_ = new DialPicture(platform, this);
    setWidget(picture_);
}

void DialPictureDock::fillViewMenu(QMenu* menu) const {
    menu->addAction(toggleViewAction());
    menu->addSeparator();
    menu->addAction(picture_->SavePicture1);
    menu->addAction(picture_->PrintPicture1);
}

void DialPictureDock::fillReportMenu(QMenu* menu) const {
    menu->addAction(picture_->PrintReport1);
    menu->addAction(picture_->SaveReport1);
}

int DialPictureDock::openingWidth(int frameWidth) {
    remembering_ = false;
    const int remembered = QCoreApplication::organizationName().isEmpty()
                               ? 0
                               : QSettings().value(QStringLiteral("picture/width"), 0).toInt();
    // A third of the frame: on a screen 1600 wide the dial is well over 420 pixels across.
    const int width = remembered >= 200 ? std::min(remembered, std::max(200, frameWidth - 200))
                                        : std::clamp(frameWidth / 3, 300, 640);
    return width;
}

// Only a program that names itself keeps settings; a window test's frame leaves none behind
// and finds none of another's.
void DialPictureDock::rememberFromNow() {
    remembering_ = !QCoreApplication::organizationName().isEmpty();
}

void DialPictureDock::resizeEvent(QResizeEvent* event) {
    QDockWidget::resizeEvent(event);
    if (remembering_ && isVisible() && !isFloating())
        QSettings().setValue(QStringLiteral("picture/width"), width());
}

}  // namespace picture
