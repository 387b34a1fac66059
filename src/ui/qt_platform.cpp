#include "ui/qt_platform.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTime>

#include "ui/error.h"

namespace ui {

namespace {

QString fromBytes(const std::string& text) { return QString::fromStdString(text); }

bool hasWildcard(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

// "e*.TXT; nfm*.TXT" -> "e*.TXT nfm*.TXT".
QString qtPatterns(const QString& patterns) {
    QStringList kept;
    for (const QString& p : patterns.split(u';')) {
        const QString trimmed = p.trimmed();
        if (!trimmed.isEmpty()) kept << trimmed;
    }
    // An empty pattern part would hide every file; offering all of them is the kinder reading.
    return kept.isEmpty() ? QStringLiteral("*") : kept.join(u' ');
}

// Each dialog (known by its title, one title to a kind of file) starts in the folder where it
// last found a file, remembered between runs.
QString lastFolderKey(const FileDialog& settings) {
    return QStringLiteral("folders/") +
           QString::fromUtf8(QByteArray::fromStdString(settings.title).toHex());
}

std::optional<std::string> runFileDialog(QWidget* parent, const FileDialog& settings,
                                         QFileDialog::AcceptMode mode) {
    FileDialog start = settings;
    QSettings remembered;
    if (start.initialDir.empty()) {
        const QString last = remembered.value(lastFolderKey(settings)).toString();
        if (!last.isEmpty() && QDir(last).exists()) start.initialDir = last.toStdString();
    }
    QFileDialog dialog(parent);
    setUpFileDialog(dialog, start, mode);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return std::nullopt;
    remembered.setValue(lastFolderKey(settings), QFileInfo(chosen.first()).absolutePath());
    return chosen.first().toStdString();
}

QString printerFailure(const QPrinter& printer) {
    // Without any printer installed Qt falls back to a PDF file that has no name.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        return QStringLiteral("cannot write the file %1").arg(printer.outputFileName());
    }
    if (printer.printerName().isEmpty()) return QStringLiteral("no printer is available");
    return QStringLiteral("the printer %1 is not available").arg(printer.printerName());
}

double screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 0.0;
    return dpi > 0.0 ? dpi : 96.0;
}

}  // namespace

QString qtFilter(const std::string& filter) {
    if (filter.empty()) return {};
    const QStringList parts = fromBytes(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString& name = parts[i];
        if (i + 1 >= parts.size()) {
            if (!name.trimmed().isEmpty()) filters << name;
            continue;
        }
        const QString patterns = qtPatterns(parts[i + 1]);
        filters << (name.isEmpty() ? QStringLiteral("(%1)").arg(patterns)
                                   : QStringLiteral("%1 (%2)").arg(name, patterns));
    }
    return filters.join(QStringLiteral(";;"));
}

void setUpFileDialog(QFileDialog& dialog, const FileDialog& settings,
                     QFileDialog::AcceptMode mode) {
    dialog.setWindowTitle(fromBytes(settings.title));
    dialog.setAcceptMode(mode);
    // An open dialog hands back only files that exist; a save dialog asks before replacing one.
    if (mode == QFileDialog::AcceptOpen) {
        dialog.setFileMode(settings.multiSelect ? QFileDialog::ExistingFiles
                                                : QFileDialog::ExistingFile);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    // The patterns come from systems where letter case does not count ("e*.TXT" offers
    // e1999.txt), so they match names in any case here too. A desktop's own dialog would match
    // them by its own rules, so Qt's dialog is used wherever names have a case.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
#endif
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);

    QString filters = qtFilter(settings.filter);
    // A wildcard in the name box narrows the listing rather than naming a file: offer it as the
    // filter in force.
    const bool wildcardName = hasWildcard(settings.initialName);
    if (wildcardName) {
        const QString pattern = fromBytes(settings.initialName);
        filters = filters.isEmpty() ? pattern : pattern + QStringLiteral(";;") + filters;
    }
    if (!filters.isEmpty()) dialog.setNameFilter(filters);

    dialog.setDefaultSuffix(fromBytes(settings.defaultExt));
    dialog.setDirectory(settings.initialDir.empty() ? QDir::currentPath()
                                                    : fromBytes(settings.initialDir));
    if (!settings.initialName.empty() && !wildcardName) {
        dialog.selectFile(fromBytes(settings.initialName));
    }
}

