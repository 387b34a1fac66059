#include "picture/report.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "picture/layout.h"
#include "picture/painter.h"
#include "ui/error.h"
#include "ui/platform.h"
#include "ui/qt_platform.h"

namespace picture {

namespace {

const QString kMargin(21, QLatin1Char(' '));

// The first page: the dial in a square at the top, then the legend and the listing in the
// pad's face, in as many columns as the page takes, the rest counted.
void drawFirstPage(QPainter& p, const QRectF& page, const Scene& scene,
                   const dial::DialSource::Report& report) {
    const double margin = page.width() * 0.06;
    const double side = std::min(page.width() - 2 * margin, page.height() * 0.56);
    const QRectF dialArea(page.left() + (page.width() - side) / 2, page.top() + margin * 0.5, side, side);
    PaintOptions options;
    options.colours = coloursFor(false);
    paintScene(p, dialArea, scene, options);

    QFont text = ui::fixedPitchFont(13);
    text.setPixelSize(std::max(6, static_cast<int>(page.height() / 95)));
    p.setFont(text);
    p.setPen(Qt::black);
    const QFontMetricsF metrics(text);
    const double line = metrics.lineSpacing();
    const double top = dialArea.bottom() + line;
    const double bottom = page.bottom() - margin * 0.5;
    double y = top;
    auto write = [&](double x, const QString& s) {
        p.drawText(QPointF(x, y + metrics.ascent()), s);
        y += line;
    };
    const double left = page.left() + margin;
    write(left, QString::fromStdString(scene.caption));
    for (const std::string& legend : legendLines(scene)) write(left, ui::showText(legend));
    y += line * 0.5;
    write(left, QStringLiteral("Listing at the pointer:"));

    // The listing in columns as wide as its longest line.
    double widest = 0;
    for (std::string_view l : report.listing) widest = std::max(widest, metrics.horizontalAdvance(ui::showText(l)));
    const double column = std::max(widest + line * 2, page.width() * 0.2);
    const int columns = std::max(1, static_cast<int>((page.width() - 2 * margin) / column));
    const int rows = std::max(1, static_cast<int>((bottom - y) / line) - 1);
    const double listTop = y;
    const std::size_t room = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
    const bool cut = report.listing.size() > room;
    const std::size_t shown = cut ? room - 1 : report.listing.size();
    for (std::size_t i = 0; i < shown; ++i) {
        const std::size_t c = i / static_cast<std::size_t>(rows), r = i % static_cast<std::size_t>(rows);
        y = listTop + static_cast<double>(r) * line;
        write(left + static_cast<double>(c) * column, ui::showText(report.listing[i]));
    }
    if (cut) {
        const std::size_t c = shown / static_cast<std::size_t>(rows), r = shown % static_cast<std::size_t>(rows);
        y = listTop + static_cast<double>(r) * line;
        write(left + static_cast<double>(c) * column,
              QStringLiteral("... and %1 more lines").arg(report.listing.size() - shown));
    }
}

}  // namespace

void writeReport(ui::PrintJob& job, const Scene& scene, const dial::DialSource::Report& report) {
    job.drawPage([&](QPainter& painter, const QRectF& page) { drawFirstPage(painter, page, scene, report); });
    // The scratch pad as the frame prints it: five empty lines, the heading, the pad's lines.
    for (int i = 0; i < 5; ++i) job.writeLine(QString());
    job.writeLine(kMargin + QStringLiteral("Data File : ") + ui::showText(report.dataFile) +
                  QStringLiteral("         Transit File : ") + ui::showText(report.transitFile) +
                  QStringLiteral("       Harmonic : ") + QString::number(report.harmonic));
    job.setFont(ui::fixedPitchFont(13));
    for (std::string_view line : report.pad) job.writeLine(kMargin + ui::showText(line));
    job.finish();
}

void saveReportPdf(const std::string& name, const Scene& scene,
                   const dial::DialSource::Report& report) {
    const QString target = QString::fromStdString(name);
    const QFileInfo info(target);
    // Written aside in the same folder and put in place at the end, so that a failure leaves
    // the old file whole.
    QTemporaryFile aside(info.absoluteDir().filePath(QStringLiteral(".report-XXXXXX.pdf")));
    if (!aside.open()) throw ui::Error(ui::cannotCreateFile(name));
    aside.close();
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(aside.fileName());
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setDocName(QStringLiteral("Dial report"));
        printer.setCreator(QStringLiteral("ZEVA"));
        std::unique_ptr<ui::PrintJob> job = ui::printTo(printer);
        try {
            writeReport(*job, scene, report);
        } catch (const ui::Error&) {
            throw ui::Error(ui::cannotCreateFile(name));
        }
    }
    if (QFileInfo(aside.fileName()).size() <= 0) throw ui::Error(ui::cannotCreateFile(name));
    QFile::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (info.exists()) permissions = info.permissions();
    QFile::setPermissions(aside.fileName(), permissions);
    std::error_code error;
    std::filesystem::rename(aside.fileName().toStdString(), name, error);
    if (error) throw ui::Error(ui::cannotCreateFile(name));
    aside.setAutoRemove(false);
}

}  // namespace picture
