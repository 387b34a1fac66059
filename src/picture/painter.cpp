#include "picture/painter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygonF>
#include <QThread>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "ui/platform.h"
#include "zodiac/zodiac.h"

namespace picture {

namespace {

// Sun, Moon, Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto, Node.
constexpr char32_t kBodyGlyphs[11] = {0x2609, 0x263D, 0x263F, 0x2640, 0x2642, 0x2643,
                                      0x2644, 0x2645, 0x2646, 0x2647, 0x260A};
constexpr char32_t kFirstSignGlyph = 0x2648;  // Aries; the twelve follow in order

QString fromCodePoint(char32_t c) { return QString::fromUcs4(&c, 1); }

// Whether every glyph is in one of the families.
bool haveAllGlyphs(const QStringList& families) {
    std::vector<QFontMetricsF> metrics;
    for (const QString& family : families) {
        QFont font(family);
        font.setPixelSize(20);
        metrics.emplace_back(font);
    }
    const auto covered = [&metrics](char32_t c) {
        for (const QFontMetricsF& m : metrics)
            if (m.inFontUcs4(c)) return true;
        return false;
    };
    for (char32_t c : kBodyGlyphs)
        if (!covered(c)) return false;
    for (char32_t s = 0; s < 12; ++s)
        if (!covered(kFirstSignGlyph + s)) return false;
    return true;
}

// Text in the application's face; glyphs in the symbol fonts first, the text face after.
QFont fontOf(double pixels, bool bold = false, bool glyph = false) {
    QFont font = QGuiApplication::font();
    const GlyphFont& g = glyphFont();
    if (glyph && !g.families.isEmpty()) {
        QStringList families = g.families;
        families.append(font.family());
        font.setFamilies(families);
    }
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setBold(bold);
    return font;
}

QPointF at(const Layout& l, double angle, double radius) {
    const Vec v = pointAt(angle, radius);
    return {l.cx + v.x, l.cy + v.y};
}
QPointF qt(const Vec& v) { return {v.x, v.y}; }

// A line of text from its baseline's left end, through the cache where there is one.
struct Texts {
    TextCache* cache = nullptr;
    struct Measured {
        double advance, ascent, descent;
    };
    // The advance only where asked for: it costs a layout of the text.
    Measured measure(QPainter& p, const QString& text, bool advance) const {
        if (cache) {
            const TextCache::Metrics& m = cache->metrics(p.font());
            return {advance ? cache->advance(p.font(), text) : 0, m.ascent, m.descent};
        }
        const QFontMetricsF metrics(p.font());
        return {advance ? metrics.horizontalAdvance(text) : 0, metrics.ascent(), metrics.descent()};
    }
    void draw(QPainter& p, const QPointF& baseline, const QString& text) const {
        if (cache) cache->draw(p, baseline, text);
        else p.drawText(baseline, text);
    }
};

// Text centred on a point.
void centredText(QPainter& p, const QPointF& centre, const QString& text, const Texts& texts = {}) {
    const Texts::Measured m = texts.measure(p, text, true);
    texts.draw(p, QPointF(centre.x() - m.advance / 2, centre.y() + (m.ascent - m.descent) / 2), text);
}

// Text in a box from the layout, on the box's middle line.
void boxText(QPainter& p, const Box& box, const QString& text, const Texts& texts = {}) {
    const Texts::Measured m = texts.measure(p, text, false);
    texts.draw(p, QPointF(box.x, box.y + box.h / 2 + (m.ascent - m.descent) / 2), text);
}

// A drawing within `reach` of shapes without a pen or with a pen one pixel wide: whole, or band
// by band where the options say. A clip cuts what these cover, not how much of a pixel they
// cover: the same pixels. (Not so a thinner pen's line, or a wider one's with square or flat
// ends, which the raster engine draws from where the clip cuts it.) Each band strokes and fills
// the whole shape again: worth it for a large fill, not for a line.
// Whether the options ask for bands and a reach splits into a sensible number of them.
bool inBandsFor(const PaintOptions& o, const QRectF& reach) {
    return o.bandRows > 0 && std::isfinite(reach.top()) && std::isfinite(reach.bottom()) &&
           std::isfinite(reach.left()) && std::isfinite(reach.right()) && reach.height() / o.bandRows < 4096;
}

template <typename Draw>
void inBands(QPainter& p, const PaintOptions& o, const QRectF& reach, const Draw& draw) {
    if (!inBandsFor(o, reach)) {
        draw();
        return;
    }
    // The pen's reach beyond the shapes and a pixel of smoothing.
    const double pen = p.pen().style() == Qt::NoPen ? 0 : p.pen().widthF();
    const QRectF all = reach.adjusted(-4 - pen, -4 - pen, 4 + pen, 4 + pen);
    const double rows = o.bandRows / std::max<qreal>(1, p.device() ? p.device()->devicePixelRatioF() : 1);
    for (double y = std::floor(all.top()); y < all.bottom(); y += rows) {
        p.save();
        p.setClipRect(QRectF(all.left(), y, all.width(), rows), Qt::IntersectClip);
        draw();
        p.restore();
    }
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
        p.setFont(fontOf(sign ? l.glyphSize : l.textSize, false, sign));
        centredText(p, at(l, label.angle, l.labelRadius),
                    sign ? signSymbol(label.sign, glyphs) : QString::fromStdString(label.text));
    }
}

// The wedges: one per whole degree the listing compares, merged where they overlap (a harmonic
// whose steps are not whole compares neighbouring degrees), as start and end angles of the
// dial, the end perhaps past 360.
std::vector<std::pair<double, double>> wedgeSpans(const Scene& s) {
    std::vector<std::pair<double, double>> spans;
    for (double point : s.points) {
        const double start = angleOf(point - 0.5, s.harmonic);
        spans.emplace_back(start, start + std::min(360, s.harmonic));
    }
    if (spans.empty()) return spans;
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
    return merged;
}

void drawWedges(QPainter& p, const Scene& s, const Layout& l, const PaintOptions& o) {
    // The union shows what hits.
    const std::vector<std::pair<double, double>> merged = wedgeSpans(s);
    if (merged.empty()) return;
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

// Where the pointer's arms, its head and its hub stand, and the leader from its tip to the
// tree's card: as drawn, and as the moving region covers them.
double armWidth(const Layout& l, const Arm& arm) { return std::max(1.0, l.pointerWidth * (arm.level == 1 ? 0.8 : 0.6)); }
QLineF armLine(const Layout& l, const Arm& arm) { return {at(l, arm.angle, l.midpointInner * 0.5), at(l, arm.angle, l.rim)}; }
QPolygonF pointerHead(const Scene& s, const Layout& l) {
    // An arrowhead on the rim, pointing outward.
    const double size = l.radius * 0.045;
    QPolygonF head;
    head << at(l, s.pointerAngle, l.rim + size)
         << at(l, s.pointerAngle + 2.5, l.rim - size * 0.2)
         << at(l, s.pointerAngle - 2.5, l.rim - size * 0.2);
    return head;
}
double hubRadius(const Layout& l) { return l.pointerWidth * 2.5; }
QLineF treeLeader(const Scene& s, const Layout& l) {
    const Box& b = l.treeBox;
    const QPointF tip = at(l, s.pointerAngle, l.radius);
    return {tip, QPointF(std::clamp(tip.x(), b.x, b.x + b.w), std::clamp(tip.y(), b.y, b.y + b.h))};
}

void drawArms(QPainter& p, const Scene& s, const Layout& l, const PaintOptions& o) {
    for (const Arm& arm : pointerArms(s)) {
        if (arm.level == 0) continue;  // the pointer is drawn last, on top
        QPen pen(o.colours.arm);
        pen.setWidthF(armWidth(l, arm));
        if (arm.level == 2) pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.drawLine(armLine(l, arm));
    }
}

}  // namespace

std::vector<std::uint64_t> hitDotBits(const Scene& s, const Layout& l) {
    std::vector<std::uint64_t> hit((l.dots.size() + 63) / 64, 0);
    for (int index : s.hits) {
        const auto i = static_cast<std::size_t>(index);
        if (i < l.dotOf.size() && l.dotOf[i] >= 0 && static_cast<std::size_t>(l.dotOf[i]) < l.dots.size()) {
            const auto d = static_cast<std::size_t>(l.dotOf[i]);
            hit[d / 64] |= std::uint64_t{1} << (d % 64);
        }
    }
    return hit;
}

namespace {

void drawMidpoints(QPainter& p, const Scene& s, const Layout& l, const PaintOptions& o) {
    // Each pixel once, in one call per colour: a file of millions costs what shows. The dots
    // hit, in the order of the dots, are found from a word of bits per 64 dots: the moving
    // part costs the hits, not the file.
    QVector<QPointF> plain, strong;
    const std::vector<std::uint64_t> worked = o.hitDots ? std::vector<std::uint64_t>() : hitDotBits(s, l);
    const std::vector<std::uint64_t>& hitDot = o.hitDots ? *o.hitDots : worked;
    const auto hit = [&hitDot](std::size_t d) { return (hitDot[d / 64] >> (d % 64) & 1) != 0; };
    if (o.layers == Layers::Moving) {
        for (std::size_t w = 0; w < hitDot.size(); ++w)
            for (std::uint64_t bits = hitDot[w]; bits != 0; bits &= bits - 1)
                strong.append(qt(l.dots[w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))].at));
    } else {
        for (std::size_t d = 0; d < l.dots.size(); ++d) {
            if (o.layers == Layers::Standing) plain.append(qt(l.dots[d].at));
            else if (hit(d)) strong.append(qt(l.dots[d].at));
            else if (o.layers == Layers::All) plain.append(qt(l.dots[d].at));
        }
    }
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
    if (!l.overflows.empty() && o.layers != Layers::Moving) {
        QPen more(o.colours.midpoint);
        more.setWidthF(std::max(1.0, l.markSize / 2));
        p.setPen(more);
        QVector<QLineF> strokes;
        for (const Layout::Overflow& f : l.overflows)
            strokes.append(QLineF(at(l, f.angle, l.midpointInner - l.midpointPitch * 0.5),
                                  at(l, f.angle, l.midpointInner - l.midpointPitch * 1.5)));
        p.drawLines(strokes);
    }
}

