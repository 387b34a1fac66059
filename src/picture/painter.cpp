#include "picture/painter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygonF>
#include <QVector>
#include <algorithm>
#include <cmath>

#include "ui/platform.h"
#include "zodiac/zodiac.h"

namespace picture {

namespace {

// Sun, Moon, Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto, Node.
constexpr char32_t kBodyGlyphs[11] = {0x2609, 0x263D, 0x263F, 0x2640, 0x2642, 0x2643,
                                      0x2644, 0x2645, 0x2646, 0x2647, 0x260A};
constexpr char32_t kFirstSignGlyph = 0x2648;  // Aries; the twelve follow in order

QString fromCodePoint(char32_t c) { return QString::fromUcs4(&c, 1); }

bool hasAllGlyphs(const QString& family) {
    QFont font(family);
    font.setPixelSize(20);
    const QFontMetricsF metrics(font);
    for (char32_t c : kBodyGlyphs)
        if (!metrics.inFontUcs4(c)) return false;
    for (char32_t s = 0; s < 12; ++s)
        if (!metrics.inFontUcs4(kFirstSignGlyph + s)) return false;
    return true;
}

QFont fontOf(double pixels, bool bold = false) {
    QFont font;
    const GlyphFont& g = glyphFont();
    if (!g.family.isEmpty()) font.setFamily(g.family);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setBold(bold);
    return font;
}

QPointF at(const Layout& l, double angle, double radius) {
    const Vec v = pointAt(angle, radius);
    return {l.cx + v.x, l.cy + v.y};
}

// Text centred on a point.
void centredText(QPainter& p, const QPointF& centre, const QString& text) {
    const QFontMetricsF metrics(p.font());
    const double w = metrics.horizontalAdvance(text);
    p.drawText(QPointF(centre.x() - w / 2, centre.y() + (metrics.ascent() - metrics.descent()) / 2),
               text);
}

// Text beside a mark, away from the centre, so that it reads outward on either half.
void besideText(QPainter& p, const Layout& l, const QPointF& mark, double gap, const QString& text) {
    const QFontMetricsF metrics(p.font());
    const double w = metrics.horizontalAdvance(text);
    const double baseline = mark.y() + (metrics.ascent() - metrics.descent()) / 2;
    const double x = mark.x() >= l.cx ? mark.x() + gap : mark.x() - gap - w;
    p.drawText(QPointF(x, baseline), text);
}

void drawTicksAndLabels(QPainter& p, const Scene& s, const Layout& l, const PaintOptions& o) {
    QPen pen(o.colours.tick);
    pen.setWidthF(std::max(1.0, l.radius * 0.003));
    p.setPen(pen);
    QVector<QLineF> lines;
    lines.reserve(static_cast<int>(s.ticks.size()));
    for (const Tick& tick : s.ticks) {
        const double length = tick.level == 2 ? l.tickLong : tick.level == 1 ? l.tickMiddle : l.tickShort;
        lines.append(QLineF(at(l, tick.angle, l.rim), at(l, tick.angle, l.rim - length)));
    }
    p.drawLines(lines);

    p.setPen(o.colours.text);
    const bool glyphs = o.useGlyphs && glyphFont().glyphs;
    for (const DegreeLabel& label : s.labels) {
        const bool sign = label.sign >= 0;
        p.setFont(fontOf(sign ? l.glyphSize : l.textSize));
        centredText(p, at(l, label.angle, sign ? l.labelRadius - l.textSize * 0.3 : l.labelRadius),
                    sign ? signSymbol(label.sign, glyphs) : QString::fromStdString(label.text));
    }
}

void drawWedges(QPainter& p, const Scene& s, const Layout& l, const PaintOptions& o) {
    // One wedge per whole degree the listing compares, merged where they overlap (a harmonic
    // whose steps are not whole compares neighbouring degrees): the union shows what hits.
    std::vector<std::pair<double, double>> spans;  // start, end; end may pass 360
    for (double point : s.points) {
        const double start = angleOf(point - 0.5, s.harmonic);
        spans.emplace_back(start, start + std::min(360, s.harmonic));
    }
    if (spans.empty()) return;
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<double, double>> merged;
    for (const auto& span : spans) {
        if (!merged.empty() && span.first <= merged.back().second + 1e-9)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    // The last may reach round past 360 into the first.
    if (merged.size() > 1 && merged.back().second >= merged.front().first + 360 - 1e-9) {
        merged.front().first = merged.back().first - 360;
        merged.front().second = std::max(merged.front().second, merged.back().second - 360);
        merged.pop_back();
    }
    p.setPen(Qt::NoPen);
    p.setBrush(o.colours.wedge);
    const QRectF circle(l.cx - l.rim, l.cy - l.rim, 2 * l.rim, 2 * l.rim);
    for (const auto& [start, end] : merged) {
        const double length = std::min(360.0, end - start);
        // Qt counts from three o'clock, counter-clockwise, in sixteenths.
        p.drawPie(circle, static_cast<int>(std::lround((90.0 + start) * 16)),
                  static_cast<int>(std::lround(length * 16)));
    }
    p.setBrush(Qt::NoBrush);
}

void drawMidpoints(QPainter& p, const Scene& s, const Layout& l, const PaintOptions& o) {
    QVector<QPointF> plain, strong;
    int shown = 0, hits = 0;
    for (std::size_t i = 0; i < s.marks.size(); ++i) {
        const Mark& m = s.marks[i];
        if (m.ring != Ring::Midpoints || !l.shown[i]) continue;
        (m.hit ? strong : plain).append(QPointF(l.at[i].x, l.at[i].y));
        ++shown;
        if (m.hit) ++hits;
    }
    // Dots as round points of a wide pen, in one call per colour: thousands of midpoints
    // cost one pass.
    QPen pen(o.colours.midpoint);
    pen.setCapStyle(Qt::RoundCap);
    pen.setWidthF(l.markSize);
    p.setPen(pen);
    p.drawPoints(plain.constData(), static_cast<int>(plain.size()));
    pen.setColor(o.colours.strong);
    pen.setWidthF(l.markSize * 1.5);
    p.setPen(pen);
    p.drawPoints(strong.constData(), static_cast<int>(strong.size()));

    // Where a stack had no room, a short stroke inside the ring says that more stand there.
    if (!l.overflows.empty()) {
        QPen more(o.colours.midpoint);
        more.setWidthF(std::max(1.0, l.markSize / 2));
        p.setPen(more);
        QVector<QLineF> strokes;
        for (const Layout::Overflow& f : l.overflows)
            strokes.append(QLineF(at(l, f.angle, l.midpointInner - l.midpointPitch * 0.5),
                                  at(l, f.angle, l.midpointInner - l.midpointPitch * 1.5)));
        p.drawLines(strokes);
    }

    // Labels where there is room: every one on a sparse dial, else the hits, whose stack
    // stands along the pointer.
    const bool all = shown <= 24;
    const bool hitLabels = all || hits <= l.midpointRows;
    p.setFont(fontOf(l.textSize));
    for (std::size_t i = 0; i < s.marks.size(); ++i) {
        const Mark& m = s.marks[i];
        if (m.ring != Ring::Midpoints || !l.shown[i]) continue;
        if (static_cast<int>(i) != o.hovered && !all && !(m.hit && hitLabels)) continue;
        p.setPen(m.hit ? o.colours.strong : o.colours.text);
        besideText(p, l, QPointF(l.at[i].x, l.at[i].y), l.markSize * 1.5,
                   ui::showText(markLabel(s, m)));
    }
}

void drawBodies(QPainter& p, const Scene& s, const Layout& l, const PaintOptions& o) {
    const bool glyphs = o.useGlyphs && glyphFont().glyphs;
    for (std::size_t i = 0; i < s.marks.size(); ++i) {
        const Mark& m = s.marks[i];
        if (m.ring == Ring::Midpoints) continue;
        const QColor colour = m.hit ? o.colours.strong
                                    : m.ring == Ring::Transit ? o.colours.transit
                                                              : o.colours.progressed;
        // A stroke on the rim at the body's exact place, the glyph in its stack above it.
        QPen stroke(colour);
        stroke.setWidthF(std::max(1.0, l.radius * 0.004));
        p.setPen(stroke);
        p.drawLine(at(l, m.angle, l.rim), at(l, m.angle, l.rim + l.tickMiddle));
        const QPointF centre(l.at[i].x, l.at[i].y);
        if (m.hit) {
            QColor halo = colour;
            halo.setAlpha(50);
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(centre, l.glyphSize * 0.6, l.glyphSize * 0.6);
            p.setBrush(Qt::NoBrush);
        }
        p.setPen(colour);
        p.setFont(fontOf(glyphs ? l.glyphSize : l.textSize, m.hit));
        centredText(p, centre, bodySymbol(m.number, glyphs));
        if (static_cast<int>(i) == o.hovered) {
            p.setFont(fontOf(l.textSize));
            besideText(p, l, centre, l.glyphSize * 0.7, ui::showText(markText(s, m)));
        }
    }
}

void drawPointer(QPainter& p, const Scene& s, const Layout& l, const PaintOptions& o) {
    QPen pen(o.colours.pointer);
    pen.setWidthF(l.pointerWidth);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(l.cx, l.cy), at(l, s.pointerAngle, l.radius));
    // An arrowhead on the rim, pointing outward.
    const double size = l.radius * 0.045;
    QPolygonF head;
    head << at(l, s.pointerAngle, l.rim + size)
         << at(l, s.pointerAngle + 2.5, l.rim - size * 0.2)
         << at(l, s.pointerAngle - 2.5, l.rim - size * 0.2);
    p.setBrush(o.colours.pointer);
    p.drawPolygon(head);
    p.drawEllipse(QPointF(l.cx, l.cy), l.pointerWidth * 2.5, l.pointerWidth * 2.5);
    p.setBrush(Qt::NoBrush);
}

}  // namespace

Colours coloursFor(bool dark) {
    Colours c;
    if (dark) {
        c.background = QColor(0x1e, 0x1e, 0x1e);
        c.face = QColor(0x2b, 0x2b, 0x2e);
        c.rim = QColor(0xc8, 0xc8, 0xc8);
        c.text = QColor(0xe8, 0xe8, 0xe8);
        c.tick = QColor(0xa0, 0xa0, 0xa0);
        c.midpoint = QColor(0x8f, 0xb3, 0xe8);
        c.transit = QColor(0x81, 0xc7, 0x84);
        c.progressed = QColor(0xce, 0x93, 0xd8);
        c.strong = QColor(0xff, 0x52, 0x52);
        c.pointer = QColor(0xff, 0xab, 0x40);
        c.wedge = QColor(0xff, 0x52, 0x52, 60);
    } else {
        c.background = QColor(0xff, 0xff, 0xff);
        c.face = QColor(0xf6, 0xf5, 0xef);
        c.rim = QColor(0x40, 0x40, 0x40);
        c.text = QColor(0x20, 0x20, 0x20);
        c.tick = QColor(0x60, 0x60, 0x60);
        c.midpoint = QColor(0x3d, 0x5f, 0x96);
        c.transit = QColor(0x2e, 0x7d, 0x32);
        c.progressed = QColor(0x7b, 0x1f, 0xa2);
        c.strong = QColor(0xd0, 0x00, 0x00);
        c.pointer = QColor(0xe6, 0x51, 0x00);
        c.wedge = QColor(0xd0, 0x00, 0x00, 36);
    }
    return c;
}

bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

const GlyphFont& glyphFont() {
    static const GlyphFont font = [] {
        GlyphFont found;
        const QStringList families = QFontDatabase::families();
        for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Symbola")}) {
            if (families.contains(family) && hasAllGlyphs(family)) return GlyphFont{family, true};
        }
        if (families.contains(QStringLiteral("DejaVu Sans"))) found.family = QStringLiteral("DejaVu Sans");
        return found;
    }();
    return font;
}

