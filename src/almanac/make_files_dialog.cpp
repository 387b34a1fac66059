/*
 * Lets the user pick a date range and files, computes the chosen files in the background and saves
 * them. OkClick reads the fields into a request, has askNames fill in the file names and hands it
 * to start, which copies it into job_ and launches the worker. The worker runs compute, which
 * leaves its lines, or the reason it failed, in members; the thread's end brings control back to
 * finished, which saves, reports and closes or stays open. During a run the window's side sets
 * cancel_ and otherwise leaves the shared members alone, so no lock is needed. An empty file name
 * stands for a file not chosen all along this path.
 */
#include "almanac/make_files_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QThread>
#include <QVBoxLayout>

#include "almanac/calendar.h"
#include "almanac/sky.h"
#include "ui/guard.h"

namespace almanac {

namespace {

QString text(const std::string& bytes) { return QString::fromStdString(bytes); }

// What each file costs a day of the range, as a share of the run: the aspect search looks at
// the most bodies, the new and full moons at two.
constexpr double kDailyWeight = 1.0;
// The weights matter only relative to each other: with all three files chosen they add up to 3.5,
// so the daily file takes 1.0 / 3.5, about 29 percent of the bar.
constexpr double kLunationWeight = 0.7;
constexpr double kAspectWeight = 1.8;

// The bar counts in thousandths of the whole run, whatever the length of the range.
constexpr int kProgressSteps = 1000;

}  // namespace

MakeFilesDialog::MakeFilesDialog(ui::Platform& platform, QWidget* parent)
    : QDialog(parent), platform_(platform) {
    setWindowTitle(QStringLiteral("Make Ephemeris Files"));
    FromEdit = new DateBox(this);
    ToEdit = new DateBox(this);
    TimeEdit = makeClockEdit(this);
    TimeEdit->setToolTip(QStringLiteral("The local time of every daily line"));
    ZoneEdit = new QLineEdit(this);
    ZoneEdit->setValidator(FieldValidator::zone(ZoneEdit));
    ZoneEdit->setToolTip(
        QStringLiteral("The offset of the local time from UT, from -12:00 to +14:00, such as "
                       "+01:00 or -05:30; the times of the events are given in it"));
    NodeBox = makeNodeBox(this);
    DailyBox = new QCheckBox(QStringLiteral("&Daily positions"), this);
    LunationsBox = new QCheckBox(QStringLiteral("&New and full moons"), this);
    AspectsBox = new QCheckBox(QStringLiteral("&Aspects, ingresses and stations"), this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, kProgressSteps);
    ProgressBar->setValue(0);
    StatusLabel = new QLabel(this);
    StatusLabel->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&From:"), FromEdit);
    form->addRow(QStringLiteral("&To:"), ToEdit);
    form->addRow(QStringLiteral("T&ime of day:"), TimeEdit);
    form->addRow(QStringLiteral("&Zone (from UT):"), ZoneEdit);
    auto* files = new QVBoxLayout;
    files->addWidget(DailyBox);
    files->addWidget(LunationsBox);
    files->addWidget(AspectsBox);
    form->addRow(QStringLiteral("Files:"), files);
    form->addRow(QStringLiteral("Lunar nod&e (aspects):"), NodeBox);

    Buttons = new QDialogButtonBox(this);
    OkButton = Buttons->addButton(QStringLiteral("&Make files"), QDialogButtonBox::AcceptRole);
    CancelButton = Buttons->addButton(QDialogButtonBox::Cancel);
    OkButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ProgressBar);
    layout->addWidget(StatusLabel);
    layout->addWidget(Buttons);

    // Both buttons are handled here, not by the box's accepted and rejected, so that Cancel
    // stops a run instead of closing over it.
    connect(OkButton, &QPushButton::clicked, this, ui::guarded(platform_, [this] { OkClick(); }));
    connect(CancelButton, &QPushButton::clicked, this,
            ui::guarded(platform_, [this] { CancelClick(); }));
    // A zone that parses is rewritten in the one form zoneText gives; one that doesn't is left as
    // typed, and request() reports it.
    connect(ZoneEdit, &QLineEdit::editingFinished, this, [this] {
        if (auto zone = parseZoneField(ZoneEdit->text().toStdString()))
            ZoneEdit->setText(text(zoneText(*zone)));
    });
    // Comes last, as it writes into fields that must all exist by now.
    restoreFields();
}