QColor ringColour(const Colours& c, Ring ring) {
    switch (ring) {
        case Ring::Natal: return c.natal;
        case Ring::Transit: return c.transit;
        case Ring::Progressed: return c.progressed;
        case Ring::Midpoints: break;
    }
    return c.midpoint;
}

void drawGlyphs(QPainter& p, const Scene& s, const Layout& l, const PaintOptions& o) {
    const bool glyphs = o.useGlyphs && glyphFont().glyphs;
    for (int index : l.glyphs) {
        const Mark& mark = s.marks[static_cast<std::size_t>(index)];
        if (o.layers == Layers::Moving && !mark.hit) continue;
        Mark m = mark;
        if (o.layers == Layers::Standing) m.hit = false;
        const QColor colour = m.hit ? o.colours.strong : ringColour(o.colours, m.ring);
        if (o.layers == Layers::Moving) {
            // Over its standing glyph: the face under it first.
            p.setPen(Qt::NoPen);
            p.setBrush(m.ring == Ring::Natal ? o.colours.face : o.colours.background);
            p.drawEllipse(qt(l.at[static_cast<std::size_t>(index)]), l.glyphSize * 0.62, l.glyphSize * 0.62);
            p.setBrush(Qt::NoBrush);
        }
        // A thin radial tick at the exact place, on the ring's inner edge; a leader from it to
        // the glyph where the glyph was moved aside.
        const QPointF centre = qt(l.at[static_cast<std::size_t>(index)]);
        const double radius = distanceFromCentre(l, centre.x(), centre.y());
        const double inner = m.ring == Ring::Natal ? radius - l.glyphSize * 0.62 : l.rim;
        const double tickEnd = m.ring == Ring::Natal ? inner - l.tickMiddle : inner + l.tickMiddle * 0.8;
        QPen stroke(colour);
        stroke.setWidthF(std::max(1.0, l.radius * 0.004));
        p.setPen(stroke);
        if (m.ring == Ring::Natal) {
            p.drawLine(at(l, m.angle, inner), at(l, m.angle, tickEnd));
        } else {
            p.drawLine(at(l, m.angle, inner), at(l, m.angle, tickEnd));
            const double base = radius - l.glyphSize * 0.62;
            if (base > tickEnd) {
                QPen leader(colour);
                leader.setWidthF(std::max(0.6, l.radius * 0.0015));
                p.setPen(leader);
                p.drawLine(at(l, m.angle, tickEnd), at(l, angleAtPoint(l, centre.x(), centre.y()), base));
            }
        }
        if (m.ring == Ring::Natal && angleDistance(m.angle, angleAtPoint(l, centre.x(), centre.y())) > 0.5) {
            QPen leader(colour);
            leader.setWidthF(std::max(0.6, l.radius * 0.0015));
            p.setPen(leader);
            p.drawLine(at(l, m.angle, inner),
                       at(l, angleAtPoint(l, centre.x(), centre.y()), radius - l.glyphSize * 0.5));
        }
        if (m.hit) {
            QColor halo = colour;
            halo.setAlpha(50);
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(centre, l.glyphSize * 0.62, l.glyphSize * 0.62);
            p.setBrush(Qt::NoBrush);
        }
        p.setPen(colour);
        const bool symbol = glyphs && m.number <= 11;
        p.setFont(fontOf(symbol ? l.glyphSize : l.textSize, m.hit || !symbol, symbol));
        centredText(p, centre, markSymbol(m, glyphs), Texts{o.texts});
    }
}

