// Everything the program asks of the outside world: file, print and message dialogs, the error
// box, today's short date, the random seed and the data folder. The Qt back end shows real
// dialogs; the scripted back end answers from queues and records what was asked (for tests).
#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QPainter;
class QRectF;
class QWidget;

namespace ui {

struct FileDialog {
    std::string title;
    std::string filter;       // "Name|*.ext|Name|*.ext" pairs; empty for none
    std::string defaultExt;   // without the dot
    std::string initialName;
    std::string initialDir;   // empty for the current folder
    bool multiSelect = false; // several files may be chosen; the first is returned
};

// A text stream to the printer: each line below the previous one in the font in force, a new
// page when a line no longer fits.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    virtual void setFont(const QFont& font) = 0;
    virtual void writeLine(const QString& line) = 0;
    // A picture on a page of its own: draw gets the painter and the page in device pixels.
    virtual void drawPage(const std::function<void(QPainter&, const QRectF&)>& draw) = 0;
    // Sends the pages. A printer failure raises ui::Error.
    virtual void finish() = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // The open and save dialogs return the chosen full name, or nothing when cancelled.
    virtual std::optional<std::string> openFile(const FileDialog& dialog) = 0;
    virtual std::optional<std::string> saveFile(const FileDialog& dialog) = 0;
    // The print dialog (collate preset on, page numbers and selection offered); a job on the
    // chosen printer, or null when cancelled.
    virtual std::unique_ptr<PrintJob> print() = 0;

    // A plain message box with one OK button.
    virtual void message(const std::string& text) = 0;
    // The question before work would be lost: Save, Discard or Cancel.
    enum class SaveChanges { Save, Discard, Cancel };
    virtual SaveChanges askSaveChanges(const std::string& question) = 0;
    // A question answered Yes (true) or No.
    virtual bool askYesNo(const std::string& question) = 0;
    // One line of text, starting from initial; nothing when cancelled.
    virtual std::optional<std::string> askText(const std::string& title, const std::string& label,
                                               const std::string& initial) = 0;
    // The application's error box, where every ui::Error of a command ends up.
    virtual void errorBox(const std::string& text) = 0;

    // Today's date in the system's short date form.
    virtual std::string shortDate() = 0;
    // A seed taken from the clock, asked afresh at every draw.
    virtual unsigned randomSeed() = 0;

    // The data folder (n.chf, n.str, keyword files): ~/zeva, C:\zeva, or --data-dir.
    const std::string& dataDir() const { return dataDir_; }
    void setDataDir(std::string dir) { dataDir_ = std::move(dir); }
    // A file of the data folder by its bare name, or the file standing in for it.
    std::string dataFile(const std::string& name) const;
    // A file that the program reads instead of one of the data folder's (today's computed
    // transit chart for "n.chf"); an empty path ends the stand-in.
    void setDataFileStandIn(const std::string& name, std::string path);

    // The window that dialogs are shown over.
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
    QWidget* dialogParent() const { return dialogParent_; }

private:
    std::string dataDir_;
    std::map<std::string, std::string> standIns_;
    QWidget* dialogParent_ = nullptr;
};

// The default data folder of this system: ~/zeva, or C:\zeva on Windows.
std::string defaultDataDir();

// The fixed-pitch face of the data lists and memos ("Courier New", or the system's typewriter
// face where it is missing) at a size in pixels.
QFont fixedPitchFont(int pixelSize);

// Text of a file or list line as shown in a control: UTF-8 where valid, else Latin-1.
QString showText(std::string_view bytes);
// Text of a control back to the bytes it was shown from (UTF-8 for new text).
std::string fromShown(const QString& text);

}  // namespace ui
