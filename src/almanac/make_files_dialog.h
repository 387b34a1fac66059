// "Make ephemeris files...": the daily positions, new and full moon and aspect files of a range
// of dates, computed on a worker thread under a progress bar. Nothing is written before every
// chosen file has been computed, so that Cancel, or a date the ephemeris lacks, leaves no file
// behind, whole or half.
#pragma once

#include <QDialog>
#include <atomic>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "almanac/daily_file.h"
#include "almanac/events.h"
#include "almanac/dialog_fields.h"
#include "ui/lines.h"
#include "ui/platform.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace almanac {

// The files of one run, each empty when not chosen.
struct EphemerisFilesRequest {
    Date from;
    Date to;
    int minuteOfDay = 0;  // of the daily lines
    int zoneMinutes = 0;
    NodeKind node = NodeKind::Mean;  // of the aspect file
    std::string dailyFile;
    std::string lunationFile;
    std::string aspectFile;
};

class MakeFilesDialog : public QDialog {
public:
    explicit MakeFilesDialog(ui::Platform& platform, QWidget* parent = nullptr);
    ~MakeFilesDialog() override;

    // The range, time and zone of the fields (file names not yet chosen), or the first field
    // that is wrong.
    std::variant<EphemerisFilesRequest, FieldProblem> request() const;
    // "Make files": checks the fields, asks for the name of each chosen file (two names of one
    // file are refused), then computes them on a worker thread; when all are done it writes
    // each, says which it wrote (their lines and dates) and, when all are written, remembers
    // the fields and accepts. A cancelled name computes nothing; a file that cannot be written
    // is named with the others' outcome, and the dialog stays open.
    void OkClick();
    // During a run: stops it, and nothing is written. Otherwise closes the dialog.
    void CancelClick();
    // Escape and the close box cancel a run before the dialog closes.
    void reject() override;

    bool running() const { return worker_ != nullptr; }
    // The files written, once accepted.
    const std::vector<std::string>& written() const { return written_; }

    static constexpr const char* kSettingsGroup = "makeEphemerisFiles";

    DateBox* FromEdit = nullptr;
    DateBox* ToEdit = nullptr;
    QLineEdit* TimeEdit = nullptr;  // HH:MM
    QLineEdit* ZoneEdit = nullptr;
    QComboBox* NodeBox = nullptr;       // the Node of the aspect file
    QCheckBox* DailyBox = nullptr;      // "Daily positions"
    QCheckBox* LunationsBox = nullptr;  // "New and full moons"
    QCheckBox* AspectsBox = nullptr;    // "Aspects, ingresses and stations"
    QProgressBar* ProgressBar = nullptr;
    QLabel* StatusLabel = nullptr;
    QDialogButtonBox* Buttons = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void restoreFields();
    void rememberFields() const;
    bool askNames(EphemerisFilesRequest& request);
    void start(const EphemerisFilesRequest& request);
    // On the worker thread: every chosen file into its lines.
    void compute();
    // Back on the window's thread when the worker has ended.
    void finished();
    void setRunning(bool running);

    ui::Platform& platform_;
    QThread* worker_ = nullptr;
    std::atomic<bool> cancel_{false};
    bool closeWhenStopped_ = false;
    // Shared with the worker: set before it starts, read after it ends.
    EphemerisFilesRequest job_;
    ui::Lines daily_, lunations_, aspects_;
    std::string failure_;
    bool cancelled_ = false;
    std::vector<std::string> written_;
};

// Runs the dialog; the files written, none when the user cancelled.
std::vector<std::string> runMakeFilesDialog(QWidget* parent, ui::Platform& platform);

}  // namespace almanac