QString bodySymbol(int planet, bool glyphs) {
    if (planet < 1 || planet > 11) return {};
    return glyphs ? fromCodePoint(kBodyGlyphs[planet - 1])
                  : QString::fromLatin1(zodiac::planet(planet).fourLetter);
}

QString signSymbol(int sign, bool glyphs) {
    if (sign < 0 || sign > 11) return {};
    return glyphs ? fromCodePoint(kFirstSignGlyph + static_cast<char32_t>(sign))
                  : QString::fromLatin1(zodiac::kSigns[static_cast<std::size_t>(sign)].name);
}

void paintScene(QPainter& p, const QRectF& area, const Scene& s, const Layout& l,
                const PaintOptions& o) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(area, o.colours.background);

    QPen rim(o.colours.rim);
    rim.setWidthF(std::max(1.0, l.radius * 0.005));
    p.setPen(rim);
    p.setBrush(o.colours.face);
    p.drawEllipse(QPointF(l.cx, l.cy), l.rim, l.rim);
    p.setBrush(Qt::NoBrush);
    // The bands of the transit and the progressed bodies.
    QColor faint = o.colours.tick;
    faint.setAlpha(90);
    QPen band(faint);
    band.setWidthF(std::max(0.5, l.radius * 0.0015));
    p.setPen(band);
    const double between = (l.transitBase + l.bodyPitch + l.progressedBase) / 2;
    p.drawEllipse(QPointF(l.cx, l.cy), between, between);

    drawWedges(p, s, l, o);
    drawTicksAndLabels(p, s, l, o);
    drawMidpoints(p, s, l, o);
    drawBodies(p, s, l, o);
    drawPointer(p, s, l, o);

    p.setPen(o.colours.text);
    p.setFont(fontOf(l.textSize));
    const QFontMetricsF metrics(p.font());
    p.drawText(QPointF(area.left() + metrics.height() * 0.4, area.top() + metrics.ascent() + 2),
               QString::fromStdString(s.caption));
    if (l.hidden > 0) {
        p.drawText(QPointF(area.left() + metrics.height() * 0.4, area.bottom() - metrics.descent() - 2),
                   QStringLiteral("+%1 midpoints without room in their stacks").arg(l.hidden));
    }
    p.restore();
}

void paintScene(QPainter& painter, const QRectF& area, const Scene& scene,
                const PaintOptions& options) {
    const Layout layout = layoutScene(scene, area.x(), area.y(), area.width(), area.height());
    paintScene(painter, area, scene, layout, options);
}

void paintMessage(QPainter& p, const QRectF& area, const QString& message, const Colours& colours) {
    p.save();
    p.fillRect(area, colours.background);
    p.setPen(colours.text);
    p.setFont(fontOf(std::max(12.0, std::min(area.width(), area.height()) * 0.04)));
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, message);
    p.restore();
}

}  // namespace picture