void drawLabels(QPainter& p, const Scene& s, const Layout& l, const PaintOptions& o) {
    p.setFont(fontOf(l.textSize));
    for (const Label& label : l.labels) {
        const Mark& m = s.marks[static_cast<std::size_t>(label.mark)];
        const QColor colour = m.hit ? o.colours.strong : o.colours.text;
        if (label.leader) {
            QColor faint = colour;
            faint.setAlpha(140);
            QPen leader(faint);
            leader.setWidthF(std::max(0.6, l.radius * 0.0015));
            p.setPen(leader);
            const Box& b = label.box;
            const double x = label.anchor.x < b.x ? b.x : label.anchor.x > b.x + b.w ? b.x + b.w
                                                                                : label.anchor.x;
            p.drawLine(qt(label.anchor), QPointF(x, b.y + b.h / 2));
        }
        p.setPen(colour);
        boxText(p, label.box, ui::showText(label.text), Texts{o.texts});
    }
}

void drawPointer(QPainter& p, const Scene& s, const Layout& l, const PaintOptions& o) {
    QPen pen(o.colours.pointer);
    pen.setWidthF(l.pointerWidth);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(l.cx, l.cy), at(l, s.pointerAngle, l.radius));
    p.setBrush(o.colours.pointer);
    p.drawPolygon(pointerHead(s, l));
    p.drawEllipse(QPointF(l.cx, l.cy), hubRadius(l), hubRadius(l));
    p.setBrush(Qt::NoBrush);
}

