#include "picture/picture_file.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>

#include "ui/error.h"
#include "ui/platform.h"

namespace picture {

namespace {

bool endsWith(const std::string& name, const char* suffix) {
    const std::string s(suffix);
    if (name.size() < s.size()) return false;
    return std::equal(s.begin(), s.end(), name.end() - static_cast<std::ptrdiff_t>(s.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

}  // namespace

std::optional<Format> formatOf(const std::string& name) {
    if (endsWith(name, ".svg")) return Format::Svg;
    if (endsWith(name, ".pdf")) return Format::Pdf;
    if (endsWith(name, ".png")) return Format::Png;
    return std::nullopt;
}

QByteArray renderPicture(Format format, const Scene& scene, int size, const Colours& colours) {
    PaintOptions options;
    options.colours = colours;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
        case Format::Svg: {
            QSvgGenerator svg;
            svg.setOutputDevice(&buffer);
            svg.setSize(QSize(size, size));
            // Written in millimetres: at the 96 dpi of the web the picture is size pixels wide.
            svg.setResolution(96);
            svg.setViewBox(QRect(0, 0, size, size));
            svg.setTitle(QStringLiteral("Dial picture"));
            svg.setDescription(QString::fromStdString(scene.caption));
            QPainter painter(&svg);
            paintScene(painter, QRectF(0, 0, size, size), scene, options);
            break;
        }
        case Format::Pdf: {
            QPdfWriter pdf(&buffer);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setResolution(300);
            pdf.setTitle(QStringLiteral("Dial picture"));
            pdf.setCreator(QStringLiteral("ZEVA"));
            QPainter painter(&pdf);
            const QRectF page(0, 0, pdf.width(), pdf.height());
            // The dial stands in a square at the top of the page.
            paintScene(painter, QRectF(0, 0, page.width(), std::min(page.width(), page.height())),
                       scene, options);
            break;
        }
        case Format::Png: {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(colours.background);
            {
                QPainter painter(&image);
                paintScene(painter, QRectF(0, 0, size, size), scene, options);
            }
            image.save(&buffer, "PNG");
            break;
        }
    }
    return bytes;
}

void savePicture(const std::string& name, const Scene& scene, int size, const Colours& colours) {
    const std::optional<Format> format = formatOf(name);
    if (!format) throw ui::Error(kNotAPictureName);
    const QByteArray bytes = renderPicture(*format, scene, size, colours);
    // Written aside and put in place at the end, so that a failure leaves the old file whole.
    QSaveFile file(QString::fromStdString(name));
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        throw ui::Error(ui::cannotCreateFile(name));
    }
}

void printPicture(ui::PrintJob& job, const Scene& scene) {
    job.drawPage([&scene](QPainter& painter, const QRectF& page) {
        PaintOptions options;
        options.colours = coloursFor(false);
        const double side = std::min(page.width(), page.height());
        paintScene(painter, QRectF(page.left() + (page.width() - side) / 2, page.top(), side, side),
                   scene, options);
    });
    job.finish();
}

}  // namespace picture