// compute() works on members of this object, so the thread has to end before they are destroyed.
// worker_ is still set here only if finished() has not run, and then the thread is deleted here
// instead.
MakeFilesDialog::~MakeFilesDialog() {
    if (worker_) {
        cancel_ = true;
        worker_->wait();
        delete worker_;
    }
}

// Stored text is parsed again rather than trusted: a date, time or node that is missing or doesn't
// parse falls back to January 1 or December 31 of the current year, to midnight, or to the mean
// node. The zone goes into its field as it was stored, since request() checks it before use.
void MakeFilesDialog::restoreFields() {
    QSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    const int year = QDate::currentDate().year();
    auto date = [&](const char* key, const Date& byDefault) {
        const auto d = parseDate(settings.value(QLatin1String(key)).toString().toStdString());
        return d ? *d : byDefault;
    };
    FromEdit->setDate(date("from", Date{year, 1, 1}));
    ToEdit->setDate(date("to", Date{year, 12, 31}));
    const auto time = parseClock(settings.value(QStringLiteral("time")).toString().toStdString());
    TimeEdit->setText(text(clockText(time ? *time : 0)));
    const auto node = parseNodeKind(settings.value(QStringLiteral("node")).toString().toStdString());
    setNode(NodeBox, node ? *node : NodeKind::Mean);
    ZoneEdit->setText(settings.value(QStringLiteral("zone"), QStringLiteral("+00:00")).toString());
    DailyBox->setChecked(settings.value(QStringLiteral("daily"), true).toBool());
    LunationsBox->setChecked(settings.value(QStringLiteral("lunations"), true).toBool());
    AspectsBox->setChecked(settings.value(QStringLiteral("aspects"), true).toBool());
}

// Uses the keys that restoreFields reads, so the two must change together. It is called once every
// file is written, so a cancelled or failed run keeps the earlier values.
void MakeFilesDialog::rememberFields() const {
    QSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    settings.setValue(QStringLiteral("from"), FromEdit->lineEdit()->text());
    settings.setValue(QStringLiteral("to"), ToEdit->lineEdit()->text());
    settings.setValue(QStringLiteral("time"), TimeEdit->text());
    settings.setValue(QStringLiteral("node"), QLatin1String(nodeKindName(nodeOf(NodeBox))));
    settings.setValue(QStringLiteral("zone"), ZoneEdit->text());
    settings.setValue(QStringLiteral("daily"), DailyBox->isChecked());
    settings.setValue(QStringLiteral("lunations"), LunationsBox->isChecked());
    settings.setValue(QStringLiteral("aspects"), AspectsBox->isChecked());
}

// The checks run in a fixed order and stop at the first problem, which carries the field at fault
// along with the text for showProblem. The file names stay empty here; askNames fills them in.
std::variant<EphemerisFilesRequest, FieldProblem> MakeFilesDialog::request() const {
    EphemerisFilesRequest request;
    auto from = readDate(FromEdit->lineEdit(), "The first day (From)");
    if (auto* problem = std::get_if<FieldProblem>(&from)) return *problem;
    request.from = std::get<Date>(from);
    auto to = readDate(ToEdit->lineEdit(), "The last day (To)");
    if (auto* problem = std::get_if<FieldProblem>(&to)) return *problem;
    request.to = std::get<Date>(to);
    // The same day at both ends is allowed and makes a range of one day. compute() relies on this
    // order: its count of days is then at least 1.
    if (dayNumber(request.to) < dayNumber(request.from))
        return FieldProblem{"The last day (To) is before the first (From).", ToEdit->lineEdit()};
    auto time = readClock(TimeEdit, "The time of day");
    if (auto* problem = std::get_if<FieldProblem>(&time)) return *problem;
    request.minuteOfDay = std::get<int>(time);
    const auto zone = parseZoneField(ZoneEdit->text().toStdString());
    if (!zone)
        return FieldProblem{"The zone \"" + ZoneEdit->text().toStdString() +
                                "\" is not an offset from UT from -12:00 to +14:00, such as "
                                "+01:00 or -05:30.",
                            ZoneEdit};
    request.zoneMinutes = *zone;
    // Besides being pointless, a run with no file would give compute() a total weight of zero to
    // divide by.
    if (!DailyBox->isChecked() && !LunationsBox->isChecked() && !AspectsBox->isChecked())
        return FieldProblem{"Please choose at least one file to make.", DailyBox};
    // This check concerns the daily file alone, so a range it refuses can still be used for the
    // other two.
    if (DailyBox->isChecked())
        if (auto problem = repeatedDatesProblem(request.from, request.to))
            return FieldProblem{*problem, ToEdit->lineEdit()};
    request.node = nodeOf(NodeBox);
    return request;
}