void drawTree(QPainter& p, const Scene& s, const Layout& l, const PaintOptions& o) {
    if (l.tree.empty()) return;
    const Box& b = l.treeBox;
    QColor edge = o.colours.pointer;
    edge.setAlpha(160);
    // Joined to the pointer's tip where it stands away from it.
    const QLineF leader = treeLeader(s, l);
    const QPointF tip = leader.p1(), near = leader.p2();
    if (std::hypot(near.x() - tip.x(), near.y() - tip.y()) > 2) {
        QPen leader(edge, 1, Qt::DotLine);
        p.setPen(leader);
        p.drawLine(tip, near);
    }
    const QRectF card(b.x, b.y, b.w, b.h);
    if (inBandsFor(o, card)) {
        // As the raster engine draws a shape with both pen and brush: filled, then outlined.
        inBands(p, o, card, [&] {
            p.setPen(Qt::NoPen);
            p.setBrush(o.colours.card);
            p.drawRoundedRect(card, 4, 4);
        });
        // The outline's bands meet only where its sides are straight, never in a corner.
        p.setPen(QPen(edge, 1));
        p.setBrush(Qt::NoBrush);
        const double corner = 4 + 4, first = std::floor(card.top()) + corner, last = std::floor(card.bottom()) - corner;
        std::vector<double> cuts{card.top() - 4};
        for (double y = first; y < last; y += o.bandRows) cuts.push_back(y);
        if (last > first) cuts.push_back(last);
        cuts.push_back(card.bottom() + 4);
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            p.save();
            p.setClipRect(QRectF(card.left() - 4, cuts[i], card.width() + 8, cuts[i + 1] - cuts[i]), Qt::IntersectClip);
            p.drawRoundedRect(card, 4, 4);
            p.restore();
        }
    } else {
        p.setPen(QPen(edge, 1));
        p.setBrush(o.colours.card);
        p.drawRoundedRect(card, 4, 4);
        p.setBrush(Qt::NoBrush);
    }
    p.setFont(fontOf(l.textSize));
    const Texts texts{o.texts};
    const double line = (b.h - l.textSize * 1.25 * 0.4) / static_cast<double>(l.tree.size());
    p.setPen(o.colours.text);
    for (std::size_t i = 0; i < l.tree.size(); ++i) {
        const double y = b.y + l.textSize * 1.25 * 0.2 + line * static_cast<double>(i);
        const QString text = ui::showText(l.tree[i]);
        const Texts::Measured m = texts.measure(p, text, false);
        texts.draw(p, QPointF(b.x + l.textSize * 1.25 * 0.5, y + line / 2 + (m.ascent - m.descent) / 2), text);
    }
}

void drawLegend(QPainter& p, const Scene& s, const Layout& l, const PaintOptions& o) {
    const std::vector<std::string> lines = legendLines(s);
    if (lines.empty()) return;
    const TextMeasure m = fontMeasure(l.textSize);
    const Box box = legendBox(l, s, m);
    p.setFont(fontOf(l.textSize));
    const QFontMetricsF metrics(p.font());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Ring ring = lines[i].rfind("Natal", 0) == 0       ? Ring::Natal
                          : lines[i].rfind("Transit", 0) == 0   ? Ring::Transit
                          : lines[i].rfind("Progressed", 0) == 0 ? Ring::Progressed
                                                                 : Ring::Midpoints;
        const double y = box.y + m.height * 0.15 + m.height * static_cast<double>(i);
        p.setPen(Qt::NoPen);
        p.setBrush(ringColour(o.colours, ring));
        p.drawEllipse(QPointF(box.x + m.height * 0.6, y + m.height / 2), m.height * 0.25, m.height * 0.25);
        p.setBrush(Qt::NoBrush);
        p.setPen(o.colours.text);
        p.drawText(QPointF(box.x + m.height * 1.2, y + m.height / 2 + (metrics.ascent() - metrics.descent()) / 2),
                   ui::showText(lines[i]));
    }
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
        c.natal = QColor(0xff, 0xd5, 0x4f);
        c.transit = QColor(0x81, 0xc7, 0x84);
        c.progressed = QColor(0xce, 0x93, 0xd8);
        c.strong = QColor(0xff, 0x52, 0x52);
        c.pointer = QColor(0xff, 0xab, 0x40);
        c.wedge = QColor(0xff, 0x52, 0x52, 60);
        c.arm = QColor(0xff, 0xab, 0x40, 120);
        c.card = QColor(0x2b, 0x2b, 0x2e, 230);
    } else {
        c.background = QColor(0xff, 0xff, 0xff);
        c.face = QColor(0xf6, 0xf5, 0xef);
        c.rim = QColor(0x40, 0x40, 0x40);
        c.text = QColor(0x20, 0x20, 0x20);
        c.tick = QColor(0x60, 0x60, 0x60);
        c.midpoint = QColor(0x3d, 0x5f, 0x96);
        c.natal = QColor(0x8d, 0x5a, 0x00);
        c.transit = QColor(0x2e, 0x7d, 0x32);
        c.progressed = QColor(0x7b, 0x1f, 0xa2);
        c.strong = QColor(0xd0, 0x00, 0x00);
        c.pointer = QColor(0xe6, 0x51, 0x00);
        c.wedge = QColor(0xd0, 0x00, 0x00, 36);
        c.arm = QColor(0xe6, 0x51, 0x00, 110);
        c.card = QColor(0xff, 0xff, 0xff, 235);
    }
    return c;
}

bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

const GlyphFont& glyphFont() {
    static const GlyphFont font = [] {
        const QStringList installed = QFontDatabase::families();
        const QList<QStringList> choices = {
            {QStringLiteral("Noto Sans Symbols"), QStringLiteral("Noto Sans Symbols2")},
            {QStringLiteral("DejaVu Sans")},
            {QStringLiteral("Symbola")}};
        for (const QStringList& choice : choices) {
            QStringList present;
            for (const QString& family : choice)
                if (installed.contains(family)) present.append(family);
            if (!present.isEmpty() && haveAllGlyphs(present)) return GlyphFont{present, true};
        }
        return GlyphFont{};
    }();
    return font;
}

QString bodySymbol(int planet, bool glyphs) {
    if (planet == kAscendant) return QStringLiteral("AC");
    if (planet == kMidheaven) return QStringLiteral("MC");
    if (planet < 1 || planet > 11) return {};
    return glyphs ? fromCodePoint(kBodyGlyphs[planet - 1])
                  : QString::fromLatin1(zodiac::planet(planet).fourLetter);
}

QString signSymbol(int sign, bool glyphs) {
    if (sign < 0 || sign > 11) return {};
    return glyphs ? fromCodePoint(kFirstSignGlyph + static_cast<char32_t>(sign))
                  : QString::fromLatin1(zodiac::kSigns[static_cast<std::size_t>(sign)].name);
}

QString markSymbol(const Mark& mark, bool glyphs) { return bodySymbol(mark.number, glyphs); }

TextMeasure fontMeasure(double pixels) {
    // A dial that turns lays out the same names step after step: each text is measured once
    // in a font, and the measures of the fonts used lately are kept.
    struct Measured {
        QFont font;
        TextMeasure measure;
    };
    // Kept on the window thread only, and let go with the application.
    static std::vector<Measured>* kept = nullptr;
    const bool keep = qApp && QThread::currentThread() == qApp->thread();
    if (keep && !kept) {
        kept = new std::vector<Measured>;
        qAddPostRoutine([] {
            delete kept;
            kept = nullptr;
        });
    }
    const QFont font = fontOf(pixels);
    if (keep)
        for (const Measured& m : *kept)
            if (m.font == font) return m.measure;
    const QFontMetricsF metrics(font);
    auto widths = std::make_shared<std::unordered_map<std::string, double>>();
    TextMeasure m;
    m.width = [metrics, widths](const std::string& text) {
        const auto found = widths->find(text);
        if (found != widths->end()) return found->second;
        const double width = metrics.horizontalAdvance(ui::showText(text));
        if (widths->size() >= 8192) widths->clear();
        widths->emplace(text, width);
        return width;
    };
    m.height = metrics.height();
    if (keep) {
        if (kept->size() >= 8) kept->erase(kept->begin());
        kept->push_back({font, m});
    }
    return m;
}

TextCache::OfFont& TextCache::of(const QFont& font) {
    if (last_ >= fonts_.size() || !(fonts_[last_].font == font)) {
        last_ = 0;
        while (last_ < fonts_.size() && !(fonts_[last_].font == font)) ++last_;
        if (last_ == fonts_.size()) {
            if (fonts_.size() >= 8) {
                fonts_.clear();
                count_ = 0;
                last_ = 0;
            }
            const QFontMetricsF metrics(font);
            fonts_.push_back({font, {metrics.ascent(), metrics.descent()}, {}});
        }
    }
    return fonts_[last_];
}

TextCache::Entry& TextCache::entry(OfFont& f, const QString& text, bool& added) {
    auto found = f.entries.find(text);
    added = found == f.entries.end();
    if (!added) return *found;
    // Bounded: a dial turned round a large file names many pairs.
    if (count_ >= 4096) {
        for (OfFont& other : fonts_) other.entries.clear();
        count_ = 0;
    }
    ++count_;
    return *f.entries.insert(text, Entry{});
}

