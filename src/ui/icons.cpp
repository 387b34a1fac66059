/*
 * Draws icons as vector pictures at whatever size is asked for. A QIcon holds a PaintedEngine,
 * whose pixmap requests go through scaledPixmap: it builds a key, looks in a table shared by the
 * engines, and calls paint on a miss. paint scales the painter to a fixed grid, so the drawing
 * functions work in grid units and know nothing of pixels. Palette colours are read again for each
 * request and are part of the key, so a changed palette leads to new drawings instead of stale
 * ones.
 */
#include "ui/icons.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <cmath>
#include <optional>

namespace ui {

namespace {

// What a picture is drawn with: the palette's button text for the strokes, the button face to
// cover what lies behind a sheet, and accents that stand out on light and dark faces.
struct Ink {
    QColor line, face;
    bool disabled;
    // Disabled pictures lose their hue but keep their brightness, at alpha 110 of 255: kRed (208,
    // 40, 40) becomes a translucent grey of 97.
    QColor accent(const QColor& colour) const {
        if (!disabled) return colour;
        const int grey = qGray(colour.rgb());
        return QColor(grey, grey, grey, 110);
    }
};

Ink inkFor(QIcon::Mode mode) {
    const QPalette palette = QGuiApplication::palette();
    const bool disabled = mode == QIcon::Disabled;
    // Every mode other than Disabled takes the Active colours, so hovered and selected icons look
    // like normal ones.
    const QPalette::ColorGroup group = disabled ? QPalette::Disabled : QPalette::Active;
    return {palette.color(group, QPalette::ButtonText), palette.color(group, QPalette::Button),
            disabled};
}

const QColor kNavy(0, 0, 128);
const QColor kGold(255, 215, 0);
const QColor kRed(208, 40, 40);

// Each picture on a grid of 16 × 16 units.
void drawPicture(QPainter& p, Picture picture, const Ink& ink) {
    // The width is in grid units and grows with the picture: 1.1 units are 2.2 pixels at 32 × 32.
    QPen pen(ink.line, 1.1);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Uses whatever pen is set and leaves the brush empty, so shapes drawn next are outlines
    // unless they set a brush of their own.
    auto sheet = [&](const QRectF& r) {
        p.setBrush(ink.face);
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
    };
    switch (picture) {
    case Picture::Open: {
        QPainterPath back;
        back.moveTo(1.5, 13.5);
        back.lineTo(1.5, 3.5);
        back.lineTo(6, 3.5);
        back.lineTo(7.5, 5);
        back.lineTo(13, 5);
        back.lineTo(13, 7);
        p.setBrush(ink.accent(QColor(200, 150, 30)));
        // The path is left open: its fill is closed by a straight edge from (13, 7) to (1.5,
        // 13.5), which gets no stroke and disappears under the front drawn next.
        p.drawPath(back);
        QPainterPath front;
        front.moveTo(1.5, 13.5);
        front.lineTo(4, 7);
        front.lineTo(15, 7);
        front.lineTo(12.5, 13.5);
        front.closeSubpath();
        p.setBrush(ink.accent(QColor(240, 190, 50)));
        p.drawPath(front);
        break;
    }
    case Picture::Save:
        p.setBrush(ink.accent(QColor(50, 100, 200)));
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.2, 1.2);
        p.setBrush(ink.accent(QColor(245, 245, 245)));
        p.drawRect(QRectF(4, 1.5, 8, 5));
        p.setBrush(ink.accent(QColor(60, 60, 60)));
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        break;
    case Picture::Cut:
        p.setPen(QPen(ink.line, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 1.5), QPointF(10.2, 10));
        p.drawLine(QPointF(11.5, 1.5), QPointF(5.8, 10));
        p.drawEllipse(QPointF(4.3, 12), 2.3, 2.3);
        p.drawEllipse(QPointF(11.7, 12), 2.3, 2.3);
        p.setPen(Qt::NoPen);
        p.setBrush(ink.accent(kRed));
        p.drawEllipse(QPointF(8, 6.6), 1.1, 1.1);
        break;
    case Picture::Copy:
        sheet(QRectF(1.5, 1.5, 8.5, 10));
        // Must come second: its fill hides the corner of the first sheet, from (6, 4.5) to (10,
        // 11.5).
        sheet(QRectF(6, 4.5, 8.5, 10));
        for (double y : {7.5, 9.5, 11.5}) p.drawLine(QPointF(7.8, y), QPointF(12.7, y));
        break;
    case Picture::Paste:
        p.setBrush(ink.accent(QColor(170, 120, 70)));
        p.drawRoundedRect(QRectF(2, 2.5, 10.5, 12.5), 1, 1);
        p.setBrush(ink.accent(QColor(150, 150, 150)));
        p.drawRect(QRectF(4.5, 1, 5.5, 3));
        sheet(QRectF(6.5, 6, 8, 9));
        for (double y : {8.5, 10.5, 12.5}) p.drawLine(QPointF(8, y), QPointF(13, y));
        break;
    case Picture::Print:
        sheet(QRectF(4, 1.5, 8, 5));
        p.setBrush(ink.accent(QColor(128, 128, 128)));
        // Order makes the depth: the body covers the foot of the upper sheet, and the lower sheet
        // then covers part of the body.
        p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);
        sheet(QRectF(4, 10, 8, 4.5));
        p.setPen(Qt::NoPen);
        p.setBrush(ink.accent(QColor(60, 200, 60)));
        p.drawEllipse(QPointF(12.3, 8), 0.8, 0.8);
        break;
    case Picture::EventList:
        for (int row = 0; row < 4; ++row) {
            // The rows lie at 2.5, 6.1, 9.7 and 13.3; the last box ends at 14.7, still inside the
            // grid.
            const double y = 2.5 + row * 3.6;
            p.setBrush(ink.accent(QColor(240, 200, 0)));
            p.drawRect(QRectF(1.5, y - 1, 2.4, 2.4));
            p.drawLine(QPointF(6, y + 0.2), QPointF(14.5, y + 0.2));
        }
        break;
    case Picture::Exit:
    case Picture::Close:
        p.setBrush(ink.accent(kRed));
        p.drawEllipse(QPointF(8, 8), 6.8, 6.8);
        p.setPen(QPen(ink.accent(Qt::white), 1.9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.2, 5.2), QPointF(10.8, 10.8));
        p.drawLine(QPointF(10.8, 5.2), QPointF(5.2, 10.8));
        break;
    }
}