// Writes the names straight into the caller's request. On false some may already be filled in, so
// the caller has to drop the request, as OkClick does.
bool MakeFilesDialog::askNames(EphemerisFilesRequest& request) {
    QSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    std::string folder = settings.value(QStringLiteral("folder")).toString().toStdString();
    // A remembered folder that has since gone is forgotten, so that the save dialog isn't pointed
    // at it.
    if (!folder.empty() && !QDir(text(folder)).exists()) folder.clear();

    // A range within 1999 gives "1999", one from 1999 to 2001 gives "1999-2001", so the aspect
    // file is offered as "e1999-2001.txt".
    const std::string years =
        request.from.year == request.to.year
            ? std::to_string(request.from.year)
            : std::to_string(request.from.year) + "-" + std::to_string(request.to.year);
    // The names the readers know the files by: aspect files begin with "e", new and full
    // moon files with "nfm".
    struct Asked {
        const QCheckBox* box;
        const char* title;
        std::string prefix;
        std::string* name;
    };
    // The order here is the order of asking. Each entry points at the request's own field for its
    // name; an unticked box leaves that field empty.
    const Asked asked[] = {
        {DailyBox, "Save Daily Positions", "daily", &request.dailyFile},
        {LunationsBox, "Save New and Full Moons", "nfm", &request.lunationFile},
        {AspectsBox, "Save Aspects", "e", &request.aspectFile},
    };
    std::vector<std::string> chosen;
    for (const Asked& file : asked) {
        if (!file.box->isChecked()) continue;
        ui::FileDialog dialog;
        dialog.title = file.title;
        dialog.filter = "Text files|*.txt";
        dialog.defaultExt = "txt";
        dialog.initialDir = folder;
        dialog.initialName = file.prefix + years + ".txt";
        const std::optional<std::string> name = platform_.saveFile(dialog);
        if (!name) return false;
        const QFileInfo info(text(*name));
        // The files themselves are compared, so that a link to another of them counts as it.
        for (const std::string& before : chosen) {
            if (ui::sameFile(before, *name)) {
                platform_.message("Each file needs a name of its own: " + *name +
                                  " was chosen twice.");
                return false;
            }
        }
        chosen.push_back(*name);
        *file.name = *name;
        // The next save dialog opens where this file went, so files meant for one folder need it
        // chosen once.
        folder = info.absolutePath().toStdString();
    }
    // Reached only when every name was given and accepted; backing out earlier leaves the
    // remembered folder as it was.
    settings.setValue(QStringLiteral("folder"), text(folder));
    return true;
}

void MakeFilesDialog::OkClick() {
    // The button is disabled during a run, but this method is public; a second start would
    // overwrite worker_ and job_ while the first thread still uses them.
    if (running()) return;
    auto asked = request();
    if (auto* problem = std::get_if<FieldProblem>(&asked)) {
        showProblem(platform_, *problem);
        return;
    }
    EphemerisFilesRequest request = std::get<EphemerisFilesRequest>(asked);
    if (!askNames(request)) return;
    start(request);
}