const TextCache::Metrics& TextCache::metrics(const QFont& font) { return of(font).metrics; }

double TextCache::advance(const QFont& font, const QString& text) {
    bool added = false;
    Entry& e = entry(of(font), text, added);
    if (e.advance < 0) e.advance = QFontMetricsF(font).horizontalAdvance(text);
    return e.advance;
}

void TextCache::draw(QPainter& painter, const QPointF& baseline, const QString& text) {
    OfFont& f = of(painter.font());
    bool added = false;
    Entry& e = entry(f, text, added);
    if (added) {
        painter.drawText(baseline, text);
        return;
    }
    if (!e.laidOut) {
        e.text = QStaticText(text);
        e.text.setTextFormat(Qt::PlainText);
        e.text.setPerformanceHint(QStaticText::AggressiveCaching);
        e.text.prepare(QTransform(), f.font);
        e.laidOut = true;
    }
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - f.metrics.ascent), e.text);
}

Layout layoutForPainting(const Scene& scene, const QRectF& area) {
    Layout layout = layoutScene(scene, area.x(), area.y(), area.width(), area.height());
    placeLabels(layout, scene, fontMeasure(layout.textSize));
    return layout;
}

void paintScene(QPainter& p, const QRectF& area, const Scene& s, const Layout& l,
                const PaintOptions& given) {
    // A half of the moving part draws as the moving part does.
    const bool under = given.layers != Layers::Standing && given.layers != Layers::MovingOver;
    const bool over = given.layers != Layers::Standing && given.layers != Layers::MovingUnder;
    PaintOptions halves;
    if (given.layers == Layers::MovingUnder || given.layers == Layers::MovingOver) {
        halves = given;
        halves.layers = Layers::Moving;
    }
    const PaintOptions& o = halves.layers == Layers::Moving ? halves : given;
    const bool standing = o.layers != Layers::Moving, moving = o.layers != Layers::Standing;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (standing) {
        p.fillRect(area, o.colours.background);
        QPen rim(o.colours.rim);
        rim.setWidthF(std::max(1.0, l.radius * 0.005));
        p.setPen(rim);
        p.setBrush(o.colours.face);
        p.drawEllipse(QPointF(l.cx, l.cy), l.rim, l.rim);
        p.setBrush(Qt::NoBrush);
        // The bands of the rings outside the rim, and the natal ring's edge inside it.
        QColor faint = o.colours.tick;
        faint.setAlpha(90);
        QPen band(faint);
        band.setWidthF(std::max(0.5, l.radius * 0.0015));
        p.setPen(band);
        bool transit = false, progressed = false;
        for (int g : l.glyphs) {
            transit = transit || s.marks[static_cast<std::size_t>(g)].ring == Ring::Transit;
            progressed = progressed || s.marks[static_cast<std::size_t>(g)].ring == Ring::Progressed;
        }
        if (transit && progressed) {
            const double between = l.rim + (l.radius - l.rim) / 2;
            p.drawEllipse(QPointF(l.cx, l.cy), between, between);
        }
        if (s.firstMidpoint > 0) {
            const double edge = l.natalRadius - l.glyphSize * 0.62;
            p.drawEllipse(QPointF(l.cx, l.cy), edge, edge);
        }
    }

    // The wedges lie under the ticks in a whole picture, and over the standing part when the
    // moving part is drawn over it, where their translucence lets it show.
    if (moving && standing) drawWedges(p, s, l, o);
    if (standing) drawTicksAndLabels(p, s, l, o);
    if (under) {
        if (!standing) inBands(p, o, QRectF(l.cx - l.rim, l.cy - l.rim, 2 * l.rim, 2 * l.rim), [&] {
            drawWedges(p, s, l, o);
        });
        drawArms(p, s, l, o);
    }
    if (!over && !standing) {
        p.restore();
        return;
    }
    drawMidpoints(p, s, l, o);
    drawGlyphs(p, s, l, o);
    if (standing) {
        drawLegend(p, s, l, o);
        if (l.hidden > 0) {
            p.setPen(o.colours.text);
            p.setFont(fontOf(l.textSize));
            const QFontMetricsF small(p.font());
            const QString more = QStringLiteral("+%1 midpoints without room in their stacks").arg(l.hidden);
            p.drawText(QPointF(area.right() - small.horizontalAdvance(more) - small.height() * 0.4,
                               area.bottom() - small.descent() - 2),
                       more);
        }
    }
    if (!moving) {
        p.restore();
        return;
    }
    drawPointer(p, s, l, o);
    drawLabels(p, s, l, o);
    if (o.hovered >= 0 && static_cast<std::size_t>(o.hovered) < l.at.size() &&
        l.shown[static_cast<std::size_t>(o.hovered)]) {
        QPen ring(o.colours.pointer);
        ring.setWidthF(1.5);
        p.setPen(ring);
        const bool glyph = s.marks[static_cast<std::size_t>(o.hovered)].ring != Ring::Midpoints;
        const double r = glyph ? l.glyphSize * 0.7 : l.markSize * 1.4;
        p.drawEllipse(qt(l.at[static_cast<std::size_t>(o.hovered)]), r, r);
    }
    drawTree(p, s, l, o);

    // The caption in the size of the frame's own text.
    const double captionPixels =
        std::max(o.captionPixels > 0 ? o.captionPixels : QFontInfo(QGuiApplication::font()).pixelSize(),
                 l.textSize);
    p.setPen(o.colours.text);
    p.setFont(fontOf(captionPixels));
    const QFontMetricsF metrics(p.font());
    Texts{o.texts}.draw(p, QPointF(area.left() + metrics.height() * 0.4, area.top() + metrics.ascent() + 2),
                        QString::fromStdString(s.caption));
    p.restore();
}

