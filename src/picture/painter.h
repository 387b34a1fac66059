// The one painter of the drawn dial: draws a scene with a QPainter on a widget, an SVG, a PDF
// page, a printed page or an image alike, in colours for a light or a dark palette, with the
// glyphs of an installed symbol font or the bodies' four-letter names where none has them.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "picture/layout.h"
#include "picture/scene.h"

class QPainter;
class QPalette;

namespace picture {

struct Colours {
    QColor background, face, rim, text, tick, midpoint, natal, transit, progressed, strong, pointer;
    QColor wedge;  // the listing's whole degrees, translucent
    QColor arm;    // the axis and the cross
    QColor card;   // under the tree at the pointer
};
Colours coloursFor(bool dark);
// A palette whose window is darker than middle grey is a dark one.
bool isDark(const QPalette& palette);

// The fonts the picture writes with, and whether they have the bodies' and the signs' glyphs
// (looked for once: Noto Sans Symbols with Symbols2, then DejaVu Sans, then Symbola).
struct GlyphFont {
    QStringList families;  // the glyphs' fonts, in order; empty: the application's font
    bool glyphs = false;
};
const GlyphFont& glyphFont();
// The glyph of planet 1..11 or of sign 0..11, or the four-letter (three-letter) name when the
// font has no glyphs. The Ascendant and Midheaven of a natal chart are written "AC" and "MC".
QString bodySymbol(int planet, bool glyphs);
QString signSymbol(int sign, bool glyphs);
// The symbol a glyph mark is drawn with.
QString markSymbol(const Mark& mark, bool glyphs);

// How the painter's text font measures at a pixel size, for placeLabels.
TextMeasure fontMeasure(double pixels);

// What a paint draws: all of the picture, or the part that stays while the dial moves (kept
// in a picture of its own by the window) or the part that moves with it, drawn over that. The
// moving part is also drawn in two halves, one after the other: its underlay (the listing's
// wedges and the pointer's arms, translucent and without text) and the rest over it.
enum class Layers { All, Standing, Moving, MovingUnder, MovingOver };

// Texts that a turning dial draws step after step (the names, the tree, the caption), kept laid
// out per font for a window's painter, so that a step draws them without shaping them again.
// A text is laid out to be kept when it comes a second time: one drawn once (the tree at a
// place the dial passes) costs what the painter's own text costs. Drawn the same to the pixel
// as the painter's own text.
class TextCache {
public:
    struct Metrics {
        double ascent = 0, descent = 0;
    };
    const Metrics& metrics(const QFont& font);
    double advance(const QFont& font, const QString& text);
    // Draws a text from its baseline's left end in the painter's font and pen.
    void draw(QPainter& painter, const QPointF& baseline, const QString& text);

private:
    struct Entry {
        QStaticText text;
        bool laidOut = false;
        double advance = -1;  // not measured yet
    };
    // The texts of each font asked for lately; the last one asked for is looked at first.
    struct OfFont {
        QFont font;
        Metrics metrics;
        QHash<QString, Entry> entries;
    };
    OfFont& of(const QFont& font);
    Entry& entry(OfFont& f, const QString& text, bool& added);
    std::vector<OfFont> fonts_;
    std::size_t last_ = 0;
    std::size_t count_ = 0;  // texts kept in all
};

struct PaintOptions {
    TextCache* texts = nullptr;  // none: every text shaped as it is drawn (files, printing)
    // Where set, the large translucent fills that hold no text (the wedges and the arms, the
    // tree's card) are drawn in bands of at most so many rows of pixels, each within a clip. Qt's
    // raster engine hands a fill of more than about 96 spans to its thread pool in parts and
    // waits for them, waking threads for a card; a band it fills on the thread that draws.
    int bandRows = 0;
    // The dots hit as hitDotBits gives them, where worked out already for the position drawn.
    const std::vector<std::uint64_t>* hitDots = nullptr;
    Layers layers = Layers::All;
    Colours colours = coloursFor(false);
    int hovered = -1;       // the mark under the mouse, ringed
    bool useGlyphs = true;  // false: names even where the font has glyphs
    double captionPixels = 0;  // the caption's size; 0: the application font's
};

// The dots of the layout that a midpoint hit stands on, a bit each in the order of the dots.
std::vector<std::uint64_t> hitDotBits(const Scene& scene, const Layout& layout);
// Draws the scene laid out in `layout` (made for the same area, its labels placed).
void paintScene(QPainter& painter, const QRectF& area, const Scene& scene, const Layout& layout,
                const PaintOptions& options);
// Where the moving part drawn with these options may touch the surface (labels placed), in
// cells of a few pixels: the wedges and the arms, the dots and glyphs hit with their ticks, the
// pointer, the names and their leaders, the ring under the mouse, the tree's card and the
// caption's line, each with the pixels its pen and antialiasing reach beyond it. A window
// redraws only there. The under part alone: the wedges and the arms.
QRegion movingRegion(const Scene& scene, const Layout& layout, const QRectF& area,
                     const PaintOptions& options);
QRegion movingUnderRegion(const Scene& scene, const Layout& layout, const QRectF& area);
// Lays the scene out in the area, places its labels and draws it.
void paintScene(QPainter& painter, const QRectF& area, const Scene& scene,
                const PaintOptions& options);
// The layout the painter draws a scene with in an area, labels placed.
Layout layoutForPainting(const Scene& scene, const QRectF& area);
// A line of text in the middle of an empty picture ("No dial active").
void paintMessage(QPainter& painter, const QRectF& area, const QString& message,
                  const Colours& colours);

}  // namespace picture