void MakeFilesDialog::setRunning(bool running) {
    // CancelButton is left out on purpose: it must stay usable to stop the run.
    for (QWidget* field : std::initializer_list<QWidget*>{FromEdit, ToEdit, TimeEdit, ZoneEdit,
                                                          NodeBox, DailyBox, LunationsBox,
                                                          AspectsBox, OkButton})
        field->setEnabled(!running);
}

// Everything shared with the worker is reset before the thread starts. cancel_ above all: left
// true by an earlier cancelled run, it would stop the new one too.
void MakeFilesDialog::start(const EphemerisFilesRequest& request) {
    job_ = request;
    daily_ = lunations_ = aspects_ = {};
    failure_.clear();
    cancelled_ = false;
    cancel_ = false;
    ProgressBar->setValue(0);
    StatusLabel->setText(QStringLiteral("Computing..."));
    setRunning(true);
    worker_ = QThread::create([this] { compute(); });
    // Connected before the start, so that even a very short run is noticed. With the dialog as
    // context the call is queued to the window's thread, where widgets may be touched.
    connect(worker_, &QThread::finished, this, [this] { finished(); });
    worker_->start();
}

// No exception may leave this function, as it is the body of the thread; each becomes cancelled_
// or failure_ for finished() to read. Widgets are not touched directly from here.
void MakeFilesDialog::compute() {
    // Both end days count, hence the 1: January 1 to January 31 is 31 days.
    const double days = static_cast<double>(dayNumber(job_.to) - dayNumber(job_.from) + 1);
    const double total = days * ((job_.dailyFile.empty() ? 0 : kDailyWeight) +
                                 (job_.lunationFile.empty() ? 0 : kLunationWeight) +
                                 (job_.aspectFile.empty() ? 0 : kAspectWeight));
    double done = 0;
    RunControl control;
    control.cancel = &cancel_;
    // Call it just before computing a file: it gives that file its stretch of the bar and moves
    // done to the stretch's end. The callback keeps its own copy of the start, since done has
    // already moved on when it runs.
    auto part = [&](double weight) {
        const double before = done;
        control.progress = [this, before, weight, days, total](double fraction) {
            // With all three files over 31 days the total is 108.5. Halfway through the moons this
            // gives (31 + 0.7 * 31 * 0.5) / 108.5 * 1000, cut to 385.
            const int value =
                static_cast<int>((before + weight * days * fraction) / total * kProgressSteps);
            // Queued, because the bar belongs to the window's thread; the value is copied into the
            // call, which may run well after this one returns.
            QMetaObject::invokeMethod(
                ProgressBar, [bar = ProgressBar, value] { bar->setValue(value); },
                Qt::QueuedConnection);
        };
        done += weight * days;
    };
    try {
        // The remaining members keep their defaults: no named zone, so the fixed offset holds for
        // the whole range, and the Curves way of settling.
        const EventRequest events{job_.from, job_.to, job_.zoneMinutes};
        if (!job_.dailyFile.empty()) {
            part(kDailyWeight);
            daily_ =
                dailyPositions({job_.from, job_.to, job_.minuteOfDay, job_.zoneMinutes}, control);
        }
        if (!job_.lunationFile.empty()) {
            part(kLunationWeight);
            lunations_ = lunationFile(events, control);
        }
        if (!job_.aspectFile.empty()) {
            part(kAspectWeight);
            aspects_ = aspectFile(events, withNode(defaultAspectBodies(), job_.node), control);
        }
    } catch (const Cancelled&) {
        cancelled_ = true;
    } catch (const SkyError& e) {
        failure_ = std::string(kOutsideEphemeris) + " (" + e.what() + ")";
    } catch (const std::exception& e) {
        failure_ = std::string("The files could not be computed: ") + e.what();
    }
}

