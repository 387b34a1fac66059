// The drawn dial as a file, SVG, PDF or PNG by the name's extension, and on the printer; all
// through the one painter.
#pragma once

#include <QByteArray>
#include <optional>
#include <string>

#include "picture/painter.h"
#include "picture/scene.h"

namespace ui {
class PrintJob;
}

namespace picture {

enum class Format { Svg, Pdf, Png };

// By the extension, in any letter case: ".svg", ".pdf", ".png"; none for another.
std::optional<Format> formatOf(const std::string& name);

// The picture's bytes: an SVG and a PNG of size × size pixels, a PDF of one A4 page.
QByteArray renderPicture(Format format, const Scene& scene, int size, const Colours& colours);

// Writes the picture in the format of the name's extension. A name with another extension
// raises ui::Error (kNotAPictureName); a file that cannot be written raises "Cannot create file
// NAME" and leaves an old file as it was.
void savePicture(const std::string& name, const Scene& scene, int size, const Colours& colours);
inline constexpr const char* kNotAPictureName = "A picture is saved as .svg, .pdf or .png";

// The settings of the "Save picture as..." dialog.
inline constexpr const char* kPictureFilter = "SVG picture|*.svg|PDF document|*.pdf|PNG image|*.png";

// One page with the picture on it, in the light colours.
void printPicture(ui::PrintJob& job, const Scene& scene);

}  // namespace picture