// The program's dial on a grid of 256 × 256 units.
void drawDial(QPainter& p) {
    // The colours here are fixed and take no Ink, so paint has to dim the disabled dial itself.
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawEllipse(QPointF(128, 128), 120, 120);
    p.setPen(QPen(kGold, 6));
    p.setBrush(QColor(0xfd, 0xf6, 0xd8));
    // Covers the middle of the navy disc; with the gold stroke reaching radius 107, a navy rim is
    // left from there to 120.
    p.drawEllipse(QPointF(128, 128), 104, 104);
    for (int k = 0; k < 72; ++k) {
        const double a = k * 5 * M_PI / 180;
        // A tick every 5 degrees: k = 6 (30°) is 20 long, k = 7 (35°) is 7 and k = 8 (40°) is 12.
        const double length = k % 6 == 0 ? 20 : (k % 2 == 1 ? 7 : 12);
        p.setPen(QPen(kNavy, k % 6 == 0 ? 4 : 2));
        // Angles run clockwise from the top, hence sine for x and minus cosine for y, which grows
        // downwards: k = 18 (90°) goes from (232, 128) in to (212, 128).
        p.drawLine(QPointF(128 + 104 * std::sin(a), 128 - 104 * std::cos(a)),
                   QPointF(128 + (104 - length) * std::sin(a), 128 - (104 - length) * std::cos(a)));
    }
    p.setPen(QPen(kNavy, 2));
    p.setBrush(kGold);
    for (int k = 0; k < 4; ++k) {
        const double a = (40 + 90 * k) * M_PI / 180;
        p.drawEllipse(QPointF(128 + 66 * std::sin(a), 128 - 66 * std::cos(a)), 7, 7);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc0, 0, 0));
    const QPointF pointer[] = {{128, 30}, {138, 128}, {128, 140}, {118, 128}};
    p.drawPolygon(pointer, 4);
    p.setPen(QPen(kGold, 4));
    p.setBrush(kNavy);
    // Drawn last so that it hides the pointer's widest part, 10 units to either side of the
    // centre.
    p.drawEllipse(QPointF(128, 128), 12, 12);
}

// Draws on demand and keeps what it drew, by size, scale, state and the colours drawn with.
class PaintedEngine : public QIconEngine {
public:
    explicit PaintedEngine(std::optional<Picture> picture) : picture_(picture) {}

    QIconEngine* clone() const override { return new PaintedEngine(picture_); }
    QString key() const override { return QStringLiteral("zeva-painted"); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const double side = std::min(rect.width(), rect.height());
        // Centres the square picture in the rectangle: 40 × 24 gives a side of 24 and a shift of 8
        // to the right.
        painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        if (picture_) {
            painter->scale(side / 16, side / 16);
            drawPicture(*painter, *picture_, inkFor(mode));
        } else {
            painter->scale(side / 256, side / 256);
            if (mode == QIcon::Disabled) painter->setOpacity(0.5);
            drawDial(*painter);
        }
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        const Ink ink = inkFor(mode);
        // The on/off state is left out because paint ignores it; anything new that paint depends
        // on has to be added here. The dial, having no Picture value, uses -1.
        const QString key = QStringLiteral("%1/%2x%3@%4/%5/%6/%7")
                                .arg(picture_ ? static_cast<int>(*picture_) : -1)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(scale)
                                .arg(static_cast<int>(mode))
                                .arg(ink.line.rgba())
                                .arg(ink.face.rgba());
        auto found = cache().constFind(key);
        if (found != cache().constEnd()) return *found;
        QPixmap drawn(size * scale);
        // With the ratio set, painting stays in units of `size`: 16 × 16 at scale 2 fills a pixmap
        // of 32 × 32 pixels.
        drawn.setDevicePixelRatio(scale);
        // A new pixmap's contents are undefined, and the pictures do not cover their corners.
        drawn.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is copied into the table.
            QPainter painter(&drawn);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        cache().insert(key, drawn);
        return drawn;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    // The sizes a window system is offered (the title bar, the task bar, the switcher); larger
    // ones are drawn when asked for.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(32, 32), QSize(48, 48)};
    }

private:
    // One cache for all pictures: the same picture at the same size is drawn once per run.
    // Emptied when the application goes, before the window system the pixmaps belong to.
    static QHash<QString, QPixmap>& cache() {
        static QHash<QString, QPixmap> pixmaps;
        // A static's initializer runs once, so the routine is registered a single time, on first
        // use. The lambda can name `pixmaps` without capturing it because that is static too, and
        // so still converts to the plain function pointer Qt expects.
        static const bool cleared = (qAddPostRoutine([] { pixmaps.clear(); }), true);
        (void)cleared;
        return pixmaps;
    }
    // Empty stands for the dial.
    std::optional<Picture> picture_;
};

}  // namespace

// The QIcon takes ownership of the engine.
QIcon pictureIcon(Picture picture) { return QIcon(new PaintedEngine(picture)); }

QIcon programIcon() { return QIcon(new PaintedEngine(std::nullopt)); }

}  // namespace ui
