// The Qt back end of the platform: real file, print and message dialogs, the system clock and
// locale, and a print job that lays text lines out on the pages of a QPrinter.
#pragma once

#include <QFileDialog>
#include <QPainter>
#include <optional>

#include "ui/platform.h"

class QPrinter;

namespace ui {

class QtPlatform : public Platform {
public:
    std::optional<std::string> openFile(const FileDialog& dialog) override;
    std::optional<std::string> saveFile(const FileDialog& dialog) override;
    std::unique_ptr<PrintJob> print() override;
    void message(const std::string& text) override;
    SaveChanges askSaveChanges(const std::string& question) override;
    bool askYesNo(const std::string& question) override;
    std::optional<std::string> askText(const std::string& title, const std::string& label,
                                       const std::string& initial) override;
    void errorBox(const std::string& text) override;
    std::string shortDate() override;
    unsigned randomSeed() override;
};

// The title of every message box of the program.
inline constexpr const char* kBoxTitle = "ZEVA";

// A filter in "Name|pattern|Name|pattern" form as Qt writes it, "Name (pattern);;Name (pattern)".
// Patterns separated by ";" become Qt's space-separated list; a pattern is kept literally, so
// "prg" matches only a file called prg. A trailing name without a pattern is passed on as it
// stands, where Qt reads "Name(*.ext)" or a bare "*.ext" by itself. Empty for an empty filter.
QString qtFilter(const std::string& filter);

// Sets up a file dialog as the platform's open or save dialog shows it: title, filters, default
// suffix, initial folder (empty: the current one) and initial name. An initial name with
// wildcards ("*.prg") is offered as the first filter instead of as a name to choose. Patterns
// match names in any letter case; an open dialog with multiSelect lets several files be chosen.
void setUpFileDialog(QFileDialog& dialog, const FileDialog& settings, QFileDialog::AcceptMode mode);

// A print job on a QPrinter: the painter is opened with the first line (ui::Error "Cannot print:
// ..." when the printer cannot be opened), each line is drawn below the previous one in the font in
// force, a new page begins when a line no longer fits, and long lines run off the page rather
// than wrap. A job destroyed without finish() is abandoned.
class QtPrintJob : public PrintJob {
public:
    explicit QtPrintJob(QPrinter& printer);
    // A job that owns the printer chosen in the print dialog.
    explicit QtPrintJob(std::unique_ptr<QPrinter> printer);
    ~QtPrintJob() override;

    // A font sized in pixels keeps the size it has on the screen, so that the columns of a memo
    // look on paper as they do in the window whatever the printer's resolution.
    void setFont(const QFont& font) override;
    void writeLine(const QString& line) override;
    void drawPage(const std::function<void(QPainter&, const QRectF&)>& draw) override;
    void finish() override;

private:
    void start();

    std::unique_ptr<QPrinter> owned_;  // declared first: outlives the painter
    QPrinter& printer_;
    QPainter painter_;
    bool started_ = false;
    std::optional<QFont> pendingFont_;  // set before the first line
    int y_ = 0;  // top of the next line, in device pixels
};

// A job on a printer set up by the caller (a PDF file, for instance), without any dialog.
std::unique_ptr<PrintJob> printTo(QPrinter& printer);

}  // namespace ui