std::optional<std::string> QtPlatform::openFile(const FileDialog& dialog) {
    return runFileDialog(dialogParent(), dialog, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtPlatform::saveFile(const FileDialog& dialog) {
    return runFileDialog(dialogParent(), dialog, QFileDialog::AcceptSave);
}

std::unique_ptr<PrintJob> QtPlatform::print() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setCollateCopies(true);
    QPrintDialog dialog(printer.get(), dialogParent());
    // Offered as the user expects to see them; the whole text is printed whatever is chosen.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return std::make_unique<QtPrintJob>(std::move(printer));
}

void QtPlatform::message(const std::string& text) {
    QMessageBox::information(dialogParent(), QString::fromLatin1(kBoxTitle), showText(text),
                             QMessageBox::Ok);
}

Platform::SaveChanges QtPlatform::askSaveChanges(const std::string& question) {
    const auto answer = QMessageBox::question(
        dialogParent(), QString::fromLatin1(kBoxTitle), showText(question),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) return SaveChanges::Save;
    if (answer == QMessageBox::Discard) return SaveChanges::Discard;
    return SaveChanges::Cancel;
}

bool QtPlatform::askYesNo(const std::string& question) {
    return QMessageBox::question(dialogParent(), QString::fromLatin1(kBoxTitle), showText(question),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::string> QtPlatform::askText(const std::string& title, const std::string& label,
                                               const std::string& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(dialogParent(), showText(title), showText(label),
                                               QLineEdit::Normal, showText(initial), &ok);
    if (!ok) return std::nullopt;
    return fromShown(text);
}

void QtPlatform::errorBox(const std::string& text) {
    QMessageBox::critical(dialogParent(), QString::fromLatin1(kBoxTitle), showText(text),
                          QMessageBox::Ok);
}

std::string QtPlatform::shortDate() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

unsigned QtPlatform::randomSeed() {
    // Draws a few milliseconds apart must still give unrelated seeds: the two clock readings
    // are stirred so that every bit of the result depends on every bit of both.
    const auto msOfDay = static_cast<unsigned long long>(QTime::currentTime().msecsSinceStartOfDay());
    const auto epochMs = static_cast<unsigned long long>(QDateTime::currentMSecsSinceEpoch());
    // Two draws within the same millisecond (a script, a held key) still differ.
    static unsigned long long draws = 0;
    unsigned long long x = (epochMs + (++draws << 40)) * 0x9E3779B97F4A7C15ull ^ msOfDay;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return static_cast<unsigned>(x ^ (x >> 32));
}

QtPrintJob::QtPrintJob(QPrinter& printer) : printer_(printer) {}

QtPrintJob::QtPrintJob(std::unique_ptr<QPrinter> printer)
    : owned_(std::move(printer)), printer_(*owned_) {}

QtPrintJob::~QtPrintJob() {
    if (painter_.isActive()) {
        printer_.abort();
        painter_.end();
    }
}

void QtPrintJob::start() {
    // The printer is opened with the first line, so that a job nothing is written to sends
    // no page at all.
    if (started_) {
        if (!painter_.isActive()) throw Error("Cannot print: the print job has ended");
        return;
    }
    started_ = true;
    if (!painter_.begin(&printer_)) {
        throw Error(("Cannot print: " + printerFailure(printer_)).toStdString());
    }
    if (pendingFont_) painter_.setFont(*pendingFont_);
}

void QtPrintJob::setFont(const QFont& font) {
    QFont f = font;
    if (f.pixelSize() > 0) f.setPointSizeF(f.pixelSize() * 72.0 / screenDpi());
    if (painter_.isActive()) {
        painter_.setFont(f);
    } else {
        pendingFont_ = f;
    }
}

void QtPrintJob::writeLine(const QString& line) {
    start();
    const QFontMetrics metrics = painter_.fontMetrics();
    const int pageHeight = painter_.device()->height();
    // A line taller than a whole page is drawn on a fresh page all the same, cut at its foot.
    if (y_ > 0 && y_ + metrics.height() > pageHeight) {
        if (!printer_.newPage()) throw Error("Cannot print: the printer refused a new page");
        y_ = 0;
    }
    if (!line.isEmpty()) painter_.drawText(0, y_ + metrics.ascent(), line);
    y_ += metrics.lineSpacing();
}

void QtPrintJob::drawPage(const std::function<void(QPainter&, const QRectF&)>& draw) {
    const bool first = !started_;
    start();
    if (!first && !printer_.newPage()) throw Error("Cannot print: the printer refused a new page");
    const QRectF page(0, 0, painter_.device()->width(), painter_.device()->height());
    painter_.save();
    draw(painter_, page);
    painter_.restore();
    y_ = static_cast<int>(page.height());  // a line after the picture begins a new page
}

void QtPrintJob::finish() {
    if (!started_) return;  // nothing was written: nothing to send
    if (!painter_.isActive()) return;
    if (!painter_.end()) throw Error(("Cannot print: " + printerFailure(printer_)).toStdString());
}

std::unique_ptr<PrintJob> printTo(QPrinter& printer) {
    return std::make_unique<QtPrintJob>(printer);
}

}  // namespace ui