void MakeFilesDialog::finished() {
    // The finished signal is sent from the thread just before it has fully ended, and deleting a
    // QThread that still runs is fatal, hence the wait. Clearing worker_ is what makes running()
    // false again.
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    setRunning(false);
    // cancel_ is looked at as well, because the user may cancel after the computation last checked
    // the flag. It then ends normally with all its lines, but they are still thrown away.
    const bool stopped = cancelled_ || cancel_;
    if (stopped || !failure_.empty()) {
        daily_ = lunations_ = aspects_ = {};
        ProgressBar->setValue(0);
        StatusLabel->setText(stopped ? QStringLiteral("Cancelled: no file was written.")
                                     : QStringLiteral("No file was written."));
        // After a cancel the user gets no error box, even if the computation failed at the same
        // moment.
        if (!stopped) platform_.message(failure_);
        // Set by reject() when the user wanted the dialog gone and not just the run stopped.
        if (closeWhenStopped_) QDialog::reject();
        return;
    }
    ProgressBar->setValue(kProgressSteps);
    StatusLabel->setText(QStringLiteral("Writing the files..."));
    // Each file goes through a temporary file that replaces it whole, so a file that cannot be
    // written leaves the one there as it was; the others are written all the same, and the
    // user is told which are which.
    struct Made {
        const char* kind;
        const std::string* name;
        const ui::Lines* lines;
    };
    const Made made[] = {{"Daily positions", &job_.dailyFile, &daily_},
                         {"New and full moons", &job_.lunationFile, &lunations_},
                         {"Aspects", &job_.aspectFile, &aspects_}};
    std::vector<std::string> written, writtenLines, failedLines;
    for (const Made& file : made) {
        if (file.name->empty()) continue;
        try {
            file.lines->saveToFile(*file.name);
            written.push_back(*file.name);
            writtenLines.push_back(std::string(file.kind) + ": " + *file.name + ", " +
                                   std::to_string(file.lines->size()) + " lines");
        } catch (const ui::Error& e) {
            // Noted and passed over, so that the loop goes on to the next file.
            failedLines.push_back(std::string(file.kind) + ": " + *file.name + " (" + e.what() +
                                  ")");
        }
    }
    daily_ = lunations_ = aspects_ = {};
    const std::string range = isoDate(job_.from) + " to " + isoDate(job_.to);
    auto joined = [](const std::vector<std::string>& items) {
        std::string all;
        for (const std::string& item : items) all += "\n" + item;
        return all;
    };
    if (!failedLines.empty()) {
        std::string report = "Not written:" + joined(failedLines);
        report += written.empty() ? std::string("\n\nNo file was written.")
                                  : "\n\nWritten, for " + range + ":" + joined(writtenLines);
        StatusLabel->setText(written.empty() ? QStringLiteral("No file was written.")
                                             : QStringLiteral("Not every file was written."));
        platform_.errorBox(report);
        // Leaves before rememberFields and accept, so the dialog stays open with its fields as
        // they are, and another try asks for the names again.
        return;
    }
    StatusLabel->setText(QStringLiteral("Every file was written."));
    platform_.message("Written, for " + range + ":" + joined(writtenLines));
    if (auto note = takeFallbackNote()) platform_.message(*note);
    rememberFields();
    // Filled before accept(), as runMakeFilesDialog reads it once the dialog has ended.
    written_ = std::move(written);
    accept();
}

void MakeFilesDialog::CancelClick() {
    if (!running()) {
        QDialog::reject();
        return;
    }
    // Only asks the worker to stop; the window stays responsive, and finished() does the rest when
    // the thread has ended.
    cancel_ = true;
    StatusLabel->setText(QStringLiteral("Stopping..."));
}

// QDialog sends both Escape and the close box here. During a run the dialog can't close yet, so
// the wish is kept in closeWhenStopped_ and finished() carries it out; the Cancel button, by
// contrast, stops the run and leaves the dialog open.
void MakeFilesDialog::reject() {
    if (!running()) {
        QDialog::reject();
        return;
    }
    closeWhenStopped_ = true;
    CancelClick();
}

// Blocks until the dialog closes. The list is returned as a copy, since the dialog that holds it
// is destroyed on return.
std::vector<std::string> runMakeFilesDialog(QWidget* parent, ui::Platform& platform) {
    MakeFilesDialog dialog(platform, parent);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.written();
}

}  // namespace almanac