namespace {

// The cells of a surface that a drawing may touch: marked where anything drawn may reach into
// them, given as a region of whole cells, row by row. What is not marked keeps its pixels.
class Cover {
public:
    static constexpr int kCell = 16;

    explicit Cover(const QRect& surface)
        : surface_(surface),
          columns_(std::max(0, (surface.width() + kCell - 1) / kCell)),
          rows_(std::max(0, (surface.height() + kCell - 1) / kCell)),
          cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0) {}

    // A box and `by` pixels round it.
    void box(double left, double top, double right, double bottom, double by = 0) {
        if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom) ||
            !std::isfinite(by)) {
            everywhere();  // nowhere certain
            return;
        }
        const auto cell = [](double v, double origin) { return std::floor((v - origin) / kCell); };
        const double c0 = std::max(0.0, cell(left - by, surface_.left()));
        const double c1 = std::min(columns_ - 1.0, cell(right + by, surface_.left()));
        const double r0 = std::max(0.0, cell(top - by, surface_.top()));
        const double r1 = std::min(rows_ - 1.0, cell(bottom + by, surface_.top()));
        for (int r = static_cast<int>(r0); r <= static_cast<int>(r1) && r0 <= r1; ++r)
            for (int c = static_cast<int>(c0); c <= static_cast<int>(c1) && c0 <= c1; ++c)
                cells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c)] = 1;
    }
    void box(const QRectF& r, double by) { box(r.left(), r.top(), r.right(), r.bottom(), by); }
    void around(const QPointF& p, double by) { box(p.x(), p.y(), p.x(), p.y(), by); }
    // A line from a to b, `by` pixels either side: points of it every half cell, each within a
    // quarter cell of a point.
    void segment(const QPointF& a, const QPointF& b, double by) {
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (!std::isfinite(length)) return box(a.x(), a.y(), b.x(), b.y(), by);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / (kCell / 2.0))));
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            around(a + (b - a) * t, by + kCell / 4.0);
        }
    }
    // The part of the disc of `radius` between two angles (degrees of the dial, end after
    // start): points of it at most half a cell apart along and across, each within a quarter
    // cell and a half of a point.
    void sector(const Layout& l, double start, double end, double radius, double by) {
        if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(radius)) return everywhere();
        const double step = kCell / 2.0;
        const double turn = std::min(360.0, end - start);
        for (double r = 0;; r += step) {
            const double at = std::min(r, radius);
            const double arc = turn * std::numbers::pi / 180 * at;
            const int steps = std::max(1, static_cast<int>(std::ceil(arc / step)));
            for (int i = 0; i <= steps; ++i)
                around(picture::at(l, start + turn * i / steps, at), by + kCell * 0.375);
            if (at >= radius) break;
        }
    }

    QRegion region() const {
        // Runs of marked cells in each row; rows of the same runs make one band of rectangles.
        std::vector<QRect> rects;
        std::vector<std::pair<int, int>> band, runs;
        int bandRow = 0;
        const auto close = [&](int endRow) {
            const int top = surface_.top() + bandRow * kCell;
            const int bottom = std::min(surface_.bottom(), surface_.top() + endRow * kCell - 1);
            for (const auto& [c, e] : band)
                rects.emplace_back(QPoint(surface_.left() + c * kCell, top),
                                   QPoint(std::min(surface_.right(), surface_.left() + e * kCell - 1), bottom));
        };
        for (int r = 0; r < rows_; ++r) {
            runs.clear();
            const unsigned char* row = cells_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
            for (int c = 0; c < columns_;) {
                if (!row[c]) {
                    ++c;
                    continue;
                }
                int e = c;
                while (e < columns_ && row[e]) ++e;
                runs.emplace_back(c, e);
                c = e;
            }
            if (r > 0 && runs == band) continue;
            if (r > 0) close(r);
            band.swap(runs);
            bandRow = r;
        }
        if (rows_ > 0) close(rows_);
        QRegion region;
        if (!rects.empty()) region.setRects(rects.data(), static_cast<int>(rects.size()));
        return region;
    }

    void everywhere() { std::fill(cells_.begin(), cells_.end(), 1); }

private:
    QRect surface_;
    int columns_, rows_;
    std::vector<unsigned char> cells_;
};

