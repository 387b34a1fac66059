// The one painter of the drawn dial: draws a scene with a QPainter on a widget, an SVG, a PDF
// page, a printed page or an image alike, in colours for a light or a dark palette, with the
// glyphs of an installed font or the bodies' four-letter names where none has them.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include "picture/layout.h"
#include "picture/scene.h"

class QPainter;
class QPalette;

namespace picture {

struct Colours {
    QColor background, face, rim, text, tick, midpoint, transit, progressed, strong, pointer;
    QColor wedge;  // the listing's whole degrees, translucent
};
Colours coloursFor(bool dark);
// A palette whose window is darker than middle grey is a dark one.
bool isDark(const QPalette& palette);

// The font the picture writes with, and whether it has the bodies' and the signs' glyphs
// (looked for once: DejaVu Sans, then Symbola).
struct GlyphFont {
    QString family;  // empty: the application's font
    bool glyphs = false;
};
const GlyphFont& glyphFont();
// The glyph of planet 1..11 or of sign 0..11, or the four-letter (three-letter) name when the
// font has no glyphs.
QString bodySymbol(int planet, bool glyphs);
QString signSymbol(int sign, bool glyphs);

struct PaintOptions {
    Colours colours = coloursFor(false);
    int hovered = -1;     // the mark under the mouse, labelled whatever the room
    bool useGlyphs = true;  // false: names even where the font has glyphs
};

// Draws the scene laid out in `layout` (made for the same area).
void paintScene(QPainter& painter, const QRectF& area, const Scene& scene, const Layout& layout,
                const PaintOptions& options);
// Lays the scene out in the area and draws it.
void paintScene(QPainter& painter, const QRectF& area, const Scene& scene,
                const PaintOptions& options);
// A line of text in the middle of an empty picture ("No dial active").
void paintMessage(QPainter& painter, const QRectF& area, const QString& message,
                  const Colours& colours);

}  // namespace picture