// The wedges and the arms, as drawWedges and drawArms draw them.
void coverUnder(Cover& cover, const Scene& s, const Layout& l) {
    const double smooth = 2;
    for (const auto& [start, end] : wedgeSpans(s)) cover.sector(l, start, end, l.rim, smooth);
    for (const Arm& arm : pointerArms(s)) {
        if (arm.level == 0) continue;
        const QLineF line = armLine(l, arm);
        cover.segment(line.p1(), line.p2(), armWidth(l, arm) / 2 + smooth);
    }
}

}  // namespace

QRegion movingRegion(const Scene& s, const Layout& l, const QRectF& area, const PaintOptions& o) {
    const QRect surface = area.toAlignedRect();
    Cover cover(surface);
    const double smooth = 2;  // antialiasing and rounding beyond a pen's edge
    coverUnder(cover, s, l);
    // The dots hit and the glyphs hit, with their ticks and leaders.
    // Each pixel once, however many hit it.
    const std::vector<std::uint64_t> worked = o.hitDots ? std::vector<std::uint64_t>() : hitDotBits(s, l);
    const std::vector<std::uint64_t>& hitDot = o.hitDots ? *o.hitDots : worked;
    for (std::size_t w = 0; w < hitDot.size(); ++w)
        for (std::uint64_t bits = hitDot[w]; bits != 0; bits &= bits - 1)
            cover.around(qt(l.dots[w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))].at), l.markSize * 0.75 + smooth);
    const double glyphReach = std::max(l.glyphSize * 0.7, l.textSize * 1.5) + smooth + 2;
    for (int index : l.glyphs) {
        const Mark& m = s.marks[static_cast<std::size_t>(index)];
        if (!m.hit) continue;
        const QPointF centre = qt(l.at[static_cast<std::size_t>(index)]);
        cover.around(centre, glyphReach);
        const double radius = distanceFromCentre(l, centre.x(), centre.y());
        const double inner = std::min({l.rim, radius - l.glyphSize * 0.62}) - l.tickMiddle;
        const double outer = std::max(l.rim, radius) + l.tickMiddle;
        const double pen = std::max(1.0, l.radius * 0.004);
        cover.segment(at(l, m.angle, inner), at(l, m.angle, outer), pen / 2 + smooth);
        // The leaders run from the tick to the glyph's edge.
        const double leader = l.glyphSize * 0.62 + l.tickMiddle + pen + smooth;
        cover.segment(at(l, m.angle, l.rim), centre, leader);
        cover.segment(at(l, m.angle, inner), centre, leader);
    }
    // The pointer, its head and its hub.
    const QPointF hub(l.cx, l.cy);
    cover.segment(hub, at(l, s.pointerAngle, l.radius), l.pointerWidth / 2 + smooth);
    cover.box(pointerHead(s, l).boundingRect(), l.pointerWidth + smooth);
    cover.around(hub, hubRadius(l) + l.pointerWidth / 2 + smooth);
    // The names with their leaders, the ring of a mark under the mouse.
    const double text = l.textSize * 0.5 + 4;  // text may stand a little beyond its box
    for (const Label& label : l.labels) {
        const Box& b = label.box;
        cover.box(QRectF(b.x, b.y, b.w, b.h), text);
        if (label.leader) {
            const double x = label.anchor.x < b.x ? b.x : label.anchor.x > b.x + b.w ? b.x + b.w : label.anchor.x;
            cover.segment(qt(label.anchor), QPointF(x, b.y + b.h / 2), 1 + smooth);
        }
    }
    if (o.hovered >= 0 && static_cast<std::size_t>(o.hovered) < l.at.size())
        cover.around(qt(l.at[static_cast<std::size_t>(o.hovered)]), std::max(l.glyphSize * 0.7, l.markSize * 1.4) + 1 + smooth);
    // The tree's card and its leader to the pointer's tip.
    if (!l.tree.empty()) {
        const Box& b = l.treeBox;
        cover.box(QRectF(b.x, b.y, b.w, b.h), text);
        const QLineF leader = treeLeader(s, l);
        cover.segment(leader.p1(), leader.p2(), 1 + smooth);
    }
    // The caption's line.
    const double captionPixels =
        std::max(o.captionPixels > 0 ? o.captionPixels : QFontInfo(QGuiApplication::font()).pixelSize(),
                 l.textSize);
    const QFontMetricsF caption(fontOf(captionPixels));
    cover.box(QRectF(area.left(), area.top(), area.width(), caption.height() + 2), caption.height() * 0.5 + 4);
    return cover.region();
}

QRegion movingUnderRegion(const Scene& s, const Layout& l, const QRectF& area) {
    Cover cover(area.toAlignedRect());
    coverUnder(cover, s, l);
    return cover.region();
}

void paintScene(QPainter& painter, const QRectF& area, const Scene& scene,
                const PaintOptions& options) {
    const Layout layout = layoutForPainting(scene, area);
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
